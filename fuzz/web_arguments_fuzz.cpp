// The page's text arguments over arbitrary bytes, through the WebAssembly
// bridge's own code compiled natively: a number text as the page's fields
// read one (polloss_web_read_number, given the bytes and their length, as
// the JavaScript interface calls it), checked against a reading of its own
// (control characters, the plain-decimal form, the significant digits, then
// strtod and polloss's rounding to float); and an axis, refused for a
// control character and otherwise read exactly as polloss-sweep reads it.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calc/loss_model.h"
#include "sweep/decimal_range.h"
#include "sweep/sweep_failure.h"
#include "web/caught_errors.h"
#include "web/text_arguments.h"
#include "web/web_bridge.h"

namespace {

// The first C0, DEL or C1 (UTF-8 C2 80 to C2 9F) code point, or -1.
long controlOf(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) return c;
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (c == 0xc2 && (next & 0xe0) == 0x80) return next;
  }
  return -1;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// [+-]digits[.digits][(e|E)[+-]digits], a digit before the exponent (or
// [+-].digits...): its significant digits, or -1 when it is no such text.
int plainDecimalDigits(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::string mantissa;
  bool point = false;
  for (; at < text.size() && (digit(text[at]) || (text[at] == '.' && !point)); ++at) {
    if (text[at] == '.') point = true; else mantissa += text[at];
  }
  if (mantissa.empty()) return -1;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t exponent = at;
    while (at < text.size() && digit(text[at])) ++at;
    if (at == exponent) return -1;
  }
  if (at != text.size()) return -1;
  const std::size_t first = mantissa.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  return static_cast<int>(mantissa.find_last_not_of('0') - first + 1);
}

void checkNumber(std::string_view text) {
  constexpr float kUntouched = 12345.0f;
  float value = kUntouched;
  const int reading = polloss_web_read_number(text.data(), text.size(), &value);
  if (reading < 0 || reading >= web::kReadings) __builtin_trap();
  const auto bits = std::bit_cast<std::uint32_t>(value);
  if (reading != 0 && bits != std::bit_cast<std::uint32_t>(kUntouched)) __builtin_trap();
  if (controlOf(text) >= 0) {
    if (reading != 2) __builtin_trap();
    return;
  }
  std::string_view trimmed = text;
  while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
  if (trimmed.empty()) {
    if (reading != 1) __builtin_trap();
    return;
  }
  const int digits = plainDecimalDigits(trimmed);
  if (digits < 0) {
    if (reading != 3) __builtin_trap();
    return;
  }
  if (digits > 27) {
    if (reading != 4) __builtin_trap();
    return;
  }
  // The nearest double (strtod, in the C locale: the harness sets none),
  // then polloss's rounding to float; a finite double that rounds to an
  // infinity, or a decimal beyond the doubles, is polloss's conversion error.
  const std::string copy(trimmed);
  const double nearest = std::strtod(copy.c_str(), nullptr);
  const float expected = polloss::roundToFloat(nearest);
  if (std::isinf(expected)) {
    if (reading != 5) __builtin_trap();
    return;
  }
  if (reading != 0 || bits != std::bit_cast<std::uint32_t>(expected)) __builtin_trap();
}

// Ranges are bounded, as in sweep_input: a million instrumented points take
// longer than one input may.
constexpr std::size_t kFuzzAxisPoints = 4096;

void checkAxis(std::string_view text) {
  polloss::GridAxis axis;
  const std::string message = web::readAxis("--xmit", text, axis, kFuzzAxisPoints);
  const long control = controlOf(text);
  if (control >= 0) {
    if (message != web::controlCharacterMessage("--xmit", control) || !axis.points.empty()) {
      __builtin_trap();
    }
    return;
  }
  std::string expected;
  std::size_t points = 0;
  try {
    points = polloss::parseRatioAxis("--xmit", text, kFuzzAxisPoints).points.size();
  } catch (const polloss::SweepFailure& failure) {
    expected = failure.message;
  }
  if (message != expected || axis.points.size() != points) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkNumber(text);
  if (size <= 64) checkAxis(text);
  return 0;
}
