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

// A decimal without exponent (an optional sign, digits, at most one point,
// a digit somewhere), read in one pass (a second one only past 19 digits,
// for their leading and trailing zeros), as polloss-sweep's lists hold their
// numbers: its float exactly as convertNumberToken gives it, and its
// significant digits (trailing zeros dropped) with the power of ten of the
// first, from which its shortest text is written (writeShortestOfDigits).
// False, promising nothing, for any other text, more than 15 significant
// digits, or digits that one exact IEEE division or multiplication by a
// power of ten (up to 10^22) cannot place: the general path decides those.
//   "-12.50" -> -12.5f, digits 125, count 3, exponent 1
//   "0.0004" -> 0.0004f, digits 4, count 1, exponent -4
//   "-0.00"  -> -0.0f, count 0
//   "1e5", "1.2.3", "+", "", "0.00000000000000000000001" -> false
struct ShortDecimal {
  float value = 0;
  std::uint64_t digits = 0;
  int count = 0;
  int exponent = 0;
};
bool readShortDecimal(const char* begin, const char* end, ShortDecimal& decimal);

struct CountConversion {
  std::int32_t count;
  ScanError error;  // none or conversion
};

// A repeat count: optional sign and decimal digits, within 32-bit signed range.
//   "2" -> 2   "-5" -> -5   "2.5" -> conversion   "2147483648" -> conversion
CountConversion convertRepeatCount(const char* begin, const char* end);

}  // namespace polloss
