#include "calc/fast_steps.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "support/float_bits.h"

#include "calc/loss_model.h"

namespace {

using testsupport::bitsOf;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kTiny = std::numeric_limits<float>::denorm_min();

// Inputs where a step changes its way: its special values, the ends of the
// vector path's exponent range (+-1200 dB is 10^+-60), the float range of
// the linear ratio (770.63684 dB overflows), zero and one as factors.
const std::vector<float> kEdges = {
    0.0f,     -0.0f,     1.0f,    -1.0f,       3.0f,       20.0f,        0.5f,       kNaN,
    -kNaN,    kInf,      -kInf,   kMax,        -kMax,      kTiny,        -kTiny,     1e-38f,
    1199.99f, 1200.0f,   1200.1f, -1200.0f,    -1200.1f,   770.63678f,   770.63684f, -898.0f,
    -900.0f,  156.5356f, 1e-30f,  0.99999994f, 1.0000001f, 5.177193e-7f, 2e-45f,     3.4e38f};

// Runs both steps over `in` and compares each result with the scalar step's.
void expectBothStepsMatch(const std::vector<float>& in) {
  std::vector<float> out(in.size());
  polloss::linearRatiosOf(in.data(), out.data(), in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    ASSERT_EQ(bitsOf(out[i]), bitsOf(polloss::linearRatioOf(in[i]))) << "ratio of " << in[i];
  }
  polloss::factorsToDbQuiet(in.data(), out.data(), in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    ASSERT_EQ(bitsOf(out[i]), bitsOf(polloss::factorToDbQuiet(in[i]))) << "dB of " << in[i];
  }
}

TEST(FastSteps, EdgesAreTheScalarSteps) { expectBothStepsMatch(kEdges); }

TEST(FastSteps, KnownValues) {
  const std::vector<float> db = {0.0f, 20.0f, 40.0f};
  std::vector<float> ratio(db.size());
  polloss::linearRatiosOf(db.data(), ratio.data(), db.size());
  EXPECT_EQ(ratio, (std::vector<float>{1.0f, 10.0f, 100.0f}));

  const std::vector<float> factor = {1.0f, 0.1f, 0.0f, -1.0f};
  std::vector<float> loss(factor.size());
  polloss::factorsToDbQuiet(factor.data(), loss.data(), factor.size());
  EXPECT_EQ(bitsOf(loss[0]), bitsOf(0.0f));
  EXPECT_EQ(loss[1], -10.0f);
  EXPECT_EQ(loss[2], -kInf);
  EXPECT_TRUE(std::isnan(loss[3]));
}

// A stride through every bit pattern reaches every exponent of both signs
// (the exhaustive check, labelled slow, takes all 2^32).
TEST(FastSteps, EveryExponentByStride) {
  std::vector<float> in;
  for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += 40009) {
    in.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
  }
  expectBothStepsMatch(in);
}

// Dense runs where the results crowd (axial ratios of 0 to 60 dB, factors
// just below 1): consecutive floats, odd counts so the tail is taken too.
TEST(FastSteps, ConsecutiveFloatsInTheRangesUsed) {
  for (float start : {0.0f, 3.0f, 40.0f, 0.9f, 1e-17f}) {
    std::vector<float> in;
    for (float v = start; in.size() < 200001; v = std::nextafter(v, kInf)) in.push_back(v);
    expectBothStepsMatch(in);
  }
}

TEST(FastSteps, InPlaceAndShortArrays) {
  for (std::size_t n : {0u, 1u, 2u, 3u, 7u}) {
    std::vector<float> in(kEdges.begin(), kEdges.begin() + static_cast<std::ptrdiff_t>(n));
    std::vector<float> apart(n);
    polloss::linearRatiosOf(in.data(), apart.data(), n);
    std::vector<float> same = in;
    polloss::linearRatiosOf(same.data(), same.data(), n);
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(bitsOf(same[i]), bitsOf(apart[i])) << i;

    polloss::factorsToDbQuiet(in.data(), apart.data(), n);
    same = in;
    polloss::factorsToDbQuiet(same.data(), same.data(), n);
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(bitsOf(same[i]), bitsOf(apart[i])) << i;
  }
}

// The factor at a tilt against the scalar factorAtTilt for pairs from
// circular to linear, both senses, at the tilts where it folds, at the
// quadrants (the bounds themselves), non-finite tilts, and random tilts.
TEST(FastSteps, FactorsAtTiltAreTheScalarFactors) {
  constexpr polloss::SenseCode kRI = 0x4952;
  constexpr polloss::SenseCode kLE = 0x454C;
  std::vector<polloss::PolarizationTerms> pairs;
  for (float x : {0.0f, 0.5f, 3.0f, 9.542425f, 40.0f, 200.0f, kNaN}) {
    for (float r : {0.0f, 3.0f, 30.0f, 200.0f}) {
      pairs.push_back(polloss::computePolarizationTerms(x, r, kRI, kRI));
      pairs.push_back(polloss::computePolarizationTerms(x, r, kRI, kLE));
    }
  }
  std::vector<float> tilts = {0.0f,  -0.0f, 30.0f,     45.0f,  45.000004f, 44.999996f,
                              60.0f, 90.0f, 89.99999f, 180.0f, -270.0f,    1e30f,
                              kTiny, kInf,  -kInf,     kNaN};
  std::mt19937 random(2026);
  std::uniform_real_distribution<float> any(-360.0f, 360.0f);
  while (tilts.size() < 4001) tilts.push_back(any(random));
  std::vector<polloss::PolarizationTerms> terms;
  std::vector<float> tilt;
  for (const auto& pair : pairs) {
    for (float t : tilts) {
      terms.push_back(pair);
      tilt.push_back(t);
    }
  }
  std::vector<float> factors(terms.size());
  polloss::factorsAtTilt(terms.data(), tilt.data(), factors.data(), terms.size());
  for (std::size_t i = 0; i < terms.size(); ++i) {
    ASSERT_EQ(bitsOf(factors[i]), bitsOf(polloss::factorAtTilt(terms[i], tilt[i])))
        << "tilt " << tilt[i] << ", pair " << i / tilts.size();
  }
}

}  // namespace
