// The model's pairs many at once, for the faces that take arrays (the
// library's array calls, the Python module, polloss-sweep's grids): the
// physical-limit terms (physical_limits.h), and from them the bounds, the
// mean loss and the loss at a tilt in dB, the quantiles of the loss and the
// probability of a worse one (orientation_distribution.h). On a processor with AVX2 the pairs go
// four at a time through pair_lanes_avx2.h, the rare pair it leaves (a limit, a zero factor, a
// value near a float rounding boundary) through the scalar model; elsewhere the linear ratios and
// logarithms go through the array steps of fast_steps.h. Bit for bit the scalar model's for every
// pair; never fails.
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

// minDb[i], maxDb[i] = factorToDbQuiet of the two factors of
// lossFactorsOf(limitTermsOf(pair i)). An output may be the very array of an
// input, but must not overlap one otherwise (nor the other output).
//   {3, 0}, {3, 0}, {1, 1} -> min {-9.569945, -inf}, max {-167.0914, -inf}
void lossBoundsDbOfPairs(const PairArrays& pairs, float* minDb, float* maxDb);

// db[i] = factorToDbQuiet(meanFactor(limitTermsOf(pair i))); the same
// aliasing rule.
//   {3, 200}, {3, 200}, {1, 0} -> {-12.58025, -3.0103}
void meanLossDbOfPairs(const PairArrays& pairs, float* db);

// db[i] = factorToDbQuiet(factorAtTilt(limitTermsOf(pair i), tiltDeg[i]));
// the same aliasing rule.
//   {3}, {3}, {1}, tilt {30} -> {-10.81933}
void lossAtTiltDbOfPairs(const PairArrays& pairs, const float* tiltDeg, float* db);

// db[i] = factorToDbQuiet(factorAtTilt(limitTermsOf(pair i), t)) at the
// relative tilt t of two states' tilts (relativeTiltOf: xmitTiltDeg[i] -
// recrTiltDeg[i] reduced modulo 180 degrees); the same aliasing rule.
//   {3}, {3}, {1}, tilts {40} and {10} -> {-10.81933}
void lossBetweenTiltsDbOfPairs(const PairArrays& pairs, const float* xmitTiltDeg,
                               const float* recrTiltDeg, float* db);

// db[i] = factorToDbQuiet(quantileFactor(limitTermsOf(pair i), q[i]));
// the same aliasing rule.
//   {3}, {3}, {1}, q {0.01, 0.5, 1.5} -> {-45.64789, -12.58025, NaN}
void lossQuantileDbOfPairs(const PairArrays& pairs, const float* q, float* db);

// probability[i] = probabilityWorseThanDb(limitTermsOf(pair i), levelDb[i]);
// the same aliasing rule.
//   {200, 0}, {200, 0}, {0, 1}, level {-20, -300} -> {0.06376856, 1}
void probabilityWorseOfPairs(const PairArrays& pairs, const float* levelDb, float* probability);

}  // namespace polloss
