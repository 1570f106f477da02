#include "sweep/decimal_range.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

#include "console/number_conversion.h"
#include "sweep/sweep_failure.h"

namespace polloss {

namespace {

// value = units * 10^-scale, exactly.
struct Decimal {
  std::int64_t units;
  int scale;
};

constexpr int kMaxScale = 18;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// units * 10, or nothing on overflow.
std::optional<std::int64_t> timesTen(std::int64_t units) {
  std::int64_t result;
  if (__builtin_mul_overflow(units, std::int64_t{10}, &result)) return std::nullopt;
  return result;
}

// [+-]digits[.digits][(e|E)[+-]digits], the whole of [begin, end).
std::optional<Decimal> parseDecimal(const char* begin, const char* end) {
  const char* at = begin;
  bool negative = false;
  if (at != end && (*at == '+' || *at == '-')) negative = *at++ == '-';
  std::int64_t units = 0;
  int scale = 0;
  int digits = 0;
  bool inFraction = false;
  for (; at != end && (isDigit(*at) || (*at == '.' && !inFraction)); ++at) {
    if (*at == '.') {
      inFraction = true;
      continue;
    }
    auto shifted = timesTen(units);
    if (!shifted) return std::nullopt;
    units = *shifted + (*at - '0');
    if (inFraction) ++scale;
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (at != end && (*at == 'e' || *at == 'E')) {
    ++at;
    if (at != end && *at == '+') ++at;
    int exponent = 0;
    auto [stop, error] = std::from_chars(at, end, exponent);
    if (error != std::errc() || stop == at || exponent > 40 || exponent < -40) return std::nullopt;
    at = stop;
    scale -= exponent;
  }
  if (at != end) return std::nullopt;
  for (; scale < 0; ++scale) {
    auto shifted = timesTen(units);
    if (!shifted) return std::nullopt;
    units = *shifted;
  }
  if (scale > kMaxScale) return std::nullopt;
  return Decimal{negative ? -units : units, scale};
}

// The same value at a larger scale, or nothing on overflow.
std::optional<Decimal> rescaled(Decimal d, int scale) {
  for (; d.scale < scale; ++d.scale) {
    auto shifted = timesTen(d.units);
    if (!shifted) return std::nullopt;
    d.units = *shifted;
  }
  return d;
}

// "-1.50" for {-150, 2}; "0" for {0, 0}, never "-0".
std::string decimalText(std::int64_t units, int scale) {
  char digits[24];
  std::uint64_t magnitude =
      units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  auto [stop, error] = std::to_chars(digits, digits + sizeof digits, magnitude);
  std::string body(digits, stop);
  if (body.size() <= static_cast<std::size_t>(scale)) {
    body.insert(0, static_cast<std::size_t>(scale) + 1 - body.size(), '0');
  }
  if (scale > 0) body.insert(body.size() - static_cast<std::size_t>(scale), 1, '.');
  return units < 0 ? "-" + body : body;
}

GridPoint pointOf(std::string text) {
  // The text is plain decimal of at most 19 digits: always a valid token
  // whose value fits a float.
  const char* begin = text.data();
  FloatConversion conversion = convertNumberToken(begin, begin + text.size());
  return GridPoint{std::move(text), conversion.value};
}

[[noreturn]] void rejectAxis(std::string_view optionName, std::string_view axisText,
                             std::string_view why) {
  std::string message(optionName);
  message += " '";
  message += axisText;
  message += "': ";
  message += why;
  raiseUsageError(std::move(message));
}

Decimal valueOf(std::string_view optionName, std::string_view axisText, std::string_view part,
                std::string_view what) {
  auto d = parseDecimal(part.data(), part.data() + part.size());
  if (!d) {
    std::string why(what);
    why += part.empty() ? " is missing" : " is not a decimal number (at most 18 digits)";
    rejectAxis(optionName, axisText, why);
  }
  return *d;
}

}  // namespace

GridAxis parseAxis(std::string_view optionName, std::string_view axisText) {
  std::size_t first = axisText.find(':');
  if (first == std::string_view::npos) {
    Decimal d = valueOf(optionName, axisText, axisText, "the axial ratio");
    return GridAxis{{pointOf(decimalText(d.units, d.scale))}, false};
  }
  std::size_t second = axisText.find(':', first + 1);
  if (second == std::string_view::npos ||
      axisText.find(':', second + 1) != std::string_view::npos) {
    rejectAxis(optionName, axisText, "expected one value or START:STOP:STEP");
  }
  Decimal start = valueOf(optionName, axisText, axisText.substr(0, first), "START");
  Decimal stop =
      valueOf(optionName, axisText, axisText.substr(first + 1, second - first - 1), "STOP");
  Decimal step = valueOf(optionName, axisText, axisText.substr(second + 1), "STEP");
  if (step.units == 0) rejectAxis(optionName, axisText, "STEP must not be 0");

  int scale = std::max(start.scale, std::max(stop.scale, step.scale));
  auto a = rescaled(start, scale), b = rescaled(stop, scale), s = rescaled(step, scale);
  std::int64_t span;
  if (!a || !b || !s || __builtin_sub_overflow(b->units, a->units, &span)) {
    rejectAxis(optionName, axisText, "too many digits (at most 18)");
  }
  if ((span < 0 && s->units > 0) || (span > 0 && s->units < 0)) {
    rejectAxis(optionName, axisText,
               s->units > 0 ? "empty range (STOP is below START and STEP is positive)"
                            : "empty range (STOP is above START and STEP is negative)");
  }
  // span and step have one sign here, so the quotient is the last index.
  std::uint64_t lastIndex = static_cast<std::uint64_t>(span / s->units);
  if (lastIndex >= kMaxAxisPoints) {
    rejectAxis(optionName, axisText, "too many points (at most 1000000 on one axis)");
  }
  GridAxis axis{{}, true};
  axis.points.reserve(static_cast<std::size_t>(lastIndex) + 1);
  // |i*step| <= |span|, which fits, so neither product nor sum can overflow.
  for (std::uint64_t i = 0; i <= lastIndex; ++i) {
    std::int64_t units = a->units + static_cast<std::int64_t>(i) * s->units;
    axis.points.push_back(pointOf(decimalText(units, scale)));
  }
  return axis;
}

}  // namespace polloss
