// The loss between two polarization states: the pair model at the relative
// tilt, bit for bit, its worked values, faults, the receiver's data-sheet
// frame and the null flag.
#include "calc/polarization_state.h"

#include <cmath>
#include <complex>
#include <limits>

#include <gtest/gtest.h>

#include "support/float_bits.h"

#include "calc/polarization_vectors.h"

namespace {

using polloss::factorBetween;
using polloss::Hand;
using polloss::PolarizationState;
using polloss::PolarizationTerms;
using polloss::SenseCode;
using testsupport::bitsOf;

constexpr SenseCode kRI = 0x4952;
constexpr SenseCode kLE = 0x454C;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// An axial ratio whose rho the model rounds to exactly 1, as a linear state's.
constexpr float kRhoOneDb = 200;

SenseCode codeOf(Hand hand) { return hand == Hand::left ? kLE : kRI; }

// The factor of the decimal loss `lossDb` (positive dB), to the float
// model's accuracy: its factor carries up to four float roundings (ratio,
// rho, normProduct, the factor itself), 2^-22 relative at most.
void expectLossOf(float factor, double lossDb) {
  const double expected = std::pow(10.0, -lossDb / 10);
  EXPECT_NEAR(factor, expected, expected * 0x1p-22) << "loss " << lossDb << " dB";
}

struct WorkedPair {
  PolarizationState xmit;
  PolarizationState recr;
  double lossDb;  // positive dB, to the digits of an exact computation
  // The same pair in the pair model: axial ratios, codes and tilt.
  float xmitDb;
  float recrDb;
  SenseCode senseRecr;
  float tiltDeg;
};

const WorkedPair kWorkedPairs[] = {
    // Two linear antennas: cos^2 of the angle between them.
    {{kInf, 45, Hand::none}, {kInf, 0, Hand::none}, 3.010299957, kRhoOneDb, kRhoOneDb, kRI, 45},
    {{kInf, 60, Hand::none}, {kInf, 0, Hand::none}, 6.020599913, kRhoOneDb, kRhoOneDb, kRI, 60},
    {{kInf, 0, Hand::none}, {kInf, 89, Hand::none}, 35.16289363, kRhoOneDb, kRhoOneDb, kRI, 89},
    // 10 dB: rho^2 = 1/10 in the exact model, so 40/121 crossed, 81/121
    // opposite and aligned.
    {{10, 0, Hand::right}, {10, 90, Hand::right}, 4.80725379, 10, 10, kRI, 90},
    {{10, 0, Hand::left}, {10, 90, Hand::left}, 4.80725379, 10, 10, kRI, 90},
    {{10, 0, Hand::right}, {10, 0, Hand::left}, 1.743003514, 10, 10, kLE, 0},
    // Linear against 3 dB.
    {{kInf, 0, Hand::none}, {3, 0, Hand::right}, 1.764348624, kRhoOneDb, 3, kRI, 0},
    {{kInf, 45, Hand::none}, {3, 0, Hand::left}, 3.010299957, kRhoOneDb, 3, kRI, 45},
    {{kInf, 0, Hand::none}, {3, 90, Hand::right}, 4.764348624, kRhoOneDb, 3, kRI, 90},
    {{3, -90, Hand::left}, {kInf, 0, Hand::none}, 4.764348624, 3, kRhoOneDb, kRI, 90},
};

TEST(PolarizationState, WorkedPairsAreThePairModelAtTheirTilt) {
  for (const WorkedPair& c : kWorkedPairs) {
    SCOPED_TRACE(testing::Message() << c.xmit.axialRatioDb << "@" << c.xmit.tiltDeg << " / "
                                    << c.recr.axialRatioDb << "@" << c.recr.tiltDeg);
    const float factor = factorBetween(c.xmit, c.recr);
    const PolarizationTerms pair =
        polloss::computePolarizationTerms(c.xmitDb, c.recrDb, kRI, c.senseRecr);
    EXPECT_EQ(bitsOf(factor), bitsOf(polloss::factorAtTilt(pair, c.tiltDeg)));
    expectLossOf(factor, c.lossDb);
  }
  // The exact fractions themselves.
  EXPECT_NEAR(factorBetween({10, 0, Hand::right}, {10, 90, Hand::right}), 40.0 / 121,
              40.0 / 121 * 0x1p-22);
  EXPECT_NEAR(factorBetween({10, 0, Hand::right}, {10, 0, Hand::left}), 81.0 / 121,
              81.0 / 121 * 0x1p-22);
}

TEST(PolarizationState, LinearAgainstCircularIsExactlyOneHalf) {
  for (Hand hand : {Hand::right, Hand::left}) {
    for (float tilt : {0.0f, 12.5f, 45.0f, 90.0f, -123.0f}) {
      const float factor = factorBetween({kInf, tilt, Hand::none}, {0, 33, hand});
      EXPECT_EQ(factor, 0.5f) << tilt;
      EXPECT_EQ(bitsOf(polloss::factorToDbQuiet(factor)), bitsOf(-3.0103f));
    }
  }
}

// Every pair of states whose relative tilt is a float gives the pair model's
// factorAtTilt bit for bit, with the codes of the hands (same when equal).
TEST(PolarizationState, BitForBitThePairModelAtAnExactRelativeTilt) {
  const float ratios[] = {0, 0.5f, 3, 9.542425f, 10, 40, 0x1.39123ap+7f, 0x1.815182p+9f};
  const float tilts[][2] = {{30, -15}, {100.5f, 10.25f}, {1000, 10}, {-7.75f, 37.25f},
                            {359, -1}, {0, 90},          {0, 0},     {1e-3f, 0}};
  int compared = 0;
  for (float xmitDb : ratios) {
    for (float recrDb : ratios) {
      for (Hand hand : {Hand::right, Hand::left}) {
        const PolarizationTerms pair =
            polloss::computePolarizationTerms(xmitDb, recrDb, kRI, codeOf(hand));
        if (std::isnan(polloss::lossFactorsOf(pair).factorPlus)) continue;
        for (const auto& tilt : tilts) {
          SCOPED_TRACE(testing::Message()
                       << xmitDb << "@" << tilt[0] << " / " << recrDb << "@" << tilt[1]
                       << (hand == Hand::right ? " same" : " opposite"));
          const float relative = tilt[0] - tilt[1];
          ASSERT_EQ(static_cast<double>(relative),
                    static_cast<double>(tilt[0]) - static_cast<double>(tilt[1]));
          EXPECT_EQ(bitsOf(factorBetween({xmitDb, tilt[0], Hand::right}, {recrDb, tilt[1], hand})),
                    bitsOf(polloss::factorAtTilt(pair, relative)));
          ++compared;
        }
      }
    }
  }
  EXPECT_GT(compared, 1000);  // only 0 dB / 0 dB opposite has no pair value
}

TEST(PolarizationState, ALinearStatesHandIsIgnored) {
  const PolarizationState others[] = {
      {0, 0, Hand::right}, {3, 20, Hand::left}, {40, -70, Hand::right}, {kInf, 10, Hand::none}};
  for (const PolarizationState& other : others) {
    for (float tilt : {0.0f, 33.0f, 90.0f}) {
      const float none = factorBetween({kInf, tilt, Hand::none}, other);
      EXPECT_EQ(bitsOf(factorBetween({kInf, tilt, Hand::right}, other)), bitsOf(none));
      EXPECT_EQ(bitsOf(factorBetween({kInf, tilt, Hand::left}, other)), bitsOf(none));
      EXPECT_EQ(bitsOf(factorBetween(other, {kInf, tilt, Hand::left})),
                bitsOf(factorBetween(other, {kInf, tilt, Hand::none})));
    }
  }
}

TEST(PolarizationState, FaultsGiveNaNAndNoNull) {
  struct Case {
    PolarizationState state;
    polloss::StateFault fault;
  };
  using polloss::StateFault;
  const Case cases[] = {
      {{3, 10, Hand::right}, StateFault::none},
      {{0, 0, Hand::left}, StateFault::none},
      {{-0.0f, 0, Hand::left}, StateFault::none},
      {{kInf, 45, Hand::none}, StateFault::none},
      {{kInf, 0, Hand::left}, StateFault::none},
      {{1e30f, 1e30f, Hand::right}, StateFault::none},
      {{-1, 0, Hand::right}, StateFault::axialRatio},
      {{-kInf, 0, Hand::right}, StateFault::axialRatio},
      {{kNaN, 0, Hand::right}, StateFault::axialRatio},
      {{3, kNaN, Hand::right}, StateFault::tilt},
      {{3, kInf, Hand::right}, StateFault::tilt},
      {{kInf, -kInf, Hand::none}, StateFault::tilt},
      {{3, 0, Hand::none}, StateFault::hand},
      {{0, 0, Hand::none}, StateFault::hand},
      {{1e30f, 0, Hand::none}, StateFault::hand},
      {{3, 0, static_cast<Hand>(7)}, StateFault::hand},
  };
  const PolarizationState good{3, 0, Hand::right};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state.axialRatioDb << "@" << c.state.tiltDeg << " hand "
                                    << static_cast<int>(c.state.hand));
    EXPECT_EQ(polloss::stateFaultOf(c.state), c.fault);
    if (c.fault == StateFault::none) continue;
    EXPECT_TRUE(std::isnan(factorBetween(c.state, good)));
    EXPECT_TRUE(std::isnan(factorBetween(good, c.state)));
    EXPECT_TRUE(std::isnan(polloss::termsOfStates(good, c.state).normProduct));
    EXPECT_FALSE(polloss::isCrossPolarNullBetween(c.state, good));
  }
}

TEST(PolarizationState, RelativeTiltIsReducedModulo180Exactly) {
  auto relative = [](float xmit, float recr) {
    return polloss::relativeTiltOf({0, xmit, Hand::right}, {0, recr, Hand::right});
  };
  EXPECT_EQ(relative(30, -30), 60.0f);
  EXPECT_EQ(relative(10, 250), -60.0f);
  EXPECT_EQ(relative(-0.0f, 0), 0.0f);
  EXPECT_TRUE(std::isnan(relative(kInf, 0)));
  EXPECT_TRUE(std::isnan(relative(0, kNaN)));
  // Differences beyond the float range still have an angle.
  const float maximum = std::numeric_limits<float>::max();
  const float far = relative(maximum, -maximum);
  EXPECT_LT(std::fabs(far), 180.0f);
  EXPECT_EQ(static_cast<double>(far), std::fmod(2.0 * static_cast<double>(maximum), 180.0));

  // Wherever the difference is a float, the factor at the reduced tilt is
  // the factor at the difference itself.
  const float tilts[] = {0.25f,  45,   89.5f, 90,    135,    179.75f, 180,
                         270.5f, 1e4f, 3e7f,  -2e5f, -45.5f, -180,    5e30f};
  const PolarizationTerms terms = polloss::computePolarizationTerms(3, 3, kRI, kLE);
  int compared = 0;
  for (float xmit : tilts) {
    for (float recr : tilts) {
      const double difference = static_cast<double>(xmit) - static_cast<double>(recr);
      if (static_cast<double>(static_cast<float>(difference)) != difference) continue;
      EXPECT_EQ(bitsOf(polloss::factorAtTilt(terms, relative(xmit, recr))),
                bitsOf(polloss::factorAtTilt(terms, static_cast<float>(difference))))
          << xmit << " - " << recr;
      ++compared;
    }
  }
  EXPECT_GT(compared, 90);
}

TEST(PolarizationState, CrossPolarNullBetweenStates) {
  struct Case {
    PolarizationState xmit;
    PolarizationState recr;
    bool null;
  };
  const Case cases[] = {
      {{kInf, 0, Hand::none}, {kInf, 90, Hand::none}, true},
      {{kInf, 30, Hand::none}, {kInf, -60, Hand::none}, true},
      {{kInf, 0, Hand::none}, {kInf, 45, Hand::none}, false},
      {{kInf, 0, Hand::none}, {kInf, 89.99f, Hand::none}, false},  // -75 dB, resolved
      {{0, 0, Hand::right}, {0, 0, Hand::left}, true},
      {{0, 0, Hand::right}, {0, 0, Hand::right}, false},
      {{3, 0, Hand::right}, {3, 90, Hand::left}, true},  // -167.09 dB: rounding noise
      {{3, 0, Hand::right}, {3, 0, Hand::left}, false},
      {{3, 0, Hand::right}, {3, 90, Hand::right}, false},
      {{kInf, 0, Hand::none}, {0, 0, Hand::left}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.xmit.axialRatioDb << "@" << c.xmit.tiltDeg << " / "
                                    << c.recr.axialRatioDb << "@" << c.recr.tiltDeg);
    EXPECT_EQ(polloss::isCrossPolarNullBetween(c.xmit, c.recr), c.null);
  }
  // The complete null of two opposite circular antennas is -inf dB.
  EXPECT_EQ(polloss::factorToDbQuiet(factorBetween({0, 0, Hand::right}, {0, 70, Hand::left})),
            -kInf);
}

// The receiver's data sheet, in its own frame, seen from the link: its
// boresight z_r = -z, x_r along x, so y_r = -y. The wave it would send has
// the Jones vector J in its own frame, (Jx, -Jy) in the link frame's
// components; the wave it receives best is that wave reversed in time
// (reciprocity), (conj Jx, -conj Jy), travelling along z. Its state must be
// receiverInLinkFrame of the data sheet.
TEST(LinkFrame, AReceiversDataSheetStateSeenFromTheLink) {
  const float ratios[] = {0, 1, 3, 10, 40, kInf};
  const float tilts[] = {0, 20, 45, 80, 90, -30, 135};
  for (float ratio : ratios) {
    for (float tilt : tilts) {
      for (Hand hand : {Hand::right, Hand::left}) {
        const PolarizationState dataSheet{ratio, tilt, ratio == kInf ? Hand::none : hand};
        SCOPED_TRACE(testing::Message()
                     << ratio << "@" << tilt << " hand " << static_cast<int>(hand));
        const polloss::JonesVector own = polloss::jonesOf(dataSheet);
        const polloss::JonesVector received{std::conj(own.x), -std::conj(own.y)};
        const polloss::StateOfVector seen = polloss::stateOfJones(received);
        const PolarizationState expected = polloss::receiverInLinkFrame(dataSheet);
        ASSERT_EQ(seen.fault, polloss::VectorFault::none);
        EXPECT_EQ(seen.state.hand, expected.hand);
        if (ratio == kInf) {
          EXPECT_EQ(seen.state.axialRatioDb, kInf);
        } else {
          EXPECT_NEAR(seen.state.axialRatioDb, ratio, 1e-5 * ratio + 1e-9);
        }
        if (ratio != 0) {  // a circular state has no tilt
          const double turn = std::remainder(seen.state.tiltDeg - expected.tiltDeg, 180.0);
          EXPECT_NEAR(turn, 0.0, 1e-4);
        }
      }
    }
  }
}

TEST(LinkFrame, DataSheetTiltsAddForAntennasFacingEachOther) {
  // Both linear at +45 degrees in their own frames: crossed.
  const PolarizationState plus45{kInf, 45, Hand::none};
  const PolarizationState minus45{kInf, -45, Hand::none};
  EXPECT_EQ(factorBetween(plus45, polloss::receiverInLinkFrame(plus45)), 0.0f);
  EXPECT_TRUE(polloss::isCrossPolarNullBetween(plus45, polloss::receiverInLinkFrame(plus45)));
  // +45 and -45 in their own frames: aligned.
  EXPECT_EQ(factorBetween(plus45, polloss::receiverInLinkFrame(minus45)), 1.0f);
  // 3 dB right-hand at 30 and at 60 on the data sheets: 90 degrees apart.
  const PolarizationState xmit{3, 30, Hand::right};
  const PolarizationState recr = polloss::receiverInLinkFrame({3, 60, Hand::right});
  EXPECT_EQ(recr.tiltDeg, -60.0f);
  EXPECT_EQ(recr.hand, Hand::right);
  EXPECT_EQ(bitsOf(factorBetween(xmit, recr)),
            bitsOf(polloss::computeLossFactors(3, 3, kRI, kRI).factorMinus));
}

}  // namespace
