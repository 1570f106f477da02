// Rain and ice XPD: the published validation rows, the branches of each
// step at their band edges, the 4 to 6 GHz scaling against the 6 GHz
// computation, the stated validity and the clear-sky limit.
#include "calc/rain_depolarization.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using polloss::RainPath;
using polloss::RainXpd;
using polloss::RainXpdFault;
using polloss::rainXpdOf;
using polloss::scaledRainXpdDb;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(RainDepolarization, ReproducesTheValidationExamples) {
  struct Row {
    double percentage;
    double frequencyGhz;
    double elevationDeg;
    double tiltDeg;
    double attenuationDb;
    double xpdDb;
  };
  // p %, f GHz, theta, tau, A_p dB -> XPD dB, as published (10 digits).
  const Row kRows[] = {
      {1, 14.25, 31.07699124, 0, 0.49531707, 49.47769944},
      {0.01, 14.25, 46.35969261, 0, 5.9418061, 37.62918681},
      {0.001, 14.25, 40.232036, 0, 17.67155766, 28.48105305},
      {0.01, 29, 40.232036, 0, 28.74272193, 27.86087309},
      {1, 14.25, 22.27833468, 0, 1.70690128, 38.65072988},
      {0.01, 29, 20.14335809, 90, 35.97037673, 22.35629352},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(testing::Message() << row.percentage << " %, " << row.frequencyGhz << " GHz");
    const RainXpd xpd = rainXpdOf(
        {row.frequencyGhz, row.elevationDeg, row.tiltDeg, row.percentage, row.attenuationDb});
    ASSERT_EQ(xpd.fault, RainXpdFault::none);
    // The rows carry 10 digits; 0.01 % is what is asked, 1e-8 what they allow.
    EXPECT_NEAR(xpd.xpdDb, row.xpdDb, 1e-8 * row.xpdDb);
    EXPECT_NEAR(xpd.xpdDb, xpd.xpdRainDb - xpd.ciceDb, 1e-12);
    EXPECT_EQ(xpd.scalingDb, 0);
  }
}

// Each step's branch at its band edges, and the terms' documented values:
// C_tau 0 at 45 degrees and its largest, about 15 dB, at 0 and 90; C_theta
// -40 log cos theta; sigma 0, 5, 10, 15 degrees at 1, 0.1, 0.01, 0.001 %.
TEST(RainDepolarization, EachStepAtItsEdges) {
  struct Band {
    double frequencyGhz;
    double cfDb;
    double exponent;  // V(f), which is C_A for A_p = 10 dB
  };
  const Band kBands[] = {
      {6, 60 * std::log10(6.0) - 28.3, 30.8 * std::pow(6.0, -0.21)},
      {8.999, 60 * std::log10(8.999) - 28.3, 30.8 * std::pow(8.999, -0.21)},
      {9, 26 * std::log10(9.0) + 4.1, 12.8 * std::pow(9.0, 0.19)},
      {19.99, 26 * std::log10(19.99) + 4.1, 12.8 * std::pow(19.99, 0.19)},
      {20, 26 * std::log10(20.0) + 4.1, 22.6},
      {35.99, 26 * std::log10(35.99) + 4.1, 22.6},
      {36, 35.9 * std::log10(36.0) - 11.3, 22.6},
      {39.99, 35.9 * std::log10(39.99) - 11.3, 22.6},
      {40, 35.9 * std::log10(40.0) - 11.3, 13.0 * std::pow(40.0, 0.15)},
      {55, 35.9 * std::log10(55.0) - 11.3, 13.0 * std::pow(55.0, 0.15)},
  };
  for (const Band& band : kBands) {
    const RainXpd xpd = rainXpdOf({band.frequencyGhz, 30, 45, 0.01, 10});
    ASSERT_EQ(xpd.fault, RainXpdFault::none) << band.frequencyGhz;
    EXPECT_NEAR(xpd.cfDb, band.cfDb, 1e-12) << band.frequencyGhz << " GHz";
    EXPECT_NEAR(xpd.caDb, band.exponent, 1e-12) << band.frequencyGhz << " GHz";
  }

  struct Tilt {
    double tiltDeg;
    double ctauDb;
  };
  const Tilt kTilts[] = {{45, 0},
                         {-45, 0},
                         {135, 0},
                         {0, 14.948500216800937},
                         {90, 14.948500216800937},
                         {22.5, -10 * std::log10(0.516)}};
  for (const Tilt& tilt : kTilts) {
    EXPECT_NEAR(rainXpdOf({14.25, 30, tilt.tiltDeg, 0.01, 10}).ctauDb, tilt.ctauDb, 1e-12)
        << tilt.tiltDeg << " deg";
  }

  struct Elevation {
    double elevationDeg;
    double cthetaDb;
  };
  const Elevation kElevations[] = {{0, 0}, {60, 40 * std::log10(2.0)}, {45, 20 * std::log10(2.0)}};
  for (const Elevation& e : kElevations) {
    EXPECT_NEAR(rainXpdOf({14.25, e.elevationDeg, 45, 0.01, 10}).cthetaDb, e.cthetaDb, 1e-12)
        << e.elevationDeg << " deg";
  }

  struct Percentage {
    double percentage;
    double sigmaDeg;
    double iceShare;  // C_ice / XPD_rain
  };
  const Percentage kPercentages[] = {
      {1, 0, 0.15}, {0.1, 5, 0.1}, {0.01, 10, 0.05}, {0.001, 15, 0}, {0.0316227766, 7.5, 0.075}};
  for (const Percentage& p : kPercentages) {
    SCOPED_TRACE(testing::Message() << p.percentage << " %");
    const RainXpd xpd = rainXpdOf({14.25, 30, 45, p.percentage, 10});
    EXPECT_NEAR(xpd.csigmaDb, 0.0053 * p.sigmaDeg * p.sigmaDeg, 1e-9);
    EXPECT_NEAR(xpd.ciceDb, p.iceShare * xpd.xpdRainDb, 1e-9);
    EXPECT_NEAR(xpd.xpdRainDb, xpd.cfDb - xpd.caDb + xpd.ctauDb + xpd.cthetaDb + xpd.csigmaDb,
                1e-12);
  }
  EXPECT_EQ(rainXpdOf({14.25, 30, 45, 0.001, 10}).ciceDb, 0);
}

// From 4 to 6 GHz: the 6 GHz result scaled down with the Recommendation's
// scaling formula, the tilt kept.
TEST(RainDepolarization, BelowSixGigahertzIsTheSixGigahertzValueScaled) {
  for (const double ghz : {4.0, 4.5, 5.0, 5.999}) {
    for (const double tilt : {0.0, 30.0, 45.0}) {
      SCOPED_TRACE(testing::Message() << ghz << " GHz, tau " << tilt);
      const RainXpd atSix = rainXpdOf({6, 25, tilt, 0.01, 3});
      const RainXpd below = rainXpdOf({ghz, 25, tilt, 0.01, 3});
      ASSERT_EQ(below.fault, RainXpdFault::none);
      // Direct: the 6 GHz XPD less 20 log(f / 6), the tilt terms cancelling.
      EXPECT_NEAR(below.xpdDb, atSix.xpdDb - 20 * std::log10(ghz / 6), 1e-12);
      EXPECT_NEAR(below.scalingDb, 20 * std::log10(ghz / 6), 1e-12);
      EXPECT_EQ(below.cfDb, atSix.cfDb);
      EXPECT_GT(below.xpdDb, atSix.xpdDb);
    }
  }
}

TEST(RainDepolarization, TheScalingFormula) {
  // The tilt part of the scaling is the difference of C_tau: scaling to
  // another tilt at one frequency moves an XPD as the direct method does.
  for (const double from : {0.0, 20.0, 45.0, 90.0}) {
    for (const double to : {0.0, 10.0, 45.0, 70.0}) {
      const double ctauFrom = rainXpdOf({14.25, 30, from, 0.01, 10}).ctauDb;
      const double ctauTo = rainXpdOf({14.25, 30, to, 0.01, 10}).ctauDb;
      EXPECT_NEAR(scaledRainXpdDb(30, 14.25, from, 14.25, to), 30 + ctauTo - ctauFrom, 1e-12)
          << from << " -> " << to;
    }
  }
  // The frequency part: -20 log(f2 / f1), and back again.
  EXPECT_NEAR(scaledRainXpdDb(30, 6, 45, 5, 45), 30 + 20 * std::log10(1.2), 1e-12);
  EXPECT_NEAR(scaledRainXpdDb(30, 10, 0, 20, 0), 30 - 20 * std::log10(2.0), 1e-12);
  EXPECT_NEAR(scaledRainXpdDb(scaledRainXpdDb(25, 12, 30, 4, 80), 4, 80, 12, 30), 25, 1e-12);
  // Valid for 4 to 30 GHz.
  EXPECT_TRUE(std::isnan(scaledRainXpdDb(30, 3.9, 45, 6, 45)));
  EXPECT_TRUE(std::isnan(scaledRainXpdDb(30, 6, 45, 31, 45)));
  EXPECT_TRUE(std::isnan(scaledRainXpdDb(30, 6, kNaN, 5, 45)));
  EXPECT_TRUE(std::isnan(scaledRainXpdDb(30, 6, 45, 5, kInf)));
}

TEST(RainDepolarization, OutsideItsValidityIsAFault) {
  struct Case {
    RainPath path;
    RainXpdFault fault;
  };
  const Case kCases[] = {
      {{3.99, 30, 45, 0.01, 5}, RainXpdFault::frequency},
      {{55.01, 30, 45, 0.01, 5}, RainXpdFault::frequency},
      {{kNaN, 30, 45, 0.01, 5}, RainXpdFault::frequency},
      {{14.25, 60.01, 45, 0.01, 5}, RainXpdFault::elevation},
      {{14.25, -1, 45, 0.01, 5}, RainXpdFault::elevation},
      {{14.25, kNaN, 45, 0.01, 5}, RainXpdFault::elevation},
      {{14.25, 30, kNaN, 0.01, 5}, RainXpdFault::tilt},
      {{14.25, 30, kInf, 0.01, 5}, RainXpdFault::tilt},
      {{14.25, 30, 45, 5, 5}, RainXpdFault::percentage},
      {{14.25, 30, 45, 0.0009, 5}, RainXpdFault::percentage},
      {{14.25, 30, 45, 0, 5}, RainXpdFault::percentage},
      {{14.25, 30, 45, 0.01, -0.1}, RainXpdFault::attenuation},
      {{14.25, 30, 45, 0.01, kInf}, RainXpdFault::attenuation},
      {{14.25, 30, 45, 0.01, kNaN}, RainXpdFault::attenuation},
  };
  for (const Case& c : kCases) {
    const RainXpd xpd = rainXpdOf(c.path);
    EXPECT_EQ(xpd.fault, c.fault) << c.path.frequencyGhz << " GHz, " << c.path.elevationDeg
                                  << " deg, " << c.path.percentage << " %";
    EXPECT_TRUE(std::isnan(xpd.xpdDb));
    EXPECT_TRUE(std::isnan(xpd.cfDb));
  }
  // The edges themselves are inside.
  for (const RainPath& edge : {RainPath{4, 0, 45, 1, 5}, RainPath{55, 60, 45, 0.001, 5}}) {
    const RainXpd xpd = rainXpdOf(edge);
    EXPECT_EQ(xpd.fault, RainXpdFault::none);
    EXPECT_TRUE(std::isfinite(xpd.xpdDb));
  }
}

TEST(RainDepolarization, NoRainIsNoDepolarization) {
  for (const double ghz : {5.0, 14.25, 40.0}) {
    for (const double percentage : {1.0, 0.01, 0.001}) {
      SCOPED_TRACE(testing::Message() << ghz << " GHz, " << percentage << " %");
      const RainXpd xpd = rainXpdOf({ghz, 30, 0, percentage, 0});
      EXPECT_EQ(xpd.fault, RainXpdFault::none);
      EXPECT_EQ(xpd.caDb, -kInf);
      EXPECT_EQ(xpd.xpdDb, kInf);
    }
  }
  // Less rain, less depolarization, all the way down.
  double previous = 0;
  for (const double attenuation : {30.0, 10.0, 1.0, 0.1, 1e-3, 1e-9}) {
    const double xpd = rainXpdOf({14.25, 30, 0, 0.01, attenuation}).xpdDb;
    EXPECT_GT(xpd, previous) << attenuation << " dB";
    previous = xpd;
  }
}

}  // namespace
