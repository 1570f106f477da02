// The C API's work, one function for each entry point that computes, without
// the EnvironmentGuard the entry point holds: for code that holds one guard
// across many calls (the Python module's walk over its arrays), so that an
// array pays for the guard once, not once per element. Each does and gives
// exactly what the C function of that name does (polloss/polloss.h:
// calls::lossBounds is polloss_loss_bounds, and so on), but computes in the
// environment it finds: call them inside a guard only.
//   { const EnvironmentGuard held;
//     for (i = 0; i < n; ++i) calls::lossBounds(x[i], r[i], 0, &low[i], &high[i]); }
#pragma once

#include <cstddef>

#include "polloss/polloss.h"

namespace polloss::calls {

// The three calls of the hot paths over n pairs at once: each result and
// status[i] bit for bit the one-pair call's on pair i (lossBounds,
// lossAtTilt, meanLoss), computed through the array steps
// (calc/fast_steps.h). No pointer may be NULL; an output may be the very
// array of an input, but must not overlap one otherwise.
//   n 2, {3, 0}, {3, 0}, {0, 0} -> min {-9.569945, -inf}, max {-167.0914, -inf},
//                                  status {OK, ZERO_PLUS_FACTOR}
struct Pairs {
  std::size_t n;
  const float* xmitDb;
  const float* recrDb;
  const unsigned char* sameSense;  // nonzero: the same sense
};
void lossBoundsOfPairs(const Pairs& pairs, float* minLossDb, float* maxLossDb,
                       polloss_status* status) noexcept;
void lossAtTiltOfPairs(const Pairs& pairs, const float* tiltDeg, float* lossDb,
                       polloss_status* status) noexcept;
void meanLossOfPairs(const Pairs& pairs, float* lossDb, polloss_status* status) noexcept;
// lossQuantile and probabilityWorse over n pairs at once, the same way.
//   n 2, {3, 3}, {3, 3}, {0, 0}, q {0.01, 1.5} -> {-45.64789, NaN},
//                                                status {OK, BAD_PROBABILITY}
void lossQuantileOfPairs(const Pairs& pairs, const float* q, float* lossDb,
                         polloss_status* status) noexcept;
void probabilityWorseOfPairs(const Pairs& pairs, const float* levelDb, float* probability,
                             polloss_status* status) noexcept;

// stateLoss over n pairs of states at once, each result and status[i] bit for
// bit stateLoss(xmit i, recr i)'s; hands as polloss_hand codes (a byte that
// is none of the three is no hand, as stateLoss reads one). No pointer may
// be NULL, and the output must not overlap an input (a NaN loss's fault is
// read from the inputs after the block's losses are written).
//   n 1, {10}, {0}, {RIGHT}, {10}, {90}, {RIGHT} -> {-4.807254}, status {OK}
struct StatePairs {
  std::size_t n;
  const float* xmitDb;
  const float* xmitTiltDeg;
  const unsigned char* xmitHand;
  const float* recrDb;
  const float* recrTiltDeg;
  const unsigned char* recrHand;
};
void stateLossOfStates(const StatePairs& states, float* lossDb, polloss_status* status) noexcept;

polloss_status lossBounds(float xmitDb, float recrDb, int sameSense, float* minLossDb,
                          float* maxLossDb) noexcept;
polloss_status lossFactors(float xmitDb, float recrDb, int sameSense, float* factorPlus,
                           float* factorMinus) noexcept;
polloss_status lossAtTilt(float xmitDb, float recrDb, int sameSense, float tiltDeg,
                          float* lossDb) noexcept;
polloss_status factorAtTilt(float xmitDb, float recrDb, int sameSense, float tiltDeg,
                            float* factor) noexcept;
polloss_status meanLoss(float xmitDb, float recrDb, int sameSense, float* lossDb) noexcept;
polloss_status meanFactor(float xmitDb, float recrDb, int sameSense, float* factor) noexcept;
polloss_status crossPolarNull(float xmitDb, float recrDb, int sameSense, int* isNull) noexcept;
polloss_status lossQuantile(float xmitDb, float recrDb, int sameSense, float q,
                            float* lossDb) noexcept;
polloss_status factorQuantile(float xmitDb, float recrDb, int sameSense, float q,
                              float* factor) noexcept;
polloss_status medianLoss(float xmitDb, float recrDb, int sameSense, float* lossDb) noexcept;
polloss_status probabilityWorse(float xmitDb, float recrDb, int sameSense, float levelDb,
                                float* probability) noexcept;
polloss_status stateFault(polloss_state state) noexcept;
polloss_status receiverInLinkFrame(polloss_state dataSheet, polloss_state* link) noexcept;
polloss_status stateFactor(polloss_state xmit, polloss_state recr, float* factor) noexcept;
polloss_status stateLoss(polloss_state xmit, polloss_state recr, float* lossDb) noexcept;
polloss_status stateNull(polloss_state xmit, polloss_state recr, int* isNull) noexcept;
polloss_status jonesOfState(polloss_state state, polloss_handedness handedness,
                            polloss_jones* jones) noexcept;
polloss_status stokesOfState(polloss_state state, polloss_stokes* stokes) noexcept;
polloss_status stokesOfJones(polloss_jones jones, polloss_handedness handedness,
                             polloss_stokes* stokes) noexcept;
polloss_status stateOfJones(polloss_jones jones, polloss_handedness handedness,
                            polloss_state* state) noexcept;
polloss_status stateOfStokes(polloss_stokes stokes, polloss_state* state) noexcept;
polloss_status handOfText(const char* text, std::size_t length, polloss_hand* hand) noexcept;
polloss_status floatFromDouble(double value, float* result) noexcept;

// floatFromDouble over n doubles `stride` bytes apart from `at` (unaligned
// and strided NumPy views alike) into out[0 .. n): the number read before the
// first one out of range (n when none is); out[i] from that one on is
// unspecified (scratch).
//   {3, 1e300, 4}, stride 8 -> 1, out {3, ...}
//   {3, inf, NaN}, stride 8 -> 3, out {3, inf, NaN} (infinities and NaN are values)
std::size_t floatsFromDoubles(const char* at, std::ptrdiff_t stride, std::size_t n,
                              float* out) noexcept;

}  // namespace polloss::calls
