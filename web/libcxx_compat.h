// Force-included into the WebAssembly build only (see CMakeLists.txt): the
// C++20 pieces the model's and polloss-sweep's sources use that the libc++
// of Debian's emscripten (3.1.6, libc++ 13) does not have: std::bit_cast and
// std::to_chars for floating point. Each fills the gap only where the
// library leaves it; the formatting itself is in polloss_compat, so that a
// native test can hold it against the C++ library's own std::to_chars.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <version>

#if !defined(__cpp_lib_bit_cast)
#include <type_traits>
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
                is_trivially_copyable_v<From>);
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

namespace polloss_compat {

// `text` into [first, last), or value_too_large with last.
inline std::to_chars_result put(char* first, char* last, const char* text, std::size_t size) {
  if (size > static_cast<std::size_t>(last - first)) return {last, std::errc::value_too_large};
  std::memcpy(first, text, size);
  return {first + size, std::errc()};
}

// Significant digits and decimal exponent: value = d1.d2...dn * 10^exponent.
struct Decimal {
  char digits[24];
  int count;
  int exponent;
};

// The digits and exponent of printf's "%.*e" text.
inline Decimal parseScientific(const char* text) {
  Decimal d{};
  const char* p = text;
  for (; *p != 'e'; ++p) {
    if (*p != '.') d.digits[d.count++] = *p;
  }
  d.exponent = std::atoi(p + 1);
  return d;
}

// One unit more in the last digit: 9.99 -> 10.0, as many digits in all.
inline void addUnit(Decimal& d) {
  int i = d.count - 1;
  while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
  if (i >= 0) {
    ++d.digits[i];
    return;
  }
  std::memmove(d.digits + 1, d.digits, static_cast<std::size_t>(d.count - 1));
  d.digits[0] = '1';
  ++d.exponent;
}

// The correctly rounded `precision`-digit decimal of |value|, exact: printf
// rounds the exact binary value.
inline Decimal roundedDigits(double magnitude, int precision) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*e", precision - 1, magnitude);
  return parseScientific(text);
}

// `full` (17 digits of the value, correctly rounded) rounded to `precision`
// digits, or printf's own rounding where 17 digits cannot tell: the digits
// after the cut read 5000..., which the exact value may lie below.
inline Decimal cutDigits(const Decimal& full, int precision, double magnitude) {
  Decimal d = full;
  d.count = precision;
  const char* rest = full.digits + precision;
  const int restCount = full.count - precision;
  if (restCount <= 0 || rest[0] < '5') return d;
  bool zeros = true;
  for (int i = 1; i < restCount; ++i) zeros = zeros && rest[i] == '0';
  if (rest[0] == '5' && zeros) return roundedDigits(magnitude, precision);
  addUnit(d);
  return d;
}

inline void dropTrailingZeros(Decimal& d) {
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
}

// The float nearest to d (strtof's answer), the common case without
// strtof, whose long-double arithmetic is slow in WebAssembly: a mantissa of
// at most 9 digits and a power of ten up to 10^22 are exact doubles, so
// their product or quotient is the correctly rounded double of d. Rounding
// that to float gives the float nearest d unless the double lies exactly
// half way between two floats; then, and for larger powers, strtof decides.
inline float nearestFloat(const Decimal& d) {
  constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  double mantissa = 0;
  for (int i = 0; i < d.count; ++i) mantissa = mantissa * 10 + (d.digits[i] - '0');
  const int scale = d.exponent - (d.count - 1);
  if (scale >= -22 && scale <= 22) {
    const double value = scale >= 0 ? mantissa * kPowers[scale] : mantissa / kPowers[-scale];
    const auto rounded = static_cast<float>(value);
    const double other = value > static_cast<double>(rounded)
                             ? static_cast<double>(std::nextafter(rounded, HUGE_VALF))
                             : static_cast<double>(std::nextafter(rounded, 0.0f));
    if (value - static_cast<double>(rounded) != other - value) return rounded;
  }
  char text[40];
  std::snprintf(text, sizeof text, "%c.%.*se%d", d.digits[0], d.count - 1, d.digits + 1, d.exponent);
  return std::strtof(text, nullptr);
}

inline bool readsBack(const Decimal& d, float magnitude) { return nearestFloat(d) == magnitude; }

// The fewest significant digits that read back to the same float; of those,
// the nearest to it. The nearest decimal of a given length reads back when
// any does, but for a power of two, whose interval of values that round to it
// reaches twice as far up as down: there the next decimal up may.
inline Decimal shortestDigits(float magnitude) {
  const double exact = magnitude;
  const Decimal full = roundedDigits(exact, 17);
  for (int precision = 1;; ++precision) {
    Decimal nearest = cutDigits(full, precision, exact);
    if (readsBack(nearest, magnitude) || precision == 9) {
      dropTrailingZeros(nearest);
      return nearest;
    }
    Decimal above = nearest;
    addUnit(above);
    if (readsBack(above, magnitude)) {
      dropTrailingZeros(above);
      return above;
    }
  }
}

// std::to_chars(first, last, value) for a float: the shortest decimal that
// reads back to it, in fixed or scientific notation, whichever is shorter
// (fixed on a tie); an integer in fixed notation is written exactly, as
// printf's "%.0f" writes it.
//   -167.0914f -> "-167.0914"   2.588597e-7f -> "2.588597e-07"
//   123456792.f -> "123456792"  1e10f -> "1e+10"   -0.0f -> "-0"
inline std::to_chars_result shortest(char* first, char* last, float value) {
  char text[64];
  if (std::isnan(value)) return put(first, last, std::signbit(value) ? "-nan" : "nan", std::signbit(value) ? 4 : 3);
  if (std::isinf(value)) return put(first, last, value < 0 ? "-inf" : "inf", value < 0 ? 4 : 3);
  std::size_t size = 0;
  if (std::signbit(value)) text[size++] = '-';
  if (value == 0) {
    text[size++] = '0';
    return put(first, last, text, size);
  }
  const float magnitude = std::fabs(value);
  const Decimal d = shortestDigits(magnitude);
  const int n = d.count;
  const int e = d.exponent;
  const int exponentDigits = std::abs(e) >= 100 ? 3 : 2;
  const int scientificSize = n + (n > 1 ? 1 : 0) + 2 + exponentDigits;
  const int fixedSize = e >= n - 1 ? e + 1 : e >= 0 ? n + 1 : n + 1 - e;
  if (fixedSize > scientificSize) {
    size += static_cast<std::size_t>(std::snprintf(text + size, sizeof text - size, "%c%s%.*s",
                                                   d.digits[0], n > 1 ? "." : "", n - 1, d.digits + 1));
    size += static_cast<std::size_t>(std::snprintf(text + size, sizeof text - size, "e%c%02d",
                                                   e < 0 ? '-' : '+', std::abs(e)));
  } else if (e >= n - 1) {
    size += static_cast<std::size_t>(
        std::snprintf(text + size, sizeof text - size, "%.0f", static_cast<double>(magnitude)));
  } else if (e >= 0) {
    size += static_cast<std::size_t>(std::snprintf(text + size, sizeof text - size, "%.*s.%.*s",
                                                   e + 1, d.digits, n - e - 1, d.digits + e + 1));
  } else {  // 0.000ddd
    text[size++] = '0';
    text[size++] = '.';
    for (int i = -1; i > e; --i) text[size++] = '0';
    std::memcpy(text + size, d.digits, static_cast<std::size_t>(n));
    size += static_cast<std::size_t>(n);
  }
  return put(first, last, text, size);
}

// std::to_chars(first, last, value, chars_format::fixed, precision): printf's
// "%.*f", which rounds exactly, as to_chars must.
inline std::to_chars_result fixed(char* first, char* last, double value, int precision) {
  char text[400];
  const int size = std::snprintf(text, sizeof text, "%.*f", precision, value);
  return put(first, last, text, static_cast<std::size_t>(size));
}

}  // namespace polloss_compat

#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars)
namespace std {
inline to_chars_result to_chars(char* first, char* last, float value) {
  return polloss_compat::shortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
  if (format != chars_format::fixed) return {last, errc::invalid_argument};
  return polloss_compat::fixed(first, last, value, precision);
}
}  // namespace std
#endif
