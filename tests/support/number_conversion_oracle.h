// The number converter as it was before it used fast_float: the decimal
// value (at most 27 significant digits) printed with snprintf and read back
// with glibc's strtod, which rounds correctly to nearest. Kept only as the
// oracle of the differential fuzz target and of the unit tests: the program
// must give the same float and the same error for every token.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "console/number_conversion.h"

namespace testsupport {

inline polloss::FloatConversion oracleConvertNumberToken(const char* begin, const char* end) {
  constexpr int kSignificantDigits = 27;
  constexpr std::int64_t kExponentClamp = 1'000'000'000'000'000;
  constexpr std::int64_t kDecimalExponentClamp = 100'000;
  constexpr double kLargestToFloat = std::bit_cast<double>(std::uint64_t{0x47efffffefffffff});
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  auto isSign = [](char c) { return c == '+' || c == '-'; };
  auto isExponentLetter = [](char c) {
    return c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q';
  };

  bool negative = false;
  char digits[kSignificantDigits] = {};
  int count = 0;
  std::int64_t scale = 0;

  const char* at = begin;
  if (at != end && isSign(*at)) negative = *at++ == '-';
  bool pointSeen = false;
  for (; at != end; ++at) {
    if (*at == '.' && !pointSeen) {
      pointSeen = true;
      continue;
    }
    if (!isDigit(*at)) break;
    if (count == 0 && *at == '0') {
      if (pointSeen) --scale;
      continue;
    }
    if (count < kSignificantDigits) digits[count++] = *at;
    if (!pointSeen) ++scale;
  }
  if (at != end && (isExponentLetter(*at) || isSign(*at))) {
    if (isExponentLetter(*at)) ++at;
    bool exponentNegative = false;
    if (at != end && isSign(*at)) exponentNegative = *at++ == '-';
    std::int64_t exponent = 0;
    for (; at != end && isDigit(*at); ++at) {
      exponent = std::min(exponent * 10 + (*at - '0'), kExponentClamp);
    }
    scale += exponentNegative ? -exponent : exponent;
  }
  if (at != end) return {0.0f, polloss::ScanError::conversion};
  if (count == 0) return {negative ? -0.0f : 0.0f, polloss::ScanError::none};

  const std::int64_t clamped = std::clamp(scale, -kDecimalExponentClamp, kDecimalExponentClamp);
  char text[kSignificantDigits + 40];
  std::snprintf(text, sizeof text, "%s0.%.*se%lld", negative ? "-" : "", count, digits,
                static_cast<long long>(clamped));
  const double rounded = std::strtod(text, nullptr);
  if (std::fabs(rounded) > kLargestToFloat) return {0.0f, polloss::ScanError::conversion};
  return {static_cast<float>(rounded), polloss::ScanError::none};
}

}  // namespace testsupport
