#include "console/fixed_field.h"

#include <cmath>
#include <cstdint>

namespace polloss {

namespace {

// 10^n for 0 <= n <= 19, exact.
std::uint64_t powerOfTen(int n) {
  std::uint64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// |value| * 10^decimals rounded to an integer, ties to even, independent of
// the rounding mode. Exact: a float's 24-bit significand times 5^12 still
// fits a double's 53 bits, and subtracting the floor of a double is exact.
double scaledMagnitude(float value, int decimals) {
  double scaled = std::fabs(static_cast<double>(value)) * static_cast<double>(powerOfTen(decimals));
  double whole = std::floor(scaled);
  double fraction = scaled - whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return whole;
}

}  // namespace

std::string formatFixed(float value, int width, int decimals) {
  std::string stars(static_cast<std::size_t>(width), '*');
  if (std::isnan(value)) {
    std::string field = " NaN";
    field.resize(static_cast<std::size_t>(width), ' ');
    return field;
  }
  if (std::isinf(value)) return stars;

  // A magnitude of width-1 digits or more can never fit with its point.
  double rounded = scaledMagnitude(value, decimals);
  if (rounded >= static_cast<double>(powerOfTen(width - 1))) return stars;

  auto units = static_cast<std::uint64_t>(rounded);
  std::uint64_t scale = powerOfTen(decimals);
  std::string text = std::signbit(value) && units != 0 ? "-" : "";
  text += std::to_string(units / scale) + ".";
  if (decimals > 0) {
    std::string fraction = std::to_string(units % scale);
    text += std::string(static_cast<std::size_t>(decimals) - fraction.size(), '0') + fraction;
  }
  if (text.size() > static_cast<std::size_t>(width)) return stars;
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

}  // namespace polloss
