#include "calc/pair_blocks.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "support/float_bits.h"

#include "calc/orientation_distribution.h"
#include "calc/physical_limits.h"
#include "calc/polarization_state.h"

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

// The quantile at q[i], the probability of a loss worse than level[i] and
// the loss at the relative tilt of the tilts xmitTilt[i] and recrTilt[i],
// against the scalar model, each written over its fourth operand's array
// when `inPlace`.
struct Fourths {
  std::vector<float> q;
  std::vector<float> level;
  std::vector<float> xmitTilt;
  std::vector<float> recrTilt;
};

void expectDistribution(const Pairs& pairs, Fourths fourths, bool inPlace) {
  const std::size_t n = pairs.xmit.size();
  const Fourths original = fourths;
  std::vector<float> quantile(n);
  std::vector<float> probability(n);
  std::vector<float> between(n);
  float* quantileOut = inPlace ? fourths.q.data() : quantile.data();
  float* probabilityOut = inPlace ? fourths.level.data() : probability.data();
  float* betweenOut = inPlace ? fourths.xmitTilt.data() : between.data();
  polloss::lossQuantileDbOfPairs(pairs.arrays(), fourths.q.data(), quantileOut);
  polloss::probabilityWorseOfPairs(pairs.arrays(), fourths.level.data(), probabilityOut);
  polloss::lossBetweenTiltsDbOfPairs(pairs.arrays(), fourths.xmitTilt.data(),
                                     fourths.recrTilt.data(), betweenOut);
  for (std::size_t i = 0; i < n; ++i) {
    const auto terms = scalarTerms(pairs, i);
    const float q = original.q[i];
    const float level = original.level[i];
    const float tilt = polloss::relativeTiltOf({0, original.xmitTilt[i], polloss::Hand::none},
                                               {0, original.recrTilt[i], polloss::Hand::none});
    ASSERT_EQ(bitsOf(quantileOut[i]),
              bitsOf(polloss::factorToDbQuiet(polloss::quantileFactor(terms, q))))
        << i << ": " << pairs.xmit[i] << ", " << pairs.recr[i] << ", q " << q;
    ASSERT_EQ(bitsOf(probabilityOut[i]), bitsOf(polloss::probabilityWorseThanDb(terms, level)))
        << i << ": " << pairs.xmit[i] << ", " << pairs.recr[i] << ", level " << level;
    ASSERT_EQ(bitsOf(betweenOut[i]),
              bitsOf(polloss::factorToDbQuiet(polloss::factorAtTilt(terms, tilt))))
        << i << ": tilts " << original.xmitTilt[i] << ", " << original.recrTilt[i];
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

// The quantile at and around the probabilities whose result is exact (0,
// 1/2, 1) and outside [0, 1]; the probability at and one float either side
// of the pair's bounds in dB, at infinities and far outside; the loss at
// relative tilts on the fold of 180 degrees, past 360 (fmod's way) and of
// infinite or NaN tilts: over the limits and edges of the pairs.
TEST(PairBlocks, DistributionAtLimitsAndEdges) {
  const float values[] = {0, 5.177193e-7f, 3, 9.542425f, 40, 200, kInf, kNaN, -1, -40};
  const float qs[] = {0,     -0.0f, 1,     0.5f, 0.25f, 0.75f,       1e-30f,      1e-45f,     0.01f,
                      0.99f, 1.5f,  -0.1f, kNaN, kInf,  0.49999997f, 0.50000006f, 0.99999994f};
  const float tiltPairs[][2] = {{-90, 90}, {180, 0},  {-180, 0},  {0, 180}, {359, -1}, {1e30f, 5},
                                {kInf, 0}, {0, kNaN}, {-0.0f, 0}, {45, 45}, {0, -270}, {100, -260}};
  Pairs pairs;
  Fourths fourths;
  for (float x : values) {
    for (float r : values) {
      for (bool opposite : {false, true}) {
        const auto terms = polloss::limitTermsOf(x, r, kRI, opposite ? kLE : kRI);
        const auto bounds = polloss::lossFactorsOf(terms);
        std::vector<float> levels = {-kInf, kInf, 0, -300, 10, -1000, kNaN, -3.0103f};
        for (float factor : {bounds.factorPlus, bounds.factorMinus}) {
          const float db = polloss::factorToDbQuiet(factor);
          levels.insert(levels.end(), {db, std::nextafter(db, -kInf), std::nextafter(db, kInf)});
        }
        const std::size_t cases = std::max({std::size(qs), levels.size(), std::size(tiltPairs)});
        for (std::size_t k = 0; k < cases; ++k) {
          pairs.add(x, r, opposite);
          fourths.q.push_back(qs[k % std::size(qs)]);
          fourths.level.push_back(levels[k % levels.size()]);
          fourths.xmitTilt.push_back(tiltPairs[k % std::size(tiltPairs)][0]);
          fourths.recrTilt.push_back(tiltPairs[k % std::size(tiltPairs)][1]);
        }
      }
    }
  }
  expectDistribution(pairs, fourths, false);
  expectDistribution(pairs, fourths, true);
}

// Ordinary values, so that a lane's result is checked against a known one
// and not only against the scalar step.
TEST(PairBlocks, DistributionOfThreeDecibels) {
  Pairs pairs;
  pairs.add(3, 3, true);
  pairs.add(200, 200, false);
  const float q[] = {0.01f, 0.5f};
  const float level[] = {-20, -20};
  const float xmitTilt[] = {40, 45};
  const float recrTilt[] = {10, 0};
  float quantile[2];
  float probability[2];
  float between[2];
  polloss::lossQuantileDbOfPairs(pairs.arrays(), q, quantile);
  polloss::probabilityWorseOfPairs(pairs.arrays(), level, probability);
  polloss::lossBetweenTiltsDbOfPairs(pairs.arrays(), xmitTilt, recrTilt, between);
  EXPECT_NEAR(quantile[0], -45.64789, 1e-4);
  EXPECT_NEAR(quantile[1], -3.0103, 1e-4);
  EXPECT_NEAR(probability[1], 0.06376856, 1e-7);
  EXPECT_NEAR(between[0], -10.81933, 1e-5);
  EXPECT_NEAR(between[1], -3.0103, 1e-4);
}

// Random pairs with random probabilities, levels (mostly between the
// bounds engineers meet, some any float) and tilts, in counts that end
// inside a lane and inside a block.
TEST(PairBlocks, RandomDistributionInBlocksAndTails) {
  std::mt19937 random(2025);
  std::uniform_real_distribution<float> db(0.0f, 60.0f);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::uniform_real_distribution<float> loss(-80.0f, 0.0f);
  std::uniform_real_distribution<float> angle(-400.0f, 400.0f);
  std::uniform_int_distribution<unsigned> bits;
  for (std::size_t n : {1u, 3u, 5u, 255u, 257u, 20011u}) {
    Pairs pairs;
    Fourths fourths;
    for (std::size_t i = 0; i < n; ++i) {
      const float r = i % 7 == 0 ? std::bit_cast<float>(bits(random)) : db(random);
      pairs.add(db(random), r, (bits(random) & 1) != 0);
      const bool any = i % 13 == 0;
      fourths.q.push_back(any ? std::bit_cast<float>(bits(random)) : unit(random));
      fourths.level.push_back(any ? std::bit_cast<float>(bits(random)) : loss(random));
      fourths.xmitTilt.push_back(any ? std::bit_cast<float>(bits(random)) : angle(random));
      fourths.recrTilt.push_back(angle(random));
    }
    expectDistribution(pairs, fourths, n % 2 == 1);
  }
}

}  // namespace
