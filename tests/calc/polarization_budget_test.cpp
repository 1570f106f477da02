// The link's polarization budget: the antennas' XPD against the issue's
// formula and the pair model, the two combination rules on hand-worked
// cases, and the budget of a link over a path.
#include "calc/polarization_budget.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "calc/faraday_rotation.h"

namespace {

using polloss::antennaXpdDb;
using polloss::Hand;
using polloss::LinkPolarization;
using polloss::PolarizationBasis;
using polloss::PolarizationState;

constexpr float kInfFloat = std::numeric_limits<float>::infinity();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(PolarizationBudget, AnAntennasXpdFromItsAxialRatio) {
  // Circular channels: 20 log10((r + 1)/(r - 1)), r linear.
  for (const float db : {0.1f, 0.5f, 1.0f, 3.0f, 6.0f, 20.0f, 60.0f}) {
    const double r = std::pow(10.0, db / 20.0);
    EXPECT_NEAR(antennaXpdDb(db, PolarizationBasis::circular), 20 * std::log10((r + 1) / (r - 1)),
                1e-9)
        << db << " dB";
    EXPECT_EQ(antennaXpdDb(db, PolarizationBasis::linear), db);
  }
  // Near circular, where r - 1 loses its digits: 20 log10(40 / (dB ln10)).
  const float nearCircular = 1e-6f;
  EXPECT_NEAR(antennaXpdDb(nearCircular, PolarizationBasis::circular),
              20 * std::log10(40 / (static_cast<double>(nearCircular) * std::numbers::ln10)), 1e-9);
  EXPECT_EQ(antennaXpdDb(0, PolarizationBasis::circular), kInf);
  EXPECT_EQ(antennaXpdDb(kInfFloat, PolarizationBasis::circular), 0);
  EXPECT_FALSE(std::signbit(antennaXpdDb(kInfFloat, PolarizationBasis::circular)));
  EXPECT_EQ(antennaXpdDb(0, PolarizationBasis::linear), 0);
  EXPECT_EQ(antennaXpdDb(kInfFloat, PolarizationBasis::linear), kInf);
  for (const float bad : {-0.5f, std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_TRUE(std::isnan(antennaXpdDb(bad, PolarizationBasis::circular)));
    EXPECT_TRUE(std::isnan(antennaXpdDb(bad, PolarizationBasis::linear)));
  }
  EXPECT_TRUE(std::isnan(antennaXpdDb(3, static_cast<PolarizationBasis>(9))));
}

// The same XPDs from the pair model: the antenna's coupling with the
// channel's nominal wave over its coupling with the orthogonal one.
TEST(PolarizationBudget, AnAntennasXpdIsItsCouplingRatioInThePairModel) {
  for (const float db : {0.5f, 1.0f, 3.0f, 6.0f, 15.0f}) {
    const PolarizationState antenna{db, 0, Hand::right};
    const double circular = 10 * std::log10(polloss::factorBetween(antenna, {0, 0, Hand::right}) /
                                            polloss::factorBetween(antenna, {0, 0, Hand::left}));
    EXPECT_NEAR(antennaXpdDb(db, PolarizationBasis::circular), circular, 2e-5) << db << " dB";
    const double linear =
        10 * std::log10(polloss::factorBetween(antenna, {kInfFloat, 0, Hand::none}) /
                        polloss::factorBetween(antenna, {kInfFloat, 90, Hand::none}));
    EXPECT_NEAR(antennaXpdDb(db, PolarizationBasis::linear), linear, 2e-5) << db << " dB";
  }
}

TEST(PolarizationBudget, TheTwoCombinationRules) {
  struct Case {
    std::vector<double> xpdsDb;
    double worstCaseDb;    // fields in phase
    double randomPhaseDb;  // powers added
  };
  const double log2 = std::log10(2.0);
  const double log3 = std::log10(3.0);
  const Case kCases[] = {
      {{30}, 30, 30},
      {{30, 30}, 30 - 20 * log2, 30 - 10 * log2},  // twice the field, twice the power
      {{15, 15, 15}, 15 - 20 * log3, 15 - 10 * log3},
      // 20 and 30 dB: fields 0.1 and 0.0316, powers 0.01 and 0.001.
      {{20, 30}, -20 * std::log10(0.1 + std::sqrt(0.001)), -10 * std::log10(0.011)},
      {{0, 0}, -20 * log2, -10 * log2},  // negative: the cross beats the co
      {{25, kInf}, 25, 25},              // a perfect part adds nothing
      {{kInf, kInf}, kInf, kInf},
      {{}, kInf, kInf},
      {{20, -kInf}, -kInf, -kInf},  // a channel swapped outright
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << c.xpdsDb.size() << " parts, first " << (c.xpdsDb.empty() ? 0 : c.xpdsDb[0]));
    const double worst = polloss::worstCaseXpdDb(c.xpdsDb);
    const double random = polloss::randomPhaseXpdDb(c.xpdsDb);
    if (std::isinf(c.worstCaseDb)) {
      EXPECT_EQ(worst, c.worstCaseDb);
      EXPECT_EQ(random, c.randomPhaseDb);
    } else {
      EXPECT_NEAR(worst, c.worstCaseDb, 1e-12);
      EXPECT_NEAR(random, c.randomPhaseDb, 1e-12);
    }
  }
  EXPECT_TRUE(std::isnan(polloss::worstCaseXpdDb(std::vector<double>{20, kNaN})));
  EXPECT_TRUE(std::isnan(polloss::randomPhaseXpdDb(std::vector<double>{kNaN, kInf})));
  // In phase is never better than powers added, nor better than any part.
  const std::vector<double> kLists[] = {{35, 28, 40}, {22.5, 22.5}, {10, 45, 33, 27.5}};
  for (const std::vector<double>& list : kLists) {
    const double worst = polloss::worstCaseXpdDb(list);
    EXPECT_LT(worst, polloss::randomPhaseXpdDb(list));
    for (const double part : list) EXPECT_LT(polloss::randomPhaseXpdDb(list), part);
  }
}

TEST(PolarizationBudget, ALinkOverAPath) {
  using polloss::linkPolarizationOf;
  // Two linear antennas at 0, the plane turned by 0.1 rad, 25 dB of rain.
  const PolarizationState linear{kInfFloat, 0, Hand::none};
  const LinkPolarization turned =
      linkPolarizationOf(linear, linear, PolarizationBasis::linear, {0.1, 25});
  EXPECT_NEAR(turned.copolarFactor, std::pow(std::cos(0.1), 2), 1e-7);
  EXPECT_EQ(turned.xmitXpdDb, kInf);
  EXPECT_EQ(turned.recrXpdDb, kInf);
  const double faraday = -20 * std::log10(std::tan(0.1));
  EXPECT_NEAR(turned.faradayXpdDb, faraday, 1e-9);
  EXPECT_EQ(turned.hydrometeorXpdDb, 25);
  const double fields = std::tan(0.1) + std::pow(10.0, -25.0 / 20);
  const double powers = std::pow(std::tan(0.1), 2) + std::pow(10.0, -25.0 / 10);
  EXPECT_NEAR(turned.worstCaseXpdDb, -20 * std::log10(fields), 1e-9);
  EXPECT_NEAR(turned.randomPhaseXpdDb, -10 * std::log10(powers), 1e-9);

  // Circular antennas of 1 dB and 2 dB, same hand, over the same path: the
  // rotation changes neither the co-polar loss nor the isolation.
  const PolarizationState xmit{1, 30, Hand::right};
  const PolarizationState recr{2, -10, Hand::right};
  const LinkPolarization circular =
      linkPolarizationOf(xmit, recr, PolarizationBasis::circular, {1.7376421875, 25});
  EXPECT_EQ(circular.copolarFactor, polloss::factorWithRotation(xmit, recr, 1.7376421875));
  EXPECT_NEAR(
      circular.copolarFactor,
      polloss::factorBetween(
          {1, static_cast<float>(30 + 1.7376421875 * 180 / std::numbers::pi), Hand::right}, recr),
      1e-6);
  EXPECT_EQ(circular.faradayXpdDb, kInf);
  EXPECT_EQ(circular.xmitXpdDb, antennaXpdDb(1, PolarizationBasis::circular));
  EXPECT_EQ(circular.recrXpdDb, antennaXpdDb(2, PolarizationBasis::circular));
  const std::vector<double> parts{circular.xmitXpdDb, circular.recrXpdDb, 25};
  EXPECT_EQ(circular.worstCaseXpdDb, polloss::worstCaseXpdDb(parts));
  EXPECT_EQ(circular.randomPhaseXpdDb, polloss::randomPhaseXpdDb(parts));

  // Faults: a state's reaches everything; a rotation's the co-polar factor,
  // the Faraday XPD and the sums; a path XPD's the sums.
  const LinkPolarization handless =
      linkPolarizationOf({3, 0, Hand::none}, recr, PolarizationBasis::circular, {0, 25});
  for (const double value :
       {static_cast<double>(handless.copolarFactor), handless.xmitXpdDb, handless.recrXpdDb,
        handless.worstCaseXpdDb, handless.randomPhaseXpdDb}) {
    EXPECT_TRUE(std::isnan(value));
  }
  const LinkPolarization unturned =
      linkPolarizationOf(linear, linear, PolarizationBasis::linear, {kNaN, 25});
  EXPECT_TRUE(std::isnan(unturned.copolarFactor));
  EXPECT_TRUE(std::isnan(unturned.faradayXpdDb));
  EXPECT_TRUE(std::isnan(unturned.worstCaseXpdDb));
  EXPECT_EQ(unturned.xmitXpdDb, kInf);
  const LinkPolarization cloudy =
      linkPolarizationOf(xmit, recr, PolarizationBasis::circular, {0, kNaN});
  EXPECT_TRUE(std::isnan(cloudy.randomPhaseXpdDb));
  EXPECT_EQ(cloudy.copolarFactor, polloss::factorBetween(xmit, recr));
}

}  // namespace
