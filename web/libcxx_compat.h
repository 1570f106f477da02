// Force-included into the WebAssembly build only (see CMakeLists.txt): the
// C++20 pieces the model's and polloss-sweep's sources use that the libc++
// of Debian's emscripten (3.1.6, libc++ 13) does not have: std::bit_cast and
// std::to_chars of a double in fixed notation (the chart's coordinates).
// (The shortest text of a float is console/shortest_float's, in both
// builds.) Each fills the gap only where the library leaves it; the
// formatting itself is in polloss_compat, so that a native test can hold it
// against the C++ library's own std::to_chars.
#pragma once

#include <charconv>
#include <cstdio>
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
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
  if (format != chars_format::fixed) return {last, errc::invalid_argument};
  return polloss_compat::fixed(first, last, value, precision);
}
}  // namespace std
#endif
