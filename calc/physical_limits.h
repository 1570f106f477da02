// The loss model where it has no value of its own: the physical limits of the
// pairs for which computePolarizationTerms gives NaN, and the rule that calls
// a loss a cross-polar null. For the faces that must not throw (the library,
// polloss-sweep, the page); polloss's dialogue keeps its math errors.
//
// The model's rho is (r - 1)/(r + 1) of the linear axial ratio r = 10^(dB/20):
// 0 for a circular antenna, 1 for a linear one. It gives NaN in two places:
//   - r overflows float (from 770.63684 dB up, and +infinity): rho is
//     infinity/infinity. The limit is rho = 1, which the model itself gives
//     every axial ratio from 156.5356 to 770.63678 dB.
//   - opposite senses where the rho to invert is 0 (the antenna with the
//     larger axial ratio is circular: r rounds to exactly 1, at most
//     5.177193e-7 dB): 1/0 is infinity and p = infinity * rho of the other.
//     The limit is the coupling of a circular antenna with the component of
//     its own hand in the other's wave, b^2 / (1 + b^2) for the other's rho b
//     at every tilt: 0 when both are circular (opposite circular antennas
//     cancel completely).
// docs/polarization.md has the whole table.
#pragma once

#include "base/sense_code.h"
#include "calc/loss_model.h"

namespace polloss {

// computePolarizationTerms, with the limits above in place of NaN. Wherever
// computePolarizationTerms gives terms without NaN or infinity, these are its
// terms bit for bit. Above 770.63678 dB an axial ratio is taken as 200 dB,
// where rho is exactly 1 (10^(+inf/20) is never computed). Where the inverted
// rho would be infinite the terms are {0, 0, (1 + b^2)/b^2 rounded to float}
// (+infinity for b = 0): p = 0, so every factor of them is the same at every
// tilt, exactly 0 for two circular antennas. A NaN axial ratio stays NaN.
// Never fails.
//   0, 0, "RI", "LE"      -> {0, 0, +inf}: factors 0 (-inf dB) at every tilt
//   +inf, 3, any          -> the terms of 200, 3: factorPlus 0.6661394
//   +inf, +inf, any       -> {1, 1, 4}: factors 1 and 0, cos^2(tilt) between
//   3, 3, "RI", "LE"      -> computePolarizationTerms(3, 3, "RI", "LE")
PolarizationTerms limitTermsOf(float axialRatioXmitDb, float axialRatioRecrDb, SenseCode senseXmit,
                               SenseCode senseRecr);

// The axial ratio limitTermsOf computes with: 200 dB above 200 dB (where rho
// is exactly 1 and the linear ratio far from overflow), the value otherwise.
//   3 -> 3    800 -> 200    +inf -> 200    NaN -> NaN
// Inline: an array of pairs clamps two values a pair.
inline float limitAxialRatioDb(float axialRatioDb) {
  // The model rounds every rho from 156.5356 dB to 770.63678 dB to exactly
  // 1, and 200 dB's linear ratio 1e10 is far from float overflow. Clamping
  // changes no rho the model computes (every one above 200 dB is 1 or NaN); the opposite-sense rule
  // may then invert the other of two rho of 1, which changes nothing either. NaN compares false and
  // stays.
  constexpr float kRhoOneDb = 200;
  return axialRatioDb > kRhoOneDb ? kRhoOneDb : axialRatioDb;
}

// limitTermsOf from each antenna's limitAxialRatioDb and its linear ratio
// (linearRatioOf of that), for callers that formed many linear ratios at once
// (calc/pair_blocks.h): the same terms bit for bit.
//   {200, 1e10}, {3, 1.4125376}, same -> limitTermsOf(+inf, 3, "RI", "RI")
PolarizationTerms limitTermsOfRatios(AxialRatio xmit, AxialRatio recr, bool oppositeSenses);

// Whether `factor` is a cross-polar null beside `bestFactor`, the larger
// factor of the same pair: more than 138.47 dB (20 log10 2^23) below it, the
// depth the float model cannot resolve (each rho is a float, so p carries up
// to three roundings of 2^-24 and |1 - p| <= 2^-22 cannot be told from 0:
// factor <= 2^-46 * bestFactor), or exactly 0 beside it. Both 0 is the
// complete null of two opposite circular antennas. NaN is never a null.
//   1.953717e-17, 0.1104092 (3 dB / 3 dB opposite, crossed) -> true
//   0, 1 (two linear antennas, crossed)                   -> true
//   0, 0                                                  -> true
//   3e-8, 1 (-75 dB, resolved)                            -> false
bool isNullBeside(float factor, float bestFactor);

// Whether the worse bound of a pair is a cross-polar null beside the better
// one (isNullBeside of the smaller factor and the larger). The rule of
// polloss-sweep's xpol_null, with zero factors counted as nulls, not as
// degenerate: 9.542425 dB / 9.542425 dB opposite (factorMinus exactly 0) is
// one, and so are two linear antennas.
//   3, 3, opposite -> true    3, 3.001, opposite -> false    3, 3, same -> false
bool hasCrossPolarNull(const LossFactors& bounds);

}  // namespace polloss
