// Force-included into the WebAssembly build only (see CMakeLists.txt): the
// C++20 pieces the model's and polloss-sweep's sources use that the libc++
// of Debian's emscripten (3.1.6, libc++ 13) does not have: std::bit_cast,
// std::to_chars of a double in fixed notation (the chart's coordinates) and
// its shortest text (a path's figures, compiled in with polloss-sweep's
// writers).
// (The shortest text of a float is console/shortest_float's, in both
// builds.) Each fills the gap only where the library leaves it; the
// formatting itself is in polloss_compat, so that a native test can hold it
// against the C++ library's own std::to_chars.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <version>

#include <dragonbox/dragonbox.h>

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

// std::to_chars(first, last, value, chars_format::fixed, precision): printf's
// "%.*f", which rounds exactly, as to_chars must.
inline std::to_chars_result fixed(char* first, char* last, double value, int precision) {
  char text[400];
  const int size = std::snprintf(text, sizeof text, "%.*f", precision, value);
  return put(first, last, text, static_cast<std::size_t>(size));
}

// std::to_chars(first, last, value) of a finite double: its shortest
// digits that read back to it (Dragonbox's, the nearest of that many), in
// printf's "%f" or "%e" style, whichever is shorter, "%f" on a tie; an
// integer in "%f" style is written with its exact digits.
//   0.1 -> "0.1"   1e20 -> "1e+20"   123456.0 -> "123456"   1e-05 -> "1e-05"
//   53165205877497296.0 -> "53165205877497296" (not ...300)
//   -0.0 -> "-0"
inline std::to_chars_result shortest(char* first, char* last, double value) {
  char text[400];
  char* at = text;
  if (std::signbit(value)) *at++ = '-';
  if (value == 0) {
    *at++ = '0';
    return put(first, last, text, static_cast<std::size_t>(at - text));
  }
  const auto decimal = jkj::dragonbox::to_decimal(value, jkj::dragonbox::policy::sign::ignore);
  char digits[24];
  const int n = std::snprintf(digits, sizeof digits, "%llu",
                              static_cast<unsigned long long>(decimal.significand));
  const int exponent = decimal.exponent + n - 1;  // of the first digit
  const int absExponent = exponent < 0 ? -exponent : exponent;
  const int scientificSize = n + (n > 1 ? 1 : 0) + 2 + (absExponent >= 100 ? 3 : 2);
  const int fixedSize = exponent >= n - 1 ? exponent + 1
                        : exponent >= 0   ? n + 1
                                          : 1 + 1 + (-exponent - 1) + n;
  if (fixedSize <= scientificSize) {
    if (exponent >= n - 1) {
      // An integer: its exact digits, as the library writes them (the same
      // count as the shortest digits padded with zeros; %.0f is exact).
      at += std::snprintf(at, 40, "%.0f", std::fabs(value));
    } else if (exponent >= 0) {
      for (int i = 0; i < n; ++i) {
        *at++ = digits[i];
        if (i == exponent) *at++ = '.';
      }
    } else {
      *at++ = '0';
      *at++ = '.';
      for (int i = -1; i > exponent; --i) *at++ = '0';
      at = static_cast<char*>(std::memcpy(at, digits, static_cast<std::size_t>(n))) + n;
    }
  } else {
    *at++ = digits[0];
    if (n > 1) *at++ = '.';
    for (int i = 1; i < n; ++i) *at++ = digits[i];
    at += std::snprintf(at, 8, "e%c%02d", exponent < 0 ? '-' : '+', absExponent);
  }
  return put(first, last, text, static_cast<std::size_t>(at - text));
}

}  // namespace polloss_compat

#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars)
namespace std {
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
  if (format != chars_format::fixed) return {last, errc::invalid_argument};
  return polloss_compat::fixed(first, last, value, precision);
}
// Finite values only: the path's writers spell NaN and the infinities
// themselves.
inline to_chars_result to_chars(char* first, char* last, double value) {
  return polloss_compat::shortest(first, last, value);
}
}  // namespace std
#endif
