// The physical-limit terms of many pairs at once (physical_limits.h), their
// linear ratios formed by the array step of fast_steps.h: for the faces that
// take arrays (the library's array calls, the Python module). Bit for bit
// limitTermsOf of each pair; never fails.
#pragma once

#include <cstddef>

#include "calc/loss_model.h"

namespace polloss {

// n pairs in three parallel arrays: the axial ratios in dB and, for each
// pair, whether the senses are opposite (nonzero) or the same (0).
struct PairArrays {
  const float* xmitDb;
  const float* recrDb;
  const unsigned char* oppositeSenses;
  std::size_t n;
};

// terms[i] = limitTermsOf(xmitDb[i], recrDb[i], two senses alike or not as
// oppositeSenses[i] says), for i in [0, n).
//   {3, 0}, {3, 0}, {1, 1} -> limitTermsOf(3, 3, RI, LE), {0, 0, +inf}
//   {+inf}, {3}, {0}       -> limitTermsOf(200, 3, RI, RI)
void limitTermsOfPairs(const PairArrays& pairs, PolarizationTerms* terms);

}  // namespace polloss
