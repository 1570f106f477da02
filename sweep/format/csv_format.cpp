#include "sweep/format/csv_format.h"

#include <algorithm>

#include "console/shortest_float.h"

namespace polloss {

namespace {

// A field at the cursor, then its comma; the row's last comma is taken back.
struct CsvStep {
  char*& at;
  ResultUnit unit;
  void number(const Column& /*column*/, std::string_view text) const {
    at = std::copy(text.begin(), text.end(), at);
    *at++ = ',';
  }
  void word(const Column& column, std::string_view text) const { number(column, text); }
  void loss(const Column& /*column*/, const LossValue& value) const {
    at = writeValueText(at, value, unit);
    *at++ = ',';
  }
  void quantiles(const Column& column, std::span<const LossValue> values) const {
    for (const LossValue& value : values) loss(column, value);
  }
  void path(const Column& column, const PathRow& row) const {
    for (std::size_t i = 0; i < pathColumnsOf(column.id).size(); ++i) {
      const PathCell cell = pathCellOf(row, column.id, i);
      switch (cell.kind) {
        case CellKind::text:
        case CellKind::word:
          at = std::copy(cell.text.begin(), cell.text.end(), at);
          break;
        case CellKind::number:
          at = writeDoubleText(at, cell.number);
          break;
        case CellKind::loss:
          at = writeValueText(at, cell.loss, unit);
          break;
        case CellKind::none:
          break;
      }
      *at++ = ',';
    }
  }
  void note(const Column& column, RowNote note) const { number(column, noteName(note)); }
};

// Every number column is one of the five that show the row's own texts, and
// no word or note is longer than a float's room: csvRowBound counts on both.
// (By their ids: GCC does not compare function addresses at compile time in
// every build.)
constexpr bool isRowText(ColumnId id) {
  return id == ColumnId::xmit || id == ColumnId::recr || id == ColumnId::tilt ||
         id == ColumnId::xmitTilt || id == ColumnId::recrTilt;
}
constexpr bool fitsCsvRowBound() {
  return std::all_of(std::begin(kColumns), std::end(kColumns), [](const Column& column) {
    return (column.kind != ValueKind::number || isRowText(column.id)) &&
           column.widest <= kShortestFloatRoom;
  });
}
static_assert(fitsCsvRowBound(), "csvRowBound must count every column's text");

// More bytes than a row's columns take, whatever the layout, for a row
// without a path: every text of the row, a float's room for each column and
// each quantile, a comma each.
// Counted straight from the row, as a walk over the columns would cost as
// much as writing them.
std::size_t csvRowBound(const SweepRow& row) {
  return row.xmitText.size() + row.recrText.size() + row.tiltText.size() + row.xmitTiltText.size() +
         row.recrTiltText.size() + (kColumnCount + row.quantiles.size()) * (kShortestFloatRoom + 1);
}

// The most bytes a row's columns take, path cells included: their texts,
// the longest of each word, a float's room for each value, a comma each.
struct BoundStep {
  std::size_t bytes = 0;
  void number(const Column& /*column*/, std::string_view text) { bytes += text.size() + 1; }
  void word(const Column& column, std::string_view /*text*/) { bytes += column.widest + 1; }
  void loss(const Column& /*column*/, const LossValue& /*value*/) {
    bytes += kShortestFloatRoom + 1;
  }
  void quantiles(const Column& /*column*/, std::span<const LossValue> values) {
    bytes += values.size() * (kShortestFloatRoom + 1);
  }
  void path(const Column& column, const PathRow& row) {
    for (std::size_t i = 0; i < pathColumnsOf(column.id).size(); ++i) {
      bytes += pathCellOf(row, column.id, i).text.size() + kDoubleRoom + 1;
    }
  }
  void note(const Column& column, RowNote /*note*/) { bytes += column.widest + 1; }
};

void appendPlace(std::string& out, const Extreme& extreme, const ResultColumns& columns) {
  SweepRow place = placeOf(extreme);
  forEachPlaceColumn(columns, [&](const Column& column) {
    out += ',';
    out += column.text(place);
  });
}

// A list's case: its line and its key's value, after the counts.
void appendRowNames(std::string& out, const Extreme& extreme, const SweepSummary& summary) {
  if (!summary.list) return;
  out += ',';
  if (extreme.found) out += std::to_string(extreme.line);
  if (summary.keyName.empty()) return;
  out += ',';
  if (extreme.found) appendCsvField(out, extreme.key);
}

void writeCase(std::string& out, std::string_view label, SenseRelation relation,
               const RelationSummary& s, const Extreme& extreme, bool withValue,
               const SweepSummary& summary) {
  const ResultColumns& columns = summary.columns;
  out += label;
  out += ',';
  out += relationName(relation);
  out += ',';
  if (extreme.found && withValue) appendValueText(out, valueOf(extreme), columns.unit);
  appendPlace(out, extreme, columns);
  out += ',';
  out += std::to_string(extreme.occurrences);
  out += ',';
  out += std::to_string(s.rows);
  out += ',';
  out += std::to_string(s.degenerateRows);
  appendRowNames(out, extreme, summary);
  out += '\n';
}

void writeSummaryHead(std::string& out, const SweepSummary& summary) {
  const ResultColumns& columns = summary.columns;
  out += kCaseField;
  out += ',';
  out += nameOf(columnOf(ColumnId::senses), columns.unit);
  out += ',';
  out += nameOf(lossColumnOf(ResultColumn::atTilt), columns.unit);
  forEachPlaceColumn(columns, [&](const Column& column) {
    out += ',';
    out += nameOf(column, columns.unit);
  });
  for (std::string_view field : {kRowsAtExtremeField, kRowsField, kDegenerateRowsField}) {
    out += ',';
    out += field;
  }
  if (summary.list) {
    out += ',';
    out += kLineField;
  }
  if (summary.list && !summary.keyName.empty()) {
    out += ',';
    appendCsvField(out, summary.keyName);
  }
  out += '\n';
}

}  // namespace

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

void writeCsvHead(std::string& out, const RowLayout& layout) {
  bool comma = false;
  for (const Column& column : kColumns) {
    if (!isWritten(column, layout)) continue;
    if (column.kind == ValueKind::quantiles) {
      for (const std::string& name : layout.quantileNames) (out += ',') += name;
      continue;
    }
    if (column.kind == ValueKind::path) {
      for (const PathColumn& cell : pathColumnsOf(column.id)) {
        (out += ',') += cell.names[unitIndex(layout.columns.unit)];
      }
      continue;
    }
    if (comma) out += ',';
    out += nameOf(column, layout.columns.unit);
    comma = true;
  }
  for (const std::string& name : layout.extraNames) {
    out += ',';
    appendCsvField(out, name);
  }
  out += '\n';
}

namespace {

template <bool WithPath>
[[gnu::always_inline]] inline void writeCsvRowOf(std::string& out, const RowLayout& layout,
                                                 const SweepRow& row) {
  // Written at a cursor on the stack and appended at once: appending each
  // field of a few bytes to the string cost more than writing it.
  char local[1024];
  std::string spill;  // a row of long point texts or many quantiles
  char* begin = local;
  std::size_t bound = 0;
  if constexpr (WithPath) {
    BoundStep step;
    walkColumns<true>(step, layout, row);
    bound = step.bytes;
  } else {
    bound = csvRowBound(row);
  }
  if (bound > sizeof local) {
    spill.resize(bound);
    begin = spill.data();
  }
  char* at = begin;
  CsvStep step{at, layout.columns.unit};
  walkColumns<WithPath>(step, layout, row);
  out.append(begin, at - 1);  // the last column's comma
  for (const std::string& extra : row.extras) {
    out += ',';
    appendCsvField(out, extra);
  }
  out += '\n';
}

// A row with a path, out of line: the rows without one stay as they were.
[[gnu::noinline]] void writePathCsvRow(std::string& out, const RowLayout& layout,
                                       const SweepRow& row) {
  writeCsvRowOf<true>(out, layout, row);
}

}  // namespace

void writeCsvRow(std::string& out, const RowLayout& layout, const SweepRow& row) {
  if (layout.columns.path) {
    writePathCsvRow(out, layout, row);
    return;
  }
  writeCsvRowOf<false>(out, layout, row);
}

void writeCsvSummary(std::string& out, const SweepSummary& summary) {
  writeSummaryHead(out, summary);
  SummaryEntries entries = relationsWithRows(summary);
  for (int i = 0; i < entries.count; ++i) {
    const RelationEntry& entry = entries.items[i];
    const RelationSummary& s = *entry.summary;
    writeCase(out, kBestCase, entry.relation, s, s.best, true, summary);
    writeCase(out, kWorstCase, entry.relation, s, s.worst, true, summary);
    if (s.null.found) {
      writeCase(out, noteName(RowNote::null), entry.relation, s, s.null, false, summary);
    }
  }
}

}  // namespace polloss
