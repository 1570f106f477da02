// The polarization-loss model: the least and greatest loss between two
// elliptically polarized antennas over all relative orientations.
//
// Precision: every named quantity is a 32-bit float, rounded to 32 bits only
// when it is assigned; every operation inside a formula is one IEEE double
// operation, in the order written. The results depend on this to the last
// printed digit: 3 dB / 3 dB with opposite senses gives -167.09 dB here, and
// a SING error if evaluated all in float or all in double.
#pragma once

#include <limits>

#include "base/sense_code.h"

namespace polloss {

struct LossBounds {
  float minLossDb;  // 10*log10(factorPlus)
  float maxLossDb;  // 10*log10(factorMinus)
};

// Axial ratios in dB and the codes typed for the two senses (only whether
// they are equal matters). Throws a MathError (6202 for a zero factor,
// 6201 for a NaN one) and then writes nothing.
//   3, 3, "RI", "RI"  -> -2.588597e-7, -0.5080975
//   3, 3, "RI", "LE"  -> -9.569945, -167.0914
//   40, 40, "RI", "RI" -> 0 exactly, -33.98027
//   200, 200, any     -> math error 6202 (both rho exactly 1)
LossBounds computeLossBounds(float axialRatioXmitDb, float axialRatioRecrDb, SenseCode senseXmit,
                             SenseCode senseRecr);

// The model's own quantities of a pair, from which every factor below is
// formed: the two rho after the sense rule (for opposite senses the antenna
// with the larger axial ratio has its rho inverted) and the normalising
// product (rhoRecr^2 + 1)(rhoXmit^2 + 1). Their product p = rhoXmit*rhoRecr
// is exact in double and is not rounded to float. Never fails.
//   3, 3, "RI", "LE"  -> rhoXmit 5.848043 (inverted), rhoRecr 0.1709974,
//                        normProduct 36.22885
//   0, 6, any         -> rhoXmit 0, so p is 0 and every factor is equal
struct PolarizationTerms {
  float rhoXmit;
  float rhoRecr;
  float normProduct;
};
PolarizationTerms computePolarizationTerms(float axialRatioXmitDb, float axialRatioRecrDb,
                                           SenseCode senseXmit, SenseCode senseRecr);

// computePolarizationTerms from an axial ratio in dB and its linear ratio
// (linearRatioOf of it) for each antenna, for callers that formed the linear
// ratios of many at once: the dB values still decide which rho an opposite
// sense inverts. The same terms bit for bit whenever each linear is
// linearRatioOf(db).
//   {3, 1.4125376}, {3, 1.4125376}, opposite -> computePolarizationTerms(3, 3, "RI", "LE")
struct AxialRatio {
  float db;
  float linear;
};
PolarizationTerms termsOfLinearRatios(AxialRatio xmit, AxialRatio recr, bool oppositeSenses);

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
LossFactors lossFactorsOf(const PolarizationTerms& terms);
LossFactors computeLossFactors(float axialRatioXmitDb, float axialRatioRecrDb, SenseCode senseXmit,
                               SenseCode senseRecr);

// The factor when the major axes of the two ellipses are tiltDeg degrees
// apart (the axes the dB values call major: a negative axial ratio makes it
// the minor one):
//   F = ((p + 1)^2 cos^2(tilt) + (1 - p)^2 sin^2(tilt)) / normProduct,
// the numerator in double, rounded to float once. The tilt is folded
// exactly into [0, 90] degrees first, so F(t) = F(-t) = F(t + 180) =
// F(180 - t) bit for bit whenever those tilts are floats, and at every
// multiple of 90 degrees the result IS the bound: factorPlus at 0, 180, ...,
// factorMinus at 90, 270, ..., zero and NaN included. A NaN or infinite
// tilt has no angle: the factor is NaN (error 6201 when converted to dB).
// Never fails. The tilt is a float like every named quantity, taken from a
// decimal as the axial ratios are, so that every face computes with the same
// bits; below 360 degrees its step is at most 2^-15 degree (3e-5).
//   3, 3, RI/LE, tilt 90 -> factorMinus 1.953717e-17 (-167.0914 dB), with
//                           no 6e-17 leak of cos(pi/2) into the null
//   3, 3, RI/LE, tilt 30 -> 0.08280693 (-10.81933 dB)
//   3, 3, RI/LE, tilt 45 -> 0.05520462 (-12.58025 dB), the mean factor
//   9.542425, 9.542425, RI/LE, tilt -270 -> exactly 0 (the SING null)
float factorAtTilt(const PolarizationTerms& terms, float tiltDeg);

// factorAtTilt in two steps, for callers that take the cosines and sines of
// many tilts at once (calc/fast_steps.h): the angle whose cosine and sine it
// weighs the bounds' numerators by -- the tilt folded exactly into [0, 90]
// degrees, then measured from 90 when past 45 (nearCrossed), in radians, in
// [0, pi/4]; NaN for a NaN or infinite tilt --, and the factor from those
// before its rounding to float. So
//   factorAtTilt(terms, t) == roundToFloat(factorAtTiltUnrounded(terms, f,
//                                          cos(f.radians), sin(f.radians)))
// with f = foldedTiltOf(t), wherever f.radians is not NaN.
//   30 -> {pi/6, false}    60 -> {pi/6, true}    -270 -> {0, true}
struct FoldedTilt {
  double radians;
  bool nearCrossed;
};
FoldedTilt foldedTiltOf(float tiltDeg);
double factorAtTiltUnrounded(const PolarizationTerms& terms, FoldedTilt tilt, double cosine,
                             double sine);

// The factor averaged over a uniformly random tilt: (1 + p^2) / normProduct,
// half way between the two bounds' numerators. Never fails; NaN when p or
// normProduct is.
//   3, 3, RI/LE -> 0.05520462 (-12.58025 dB)    0, 6, any -> factorPlus
//   200, 200, any -> 0.5 (both rho 1: -3.0103 dB, though the bound is 0)
float meanFactor(const PolarizationTerms& terms);

// factorToDb of factorAtTilt and of meanFactor: the losses in dB, with the
// math errors of computeLossBounds for a zero (6202) or NaN (6201) factor.
//   3, 3, "RI", "LE", tilt 0  -> -9.569945 (minLossDb)
//   3, 3, "RI", "LE", tilt 90 -> -167.0914 (maxLossDb)
float computeLossAtTilt(float axialRatioXmitDb, float axialRatioRecrDb, SenseCode senseXmit,
                        SenseCode senseRecr, float tiltDeg);
float computeMeanLoss(float axialRatioXmitDb, float axialRatioRecrDb, SenseCode senseXmit,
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

// factorToDb for callers that must not throw (polloss-sweep, the library):
// the same value where factorToDb returns one; where it would raise, the
// value the failed factor stands for instead. Never fails.
//   1 -> 0    0.5f -> -3.0103    +0 or -0 -> -infinity
//   negative, -infinity or NaN -> a quiet NaN (positive)
float factorToDbQuiet(float factor);

// The linear axial ratio of an axial ratio in dB, as the model forms it:
// 10^(dB/20), the quotient and the power in double, rounded to float once.
//   0 -> 1    20 -> 10    3 -> 1.4125376    770.6369 -> +infinity
float linearRatioOf(float axialRatioDb);

// A double rounded to the nearest float, ties to even; beyond the float range
// (|d| >= 2^128 - 2^103) an infinity of its sign.
// Inline: every step of the model ends in it, and an array of pairs calls it
// several times a pair.
inline float roundToFloat(double value) {
  // Half an ulp above the largest float: from here on rounding gives infinity.
  constexpr double kFloatOverflow = 0x1.ffffffp127;
  if (value >= kFloatOverflow) return std::numeric_limits<float>::infinity();
  if (value <= -kFloatOverflow) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

}  // namespace polloss
