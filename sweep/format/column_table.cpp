/*
 * Works out which names a run writes and what option brings each, finds list columns whose names
 * collide with them, and turns cell values into text. writtenColumns walks kColumns, expanding the
 * quantile and path groups into their cells, and findNameClash compares the carried names with
 * that result. nameQuantiles has to fill the layout first, or the quantile columns are absent from
 * both. The text writers put characters into the caller's buffer and return the end, with no
 * terminating zero.
 */
#include "sweep/format/column_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "console/shortest_float.h"

namespace polloss {

std::string_view optionOf(AddedBy addedBy) {
  switch (addedBy) {
    // Falls out of the switch to the empty text: no option is to be named for a column of every
    // run.
    case AddedBy::always:
      break;
    case AddedBy::grid:
      return "--xmit and --recr";
    case AddedBy::list:
      return "--input";
    case AddedBy::tilt:
    case AddedBy::relativeTilt:
      return "--tilt";
    case AddedBy::antennaTilts:
      return "--xmit-tilt or --recr-tilt";
    case AddedBy::mean:
      return "--mean";
    case AddedBy::quantiles:
      return "--quantiles";
    case AddedBy::path:
      return "--freq-ghz and the other path options";
  }
  return "";
}

namespace {

// The option that adds a column to this layout's rows.
std::string_view optionIn(const Column& column, const RowLayout& layout) {
  bool tilt = column.addedBy == AddedBy::tilt || column.addedBy == AddedBy::relativeTilt ||
              column.addedBy == AddedBy::antennaTilts;
  if (tilt && layout.columns.antennaTilts && layout.list) {
    return "the list's xmit_tilt_deg or recr_tilt_deg column";
  }
  if (tilt && layout.rowTilt) return "the list's tilt_deg column";
  if (column.addedBy == AddedBy::path && layout.list) return "the list's path columns";
  return optionOf(column.addedBy);
}

// JSON's member of a degenerate row, beside its columns.
constexpr std::string_view kDegenerateMember = "degenerate";

bool equalWithoutCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // The size test comes first because std::equal reads b for the whole length of a. Only ASCII
  // letters are folded.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

// Whether `name` is the written column's name, in any unit for a loss.
bool isNameOf(std::string_view name, const WrittenColumn& written) {
  // Entries without a kColumns row, such as quantiles and path cells, and columns that are not
  // losses have just the name they are written by.
  if (written.column == nullptr || written.column->kind != ValueKind::loss) {
    return equalWithoutCase(name, written.name);
  }
  // A loss matches under its dB, ratio and percent names alike, so a carried "min_loss_pct" meets
  // min_loss_db in a dB run.
  return std::any_of(std::begin(written.column->names), std::end(written.column->names),
                     [&](std::string_view unitName) { return equalWithoutCase(name, unitName); });
}

}  // namespace

// The quantile names in the result are views of layout.quantileNames, so the layout must outlive
// the result and not be renamed meanwhile.
std::vector<WrittenColumn> writtenColumns(const RowLayout& layout, bool summary) {
  std::vector<WrittenColumn> written;
  const ResultUnit unit = layout.columns.unit;
  for (const Column& column : kColumns) {
    if (!isWritten(column, layout)) continue;
    // This row of kColumns has no name of its own; it stands for one column per probability, so it
    // adds nothing when quantileNames is empty.
    if (column.kind == ValueKind::quantiles) {
      for (const std::string& name : layout.quantileNames) {
        written.push_back({name, optionIn(column, layout), WrittenIn::row, nullptr});
      }
      continue;
    }
    if (column.kind == ValueKind::path) {
      // Of the path cells only the co-polar loss has a name that changes with the unit; the index
      // does no harm to the others.
      for (const PathColumn& cell : pathColumnsOf(column.id)) {
        written.push_back(
            {cell.names[unitIndex(unit)], optionIn(column, layout), WrittenIn::row, nullptr});
      }
      continue;
    }
    // Keeping the address is fine because kColumns has static storage.
    written.push_back({nameOf(column, unit), optionIn(column, layout), WrittenIn::row, &column});
  }
  if (layout.format == OutputFormat::json) {
    written.push_back({kDegenerateMember, "--format json", WrittenIn::row, nullptr});
  }
  // For the table format the summary's fields are left out even when summary is true.
  if (!summary || layout.format == OutputFormat::table) return written;
  // The summary's own fields; its place columns and the bounds' names are
  // row columns already.
  const Column& loss = lossColumnOf(ResultColumn::atTilt);
  // The loss field carries its kColumns row so that isNameOf compares it in all units; the others
  // match by name alone.
  const WrittenColumn fields[] = {
      {kCaseField, "--summary", WrittenIn::summary, nullptr},
      {nameOf(columnOf(ColumnId::senses), unit), "--summary", WrittenIn::summary, nullptr},
      {nameOf(loss, unit), "--summary", WrittenIn::summary, &loss},
      {kRowsAtExtremeField, "--summary", WrittenIn::summary, nullptr},
      {kRowsField, "--summary", WrittenIn::summary, nullptr},
      {kDegenerateRowsField, "--summary", WrittenIn::summary, nullptr},
      {kLineField, "--summary", WrittenIn::summary, nullptr},
  };
  for (const WrittenColumn& field : fields) {
    // A name that is a row column already, such as a grid's senses, keeps its row entry. That
    // entry is the stricter one, since it is compared with all carried columns and not just the
    // key.
    bool already = std::any_of(written.begin(), written.end(),
                               [&](const WrittenColumn& w) { return w.name == field.name; });
    if (!already) written.push_back(field);
  }
  return written;
}

std::optional<NameClash> findNameClash(const RowLayout& layout, bool summary) {
  const std::vector<WrittenColumn> written = writtenColumns(layout, summary);
  // Carried columns are the outer loop, so the result is the leftmost one that clashes, paired
  // with the first written name it meets.
  for (std::size_t i = 0; i < layout.extraNames.size(); ++i) {
    for (const WrittenColumn& w : written) {
      // In the summary only the key column sits beside these fields. With kNoKey no index matches,
      // and they are skipped.
      if (w.in == WrittenIn::summary && i != layout.key) continue;
      if (isNameOf(layout.extraNames[i], w)) return NameClash{i, w.name, w.option};
    }
  }
  return std::nullopt;
}

void nameQuantiles(RowLayout& layout) {
  static constexpr std::string_view kSuffixes[] = {"_loss_db", "_loss_ratio", "_loss_pct"};
  static constexpr std::string_view kUnits[] = {" (dB)", " (ratio)", " (%)"};
  const std::size_t unit = unitIndex(layout.columns.unit);
  // Clearing first lets a second call replace the names instead of adding to them.
  layout.quantileNames.clear();
  layout.quantileHeadings.clear();
  for (float q : layout.columns.quantiles) {
    char text[kShortestFloatRoom];
    // The writer returns the end of the text, so the length is the distance from the start of the
    // buffer.
    std::string_view shortest(text, static_cast<std::size_t>(writeShortestFloat(text, q) - text));
    // Appended piece by piece: g++ 12 at -O3 warns (-Wrestrict, wrongly) of
    // a literal added to a temporary string.
    layout.quantileNames.emplace_back("q").append(shortest).append(kSuffixes[unit]);
    layout.quantileHeadings.emplace_back("Q").append(shortest).append(kUnits[unit]);
  }
}

std::span<const PathColumn> pathColumnsOf(ColumnId group) {
  // Any group other than pathInputs gets the budget's columns, so callers should pass only the two
  // path groups.
  if (group == ColumnId::pathInputs) return kPathInputColumns;
  return kPathBudgetColumns;
}

namespace {

// The budget's cells, in the order of kPathBudgetColumns.
enum class BudgetCell {
  rotation,
  rainXpd,
  rainNote,
  xmitXpd,
  recrXpd,
  faradayXpd,
  worstCase,
  randomPhase,
  copolar
};

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

PathCell budgetCellOf(const PathRow& row, BudgetCell cell) {
  const LinkPathBudget& budget = row.budget;
  const LinkPolarization& link = budget.link;
  // One flag decides whether the rain cell holds a number; the note cell gives the reason.
  const bool rainOut = budget.rain.fault != RainXpdFault::none;
  switch (cell) {
    case BudgetCell::rotation:
      return {CellKind::number, {}, budget.rotationRad * kDegreesPerRadian};
    case BudgetCell::rainXpd:
      // A separate kind, not a number such as 0, keeps left-out rain distinct from a computed
      // value.
      return rainOut ? PathCell{CellKind::none} : PathCell{CellKind::number, {}, budget.rain.xpdDb};
    case BudgetCell::rainNote:
      // The fault is the index into kRainNoteNames, so both must keep one order. With no fault the
      // word is empty.
      return {CellKind::word, kRainNoteNames[static_cast<std::size_t>(budget.rain.fault)]};
    case BudgetCell::xmitXpd:
      return {CellKind::number, {}, link.xmitXpdDb};
    case BudgetCell::recrXpd:
      return {CellKind::number, {}, link.recrXpdDb};
    case BudgetCell::faradayXpd:
      return {CellKind::number, {}, link.faradayXpdDb};
    case BudgetCell::worstCase:
      return {CellKind::number, {}, link.worstCaseXpdDb};
    case BudgetCell::randomPhase:
      return {CellKind::number, {}, link.randomPhaseXpdDb};
    // Leaves the switch for the return below it, which carries the loss itself; the unit is
    // applied when the cell is written.
    case BudgetCell::copolar:
      break;
  }
  return {CellKind::loss, {}, 0, row.copolar};
}

}  // namespace

// The index i must be below the size of pathColumnsOf(group); it is not checked here.
PathCell pathCellOf(const PathRow& row, ColumnId group, std::size_t i) {
  if (group == ColumnId::pathInputs) {
    // Direction is the one input that is a word; the rest are passed on as the text of a number.
    bool word = i == static_cast<std::size_t>(PathInput::direction);
    return {word ? CellKind::word : CellKind::text, row.texts[i]};
  }
  return budgetCellOf(row, static_cast<BudgetCell>(i));
}

char* writeDoubleText(char* at, double value) {
  // NaN and the infinities are handled before to_chars so that their spelling is fixed here;
  // copy_n returns the end, as to_chars does through ptr.
  if (std::isnan(value)) return std::copy_n("nan", 3, at);
  if (std::isinf(value)) return value < 0 ? std::copy_n("-inf", 4, at) : std::copy_n("inf", 3, at);
  // The shortest form of a double takes at most 24 characters, which fits in kDoubleRoom. The
  // caller must provide that room.
  return std::to_chars(at, at + kDoubleRoom, value + 0.0).ptr;  // + 0.0: never "-0"
}

char* writeLossText(char* at, const LossValue& loss) {
  std::string_view word;
  // A fault is written from its kind without reading loss.db: a zero factor is minus infinity in
  // dB.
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

char* writeValueText(char* at, const LossValue& value, ResultUnit unit) {
  // Faults use the same words in all units, so a zero factor reads "-inf" in ratio and percent
  // too.
  if (value.fault != FactorFault::none || unit == ResultUnit::db) return writeLossText(at, value);
  // + 0: never "-0".
  if (unit == ResultUnit::ratio) return writeShortestFloat(at, value.factor + 0.0f);
  // The product is formed in double and rounded to float once, so 0.64f gives "64" and not a
  // neighbour of it.
  return writeShortestFloat(at, roundToFloat(100.0 * value.factor) + 0.0f);
}

void appendValueText(std::string& out, const LossValue& value, ResultUnit unit) {
  char text[kShortestFloatRoom];
  // Appends the characters between the two pointers, so the buffer needs no terminator.
  out.append(text, writeValueText(text, value, unit));
}

}  // namespace polloss
