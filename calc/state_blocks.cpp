#include "calc/state_blocks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "calc/pair_blocks.h"

namespace polloss {

namespace {

// Pairs of states a block at a time, on the stack.
constexpr std::size_t kBlock = 256;

// stateFaultOf(state) != none, inline in the block's loop: an axial ratio
// that is NaN or negative, a tilt that is not finite, or a finite axial
// ratio without a hand.
bool isFaulty(const PolarizationState& state) {
  const bool hasHand = state.hand == Hand::right || state.hand == Hand::left;
  return !(state.axialRatioDb >= 0) || !std::isfinite(state.tiltDeg) ||
         (!isLinear(state) && !hasHand);
}

}  // namespace

void stateLossDbOfStates(const StateArrays& states, float* db) {
  std::array<float, kBlock> xmitDb{};
  std::array<float, kBlock> recrDb{};
  std::array<float, kBlock> xmitTilt{};
  std::array<float, kBlock> recrTilt{};
  std::array<unsigned char, kBlock> opposite{};
  std::array<bool, kBlock> faulty{};
  // The arrays' addresses held apart from `states`, which the byte stores
  // below could otherwise alias.
  const StateArrays in = states;
  for (std::size_t start = 0; start < in.n; start += kBlock) {
    const std::size_t count = std::min(kBlock, in.n - start);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t k = start + i;
      const PolarizationState xmit{in.xmitDb[k], in.xmitTiltDeg[k], in.xmitHand[k]};
      const PolarizationState recr{in.recrDb[k], in.recrTiltDeg[k], in.recrHand[k]};
      // A faulty pair's loss is NaN whatever its values; it is computed as
      // 0 dB, 0 dB at 0 degrees, which leaves the lanes nothing to fall
      // back on.
      const bool fault = isFaulty(xmit) || isFaulty(recr);
      faulty[i] = fault;
      xmitDb[i] = fault ? 0.0f : xmit.axialRatioDb;
      recrDb[i] = fault ? 0.0f : recr.axialRatioDb;
      xmitTilt[i] = fault ? 0.0f : xmit.tiltDeg;
      recrTilt[i] = fault ? 0.0f : recr.tiltDeg;
      // termsOfStates: opposite senses wherever the hands differ (a linear
      // state's rho of 1 makes that relation irrelevant).
      opposite[i] = xmit.hand != recr.hand ? 1 : 0;
    }
    lossBetweenTiltsDbOfPairs({xmitDb.data(), recrDb.data(), opposite.data(), count},
                              xmitTilt.data(), recrTilt.data(), db + start);
    for (std::size_t i = 0; i < count; ++i) {
      if (faulty[i]) db[start + i] = std::numeric_limits<float>::quiet_NaN();
    }
  }
}

}  // namespace polloss
