// The engineer's path through the model: its units turned into the model's
// (the rotation against faradayRotationOnLinkRad in SI units), the choice of
// channels and of the rain's tilt, rain left out where its method does not
// hold, and the faults that stop a budget.
#include "calc/link_path.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using polloss::EngineerPath;
using polloss::Hand;
using polloss::LinkDirection;
using polloss::LinkPathBudget;
using polloss::LinkPathFault;
using polloss::PolarizationBasis;
using polloss::PolarizationState;
using polloss::RainXpdFault;

// An infinite axial ratio marks a linear state, which goes with Hand::none. Hand::none on a finite
// ratio is a fault instead, as noHand shows in the last test.
constexpr float kLinear = std::numeric_limits<float>::infinity();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The rotation: 6.283e-5 T, 3e18 el/m^2, 1.6 GHz.
constexpr EngineerPath kIonosphere{1.6, 30, 0.01, 0, 300, 62.83, LinkDirection::up};
// The second of the Recommendation's validation rows (tau 0: horizontal).
constexpr EngineerPath kRain{14.25, 46.35969261, 0.01, 5.9418061, 0, 0, LinkDirection::up};

// The comparison is exact, so a unit conversion that rounds differently in the last bit fails. In
// the first row 62.83 becomes 6.283e-5 T, 300 becomes 3e18 and 1.6 becomes 1.6e9. The third row
// combines a negative field with the down direction, so both signs have to survive the conversion.
TEST(LinkPath, TheRotationIsTheModelsInSiUnits) {
  struct Case {
    EngineerPath path;
    double fieldT, electrons, hz;
  } const cases[] = {
      {kIonosphere, 62.83 / 1e6, 300 * 1e16, 1.6 * 1e9},
      {{0.1, 0, 1, 0, 10, 50, LinkDirection::up}, 50 / 1e6, 1e17, 1e8},
      {{12, 0, 1, 0, 0.5, -31.4, LinkDirection::down}, -31.4 / 1e6, 0.5e16, 12e9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(polloss::engineerRotationRad(c.path),
              polloss::faradayRotationOnLinkRad(c.fieldT, c.electrons, c.hz, c.path.direction));
  }
  // An absolute value catches an error that both functions share, which the loop above cannot see.
  // 1.737642 rad is about 99.56 degrees.
  EXPECT_NEAR(polloss::engineerRotationRad(kIonosphere), 1.737642, 1e-6);
  EngineerPath down = kIonosphere;
  down.direction = LinkDirection::down;
  EXPECT_EQ(polloss::engineerRotationRad(down), -polloss::engineerRotationRad(kIonosphere));
}

// The path carries no tilt, so the rain's tilt has to come from the transmitter, here 30 degrees.
// kRain has no electrons and no field: the rotation is 0 and the two antennas stay aligned, hence
// a factor of exactly 1.
TEST(LinkPath, LinearTransmittersSendOnLinearChannelsAtTheirTilt) {
  const PolarizationState xmit{kLinear, 30, Hand::none};
  const PolarizationState recr{kLinear, 30, Hand::none};
  const LinkPathBudget budget = polloss::linkPathBudgetOf(xmit, recr, kRain);
  ASSERT_EQ(budget.fault, LinkPathFault::none);
  EXPECT_EQ(budget.basis, PolarizationBasis::linear);
  EXPECT_EQ(budget.rainTiltDeg, 30);
  // The reference takes the transmitter's 30 degrees as its tilt. A budget that passed on 0 or 45
  // would give a different XPD.
  const polloss::RainXpd rain = polloss::rainXpdOf({14.25, 46.35969261, 30, 0.01, 5.9418061});
  EXPECT_EQ(budget.rain.xpdDb, rain.xpdDb);
  EXPECT_EQ(budget.link.hydrometeorXpdDb, rain.xpdDb);
  // The same antennas go straight to the polarization step with rotation 0 and the rain's XPD, so
  // the budget may not change anything between the two stages.
  const polloss::LinkPolarization link =
      polloss::linkPolarizationOf(xmit, recr, PolarizationBasis::linear, {0, rain.xpdDb});
  EXPECT_EQ(budget.link.worstCaseXpdDb, link.worstCaseXpdDb);
  EXPECT_EQ(budget.link.randomPhaseXpdDb, link.randomPhaseXpdDb);
  EXPECT_EQ(budget.link.copolarFactor, 1.0f);
}

TEST(LinkPath, OtherTransmittersSendOnCircularChannelsAt45Degrees) {
  // The receiver's being linear does not matter: the transmitter chooses.
  for (const PolarizationState& recr :
       {PolarizationState{0, 0, Hand::right}, PolarizationState{kLinear, 10, Hand::none}}) {
    // The ratio of 1.5 is finite, so the channels are circular, and the transmitter's own tilt of
    // 20 degrees must not reach the rain method.
    const PolarizationState xmit{1.5f, 20, Hand::right};
    const LinkPathBudget budget = polloss::linkPathBudgetOf(xmit, recr, kRain);
    ASSERT_EQ(budget.fault, LinkPathFault::none);
    EXPECT_EQ(budget.basis, PolarizationBasis::circular);
    EXPECT_EQ(budget.rainTiltDeg, 45);
    EXPECT_EQ(budget.rain.xpdDb,
              polloss::rainXpdOf({14.25, 46.35969261, 45, 0.01, 5.9418061}).xpdDb);
    // The validation row is at tau 0, where C_tau adds 14.95 dB; at 45
    // degrees it adds nothing: circular channels keep less isolation.
    EXPECT_LT(budget.rain.xpdDb, 37.62918681 - 10);
  }
}

// Turning a circular wave shifts its phase and leaves its shape alone. The factor must therefore
// match the unturned link exactly, even though the elliptical receiver at 35 degrees would notice
// a turned ellipse.
TEST(LinkPath, ACircularWaveIsUnchangedByTheRotation) {
  const PolarizationState xmit{0, 0, Hand::right};
  const PolarizationState recr{2, 35, Hand::right};
  EngineerPath quiet = kIonosphere;
  quiet.tecu = 0;
  const LinkPathBudget turned = polloss::linkPathBudgetOf(xmit, recr, kIonosphere);
  const LinkPathBudget still = polloss::linkPathBudgetOf(xmit, recr, quiet);
  // Without this check the equalities below could hold for two unturned links and prove nothing.
  EXPECT_NE(turned.rotationRad, 0);
  EXPECT_EQ(still.rotationRad, 0);
  EXPECT_EQ(turned.link.copolarFactor, still.link.copolarFactor);
  // The rotation sends no power into the other circular channel, which as a ratio in dB is
  // +infinity.
  EXPECT_EQ(turned.link.faradayXpdDb, kInf);
  EXPECT_EQ(turned.link.worstCaseXpdDb, still.link.worstCaseXpdDb);
}

TEST(LinkPath, UpAndDownTurnALinearWaveOppositeWays) {
  const PolarizationState xmit{kLinear, 0, Hand::none};
  const PolarizationState recr{kLinear, 30, Hand::none};
  EngineerPath down = kIonosphere;
  down.direction = LinkDirection::down;
  const LinkPathBudget up = polloss::linkPathBudgetOf(xmit, recr, kIonosphere);
  const LinkPathBudget back = polloss::linkPathBudgetOf(xmit, recr, down);
  EXPECT_EQ(back.rotationRad, -up.rotationRad);
  // Omega 99.56 degrees up: the plane lands 69.56 degrees from the
  // receiver's; down it turns to -99.56, 129.56 = -50.44 from it.
  const double upTilt = (0 + up.rotationRad * 180 / M_PI - 30) * M_PI / 180;
  // The squared cosine is about 0.122 for the 69.56 degrees up and 0.406 for the 129.56 down, so a
  // lost or reversed sign misses by far more than the 1e-6 allowed.
  const double downTilt = (0 + back.rotationRad * 180 / M_PI - 30) * M_PI / 180;
  EXPECT_NEAR(up.link.copolarFactor, std::pow(std::cos(upTilt), 2), 1e-6);
  EXPECT_NEAR(back.link.copolarFactor, std::pow(std::cos(downTilt), 2), 1e-6);
  // The isolation depends on the size of the turn and not on its sign.
  EXPECT_EQ(up.link.faradayXpdDb, back.link.faradayXpdDb);
}

TEST(LinkPath, RainOutsideItsMethodIsLeftOut) {
  const PolarizationState xmit{1, 0, Hand::right};
  const PolarizationState recr{1, 0, Hand::right};
  // Each row steps outside one limit of the rain method and names the fault expected for it.
  // Electrons and field are 0, so no rotation mixes into the result.
  struct Case {
    EngineerPath path;
    RainXpdFault why;
  } const cases[] = {
      {{3.9, 30, 0.01, 2, 0, 0, LinkDirection::up}, RainXpdFault::frequency},
      {{56, 30, 0.01, 2, 0, 0, LinkDirection::up}, RainXpdFault::frequency},
      {{20, 61, 0.01, 2, 0, 0, LinkDirection::up}, RainXpdFault::elevation},
      {{20, 30, 2, 2, 0, 0, LinkDirection::up}, RainXpdFault::percentage},
      {{20, 30, 0.0001, 2, 0, 0, LinkDirection::up}, RainXpdFault::percentage},
      {{20, 30, 0.01, -1, 0, 0, LinkDirection::up}, RainXpdFault::attenuation},
  };
  // The reference for a link without rain: rotation 0 and an infinite rain XPD, which adds no
  // cross-polar power.
  const double antennasAlone =
      polloss::linkPolarizationOf(xmit, recr, PolarizationBasis::circular, {0, kInf})
          .worstCaseXpdDb;
  for (const Case& c : cases) {
    const LinkPathBudget budget = polloss::linkPathBudgetOf(xmit, recr, c.path);
    EXPECT_EQ(budget.fault, LinkPathFault::none);
    EXPECT_EQ(budget.rain.fault, c.why) << c.path.frequencyGhz;
    // The rain part reports NaN, but the link receives +infinity in its place. A NaN passed on
    // would spoil the worst case too.
    EXPECT_TRUE(std::isnan(budget.rain.xpdDb));
    EXPECT_EQ(budget.link.hydrometeorXpdDb, kInf);
    EXPECT_EQ(budget.link.worstCaseXpdDb, antennasAlone);
  }
  // No rain is no fault: the limit, an XPD of +infinity.
  const LinkPathBudget clear =
      polloss::linkPathBudgetOf(xmit, recr, {20, 30, 0.01, 0, 0, 0, LinkDirection::up});
  EXPECT_EQ(clear.rain.fault, RainXpdFault::none);
  EXPECT_EQ(clear.rain.xpdDb, kInf);
}

// The first three rows carry several faults at once, and each repairs the one reported before it:
// the transmitter, then the receiver, then the frequency. The row with 2 GHz, -1 and NaN goes on
// to show that the electron content is reported before the field.
TEST(LinkPath, FaultsStopTheBudgetInTheOrderOfTheArguments) {
  const PolarizationState good{3, 0, Hand::right};
  const PolarizationState noHand{3, 0, Hand::none};
  struct Case {
    PolarizationState xmit, recr;
    EngineerPath path;
    LinkPathFault fault;
  } const cases[] = {
      {noHand, noHand, {0, 0, 0, 0, -1, kNaN, LinkDirection::up}, LinkPathFault::xmit},
      {good, noHand, {0, 0, 0, 0, -1, kNaN, LinkDirection::up}, LinkPathFault::recr},
      {good, good, {0, 0, 1, 0, -1, kNaN, LinkDirection::up}, LinkPathFault::frequency},
      {good, good, {-2, 30, 1, 0, 1, 1, LinkDirection::up}, LinkPathFault::frequency},
      {good, good, {kInf, 30, 1, 0, 1, 1, LinkDirection::up}, LinkPathFault::frequency},
      {good, good, {kNaN, 30, 1, 0, 1, 1, LinkDirection::up}, LinkPathFault::frequency},
      {good, good, {2, 30, 1, 0, -1, kNaN, LinkDirection::up}, LinkPathFault::electronContent},
      {good, good, {2, 30, 1, 0, kInf, 1, LinkDirection::up}, LinkPathFault::electronContent},
      {good, good, {2, 30, 1, 0, 1, kNaN, LinkDirection::up}, LinkPathFault::field},
      {good, good, {2, 30, 1, 0, 1, -kInf, LinkDirection::up}, LinkPathFault::field},
      {good, good, {2, 30, 1, 0, 1, 1, static_cast<LinkDirection>(7)}, LinkPathFault::direction},
  };
  // A stopped budget holds NaN in the results checked here, so a caller who overlooks the fault
  // does not read a plausible number. This differs from rain outside its method, where the link
  // still gets values.
  for (const Case& c : cases) {
    const LinkPathBudget budget = polloss::linkPathBudgetOf(c.xmit, c.recr, c.path);
    EXPECT_EQ(budget.fault, c.fault) << c.path.frequencyGhz << " " << c.path.tecu;
    EXPECT_TRUE(std::isnan(budget.rotationRad));
    EXPECT_TRUE(std::isnan(budget.link.copolarFactor));
    EXPECT_TRUE(std::isnan(budget.link.worstCaseXpdDb));
    EXPECT_TRUE(std::isnan(budget.rain.xpdDb));
  }
}

}  // namespace
