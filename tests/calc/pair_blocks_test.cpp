#include "calc/pair_blocks.h"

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
  void add(float x, float r, bool o) {
    xmit.push_back(x);
    recr.push_back(r);
    opposite.push_back(o ? 1 : 0);
  }
};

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

}  // namespace
