// The page's loss between two polarization states (polloss_web_state_pair),
// natively: known losses, the model layer's bits in every slot, the physical
// limits, the faults, and the sphere the page draws.
#include "web/state_pair.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/float_bits.h"

#include "calc/orientation_distribution.h"
#include "calc/physical_limits.h"
#include "calc/polarization_state.h"
#include "calc/polarization_vectors.h"

namespace {

using testsupport::bitsOf;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int kNone = POLLOSS_WEB_HAND_NONE;
constexpr int kRight = POLLOSS_WEB_HAND_RIGHT;
constexpr int kLeft = POLLOSS_WEB_HAND_LEFT;

struct State {
  float axialRatioDb;
  float tiltDeg;
  int hand;
};

struct Figure {
  float factor;
  float lossDb;
  bool null;
};

// What the bridge gives for a pair, read out of its two arrays.
struct PairResult {
  int ok = 0;
  float relativeTilt = 0;
  std::vector<Figure> figures;  // at tilt, min, max, mean, then the quantiles
  std::array<double, 7> sphere{};
};

PairResult statePair(const State& xmit, const State& recr, const std::vector<float>& quantiles) {
  const int count = static_cast<int>(quantiles.size());
  std::vector<float> values(static_cast<std::size_t>(1 + 3 * (POLLOSS_WEB_QUANTILES + count)));
  PairResult result;
  result.ok = polloss_web_state_pair(xmit.axialRatioDb, xmit.tiltDeg, xmit.hand, recr.axialRatioDb,
                                     recr.tiltDeg, recr.hand, quantiles.data(), count,
                                     values.data(), result.sphere.data());
  result.relativeTilt = values[0];
  for (std::size_t at = 1; at + 2 < values.size(); at += 3) {
    EXPECT_TRUE(values[at + 2] == 0.0f || values[at + 2] == 1.0f || std::isnan(values[at + 2]));
    result.figures.push_back({values[at], values[at + 1], values[at + 2] == 1.0f});
  }
  return result;
}

polloss::PolarizationState modelState(const State& state) {
  return {state.axialRatioDb, state.tiltDeg, static_cast<polloss::Hand>(state.hand)};
}

std::string describe(const State& xmit, const State& recr) {
  const auto one = [](const State& s) {
    return std::to_string(s.axialRatioDb) + " dB at " + std::to_string(s.tiltDeg) + " hand " +
           std::to_string(s.hand);
  };
  return one(xmit) + " / " + one(recr);
}

// The test vectors and the worked examples of docs/polarization.md,
// both tilts in the link frame: the loss at the relative tilt against its
// exact value (the float model's differs by a few roundings).
struct KnownLoss {
  State xmit;
  State recr;
  double lossDb;
};

const KnownLoss kKnownLosses[] = {
    {{kInf, 45, kNone}, {kInf, 0, kNone}, -3.010299957},
    {{kInf, 60, kNone}, {kInf, 0, kNone}, -6.020599913},
    {{kInf, 0, kNone}, {kInf, 89, kNone}, -35.16289363},
    {{10, 0, kRight}, {10, 90, kRight}, -4.80725379},  // 40/121
    {{10, 0, kRight}, {10, 0, kLeft}, -1.743003514},   // 81/121
    {{kInf, 0, kNone}, {3, 0, kRight}, -1.764348624},
    {{kInf, 45, kNone}, {3, 0, kLeft}, -3.010299957},
    {{kInf, 90, kNone}, {3, 0, kRight}, -4.764348624},
    {{kInf, 17, kNone}, {0, 0, kLeft}, -3.010299957},      // linear-circular: exactly a half
    {{kInf, 0, kRight}, {kInf, 30, kLeft}, -1.249387366},  // a linear state's hand is ignored
    // A 6 dB receiver at 20 degrees on its data sheet is at -20 in the link frame.
    {{3, 30, kRight}, {6, -20, kLeft}, -9.791213},
};

TEST(PageStatePair, TheLossAtTheRelativeTiltIsTheKnownOne) {
  for (const KnownLoss& known : kKnownLosses) {
    const PairResult got = statePair(known.xmit, known.recr, {});
    const std::string label = describe(known.xmit, known.recr);
    ASSERT_EQ(got.ok, 1) << label;
    EXPECT_NEAR(got.figures[POLLOSS_WEB_AT_TILT].lossDb, known.lossDb, 2e-5) << label;
    EXPECT_FALSE(got.figures[POLLOSS_WEB_AT_TILT].null) << label;
  }
}

// The data-sheet pair of docs/polarization.md over a random orientation:
// its bounds, its median and the loss one orientation in ten is worse than.
TEST(PageStatePair, TheBoundsMeanAndQuantilesOfAWorkedExample) {
  const PairResult got = statePair({3, 30, kRight}, {6, -20, kLeft}, {0.1f, 0.5f});
  ASSERT_EQ(got.ok, 1);
  EXPECT_EQ(got.relativeTilt, 50.0f);
  EXPECT_NEAR(got.figures[POLLOSS_WEB_MIN_LOSS].lossDb, -6.543870, 2e-5);
  EXPECT_NEAR(got.figures[POLLOSS_WEB_MAX_LOSS].lossDb, -16.42831, 2e-5);
  EXPECT_NEAR(got.figures[POLLOSS_WEB_MEAN].lossDb, -9.129609, 2e-5);
  EXPECT_NEAR(got.figures[POLLOSS_WEB_QUANTILES].lossDb, -15.58677, 2e-5);
  EXPECT_EQ(bitsOf(got.figures[POLLOSS_WEB_QUANTILES + 1].factor),
            bitsOf(got.figures[POLLOSS_WEB_MEAN].factor));
}

// A few hundred random pairs of every kind: each slot holds what the model
// layer gives, bit for bit, so that the page and the library cannot differ.
State randomState(std::mt19937& random) {
  std::uniform_real_distribution<float> ratio(0.0f, 40.0f);
  std::uniform_real_distribution<float> tilt(-400.0f, 400.0f);
  std::uniform_int_distribution<int> kind(0, 5);
  const int hand = 1 + static_cast<int>(random() & 1U);
  switch (kind(random)) {
    case 0:
      return {kInf, tilt(random), kNone};
    case 1:
      return {0, tilt(random), hand};
    case 2:
      return {ratio(random), std::round(tilt(random) / 45) * 45, hand};
    default:
      return {ratio(random), tilt(random), hand};
  }
}

TEST(PageStatePair, EverySlotIsTheModelLayersBits) {
  std::mt19937 random(24);
  const std::vector<float> quantiles{0, 0.01f, 0.1f, 0.5f, 0.9f, 0.99f, 1};
  for (int i = 0; i < 600; ++i) {
    const State xmit = randomState(random);
    const State recr = randomState(random);
    const std::string label = describe(xmit, recr);
    const PairResult got = statePair(xmit, recr, quantiles);
    ASSERT_EQ(got.ok, 1) << label;
    const polloss::PolarizationState x = modelState(xmit);
    const polloss::PolarizationState r = modelState(recr);
    const polloss::PolarizationTerms terms = polloss::termsOfStates(x, r);
    const polloss::LossFactors bounds = polloss::lossFactorsOf(terms);
    const float best = std::max(bounds.factorPlus, bounds.factorMinus);
    std::vector<float> expected{polloss::factorBetween(x, r), bounds.factorPlus, bounds.factorMinus,
                                polloss::meanFactor(terms)};
    for (const float q : quantiles) expected.push_back(polloss::quantileFactor(terms, q));
    EXPECT_EQ(bitsOf(got.relativeTilt), bitsOf(polloss::relativeTiltOf(x, r))) << label;
    ASSERT_EQ(got.figures.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
      EXPECT_EQ(bitsOf(got.figures[k].factor), bitsOf(expected[k])) << label << ", figure " << k;
      EXPECT_EQ(bitsOf(got.figures[k].lossDb), bitsOf(polloss::factorToDbQuiet(expected[k])))
          << label << ", figure " << k;
      EXPECT_EQ(got.figures[k].null, polloss::isNullBeside(expected[k], best))
          << label << ", figure " << k;
    }
    EXPECT_EQ(got.figures[POLLOSS_WEB_AT_TILT].null, polloss::isCrossPolarNullBetween(x, r))
        << label;
    // q = 0 and q = 1 are the two bounds, q = 1/2 the mean, bit for bit.
    EXPECT_EQ(bitsOf(got.figures[POLLOSS_WEB_QUANTILES].factor), bitsOf(bounds.factorMinus));
    EXPECT_EQ(bitsOf(got.figures[POLLOSS_WEB_QUANTILES + 6].factor), bitsOf(bounds.factorPlus));
    EXPECT_EQ(bitsOf(got.figures[POLLOSS_WEB_QUANTILES + 3].factor),
              bitsOf(got.figures[POLLOSS_WEB_MEAN].factor));
  }
}

// Where the pair model gives NaN, the page gives the physical limit.
struct Limit {
  State xmit;
  State recr;
  float atTilt;  // the factor at the relative tilt
  float minLoss;
  float maxLoss;
  float mean;
  std::array<bool, 4> null;  // at tilt, min, max, mean
};

const Limit kLimits[] = {
    // Perfect circular antennas of opposite hands cancel at every orientation.
    {{0, 0, kRight}, {0, 0, kLeft}, 0, 0, 0, 0, {true, true, true, true}},
    {{0, 33, kLeft}, {0, -71, kRight}, 0, 0, 0, 0, {true, true, true, true}},
    // Two linear antennas: 0 dB aligned, -inf crossed, a half on average.
    {{kInf, 90, kNone}, {kInf, 0, kNone}, 0, 1, 0, 0.5f, {true, false, true, false}},
    {{kInf, 10, kNone}, {kInf, 10, kNone}, 1, 1, 0, 0.5f, {false, false, true, false}},
    // Beyond the float range of 10^(dB/20): linear, by the model's own rho of 1.
    {{800, 0, kRight}, {kInf, 90, kNone}, 0, 1, 0, 0.5f, {true, false, true, false}},
};

TEST(PageStatePair, PhysicalLimitsInsteadOfNaN) {
  for (const Limit& limit : kLimits) {
    const std::string label = describe(limit.xmit, limit.recr);
    const PairResult got = statePair(limit.xmit, limit.recr, {0, 0.5f, 1});
    ASSERT_EQ(got.ok, 1) << label;
    const std::array<float, 4> factors{limit.atTilt, limit.minLoss, limit.maxLoss, limit.mean};
    for (std::size_t k = 0; k < factors.size(); ++k) {
      EXPECT_EQ(got.figures[k].factor, factors[k]) << label << ", figure " << k;
      EXPECT_EQ(got.figures[k].lossDb,
                factors[k] == 0 ? -kInf : static_cast<float>(10 * std::log10(double{factors[k]})))
          << label << ", figure " << k;
      EXPECT_EQ(got.figures[k].null, limit.null[k]) << label << ", figure " << k;
    }
    for (std::size_t k = POLLOSS_WEB_QUANTILES; k < got.figures.size(); ++k) {
      EXPECT_FALSE(std::isnan(got.figures[k].factor)) << label << ", quantile " << k;
    }
  }
}

// The sphere the page draws: each state's point, and the angle 2 gamma
// between them that the factor is cos^2 gamma of.
TEST(PageStatePair, ThePointsOnTheSphereAndTheAngleBetweenThem) {
  struct Case {
    State xmit;
    State recr;
    std::array<double, 7> sphere;
  };
  const Case cases[] = {
      {{kInf, 0, kNone}, {kInf, 45, kNone}, {1, 0, 0, 0, 1, 0, 90}},
      {{0, 0, kRight}, {0, 0, kLeft}, {0, 0, 1, 0, 0, -1, 180}},
      {{kInf, 90, kNone}, {0, 12, kRight}, {-1, 0, 0, 0, 0, 1, 90}},
      {{kInf, 30, kNone}, {kInf, 30, kNone}, {0.5, std::sqrt(0.75), 0, 0.5, std::sqrt(0.75), 0, 0}},
  };
  for (const Case& c : cases) {
    const PairResult got = statePair(c.xmit, c.recr, {});
    for (std::size_t k = 0; k < 7; ++k) {
      EXPECT_NEAR(got.sphere[k], c.sphere[k], 1e-6) << describe(c.xmit, c.recr) << ", " << k;
    }
  }
  // On random pairs the points are the states' own (stokesOf, in the link
  // frame), and the angle between them is the labelled 2 gamma.
  std::mt19937 random(7);
  for (int i = 0; i < 400; ++i) {
    const State xmit = randomState(random);
    const State recr = randomState(random);
    const PairResult got = statePair(xmit, recr, {});
    const polloss::StokesVector x = polloss::stokesOf(modelState(xmit));
    const polloss::StokesVector r = polloss::stokesOf(modelState(recr));
    const std::array<double, 6> points{x.s1, x.s2, x.s3, r.s1, r.s2, r.s3};
    for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(got.sphere[k], points[k]);
    // The coupling of two states is (1 + cos 2 gamma) / 2 of the angle
    // between their points: compared as cosines, which do not magnify the
    // float model's roundings near 0 and 180 degrees as the angle would.
    const double cosine = x.s1 * r.s1 + x.s2 * r.s2 + x.s3 * r.s3;
    const float factor = got.figures[POLLOSS_WEB_AT_TILT].factor;
    EXPECT_NEAR((1 + cosine) / 2, factor, 2e-6) << describe(xmit, recr);
    const double gamma = got.sphere[6] / 2 * std::numbers::pi / 180;
    EXPECT_NEAR(std::cos(gamma) * std::cos(gamma), factor, 1e-12) << describe(xmit, recr);
  }
}

TEST(PageStatePair, AFaultyStateGivesNothing) {
  struct Case {
    State state;
    int fault;
  };
  const Case cases[] = {
      {{3, 10, kRight}, 0},  {{kInf, 45, kNone}, 0}, {{kInf, 0, kLeft}, 0},  {{-0.0f, 0, kLeft}, 0},
      {{-1, 0, kRight}, 1},  {{-kInf, 0, kNone}, 1}, {{kNaN, 0, kRight}, 1}, {{3, kNaN, kRight}, 2},
      {{3, kInf, kLeft}, 2}, {{3, 0, kNone}, 3},     {{3, 0, 3}, 3},         {{3, 0, -1}, 3},
      {{3, 0, 257}, 3},
  };
  for (const Case& c : cases) {
    const State& s = c.state;
    EXPECT_EQ(polloss_web_state_fault(s.axialRatioDb, s.tiltDeg, s.hand), c.fault)
        << describe(s, s);
    for (const bool asXmit : {true, false}) {
      const State good{3, 0, kRight};
      const PairResult got = asXmit ? statePair(s, good, {0.5f}) : statePair(good, s, {0.5f});
      EXPECT_EQ(got.ok, c.fault == 0 ? 1 : 0) << describe(s, s);
      if (c.fault == 0) continue;
      EXPECT_TRUE(std::isnan(got.relativeTilt));
      for (const Figure& figure : got.figures) EXPECT_TRUE(std::isnan(figure.factor));
      for (const double value : got.sphere) EXPECT_TRUE(std::isnan(value));
    }
  }
}

TEST(PageStatePair, QuantilesBeyondTheTableOrTheUnitIntervalGiveNothing) {
  const std::vector<float> many(POLLOSS_WEB_MAX_QUANTILES + 1, 0.5f);
  EXPECT_EQ(statePair({3, 0, kRight}, {3, 0, kRight}, many).ok, 0);
  const std::vector<float> most(POLLOSS_WEB_MAX_QUANTILES, 0.5f);
  EXPECT_EQ(statePair({3, 0, kRight}, {3, 0, kRight}, most).ok, 1);
  // A probability outside [0, 1] has no quantile; the rest still answer.
  const PairResult got = statePair({3, 0, kRight}, {3, 0, kLeft}, {-0.01f, 1.01f, kNaN, 0.25f});
  ASSERT_EQ(got.ok, 1);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_TRUE(std::isnan(got.figures[POLLOSS_WEB_QUANTILES + k].factor)) << k;
    EXPECT_FALSE(got.figures[POLLOSS_WEB_QUANTILES + k].null) << k;
  }
  EXPECT_NEAR(got.figures[POLLOSS_WEB_QUANTILES + 3].lossDb, -17.91315, 2e-5);
}

}  // namespace
