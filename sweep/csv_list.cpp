#include "sweep/csv_list.h"

#include <cstdint>
#include <cstring>

#include "console/number_conversion.h"
#include "console/sense_code_reader.h"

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

bool startsLikeNumber(std::string_view field) {
  field = trimmed(field);
  if (field.empty()) return false;
  char c = field.front();
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

constexpr const char* kColumns[] = {"xmit_ar_db", "recr_ar_db", "xmit_sense", "recr_sense"};

std::string badNumber(const CsvField& field, int column, std::string_view why) {
  std::string problem = "bad number '" + fieldText(field) + "' in column ";
  problem += kColumns[column];
  problem += why;
  return problem;
}

NumberMemo::Slot& slotFor(NumberMemo& memo, std::string_view text) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return memo.slots[hash % NumberMemo::kSlots];
}

// The field as one number token of polloss's reader, or a problem text.
std::string convertField(const CsvField& field, int column, NumberMemo& memo, float& value) {
  std::string_view text = trimmed(field.raw);
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (text.empty() || (field.quoted && text.find('"') != std::string_view::npos)) {
    return badNumber(field, column, "");
  }
  NumberMemo::Slot* slot = nullptr;
  if (text.size() <= NumberMemo::kLongest) {
    slot = &slotFor(memo, text);
    if (std::string_view(slot->text, slot->length) == text) {
      value = slot->value;
      return "";
    }
  }
  TokenScan scan = scanNumberToken(begin, end);
  if (scan.error != ScanError::none || scan.stop != end) return badNumber(field, column, "");
  FloatConversion conversion = convertNumberToken(begin, end);
  if (conversion.error != ScanError::none) return badNumber(field, column, " (out of range)");
  value = conversion.value;
  if (slot != nullptr) {
    std::memcpy(slot->text, text.data(), text.size());
    slot->length = static_cast<unsigned char>(text.size());
    slot->value = value;
  }
  return "";
}

std::string senseText(const CsvField& field) {
  if (!field.quoted) return std::string(trimmed(field.raw));
  std::string text = fieldText(field);
  return std::string(trimmed(text));
}

// The row of one record, or a problem text.
std::string convertRecord(const std::vector<CsvField>& fields, NumberMemo& memo, ListRow& row) {
  if (fields.size() != 4) {
    return std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields") +
           ", expected 4 (xmit_ar_db,recr_ar_db,xmit_sense,recr_sense)";
  }
  std::string problem = convertField(fields[0], 0, memo, row.xmitDb);
  if (problem.empty()) problem = convertField(fields[1], 1, memo, row.recrDb);
  if (!problem.empty()) return problem;
  row.xmitSense = senseText(fields[2]);
  row.recrSense = senseText(fields[3]);
  if (row.xmitSense.empty()) return "empty sense in column xmit_sense";
  if (row.recrSense.empty()) return "empty sense in column recr_sense";
  row.xmitSenseCode = senseCodeOf(row.xmitSense);
  row.recrSenseCode = senseCodeOf(row.recrSense);
  return "";
}

}  // namespace

std::string fieldText(const CsvField& field) {
  std::string text;
  text.reserve(field.raw.size());
  for (std::size_t i = 0; i < field.raw.size(); ++i) {
    text += field.raw[i];
    if (field.quoted && field.raw[i] == '"') ++i;  // the second of a doubled quote
  }
  return text;
}

void scanCsvRecord(const char* begin, const char* end, CsvRecord& record) {
  record.fields.clear();
  record.fields.push_back({std::string_view(begin, 0), false});
  record.stop = end;
  record.linesSpanned = 0;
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
        if (c == '"') {
          state = CsvState::quoteInQuoted;
        } else if (c == '\n') {
          ++record.linesSpanned;
        }
        ++at;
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
        break;
      case CsvState::unquoted:
        if (c == '"') {
          record.error = "quote inside an unquoted field";
          return;
        }
        break;
    }
    // The end of an unquoted field, or the character after a closing quote.
    const char* fieldEnd = state == CsvState::quoteInQuoted ? at - 1 : at;
    if (const char* next = afterLineEnd(at, end)) {
      closeField(fieldEnd);
      record.stop = next;
      ++record.linesSpanned;
      return;
    }
    if (c == ',') {
      closeField(fieldEnd);
      record.fields.push_back({std::string_view(at + 1, 0), false});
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
  closeField(state == CsvState::quoteInQuoted ? end - 1 : end);
}

ListCursor startList(const char* begin, const char* end) {
  return ListCursor{begin, end, 1, true, {}, {}};
}

ListStep nextListRow(ListCursor& cursor, ListRow& row, ListProblem& problem) {
  CsvRecord& record = cursor.record;
  while (cursor.at != cursor.end) {
    scanCsvRecord(cursor.at, cursor.end, record);
    long recordLine = cursor.line;
    cursor.line += record.linesSpanned;
    cursor.at = record.stop;
    if (!record.error.empty()) {
      problem = {recordLine, record.error};
      return ListStep::problem;  // stop is end: the next call ends the list
    }
    if (record.fields.size() == 1 && record.fields[0].raw.empty()) continue;
    bool isFirst = cursor.first;
    cursor.first = false;
    if (isFirst && !startsLikeNumber(record.fields[0].raw)) continue;
    row.line = recordLine;
    std::string why = convertRecord(record.fields, cursor.memo, row);
    if (why.empty()) return ListStep::row;
    problem = {recordLine, std::move(why)};
    return ListStep::problem;
  }
  return ListStep::end;
}

ListReading readListRows(const char* begin, const char* end) {
  ListReading reading;
  ListCursor cursor = startList(begin, end);
  ListRow row;
  ListProblem problem;
  for (;;) {
    switch (nextListRow(cursor, row, problem)) {
      case ListStep::row:
        reading.rows.push_back(row);
        continue;
      case ListStep::problem:
        reading.problems.push_back(problem);
        continue;
      case ListStep::end:
        return reading;
    }
  }
}

}  // namespace polloss
