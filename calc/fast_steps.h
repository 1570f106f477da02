// The model's transcendental steps over many values at once: the linear
// axial ratio 10^(dB/20), the loss 10 log10(factor) and the factor at a tilt
// (its cosine and sine). Bit for bit the scalar steps (linearRatioOf,
// factorToDbQuiet, factorAtTilt) for every input; only faster.
//
// How the bits stay the same: each step is one IEEE double operation around
// one elementary function, rounded to float once. The vector path computes
// the function with SLEEF's vector routines, whose results lie within 1 ulp
// (of double) of the exact value, as glibc's pow, log10, cos and sin lie
// within 2 ulp; so the double the scalar step rounds lies within 2^-48
// (relative) of the one computed here (the factor at a tilt is a sum of two
// positive products of a square of them, which keeps that relative bound). When every double within
// that margin rounds to the same float, that float is the scalar step's result. Otherwise (about
// one value in 2^19 lies that near a float rounding boundary), and for every input the vector
// routines are not used on (NaN, infinities, zero and negative factors, exponents past 10^+-60),
// the value is computed by the scalar step itself. Both steps take a float argument, so the claim
// is checked for every one of the 2^32 floats (tests/calc/fast_path_check.cpp), not argued alone;
// the factor at a tilt, of three floats, is checked on 10^8 random pairs.
//
// Built without SLEEF (the WebAssembly page, a machine without
// libsleef-dev), the functions call the scalar steps one value at a time.
// The caller computes in the model's floating-point environment (round to
// nearest), as for every model function.
#pragma once

#include <cstddef>

#include "calc/loss_model.h"

namespace polloss {

// linear[i] = linearRatioOf(db[i]) for i in [0, n). The arrays may be the
// same one (in place) but must not otherwise overlap.
//   {0, 20, 3, NaN} -> {1, 10, 1.4125376, NaN}
void linearRatiosOf(const float* db, float* linear, std::size_t n);

// db[i] = factorToDbQuiet(factor[i]) for i in [0, n); the same aliasing rule.
//   {1, 0.5, 0, -1} -> {0, -3.0103, -infinity, NaN}
void factorsToDbQuiet(const float* factor, float* db, std::size_t n);

// factor[i] = factorAtTilt(terms[i], tiltDeg[i]) for i in [0, n); the factor
// array must not overlap the tilts.
//   terms of 3, 3, RI/LE; tilts {0, 30, 90, NaN}
//     -> {0.1104092, 0.08280693, 1.953717e-17, NaN}
void factorsAtTilt(const PolarizationTerms* terms, const float* tiltDeg, float* factor,
                   std::size_t n);

// Whether the vector path is built in (false: one scalar step per value).
bool fastStepsAreVectorized();

// Whether the four-lane AVX2 routines (fast_steps_avx2.h, pair_lanes_avx2.h)
// run here: built with SLEEF, on a processor with AVX2 and FMA. Asked each
// block (a read of what libgcc found at start-up): a function-local static
// would need the C++ run-time's guard, which the library, linked as C, does
// not have.
bool avx2LanesRun();

}  // namespace polloss
