// The array path's calls against the one-pair calls, bit for bit and status
// for status, over the limits, the faults and random pairs at every block
// length: the library's array call and the Python module take this path.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "support/float_bits.h"

#include "api/environment_guard.h"
#include "api/model_calls.h"
#include "polloss/polloss.h"

namespace {

using testsupport::bitsOf;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Inputs {
  std::vector<float> xmit;
  std::vector<float> recr;
  std::vector<unsigned char> same;
  std::vector<float> tilt;
  polloss::calls::Pairs pairs() const {
    return {xmit.size(), xmit.data(), recr.data(), same.data()};
  }
};

// Every pair of the edge values in both sense relations, then random pairs
// (one in eight of any float at all), at a length past several blocks.
Inputs inputsOf(std::size_t randomCount) {
  Inputs in;
  const float edges[] = {0,   5.177193e-7f, 0.5f, 3,     9.542425f, 40, 156.5356f,
                         200, 800,          kInf, -kInf, kNaN,      -3};
  const float tilts[] = {0, 30, 45, 90, -270, kNaN, kInf, 1e30f};
  std::size_t k = 0;
  for (float x : edges) {
    for (float r : edges) {
      for (const int same : {0, 1}) {
        in.xmit.push_back(x);
        in.recr.push_back(r);
        in.same.push_back(static_cast<unsigned char>(same));
        in.tilt.push_back(tilts[k++ % std::size(tilts)]);
      }
    }
  }
  std::mt19937 random(1218);
  std::uniform_real_distribution<float> db(0, 60);
  std::uniform_real_distribution<float> angle(-360, 360);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (std::size_t i = 0; i < randomCount; ++i) {
    in.xmit.push_back(i % 8 == 0 ? std::bit_cast<float>(bits(random)) : db(random));
    in.recr.push_back(db(random));
    in.same.push_back(static_cast<unsigned char>(bits(random) & 1));
    in.tilt.push_back(angle(random));
  }
  return in;
}

TEST(PairCalls, EachResultAndStatusIsTheOnePairCalls) {
  for (std::size_t randomCount : {0u, 1u, 255u, 3000u}) {
    const Inputs in = inputsOf(randomCount);
    const std::size_t n = in.xmit.size();
    std::vector<float> low(n);
    std::vector<float> high(n);
    std::vector<float> atTilt(n);
    std::vector<float> mean(n);
    std::vector<polloss_status> boundsStatus(n);
    std::vector<polloss_status> tiltStatus(n);
    std::vector<polloss_status> meanStatus(n);
    const polloss::EnvironmentGuard held;
    polloss::calls::lossBoundsOfPairs(in.pairs(), low.data(), high.data(), boundsStatus.data());
    polloss::calls::lossAtTiltOfPairs(in.pairs(), in.tilt.data(), atTilt.data(), tiltStatus.data());
    polloss::calls::meanLossOfPairs(in.pairs(), mean.data(), meanStatus.data());
    for (std::size_t i = 0; i < n; ++i) {
      float wantLow = 0;
      float wantHigh = 0;
      float wantTilt = 0;
      float wantMean = 0;
      const int same = in.same[i];
      SCOPED_TRACE(testing::Message() << in.xmit[i] << " " << in.recr[i] << " same " << same
                                      << " tilt " << in.tilt[i]);
      EXPECT_EQ(boundsStatus[i],
                polloss::calls::lossBounds(in.xmit[i], in.recr[i], same, &wantLow, &wantHigh));
      EXPECT_EQ(bitsOf(low[i]), bitsOf(wantLow));
      EXPECT_EQ(bitsOf(high[i]), bitsOf(wantHigh));
      EXPECT_EQ(tiltStatus[i],
                polloss::calls::lossAtTilt(in.xmit[i], in.recr[i], same, in.tilt[i], &wantTilt));
      EXPECT_EQ(bitsOf(atTilt[i]), bitsOf(wantTilt));
      EXPECT_EQ(meanStatus[i], polloss::calls::meanLoss(in.xmit[i], in.recr[i], same, &wantMean));
      EXPECT_EQ(bitsOf(mean[i]), bitsOf(wantMean));
    }
  }
}

// Results written over the inputs: the array call's documented in-place use,
// here through every path with more than one block.
TEST(PairCalls, ResultsInPlaceOfTheirInputs) {
  const Inputs in = inputsOf(1000);
  const std::size_t n = in.xmit.size();
  std::vector<float> low(n);
  std::vector<float> high(n);
  std::vector<float> atTilt(n);
  std::vector<polloss_status> status(n);
  const polloss::EnvironmentGuard held;
  polloss::calls::lossBoundsOfPairs(in.pairs(), low.data(), high.data(), status.data());
  polloss::calls::lossAtTiltOfPairs(in.pairs(), in.tilt.data(), atTilt.data(), status.data());
  Inputs over = in;
  polloss::calls::lossBoundsOfPairs(over.pairs(), over.xmit.data(), over.recr.data(),
                                    status.data());
  Inputs overTilt = in;
  polloss::calls::lossAtTiltOfPairs(overTilt.pairs(), overTilt.tilt.data(), overTilt.tilt.data(),
                                    status.data());
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_EQ(bitsOf(over.xmit[i]), bitsOf(low[i])) << i;
    EXPECT_EQ(bitsOf(over.recr[i]), bitsOf(high[i])) << i;
    EXPECT_EQ(bitsOf(overTilt.tilt[i]), bitsOf(atTilt[i])) << i;
  }
}

// The quantile and the probability of a worse loss, each q and level
// beside every pair: at and outside [0, 1], NaN, the levels' infinities, and
// random ones; results and statuses as the one-pair calls give them.
TEST(PairCalls, QuantileAndProbabilityAreTheOnePairCalls) {
  const float qs[] = {0, 1, 0.5f, 0.01f, 1.5f, -0.1f, kNaN, kInf, 0.99f, 1e-30f, 0.3f};
  const float levels[] = {-kInf, kInf, kNaN, 0, -3.0103f, -20, -167.09138f, -9.569945f, -300};
  for (std::size_t randomCount : {0u, 1u, 255u, 3000u}) {
    const Inputs in = inputsOf(randomCount);
    const std::size_t n = in.xmit.size();
    std::vector<float> q(n);
    std::vector<float> level(n);
    std::mt19937 random(77);
    std::uniform_real_distribution<float> unit(0, 1);
    std::uniform_real_distribution<float> loss(-60, 0);
    for (std::size_t i = 0; i < n; ++i) {
      q[i] = i % 3 == 0 ? unit(random) : qs[i % std::size(qs)];
      level[i] = i % 3 == 0 ? loss(random) : levels[i % std::size(levels)];
    }
    std::vector<float> quantile(n);
    std::vector<float> probability(n);
    std::vector<polloss_status> quantileStatus(n);
    std::vector<polloss_status> probabilityStatus(n);
    const polloss::EnvironmentGuard held;
    polloss::calls::lossQuantileOfPairs(in.pairs(), q.data(), quantile.data(),
                                        quantileStatus.data());
    polloss::calls::probabilityWorseOfPairs(in.pairs(), level.data(), probability.data(),
                                            probabilityStatus.data());
    for (std::size_t i = 0; i < n; ++i) {
      float wantQuantile = 0;
      float wantProbability = 0;
      const int same = in.same[i];
      SCOPED_TRACE(testing::Message() << in.xmit[i] << " " << in.recr[i] << " same " << same
                                      << " q " << q[i] << " level " << level[i]);
      EXPECT_EQ(quantileStatus[i],
                polloss::calls::lossQuantile(in.xmit[i], in.recr[i], same, q[i], &wantQuantile));
      EXPECT_EQ(bitsOf(quantile[i]), bitsOf(wantQuantile));
      EXPECT_EQ(probabilityStatus[i], polloss::calls::probabilityWorse(in.xmit[i], in.recr[i], same,
                                                                       level[i], &wantProbability));
      EXPECT_EQ(bitsOf(probability[i]), bitsOf(wantProbability));
    }
  }
}

// States with every fault (a negative or NaN axial ratio, an infinite or NaN
// tilt, a finite axial ratio without a hand, a hand byte that is none of the
// three), linear ones with any hand, the complete null and random states:
// losses and statuses as stateLoss gives them, the transmitter's fault first.
TEST(PairCalls, StateLossIsTheOnePairCall) {
  struct State {
    float db;
    float tilt;
    unsigned char hand;
  };
  const State edges[] = {{3, 10, 1},     {3, 10, 2},    {0, 0, 1},         {0, 80, 2},
                         {kInf, 45, 0},  {kInf, 0, 1},  {800, 90, 2},      {-1, 0, 1},
                         {kNaN, 0, 1},   {3, kInf, 1},  {3, kNaN, 2},      {3, 0, 0},
                         {3, 0, 7},      {kInf, 0, 7},  {9.542425f, 0, 1}, {9.542425f, 90, 2},
                         {40, 1e30f, 1}, {40, -180, 2}, {5, 359.5f, 1},    {-0.0f, -0.0f, 2}};
  std::vector<State> xmit;
  std::vector<State> recr;
  for (const State& x : edges) {
    for (const State& r : edges) {
      xmit.push_back(x);
      recr.push_back(r);
    }
  }
  std::mt19937 random(5);
  std::uniform_real_distribution<float> db(0, 40);
  std::uniform_real_distribution<float> angle(-360, 360);
  for (int i = 0; i < 3000; ++i) {
    const auto hand = [&] { return static_cast<unsigned char>(random() % 3); };
    xmit.push_back({db(random), angle(random), hand()});
    recr.push_back({i % 9 == 0 ? kInf : db(random), angle(random), hand()});
  }
  const std::size_t n = xmit.size();
  std::vector<float> xDb(n);
  std::vector<float> xTilt(n);
  std::vector<float> rDb(n);
  std::vector<float> rTilt(n);
  std::vector<unsigned char> xHand(n);
  std::vector<unsigned char> rHand(n);
  for (std::size_t i = 0; i < n; ++i) {
    xDb[i] = xmit[i].db;
    xTilt[i] = xmit[i].tilt;
    xHand[i] = xmit[i].hand;
    rDb[i] = recr[i].db;
    rTilt[i] = recr[i].tilt;
    rHand[i] = recr[i].hand;
  }
  std::vector<float> loss(n);
  std::vector<polloss_status> status(n);
  const polloss::EnvironmentGuard held;
  polloss::calls::stateLossOfStates(
      {n, xDb.data(), xTilt.data(), xHand.data(), rDb.data(), rTilt.data(), rHand.data()},
      loss.data(), status.data());
  std::size_t ordinary = 0;
  for (std::size_t i = 0; i < n; ++i) {
    polloss_state x{xDb[i], xTilt[i], static_cast<polloss_hand>(xHand[i])};
    polloss_state r{rDb[i], rTilt[i], static_cast<polloss_hand>(rHand[i])};
    float want = 0;
    SCOPED_TRACE(testing::Message() << "state pair " << i);
    EXPECT_EQ(status[i], polloss::calls::stateLoss(x, r, &want));
    EXPECT_EQ(bitsOf(loss[i]), bitsOf(want));
    ordinary += status[i] == POLLOSS_OK ? 1 : 0;
  }
  EXPECT_GT(ordinary, n / 3);  // a third of the random hands are none, a fault
}

// The doubles' floats as polloss rounds a decimal, contiguous and strided,
// and where the first one beyond the float range stops them.
TEST(PairCalls, FloatsFromDoubles) {
  const double values[] = {3,
                           -0.0,
                           1e-50,
                           0x1.fffffefffffffp127,
                           static_cast<double>(kInf),
                           -static_cast<double>(kInf),
                           static_cast<double>(kNaN),
                           0.1,
                           3.4028235677973366e38,
                           1e300,
                           4};
  const std::size_t n = std::size(values);
  std::vector<float> out(n);
  const auto* bytes = reinterpret_cast<const char*>(values);
  // The ninth (3.4028235677973366e38, half an ulp past the largest float)
  // is the first out of range.
  EXPECT_EQ(polloss::calls::floatsFromDoubles(bytes, sizeof(double), n, out.data()), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    float want = 0;
    ASSERT_EQ(polloss::calls::floatFromDouble(values[i], &want), POLLOSS_OK) << i;
    EXPECT_EQ(bitsOf(out[i]), bitsOf(want)) << i;
  }
  EXPECT_EQ(polloss::calls::floatsFromDoubles(bytes, sizeof(double), 8, out.data()), 8u);
  // Every other double: 3, 1e-50, inf, NaN, 3.4e38 (out of range, the fifth).
  EXPECT_EQ(polloss::calls::floatsFromDoubles(bytes, 2 * sizeof(double), 6, out.data()), 4u);
  EXPECT_EQ(out[0], 3.0f);
  EXPECT_EQ(out[1], 0.0f);
  EXPECT_EQ(out[2], kInf);
  EXPECT_TRUE(std::isnan(out[3]));
  EXPECT_EQ(polloss::calls::floatsFromDoubles(bytes, 0, 4, out.data()), 4u);  // broadcast
  EXPECT_EQ(
      polloss::calls::floatsFromDoubles(bytes + 9 * sizeof(double), sizeof(double), 2, out.data()),
      0u);
}

}  // namespace
