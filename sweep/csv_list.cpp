#include "sweep/csv_list.h"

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

// The field as one number token of polloss's reader, or a problem text.
std::string convertField(std::string_view field, int column, float& value) {
  std::string_view text = trimmed(field);
  const char* begin = text.data();
  const char* end = begin + text.size();
  std::string problem = "bad number '";
  problem += field;
  problem += "' in column ";
  problem += kColumns[column];
  if (text.empty()) return problem;
  TokenScan scan = scanNumberToken(begin, end);
  if (scan.error != ScanError::none || scan.stop != end) return problem;
  FloatConversion conversion = convertNumberToken(begin, end);
  if (conversion.error != ScanError::none) return problem + " (out of range)";
  value = conversion.value;
  return "";
}

// The row of one record, or a problem text.
std::string convertRecord(const std::vector<std::string>& fields, ListRow& row) {
  if (fields.size() != 4) {
    return std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields") +
           ", expected 4 (xmit_ar_db,recr_ar_db,xmit_sense,recr_sense)";
  }
  std::string problem = convertField(fields[0], 0, row.xmitDb);
  if (problem.empty()) problem = convertField(fields[1], 1, row.recrDb);
  if (!problem.empty()) return problem;
  row.xmitSense = trimmed(fields[2]);
  row.recrSense = trimmed(fields[3]);
  if (row.xmitSense.empty()) return "empty sense in column xmit_sense";
  if (row.recrSense.empty()) return "empty sense in column recr_sense";
  row.xmitSenseCode = senseCodeOf(row.xmitSense);
  row.recrSenseCode = senseCodeOf(row.recrSense);
  return "";
}

}  // namespace

CsvRecord scanCsvRecord(const char* begin, const char* end) {
  CsvRecord record{{std::string()}, end, 0, ""};
  CsvState state = CsvState::fieldStart;
  for (const char* at = begin; at != end;) {
    std::string& field = record.fields.back();
    char c = *at;
    switch (state) {
      case CsvState::quoted:
        if (c == '"') {
          state = CsvState::quoteInQuoted;
        } else {
          if (c == '\n') ++record.linesSpanned;
          field += c;
        }
        ++at;
        continue;
      case CsvState::quoteInQuoted:
        if (c == '"') {  // a quote written twice
          field += '"';
          state = CsvState::quoted;
          ++at;
          continue;
        }
        break;  // the closing quote: a separator or line end must follow
      case CsvState::fieldStart:
        if (c == '"') {
          state = CsvState::quoted;
          ++at;
          continue;
        }
        break;
      case CsvState::unquoted:
        if (c == '"') {
          record.error = "quote inside an unquoted field";
          return record;
        }
        break;
    }
    if (const char* next = afterLineEnd(at, end)) {
      record.stop = next;
      ++record.linesSpanned;
      return record;
    }
    if (c == ',') {
      record.fields.emplace_back();
      state = CsvState::fieldStart;
    } else if (state == CsvState::quoteInQuoted) {
      record.error = "text after a closing quote";
      return record;
    } else {
      field += c;
      state = CsvState::unquoted;
    }
    ++at;
  }
  if (state == CsvState::quoted) record.error = "unterminated quoted field";
  return record;
}

ListReading readListRows(const char* begin, const char* end) {
  ListReading reading;
  long line = 1;
  bool first = true;
  for (const char* at = begin; at != end;) {
    CsvRecord record = scanCsvRecord(at, end);
    long recordLine = line;
    line += record.linesSpanned;
    at = record.stop;
    if (!record.error.empty()) {
      reading.problems.push_back({recordLine, record.error});
      break;
    }
    if (record.fields.size() == 1 && record.fields[0].empty()) continue;
    bool isFirst = first;
    first = false;
    if (isFirst && !startsLikeNumber(record.fields[0])) continue;
    ListRow row{recordLine, 0, 0, "", "", 0, 0};
    std::string problem = convertRecord(record.fields, row);
    if (problem.empty()) {
      reading.rows.push_back(std::move(row));
    } else {
      reading.problems.push_back({recordLine, std::move(problem)});
    }
  }
  return reading;
}

}  // namespace polloss
