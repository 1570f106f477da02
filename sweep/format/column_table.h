// Every column polloss-sweep writes, in one table: its name (the CSV heading
// and the JSON key), its heading in the table, its unit, the text of its
// value and what adds it to a run's output. Every writer (the rows and the
// summary of CSV, JSON and the table) walks this table, so that a new
// column is one row of it and the function that gives its value.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sweep/path_columns.h"
#include "sweep/result_columns.h"
#include "sweep/sweep_row.h"

namespace polloss {

enum class OutputFormat { table, csv, json };

// What adds a column to a run's output: every run, a grid (no --input), a
// list (--input), --tilt, --mean, --quantiles. isAdded says whether it does.
// relativeTilt: the tilt_deg column, which antenna tilts replace;
// antennaTilts: their xmit_tilt_deg and recr_tilt_deg columns; path: a
// path's inputs and budget (the grid's path options, the list's columns).
enum class AddedBy { always, grid, list, tilt, relativeTilt, antennaTilts, mean, quantiles, path };

// How the formats write a column's value: a number as its text is, a word
// (quoted in JSON), a loss in the run's unit, the row's note, or the
// quantiles: one loss column per probability of --quantiles, each named by
// the layout (RowLayout::quantileNames), or a path's columns: a group of
// cells named by kPathInputColumns or kPathBudgetColumns.
enum class ValueKind { number, word, loss, note, quantiles, path };

// The columns, in the order they are written. kColumns[i].id is i.
enum class ColumnId {
  xmit,
  recr,
  senses,
  xmitSense,
  recrSense,
  tilt,
  xmitTilt,
  recrTilt,
  pathInputs,
  minLoss,
  maxLoss,
  lossAtTilt,
  meanLoss,
  quantiles,
  pathBudget,
  note
};

// A number's or a word's text in a row.
using TextOf = std::string_view (*)(const SweepRow& row);

struct Column {
  ColumnId id;
  std::string_view names[3];     // by ResultUnit: the CSV heading and the JSON key
  std::string_view headings[3];  // by ResultUnit: the table's heading
  std::string_view units[3];     // by ResultUnit: after a value in a sentence ("dB", "%", "")
  std::string_view words;        // in the summary's sentences: "xmit", "min loss"; "" if never
  AddedBy addedBy;
  ValueKind kind;
  TextOf text;          // number and word: the value's text
  ResultColumn result;  // loss: the value
  std::size_t widest;   // word and note: the longest text
};

// The words of the word columns and of the note. A cross-polar null's note
// is not "null", which pandas and JSON readers would take for a missing
// value.
inline constexpr std::string_view kRelationNames[] = {"same", "opposite"};
inline constexpr std::string_view kHandNames[] = {"linear", "RHCP", "LHCP"};
inline constexpr std::string_view kNoteNames[] = {"", "xpol_null", "degenerate"};

// "same", "opposite"; "RHCP", "LHCP"; "", "xpol_null", "degenerate".
constexpr std::string_view relationName(SenseRelation relation) {
  return kRelationNames[static_cast<std::size_t>(relation)];
}
constexpr std::string_view handName(Hand hand) {
  return kHandNames[static_cast<std::size_t>(hand)];
}
constexpr std::string_view noteName(RowNote note) {
  return kNoteNames[static_cast<std::size_t>(note)];
}

// The value functions of the number and word columns.
inline std::string_view xmitTextOf(const SweepRow& row) { return row.xmitText; }
inline std::string_view recrTextOf(const SweepRow& row) { return row.recrText; }
inline std::string_view tiltTextOf(const SweepRow& row) { return row.tiltText; }
inline std::string_view xmitTiltTextOf(const SweepRow& row) { return row.xmitTiltText; }
inline std::string_view recrTiltTextOf(const SweepRow& row) { return row.recrTiltText; }
inline std::string_view sensesOf(const SweepRow& row) { return relationName(row.relation); }
inline std::string_view xmitHandOf(const SweepRow& row) { return handName(row.xmitHand); }
inline std::string_view recrHandOf(const SweepRow& row) { return handName(row.recrHand); }

template <std::size_t N>
constexpr std::size_t longest(const std::string_view (&texts)[N]) {
  std::size_t width = 0;
  for (std::string_view text : texts) width = text.size() > width ? text.size() : width;
  return width;
}

constexpr Column keyColumn(ColumnId id, std::string_view name, std::string_view heading,
                           std::string_view unit, std::string_view words, AddedBy addedBy,
                           ValueKind kind, TextOf text, std::size_t widest = 0) {
  return Column{id,
                {name, name, name},
                {heading, heading, heading},
                {unit, unit, unit},
                words,
                addedBy,
                kind,
                text,
                ResultColumn::min,
                widest};
}

// A loss: named, headed and followed by its unit: dB, ratio (nothing), %.
constexpr Column lossColumn(ColumnId id, const std::string_view (&names)[3],
                            const std::string_view (&headings)[3], std::string_view words,
                            AddedBy addedBy, ResultColumn result) {
  return Column{id,
                {names[0], names[1], names[2]},
                {headings[0], headings[1], headings[2]},
                {"dB", "", "%"},
                words,
                addedBy,
                ValueKind::loss,
                nullptr,
                result,
                0};
}

inline constexpr std::string_view kMinNames[] = {"min_loss_db", "min_loss_ratio", "min_loss_pct"};
inline constexpr std::string_view kMinHeadings[] = {"Min Loss (dB)", "Min Loss (ratio)",
                                                    "Min Loss (%)"};
inline constexpr std::string_view kMaxNames[] = {"max_loss_db", "max_loss_ratio", "max_loss_pct"};
inline constexpr std::string_view kMaxHeadings[] = {"Max Loss (dB)", "Max Loss (ratio)",
                                                    "Max Loss (%)"};
inline constexpr std::string_view kAtTiltNames[] = {"loss_db", "loss_ratio", "loss_pct"};
inline constexpr std::string_view kAtTiltHeadings[] = {"Loss (dB)", "Loss (ratio)", "Loss (%)"};
inline constexpr std::string_view kMeanNames[] = {"mean_loss_db", "mean_loss_ratio",
                                                  "mean_loss_pct"};
inline constexpr std::string_view kMeanHeadings[] = {"Mean Loss (dB)", "Mean Loss (ratio)",
                                                     "Mean Loss (%)"};

// The key columns (the two axial ratios, the senses of a grid or the two
// hands of a list, the tilt), the losses, the note. A list's carried
// columns follow the note under their own names.
inline constexpr Column kColumns[] = {
    keyColumn(ColumnId::xmit, kListColumns[0], "Xmit AR (dB)", "dB", "xmit", AddedBy::always,
              ValueKind::number, xmitTextOf),
    keyColumn(ColumnId::recr, kListColumns[1], "Recr AR (dB)", "dB", "recr", AddedBy::always,
              ValueKind::number, recrTextOf),
    keyColumn(ColumnId::senses, "senses", "Senses", "", "", AddedBy::grid, ValueKind::word,
              sensesOf, longest(kRelationNames)),
    keyColumn(ColumnId::xmitSense, kListColumns[2], "Xmit Sense", "", "", AddedBy::list,
              ValueKind::word, xmitHandOf, longest(kHandNames)),
    keyColumn(ColumnId::recrSense, kListColumns[3], "Recr Sense", "", "", AddedBy::list,
              ValueKind::word, recrHandOf, longest(kHandNames)),
    keyColumn(ColumnId::tilt, "tilt_deg", "Tilt (deg)", "deg", "tilt", AddedBy::relativeTilt,
              ValueKind::number, tiltTextOf),
    keyColumn(ColumnId::xmitTilt, "xmit_tilt_deg", "Xmit Tilt (deg)", "deg", "xmit tilt",
              AddedBy::antennaTilts, ValueKind::number, xmitTiltTextOf),
    keyColumn(ColumnId::recrTilt, "recr_tilt_deg", "Recr Tilt (deg)", "deg", "recr tilt",
              AddedBy::antennaTilts, ValueKind::number, recrTiltTextOf),
    keyColumn(ColumnId::pathInputs, "", "", "", "", AddedBy::path, ValueKind::path, nullptr),
    lossColumn(ColumnId::minLoss, kMinNames, kMinHeadings, "min loss", AddedBy::always,
               ResultColumn::min),
    lossColumn(ColumnId::maxLoss, kMaxNames, kMaxHeadings, "max loss", AddedBy::always,
               ResultColumn::max),
    lossColumn(ColumnId::lossAtTilt, kAtTiltNames, kAtTiltHeadings, "loss", AddedBy::tilt,
               ResultColumn::atTilt),
    lossColumn(ColumnId::meanLoss, kMeanNames, kMeanHeadings, "mean loss", AddedBy::mean,
               ResultColumn::mean),
    Column{ColumnId::quantiles,
           {"", "", ""},
           {"", "", ""},
           {"dB", "", "%"},
           "",
           AddedBy::quantiles,
           ValueKind::quantiles,
           nullptr,
           ResultColumn::min,
           0},
    keyColumn(ColumnId::pathBudget, "", "", "", "", AddedBy::path, ValueKind::path, nullptr),
    keyColumn(ColumnId::note, "note", "Note", "", "", AddedBy::always, ValueKind::note, nullptr,
              longest(kNoteNames)),
};
inline constexpr std::size_t kColumnCount = std::size(kColumns);

constexpr bool idsFollowTheTable() {
  for (std::size_t i = 0; i < kColumnCount; ++i) {
    if (static_cast<std::size_t>(kColumns[i].id) != i) return false;
  }
  return true;
}
static_assert(idsFollowTheTable(), "kColumns is in ColumnId order");

constexpr const Column& columnOf(ColumnId id) { return kColumns[static_cast<std::size_t>(id)]; }

// The column of a loss.   ResultColumn::atTilt -> loss_db, loss_ratio, loss_pct
constexpr const Column& lossColumnOf(ResultColumn result) {
  for (const Column& column : kColumns) {
    if (column.kind == ValueKind::loss && column.result == result) return column;
  }
  return kColumns[0];
}

constexpr std::size_t unitIndex(ResultUnit unit) { return static_cast<std::size_t>(unit); }

// A column's name in the unit; only a loss's name depends on it (said so,
// so that a row's walk knows every other name as it compiles).
//   min_loss in percent -> "min_loss_pct"    tilt -> "tilt_deg"
constexpr std::string_view nameOf(const Column& column, ResultUnit unit) {
  return column.kind == ValueKind::loss ? column.names[unitIndex(unit)] : column.names[0];
}

// Whether what adds a column is there: the one place where a run's
// choices (a list, a tilt, the mean) decide its columns.
constexpr bool isAdded(AddedBy addedBy, bool list, const ResultColumns& columns) {
  switch (addedBy) {
    case AddedBy::always:
      return true;
    case AddedBy::grid:
      return !list;
    case AddedBy::list:
      return list;
    case AddedBy::tilt:
      return columns.tilt;
    case AddedBy::relativeTilt:
      return columns.tilt && !columns.antennaTilts;
    case AddedBy::antennaTilts:
      return columns.antennaTilts;
    case AddedBy::mean:
      return columns.mean;
    case AddedBy::quantiles:
      return !columns.quantiles.empty();
    case AddedBy::path:
      return columns.path;
  }
  return false;
}

// The option that adds a column: "" (every run), "--xmit and --recr" (a
// grid), "--input", "--tilt", "--mean", "--quantiles", "--freq-ghz and the
// other path options".
std::string_view optionOf(AddedBy addedBy);

// The cells of a path's columns: the inputs (pathInputs) after the
// tilts, the budget (pathBudget) after the quantiles. Each is named (the
// CSV heading and JSON key, by ResultUnit: only the co-polar loss's name
// depends on it) and headed in the table.
struct PathColumn {
  std::string_view names[3];
  std::string_view headings[3];
  bool word = false;  // its values are words (left-aligned in the table)
};

constexpr PathColumn pathColumn(std::string_view name, std::string_view heading,
                                bool word = false) {
  return PathColumn{{name, name, name}, {heading, heading, heading}, word};
}

inline constexpr PathColumn kPathInputColumns[] = {
    pathColumn("freq_ghz", "Freq (GHz)"),
    pathColumn("elevation_deg", "Elev (deg)"),
    pathColumn("percent", "p (%)"),
    pathColumn("rain_atten_db", "A_p (dB)"),
    pathColumn("tec_tecu", "TEC (TECU)"),
    pathColumn("bfield_ut", "B (uT)"),
    pathColumn("direction", "Direction", true),
};
static_assert(std::size(kPathInputColumns) == kPathInputCount, "one column per input");

inline constexpr PathColumn kPathBudgetColumns[] = {
    pathColumn("rotation_deg", "Rotation (deg)"),
    pathColumn("rain_xpd_db", "Rain XPD (dB)"),
    pathColumn("rain_note", "Rain Note", true),
    pathColumn("xmit_xpd_db", "Xmit XPD (dB)"),
    pathColumn("recr_xpd_db", "Recr XPD (dB)"),
    pathColumn("faraday_xpd_db", "Faraday XPD (dB)"),
    pathColumn("worst_case_xpd_db", "Worst Case XPD (dB)"),
    pathColumn("random_phase_xpd_db", "Random Phase XPD (dB)"),
    PathColumn{{"copolar_loss_db", "copolar_loss_ratio", "copolar_loss_pct"},
               {"Co-polar Loss (dB)", "Co-polar Loss (ratio)", "Co-polar Loss (%)"}},
};

// Why rain was left out, by RainXpdFault: "" where it was not.
inline constexpr std::string_view kRainNoteNames[] = {"",     "frequency",  "elevation",
                                                      "tilt", "percentage", "attenuation"};

// The cells of a path group: kPathInputColumns or kPathBudgetColumns.
std::span<const PathColumn> pathColumnsOf(ColumnId group);

// How a cell is written. text: a number as its input was written (bare in
// JSON); word: quoted in JSON, null there when empty; number: a double
// (the shortest decimal; +-inf as inf and -inf, null in JSON, +inf/-inf in
// the table); loss: a value of the run's unit; none: rain left out (empty
// in CSV, null in JSON, "none" in the table).
enum class CellKind { text, word, number, loss, none };
struct PathCell {
  CellKind kind;
  std::string_view text = {};
  double number = 0;
  LossValue loss = {};
};

// Cell i of the group for the row.
//   pathInputs, 0, 1.6 GHz as "1.6" -> text "1.6"
//   pathBudget, 0 (rotation)        -> number, Omega in degrees (rad x 180/pi)
//   pathBudget, 1, rain left out    -> none      pathBudget, 2 -> word "frequency"
PathCell pathCellOf(const PathRow& row, ColumnId group, std::size_t i);

// The shortest decimal of a double, or inf, -inf, nan, at `at` (room for
// kDoubleRoom bytes); returns its end.
//   1.737642 -> "1.737642"   +inf -> "inf"
inline constexpr std::size_t kDoubleRoom = 32;
char* writeDoubleText(char* at, double value);

// No key column: a grid, or a list that carries no column.
inline constexpr std::size_t kNoKey = static_cast<std::size_t>(-1);

// The columns of one output: a grid's (a senses column) or a list's (two
// hands and the columns carried through), their unit and whether the tilt
// and the mean are shown, and each column's width in the table.
struct RowLayout {
  OutputFormat format = OutputFormat::csv;
  bool list = false;
  std::vector<std::string> extraNames;  // list only: the carried columns, after the note
  ResultColumns columns = {};
  std::size_t widths[kColumnCount] = {};  // table: at least each heading and widest value
  std::size_t key = kNoKey;               // list only: the key column, an index of extraNames
  std::vector<std::size_t> extraWidths;   // table: each carried column's width
  bool rowTilt = false;  // list only: the tilt columns come from the list's tilt_deg column
  // One per probability of columns.quantiles: the CSV heading and JSON key
  // ("q0.01_loss_db"), the table's heading ("Q0.01 (dB)") and (fitTable)
  // its width.
  std::vector<std::string> quantileNames;
  std::vector<std::string> quantileHeadings;
  std::vector<std::size_t> quantileWidths;
};

// The quantile columns' names and headings for the layout's unit
// and probabilities, each probability as its shortest float text:
//   {0.01, 1}, dB -> "q0.01_loss_db", "q1_loss_db"; "Q0.01 (dB)", "Q1 (dB)"
//   {0.5}, percent -> "q0.5_loss_pct"; "Q0.5 (%)"
void nameQuantiles(RowLayout& layout);

inline bool isWritten(const Column& column, const RowLayout& layout) {
  return isAdded(column.addedBy, layout.list, layout.columns);
}

// Where a written name sits: among a row's columns or members (beside
// every carried column), or in the summary's table or cases (beside the
// key column alone).
enum class WrittenIn { row, summary };

// Every name the run writes where a carried column's name could sit beside
// it, with the option that adds it: the layout's columns in order, then
// JSON's "degenerate" member, then (with `summary`, in CSV and JSON) the
// summary's fields that are not row columns. The carried columns of a list
// are not among them. A list's tilt columns are added by --tilt, or by the
// list's tilt_deg column (rowTilt).
//   a grid, --tilt: xmit_ar_db "", recr_ar_db "", senses "--xmit and --recr",
//     tilt_deg "--tilt", min_loss_db "", max_loss_db "", loss_db "--tilt", note ""
//   a list, --units ratio, --mean: ..., xmit_sense "--input", recr_sense "--input",
//     min_loss_ratio "", max_loss_ratio "", mean_loss_ratio "--mean", note ""
//   json adds degenerate "--format json"; a csv list with the summary adds
//     case, senses, loss_db, rows_at_extreme, rows, degenerate_rows, line "--summary"
struct WrittenColumn {
  std::string_view name;
  std::string_view option;
  WrittenIn in = WrittenIn::row;
  const Column* column = nullptr;  // its row of kColumns, when it has one
};
std::vector<WrittenColumn> writtenColumns(const RowLayout& layout, bool summary = false);

// A carried column that has the name of a column the run writes beside it,
// and that column. Names are compared without case (a spreadsheet takes
// Loss_dB and loss_db for one column), and a loss's name in every unit
// (--units only renames it).
struct NameClash {
  std::size_t carried;       // an index of layout.extraNames
  std::string_view written;  // the written column's name, in the run's unit
  std::string_view option;   // what adds it ("" every run)
};

// The first clash of the layout's carried columns, in their order, or none.
//   a list carrying "Loss_DB", --tilt      -> {0, "loss_db", "--tilt"}
//   a list carrying "min_loss_pct", in dB  -> {0, "min_loss_db", ""}
//   key "line", --summary, csv             -> {key, "line", "--summary"}
//   a list carrying "line", no summary     -> none
std::optional<NameClash> findNameClash(const RowLayout& layout, bool summary);

// The written columns of a row, each handed to `step` with its value, in
// order: step.number(column, text), step.word(column, text),
// step.loss(column, value), step.quantiles(column, values) (one value per
// name of layout.quantileNames), step.path(column, pathRow) (the cells of
// pathColumnsOf(column.id); the row is then a PathSweepRow) and
// step.note(column, note). A template over
// the table, unrolled at compile time, so that each step is inlined: this
// is the walk every row of every sweep goes through.
// WithPath false leaves the path's groups out as it compiles: a writer
// chooses it once per row, so that a run without a path pays nothing for
// them.
template <std::size_t I, bool WithPath, typename Step>
[[gnu::always_inline]] inline void visitColumn(Step& step, const RowLayout& layout,
                                               const SweepRow& row) {
  constexpr const Column& column = kColumns[I];
  if constexpr (column.kind == ValueKind::path && !WithPath) {
    return;
  } else {
    if (!isAdded(column.addedBy, layout.list, layout.columns)) return;
    if constexpr (column.kind == ValueKind::number) {
      step.number(column, column.text(row));
    } else if constexpr (column.kind == ValueKind::word) {
      step.word(column, column.text(row));
    } else if constexpr (column.kind == ValueKind::loss) {
      step.loss(column, valueIn(row.losses, column.result));
    } else if constexpr (column.kind == ValueKind::quantiles) {
      step.quantiles(column, row.quantiles);
    } else if constexpr (column.kind == ValueKind::path) {
      step.path(column, *static_cast<const PathSweepRow&>(row).path);
    } else {
      step.note(column, noteOf(row.losses));
    }
  }
}

template <bool WithPath, typename Step, std::size_t... I>
void visitColumns(Step& step, const RowLayout& layout, const SweepRow& row,
                  std::index_sequence<I...> /*columns*/) {
  (visitColumn<I, WithPath>(step, layout, row), ...);
}

template <bool WithPath = true, typename Step>
void walkColumns(Step& step, const RowLayout& layout, const SweepRow& row) {
  visitColumns<WithPath>(step, layout, row, std::make_index_sequence<kColumnCount>{});
}

// The columns that say where a summary's case is (the numbers: the two
// axial ratios and, with a tilt, the tilt), in order.
template <typename Each>
void forEachPlaceColumn(const ResultColumns& columns, Each each) {
  for (const Column& column : kColumns) {
    if (column.kind == ValueKind::number && isAdded(column.addedBy, false, columns)) each(column);
  }
}

// A loss as CSV shows it, at `at` (kShortestFloatRoom bytes of room); returns
// its end: the shortest decimal that reads back to the same float
// (writeShortestFloat), "-inf" for a zero factor, "nan" for a NaN one.
//   -167.0914f dB -> "-167.0914"   -2.588597e-7f dB -> "-2.588597e-07"
//   zero factor -> "-inf"
char* writeLossText(char* at, const LossValue& loss);

// A value as CSV and JSON show it: the shortest decimal of the float
// (writeShortestFloat), for percent of 100 F rounded to float; a fault as
// "-inf" or "nan" (JSON writes null instead).
//   -9.569945 dB -> "-9.569945"   ratio 0.5 -> "0.5"   percent 0.5 -> "50"
//   ratio 0.64f -> "0.64"   percent 0.64f -> "64"
// writeValueText puts the text at `at`, which has kShortestFloatRoom
// bytes of room, and returns its end.
char* writeValueText(char* at, const LossValue& value, ResultUnit unit);
void appendValueText(std::string& out, const LossValue& value, ResultUnit unit);

// The summary's fields besides the columns it shares with the rows (the
// senses and the place columns): its cases, their loss (named as the loss
// column is, for the unit) and the counts.
inline constexpr std::string_view kCaseField = "case";
inline constexpr std::string_view kBestCase = "best";
inline constexpr std::string_view kWorstCase = "worst";
inline constexpr std::string_view kRowsAtExtremeField = "rows_at_extreme";
inline constexpr std::string_view kRowsField = "rows";
inline constexpr std::string_view kDegenerateRowsField = "degenerate_rows";
// A list's cases also name their row: its input line, then its key column
// under that column's own name.
inline constexpr std::string_view kLineField = "line";

}  // namespace polloss
