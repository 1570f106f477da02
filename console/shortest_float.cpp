#include "console/shortest_float.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <dragonbox/dragonbox.h>

#include "console/decimal_length.h"

namespace polloss {

namespace {

constexpr char kNan[] = {'n', 'a', 'n'};
constexpr char kInf[] = {'i', 'n', 'f'};
static_assert(sizeof kInf == sizeof kNan, "one length for both words");
constexpr char kZeroPoint[] = {'0', '.', '0', '0', '0', '0'};  // and up to three more zeros

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void putPair(char* at, std::uint32_t pair) { std::memcpy(at, kPairs + std::size_t{2} * pair, 2); }

// Nine digits of value < 10^9, leading zeros included. Split in halves so
// that no digit waits for a chain of divisions.
void nineDigits(char* at, std::uint32_t value) {
  at[0] = static_cast<char>('0' + value / 100000000);
  const std::uint32_t low = value % 100000000;
  const std::uint32_t high4 = low / 10000;
  const std::uint32_t low4 = low % 10000;
  putPair(at + 1, high4 / 100);
  putPair(at + 3, high4 % 100);
  putPair(at + 5, low4 / 100);
  putPair(at + 7, low4 % 100);
}

// An integer's digits (value < 10^15 here) at `out`; returns their end.
char* writeInteger(char* out, std::uint64_t value) {
  char* end = out + decimalLength(value);
  for (char* at = end; at != out; value /= 10) *--at = static_cast<char>('0' + value % 10);
  return end;
}

char* writeExponent(char* out, int exponent) {
  *out++ = 'e';
  *out++ = exponent < 0 ? '-' : '+';
  auto magnitude = static_cast<std::uint32_t>(exponent < 0 ? -exponent : exponent);
  if (magnitude >= 100) {
    *out++ = static_cast<char>('0' + magnitude / 100);
    magnitude %= 100;
  }
  putPair(out, magnitude);
  return out + 2;
}

// The text of the nonzero finite `value` whose shortest decimal is the n
// digits at `first` (no trailing zero; 16 readable bytes follow them) times
// ten to the power e of the first.
char* layOut(char* out, float value, const char* first, int n, int e) {
  if (std::signbit(value)) *out++ = '-';
  const int scientificSize = n + (n > 1 ? 1 : 0) + (e <= -100 || e >= 100 ? 5 : 4);
  const int fixedSize = e >= n - 1 ? e + 1 : e >= 0 ? n + 1 : n + 1 - e;
  if (fixedSize > scientificSize) {
    out[0] = first[0];
    out[1] = '.';
    std::memcpy(out + 2, first + 1, 8);
    return writeExponent(out + (n > 1 ? n + 1 : 1), e);
  }
  if (e >= n - 1) {
    // Below 10^15 here, so the float's value is an integer a uint64 holds,
    // written exactly rather than as its digits padded with zeros.
    return writeInteger(out, static_cast<std::uint64_t>(std::fabs(value)));
  }
  if (e >= 0) {  // ddd.ddd
    std::memcpy(out, first, 9);
    out[e + 1] = '.';
    std::memcpy(out + e + 2, first + e + 1, 8);
    return out + n + 1;
  }
  // 0.000ddd: no more than three zeros follow the point, or the scientific
  // form would be shorter.
  std::memcpy(out, kZeroPoint, sizeof kZeroPoint);
  std::memcpy(out + 1 - e, first, 9);
  return out + n + 1 - e;
}

}  // namespace

char* writeShortestFloat(char* out, float value) {
  if (!std::isfinite(value) || value == 0) {  // signed, as to_chars writes them: "-nan" too
    if (std::signbit(value)) *out++ = '-';
    if (value == 0) {
      *out = '0';
      return out + 1;
    }
    const char* word = std::isnan(value) ? kNan : kInf;
    return static_cast<char*>(std::memcpy(out, word, sizeof kNan)) + sizeof kNan;
  }
  const auto decimal = jkj::dragonbox::to_decimal(value, jkj::dragonbox::policy::sign::ignore);
  // The significand (below 10^9) as nine digits, of which the last n are
  // its own; the slack lets layOut copy fixed sizes.
  char digits[9 + 16] = {};
  nineDigits(digits, decimal.significand);
  const int n = decimalLength(decimal.significand);
  return layOut(out, value, digits + 9 - n, n, decimal.exponent + n - 1);
}

char* writeShortestOfDigits(char* out, float value, std::uint64_t digits, int count, int exponent) {
  if (count < 1 || count > 6 || exponent < -37 || exponent > 37 || !std::isfinite(value)) {
    return writeShortestFloat(out, value);
  }
  char text[9 + 16] = {};
  nineDigits(text, static_cast<std::uint32_t>(digits));
  return layOut(out, value, text + 9 - count, count, exponent);
}

}  // namespace polloss
