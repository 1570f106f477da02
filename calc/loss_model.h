// The polarization-loss model: the least and greatest loss between two
// elliptically polarized antennas over all relative orientations.
//
// Precision: every named quantity is a 32-bit float, rounded to 32 bits only
// when it is assigned; every operation inside a formula is one IEEE double
// operation, in the order written. The results depend on this to the last
// printed digit: 3 dB / 3 dB with opposite senses gives -167.09 dB here, and
// a SING error if evaluated all in float or all in double.
#pragma once

#include "base/sense_code.h"

namespace polloss {

struct LossBounds {
  float minLossDb;  // 10*log10(factorPlus)
  float maxLossDb;  // 10*log10(factorMinus)
};

// Axial ratios in dB and the codes typed for the two senses (only whether
// they are equal matters). Throws a math FatalError (6202 for a zero factor,
// 6201 for a NaN one) and then writes nothing.
//   3, 3, "RI", "RI"  -> -2.588597e-7, -0.5080975
//   3, 3, "RI", "LE"  -> -9.569945, -167.0914
//   40, 40, "RI", "RI" -> 0 exactly, -33.98027
//   200, 200, any     -> math error 6202 (both rho exactly 1)
LossBounds computeLossBounds(float axialRatioXmitDb, float axialRatioRecrDb, SenseCode senseXmit,
                             SenseCode senseRecr);

// The two polarization factors behind LossBounds, before their conversion to
// dB: every step of computeLossBounds but the last. Never fails; a zero or
// NaN factor is passed on as it is.
//   3, 3, "RI", "RI"         -> factorPlus 1 - 2^-24
//   9.542425, 9.542425, RI/LE -> factorMinus exactly 0
//   800, 3, any              -> factorPlus NaN
struct LossFactors {
  float factorPlus;   // (p + 1)^2 / normProduct
  float factorMinus;  // (1 - p)^2 / normProduct
};
LossFactors computeLossFactors(float axialRatioXmitDb, float axialRatioRecrDb, SenseCode senseXmit,
                               SenseCode senseRecr);

// Why a factor has no dB value: a zero factor (math error 6202), a NaN or
// negative one (6201), or none of these.
//   0.5f -> none   -0.0f -> zero   NaN -> notANumber   -1 -> notANumber
enum class FactorFault { none, zero, notANumber };
FactorFault factorFaultOf(float factor);

// 10*log10(f), the logarithm and the product in double, rounded to float.
//   1 -> 0    0.5f -> -3.0103    +0 or -0 -> error 6202 "log10: SING error"
//   negative, -infinity or NaN -> error 6201 "log10: DOMAIN error"
float factorToDb(float factor);

// A double rounded to the nearest float, ties to even; beyond the float range
// (|d| >= 2^128 - 2^103) an infinity of its sign.
float roundToFloat(double value);

}  // namespace polloss
