// Losses between many pairs of polarization states at once, for the faces
// that take arrays (the Python module's state_loss): each pair of states is
// the pair of its two axial ratios, alike or opposite as its hands are, at
// its relative tilt, computed through the pair blocks (pair_blocks.h), the
// relative tilt in their lanes too. Bit
// for bit factorToDbQuiet(factorBetween(xmit, recr)) for every pair, a
// faulty state's NaN included; never fails.
#pragma once

#include <cstddef>

#include "calc/polarization_state.h"

namespace polloss {

// n pairs of states in six parallel arrays.
struct StateArrays {
  const float* xmitDb;
  const float* xmitTiltDeg;
  const Hand* xmitHand;
  const float* recrDb;
  const float* recrTiltDeg;
  const Hand* recrHand;
  std::size_t n;
};

// db[i] = factorToDbQuiet(factorBetween(xmit state i, recr state i)). The
// output may be the very array of a float input, but must not overlap one
// otherwise.
//   {10, 0, right}, {10, 90, right} -> -4.807254
//   {+inf, 45, none}, {+inf, 0, none} -> -3.0103
//   {0, 10, right}, {0, 80, left} -> -inf     {3, 0, none}, {3, 0, right} -> NaN
void stateLossDbOfStates(const StateArrays& states, float* db);

}  // namespace polloss
