#include "sweep/format/json_format.h"

#include <algorithm>
#include <cmath>

#include "console/shortest_float.h"
#include "sweep/decimal_range.h"

namespace polloss {

namespace {

// A member at the cursor, "name":value, then its comma; the row's last
// comma is taken back. Names, words and notes are the table's own, quoted
// as they are: none holds '"', '\\' or a control character.
struct JsonStep {
  char*& at;
  ResultUnit unit;
  const std::vector<std::string>& quantileNames;
  void put(std::string_view text) const { at = std::copy(text.begin(), text.end(), at); }
  void key(const Column& column) const {
    *at++ = '"';
    put(nameOf(column, unit));
    *at++ = '"';
    *at++ = ':';
  }
  void quoted(std::string_view text) const {
    *at++ = '"';
    put(text);
    *at++ = '"';
  }
  // A linear antenna's axial ratio, "inf", is no JSON number: null, its
  // sense column saying "linear".
  void number(const Column& column, std::string_view text) const {
    key(column);
    put(text == kLinearRatioText ? std::string_view("null") : text);
    *at++ = ',';
  }
  void word(const Column& column, std::string_view text) const {
    key(column);
    quoted(text);
    *at++ = ',';
  }
  // JSON has no infinity: a zero factor's -inf dB is null too, its row's
  // note xpol_null (and no degenerate member) saying which null it is.
  void value(const LossValue& loss) const {
    if (loss.fault != FactorFault::none || (unit == ResultUnit::db && std::isinf(loss.db))) {
      put("null");
    } else {
      at = writeValueText(at, loss, unit);
    }
  }
  void loss(const Column& column, const LossValue& loss) const {
    key(column);
    value(loss);
    *at++ = ',';
  }
  void quantiles(const Column& column, std::span<const LossValue> values) const {
    for (std::size_t i = 0; i < values.size(); ++i) {
      *at++ = '"';
      put(quantileNames[i]);
      *at++ = '"';
      *at++ = ':';
      value(values[i]);
      *at++ = ',';
    }
    static_cast<void>(column);
  }
  // JSON has no infinity either: an XPD of +-infinity is null, as is rain
  // left out (its rain_note says why) and an empty rain_note.
  void path(const Column& column, const PathRow& row) const {
    const std::span<const PathColumn> cells = pathColumnsOf(column.id);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const PathCell cell = pathCellOf(row, column.id, i);
      *at++ = '"';
      put(cells[i].names[unitIndex(unit)]);
      *at++ = '"';
      *at++ = ':';
      if (cell.kind == CellKind::text) {
        put(cell.text);
      } else if (cell.kind == CellKind::word && !cell.text.empty()) {
        quoted(cell.text);
      } else if (cell.kind == CellKind::number && std::isfinite(cell.number)) {
        at = writeDoubleText(at, cell.number);
      } else if (cell.kind == CellKind::loss) {
        value(cell.loss);
      } else {
        put("null");
      }
      *at++ = ',';
    }
  }
  void note(const Column& column, RowNote note) const {
    key(column);
    if (note == RowNote::none) {
      put("null");
    } else {
      quoted(noteName(note));
    }
    *at++ = ',';
  }
};

// The most bytes a row's members take: each name, its quotes, colon and
// comma, and its value: a text, the longest word in quotes, a float's room.
struct BoundStep {
  ResultUnit unit;
  const std::vector<std::string>& quantileNames;
  std::size_t bytes = 0;
  void number(const Column& column, std::string_view text) {
    bytes += nameOf(column, unit).size() + text.size() + 4;
  }
  void word(const Column& column, std::string_view /*text*/) {
    bytes += nameOf(column, unit).size() + column.widest + 6;
  }
  void loss(const Column& column, const LossValue& /*value*/) {
    bytes += nameOf(column, unit).size() + kShortestFloatRoom + 4;
  }
  void quantiles(const Column& /*column*/, std::span<const LossValue> values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      bytes += quantileNames[i].size() + kShortestFloatRoom + 4;
    }
  }
  void path(const Column& column, const PathRow& row) {
    const std::span<const PathColumn> cells = pathColumnsOf(column.id);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      bytes += cells[i].names[unitIndex(unit)].size() + pathCellOf(row, column.id, i).text.size() +
               kDoubleRoom + 6;
    }
  }
  void note(const Column& column, RowNote /*note*/) {
    bytes += nameOf(column, unit).size() + column.widest + 6;
  }
};

std::string_view faultName(FactorFault fault) {
  return fault == FactorFault::zero ? "zero factor" : "NaN factor";
}

// Each degenerate value's column and its fault.
struct DegenerateStep {
  std::string& out;
  ResultUnit unit;
  bool comma = false;
  void number(const Column& /*column*/, std::string_view /*text*/) const {}
  void word(const Column& /*column*/, std::string_view /*text*/) const {}
  void note(const Column& /*column*/, RowNote /*note*/) const {}
  void quantiles(const Column& /*column*/, std::span<const LossValue> /*values*/) const {}
  void path(const Column& /*column*/, const PathRow& /*row*/) const {}
  void loss(const Column& column, const LossValue& value) {
    if (value.fault == FactorFault::none) return;
    if (comma) out += ',';
    appendJsonString(out, nameOf(column, unit));
    out += ':';
    appendJsonString(out, faultName(value.fault));
    comma = true;
  }
};

void appendMember(std::string& out, std::string_view name, long count) {
  out += ",\"";
  out += name;
  out += "\":";
  out += std::to_string(count);
}

// A case: null when none was found; else the loss it was taken over (left
// out for the nulls: `over` is null), its place, how many rows share it.
void writeCase(std::string& out, const Column* over, const Extreme& extreme,
               const SweepSummary& summary) {
  const ResultColumns& columns = summary.columns;
  if (!extreme.found) {
    out += "null";
    return;
  }
  out += '{';
  if (over != nullptr) {
    appendJsonString(out, nameOf(*over, columns.unit));
    out += ':';
    appendValueText(out, valueOf(extreme), columns.unit);
    out += ',';
  }
  SweepRow place = placeOf(extreme);
  forEachPlaceColumn(columns, [&](const Column& column) {
    out += '"';
    out += nameOf(column, columns.unit);
    out += "\":";
    std::string_view text = column.text(place);
    out += text == kLinearRatioText ? std::string_view("null") : text;
    out += ',';
  });
  out += '"';
  out += kRowsAtExtremeField;
  out += "\":";
  out += std::to_string(extreme.occurrences);
  if (summary.list) appendMember(out, kLineField, extreme.line);
  if (summary.list && !summary.keyName.empty()) {
    out += ',';
    appendJsonString(out, summary.keyName);
    out += ':';
    appendJsonString(out, extreme.key);
  }
  out += '}';
}

void writeRelation(std::string& out, const RelationEntry& entry, const SweepSummary& summary) {
  const ResultColumns& columns = summary.columns;
  const RelationSummary& s = *entry.summary;
  SummaryBasis basis = summaryBasis(columns);
  out += "{\"";
  out += nameOf(columnOf(ColumnId::senses), columns.unit);
  out += "\":";
  appendJsonString(out, relationName(entry.relation));
  appendMember(out, kRowsField, s.rows);
  appendMember(out, kDegenerateRowsField, s.degenerateRows);
  const struct {
    std::string_view name;
    const Column* over;
    const Extreme& extreme;
  } cases[] = {{kBestCase, &lossColumnOf(basis.best), s.best},
               {kWorstCase, &lossColumnOf(basis.worst), s.worst},
               {noteName(RowNote::null), nullptr, s.null}};
  for (const auto& c : cases) {
    out += ",\"";
    out += c.name;
    out += "\":";
    writeCase(out, c.over, c.extreme, summary);
  }
  out += '}';
}

}  // namespace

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

void appendJsonValue(std::string& out, const LossValue& value, ResultUnit unit) {
  if (value.fault != FactorFault::none || (unit == ResultUnit::db && std::isinf(value.db))) {
    out += "null";
  } else {
    appendValueText(out, value, unit);
  }
}

void writeJsonHead(std::string& out) { out += "{\"rows\":[\n"; }

namespace {

template <bool WithPath>
[[gnu::always_inline]] inline void writeJsonRowOf(std::string& out, const RowLayout& layout,
                                                  const SweepRow& row, bool first) {
  // Written at a cursor on the stack and appended at once, as a CSV row.
  char local[1024];
  std::string spill;  // a row of long point texts
  char* begin = local;
  BoundStep bound{layout.columns.unit, layout.quantileNames};
  walkColumns<WithPath>(bound, layout, row);
  if (bound.bytes + 4 > sizeof local) {
    spill.resize(bound.bytes + 4);
    begin = spill.data();
  }
  char* at = begin;
  if (!first) {
    *at++ = ',';
    *at++ = '\n';
  }
  *at++ = '{';
  JsonStep step{at, layout.columns.unit, layout.quantileNames};
  walkColumns<WithPath>(step, layout, row);
  out.append(begin, at - 1);  // the last member's comma
  if (isDegenerate(row.losses)) {
    out += ",\"degenerate\":{";
    DegenerateStep degenerate{out, layout.columns.unit};
    walkColumns<WithPath>(degenerate, layout, row);
    out += '}';
  }
  for (std::size_t i = 0; i < row.extras.size(); ++i) {
    out += ',';
    appendJsonString(out, layout.extraNames[i]);
    out += ':';
    appendJsonString(out, row.extras[i]);
  }
  out += '}';
}

// A row with a path, out of line: the rows without one stay as they were.
[[gnu::noinline]] void writePathJsonRow(std::string& out, const RowLayout& layout,
                                        const SweepRow& row, bool first) {
  writeJsonRowOf<true>(out, layout, row, first);
}

}  // namespace

void writeJsonRow(std::string& out, const RowLayout& layout, const SweepRow& row, bool first) {
  if (layout.columns.path) {
    writePathJsonRow(out, layout, row, first);
    return;
  }
  writeJsonRowOf<false>(out, layout, row, first);
}

void writeJsonRowsEnd(std::string& out, bool anyRow) { out += anyRow ? "\n]" : "]"; }

void writeJsonTail(std::string& out) { out += "}\n"; }

void writeJsonSummary(std::string& out, const SweepSummary& summary, bool standalone) {
  SummaryEntries entries = relationsWithRows(summary);
  out += standalone ? "{\"summary\":[" : ",\n\"summary\":[";
  for (int i = 0; i < entries.count; ++i) {
    if (i > 0) out += ',';
    out += '\n';
    writeRelation(out, entries.items[i], summary);
  }
  out += entries.count > 0 ? "\n]" : "]";
  if (standalone) out += "}\n";
}

}  // namespace polloss
