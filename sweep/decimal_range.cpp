/*
 * Turns the text of one sweep axis into grid points without doing floating-point arithmetic on the
 * way. formOf splits a number into sign, digits and exponent, parseDecimal packs these into an
 * integer and a decimal scale, and valueOf turns a failure into a usage error that names the
 * option. parseAxis then brings START, STOP and STEP to one scale, so that counting and stepping
 * are integer work. A float first appears in pointOf, which converts the finished text of a point.
 * parseRatioAxis adds the linear words and the 0 dB floor on top.
 */
#include "sweep/decimal_range.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

#include "console/number_conversion.h"
#include "sweep/sweep_failure.h"

namespace polloss {

namespace {

// value = units * 10^-scale, exactly.
struct Decimal {
  std::int64_t units;
  // parseDecimal leaves this between 0 and kMaxScale: "1.5" is {15, 1} and "2e1" is {20, 0}, never
  // a negative scale.
  int scale;
};

// 10^18 is the largest power of ten that a signed 64-bit integer holds.
constexpr int kMaxScale = 18;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// units * 10, or nothing on overflow.
std::optional<std::int64_t> timesTen(std::int64_t units) {
  // The builtin reports overflow through its return value; a plain signed multiplication that
  // overflowed would be undefined.
  std::int64_t result;
  if (__builtin_mul_overflow(units, std::int64_t{10}, &result)) return std::nullopt;
  return result;
}

// The parts of a plain decimal: where its digits are and its exponent.
struct DecimalForm {
  bool valid = false;
  bool negative = false;
  std::string_view digits;  // the digits before the exponent, point included
  long exponent = 0;        // clamped to +-100000: beyond that nothing fits anyway
};

// One pass from left to right; an early return leaves valid false. "-1.5e2" gives negative, digits
// "1.5" and exponent 2. The digits are a view into text, so they last only as long as the caller's
// characters.
DecimalForm formOf(std::string_view text) {
  DecimalForm form;
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) form.negative = text[at++] == '-';
  std::size_t mantissa = at;
  int digitCount = 0;
  bool point = false;
  // A second point ends the scan, so "1.2.3" stops before ".3" and then fails the test for the end
  // of the text.
  for (; at < text.size() && (isDigit(text[at]) || (text[at] == '.' && !point)); ++at) {
    if (text[at] == '.')
      point = true;
    else
      ++digitCount;
  }
  // Refuses "", "-", "." and "e5", which hold no digit before an exponent.
  if (digitCount == 0) return form;
  form.digits = text.substr(mantissa, at - mantissa);
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    bool negativeExponent = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
      negativeExponent = text[at++] == '-';
    std::size_t first = at;
    for (; at < text.size() && isDigit(text[at]); ++at) {
      // Clamping at each digit, not once at the end, keeps a very long exponent from overflowing:
      // the largest intermediate is 1000009.
      form.exponent = std::min(100000L, form.exponent * 10 + (text[at] - '0'));
    }
    // "1e" and "1e+" have an exponent mark without digits.
    if (at == first) return form;
    if (negativeExponent) form.exponent = -form.exponent;
  }
  // Anything left over makes the text invalid: "1-2" stops at the minus sign.
  form.valid = at == text.size();
  return form;
}

enum class DecimalProblem { none, syntax, range };

struct ParsedDecimal {
  Decimal value;
  DecimalProblem problem;
};

// A plain decimal as units * 10^-scale, exactly, or why it is not one.
ParsedDecimal parseDecimal(std::string_view text) {
  DecimalForm form = formOf(text);
  if (!form.valid) return {{0, 0}, DecimalProblem::syntax};
  std::int64_t units = 0;
  // The exponent moves the point before any digit is read, and each fraction digit then adds one.
  // "12.5e1" starts at -1 and ends as units 125, scale 0.
  long scale = -form.exponent;
  bool inFraction = false;
  for (char c : form.digits) {
    if (c == '.') {
      inFraction = true;
      continue;
    }
    auto shifted = timesTen(units);
    if (!shifted) return {{0, 0}, DecimalProblem::range};
    // The last digit may carry a value just past the range over its edge.
    if (__builtin_add_overflow(*shifted, c - '0', &units)) return {{0, 0}, DecimalProblem::range};
    if (inFraction) ++scale;
  }
  // A scale still negative means zeros to append, as in "2e1". Nonzero units overflow within a few
  // rounds; zero never does, and the exponent's clamp bounds its rounds.
  for (; scale < 0; ++scale) {
    auto shifted = timesTen(units);
    if (!shifted) return {{0, 0}, DecimalProblem::range};
    units = *shifted;
  }
  // Trailing zeros beyond the finest scale carry no digit.
  for (; scale > kMaxScale && units % 10 == 0 && units != 0; --scale) units /= 10;
  // Zero is exact at any scale, so "0e-50" is accepted with scale 18 while "0.00" keeps its scale
  // of 2.
  if (units == 0) scale = std::min(scale, static_cast<long>(kMaxScale));
  if (scale > kMaxScale) return {{0, 0}, DecimalProblem::range};
  // The digits were gathered as a positive number, so negating cannot overflow, and "-0" becomes
  // plain 0.
  return {{form.negative ? -units : units, static_cast<int>(scale)}, DecimalProblem::none};
}

// The same value at a larger scale, or nothing on overflow.
std::optional<Decimal> rescaled(Decimal d, int scale) {
  // The scale only grows, so no digit is lost: {5, 0} at scale 2 is {500, 2}. A scale already
  // reached returns d unchanged.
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
  // Negating in unsigned arithmetic is defined even for the lowest 64-bit value, whose magnitude
  // has no signed counterpart.
  std::uint64_t magnitude =
      units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  auto [stop, error] = std::to_chars(digits, digits + sizeof digits, magnitude);
  std::string body(digits, stop);
  // Pads with zeros until one digit stands before the point: {5, 2} goes from "5" to "005" and
  // then to "0.05".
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
  // The conversion reads the characters of text, so it has to finish before text is moved into the
  // point.
  FloatConversion conversion = convertNumberToken(begin, begin + text.size());
  return GridPoint{std::move(text), conversion.value};
}

// Because this never returns, callers may use the values they checked right after the call without
// another branch.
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
  ParsedDecimal d = parseDecimal(part);
  if (d.problem != DecimalProblem::none) {
    std::string why(what);
    // An empty part also counts as a syntax problem, so it is tested first: "0::1" says that STOP
    // is missing.
    if (part.empty()) {
      why += " is missing";
    } else if (d.problem == DecimalProblem::syntax) {
      why += " is not a plain decimal number";
    } else {
      why += " is out of range (at most 18 digits, from 1e-18 to 9e18)";
    }
    rejectAxis(optionName, axisText, why);
  }
  return d.value;
}

// What a single value of the option is, for its messages.
std::string_view valueWordOf(std::string_view optionName) {
  if (optionName.ends_with("tilt")) return "the tilt";
  if (optionName == "--xmit" || optionName == "--recr") return "the axial ratio";
  return "the value";
}

}  // namespace

bool isPlainDecimal(std::string_view text) { return formOf(text).valid; }

GridAxis parseAxis(std::string_view optionName, std::string_view axisText, std::size_t maxPoints) {
  std::size_t first = axisText.find(':');
  if (first == std::string_view::npos) {
    // The value is written anew from its units, so "+2e1" becomes the point "20".
    Decimal d = valueOf(optionName, axisText, axisText, valueWordOf(optionName));
    return GridAxis{{pointOf(decimalText(d.units, d.scale))}, false};
  }
  std::size_t second = axisText.find(':', first + 1);
  // Exactly two colons are accepted; one or three end in the same message.
  if (second == std::string_view::npos ||
      axisText.find(':', second + 1) != std::string_view::npos) {
    rejectAxis(optionName, axisText, "expected one value or START:STOP:STEP");
  }
  // The parts are read in written order, so with several bad ones the message names the first.
  Decimal start = valueOf(optionName, axisText, axisText.substr(0, first), "START");
  Decimal stop =
      valueOf(optionName, axisText, axisText.substr(first + 1, second - first - 1), "STOP");
  Decimal step = valueOf(optionName, axisText, axisText.substr(second + 1), "STEP");
  // Must come before the division by the step below.
  if (step.units == 0) rejectAxis(optionName, axisText, "STEP must not be 0");

  // The finest of the three scales: 0:1:0.25 becomes 0, 100 and 25 at scale 2.
  int scale = std::max(start.scale, std::max(stop.scale, step.scale));
  auto a = rescaled(start, scale);
  auto b = rescaled(stop, scale);
  auto s = rescaled(step, scale);
  std::int64_t span;
  // The short circuit keeps the units from being read unless all three rescaled. The difference
  // needs its own check, since -9e18 and 9e18 each fit but their distance does not.
  if (!a || !b || !s || __builtin_sub_overflow(b->units, a->units, &span)) {
    rejectAxis(optionName, axisText,
               "out of range (at most 18 digits once START, STOP and STEP share their decimals)");
  }
  // A span of 0 passes with either sign of STEP, so 2:2:1 is a range of one point.
  if ((span < 0 && s->units > 0) || (span > 0 && s->units < 0)) {
    rejectAxis(optionName, axisText,
               s->units > 0 ? "empty range (STOP is below START and STEP is positive)"
                            : "empty range (STOP is above START and STEP is negative)");
  }
  // span and step have one sign here, so the quotient is the last index.
  auto lastIndex = static_cast<std::uint64_t>(span / s->units);
  // Indices start at 0, so lastIndex + 1 points would be made; hence >=. The test stands before
  // the reserve so that a huge range is refused without allocating for it.
  if (lastIndex >= maxPoints) {
    std::string why = "too many points (at most ";
    why += std::to_string(maxPoints);
    why += " on one axis)";
    rejectAxis(optionName, axisText, why);
  }
  GridAxis axis{{}, true};
  axis.points.reserve(static_cast<std::size_t>(lastIndex) + 1);
  // |i*step| <= |span|, which fits, so neither product nor sum can overflow.
  for (std::uint64_t i = 0; i <= lastIndex; ++i) {
    // For 10:0:-4 the last index is 2, and the units run 10, 6, 2.
    std::int64_t units = a->units + static_cast<std::int64_t>(i) * s->units;
    axis.points.push_back(pointOf(decimalText(units, scale)));
  }
  return axis;
}

bool isLinearWord(std::string_view text) {
  static constexpr std::string_view kWords[] = {"linear", "inf", "+inf", "infinity"};
  for (std::string_view word : kWords) {
    // The sizes must agree first, because std::equal reads as many characters of word as text has.
    if (text.size() == word.size() &&
        std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
          // Only the input is lowered, since kWords is in lower case already; the ASCII test does
          // not depend on the locale.
          return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
        })) {
      return true;
    }
  }
  return false;
}

GridAxis parseRatioAxis(std::string_view optionName, std::string_view axisText,
                        std::size_t maxPoints) {
  // Tested before parseAxis, which would refuse these words as not being decimals.
  if (isLinearWord(axisText)) {
    GridAxis linear;
    linear.points.push_back(
        {std::string(kLinearRatioText), std::numeric_limits<float>::infinity()});
    return linear;
  }
  GridAxis axis = parseAxis(optionName, axisText, maxPoints);
  // A falling range such as 3:-1:-1 starts within bounds, so the points are checked one by one and
  // the message names the first one below 0.
  for (const GridPoint& point : axis.points) {
    if (point.value < 0) {
      rejectAxis(optionName, axisText,
                 point.text +
                     " dB is below 0 dB, and an axial ratio is at least 0 dB (a list's ratios "
                     "may carry their hand in the sign: --input with --signed-ratios)");
    }
  }
  return axis;
}

}  // namespace polloss
