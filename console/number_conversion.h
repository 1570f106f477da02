// Number tokens of free-form input: their form, and their conversion to a
// 32-bit float. Scanners take a [begin, end) range, never read past end, and
// report where they stopped.
#pragma once

#include <cstdint>

namespace polloss {

// What is wrong with a token: nothing, its form (error 59), or its value or
// the characters left after its exponent (error 64).
enum class ScanError { none, syntax, conversion };

struct TokenScan {
  const char* stop;  // first character after the token (a terminator, or end)
  ScanError error;   // none or syntax
};

// Scans the token at `begin`: it runs to the first blank, tab, comma, slash,
// ')' or '*', or to end. Its form must pass the sign/point/exponent-letter
// rules (digits; '+'/'-' not twice in a row; one point; one exponent letter
// E/e/D/d/Q/q, only after a digit; a digit after every sign).
//   "3.5 4" -> stop at " 4", none      "1-2-3" -> stop at end, none
//   "3x"    -> syntax                   "-"     -> syntax      "2*5" -> stop at "*5"
TokenScan scanNumberToken(const char* begin, const char* end);

struct FloatConversion {
  float value;
  ScanError error;  // none or conversion
};

// Converts a token that scanNumberToken accepted: the decimal value (at most
// 27 significant digits, later ones dropped) rounded to double, then to float
// with ties to even. Above 0x1.fffffefffffffp+127 in magnitude: conversion
// error. Below the smallest subnormal: a zero with the token's sign.
//   "1-2" -> 0.01f   "3D0" -> 3.0f   "-1E-50" -> -0.0f   "1E39" -> conversion
//   "1E5.5" -> conversion (characters left over after the exponent)
FloatConversion convertNumberToken(const char* begin, const char* end);

struct CountConversion {
  std::int32_t count;
  ScanError error;  // none or conversion
};

// A repeat count: optional sign and decimal digits, within 32-bit signed range.
//   "2" -> 2   "-5" -> -5   "2.5" -> conversion   "2147483648" -> conversion
CountConversion convertRepeatCount(const char* begin, const char* end);

}  // namespace polloss
