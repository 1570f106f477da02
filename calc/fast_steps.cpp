#include "calc/fast_steps.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "calc/loss_model.h"

#if POLLOSS_HAVE_SLEEF
#include <emmintrin.h>
#include <sleef.h>

#include "calc/fast_steps_avx2.h"
#include "calc/pair_lanes_avx2.h"
#endif

namespace polloss {

#if POLLOSS_HAVE_SLEEF

namespace {

// SLEEF's exp10, log10, sin and cos (u10) are within 1 ulp of the exact
// value, glibc's pow, log10, sin and cos within 2: two doubles 3 ulp apart,
// 3 * 2^-52 relative, and the product by 10 of the loss adds one rounding to
// each. The margin, 2^-48, is more than five times that.
//
// Past 10^+-60 (kExponentLimit) a float result is 0 or infinity whatever the
// error, but the relative bound above holds only for normal doubles: those
// exponents go the scalar way, as NaN does (the comparison fails).
//
// Below kPlainRounding a double rounds to a finite float by a plain
// conversion, as roundToFloat rounds it; above it the scalar step decides.
using lanes::kExponentLimit;
using lanes::kMargin;
using lanes::kPlainRounding;

// Whether every double within kMargin of `value` rounds to one float, and
// which. Rounding is monotonic, so the two ends decide; NaN never does.
bool roundsSurely(double value, float* rounded) {
  const double spread = std::fabs(value) * kMargin;
  if (!(std::fabs(value) + spread < kPlainRounding)) return false;
  const auto low = static_cast<float>(value - spread);
  const auto high = static_cast<float>(value + spread);
  if (low != high) return false;
  *rounded = low;
  return true;
}

// The vector routines over a block, four lanes at a time where the machine
// has AVX2 (checked once), two otherwise. `n` is rounded up to a multiple of
// 4: the arrays hold kBlock values.
constexpr std::size_t kBlock = 256;
using Block = std::array<double, kBlock>;

void exp10Of(const Block& in, Block& out, std::size_t n) {
  if (avx2LanesRun()) return avx2::exp10Of(in.data(), out.data(), n);
  for (std::size_t i = 0; i < n; i += 2) {
    _mm_storeu_pd(&out[i], Sleef_exp10d2_u10(_mm_loadu_pd(&in[i])));
  }
}

void log10Of(const Block& in, Block& out, std::size_t n) {
  if (avx2LanesRun()) return avx2::log10Of(in.data(), out.data(), n);
  for (std::size_t i = 0; i < n; i += 2) {
    _mm_storeu_pd(&out[i], Sleef_log10d2_u10(_mm_loadu_pd(&in[i])));
  }
}

void sinCosOf(const Block& in, Block& sines, Block& cosines, std::size_t n) {
  if (avx2LanesRun()) return avx2::sinCosOf(in.data(), sines.data(), cosines.data(), n);
  for (std::size_t i = 0; i < n; i += 2) {
    const Sleef___m128d_2 both = Sleef_sincosd2_u10(_mm_loadu_pd(&in[i]));
    _mm_storeu_pd(&sines[i], both.x);
    _mm_storeu_pd(&cosines[i], both.y);
  }
}

std::size_t lanesFor(std::size_t count) { return (count + 3) & ~std::size_t{3}; }

}  // namespace

void linearRatiosOf(const float* db, float* linear, std::size_t n) {
  Block exponents{};
  Block powers{};
  for (std::size_t start = 0; start < n; start += kBlock) {
    const std::size_t count = std::min(kBlock, n - start);
    // The quotient is the scalar step's own IEEE division.
    for (std::size_t i = 0; i < count; ++i)
      exponents[i] = static_cast<double>(db[start + i]) / 20.0;
    exp10Of(exponents, powers, lanesFor(count));
    for (std::size_t i = 0; i < count; ++i) {
      float rounded = 0;
      const float value = db[start + i];
      const bool sure =
          std::fabs(exponents[i]) <= kExponentLimit && roundsSurely(powers[i], &rounded);
      linear[start + i] = sure ? rounded : linearRatioOf(value);
    }
  }
}

void factorsToDbQuiet(const float* factor, float* db, std::size_t n) {
  Block factors{};
  Block logs{};
  for (std::size_t start = 0; start < n; start += kBlock) {
    const std::size_t count = std::min(kBlock, n - start);
    for (std::size_t i = 0; i < count; ++i) factors[i] = static_cast<double>(factor[start + i]);
    log10Of(factors, logs, lanesFor(count));
    for (std::size_t i = 0; i < count; ++i) {
      // Zero, negative, infinite and NaN factors have the scalar step's
      // special values; 1 is left to it too, so that no margin is ever
      // asked of a 0.
      const auto value = static_cast<float>(factors[i]);
      float rounded = 0;
      const bool sure = value > 0.0f && value < HUGE_VALF && value != 1.0f &&
                        roundsSurely(10.0 * logs[i], &rounded);
      db[start + i] = sure ? rounded : factorToDbQuiet(value);
    }
  }
}

void factorsAtTilt(const PolarizationTerms* terms, const float* tiltDeg, float* factor,
                   std::size_t n) {
  Block angles{};
  Block sines{};
  Block cosines{};
  std::array<FoldedTilt, kBlock> folded{};
  for (std::size_t start = 0; start < n; start += kBlock) {
    const std::size_t count = std::min(kBlock, n - start);
    for (std::size_t i = 0; i < count; ++i) {
      folded[i] = foldedTiltOf(tiltDeg[start + i]);
      angles[i] = folded[i].radians;
    }
    sinCosOf(angles, sines, cosines, lanesFor(count));
    for (std::size_t i = 0; i < count; ++i) {
      // A NaN angle (a NaN or infinite tilt) goes the scalar way, as does
      // any factor whose rounding the margin leaves open.
      const PolarizationTerms& pair = terms[start + i];
      float rounded = 0;
      const bool sure =
          !std::isnan(folded[i].radians) &&
          roundsSurely(factorAtTiltUnrounded(pair, folded[i], cosines[i], sines[i]), &rounded);
      factor[start + i] = sure ? rounded : factorAtTilt(pair, tiltDeg[start + i]);
    }
  }
}

bool fastStepsAreVectorized() { return true; }

bool avx2LanesRun() { return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"); }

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

bool avx2LanesRun() { return false; }

#endif

}  // namespace polloss
