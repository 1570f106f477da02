/*
 * Reads a number text through a chain of checks, each ending in its own reading, and converts only
 * what has passed the syntax and digit checks. The control character scan also stands alone, so
 * that other texts can be screened by the same rule. No state is kept, and a refused text yields
 * the value 0.
 */
#include "web/text_arguments.h"

#include <cstddef>

#include "console/number_conversion.h"
#include "sweep/decimal_range.h"

namespace web {

namespace {

// polloss reads this many significant digits of a number and drops the rest.
constexpr int kSignificantDigits = 27;

// Indexed by Reading's values, so the order must follow the enum.
constexpr const char* kReadingTexts[kReadings] = {
    "ok",
    "empty",
    "holds a control character",
    "not a plain decimal number (such as 3, 0.5 or 1.5e1)",
    "more than 27 significant digits, which polloss would cut",
    "beyond the float range (polloss: input conversion error)",
};

// Digits of a plain decimal's mantissa between its first and last nonzero
// digit (the exponent and the point aside).
int significantDigits(std::string_view decimal) {
  int count = 0;
  // Zeros wait here until a later nonzero digit proves them interior: in 0.01020 the 1 counts one,
  // the 2 adds itself and the zero before it, and the last zero is dropped, giving 3.
  int zerosPending = 0;
  for (const char c : decimal) {
    if (c == 'e' || c == 'E') break;
    if (c < '0' || c > '9') continue;
    if (c == '0') {
      if (count > 0) ++zerosPending;
      continue;
    }
    count += zerosPending + 1;
    zerosPending = 0;
  }
  return count;
}

std::string_view withoutSpaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

long firstControlCharacter(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, a byte such as 0xC3 would be negative and pass for less than 0x20.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7f) return byte;
    // U+0080 to U+009F: C2 followed by 80 to 9F.
    if (byte == 0xc2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9f) return next;
    }
  }
  return -1;
}

NumberText readNumberText(std::string_view text) {
  // Scanned before trimming and parsing, so a lone tab is reported as control and not as
  // notDecimal.
  if (firstControlCharacter(text) >= 0) return {Reading::control, 0};
  const std::string_view decimal = withoutSpaces(text);
  if (decimal.empty()) return {Reading::empty, 0};
  if (!polloss::isPlainDecimal(decimal)) return {Reading::notDecimal, 0};
  if (significantDigits(decimal) > kSignificantDigits) return {Reading::tooManyDigits, 0};
  const polloss::FloatConversion conversion =
      polloss::convertNumberToken(decimal.data(), decimal.data() + decimal.size());
  if (conversion.error != polloss::ScanError::none) return {Reading::outOfRange, 0};
  return {Reading::ok, conversion.value};
}

const char* readingText(Reading reading) {
  const auto index = static_cast<int>(reading);
  // The bridge casts whatever int it is given, so the index may lie outside the table.
  return index >= 0 && index < kReadings ? kReadingTexts[index] : "unknown reading";
}

std::string controlCharacterMessage(std::string_view option, long codePoint) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string message(option);
  message += ": the text holds the control character U+00";
  // Two hex digits are enough, as the scan returns at most 0x9F.
  message += kHex[(codePoint >> 4) & 0xf];
  message += kHex[codePoint & 0xf];
  return message;
}

}  // namespace web
