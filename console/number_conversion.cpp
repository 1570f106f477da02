#include "console/number_conversion.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <system_error>

#include <fast_float/fast_float.h>

#include "console/decimal_length.h"

namespace polloss {

namespace {

// Digits past this many are dropped; they still count toward the magnitude.
constexpr int kSignificantDigits = 27;

// Exponent digits stop adding once the exponent is this big: no float comes
// anywhere near it, and the sum with the mantissa's own scale stays far from
// any 64-bit overflow.
constexpr std::int64_t kExponentClamp = 1'000'000'000'000'000;

// With 27 digits or fewer, any decimal exponent beyond this is infinite or zero as a
// double; clamping keeps the text given to the reader short.
constexpr std::int64_t kDecimalExponentClamp = 100'000;

// The largest double that still rounds to a finite float: one below the
// midpoint between FLT_MAX and 2^128.
constexpr double kLargestToFloat = std::bit_cast<double>(std::uint64_t{0x47efffffefffffff});

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSign(char c) { return c == '+' || c == '-'; }

bool isExponentLetter(char c) {
  switch (c) {
    case 'E':
    case 'e':
    case 'D':
    case 'd':
    case 'Q':
    case 'q':
      return true;
    default:
      return false;
  }
}

bool endsToken(char c) {
  return c == ' ' || c == '\t' || c == ',' || c == '/' || c == ')' || c == '*';
}

// The token's value as 0.d1d2...dn * 10^scale, n <= kSignificantDigits.
struct DecimalValue {
  bool negative = false;
  char digits[kSignificantDigits] = {};
  int count = 0;
  std::int64_t scale = 0;
};

// Reads sign and mantissa; returns where the mantissa stopped.
const char* readMantissa(const char* at, const char* end, DecimalValue& value) {
  if (at != end && isSign(*at)) value.negative = *at++ == '-';
  bool pointSeen = false;
  for (; at != end; ++at) {
    if (*at == '.' && !pointSeen) {
      pointSeen = true;
      continue;
    }
    if (!isDigit(*at)) break;
    if (value.count == 0 && *at == '0') {
      if (pointSeen) --value.scale;  // a zero between point and first significant digit
      continue;
    }
    if (value.count < kSignificantDigits) value.digits[value.count++] = *at;
    if (!pointSeen) ++value.scale;
  }
  return at;
}

// Reads an exponent (letter, or a sign right after the mantissa) into
// value.scale; returns where it stopped.
const char* readExponent(const char* at, const char* end, DecimalValue& value) {
  if (at == end || !(isExponentLetter(*at) || isSign(*at))) return at;
  if (isExponentLetter(*at)) ++at;
  bool negative = false;
  if (at != end && isSign(*at)) negative = *at++ == '-';
  std::int64_t exponent = 0;
  for (; at != end && isDigit(*at); ++at) {
    exponent = std::min(exponent * 10 + (*at - '0'), kExponentClamp);
  }
  value.scale += negative ? -exponent : exponent;
  return at;
}

// 10^0 to 10^22: every one an exact double.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kExactDigits = 15;  // below 2^53: an exact double

// The usual decimals ("12.25", "3e5"): `count` digits (an exact double)
// times 10^exponent (exact), one IEEE multiplication or division rounds the
// exact value once, to nearest, which is the correctly rounded double
// (Clinger's fast path, fast_float's first step too). False when the value
// is not of that kind.
bool exactProduct(std::uint64_t digits, int count, std::int64_t exponent, bool negative,
                  double& rounded) {
  constexpr std::int64_t kLargest = std::size(kExactPowersOfTen) - 1;
  if (count > kExactDigits || exponent < -kLargest || exponent > kLargest) return false;
  const auto whole = static_cast<double>(digits);
  rounded = exponent < 0 ? whole / kExactPowersOfTen[-exponent] : whole * kExactPowersOfTen[exponent];
  if (negative) rounded = -rounded;
  return true;
}

bool exactQuotient(const DecimalValue& value, double& rounded) {
  if (value.count > kExactDigits) return false;  // 27 digits would not fit the uint64
  std::uint64_t digits = 0;
  for (int i = 0; i < value.count; ++i) digits = digits * 10 + static_cast<unsigned>(value.digits[i] - '0');
  return exactProduct(digits, value.count, value.scale - value.count, value.negative, rounded);
}

// The value rounded correctly to the nearest double, also beyond 19 digits
// and at the ends of the range: the fast path, or written as
// "[-]DIGITSeEXP" and read by fast_float, which needs no locale and no C
// library call.
double toDouble(const DecimalValue& value) {
  double rounded = 0.0;
  if (exactQuotient(value, rounded)) return rounded;
  const std::int64_t scale =
      std::clamp(value.scale, -kDecimalExponentClamp, kDecimalExponentClamp);
  char text[1 + kSignificantDigits + 1 + 24];
  char* at = text;
  if (value.negative) *at++ = '-';
  at = std::copy_n(value.digits, value.count, at);
  *at++ = 'e';
  at = std::to_chars(at, std::end(text), scale - value.count).ptr;
  const fast_float::from_chars_result result = fast_float::from_chars(text, at, rounded);
  // Releases that follow std::from_chars report a value beyond the range
  // instead of storing it; the exponent's sign says which end it was.
  if (result.ec == std::errc::result_out_of_range) {
    rounded = scale > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    if (value.negative) rounded = -rounded;
  }
  return rounded;
}

}  // namespace

TokenScan scanNumberToken(const char* begin, const char* end) {
  bool digitNeeded = true;
  bool signJustSeen = false;
  bool pointSeen = false;
  bool exponentSeen = false;
  const char* at = begin;
  for (; at != end && !endsToken(*at); ++at) {
    const char c = *at;
    if (isDigit(c)) {
      digitNeeded = false;
      signJustSeen = false;
    } else if (isSign(c)) {
      if (signJustSeen) return {at, ScanError::syntax};
      signJustSeen = true;
      digitNeeded = true;
    } else if (c == '.') {
      if (pointSeen) return {at, ScanError::syntax};
      pointSeen = true;
    } else if (isExponentLetter(c)) {
      if (exponentSeen || digitNeeded) return {at, ScanError::syntax};
      exponentSeen = true;
    } else {
      return {at, ScanError::syntax};
    }
  }
  return {at, digitNeeded ? ScanError::syntax : ScanError::none};
}

FloatConversion convertNumberToken(const char* begin, const char* end) {
  DecimalValue value;
  const char* at = readMantissa(begin, end, value);
  at = readExponent(at, end, value);
  if (at != end) return {0.0f, ScanError::conversion};
  // No significant digit (".-5" included): zero, signed as the token is,
  // whatever the exponent says.
  if (value.count == 0) return {value.negative ? -0.0f : 0.0f, ScanError::none};

  const double rounded = toDouble(value);
  if (std::fabs(rounded) > kLargestToFloat) return {0.0f, ScanError::conversion};
  // Round to nearest, ties to even; a magnitude below the smallest subnormal
  // becomes a zero that keeps the sign.
  return {static_cast<float>(rounded), ScanError::none};
}

namespace {

// Digits a short decimal's one pass gathers: any 19 are below 2^64. A
// longer one (many leading or trailing zeros) is read again the long way.
constexpr std::ptrdiff_t kGatheredDigits = 19;

// The short decimal of significant digits `digits` (no trailing zero),
// `count` of them, the first at 10^exponent; false when one exact IEEE
// division or multiplication by a power of ten cannot place them.
bool placeDigits(std::uint64_t digits, int count, int exponent, bool negative,
                 ShortDecimal& decimal) {
  // The fast path toDouble takes: one correctly rounded double, then to
  // float with ties to even.
  double rounded = 0.0;
  if (!exactProduct(digits, count, exponent - (count - 1), negative, rounded)) return false;
  decimal = ShortDecimal{static_cast<float>(rounded), digits, count, exponent};
  return true;
}

// The long way, for more than kGatheredDigits digits: [from, end) holds
// digits and at most one point, the integer digits ending at `point`. The
// significant digits are found between the first and last digit not zero.
//   "0.0000000000000000000001" -> digits 1, count 1, exponent -22
bool readLongDecimal(const char* from, const char* point, const char* end, bool negative,
                     ShortDecimal& decimal) {
  const char* first = from;
  while (first != end && (*first == '0' || *first == '.')) ++first;
  if (first == end) {
    decimal = ShortDecimal{negative ? -0.0f : 0.0f};
    return true;
  }
  const char* last = end;  // after the last digit not zero
  while (last[-1] == '0' || last[-1] == '.') --last;
  const bool pointInside = first < point && point < last;
  const int count = static_cast<int>(last - first) - (pointInside ? 1 : 0);
  if (count > kExactDigits) return false;
  std::uint64_t digits = 0;
  for (const char* at = first; at != last; ++at) {
    if (at != point) digits = digits * 10 + static_cast<unsigned>(*at - '0');
  }
  const auto exponent = static_cast<int>(first < point ? point - first - 1 : point - first);
  return placeDigits(digits, count, exponent, negative, decimal);
}

}  // namespace

bool readShortDecimal(const char* begin, const char* end, ShortDecimal& decimal) {
  const char* at = begin;
  const bool negative = at != end && *at == '-';
  if (at != end && isSign(*at)) ++at;
  // One pass over the digits, leading zeros and all, into one number.
  const char* const from = at;
  const char* point = nullptr;
  std::uint64_t digits = 0;
  for (; at != end; ++at) {
    const unsigned digit = static_cast<unsigned char>(*at) - unsigned{'0'};
    if (digit <= 9) {
      digits = digits * 10 + digit;
    } else if (*at == '.' && point == nullptr) {
      point = at;
    } else {
      return false;
    }
  }
  const std::ptrdiff_t digitCount = (end - from) - (point != nullptr ? 1 : 0);
  if (digitCount == 0) return false;
  if (digitCount > kGatheredDigits) {
    return readLongDecimal(from, point != nullptr ? point : end, end, negative, decimal);
  }
  if (digits == 0) {
    decimal = ShortDecimal{negative ? -0.0f : 0.0f};
    return true;
  }
  // Trailing zeros are rare in a list: dropped here, not held digit by digit.
  auto scale = static_cast<int>(point != nullptr ? point - end + 1 : 0);
  for (; digits % 10 == 0; digits /= 10) ++scale;
  const int count = decimalLength(digits);
  return placeDigits(digits, count, count - 1 + scale, negative, decimal);
}

CountConversion convertRepeatCount(const char* begin, const char* end) {
  const char* at = begin;
  bool negative = false;
  if (at != end && isSign(*at)) negative = *at++ == '-';
  if (at == end) return {0, ScanError::conversion};
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; at != end; ++at) {
    if (!isDigit(*at)) return {0, ScanError::conversion};
    magnitude = std::min(magnitude * 10 + (*at - '0'), kLimit + 1);
  }
  const std::int64_t count = negative ? -magnitude : magnitude;
  if (count < std::numeric_limits<std::int32_t>::min() ||
      count > std::numeric_limits<std::int32_t>::max()) {
    return {0, ScanError::conversion};
  }
  return {static_cast<std::int32_t>(count), ScanError::none};
}

}  // namespace polloss
