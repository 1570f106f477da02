#include "calc/pair_blocks.h"

#include <bit>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "support/float_bits.h"

#include "calc/physical_limits.h"

namespace {

using testsupport::bitsOf;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr polloss::SenseCode kRI = 0x4952;
constexpr polloss::SenseCode kLE = 0x454C;

struct Pairs {
  std::vector<float> xmit;
  std::vector<float> recr;
  std::vector<unsigned char> opposite;
  std::vector<float> tilt;
  void add(float x, float r, bool o, float t = 30) {
    xmit.push_back(x);
    recr.push_back(r);
    opposite.push_back(o ? 1 : 0);
    tilt.push_back(t);
  }
  polloss::PairArrays arrays() const {
    return {xmit.data(), recr.data(), opposite.data(), xmit.size()};
  }
};

polloss::PolarizationTerms scalarTerms(const Pairs& pairs, std::size_t i) {
  return polloss::limitTermsOf(pairs.xmit[i], pairs.recr[i], kRI,
                               pairs.opposite[i] != 0 ? kLE : kRI);
}

// The bounds, the mean and the loss at each pair's tilt in dB, against the
// scalar model; the bounds written over the axial ratios when `inPlace`.
void expectLosses(Pairs pairs, bool inPlace) {
  const std::size_t n = pairs.xmit.size();
  std::vector<float> mean(n);
  std::vector<float> tiltDb(n);
  polloss::meanLossDbOfPairs(pairs.arrays(), mean.data());
  polloss::lossAtTiltDbOfPairs(pairs.arrays(), pairs.tilt.data(), tiltDb.data());
  std::vector<float> low(n);
  std::vector<float> high(n);
  const Pairs original = pairs;
  float* minDb = inPlace ? pairs.xmit.data() : low.data();
  float* maxDb = inPlace ? pairs.recr.data() : high.data();
  polloss::lossBoundsDbOfPairs(pairs.arrays(), minDb, maxDb);
  for (std::size_t i = 0; i < n; ++i) {
    const auto terms = scalarTerms(original, i);
    const auto factors = polloss::lossFactorsOf(terms);
    ASSERT_EQ(bitsOf(minDb[i]), bitsOf(polloss::factorToDbQuiet(factors.factorPlus))) << i;
    ASSERT_EQ(bitsOf(maxDb[i]), bitsOf(polloss::factorToDbQuiet(factors.factorMinus))) << i;
    ASSERT_EQ(bitsOf(mean[i]), bitsOf(polloss::factorToDbQuiet(polloss::meanFactor(terms)))) << i;
    ASSERT_EQ(bitsOf(tiltDb[i]),
              bitsOf(polloss::factorToDbQuiet(polloss::factorAtTilt(terms, original.tilt[i]))))
        << i << " tilt " << original.tilt[i];
  }
}

void expectLimitTerms(const Pairs& pairs) {
  const std::size_t n = pairs.xmit.size();
  std::vector<polloss::PolarizationTerms> terms(n);
  polloss::limitTermsOfPairs({pairs.xmit.data(), pairs.recr.data(), pairs.opposite.data(), n},
                             terms.data());
  for (std::size_t i = 0; i < n; ++i) {
    const auto want = polloss::limitTermsOf(pairs.xmit[i], pairs.recr[i], kRI,
                                            pairs.opposite[i] != 0 ? kLE : kRI);
    ASSERT_EQ(bitsOf(terms[i].rhoXmit), bitsOf(want.rhoXmit)) << i;
    ASSERT_EQ(bitsOf(terms[i].rhoRecr), bitsOf(want.rhoRecr)) << i;
    ASSERT_EQ(bitsOf(terms[i].normProduct), bitsOf(want.normProduct)) << i;
  }
}

// Every limit the terms have: circular beside circular or not, linear and
// past overflow, NaN, negative ratios (the model's own bits), equal ratios
// where the sense rule's comparison ties.
TEST(PairBlocks, LimitsAndEdges) {
  Pairs pairs;
  const float values[] = {0,          5.177193e-7f, 3,     9.542425f, 40, 156.5356f, 200,
                          770.63684f, kInf,         -kInf, kNaN,      -1, -40,       1e-30f};
  for (float x : values) {
    for (float r : values) {
      pairs.add(x, r, false);
      pairs.add(x, r, true);
    }
  }
  expectLimitTerms(pairs);
}

// The losses over the same limits and edges, at tilts on and around the
// quadrants and the folds (the lanes fold below 360 degrees, the scalar step
// beyond), the nulls among them: the SING pair, crossed circular antennas.
TEST(PairBlocks, LossesAtLimitsAndEdges) {
  Pairs pairs;
  const float values[] = {0, 5.177193e-7f, 3, 9.542425f, 40, 200, kInf, -kInf, kNaN, -1, -40};
  const float tilts[] = {0,         30,  45,   90,   -270, 179.99998f, 180, 180.00002f,
                         359.9999f, 360, 1e6f, kInf, kNaN, -kInf,      -45, 1e-40f};
  for (float x : values) {
    for (float r : values) {
      for (float t : tilts) pairs.add(x, r, (bitsOf(t) & 1) != 0, t);
    }
  }
  expectLosses(pairs, false);
  expectLosses(pairs, true);
}

// Ordinary pairs give ordinary losses: a check that cannot pass by both
// sides being NaN.
TEST(PairBlocks, LossesOfThreeDecibels) {
  Pairs pairs;
  pairs.add(3, 3, true, 30);
  float low = 0;
  float high = 0;
  float tilt = 0;
  polloss::lossBoundsDbOfPairs(pairs.arrays(), &low, &high);
  polloss::lossAtTiltDbOfPairs(pairs.arrays(), pairs.tilt.data(), &tilt);
  EXPECT_NEAR(low, -9.569945, 1e-5);
  EXPECT_NEAR(high, -167.0914, 1e-4);
  EXPECT_NEAR(tilt, -10.81933, 1e-5);
}

// Random pairs over the axial ratios engineers use and beyond, in counts
// that leave a part block at the end.
TEST(PairBlocks, RandomPairsInBlocksAndTails) {
  std::mt19937 random(20261218);
  std::uniform_real_distribution<float> db(0.0f, 60.0f);
  std::uniform_int_distribution<unsigned> bits;
  for (std::size_t n : {1u, 255u, 256u, 257u, 100003u}) {
    Pairs pairs;
    for (std::size_t i = 0; i < n; ++i) {
      const float r = i % 7 == 0 ? std::bit_cast<float>(bits(random)) : db(random);
      pairs.add(db(random), r, (bits(random) & 1) != 0);
    }
    expectLimitTerms(pairs);
  }
}

// The losses of random pairs at random tilts (some past 360 degrees, some
// any float), in counts that end inside a lane and inside a block.
TEST(PairBlocks, RandomLossesInBlocksAndTails) {
  std::mt19937 random(2512);
  std::uniform_real_distribution<float> db(0.0f, 60.0f);
  std::uniform_real_distribution<float> angle(-720.0f, 720.0f);
  std::uniform_int_distribution<unsigned> bits;
  for (std::size_t n : {1u, 3u, 5u, 255u, 257u, 20011u}) {
    Pairs pairs;
    for (std::size_t i = 0; i < n; ++i) {
      const float r = i % 7 == 0 ? std::bit_cast<float>(bits(random)) : db(random);
      const float t = i % 11 == 0 ? std::bit_cast<float>(bits(random)) : angle(random);
      pairs.add(db(random), r, (bits(random) & 1) != 0, t);
    }
    expectLosses(pairs, n % 2 == 1);
  }
}

}  // namespace
