#include "sweep/format/table_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>

#include "console/fixed_field.h"

namespace polloss {

namespace {

constexpr std::string_view kGap = "  ";
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
// The widest value of each unit: the 7.2 field, or a float's shortest text
// ("1.00000005e-38").
constexpr std::size_t kValueWidths[3] = {7, 14, 14};
// The case labels of the summary, padded to line up their values.
constexpr std::size_t kLabelWidth = 39;

// The words of the case labels, by ResultUnit: no loss is 0 dB, a ratio of
// 1 or 100 %; the worst loss is the most negative in dB, the smallest
// ratio or percentage.
struct CaseWords {
  std::string_view nearest;  // after the best case's loss
  std::string_view worst;    // before the worst case's loss
};
constexpr CaseWords kCaseWords[3] = {{" nearest 0 dB):", "most negative "},
                                     {" nearest 1):", "smallest "},
                                     {" nearest 100 %):", "smallest "}};

void appendRight(std::string& out, std::string_view text, std::size_t width) {
  if (text.size() < width) out.append(width - text.size(), ' ');
  out += text;
}

void appendLeft(std::string& out, std::string_view text, std::size_t width) {
  out += text;
  if (text.size() < width) out.append(width - text.size(), ' ');
}

// Characters of UTF-8 text: its bytes that do not continue a sequence.
std::size_t characters(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

// The most a carried column may widen to: the key names the rows, so it
// gets more room than the others.
std::size_t carriedCap(const RowLayout& layout, std::size_t i) {
  return i == layout.key ? kKeyMax : kExtraMax;
}

// The i-th carried column of the table: the key first, then the others in
// their order.   key 2 of {a, b, k, c}: k, a, b, c
std::size_t carriedAt(const RowLayout& layout, std::size_t n) {
  if (layout.key == kNoKey) return n;
  if (n == 0) return layout.key;
  return n <= layout.key ? n - 1 : n;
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

// Each carried column as wide as its name, within its bounds.
void fitCarriedNames(RowLayout& layout) {
  layout.extraWidths.resize(layout.extraNames.size());
  for (std::size_t i = 0; i < layout.extraNames.size(); ++i) {
    layout.extraWidths[i] =
        std::clamp(characters(layout.extraNames[i]), kExtraMin, carriedCap(layout, i));
  }
}

// A list's carried columns, the key first, each fitted in its width and
// followed by the gap. Returns true when one was cut.
template <typename TextOfExtra>
bool appendCarried(std::string& out, const RowLayout& layout, TextOfExtra extra) {
  bool cut = false;
  for (std::size_t n = 0; n < layout.extraNames.size(); ++n) {
    std::size_t i = carriedAt(layout, n);
    cut |= appendFitted(out, extra(i), layout.extraWidths[i]);
    out += kGap;
  }
  return cut;
}

// Ends a line after its columns' texts and the gap after the last, without
// the blanks of empty last columns.
void endLine(std::string& out) {
  while (!out.empty() && out.back() == ' ') out.pop_back();
  out += '\n';
}

std::size_t widthOf(const RowLayout& layout, const Column& column) {
  return layout.widths[static_cast<std::size_t>(column.id)];
}

// A column's text aligned in its width, then the gap: numbers and losses
// to the right, words and the note to the left.
void appendAligned(std::string& out, const RowLayout& layout, const Column& column,
                   std::string_view text) {
  bool right = column.kind == ValueKind::number || column.kind == ValueKind::loss;
  if (right) {
    appendRight(out, text, widthOf(layout, column));
  } else {
    appendLeft(out, text, widthOf(layout, column));
  }
  out += kGap;
}

// A path cell's width: its heading's, or room for a value such as
// "-10800.00" or "attenuation".
constexpr std::size_t kPathCellWidth = 11;

std::size_t pathCellWidth(const PathColumn& cell, ResultUnit unit) {
  return std::max(cell.headings[unitIndex(unit)].size(), kPathCellWidth);
}

// A path cell's text in its width, then the gap: words to the left, the
// rest to the right.
void appendPathCell(std::string& out, const PathColumn& cell, ResultUnit unit,
                    std::string_view text) {
  if (cell.word) {
    appendLeft(out, text, pathCellWidth(cell, unit));
  } else {
    appendRight(out, text, pathCellWidth(cell, unit));
  }
  out += kGap;
}

// A path cell as the table shows it: a number to two decimals (+inf,
// -inf), rain left out as none.
std::string pathCellText(const PathCell& cell, ResultUnit unit) {
  switch (cell.kind) {
    case CellKind::text:
    case CellKind::word:
      return std::string(cell.text);
    case CellKind::number: {
      if (std::isinf(cell.number)) return cell.number < 0 ? "-inf" : "+inf";
      // Room for the largest double in fixed notation, 309 digits.
      char text[kDoubleRoom + 320];
      const char* end =
          std::to_chars(text, text + sizeof text, cell.number + 0.0, std::chars_format::fixed, 2)
              .ptr;
      return {static_cast<const char*>(text), end};
    }
    case CellKind::loss:
      return tableValue(cell.loss, unit);
    case CellKind::none:
      break;
  }
  return "none";
}

struct TableStep {
  std::string& out;
  const RowLayout& layout;
  void number(const Column& column, std::string_view text) const {
    appendAligned(out, layout, column, text);
  }
  void word(const Column& column, std::string_view text) const {
    appendAligned(out, layout, column, text);
  }
  void loss(const Column& column, const LossValue& value) const {
    appendAligned(out, layout, column, tableValue(value, layout.columns.unit));
  }
  void quantiles(const Column& /*column*/, std::span<const LossValue> values) const {
    for (std::size_t i = 0; i < values.size(); ++i) {
      appendRight(out, tableValue(values[i], layout.columns.unit), layout.quantileWidths[i]);
      out += kGap;
    }
  }
  void path(const Column& column, const PathRow& row) const {
    const std::span<const PathColumn> cells = pathColumnsOf(column.id);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const ResultUnit unit = layout.columns.unit;
      appendPathCell(out, cells[i], unit, pathCellText(pathCellOf(row, column.id, i), unit));
    }
  }
  void note(const Column& column, RowNote note) const {
    appendAligned(out, layout, column, noteName(note));
  }
};

void appendMoreRows(std::string& out, long occurrences) {
  if (occurrences <= 1) return;
  out += " (and ";
  out += std::to_string(occurrences - 1);
  out += occurrences == 2 ? " more row)" : " more rows)";
}

// " at xmit 3 dB, recr 3 dB", and ", tilt 30 deg" with a tilt; a list's
// case names its row first: " at line 12 (link TTC-DL-03), xmit ..."; then
// the rows that share it; the line end.
void appendPlace(std::string& out, const Extreme& extreme, const SweepSummary& summary) {
  SweepRow place = placeOf(extreme);
  const ResultColumns& columns = summary.columns;
  std::string_view before = " at ";
  if (summary.list) {
    out += " at line ";
    out += std::to_string(place.line);
    if (!summary.keyName.empty()) {
      out += " (";
      out += summary.keyName;
      out += ' ';
      out += place.key;
      out += ')';
    }
    before = ", ";
  }
  forEachPlaceColumn(columns, [&](const Column& column) {
    out += before;
    out += column.words;
    out += ' ';
    out += column.text(place);
    out += ' ';
    out += column.units[unitIndex(columns.unit)];
    before = ", ";
  });
  appendMoreRows(out, extreme.occurrences);
  out += '\n';
}

// "  Best case  (min loss nearest 0 dB):  " and its value where it is, or
// that there is none: the label names the loss the case is taken over.
void writeCase(std::string& out, std::string_view before, const Column& over,
               std::string_view after, const Extreme& extreme, const SweepSummary& summary) {
  const ResultColumns& columns = summary.columns;
  std::size_t start = out.size();
  out += before;
  out += over.words;
  out += after;
  if (out.size() - start < kLabelWidth) out.append(kLabelWidth - (out.size() - start), ' ');
  if (!extreme.found) {
    out += "   none (every value degenerate or a null)\n";
    return;
  }
  std::size_t unit = unitIndex(columns.unit);
  out += tableValue(valueOf(extreme), columns.unit);
  if (!over.units[unit].empty()) {
    out += ' ';
    out += over.units[unit];
  }
  appendPlace(out, extreme, summary);
}

void writeRelation(std::string& out, const RelationEntry& entry, bool blankLine,
                   const SweepSummary& summary) {
  const ResultColumns& columns = summary.columns;
  const RelationSummary& s = *entry.summary;
  if (blankLine) out += '\n';
  out += "Summary, ";
  out += relationName(entry.relation);
  out += " senses: ";
  out += std::to_string(s.rows);
  out += s.rows == 1 ? " row" : " rows";
  if (s.degenerateRows > 0) {
    out += ", ";
    out += std::to_string(s.degenerateRows);
    out += " degenerate (their -inf and nan values left out)";
  }
  out += '\n';
  SummaryBasis basis = summaryBasis(columns);
  const Column& worst = lossColumnOf(basis.worst);
  const CaseWords& words = kCaseWords[unitIndex(columns.unit)];
  writeCase(out, "  Best case  (", lossColumnOf(basis.best), words.nearest, s.best, summary);
  std::string worstLabel = "  Worst case (" + std::string(words.worst);
  writeCase(out, worstLabel, worst, "):", s.worst, summary);
  if (s.null.found) {
    out += "  Cross-polar null (";
    out += worst.words;
    out += " below the model's resolution)";
    appendPlace(out, s.null, summary);
  }
}

}  // namespace

void fitTable(RowLayout& layout, std::size_t xmitWidth, std::size_t recrWidth,
              std::size_t tiltWidth) {
  std::size_t unit = unitIndex(layout.columns.unit);
  for (const Column& column : kColumns) {
    std::size_t widest = column.widest;
    if (column.kind == ValueKind::loss) widest = kValueWidths[unit];
    if (column.id == ColumnId::xmit) widest = xmitWidth;
    if (column.id == ColumnId::recr) widest = recrWidth;
    if (column.id == ColumnId::tilt || column.id == ColumnId::xmitTilt ||
        column.id == ColumnId::recrTilt) {
      widest = tiltWidth;
    }
    layout.widths[static_cast<std::size_t>(column.id)] =
        std::max(column.headings[unit].size(), widest);
  }
  layout.quantileWidths.clear();
  for (const std::string& heading : layout.quantileHeadings) {
    layout.quantileWidths.push_back(std::max(heading.size(), kValueWidths[unit]));
  }
  fitCarriedNames(layout);
}

void fitCarried(RowLayout& layout, std::span<const std::string> extras) {
  for (std::size_t i = 0; i < extras.size() && i < layout.extraWidths.size(); ++i) {
    std::size_t width = std::min(characters(extras[i]), carriedCap(layout, i));
    layout.extraWidths[i] = std::max(layout.extraWidths[i], width);
  }
}

bool chooseKey(RowLayout& layout, std::string_view name) {
  for (std::size_t i = 0; i < layout.extraNames.size(); ++i) {
    if (layout.extraNames[i] != name) continue;
    layout.key = i;
    fitCarriedNames(layout);
    return true;
  }
  return false;
}

std::string tableValue(const LossValue& value, ResultUnit unit) {
  if (unit == ResultUnit::db && value.fault == FactorFault::none && !std::isinf(value.db)) {
    return formatFixed(value.db, 7, 2);
  }
  std::string text;
  appendValueText(text, value, unit);
  return text;
}

std::string lossField(const LossValue& loss) {
  if (loss.fault == FactorFault::none && !std::isinf(loss.db)) return formatFixed(loss.db, 7, 2);
  std::string field;
  appendRight(field, loss.fault == FactorFault::notANumber ? "nan" : "-inf", 7);
  return field;
}

void writeTableHead(std::string& out, const RowLayout& layout) {
  appendCarried(out, layout,
                [&](std::size_t i) -> std::string_view { return layout.extraNames[i]; });
  for (const Column& column : kColumns) {
    if (!isWritten(column, layout)) continue;
    if (column.kind == ValueKind::path) {
      const std::span<const PathColumn> cells = pathColumnsOf(column.id);
      const ResultUnit unit = layout.columns.unit;
      for (const PathColumn& cell : cells) {
        appendPathCell(out, cell, unit, cell.headings[unitIndex(unit)]);
      }
      continue;
    }
    if (column.kind != ValueKind::quantiles) {
      appendAligned(out, layout, column, column.headings[unitIndex(layout.columns.unit)]);
      continue;
    }
    for (std::size_t i = 0; i < layout.quantileHeadings.size(); ++i) {
      appendRight(out, layout.quantileHeadings[i], layout.quantileWidths[i]);
      out += kGap;
    }
  }
  endLine(out);
}

bool writeTableRow(std::string& out, const RowLayout& layout, const SweepRow& row) {
  bool cut = appendCarried(out, layout, [&](std::size_t i) -> std::string_view {
    return i < row.extras.size() ? std::string_view(row.extras[i]) : std::string_view();
  });
  TableStep step{out, layout};
  walkColumns(step, layout, row);
  endLine(out);
  return cut;
}

void writeTableSummary(std::string& out, const SweepSummary& summary, bool standalone) {
  SummaryEntries entries = relationsWithRows(summary);
  for (int i = 0; i < entries.count; ++i) {
    writeRelation(out, entries.items[i], i > 0 || !standalone, summary);
  }
}

}  // namespace polloss
