// Faraday rotation: its size and sign against the magneto-ionic modes of a
// plasma slab, its 1/f^2 scaling, the up- and down-link convention, its
// effect on the loss between two states (a turn of the arriving wave, none on
// a circular one), the bounds over a range of rotation and the XPD it leaves.
#include "calc/faraday_rotation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "support/float_bits.h"

#include "calc/orientation_distribution.h"
#include "calc/polarization_vectors.h"

namespace {

using polloss::factorBetween;
using polloss::factorWithRotation;
using polloss::faradayRotationRad;
using polloss::Hand;
using polloss::PolarizationState;
using testsupport::bitsOf;

constexpr double kPi = std::numbers::pi;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kDegree = kPi / 180;

constexpr PolarizationState kLinear0{kInf, 0, Hand::none};

// 2018 CODATA values (SI).
constexpr double kElectronCharge = 1.602176634e-19;
constexpr double kElectronMass = 9.1093837015e-31;
constexpr double kEpsilon0 = 8.8541878128e-12;
constexpr double kMu0 = 1.25663706212e-6;
constexpr double kLightSpeed = 299792458;

using Complex = std::complex<double>;
using Matrix = std::array<std::array<Complex, 2>, 2>;

// A linear wave along x sent through a uniform slab of cold electrons
// (density per m^3, thickness in m) in a flux density along z (T, signed),
// solved from Newton's law and Maxwell's equations in the e^(j(wt - kz))
// convention: the two eigenmodes of the transverse wave equation, each
// propagated with its own wavenumber. Returns the Jones vector that leaves.
polloss::JonesVector throughSlab(double density, double thickness, double fluxDensity,
                                 double frequencyHz) {
  const double omega = 2 * kPi * frequencyHz;
  const double e = kElectronCharge;
  const double m = kElectronMass;
  // j w m v = -e (E + v x B), B = b z: M v = -e E.
  const Complex jwm(0, omega * m);
  const Matrix motion{{{jwm, e * fluxDensity}, {-e * fluxDensity, jwm}}};
  const Complex det = motion[0][0] * motion[1][1] - motion[0][1] * motion[1][0];
  // J = -N e v = N e^2 M^-1 E; k^2 E = k0^2 E - j w mu0 J.
  const double k0Squared = omega * omega / (kLightSpeed * kLightSpeed);
  const Complex scale = Complex(0, -omega * kMu0) * density * e * e / det;
  const Matrix wave{{{k0Squared + scale * motion[1][1], -scale * motion[0][1]},
                     {-scale * motion[1][0], k0Squared + scale * motion[0][0]}}};
  Complex x = 0;
  Complex y = 0;
  for (const double sign : {-1.0, 1.0}) {
    const Complex mode[2] = {1, Complex(0, sign)};  // (1, -+j): x = half their sum
    const Complex eigen = (wave[0][0] * mode[0] + wave[0][1] * mode[1]) / mode[0];
    const Complex second = wave[1][0] * mode[0] + wave[1][1] * mode[1];
    EXPECT_LT(std::abs(second - eigen * mode[1]), 1e-12 * std::abs(eigen)) << "not a mode";
    const Complex phase = std::exp(Complex(0, -1) * std::sqrt(eigen) * thickness);
    x += 0.5 * mode[0] * phase;
    y += 0.5 * mode[1] * phase;
  }
  return {x, y};
}

TEST(FaradayRotation, SizeAndSignFollowFromTheMagnetoionicModes) {
  // K is e^3 / (8 pi^2 eps0 me^2 c), and 2.36e4 its three digits.
  const double computed = std::pow(kElectronCharge, 3) /
                          (8 * kPi * kPi * kEpsilon0 * kElectronMass * kElectronMass * kLightSpeed);
  EXPECT_NEAR(computed, 2.3648e4, 0.1);
  EXPECT_EQ(std::round(computed / 100) * 100, polloss::kFaradayConstant);

  // A slab of 1e12 el/m^3, 300 km thick (3e17 el/m^2) at 1 GHz: far above the
  // plasma (9 MHz) and gyro (1.4 MHz) frequencies, where the formula holds to
  // about 1e-3. Along the field the plane turns from x towards y; against
  // it, the other way.
  struct Slab {
    double fluxDensity;
    double frequencyHz;
  };
  const Slab kSlabs[] = {{5e-5, 1e9}, {-5e-5, 1e9}, {3e-5, 2e9}, {-6e-5, 0.8e9}};
  const double density = 1e12;
  const double thickness = 3e5;
  for (const Slab& slab : kSlabs) {
    SCOPED_TRACE(testing::Message() << slab.fluxDensity << " T, " << slab.frequencyHz << " Hz");
    const polloss::StateOfVector leaving =
        polloss::stateOfJones(throughSlab(density, thickness, slab.fluxDensity, slab.frequencyHz));
    ASSERT_EQ(leaving.fault, polloss::VectorFault::none);
    EXPECT_GT(leaving.state.axialRatioDb, 60) << "still linear";
    const double omega =
        faradayRotationRad(slab.fluxDensity, density * thickness, slab.frequencyHz);
    ASSERT_LT(std::abs(omega), kPi / 2);
    EXPECT_GT(leaving.state.tiltDeg * omega, 0) << "the sense of the turn";
    // The Recommendation's K is 0.2 % below the computed one.
    EXPECT_NEAR(leaving.state.tiltDeg * kDegree, omega * computed / polloss::kFaradayConstant,
                2e-3 * std::abs(omega));
    EXPECT_NEAR(leaving.state.tiltDeg * kDegree, omega, 4e-3 * std::abs(omega));
  }
}

TEST(FaradayRotation, ScalesAsOneOverTheFrequencySquared) {
  // The path that turns a plane by 108 degrees at 1 GHz with 1e18 el/m^2.
  const double content = 1e18;
  const double field = 108 * kDegree * 1e18 / (polloss::kFaradayConstant * content);
  struct Case {
    double frequencyHz;
    double degrees;
  };
  const Case kCases[] = {{1e8, 30 * 360}, {1e9, 108}, {1e10, 1.08}, {2e9, 27}, {0.5e9, 432}};
  for (const Case& c : kCases) {
    EXPECT_NEAR(faradayRotationRad(field, content, c.frequencyHz) / kDegree, c.degrees,
                1e-12 * c.degrees)
        << c.frequencyHz << " Hz";
  }
  // B_av = 6.283e-5 T (about 50 A/m), N_T = 3e18 el/m^2, 1.6 GHz: 1.74 rad.
  EXPECT_NEAR(faradayRotationRad(6.283e-5, 3e18, 1.6e9), 1.7376421875, 1e-15);
  EXPECT_NEAR(faradayRotationRad(6.283e-5, 3e18, 1.6e9), 1.74, 0.005);
  // Proportional to the field (signed) and to the electron content.
  EXPECT_EQ(faradayRotationRad(-6.283e-5, 3e18, 1.6e9), -faradayRotationRad(6.283e-5, 3e18, 1.6e9));
  EXPECT_NEAR(faradayRotationRad(6.283e-5, 6e18, 1.6e9),
              2 * faradayRotationRad(6.283e-5, 3e18, 1.6e9), 1e-15);
  EXPECT_EQ(faradayRotationRad(0, 3e18, 1.6e9), 0);
  EXPECT_EQ(faradayRotationRad(6.283e-5, 0, 1.6e9), 0);
}

TEST(FaradayRotation, ArgumentsWithoutAPathAreNaN) {
  struct Case {
    double field;
    double content;
    double frequencyHz;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case kCases[] = {{5e-5, 1e18, 0},   {5e-5, 1e18, -1e9}, {5e-5, -1e18, 1e9},
                         {kNaN, 1e18, 1e9}, {5e-5, kNaN, 1e9},  {5e-5, 1e18, kNaN},
                         {inf, 1e18, 1e9},  {5e-5, inf, 1e9},   {5e-5, 1e18, inf}};
  for (const Case& c : kCases) {
    EXPECT_TRUE(std::isnan(faradayRotationRad(c.field, c.content, c.frequencyHz)))
        << c.field << " " << c.content << " " << c.frequencyHz;
  }
  EXPECT_TRUE(std::isnan(
      polloss::faradayRotationOnLinkRad(5e-5, 1e18, 1e9, static_cast<polloss::LinkDirection>(7))));
}

// Up and down a path, with the field given along the up-link: opposite angles
// in the two links' frames. An Earth station that turns its linear feed to
// take the down-link without loss has turned it the wrong way for its
// up-link, which arrives at the satellite turned by twice the rotation.
TEST(FaradayRotation, UpAndDownLinksTurnOppositeWaysInTheirOwnFrames) {
  using polloss::LinkDirection;
  const double field = 4e-5;
  const double content = 5e17;
  const double frequencyHz = 1.5e9;
  const double up =
      polloss::faradayRotationOnLinkRad(field, content, frequencyHz, LinkDirection::up);
  const double down =
      polloss::faradayRotationOnLinkRad(field, content, frequencyHz, LinkDirection::down);
  EXPECT_EQ(up, faradayRotationRad(field, content, frequencyHz));
  EXPECT_EQ(down, -up);
  ASSERT_GT(up, 0.1);

  // Both data sheets measure from the same reference line; the satellite's
  // feed is at 0 degrees on its own.
  const PolarizationState satellite{kInf, 0, Hand::none};
  const auto groundFeed = [&](double tiltDeg) {
    return PolarizationState{kInf, static_cast<float>(tiltDeg), Hand::none};
  };
  // Down: the satellite sends, the station receives (its data sheet in the
  // link frame). Its feed at -Omega_down in its own frame takes the whole
  // down-link wave.
  const double feedDeg = -down / kDegree;
  const PolarizationState station = groundFeed(feedDeg);
  EXPECT_NEAR(factorWithRotation(satellite, polloss::receiverInLinkFrame(station), down), 1, 1e-6);
  // Without the rotation that feed would lose cos^2 of it.
  EXPECT_NEAR(factorBetween(satellite, polloss::receiverInLinkFrame(station)),
              std::pow(std::cos(down), 2), 1e-6);
  // Up: the station sends from the same feed, the satellite receives.
  EXPECT_NEAR(factorWithRotation(station, polloss::receiverInLinkFrame(satellite), up),
              std::pow(std::cos(2 * up), 2), 1e-6);
  // Had the two turned the same way in their frames the up-link would be
  // matched too; it is not.
  EXPECT_LT(factorWithRotation(station, polloss::receiverInLinkFrame(satellite), up), 0.99);
}

TEST(FaradayRotation, TheRotationTurnsTheArrivingWave) {
  // Linear against linear at tau, turned by Omega: cos^2(tau + Omega).
  struct Case {
    float recrTiltDeg;
    double rotationRad;
  };
  const Case kCases[] = {{0, 0},        {-30, 0},   {0, kPi / 3}, {45, 0.25},
                         {90, kPi / 2}, {10, -1.3}, {-80, 7.5},   {0, 60 * kPi}};
  for (const Case& c : kCases) {
    const PolarizationState recr{kInf, c.recrTiltDeg, Hand::none};
    const double tau = -c.recrTiltDeg * kDegree + c.rotationRad;
    EXPECT_NEAR(factorWithRotation(kLinear0, recr, c.rotationRad), std::pow(std::cos(tau), 2), 2e-7)
        << c.recrTiltDeg << " deg, " << c.rotationRad << " rad";
  }
  // Thirty turns bring the plane back.
  EXPECT_EQ(factorWithRotation(kLinear0, kLinear0, 60 * kPi), 1.0f);

  // With no rotation it is factorBetween bit for bit, also where the relative
  // tilt is a negative zero or beyond a half turn.
  const PolarizationState kStates[] = {{3, 0, Hand::right},    {3, 180, Hand::left},
                                       {10, -75, Hand::right}, {kInf, 250, Hand::none},
                                       {0, 12, Hand::left},    {0.5, 3e6f, Hand::right}};
  for (const PolarizationState& xmit : kStates) {
    for (const PolarizationState& recr : kStates) {
      EXPECT_EQ(bitsOf(factorWithRotation(xmit, recr, 0)), bitsOf(factorBetween(xmit, recr)))
          << xmit.tiltDeg << " / " << recr.tiltDeg;
    }
  }
  // An elliptical wave turned by 20 degrees is the same wave sent at 20
  // degrees more.
  const PolarizationState xmit{3, 10, Hand::right};
  const PolarizationState turned{3, 30, Hand::right};
  for (const PolarizationState& recr : kStates) {
    EXPECT_NEAR(factorWithRotation(xmit, recr, 20 * kDegree), factorBetween(turned, recr), 2e-7);
  }
  EXPECT_TRUE(std::isnan(factorWithRotation(xmit, kLinear0, kNaN)));
  EXPECT_TRUE(std::isnan(factorWithRotation(xmit, kLinear0, kInfinity)));
  EXPECT_TRUE(std::isnan(factorWithRotation({3, 0, Hand::none}, kLinear0, 0.1)));
}

TEST(FaradayRotation, ACircularWaveIsUnchanged) {
  const PolarizationState kCircular[] = {{0, 0, Hand::right}, {0, 37, Hand::left}};
  const PolarizationState kOthers[] = {{0, 0, Hand::right},
                                       {0, 0, Hand::left},
                                       {3, 20, Hand::right},
                                       {6, -50, Hand::left},
                                       {kInf, 45, Hand::none}};
  const double kRotations[] = {0.3, 1.7376421875, -2.5, 60 * kPi + 0.1, 1e4};
  for (const PolarizationState& circular : kCircular) {
    for (const PolarizationState& other : kOthers) {
      const float still = factorBetween(circular, other);
      for (const double rotation : kRotations) {
        SCOPED_TRACE(testing::Message() << circular.tiltDeg << " / " << other.axialRatioDb << "@"
                                        << other.tiltDeg << ", " << rotation << " rad");
        // Sent circular, or received circular: the turn of the other changes
        // nothing (the model's cos^2 + sin^2 may round differently by an ulp).
        EXPECT_NEAR(factorWithRotation(circular, other, rotation), still, 0x1p-23 * still);
        EXPECT_NEAR(factorWithRotation(other, circular, rotation), factorBetween(other, circular),
                    0x1p-23 * still);
        EXPECT_EQ(polloss::faradayXpdDb(circular.axialRatioDb, rotation),
                  std::numeric_limits<double>::infinity());
      }
    }
  }
}

TEST(FaradayRotation, BoundsOverARangeOfRotation) {
  using polloss::FactorRange;
  using polloss::factorRangeOverRotation;
  struct Case {
    PolarizationState xmit;
    PolarizationState recr;
    double fromRad;
    double toRad;
    float worse;
    float better;
  };
  const polloss::LossFactors opposite3 =
      polloss::lossFactorsOf(polloss::termsOfStates({3, 0, Hand::right}, {3, 0, Hand::left}));
  const Case kCases[] = {
      {kLinear0, kLinear0, 0, kPi / 3, 0.25f, 1},
      {kLinear0, kLinear0, kPi / 3, 0, 0.25f, 1},            // either order
      {kLinear0, kLinear0, kPi / 3, 2 * kPi / 3, 0, 0.25f},  // passes 90
      {kLinear0, kLinear0, -0.1, 0.1, static_cast<float>(std::pow(std::cos(0.1), 2)), 1},
      {kLinear0, kLinear0, 0.5, 0.5 + kPi, 0, 1},         // a half turn: every orientation
      {kLinear0, kLinear0, 3 * kPi - 0.2, 3 * kPi - 0.1,  // inside one quadrant
       static_cast<float>(std::pow(std::cos(0.2), 2)),
       static_cast<float>(std::pow(std::cos(0.1), 2))},
      {{3, 0, Hand::right}, {3, 0, Hand::left}, 0, 4, opposite3.factorMinus, opposite3.factorPlus},
      {{3, 0, Hand::right},
       {3, 0, Hand::left},
       -1e6,
       1e6,
       opposite3.factorMinus,
       opposite3.factorPlus},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.fromRad << " .. " << c.toRad);
    const FactorRange range = factorRangeOverRotation(c.xmit, c.recr, c.fromRad, c.toRad);
    EXPECT_NEAR(range.worse, c.worse, 2e-7);
    EXPECT_NEAR(range.better, c.better, 2e-7);
  }

  // Against a dense sample of the factor over the range, for pairs of each
  // kind and ranges that pass zero, one or two quadrants, or wrap.
  const PolarizationState kPairs[][2] = {{{3, 10, Hand::right}, {6, 40, Hand::right}},
                                         {{3, 10, Hand::right}, {6, 40, Hand::left}},
                                         {{kInf, 0, Hand::none}, {2, 70, Hand::left}},
                                         {{1, -30, Hand::left}, {1, 100, Hand::left}}};
  const double kRanges[][2] = {{0, 0.3}, {0.2, 1.9}, {-2.9, -0.4}, {5, 7.9}, {-0.01, 3.1}};
  for (const auto& pair : kPairs) {
    for (const auto& ends : kRanges) {
      SCOPED_TRACE(testing::Message() << pair[0].tiltDeg << "/" << pair[1].tiltDeg << " over "
                                      << ends[0] << " .. " << ends[1]);
      const FactorRange range = factorRangeOverRotation(pair[0], pair[1], ends[0], ends[1]);
      float lowest = 2;
      float highest = -1;
      constexpr int kSteps = 20000;
      for (int i = 0; i <= kSteps; ++i) {
        const double rotation = ends[0] + (ends[1] - ends[0]) * i / kSteps;
        const float factor = factorWithRotation(pair[0], pair[1], rotation);
        lowest = std::min(lowest, factor);
        highest = std::max(highest, factor);
      }
      EXPECT_LE(range.worse, lowest + 1e-7f);
      EXPECT_GE(range.better, highest - 1e-7f);
      // The sample comes within its spacing's (flat) reach of each bound.
      EXPECT_NEAR(range.worse, lowest, 1e-6);
      EXPECT_NEAR(range.better, highest, 1e-6);
    }
  }

  const FactorRange faulty = factorRangeOverRotation({3, 0, Hand::none}, kLinear0, 0, 1);
  EXPECT_TRUE(std::isnan(faulty.worse) && std::isnan(faulty.better));
  const FactorRange open = factorRangeOverRotation(kLinear0, kLinear0, 0, kInfinity);
  EXPECT_TRUE(std::isnan(open.worse) && std::isnan(open.better));
  const FactorRange unknown = factorRangeOverRotation(kLinear0, kLinear0, kNaN, 1);
  EXPECT_TRUE(std::isnan(unknown.worse) && std::isnan(unknown.better));
}

// An unknown rotation, uniform over a half turn or more, spreads the loss
// as a random orientation does: the orientation distribution of the pair.
TEST(FaradayRotation, AUniformlyUnknownRotationFollowsTheOrientationDistribution) {
  const PolarizationState xmit{3, 10, Hand::right};
  const PolarizationState recr{6, 40, Hand::left};
  const polloss::PolarizationTerms terms = polloss::termsOfStates(xmit, recr);
  constexpr int kCount = 20000;
  std::vector<float> factors(kCount);
  for (int i = 0; i < kCount; ++i) {
    factors[i] = factorWithRotation(xmit, recr, 4 * kPi * (i + 0.5) / kCount);
  }
  std::sort(factors.begin(), factors.end());
  for (const double q : {0.01, 0.1, 0.25, 0.5, 0.75, 0.9, 0.99}) {
    const float sampled = factors[static_cast<std::size_t>(q * kCount)];
    EXPECT_NEAR(polloss::probabilityBelowFactor(terms, sampled), q, 2.0 / kCount) << "q " << q;
  }
}

TEST(FaradayRotation, TheXpdItLeaves) {
  using polloss::faradayXpdDb;
  const double inf = std::numeric_limits<double>::infinity();
  // A linear wave: -20 log10 |tan Omega|.
  for (const double rotation : {0.01, kPi / 6, kPi / 4, 1.0, kPi / 3, 1.7376421875, -0.4, 10.0}) {
    EXPECT_NEAR(faradayXpdDb(kInf, rotation), -20 * std::log10(std::abs(std::tan(rotation))), 1e-9)
        << rotation << " rad";
  }
  EXPECT_EQ(faradayXpdDb(kInf, 0), inf);
  EXPECT_EQ(faradayXpdDb(kInf, kPi / 2), -inf);  // the channels swapped
  EXPECT_EQ(faradayXpdDb(40, 0), inf);
  for (const float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_TRUE(std::isnan(faradayXpdDb(bad, 0.2)));
  }
  EXPECT_TRUE(std::isnan(faradayXpdDb(3, kNaN)));
  EXPECT_TRUE(std::isnan(faradayXpdDb(3, inf)));

  // Any wave: its power in the state it was sent in, over its power in the
  // orthogonal state (the other hand, the axes swapped), after the turn, as
  // the pair model gives them.
  const PolarizationState kWaves[] = {{1, 0, Hand::right},
                                      {3, 25, Hand::left},
                                      {10, -40, Hand::right},
                                      {20, 5, Hand::left},
                                      {kInf, 60, Hand::none}};
  for (const PolarizationState& wave : kWaves) {
    const Hand other = wave.hand == Hand::right ? Hand::left : Hand::right;
    const PolarizationState orthogonal{wave.axialRatioDb, wave.tiltDeg + 90, other};
    for (const double rotation : {0.05, 0.3, 0.7, 1.2}) {
      const double co = factorWithRotation(wave, wave, rotation);
      const double cross = factorWithRotation(wave, orthogonal, rotation);
      EXPECT_NEAR(co + cross, 1, 1e-6) << "two orthogonal states share the power";
      EXPECT_NEAR(faradayXpdDb(wave.axialRatioDb, rotation), 10 * std::log10(co / cross), 2e-4)
          << wave.axialRatioDb << " dB, " << rotation << " rad";
    }
  }
}

}  // namespace
