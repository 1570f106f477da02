#include "sweep/csv_list.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "calc/hand_words.h"
#include "console/number_conversion.h"
#include "console/shortest_float.h"
#include "sweep/decimal_range.h"
#include "sweep/text_checks.h"

namespace polloss {

namespace {

enum class CsvState { fieldStart, unquoted, quoted, quoteInQuoted };

// At a line end: LF, or CR LF. Returns the first character after it, or
// nullptr when `at` is not a line end.
const char* afterLineEnd(const char* at, const char* end) {
  if (*at == '\n') return at + 1;
  if (*at == '\r' && at + 1 != end && at[1] == '\n') return at + 2;
  return nullptr;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool equalFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'A' && x <= 'Z' ? x + ('a' - 'A') : x) == y;
         });
}

// A quoted field holding a doubled quote: the one kind whose value is not
// its raw bytes.
bool holdsDoubledQuote(const CsvField& field) {
  return field.quoted && field.raw.find('"') != std::string_view::npos;
}

// The field's value as one scratch text: its raw bytes, or the unquoted text.
std::string_view valueOf(const CsvField& field, std::string& scratch) {
  if (!holdsDoubledQuote(field)) return field.raw;
  scratch = fieldText(field);
  return scratch;
}

// The converters below take a field's value and say whether it was good;
// only when it was not do they write the problem into `why`, so that a good
// row builds no text.

bool badNumber(std::string_view text, std::string_view column, std::string_view what,
               std::string& why) {
  why =
      "bad number '" + shownField(text) + "' in column " + std::string(column) + std::string(what);
  return false;
}

bool convertNumber(std::string_view value, std::string_view column, float& number,
                   RatioText& shortest, std::string& why) {
  char written[kShortestFloatRoom];
  const char* end = nullptr;
  ShortDecimal decimal;
  // Most fields hold the bare number: blanks around it are looked for only
  // when it does not read as one.
  std::string_view text = value;
  bool isShort = readShortDecimal(text.data(), text.data() + text.size(), decimal);
  if (!isShort && (text = trimmed(value)).size() != value.size()) {
    isShort = readShortDecimal(text.data(), text.data() + text.size(), decimal);
  }
  if (isShort) {
    number = decimal.value;
    end = writeShortestOfDigits(written, number, decimal.digits, decimal.count, decimal.exponent);
  } else {
    // An exponent, many digits, the ends of the range, or no number at all.
    if (!isPlainDecimal(text)) return badNumber(text, column, "", why);
    FloatConversion conversion = convertNumberToken(text.data(), text.data() + text.size());
    if (conversion.error != ScanError::none) return badNumber(text, column, " (out of range)", why);
    number = conversion.value;
    end = writeShortestFloat(written, number);
  }
  shortest.length = static_cast<unsigned char>(end - written);
  std::memcpy(shortest.text, written, sizeof shortest.text);
  return true;
}

bool badSense(std::string_view text, std::string_view column, std::string& why) {
  why = "bad sense '" + shownField(text) + "' in column " + std::string(column) +
        " (expected R, RH, RHCP, RI or RIGHT, or L, LH, LHCP, LE or LEFT)";
  return false;
}

bool convertHand(std::string_view value, std::string_view column, Hand& hand, std::string& why) {
  return handOf(value, hand) || badSense(value, column, why);
}

bool convertExtra(const CsvField& field, std::string_view column, std::string& text,
                  std::string& why) {
  // Into the row's own text, whose room the next row read into it reuses.
  if (holdsDoubledQuote(field)) {
    text = fieldText(field);
  } else {
    text.assign(field.raw);
  }
  if (!isValidUtf8(text)) {
    why = "column " + std::string(column) + " is not UTF-8 text";
    return false;
  }
  if (hasControlCharacter(text)) {
    why = "control character in column " + std::string(column);
    return false;
  }
  return true;
}

std::string fieldCountProblem(std::size_t got, std::size_t expected) {
  return std::to_string(got) + (got == 1 ? " field" : " fields") + ", expected " +
         std::to_string(expected);
}

// The row of one record; false with the problem in `why`.
bool convertRecord(ListReader& reader, ListRow& row, std::string& why) {
  const std::vector<CsvField>& fields = reader.record.fields;
  if (fields.size() != reader.fieldCount) {
    why = fieldCountProblem(fields.size(), reader.fieldCount);
    return false;
  }
  auto value = [&](int column) { return valueOf(fields[reader.columnOf[column]], reader.scratch); };
  if (!convertNumber(value(0), kListColumns[0], row.xmitDb, row.xmitText, why) ||
      !convertNumber(value(1), kListColumns[1], row.recrDb, row.recrText, why) ||
      !convertHand(value(2), kListColumns[2], row.xmitHand, why) ||
      !convertHand(value(3), kListColumns[3], row.recrHand, why)) {
    return false;
  }
  row.extras.resize(reader.extraFields.size());
  for (std::size_t i = 0; i < reader.extraFields.size(); ++i) {
    const CsvField& field = fields[reader.extraFields[i]];
    if (!convertExtra(field, reader.extraNames[i], row.extras[i], why)) return false;
  }
  return true;
}

int knownColumn(std::string_view name) {
  for (int c = 0; c < 4; ++c) {
    if (equalFolded(name, kListColumns[c])) return c;
  }
  return -1;
}

bool namesAColumn(const std::vector<CsvField>& fields) {
  std::string scratch;
  return std::any_of(fields.begin(), fields.end(), [&](const CsvField& field) {
    return knownColumn(trimmed(valueOf(field, scratch))) >= 0;
  });
}

// Names the output's own columns take: a carried column may not take them.
constexpr std::string_view kTakenNames[] = {"senses", "min_loss_db", "max_loss_db", "note"};

std::string checkExtraName(const ListReader& reader, const std::string& name) {
  if (name.empty()) return "a header column has no name";
  if (!isValidUtf8(name) || hasControlCharacter(name)) {
    return "header column '" + shownField(name) + "' is not plain UTF-8 text";
  }
  bool taken = std::find(std::begin(kTakenNames), std::end(kTakenNames), name) != std::end(kTakenNames) ||
               std::find(reader.extraNames.begin(), reader.extraNames.end(), name) != reader.extraNames.end();
  return taken ? "header column '" + name + "' appears twice or is a column of the output" : "";
}

// Takes a header's columns; returns a problem text.
std::string takeHeader(ListReader& reader) {
  const std::vector<CsvField>& fields = reader.record.fields;
  bool seen[4] = {};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string name(trimmed(fieldText(fields[i])));
    int column = knownColumn(name);
    if (column >= 0 && seen[column]) return "header names " + std::string(kListColumns[column]) + " twice";
    if (column >= 0) {
      seen[column] = true;
      reader.columnOf[column] = static_cast<int>(i);
      continue;
    }
    std::string why = checkExtraName(reader, name);
    if (!why.empty()) return why;
    reader.extraNames.push_back(name);
    reader.extraFields.push_back(i);
  }
  for (int c = 0; c < 4; ++c) {
    if (!seen[c]) return "header has no column " + std::string(kListColumns[c]);
  }
  reader.fieldCount = fields.size();
  return "";
}

// Without a header: the four columns first, the others named by position.
std::string takePositions(ListReader& reader) {
  std::size_t count = reader.record.fields.size();
  if (count < 4) {
    return fieldCountProblem(count, 4) +
           " (xmit_ar_db,recr_ar_db,xmit_sense,recr_sense, or a header naming them)";
  }
  for (std::size_t i = 4; i < count; ++i) {
    reader.extraNames.push_back("column" + std::to_string(i + 1));
    reader.extraFields.push_back(i);
  }
  reader.fieldCount = count;
  return "";
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

bool handOf(std::string_view text, Hand& hand) {
  // The vocabulary every face shares; a list's rows have no linear antenna.
  switch (handWordOf(text)) {
    case HandWord::right:
      hand = Hand::right;
      return true;
    case HandWord::left:
      hand = Hand::left;
      return true;
    case HandWord::linear:
    case HandWord::unknown:
      break;
  }
  return false;
}

std::string shownField(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (char c : text) {
    if (shown.size() >= 40) return shown + "...";
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
      shown += c;
    } else {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    }
  }
  return shown;
}

std::string fieldText(const CsvField& field) {
  std::string text;
  text.reserve(field.raw.size());
  for (std::size_t i = 0; i < field.raw.size(); ++i) {
    text += field.raw[i];
    if (field.quoted && field.raw[i] == '"') ++i;  // the second of a doubled quote
  }
  return text;
}

namespace {

// The next quote in [at, end), or end; counts the line ends passed.
const char* quotedTextEnd(const char* at, const char* end, int& lines) {
  for (; at != end && *at != '"'; ++at) {
    if (*at == '\n') ++lines;
  }
  return at;
}

// The characters that end the text of an unquoted field, or are wrong in it.
constexpr auto kUnquotedStops = [] {
  std::array<bool, 256> stops{};
  for (unsigned char c : {',', '\n', '\r', '"'}) stops[c] = true;
  return stops;
}();

// The first of ',', LF, CR or '"' in [at, end), or end: most fields are
// short unquoted numbers and words, read here in one tight loop.
const char* unquotedTextEnd(const char* at, const char* end) {
  while (at != end && !kUnquotedStops[static_cast<unsigned char>(*at)]) ++at;
  return at;
}

// Where the text of the field being scanned ends, `at` being the byte after
// the field: a quoted field's text ends before its closing quote.
const char* fieldTextEnd(CsvState state, const char* at) {
  return state == CsvState::quoteInQuoted ? at - 1 : at;
}

}  // namespace

void scanCsvRecord(const char* begin, const char* end, CsvRecord& record) {
  record.fields.clear();
  record.fields.push_back({std::string_view(begin, std::size_t{0}), false});
  record.stop = end;
  record.linesSpanned = 0;
  record.ended = false;
  record.error.clear();
  CsvState state = CsvState::fieldStart;
  const char* fieldStart = begin;
  auto closeField = [&](const char* fieldEnd) {
    CsvField& field = record.fields.back();
    field.raw = std::string_view(fieldStart, static_cast<std::size_t>(fieldEnd - fieldStart));
  };
  for (const char* at = begin; at != end;) {
    char c = *at;
    switch (state) {
      case CsvState::quoted:
        at = quotedTextEnd(at, end, record.linesSpanned);
        if (at != end) {
          state = CsvState::quoteInQuoted;
          ++at;
        }
        continue;
      case CsvState::quoteInQuoted:
        if (c == '"') {  // a quote written twice
          state = CsvState::quoted;
          ++at;
          continue;
        }
        break;  // the closing quote: a separator or line end must follow
      case CsvState::fieldStart:
        if (c == '"') {
          state = CsvState::quoted;
          record.fields.back().quoted = true;
          fieldStart = ++at;
          continue;
        }
        [[fallthrough]];
      case CsvState::unquoted:
        state = CsvState::unquoted;
        at = unquotedTextEnd(at, end);
        if (at == end) continue;
        c = *at;
        if (c == '"') {
          record.error = "quote inside an unquoted field";
          return;
        }
        break;
    }
    // The end of an unquoted field, or the character after a closing quote.
    const char* fieldEnd = fieldTextEnd(state, at);
    if (const char* next = afterLineEnd(at, end)) {
      closeField(fieldEnd);
      record.stop = next;
      ++record.linesSpanned;
      record.ended = true;
      return;
    }
    if (c == ',') {
      closeField(fieldEnd);
      record.fields.push_back({std::string_view(at + 1, std::size_t{0}), false});
      fieldStart = at + 1;
      state = CsvState::fieldStart;
    } else if (state == CsvState::quoteInQuoted) {
      record.error = "text after a closing quote";
      return;
    } else {
      state = CsvState::unquoted;
    }
    ++at;
  }
  if (state == CsvState::quoted) {
    record.error = "unterminated quoted field";
    return;
  }
  closeField(fieldTextEnd(state, end));
}


namespace {

// The next record of [at, end), or why there is none yet.
ListStep nextRecord(ListReader& reader, const char*& at, const char* end, bool last,
                    ListProblem& problem) {
  if (!reader.started) {
    if (!last && static_cast<std::size_t>(end - at) < kByteOrderMark.size()) return ListStep::needMore;
    reader.started = true;
    if (std::string_view(at, static_cast<std::size_t>(end - at)).starts_with(kByteOrderMark)) {
      at += kByteOrderMark.size();
    }
  }
  if (at == end) return last ? ListStep::end : ListStep::needMore;
  scanCsvRecord(at, end, reader.record);
  const CsvRecord& record = reader.record;
  auto length = static_cast<std::size_t>(record.stop - at);
  if (length > kMaxRecordBytes) {
    reader.finished = true;
    problem = {reader.line, "record longer than " + std::to_string(kMaxRecordBytes) +
                                " bytes: not a list"};
    return ListStep::problem;
  }
  if (!record.ended && !last) return ListStep::needMore;
  long recordLine = reader.line;
  reader.line += record.linesSpanned;
  at = record.stop;
  if (!record.error.empty()) {
    reader.finished = true;
    problem = {recordLine, record.error};
    return ListStep::problem;
  }
  problem.line = recordLine;
  return ListStep::row;
}

}  // namespace

ListStep nextListRow(ListReader& reader, const char*& at, const char* end, bool last,
                     ListRow& row, ListProblem& problem) {
  for (;;) {
    if (reader.finished) return ListStep::end;
    ListStep step = nextRecord(reader, at, end, last, problem);
    if (step != ListStep::row) return step;
    const std::vector<CsvField>& fields = reader.record.fields;
    if (fields.size() == 1 && fields[0].raw.empty() && !fields[0].quoted) continue;
    if (!reader.columnsKnown) {
      reader.columnsKnown = true;
      bool header = namesAColumn(fields);
      problem.message = header ? takeHeader(reader) : takePositions(reader);
      if (!problem.message.empty()) {
        // A header that cannot be mapped leaves nothing to read; a first row
        // too short to hold the four columns leaves the next to decide.
        reader.finished = header;
        reader.columnsKnown = false;
        return ListStep::problem;
      }
      if (header) continue;
    }
    row.line = problem.line;
    return convertRecord(reader, row, problem.message) ? ListStep::row : ListStep::problem;
  }
}

}  // namespace polloss
