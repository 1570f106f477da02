// Only intrinsics and SLEEF's C functions here: the whole file is compiled
// for AVX2, and no inline function it shares with others may be. Each
// helper names the scalar step it transcribes; the operations are that
// step's, in its order.
#include "calc/pair_lanes_avx2.h"

#include <immintrin.h>
#include <sleef.h>

#include <cstdint>
#include <cstring>

namespace polloss::lanes {

namespace {

// A lane mask: all ones where true.
using Mask = __m256d;

__m256d all(double value) { return _mm256_set1_pd(value); }

__m256d magnitudeOf(__m256d value) { return _mm256_andnot_pd(all(-0.0), value); }

// A double rounded to float and widened back, as roundToFloat then the
// model's widening do (the values here are far below float overflow).
__m256d throughFloat(__m256d value) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(value)); }

// fast_steps.cpp's roundsSurely: whether every double within kMargin of
// `value` rounds to one float (false for NaN and past kPlainRounding), and
// that float, widened.
Mask roundsSurely(__m256d value, __m256d* rounded) {
  const __m256d magnitude = magnitudeOf(value);
  const __m256d spread = _mm256_mul_pd(magnitude, all(kMargin));
  const Mask inRange =
      _mm256_cmp_pd(_mm256_add_pd(magnitude, spread), all(kPlainRounding), _CMP_LT_OQ);
  const __m128 low = _mm256_cvtpd_ps(_mm256_sub_pd(value, spread));
  const __m128 high = _mm256_cvtpd_ps(_mm256_add_pd(value, spread));
  const __m128i same = _mm_castps_si128(_mm_cmpeq_ps(low, high));
  *rounded = _mm256_cvtps_pd(low);
  return _mm256_and_pd(inRange, _mm256_castsi256_pd(_mm256_cvtepi32_epi64(same)));
}

// linearRatioOf: 10^(dB/20), sure where the exponent is within the limit and
// the power rounds surely.
__m256d linearOf(__m256d db, Mask* sure) {
  const __m256d exponent = _mm256_div_pd(db, all(20.0));
  __m256d linear;
  const Mask rounds = roundsSurely(Sleef_exp10d4_u10avx2(exponent), &linear);
  const Mask inLimit = _mm256_cmp_pd(magnitudeOf(exponent), all(kExponentLimit), _CMP_LE_OQ);
  *sure = _mm256_and_pd(*sure, _mm256_and_pd(rounds, inLimit));
  return linear;
}

// rhoOf: (r - 1) / (r + 1), rounded to float.
__m256d rhoOf(__m256d linear) {
  return throughFloat(
      _mm256_div_pd(_mm256_sub_pd(linear, all(1.0)), _mm256_add_pd(linear, all(1.0))));
}

// reciprocal(): 1 / rho, rounded to float.
__m256d reciprocalOf(__m256d rho) { return throughFloat(_mm256_div_pd(all(1.0), rho)); }

struct Terms {
  __m256d rhoXmit;
  __m256d rhoRecr;
  __m256d normProduct;
  Mask sure;
};

// Nonzero bytes as lane masks.
Mask oppositeAt(const unsigned char* opposite) {
  std::int32_t bytes = 0;
  std::memcpy(&bytes, opposite, sizeof bytes);
  const __m256i wide = _mm256_cvtepu8_epi64(_mm_cvtsi32_si128(bytes));
  const __m256i same = _mm256_cmpeq_epi64(wide, _mm256_setzero_si256());
  return _mm256_xor_pd(_mm256_castsi256_pd(same), _mm256_castsi256_pd(_mm256_set1_epi64x(-1)));
}

// termsOfLinearRatios, then limitTermsOfRatios' test for an infinite rho
// (that lane unsure).
Terms termsAt(const Pairs& pairs, std::size_t i) {
  const __m256d xmitDb = _mm256_cvtps_pd(_mm_loadu_ps(pairs.xmitDb + i));
  const __m256d recrDb = _mm256_cvtps_pd(_mm_loadu_ps(pairs.recrDb + i));
  Mask sure = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
  __m256d rhoXmit = rhoOf(linearOf(xmitDb, &sure));
  __m256d rhoRecr = rhoOf(linearOf(recrDb, &sure));

  // The sense rule: a NaN comparison counts as the transmitter's.
  const Mask opposite = oppositeAt(pairs.opposite + i);
  const Mask recrLarger = _mm256_cmp_pd(xmitDb, recrDb, _CMP_LT_OQ);
  // One division for the rho a lane inverts, whichever it is.
  const __m256d inverse = reciprocalOf(_mm256_blendv_pd(rhoXmit, rhoRecr, recrLarger));
  rhoRecr = _mm256_blendv_pd(rhoRecr, inverse, _mm256_and_pd(opposite, recrLarger));
  rhoXmit = _mm256_blendv_pd(rhoXmit, inverse, _mm256_andnot_pd(recrLarger, opposite));
  const __m256d infinity = all(__builtin_inf());
  sure = _mm256_and_pd(sure, _mm256_cmp_pd(magnitudeOf(rhoXmit), infinity, _CMP_LT_OQ));
  sure = _mm256_and_pd(sure, _mm256_cmp_pd(magnitudeOf(rhoRecr), infinity, _CMP_LT_OQ));

  const __m256d recrTerm = _mm256_add_pd(_mm256_mul_pd(rhoRecr, rhoRecr), all(1.0));
  const __m256d xmitTerm = _mm256_add_pd(_mm256_mul_pd(rhoXmit, rhoXmit), all(1.0));
  return {rhoXmit, rhoRecr, throughFloat(_mm256_mul_pd(recrTerm, xmitTerm)), sure};
}

// factorToDbQuiet of a positive, finite factor other than 1 (the others are
// left to the scalar step): 10 log10(f), rounded surely.
__m128 dbOf(__m256d factor, Mask* sure) {
  const Mask ordinary =
      _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(factor, _mm256_setzero_pd(), _CMP_GT_OQ),
                                  _mm256_cmp_pd(factor, all(__builtin_inf()), _CMP_LT_OQ)),
                    _mm256_cmp_pd(factor, all(1.0), _CMP_NEQ_OQ));
  __m256d db;
  const Mask rounds = roundsSurely(_mm256_mul_pd(all(10.0), Sleef_log10d4_u10avx2(factor)), &db);
  *sure = _mm256_and_pd(*sure, _mm256_and_pd(ordinary, rounds));
  return _mm256_cvtpd_ps(db);
}

// factorAtTilt at tilts given as doubles (floats widened), sure where the
// tilt is below 360 degrees in size and the factor rounds surely.
// foldedTiltOf: below 360 degrees fmod(a, 180) is a, or a - 180 from 180 on
// (exact by Sterbenz's lemma, as fmod is); larger tilts, infinities and NaN
// are left to the scalar step. Then factorAtTiltUnrounded with SLEEF's sine
// and cosine: its sum of two positive products keeps their relative bound
// (fast_steps.h).
__m256d factorAtTiltOf(const Terms& terms, __m256d tiltDeg, Mask* sure) {
  const __m256d size = magnitudeOf(tiltDeg);
  *sure = _mm256_and_pd(*sure, _mm256_cmp_pd(size, all(360.0), _CMP_LT_OQ));
  __m256d folded = _mm256_blendv_pd(size, _mm256_sub_pd(size, all(180.0)),
                                    _mm256_cmp_pd(size, all(180.0), _CMP_GE_OQ));
  folded = _mm256_blendv_pd(folded, _mm256_sub_pd(all(180.0), folded),
                            _mm256_cmp_pd(folded, all(90.0), _CMP_GT_OQ));
  const Mask nearCrossed = _mm256_cmp_pd(folded, all(45.0), _CMP_GT_OQ);
  const __m256d angle =
      _mm256_mul_pd(_mm256_blendv_pd(folded, _mm256_sub_pd(all(90.0), folded), nearCrossed),
                    all(kRadiansPerDegree));
  const Sleef___m256d_2 sineCosine = Sleef_sincosd4_u10avx2(angle);
  const __m256d cosSquared = _mm256_mul_pd(sineCosine.y, sineCosine.y);
  const __m256d sinSquared = _mm256_mul_pd(sineCosine.x, sineCosine.x);
  const __m256d weightPlus = _mm256_blendv_pd(cosSquared, sinSquared, nearCrossed);
  const __m256d weightMinus = _mm256_blendv_pd(sinSquared, cosSquared, nearCrossed);
  const __m256d p = _mm256_mul_pd(terms.rhoXmit, terms.rhoRecr);
  const __m256d plus = _mm256_add_pd(p, all(1.0));
  const __m256d minus = _mm256_sub_pd(all(1.0), p);
  const __m256d sum = _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(plus, plus), weightPlus),
                                    _mm256_mul_pd(_mm256_mul_pd(minus, minus), weightMinus));
  __m256d factor;
  *sure = _mm256_and_pd(*sure, roundsSurely(_mm256_div_pd(sum, terms.normProduct), &factor));
  return factor;
}

// meanFactor: (1 + p^2) over the float normProduct, rounded to float.
__m256d meanFactorOf(const Terms& terms, __m256d p) {
  return throughFloat(
      _mm256_div_pd(_mm256_add_pd(all(1.0), _mm256_mul_pd(p, p)), terms.normProduct));
}

// probabilityWorseThanDb's three cases -- 0 at or below the worse bound's
// dB, 1 at or above the better one's, the arcsine between -- told from the
// power f = 10^(level/10) against the bounds themselves, without their
// logarithms. A bound's dB, dbLo = factorToDbQuiet(lo), lies within
// |T| 2^-24 + (a few ulp of double) of T = 10 log10(lo) (one float rounding
// of a double within 2 ulp of T), and |T| <= 453.3 dB for every positive
// float, so |dbLo - T| < 2.8e-5 dB. f, SLEEF's exp10 of the IEEE quotient
// level/10, lies within 2^-45 (relative) of 10^(level/10) exactly (the
// quotient's rounding moves the exponent by at most 2^-53 of 45). So
// f < lo (1 - 2^-16) puts the level more than 10 log10(1/(1 - 2^-16)) -
// 1e-12 > 6.6e-5 dB below T, below dbLo: 0. f > lo (1 + 2^-16) puts it
// above dbLo, and the same with hi: above dbHi (1), or below it. A zero
// bound's dB is -infinity, below every level the power is trusted for (f
// > 0), as these tests find. Within 2^-16 of a bound (about 3 levels in 10^6
// at random) no case is sure.
struct Side {
  Mask never;   // 0
  Mask always;  // 1
  Mask inside;  // the arcsine
};

constexpr double kSideMargin = 0x1p-16;

Side sideOf(__m256d power, __m256d lo, __m256d hi) {
  const Mask belowLo = _mm256_cmp_pd(power, _mm256_mul_pd(lo, all(1.0 - kSideMargin)), _CMP_LT_OQ);
  const Mask aboveLo = _mm256_cmp_pd(power, _mm256_mul_pd(lo, all(1.0 + kSideMargin)), _CMP_GT_OQ);
  const Mask belowHi = _mm256_cmp_pd(power, _mm256_mul_pd(hi, all(1.0 - kSideMargin)), _CMP_LT_OQ);
  const Mask aboveHi = _mm256_cmp_pd(power, _mm256_mul_pd(hi, all(1.0 + kSideMargin)), _CMP_GT_OQ);
  return {belowLo, _mm256_and_pd(aboveLo, aboveHi), _mm256_and_pd(aboveLo, belowHi)};
}

// arcsineProbability at the power f = 10^(level/10) between the float
// bounds lo and hi, rounded to float where that is sure (widened). The
// scalar step computes, in double,
//   f = pow(10, level/10), a = max(f - lo, 0), b = max(hi - f, 0),
//   P = atan2(sqrt(a), sqrt(b)) * (2/pi), rounded to float,
// and only pow and atan2 are not exact IEEE operations. Here f comes from
// SLEEF's exp10; both powers lie within 2 ulp (2^-51 relative) of 10^x for
// the same x (the same IEEE division), so the two f differ by less than
// 2^-50 f, and each subtraction rounds once more (2^-53 of its result): the
// scalar step's a lies within da = 2^-48 (f + |a|) of this one's, its b
// within db = 2^-48 (f + |b|). sqrt is IEEE's (the same instruction here),
// and sqrt, the exact atan2 of non-negative arguments (rising in the first,
// falling in the second) and the product by the positive 2/pi are all
// monotonic; so the scalar step's atan2 argument pair lies between
// (sqrt(a - da), sqrt(b + db)) and (sqrt(a + da), sqrt(b - db)), each clamped
// at 0, and its angle, within 2 ulp of the exact one (glibc's atan2), lies
// between this lane's two angles (SLEEF's atan2, within 1 ulp) each widened
// by 2^-48 of itself, far more than those 3 ulp and the widening's own
// rounding. When both ends, times 2/pi, round to one float, that float is
// the scalar step's result.
Mask arcsineOf(__m256d power, __m256d lo, __m256d hi, __m256d* probability) {
  const __m256d a = _mm256_sub_pd(power, lo);
  const __m256d b = _mm256_sub_pd(hi, power);
  const __m256d da = _mm256_mul_pd(all(kMargin), _mm256_add_pd(power, magnitudeOf(a)));
  const __m256d db = _mm256_mul_pd(all(kMargin), _mm256_add_pd(power, magnitudeOf(b)));
  const __m256d zero = _mm256_setzero_pd();
  const __m256d aLow = _mm256_max_pd(_mm256_sub_pd(a, da), zero);
  const __m256d aHigh = _mm256_max_pd(_mm256_add_pd(a, da), zero);
  const __m256d bLow = _mm256_max_pd(_mm256_sub_pd(b, db), zero);
  const __m256d bHigh = _mm256_max_pd(_mm256_add_pd(b, db), zero);
  const __m256d least = Sleef_atan2d4_u10avx2(_mm256_sqrt_pd(aLow), _mm256_sqrt_pd(bHigh));
  const __m256d most = Sleef_atan2d4_u10avx2(_mm256_sqrt_pd(aHigh), _mm256_sqrt_pd(bLow));
  const __m256d scale = all(2.0 / std::numbers::pi);
  const __m256d low =
      _mm256_mul_pd(_mm256_sub_pd(least, _mm256_mul_pd(least, all(kMargin))), scale);
  const __m256d high = _mm256_mul_pd(_mm256_add_pd(most, _mm256_mul_pd(most, all(kMargin))), scale);
  const __m128 lowFloat = _mm256_cvtpd_ps(low);
  const __m128i same = _mm_castps_si128(_mm_cmpeq_ps(lowFloat, _mm256_cvtpd_ps(high)));
  *probability = _mm256_cvtps_pd(lowFloat);
  return _mm256_castsi256_pd(_mm256_cvtepi32_epi64(same));
}

void storeSure(Mask sure, unsigned char* out) {
  const int bits = _mm256_movemask_pd(sure);
  for (int lane = 0; lane < 4; ++lane) out[lane] = static_cast<unsigned char>((bits >> lane) & 1);
}

}  // namespace

void lossBoundsDb(const Pairs& pairs, float* minDb, float* maxDb, unsigned char* sure) {
  for (std::size_t i = 0; i < pairs.n; i += 4) {
    Terms terms = termsAt(pairs, i);
    // lossFactorsOf: p exact, each numerator over the float normProduct.
    const __m256d p = _mm256_mul_pd(terms.rhoXmit, terms.rhoRecr);
    const __m256d plus = _mm256_add_pd(p, all(1.0));
    const __m256d minus = _mm256_sub_pd(all(1.0), p);
    const __m256d factorPlus =
        throughFloat(_mm256_div_pd(_mm256_mul_pd(plus, plus), terms.normProduct));
    const __m256d factorMinus =
        throughFloat(_mm256_div_pd(_mm256_mul_pd(minus, minus), terms.normProduct));
    _mm_storeu_ps(minDb + i, dbOf(factorPlus, &terms.sure));
    _mm_storeu_ps(maxDb + i, dbOf(factorMinus, &terms.sure));
    storeSure(terms.sure, sure + i);
  }
}

void meanLossDb(const Pairs& pairs, float* db, unsigned char* sure) {
  for (std::size_t i = 0; i < pairs.n; i += 4) {
    Terms terms = termsAt(pairs, i);
    const __m256d factor = meanFactorOf(terms, _mm256_mul_pd(terms.rhoXmit, terms.rhoRecr));
    _mm_storeu_ps(db + i, dbOf(factor, &terms.sure));
    storeSure(terms.sure, sure + i);
  }
}

void lossAtTiltDb(const Pairs& pairs, const float* tiltDeg, float* db, unsigned char* sure) {
  for (std::size_t i = 0; i < pairs.n; i += 4) {
    Terms terms = termsAt(pairs, i);
    const __m256d factor =
        factorAtTiltOf(terms, _mm256_cvtps_pd(_mm_loadu_ps(tiltDeg + i)), &terms.sure);
    _mm_storeu_ps(db + i, dbOf(factor, &terms.sure));
    storeSure(terms.sure, sure + i);
  }
}

void lossBetweenTiltsDb(const Pairs& pairs, const float* xmitTiltDeg, const float* recrTiltDeg,
                        float* db, unsigned char* sure) {
  for (std::size_t i = 0; i < pairs.n; i += 4) {
    Terms terms = termsAt(pairs, i);
    // relativeTiltOf: the difference in double, reduced modulo 180 (below 180
    // in size it is itself, from 180 to 360 its magnitude less 180 with its
    // sign, exact by Sterbenz's lemma; larger ones and NaN are left to the
    // scalar step), rounded to float.
    const __m256d difference = _mm256_sub_pd(_mm256_cvtps_pd(_mm_loadu_ps(xmitTiltDeg + i)),
                                             _mm256_cvtps_pd(_mm_loadu_ps(recrTiltDeg + i)));
    const __m256d size = magnitudeOf(difference);
    terms.sure = _mm256_and_pd(terms.sure, _mm256_cmp_pd(size, all(360.0), _CMP_LT_OQ));
    const __m256d sign = _mm256_and_pd(difference, all(-0.0));
    const __m256d lessHalfTurn = _mm256_or_pd(_mm256_sub_pd(size, all(180.0)), sign);
    const __m256d reduced =
        _mm256_blendv_pd(difference, lessHalfTurn, _mm256_cmp_pd(size, all(180.0), _CMP_GE_OQ));
    const __m256d factor = factorAtTiltOf(terms, throughFloat(reduced), &terms.sure);
    _mm_storeu_ps(db + i, dbOf(factor, &terms.sure));
    storeSure(terms.sure, sure + i);
  }
}

void lossQuantileDb(const Pairs& pairs, const float* q, float* db, unsigned char* sure) {
  for (std::size_t i = 0; i < pairs.n; i += 4) {
    Terms terms = termsAt(pairs, i);
    // quantileFactor: q outside [0, 1] or NaN is left to the scalar step.
    const __m256d chance = _mm256_cvtps_pd(_mm_loadu_ps(q + i));
    terms.sure = _mm256_and_pd(terms.sure,
                               _mm256_and_pd(_mm256_cmp_pd(chance, _mm256_setzero_pd(), _CMP_GE_OQ),
                                             _mm256_cmp_pd(chance, all(1.0), _CMP_LE_OQ)));
    const __m256d p = _mm256_mul_pd(terms.rhoXmit, terms.rhoRecr);
    const __m256d fraction = _mm256_blendv_pd(_mm256_sub_pd(all(1.0), chance), chance,
                                              _mm256_cmp_pd(p, _mm256_setzero_pd(), _CMP_LT_OQ));
    const __m256d tilt = throughFloat(_mm256_mul_pd(all(90.0), fraction));
    // At q = 1/2 the factor is meanFactor's, which needs no margin: only the
    // other lanes' tilt factors must round surely.
    const Mask half = _mm256_cmp_pd(chance, all(0.5), _CMP_EQ_OQ);
    Mask tiltSure = terms.sure;
    const __m256d atTilt = factorAtTiltOf(terms, tilt, &tiltSure);
    terms.sure = _mm256_and_pd(terms.sure, _mm256_or_pd(half, tiltSure));
    const __m256d factor = _mm256_blendv_pd(atTilt, meanFactorOf(terms, p), half);
    _mm_storeu_ps(db + i, dbOf(factor, &terms.sure));
    storeSure(terms.sure, sure + i);
  }
}

void probabilityWorse(const Pairs& pairs, const float* levelDb, float* probability,
                      unsigned char* sure) {
  for (std::size_t i = 0; i < pairs.n; i += 4) {
    Terms terms = termsAt(pairs, i);
    // rangeOf: the smaller bound first (factorPlus when it is the smaller).
    const __m256d p = _mm256_mul_pd(terms.rhoXmit, terms.rhoRecr);
    const __m256d plus = _mm256_add_pd(p, all(1.0));
    const __m256d minus = _mm256_sub_pd(all(1.0), p);
    const __m256d factorPlus =
        throughFloat(_mm256_div_pd(_mm256_mul_pd(plus, plus), terms.normProduct));
    const __m256d factorMinus =
        throughFloat(_mm256_div_pd(_mm256_mul_pd(minus, minus), terms.normProduct));
    const Mask plusSmaller = _mm256_cmp_pd(factorPlus, factorMinus, _CMP_LT_OQ);
    const __m256d lo = _mm256_blendv_pd(factorMinus, factorPlus, plusSmaller);
    const __m256d hi = _mm256_blendv_pd(factorPlus, factorMinus, plusSmaller);
    // The power is trusted for |level/10| <= 60 only; a NaN level is not.
    const __m256d exponent = _mm256_div_pd(_mm256_cvtps_pd(_mm_loadu_ps(levelDb + i)), all(10.0));
    terms.sure = _mm256_and_pd(
        terms.sure, _mm256_cmp_pd(magnitudeOf(exponent), all(kExponentLimit), _CMP_LE_OQ));
    const __m256d power = Sleef_exp10d4_u10avx2(exponent);
    __m256d between;
    const Mask betweenSure = arcsineOf(power, lo, hi, &between);
    const Side side = sideOf(power, lo, hi);
    terms.sure = _mm256_and_pd(terms.sure, _mm256_or_pd(_mm256_or_pd(side.never, side.always),
                                                        _mm256_and_pd(side.inside, betweenSure)));
    __m256d result = _mm256_blendv_pd(between, _mm256_setzero_pd(), side.never);
    result = _mm256_blendv_pd(result, all(1.0), side.always);
    _mm_storeu_ps(probability + i, _mm256_cvtpd_ps(result));
    storeSure(terms.sure, sure + i);
  }
}

void termsOf(const Pairs& pairs, float* rhoXmit, float* rhoRecr, float* normProduct,
             unsigned char* sure) {
  for (std::size_t i = 0; i < pairs.n; i += 4) {
    const Terms terms = termsAt(pairs, i);
    _mm_storeu_ps(rhoXmit + i, _mm256_cvtpd_ps(terms.rhoXmit));
    _mm_storeu_ps(rhoRecr + i, _mm256_cvtpd_ps(terms.rhoRecr));
    _mm_storeu_ps(normProduct + i, _mm256_cvtpd_ps(terms.normProduct));
    storeSure(terms.sure, sure + i);
  }
}

}  // namespace polloss::lanes
