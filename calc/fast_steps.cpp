#include "calc/fast_steps.h"

#include <cmath>

#include "calc/loss_model.h"

#if POLLOSS_HAVE_SLEEF
#include <emmintrin.h>
#include <sleef.h>
#endif

namespace polloss {

#if POLLOSS_HAVE_SLEEF

namespace {

// SLEEF's exp10 and log10 (u10) are within 1 ulp of the exact value, glibc's
// pow and log10 within 2: two doubles 3 ulp apart, 3 * 2^-52 relative, and
// the product by 10 of the loss adds one rounding to each. 2^-48 is more
// than five times that.
constexpr double kMargin = 0x1p-48;

// Past 10^+-60 a float result is 0 or infinity whatever the error, but the
// relative bound above holds only for normal doubles: those exponents go the
// scalar way, as NaN does (the comparison fails).
constexpr double kExponentLimit = 60.0;

// Whether every double within kMargin of `value` rounds to one float, and
// which. Rounding is monotonic, so the two ends decide; NaN never does.
bool roundsSurely(double value, float* rounded) {
  const double spread = std::fabs(value) * kMargin;
  const float low = roundToFloat(value - spread);
  const float high = roundToFloat(value + spread);
  if (!(low == high)) return false;
  *rounded = low;
  return true;
}

float ratioOf(float db, double exponent, double power) {
  float rounded = 0;
  if (std::fabs(exponent) <= kExponentLimit && roundsSurely(power, &rounded)) return rounded;
  return linearRatioOf(db);
}

// Zero, negative, infinite and NaN factors have the scalar step's special
// values; 1 is left to it too, so that no margin is ever asked of a 0.
float lossOf(float factor, double tenLog) {
  float rounded = 0;
  if (factor > 0.0f && factor < HUGE_VALF && factor != 1.0f && roundsSurely(tenLog, &rounded)) {
    return rounded;
  }
  return factorToDbQuiet(factor);
}

// A NaN angle (a NaN or infinite tilt) goes the scalar way, as does any
// factor whose rounding the margin leaves open.
float factorAt(const PolarizationTerms& terms, float tiltDeg, FoldedTilt tilt, double cosine,
               double sine) {
  float rounded = 0;
  if (!std::isnan(tilt.radians) &&
      roundsSurely(factorAtTiltUnrounded(terms, tilt, cosine, sine), &rounded)) {
    return rounded;
  }
  return factorAtTilt(terms, tiltDeg);
}

__m128d twoDoubles(const float* values) {
  return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(values))));
}

}  // namespace

void linearRatiosOf(const float* db, float* linear, std::size_t n) {
  std::size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    // The quotient is the scalar step's own IEEE division.
    const __m128d exponent = _mm_div_pd(twoDoubles(db + i), _mm_set1_pd(20.0));
    alignas(16) double exponents[2];
    alignas(16) double powers[2];
    _mm_store_pd(exponents, exponent);
    _mm_store_pd(powers, Sleef_exp10d2_u10(exponent));
    const float first = db[i];
    const float second = db[i + 1];
    linear[i] = ratioOf(first, exponents[0], powers[0]);
    linear[i + 1] = ratioOf(second, exponents[1], powers[1]);
  }
  for (; i < n; ++i) linear[i] = linearRatioOf(db[i]);
}

void factorsToDbQuiet(const float* factor, float* db, std::size_t n) {
  std::size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    const __m128d logs = Sleef_log10d2_u10(twoDoubles(factor + i));
    alignas(16) double tenLogs[2];
    _mm_store_pd(tenLogs, _mm_mul_pd(_mm_set1_pd(10.0), logs));
    const float first = factor[i];
    const float second = factor[i + 1];
    db[i] = lossOf(first, tenLogs[0]);
    db[i + 1] = lossOf(second, tenLogs[1]);
  }
  for (; i < n; ++i) db[i] = factorToDbQuiet(factor[i]);
}

void factorsAtTilt(const PolarizationTerms* terms, const float* tiltDeg, float* factor,
                   std::size_t n) {
  std::size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    const FoldedTilt first = foldedTiltOf(tiltDeg[i]);
    const FoldedTilt second = foldedTiltOf(tiltDeg[i + 1]);
    const Sleef___m128d_2 cosSin = Sleef_sincosd2_u10(_mm_set_pd(second.radians, first.radians));
    alignas(16) double sines[2];
    alignas(16) double cosines[2];
    _mm_store_pd(sines, cosSin.x);
    _mm_store_pd(cosines, cosSin.y);
    factor[i] = factorAt(terms[i], tiltDeg[i], first, cosines[0], sines[0]);
    factor[i + 1] = factorAt(terms[i + 1], tiltDeg[i + 1], second, cosines[1], sines[1]);
  }
  for (; i < n; ++i) factor[i] = factorAtTilt(terms[i], tiltDeg[i]);
}

bool fastStepsAreVectorized() { return true; }

#else

void linearRatiosOf(const float* db, float* linear, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) linear[i] = linearRatioOf(db[i]);
}

void factorsToDbQuiet(const float* factor, float* db, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) db[i] = factorToDbQuiet(factor[i]);
}

void factorsAtTilt(const PolarizationTerms* terms, const float* tiltDeg, float* factor,
                   std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) factor[i] = factorAtTilt(terms[i], tiltDeg[i]);
}

bool fastStepsAreVectorized() { return false; }

#endif

}  // namespace polloss
