// Only intrinsics and SLEEF's C functions here: the whole file is compiled
// for AVX2, and no inline function it shares with others may be.
#include "calc/fast_steps_avx2.h"

#include <immintrin.h>
#include <sleef.h>

namespace polloss::avx2 {

void exp10Of(const double* in, double* out, std::size_t n) {
  for (std::size_t i = 0; i < n; i += 4) {
    _mm256_storeu_pd(out + i, Sleef_exp10d4_u10avx2(_mm256_loadu_pd(in + i)));
  }
}

void log10Of(const double* in, double* out, std::size_t n) {
  for (std::size_t i = 0; i < n; i += 4) {
    _mm256_storeu_pd(out + i, Sleef_log10d4_u10avx2(_mm256_loadu_pd(in + i)));
  }
}

void sinCosOf(const double* in, double* sines, double* cosines, std::size_t n) {
  for (std::size_t i = 0; i < n; i += 4) {
    const Sleef___m256d_2 both = Sleef_sincosd4_u10avx2(_mm256_loadu_pd(in + i));
    _mm256_storeu_pd(sines + i, both.x);
    _mm256_storeu_pd(cosines + i, both.y);
  }
}

}  // namespace polloss::avx2
