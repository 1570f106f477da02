// Fixed-point fields over arbitrary float bits and every supported width and
// number of decimals: exactly `width` characters, and a number shown is the
// value rounded to its last decimal.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/fixed_field.h"
#include "fuzz_input.h"

using namespace polloss;

namespace {

// The field read back: sign, and the shown value in units of its last
// decimal. False when the field is not blanks, an optional '-', digits, a
// point and exactly `decimals` digits.
bool readBack(const std::string& field, int decimals, bool& negative, std::uint64_t& units) {
  std::size_t at = field.find_first_not_of(' ');
  if (at == std::string::npos) return false;
  negative = field[at] == '-';
  if (negative) ++at;
  units = 0;
  int afterPoint = -1;
  bool digitSeen = false;
  for (; at < field.size(); ++at) {
    const char c = field[at];
    if (c == '.' && afterPoint < 0) {
      afterPoint = 0;
    } else if (c >= '0' && c <= '9') {
      units = units * 10 + static_cast<std::uint64_t>(c - '0');
      digitSeen = true;
      if (afterPoint >= 0) ++afterPoint;
    } else {
      return false;
    }
  }
  return digitSeen && afterPoint == decimals;
}

void check(float value, int width, int decimals) {
  const std::string field = formatFixed(value, width, decimals);
  if (field.size() != static_cast<std::size_t>(width)) __builtin_trap();
  if (std::isnan(value) || field == std::string(field.size(), '*')) return;
  if (std::isinf(value)) __builtin_trap();
  bool negative = false;
  std::uint64_t units = 0;
  if (!readBack(field, decimals, negative, units)) __builtin_trap();
  // |value| * 10^decimals is exact in a double (24 bits times at most 28).
  const double scaled = std::fabs(static_cast<double>(value)) * std::pow(10.0, decimals);
  if (scaled >= 0x1p53) {
    if (units != static_cast<std::uint64_t>(scaled)) __builtin_trap();
  } else {
    // Rounded to the nearest unit, a tie to the even one.
    const double off = std::fabs(static_cast<double>(units) - scaled);
    if (off > 0.5 || (off == 0.5 && units % 2 != 0)) __builtin_trap();
  }
  // A minus sign only in front of a value that shows as not zero.
  if (negative != (std::signbit(value) && units != 0)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto value = polloss_fuzz::take<float>(data, size);
  if (size > 0) {
    const int decimals = polloss_fuzz::take<std::uint8_t>(data, size) % 13;
    const int width = decimals + 3 + polloss_fuzz::take<std::uint8_t>(data, size) % (18 - decimals);
    check(value, width, decimals);
    return 0;
  }
  for (int decimals = 0; decimals <= 12; ++decimals) {
    for (int width = decimals + 3; width <= 20; ++width) check(value, width, decimals);
  }
  return 0;
}
