// The loss of a pair over a uniformly random relative tilt tau. The factor is
//   F(tau) = A + B cos(2 tau),  A = (1 + p^2) / normProduct,  B = 2p / normProduct,
// and cos(2 tau) follows the arcsine law on [-1, 1], so F follows it on
// [lo, hi] = [A - |B|, A + |B|], the pair's two bounds:
//   P(F < f) = (2/pi) asin(sqrt((f - lo) / (hi - lo))),
//   F at probability q = lo + (hi - lo) sin^2(pi q / 2) = A - |B| cos(pi q),
// which is F at the tilt 90 (1 - q) degrees (90 q when p < 0). Its median
// (q = 1/2, where the cosine term vanishes) is A, the mean factor. A loss is
// "worse" than another when its factor is smaller (its dB more negative).
// docs/polarization.md derives these and has worked examples. Never fails:
// NaN where an argument or the terms are NaN.
#pragma once

#include "calc/loss_model.h"

namespace polloss {

// The factor that the loss is worse than with probability q: factorAtTilt at
// the tilt 90 (1 - q) degrees (90 q when p < 0), rounded to float. q = 0
// gives the worse bound and q = 1 the better one, bit for bit, and q = 1/2
// the mean factor bit for bit (meanFactor). NaN for q outside [0, 1] or NaN.
// Near q = 0 its resolution is that of a float tilt near 90 degrees
// (7.6e-6 degree).
//   3, 3, RI/LE: q 0 -> 1.953717e-17 (-167.0914 dB), q 1/2 -> 0.05520462
//                (-12.58025 dB), q 1 -> 0.1104092 (-9.569945 dB)
//   two linear antennas: q -> sin^2(90 q degrees), 0 at q = 0
float quantileFactor(const PolarizationTerms& terms, float q);

// The median factor, quantileFactor at q = 1/2: the mean factor.
float medianFactor(const PolarizationTerms& terms);

// The probability that the factor is below `factor` (the loss worse than
// it): 0 at or below the worse bound, 1 above the better one, and
// (2/pi) atan2(sqrt(f - lo), sqrt(hi - f)) between them, in double from the
// model's float bounds, rounded to float. For a pair whose bounds are equal
// it is 0 up to that factor and 1 above it.
//   two linear antennas, 0.5 -> 0.5      3, 3, RI/LE, 0.05520462 -> 0.5
float probabilityBelowFactor(const PolarizationTerms& terms, float factor);

// The probability that the loss is worse than `levelDb` (dB, negative for a
// loss): 0 at or below the worse bound's dB (factorToDbQuiet of it, -inf
// for a zero factor), 1 at or above the better bound's dB, and between them
// probabilityBelowFactor's formula at the factor 10^(levelDb/10) (in double).
//   two linear antennas, -3.0103 -> 0.5000   two linear antennas, -20 -> 0.0637
//   two opposite circular antennas (every factor 0): -300 -> 1, -inf -> 0
float probabilityWorseThanDb(const PolarizationTerms& terms, float levelDb);

}  // namespace polloss
