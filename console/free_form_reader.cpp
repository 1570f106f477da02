#include "console/free_form_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/message_catalogue.h"
#include "console/number_conversion.h"

namespace polloss {

namespace {

constexpr std::size_t kQuotedTextLimit = 2049;

enum class ValueKind { empty, slash, number, truth, quoted, pair };

struct FreeFormValue {
  ValueKind kind = ValueKind::empty;
  float number = 0.0f;  // number: its value; truth: -1 or 0; pair: its first part
  // number: a conversion error, raised when the value is stored, so that each
  // copy of a repeat raises it in its own position.
  ScanError error = ScanError::none;
};

// The state of one readRealPair; nothing of it outlives the read.
struct FreeFormScan {
  std::int32_t repeatCount = 0;  // copies of `repeated` still to hand out
  FreeFormValue repeated;
  bool slashEnded = false;        // a slash has ended the read
  bool afterCommaOrStart = true;  // last non-blank character met was a comma, or none met yet
  // Scan position in the current record; moved to the next record by fetchLine.
  const char* at = nullptr;
  const char* end = nullptr;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isQuote(char c) { return c == '\'' || c == '"'; }
bool isTruthLetter(char c) { return c == 'T' || c == 't' || c == 'F' || c == 'f'; }

bool isExponentLetter(char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q';
}

bool endsTruthValue(char c) { return isBlank(c) || c == ',' || c == '/' || c == ')'; }

void fetchLine(InputUnit& unit, FreeFormScan& scan) {
  readRecord(unit);
  const std::string_view record = currentRecord(unit);
  scan.at = record.data();
  scan.end = record.data() + record.size();
}

// Leaves scan.at on a non-blank character, fetching lines as needed.
void skipBlanksAndLineEnds(InputUnit& unit, FreeFormScan& scan) {
  for (;;) {
    scan.at = std::find_if_not(scan.at, scan.end, isBlank);
    if (scan.at != scan.end) return;
    fetchLine(unit, scan);
  }
}

// The end of the number token at scan.at; a malformed token is error 59.
const char* numberTokenEnd(const InputUnit& unit, const FreeFormScan& scan) {
  const TokenScan token = scanNumberToken(scan.at, scan.end);
  if (token.error != ScanError::none) raiseInputError(unit, kSyntaxError);
  return token.stop;
}

float convertOrRaise(const InputUnit& unit, const char* begin, const char* end) {
  const FloatConversion conversion = convertNumberToken(begin, end);
  if (conversion.error != ScanError::none) raiseInputError(unit, kConversionError);
  return conversion.value;
}

bool startsTruthValue(const FreeFormScan& scan) {
  if (isTruthLetter(*scan.at)) return true;
  return *scan.at == '.' && scan.end - scan.at > 1 && isTruthLetter(scan.at[1]);
}

FreeFormValue scanTruthValue(FreeFormScan& scan) {
  const char letter = *scan.at == '.' ? scan.at[1] : *scan.at;
  scan.at = std::find_if(scan.at, scan.end, endsTruthValue);
  return {ValueKind::truth, letter == 'T' || letter == 't' ? -1.0f : 0.0f};
}

// The text is scanned to its closing quote, so that its form and length are
// judged before a number position refuses it.
FreeFormValue scanQuotedText(InputUnit& unit, FreeFormScan& scan) {
  const char quote = *scan.at++;
  std::size_t length = 0;
  for (;;) {
    if (scan.at == scan.end) {
      fetchLine(unit, scan);  // a line end adds no character
      continue;
    }
    if (*scan.at++ == quote) {
      // A quote that ends its line closes the text: the doubled quote that
      // stands for one quote character must be on one line.
      if (scan.at == scan.end || *scan.at != quote) break;
      ++scan.at;
    }
    if (++length > kQuotedTextLimit) raiseInputError(unit, kSyntaxError);
  }
  return {ValueKind::quoted, 0.0f};
}

// ",[sign]digits[.digits][letter digits])" with no blank; returns the
// position after ')', or nullptr when the form is broken.
const char* pairSecondPartEnd(const char* at, const char* end) {
  const auto skipDigits = [end](const char* from) { return std::find_if_not(from, end, isDigit); };
  if (at == end || *at != ',') return nullptr;
  ++at;
  if (at != end && (*at == '+' || *at == '-')) ++at;
  const char* digitsEnd = skipDigits(at);
  if (digitsEnd == at) return nullptr;
  at = digitsEnd;
  if (at != end && *at == '.') at = skipDigits(at + 1);
  if (at != end && isExponentLetter(*at)) at = skipDigits(at + 1);
  if (at == end || *at != ')') return nullptr;
  return at + 1;
}

FreeFormValue scanPair(InputUnit& unit, FreeFormScan& scan) {
  ++scan.at;
  skipBlanksAndLineEnds(unit, scan);
  // Only a number can stand in a number position, so an empty first part, a
  // truth value or quoted text there is a malformed pair.
  if (isQuote(*scan.at) || startsTruthValue(scan)) raiseInputError(unit, kSyntaxError);
  const char* tokenEnd = numberTokenEnd(unit, scan);
  // A repeat count has no meaning inside a pair.
  if (tokenEnd != scan.end && *tokenEnd == '*') raiseInputError(unit, kSyntaxError);
  // Converted before the second part is checked: its 64 comes first, and
  // like every error of a first value it ends the read at once.
  const float value = convertOrRaise(unit, scan.at, tokenEnd);
  scan.at = tokenEnd;
  skipBlanksAndLineEnds(unit, scan);
  const char* after = pairSecondPartEnd(scan.at, scan.end);
  if (after == nullptr) raiseInputError(unit, kSyntaxError);
  scan.at = after;
  return {ValueKind::pair, value};
}

FreeFormValue scanValueAt(InputUnit& unit, FreeFormScan& scan, bool afterRepeat);

// "r*" at scan.at, the count's token ending at countEnd. Sets up the copies
// and returns the first one.
FreeFormValue scanRepeat(InputUnit& unit, FreeFormScan& scan, const char* countEnd) {
  const CountConversion count = convertRepeatCount(scan.at, countEnd);
  if (count.error != ScanError::none) raiseInputError(unit, kConversionError);
  scan.at = countEnd + 1;
  FreeFormValue value;
  if (scan.at == scan.end || isBlank(*scan.at) || *scan.at == ',') {
    if (scan.at != scan.end) scan.afterCommaOrStart = *scan.at++ == ',';
  } else {
    // What follows the '*' directly is the value, read as any value is but
    // with no blanks to skip: "2*/" ends the read as "/" would.
    value = scanValueAt(unit, scan, true);
  }
  scan.repeatCount = std::max(count.count, std::int32_t{1}) - 1;
  scan.repeated = value;
  return value;
}

// The value starting at the non-blank, non-comma character at scan.at.
FreeFormValue scanValueAt(InputUnit& unit, FreeFormScan& scan, bool afterRepeat) {
  scan.afterCommaOrStart = false;
  const char c = *scan.at;
  if (c == '/') {
    scan.slashEnded = true;
    return {ValueKind::slash, 0.0f};
  }
  if (c == '(') return scanPair(unit, scan);
  if (c == ')') raiseInputError(unit, kSyntaxError);
  if (isQuote(c)) return scanQuotedText(unit, scan);
  if (startsTruthValue(scan)) return scanTruthValue(scan);
  const char* tokenEnd = numberTokenEnd(unit, scan);
  if (tokenEnd != scan.end && *tokenEnd == '*') {
    // "2*3*4": a count where the repeated value should be is refused rather
    // than read as a repeat of repeats.
    if (afterRepeat) raiseInputError(unit, kSyntaxError);
    return scanRepeat(unit, scan, tokenEnd);
  }
  // Converted straight from the record, however long the token: its value
  // depends only on its first significant digits and its exponent.
  const FloatConversion conversion = convertNumberToken(scan.at, tokenEnd);
  scan.at = tokenEnd;
  return {ValueKind::number, conversion.value, conversion.error};
}

FreeFormValue locateNextValue(InputUnit& unit, FreeFormScan& scan) {
  for (;;) {
    skipBlanksAndLineEnds(unit, scan);
    if (*scan.at != ',') return scanValueAt(unit, scan, false);
    ++scan.at;
    if (scan.afterCommaOrStart) return {ValueKind::empty, 0.0f};
    scan.afterCommaOrStart = true;  // the separator after the previous value
  }
}

// Every error is raised as soon as it is found, in the first position too:
// the read ends there and the second value is never looked for.
void storeValue(const InputUnit& unit, const FreeFormValue& value, float& variable) {
  switch (value.kind) {
    case ValueKind::empty:
    case ValueKind::slash:
      return;
    case ValueKind::number:
      if (value.error != ScanError::none) raiseInputError(unit, kConversionError);
      variable = value.number;
      return;
    case ValueKind::truth:
    case ValueKind::pair:
      variable = value.number;
      return;
    case ValueKind::quoted:
      raiseInputError(unit, kConversionError);
  }
}

void settlePosition(InputUnit& unit, FreeFormScan& scan, float& variable) {
  if (scan.slashEnded) return;
  FreeFormValue value;
  if (scan.repeatCount > 0) {
    --scan.repeatCount;
    value = scan.repeated;
  } else {
    value = locateNextValue(unit, scan);
  }
  storeValue(unit, value, variable);
}

}  // namespace

void readRealPair(InputUnit& unit, float& first, float& second) {
  FreeFormScan scan;
  // Always a fresh line: what an earlier read left on its line is dropped.
  fetchLine(unit, scan);
  settlePosition(unit, scan, first);
  settlePosition(unit, scan, second);
  // Copies left in a repeat and the rest of the line are dropped with scan.
}

}  // namespace polloss
