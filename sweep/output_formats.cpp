/*
 * Appends sweep rows to a string as an aligned table, CSV or JSON. A document is made by
 * writeHead, writeRow for each row, writeRowsEnd and writeTail, in that order and with the same
 * layout; the JSON pieces are complete only together. The layout's shape picks one senses column
 * or two sense texts, and heading and rows must agree on it. A faulty loss is spelled out as
 * "-inf" or "nan" in the table and CSV, while JSON gets null plus a reason.
 */
#include "sweep/output_formats.h"

#include <algorithm>
#include <charconv>

#include "console/fixed_field.h"

namespace polloss {

namespace {

// These headings also set the least column widths, through widenFor.
constexpr std::string_view kXmitHeading = "Xmit AR (dB)";
constexpr std::string_view kRecrHeading = "Recr AR (dB)";
constexpr std::string_view kSensesHeading = "Senses";
constexpr std::string_view kXmitSenseHeading = "Xmit Sense";
constexpr std::string_view kRecrSenseHeading = "Recr Sense";
constexpr std::string_view kMinHeading = "Min Loss (dB)";
constexpr std::string_view kMaxHeading = "Max Loss (dB)";
constexpr std::size_t kSensesWidth = 8;  // "opposite"
constexpr std::size_t kLossWidth = 13;   // the headings; the 7.2 field sits at the right
constexpr std::string_view kGap = "  ";

// Pads but never cuts: "3" in width 12 gets 11 blanks, while a text longer than the width is
// written whole and pushes the rest of the line right.
void appendRight(std::string& out, std::string_view text, std::size_t width) {
  if (text.size() < width) out.append(width - text.size(), ' ');
  out += text;
}

void appendLeft(std::string& out, std::string_view text, std::size_t width) {
  out += text;
  if (text.size() < width) out.append(width - text.size(), ' ');
}

// A sense text in the table: control characters would break the line.
std::string printableSense(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    // One '?' per byte keeps the length that widenFor measured. The cast keeps bytes from 0x80 up,
    // as in UTF-8, from comparing as negative where char is signed.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return shown;
}

// Call only for a loss that has a fault: FactorFault::none would come out as "NaN factor".
std::string_view faultName(FactorFault fault) {
  return fault == FactorFault::zero ? "zero factor" : "NaN factor";
}

// JSON has no number for infinity or NaN, so a fault becomes null and writeJsonRow names it under
// "degenerate".
void appendJsonLoss(std::string& out, const LossValue& loss) {
  if (loss.fault == FactorFault::none) {
    appendShortest(out, loss.db);
  } else {
    out += "null";
  }
}

// Columns, widths and gaps must match writeTableRow one for one, or the headings drift off their
// values.
void writeTableHead(std::string& out, const OutputLayout& layout) {
  appendRight(out, kXmitHeading, layout.widths.xmit);
  out += kGap;
  appendRight(out, kRecrHeading, layout.widths.recr);
  out += kGap;
  if (layout.shape == RowShape::grid) {
    appendLeft(out, kSensesHeading, kSensesWidth);
  } else {
    appendLeft(out, kXmitSenseHeading, layout.widths.xmitSense);
    out += kGap;
    appendLeft(out, kRecrSenseHeading, layout.widths.recrSense);
  }
  out += kGap;
  appendRight(out, kMinHeading, kLossWidth);
  out += kGap;
  appendRight(out, kMaxHeading, kLossWidth);
  out += '\n';
}

void writeTableRow(std::string& out, const OutputLayout& layout, const SweepRow& row) {
  appendRight(out, row.xmitText, layout.widths.xmit);
  out += kGap;
  appendRight(out, row.recrText, layout.widths.recr);
  out += kGap;
  if (layout.shape == RowShape::grid) {
    appendLeft(out, relationName(row.relation), kSensesWidth);
  } else {
    appendLeft(out, printableSense(row.xmitSense), layout.widths.xmitSense);
    out += kGap;
    appendLeft(out, printableSense(row.recrSense), layout.widths.recrSense);
  }
  out += kGap;
  // The 7-character field is padded again to 13, so -9.57 has 8 blanks before it and the decimal
  // points stay in line.
  appendRight(out, lossField(row.losses.min), kLossWidth);
  out += kGap;
  appendRight(out, lossField(row.losses.max), kLossWidth);
  out += '\n';
}

void writeCsvRow(std::string& out, const OutputLayout& layout, const SweepRow& row) {
  // Ratio texts go in unquoted and so must hold no comma, quote or line break; the sense texts of
  // a list go through appendCsvField.
  out += row.xmitText;
  out += ',';
  out += row.recrText;
  out += ',';
  if (layout.shape == RowShape::grid) {
    out += relationName(row.relation);
  } else {
    appendCsvField(out, row.xmitSense);
    out += ',';
    appendCsvField(out, row.recrSense);
  }
  out += ',';
  appendLossText(out, row.losses.min);
  out += ',';
  appendLossText(out, row.losses.max);
  out += '\n';
}

void writeJsonRow(std::string& out, const OutputLayout& layout, const SweepRow& row) {
  out += "{\"xmit_ar_db\":";
  out += row.xmitText;
  out += ",\"recr_ar_db\":";
  out += row.recrText;
  if (layout.shape == RowShape::grid) {
    out += ",\"senses\":";
    appendJsonString(out, relationName(row.relation));
  } else {
    out += ",\"xmit_sense\":";
    appendJsonString(out, row.xmitSense);
    out += ",\"recr_sense\":";
    appendJsonString(out, row.recrSense);
  }
  out += ",\"min_loss_db\":";
  appendJsonLoss(out, row.losses.min);
  out += ",\"max_loss_db\":";
  appendJsonLoss(out, row.losses.max);
  if (isDegenerate(row.losses)) {
    out += ",\"degenerate\":{";
    // Set only once the minimum's fault is written, so a fault in the maximum alone gives
    // {"max_loss_db":"zero factor"} without a leading comma.
    bool comma = false;
    if (row.losses.min.fault != FactorFault::none) {
      out += "\"min_loss_db\":";
      appendJsonString(out, faultName(row.losses.min.fault));
      comma = true;
    }
    if (row.losses.max.fault != FactorFault::none) {
      if (comma) out += ',';
      out += "\"max_loss_db\":";
      appendJsonString(out, faultName(row.losses.max.fault));
    }
    out += '}';
  }
  // No line end here: writeRow or writeRowsEnd adds it, since only they know whether a comma
  // belongs before it.
  out += '}';
}

}  // namespace

std::string_view relationName(SenseRelation relation) {
  return relation == SenseRelation::same ? "same" : "opposite";
}

void widenFor(TableWidths& widths, std::string_view xmitText, std::string_view recrText,
              std::string_view xmitSense, std::string_view recrSense) {
  // Taking the old width into the maximum means columns only grow. From 0, a 4-character ratio
  // gives 12, the heading's length, and a 14-character one gives 14.
  widths.xmit = std::max({widths.xmit, kXmitHeading.size(), xmitText.size()});
  widths.recr = std::max({widths.recr, kRecrHeading.size(), recrText.size()});
  widths.xmitSense = std::max({widths.xmitSense, kXmitSenseHeading.size(), xmitSense.size()});
  widths.recrSense = std::max({widths.recrSense, kRecrSenseHeading.size(), recrSense.size()});
}

void appendShortest(std::string& out, float value) {
  char text[32];
  // Without a precision argument to_chars writes the shortest text that reads back exactly, and
  // with a '.' in any locale. No float needs 32 characters that way, so `error` is not consulted.
  auto [stop, error] = std::to_chars(text, text + sizeof text, value);
  out.append(text, stop);
}

void appendLossText(std::string& out, const LossValue& loss) {
  // There is no default case: a new FactorFault value needs its own text here, or the field stays
  // empty.
  switch (loss.fault) {
    case FactorFault::none:
      appendShortest(out, loss.db);
      return;
    case FactorFault::zero:
      out += "-inf";
      return;
    case FactorFault::notANumber:
      out += "nan";
      return;
  }
}

std::string lossField(const LossValue& loss) {
  if (loss.fault == FactorFault::none) return formatFixed(loss.db, 7, 2);
  std::string field;
  // The 7 matches the width passed to formatFixed, so faults line up with numbers.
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
    // Writes the extra quote ahead of the character itself: x"y becomes "x""y".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    // Unsigned, so that the shift and mask below give indexes 0 to 15 and bytes from 0x80 up do
    // not count as control characters. Those bytes pass unchanged, so the output is valid UTF-8
    // only if the text is.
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

void writeHead(std::string& out, const OutputLayout& layout) {
  switch (layout.format) {
    case OutputFormat::table:
      writeTableHead(out, layout);
      return;
    case OutputFormat::csv:
      // The names must keep the order in which writeCsvRow writes its fields.
      out += layout.shape == RowShape::grid
                 ? "xmit_ar_db,recr_ar_db,senses,min_loss_db,max_loss_db\n"
                 : "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,min_loss_db,max_loss_db\n";
      return;
    case OutputFormat::json:
      out += "{\"rows\":[\n";
      return;
  }
}

void writeRow(std::string& out, const OutputLayout& layout, const SweepRow& row, bool first) {
  switch (layout.format) {
    case OutputFormat::table:
      writeTableRow(out, layout, row);
      return;
    case OutputFormat::csv:
      writeCsvRow(out, layout, row);
      return;
    case OutputFormat::json:
      // The separator goes before every row but the first, so the writer need not know which row
      // is last and no trailing comma is left, which JSON forbids.
      if (!first) out += ",\n";
      writeJsonRow(out, layout, row);
      return;
  }
}

void writeRowsEnd(std::string& out, const OutputLayout& layout, bool anyRow) {
  // The last row has no line end yet, hence "\n]". With no rows, the opening's own line end is
  // already there and "]" is enough.
  if (layout.format == OutputFormat::json) out += anyRow ? "\n]" : "]";
}

// Separate from writeRowsEnd so that a caller can add more members to the outer object between the
// two calls.
void writeTail(std::string& out, const OutputLayout& layout) {
  if (layout.format == OutputFormat::json) out += "}\n";
}

}  // namespace polloss
