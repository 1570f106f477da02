// The model's pair arithmetic four pairs at a time in AVX2 lanes, for
// pair_blocks.cpp on machines that have AVX2 and FMA (it checks): compiled
// on its own with -mavx2 -mfma, so that nothing else is, and sharing no
// inline function with other files (none of the model's headers).
//
// Why a lane's result is the scalar model's bit for bit. Every step but the
// power and the logarithm is one IEEE double operation (+, -, *, /, a
// comparison) or a conversion between float and double, in the order the
// scalar code writes it (calc/loss_model.cpp, calc/physical_limits.cpp):
// a vector instruction rounds each exactly as the scalar one does, under the
// same MXCSR (round to nearest, held by the caller's environment guard), and
// -ffp-contract=off keeps every product out of a fused multiply-add. The
// model's roundToFloat is the plain conversion for every double below
// 2^128 - 2^103; the lanes convert only values far below it (|rho| <= 1 or
// its reciprocal, at most 2^26, and the products of those), and a lane whose
// reciprocal rho is infinite (a rho of 0: the physical limits' special
// case) is left to the caller. The power 10^(dB/20) and the logarithm are
// SLEEF's, within 1 ulp, and are kept only where every double within 2^-48
// of them rounds to one float (fast_steps.h gives that argument); otherwise
// the lane is left to the caller too.
//
// Each function takes n pairs, n a multiple of 4, their axial ratios already
// clamped by limitAxialRatioDb, and sets sure[i] to 1 where its outputs for
// pair i are the model's, to 0 where the caller must compute pair i the
// scalar way (its outputs there are unspecified).
#pragma once

#include <cstddef>
#include <numbers>

namespace polloss::lanes {

// A lane's relative margin and the bounds of the exponents the vector power
// and logarithm are trusted over (fast_steps.cpp says why; both files use
// these).
constexpr double kMargin = 0x1p-48;
constexpr double kExponentLimit = 60.0;
constexpr double kPlainRounding = 0x1p127;
// The model's degree in radians, as loss_model.cpp writes it (its header's
// inline functions may not be compiled here).
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

struct Pairs {
  const float* xmitDb;  // clamped (limitAxialRatioDb)
  const float* recrDb;
  const unsigned char* opposite;  // nonzero: opposite senses
  std::size_t n;                  // a multiple of 4
};

// factorToDbQuiet of both factors of lossFactorsOf(limitTermsOfRatios(...)).
//   3, 3, opposite -> -9.569945, -167.0914, sure
//   9.542425, 9.542425, opposite -> a zero factor: not sure
void lossBoundsDb(const Pairs& pairs, float* minDb, float* maxDb, unsigned char* sure);

// factorToDbQuiet(meanFactor(limitTermsOfRatios(...))).
//   3, 3, opposite -> -12.58025, sure
void meanLossDb(const Pairs& pairs, float* db, unsigned char* sure);

// factorToDbQuiet(factorAtTilt(limitTermsOfRatios(...), tiltDeg[i])), for
// tilts below 360 degrees in size (the others: not sure).
//   3, 3, opposite, 30 -> -10.81933, sure
//   3, 3, opposite, 90 -> -167.0914, sure
void lossAtTiltDb(const Pairs& pairs, const float* tiltDeg, float* db, unsigned char* sure);

// lossAtTiltDb at the relative tilt of two states' tilts, relativeTiltOf's
// float of xmitTiltDeg[i] - recrTiltDeg[i] (differences of 360 degrees or
// more in size: not sure).
//   3, 3, opposite, tilts 40 and 10 -> -10.81933, sure
void lossBetweenTiltsDb(const Pairs& pairs, const float* xmitTiltDeg, const float* recrTiltDeg,
                        float* db, unsigned char* sure);

// factorToDbQuiet(quantileFactor(limitTermsOfRatios(...), q[i])), for q in
// [0, 1] (the others: not sure).
//   3, 3, opposite, q 0.01 -> -45.64789, sure
//   3, 3, opposite, q 0.5  -> -12.58025 (the mean loss), sure
void lossQuantileDb(const Pairs& pairs, const float* q, float* db, unsigned char* sure);

// probabilityWorseThanDb(limitTermsOfRatios(...), levelDb[i]); a NaN level
// or bound is not sure. The power 10^(level/10) and the arcsine's atan2
// are SLEEF's, kept where an interval around them leaves one float possible
// (pair_lanes_avx2.cpp, arcsineOf, gives the bound).
//   two linear antennas (200, 200), same, -20 -> 0.06376856, sure
//   3, 3, opposite, -5 -> 1 (above the better bound), sure
void probabilityWorse(const Pairs& pairs, const float* levelDb, float* probability,
                      unsigned char* sure);

// The terms limitTermsOfRatios gives, as three arrays.
//   3, 3, opposite -> 5.848043, 0.1709974, 36.22885, sure
//   0, 3, opposite -> a rho of 0 inverted: not sure
void termsOf(const Pairs& pairs, float* rhoXmit, float* rhoRecr, float* normProduct,
             unsigned char* sure);

}  // namespace polloss::lanes
