#include "sweep/sweep_summary.h"

namespace polloss {

namespace {

// The value the summary compares: the dB value, or the factor in ratio and
// percent (both grow with the factor).
float keyOf(float db, float factor, ResultUnit unit) {
  return unit == ResultUnit::db ? db : factor;
}

// The row becomes the extreme: its value and its place, the texts copied
// into the room the earlier ones had. A new extreme is rare beside the rows
// compared, so this stays out of the comparison every row goes through.
[[gnu::noinline]] void takeRow(Extreme& extreme, const LossValue& loss, const SweepRow& row) {
  extreme.found = true;
  extreme.db = loss.db;
  extreme.factor = loss.factor;
  extreme.xmitText.assign(row.xmitText);
  extreme.recrText.assign(row.recrText);
  extreme.tiltText.assign(row.tiltText);
  extreme.xmitTiltText.assign(row.xmitTiltText);
  extreme.recrTiltText.assign(row.recrTiltText);
  extreme.occurrences = 1;
  extreme.line = row.line;
  extreme.key.assign(row.key);
}

void consider(Extreme& extreme, const LossValue& loss, bool higher, const SweepRow& row,
              ResultUnit unit) {
  if (loss.fault != FactorFault::none) return;
  float key = keyOf(loss.db, loss.factor, unit);
  float held = keyOf(extreme.db, extreme.factor, unit);
  if (extreme.found && key == held) {
    ++extreme.occurrences;
    return;
  }
  if (extreme.found && (higher ? !(key > held) : !(key < held))) return;
  takeRow(extreme, loss, row);
}

void countNull(Extreme& null, const SweepRow& row) {
  if (null.found) {
    ++null.occurrences;
    return;
  }
  takeRow(null, LossValue{0, FactorFault::none, 0}, row);
}

// The later extreme into the earlier one, as consider() would have taken
// its rows: an equal key adds its rows, only a strictly higher (or lower)
// one replaces the earlier.
void mergeExtreme(Extreme& extreme, const Extreme& later, bool higher, ResultUnit unit) {
  if (!later.found) return;
  float key = keyOf(later.db, later.factor, unit);
  float held = keyOf(extreme.db, extreme.factor, unit);
  if (extreme.found && key == held) {
    extreme.occurrences += later.occurrences;
    return;
  }
  if (extreme.found && (higher ? !(key > held) : !(key < held))) return;
  extreme = later;
}

void mergeRelation(RelationSummary& s, const RelationSummary& later, ResultUnit unit) {
  s.rows += later.rows;
  s.degenerateRows += later.degenerateRows;
  mergeExtreme(s.best, later.best, true, unit);
  mergeExtreme(s.worst, later.worst, false, unit);
  if (!s.null.found) {
    s.null = later.null;
  } else {
    s.null.occurrences += later.null.occurrences;
  }
}

}  // namespace

SummaryBasis summaryBasis(const ResultColumns& columns) {
  if (columns.tilt) return {ResultColumn::atTilt, ResultColumn::atTilt};
  return {ResultColumn::min, ResultColumn::max};
}

void addToSummary(SweepSummary& summary, const SweepRow& row) {
  RelationSummary& s = row.relation == SenseRelation::same ? summary.same : summary.opposite;
  ++s.rows;
  const RowLosses& losses = row.losses;
  if (isDegenerate(losses)) ++s.degenerateRows;
  ResultUnit unit = summary.columns.unit;
  SummaryBasis basis = summaryBasis(summary.columns);
  consider(s.best, valueIn(losses, basis.best), true, row, unit);
  if (!(basis.worst == ResultColumn::atTilt ? losses.tiltNull : losses.null)) {
    consider(s.worst, valueIn(losses, basis.worst), false, row, unit);
  } else {
    countNull(s.null, row);
  }
}

void mergeSummary(SweepSummary& summary, const SweepSummary& later) {
  mergeRelation(summary.same, later.same, summary.columns.unit);
  mergeRelation(summary.opposite, later.opposite, summary.columns.unit);
}

SummaryEntries relationsWithRows(const SweepSummary& summary) {
  SummaryEntries entries{};
  if (summary.same.rows > 0) entries.items[entries.count++] = {SenseRelation::same, &summary.same};
  if (summary.opposite.rows > 0) {
    entries.items[entries.count++] = {SenseRelation::opposite, &summary.opposite};
  }
  return entries;
}

LossValue valueOf(const Extreme& extreme) {
  return LossValue{extreme.db, FactorFault::none, extreme.factor};
}

SweepRow placeOf(const Extreme& extreme) {
  SweepRow row{};
  row.xmitText = extreme.xmitText;
  row.recrText = extreme.recrText;
  row.tiltText = extreme.tiltText;
  row.xmitTiltText = extreme.xmitTiltText;
  row.recrTiltText = extreme.recrTiltText;
  row.line = extreme.line;
  row.key = extreme.key;
  return row;
}

}  // namespace polloss
