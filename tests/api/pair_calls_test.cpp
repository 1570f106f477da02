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

}  // namespace
