// SLEEF's four-lane AVX2 routines over arrays of doubles, for fast_steps.cpp
// on machines that have AVX2 and FMA (it checks): compiled on their own with
// -mavx2 -mfma, so that nothing else is. n is a multiple of 4; results as
// SLEEF's u10 routines give them (within 1 ulp).
#pragma once

#include <cstddef>

namespace polloss::avx2 {

void exp10Of(const double* in, double* out, std::size_t n);
void log10Of(const double* in, double* out, std::size_t n);
void sinCosOf(const double* in, double* sines, double* cosines, std::size_t n);

}  // namespace polloss::avx2
