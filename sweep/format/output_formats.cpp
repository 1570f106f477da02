#include "sweep/format/output_formats.h"

#include <algorithm>
#include <iterator>

#include "console/fixed_field.h"
#include "console/shortest_float.h"

namespace polloss {

namespace {

constexpr std::string_view kXmitHeading = "Xmit AR (dB)";
constexpr std::string_view kRecrHeading = "Recr AR (dB)";
constexpr std::string_view kSensesHeading = "Senses";
constexpr std::string_view kXmitSenseHeading = "Xmit Sense";
constexpr std::string_view kRecrSenseHeading = "Recr Sense";
constexpr std::string_view kTiltHeading = "Tilt (deg)";
constexpr std::size_t kSensesWidth = 8;  // "opposite"
constexpr std::string_view kGap = "  ";

void appendRight(std::string& out, std::string_view text, std::size_t width) {
  if (text.size() < width) out.append(width - text.size(), ' ');
  out += text;
}

void appendLeft(std::string& out, std::string_view text, std::size_t width) {
  out += text;
  if (text.size() < width) out.append(width - text.size(), ' ');
}

std::string_view faultName(FactorFault fault) {
  return fault == FactorFault::zero ? "zero factor" : "NaN factor";
}

constexpr std::string_view kNoteHeading = "Note";
constexpr std::size_t kNoteWidth = 10;  // "degenerate"
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// Characters of UTF-8 text: its bytes that do not continue a sequence.
std::size_t characters(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

std::size_t extraWidth(std::string_view name) {
  return std::clamp(characters(name), kExtraMin, kExtraMax);
}

// Appends text left-aligned in `width` characters; a longer text is cut
// and ends in an ellipsis. Returns true when it was cut.
bool appendFitted(std::string& out, std::string_view text, std::size_t width) {
  std::size_t count = characters(text);
  if (count <= width) {
    out += text;
    out.append(width - count, ' ');
    return false;
  }
  std::size_t kept = 0;
  std::size_t at = 0;
  for (; at < text.size(); ++at) {
    bool starts = (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
    if (starts && kept++ == width - 1) break;
  }
  out += text.substr(0, at);
  out += kEllipsis;
  return true;
}

// Ends a table line: the blanks of empty last columns go.
void endLine(std::string& out) {
  while (!out.empty() && out.back() == ' ') out.pop_back();
  out += '\n';
}

// The tilt (when the sweep has one) and the result columns of a table line:
// each text right-aligned in its column.
void appendTableResults(std::string& out, const RowLayout& layout, std::string_view tilt,
                        const RowLosses* losses) {
  if (layout.columns.tilt) {
    appendRight(out, tilt, layout.tiltWidth);
    out += kGap;
  }
  ResultUnit unit = layout.columns.unit;
  ColumnOrder order = columnOrder(layout.columns);
  for (std::size_t i = 0; i < order.count; ++i) {
    ResultColumn column = order.items[i];
    std::string_view text = columnHeading(column, unit);
    std::string value;
    if (losses != nullptr) {
      value = tableValue(valueIn(*losses, column), unit);
      text = value;
    }
    appendRight(out, text, columnWidth(column, unit));
    out += kGap;
  }
}

void writeTableHead(std::string& out, const RowLayout& layout) {
  appendRight(out, kXmitHeading, layout.xmitWidth);
  out += kGap;
  appendRight(out, kRecrHeading, layout.recrWidth);
  out += kGap;
  if (!layout.list) {
    appendLeft(out, kSensesHeading, kSensesWidth);
  } else {
    appendLeft(out, kXmitSenseHeading, kXmitSenseHeading.size());
    out += kGap;
    appendLeft(out, kRecrSenseHeading, kRecrSenseHeading.size());
  }
  out += kGap;
  appendTableResults(out, layout, kTiltHeading, nullptr);
  appendLeft(out, kNoteHeading, kNoteWidth);
  for (const std::string& name : layout.extraNames) {
    out += kGap;
    appendFitted(out, name, extraWidth(name));
  }
  endLine(out);
}

bool writeTableRow(std::string& out, const RowLayout& layout, const SweepRow& row) {
  appendRight(out, row.xmitText, layout.xmitWidth);
  out += kGap;
  appendRight(out, row.recrText, layout.recrWidth);
  out += kGap;
  if (!layout.list) {
    appendLeft(out, relationName(row.relation), kSensesWidth);
  } else {
    appendLeft(out, handName(row.xmitHand), kXmitSenseHeading.size());
    out += kGap;
    appendLeft(out, handName(row.recrHand), kRecrSenseHeading.size());
  }
  out += kGap;
  appendTableResults(out, layout, row.tiltText, &row.losses);
  appendLeft(out, noteName(noteOf(row.losses)), kNoteWidth);
  bool cut = false;
  for (std::size_t i = 0; i < row.extras.size(); ++i) {
    out += kGap;
    cut |= appendFitted(out, row.extras[i], extraWidth(layout.extraNames[i]));
  }
  endLine(out);
  return cut;
}

// The names of the key columns, in the CSV heading and as JSON keys.
constexpr std::string_view kXmitColumn = kListColumns[0];
constexpr std::string_view kRecrColumn = kListColumns[1];
constexpr std::string_view kSensesColumn = "senses";
constexpr std::string_view kXmitSenseColumn = kListColumns[2];
constexpr std::string_view kRecrSenseColumn = kListColumns[3];
constexpr std::string_view kTiltColumn = "tilt_deg";

// The key and result columns of a CSV or JSON row, in their order: the two
// axial ratios, the senses (a grid) or the two hands (a list), the tilt
// when the sweep has one, then the result columns of columnOrder. `step`
// writes each column and the comma after it as its format has them; the
// note and what follows it differ too much between the two to share.
// A template, so that each step is inlined into this one walk: this is
// the loop every CSV and JSON row of a sweep goes through.
template <typename Step>
void walkColumns(Step step, const RowLayout& layout, const SweepRow& row) {
  step.number(kXmitColumn, row.xmitText);
  step.number(kRecrColumn, row.recrText);
  if (!layout.list) {
    step.word(kSensesColumn, relationName(row.relation));
  } else {
    step.word(kXmitSenseColumn, handName(row.xmitHand));
    step.word(kRecrSenseColumn, handName(row.recrHand));
  }
  if (layout.columns.tilt) step.number(kTiltColumn, row.tiltText);
  ColumnOrder order = columnOrder(layout.columns);
  for (std::size_t i = 0; i < order.count; ++i) {
    step.loss(order.items[i], valueIn(row.losses, order.items[i]), layout.columns.unit);
  }
}

// A CSV field at the cursor: the number or word as it is, then its comma.
struct CsvStep {
  char*& at;
  void number(std::string_view /*name*/, std::string_view text) const {
    at = std::copy(text.begin(), text.end(), at);
    *at++ = ',';
  }
  void word(std::string_view name, std::string_view text) const { number(name, text); }
  void loss(ResultColumn /*column*/, const LossValue& value, ResultUnit unit) const {
    at = writeValueText(at, value, unit);
    *at++ = ',';
  }
};

// The most bytes a CSV row's columns and note take: its texts, two words
// of at most 8 letters ("opposite"), the values, the note, the commas.
std::size_t csvRowBound(const SweepRow& row) {
  constexpr std::size_t kWord = 8;
  constexpr std::size_t kNote = 10;  // "degenerate"
  constexpr std::size_t kValues = std::size(ColumnOrder{}.items);
  return row.xmitText.size() + row.recrText.size() + row.tiltText.size() + 2 * kWord + kNote +
         kValues * kShortestFloatRoom + 2 * kValues + 8;
}

// A JSON member: "name":value, then its comma. Names and words are the
// columns' fixed ones, quoted as they are: none holds '"', '\\' or a
// control character.
struct JsonStep {
  std::string& out;
  void key(std::string_view name) const {
    out += '"';
    out += name;
    out.append("\":", 2);
  }
  void number(std::string_view name, std::string_view text) const {
    key(name);
    out += text;
    out += ',';
  }
  void word(std::string_view name, std::string_view text) const {
    key(name);
    out += '"';
    out += text;
    out.append("\",", 2);
  }
  void loss(ResultColumn column, const LossValue& value, ResultUnit unit) const {
    key(columnName(column, unit));
    appendJsonValue(out, value, unit);
    out += ',';
  }
};

void writeCsvRow(std::string& out, const RowLayout& layout, const SweepRow& row) {
  // Written at a cursor on the stack and appended at once: appending each
  // field of a few bytes to the string cost more than writing it.
  char local[512];
  std::string spill;  // a row of long point texts
  char* begin = local;
  if (std::size_t bound = csvRowBound(row); bound > sizeof local) {
    spill.resize(bound);
    begin = spill.data();
  }
  char* at = begin;
  walkColumns(CsvStep{at}, layout, row);
  std::string_view note = noteName(noteOf(row.losses));
  at = std::copy(note.begin(), note.end(), at);
  out.append(begin, at);
  for (const std::string& extra : row.extras) {
    out += ',';
    appendCsvField(out, extra);
  }
  out += '\n';
}

void writeJsonDegenerate(std::string& out, const RowLayout& layout, const RowLosses& losses) {
  out += ",\"degenerate\":{";
  bool comma = false;
  ColumnOrder order = columnOrder(layout.columns);
  for (std::size_t i = 0; i < order.count; ++i) {
    const LossValue& value = valueIn(losses, order.items[i]);
    if (value.fault == FactorFault::none) continue;
    if (comma) out += ',';
    appendJsonString(out, columnName(order.items[i], layout.columns.unit));
    out += ':';
    appendJsonString(out, faultName(value.fault));
    comma = true;
  }
  out += '}';
}

// Out of line on purpose: inlined into writeRow beside the CSV row, it made
// GCC stop inlining the CSV row's string appends (+2.7 % instructions per
// CSV row of polloss-sweep).
[[gnu::noinline]] void writeJsonRow(std::string& out, const RowLayout& layout,
                                    const SweepRow& row) {
  out += '{';
  walkColumns(JsonStep{out}, layout, row);
  out += "\"note\":";
  RowNote note = noteOf(row.losses);
  if (note == RowNote::none) {
    out += "null";
  } else {
    appendJsonString(out, noteName(note));
  }
  if (isDegenerate(row.losses)) writeJsonDegenerate(out, layout, row.losses);
  for (std::size_t i = 0; i < row.extras.size(); ++i) {
    out += ',';
    appendJsonString(out, layout.extraNames[i]);
    out += ':';
    appendJsonString(out, row.extras[i]);
  }
  out += '}';
}

// The CSV heading: the same walk as a row's, each column's name for its
// value, so that heading and rows cannot disagree.
struct CsvHeadStep {
  std::string& out;
  void number(std::string_view name, std::string_view /*text*/) const {
    out += name;
    out += ',';
  }
  void word(std::string_view name, std::string_view text) const { number(name, text); }
  void loss(ResultColumn column, const LossValue& /*value*/, ResultUnit unit) const {
    number(columnName(column, unit), {});
  }
};

void writeCsvHead(std::string& out, const RowLayout& layout) {
  walkColumns(CsvHeadStep{out}, layout, SweepRow{});
  out += "note";
}

}  // namespace

RowLayout makeRowLayout(OutputFormat format, bool list, std::vector<std::string> extraNames,
                        std::size_t xmitWidth, std::size_t recrWidth, ResultColumns columns,
                        std::size_t tiltWidth) {
  return RowLayout{format,
                   list,
                   std::move(extraNames),
                   std::max(xmitWidth, kXmitHeading.size()),
                   std::max(recrWidth, kRecrHeading.size()),
                   columns,
                   std::max(tiltWidth, kTiltHeading.size())};
}

char* writeLossText(char* at, const LossValue& loss) {
  std::string_view word;
  switch (loss.fault) {
    case FactorFault::none:
      return writeShortestFloat(at, loss.db);
    case FactorFault::zero:
      word = "-inf";
      break;
    case FactorFault::notANumber:
      word = "nan";
      break;
  }
  return std::copy(word.begin(), word.end(), at);
}

std::string lossField(const LossValue& loss) {
  if (loss.fault == FactorFault::none) return formatFixed(loss.db, 7, 2);
  std::string field;
  appendRight(field, loss.fault == FactorFault::zero ? "-inf" : "nan", 7);
  return field;
}

void appendCsvField(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

void writeHead(std::string& out, const RowLayout& layout) {
  switch (layout.format) {
    case OutputFormat::table:
      writeTableHead(out, layout);
      return;
    case OutputFormat::csv:
      writeCsvHead(out, layout);
      for (const std::string& name : layout.extraNames) {
        out += ',';
        appendCsvField(out, name);
      }
      out += '\n';
      return;
    case OutputFormat::json:
      out += "{\"rows\":[\n";
      return;
  }
}

bool writeRow(std::string& out, const RowLayout& layout, const SweepRow& row, bool first) {
  switch (layout.format) {
    case OutputFormat::table:
      return writeTableRow(out, layout, row);
    case OutputFormat::csv:
      writeCsvRow(out, layout, row);
      return false;
    case OutputFormat::json:
      if (!first) out += ",\n";
      writeJsonRow(out, layout, row);
      return false;
  }
  return false;
}

void writeRowsEnd(std::string& out, const RowLayout& layout, bool anyRow) {
  if (layout.format == OutputFormat::json) out += anyRow ? "\n]" : "]";
}

void writeTail(std::string& out, const RowLayout& layout) {
  if (layout.format == OutputFormat::json) out += "}\n";
}

}  // namespace polloss
