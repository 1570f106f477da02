// The few double functions of the path's model (rain and ice XPD, the link's
// isolation, the Faraday XPD) computed with IEEE basic operations only: +, -,
// *, / and sqrt on doubles, exact scaling by powers of two through the bits,
// and integer arithmetic; no call into the platform's math library. Every
// operation is rounded on its own (-ffp-contract=off, never -ffast-math, no
// long double), so the native build and WebAssembly give the same bits by
// construction, where the platforms' log10, pow, cos and tanh differ in
// the last bit.
//
// How and how well. Each function reduces its argument exactly (by powers of
// two, by multiples of 90 or 2.8125 degrees, by pi/2 through a 1280-bit
// table of 2/pi) and evaluates the rest in double-double arithmetic (values
// carried as an unevaluated sum hi + lo of about 106 bits) against tables
// and constants stored to 106 bits; polynomial terms too small to matter
// there are summed in plain double. The value before the one final rounding
// is within 2^-70 of the true one, relative (the worst stage is the log's
// and pow's; cos and sin are within about 2^-90), so a result is the
// correctly rounded double unless the true value lies within 2^-70 relative
// of a midpoint between two doubles: on random arguments that is about one
// in 2^17, and the error is then at most 0.5 + 2^-17 ulp, never a whole ulp.
// tests/calc/portable_math_test.cpp measures it against 113-bit references.
//
// Exact cases come out exact, because a true value that is a double is
// never near a midpoint: log10(1000) == 3, exp10(2) == 100, pow(4, 0.5) == 2,
// cosDegrees(60) == 0.5, cosDegrees(90) == 0. Never throws, never sets errno.
#pragma once

namespace polloss::portable {

// log10 x: -inf for +-0, NaN for x < 0 or NaN, +inf for +inf.
//   1000 -> 3    0.01 -> -2    2 -> 0.30102999566398120    1 -> 0
double log10(double x);

// 10^x: 0 below -323.4, +inf above 308.3, 1 for +-0, NaN for NaN.
//   2 -> 100    -1 -> 0.1 (the double nearest 1/10)    0.5 -> 3.1622776601683795
double exp10(double x);

// x^y for x >= 0 (NaN for x < 0 or NaN): 1 for y = +-0 or x = 1 (even y NaN);
// x = 0 gives 0 for y > 0 and +inf for y < 0; x = +inf the reverse.
//   4, 0.5 -> 2    14.25, -0.21 -> 0.5723990159821460    10, 3 -> 1000
double pow(double x, double y);

// cos of an angle in degrees, reduced by 360 and 90 exactly first, so the
// right angles are exact: 90 -> 0, 180 -> -1, 4 * 45 -> -1, 60 -> 0.5,
// 1e22 -> cos(1e22 mod 360 degrees). NaN for an infinite or NaN angle.
double cosDegrees(double degrees);

// sin of an angle in radians, reduced by pi/2 exactly (to 190 bits of 2/pi
// past the argument's own bits) at any size: 0 -> 0 (sign kept), pi/6 ->
// 0.49999999999999994 (pi/6 in double lies below the true pi/6), 1e22 ->
// -0.8522008497671888. NaN for an infinite or NaN angle.
double sin(double radians);

// tanh x: +-1 for |x| >= 22 and +-inf, x itself (sign kept, so -0 -> -0)
// for |x| below 2^-28, NaN for NaN.
//   0.5 -> 0.46211715726000974    -1 -> -0.7615941559557649
double tanh(double x);

}  // namespace polloss::portable
