#include "calc/pair_blocks.h"

#include <algorithm>
#include <array>

#include "calc/fast_steps.h"
#include "calc/physical_limits.h"

namespace polloss {

namespace {

// Enough pairs to fill the vector steps, few enough for the stack.
constexpr std::size_t kBlock = 256;

}  // namespace

void limitTermsOfPairs(const PairArrays& pairs, PolarizationTerms* terms) {
  std::array<float, kBlock> xmitDb{};
  std::array<float, kBlock> recrDb{};
  std::array<float, kBlock> xmitLinear{};
  std::array<float, kBlock> recrLinear{};
  for (std::size_t start = 0; start < pairs.n; start += kBlock) {
    const std::size_t count = std::min(kBlock, pairs.n - start);
    for (std::size_t i = 0; i < count; ++i) {
      xmitDb[i] = limitAxialRatioDb(pairs.xmitDb[start + i]);
      recrDb[i] = limitAxialRatioDb(pairs.recrDb[start + i]);
    }
    linearRatiosOf(xmitDb.data(), xmitLinear.data(), count);
    linearRatiosOf(recrDb.data(), recrLinear.data(), count);
    for (std::size_t i = 0; i < count; ++i) {
      terms[start + i] = limitTermsOfRatios({xmitDb[i], xmitLinear[i]}, {recrDb[i], recrLinear[i]},
                                            pairs.oppositeSenses[start + i] != 0);
    }
  }
}

}  // namespace polloss
