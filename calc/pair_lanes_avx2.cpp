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
    // meanFactor: (1 + p^2) over the float normProduct.
    const __m256d p = _mm256_mul_pd(terms.rhoXmit, terms.rhoRecr);
    const __m256d factor = throughFloat(
        _mm256_div_pd(_mm256_add_pd(all(1.0), _mm256_mul_pd(p, p)), terms.normProduct));
    _mm_storeu_ps(db + i, dbOf(factor, &terms.sure));
    storeSure(terms.sure, sure + i);
  }
}

void lossAtTiltDb(const Pairs& pairs, const float* tiltDeg, float* db, unsigned char* sure) {
  for (std::size_t i = 0; i < pairs.n; i += 4) {
    Terms terms = termsAt(pairs, i);
    // foldedTiltOf. Below 360 degrees fmod(a, 180) is a, or a - 180 from 180
    // on (exact by Sterbenz's lemma, as fmod is); larger tilts, infinities
    // and NaN are left to the scalar step.
    const __m256d size = magnitudeOf(_mm256_cvtps_pd(_mm_loadu_ps(tiltDeg + i)));
    terms.sure = _mm256_and_pd(terms.sure, _mm256_cmp_pd(size, all(360.0), _CMP_LT_OQ));
    __m256d folded = _mm256_blendv_pd(size, _mm256_sub_pd(size, all(180.0)),
                                      _mm256_cmp_pd(size, all(180.0), _CMP_GE_OQ));
    folded = _mm256_blendv_pd(folded, _mm256_sub_pd(all(180.0), folded),
                              _mm256_cmp_pd(folded, all(90.0), _CMP_GT_OQ));
    const Mask nearCrossed = _mm256_cmp_pd(folded, all(45.0), _CMP_GT_OQ);
    const __m256d angle =
        _mm256_mul_pd(_mm256_blendv_pd(folded, _mm256_sub_pd(all(90.0), folded), nearCrossed),
                      all(kRadiansPerDegree));

    // factorAtTiltUnrounded, with SLEEF's sine and cosine: its sum of two
    // positive products keeps their relative bound (fast_steps.h).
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
    terms.sure =
        _mm256_and_pd(terms.sure, roundsSurely(_mm256_div_pd(sum, terms.normProduct), &factor));
    _mm_storeu_ps(db + i, dbOf(factor, &terms.sure));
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
