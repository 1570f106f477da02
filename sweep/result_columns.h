// The result columns of a sweep: which losses a row carries besides its two
// bounds (the loss at a tilt between the major axes, the loss averaged over
// orientation) and the unit they are shown in (dB, the linear factor, or
// percent of it). Every value comes from the model's terms of the pair,
// computed once for all the tilts of that pair; this file only chooses,
// judges and prints them. Part of the embeddable core: plain values, no I/O.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "calc/loss_model.h"
#include "sweep/sweep_row.h"

namespace polloss {

// dB: 10 log10 F, as polloss prints it. ratio: F itself, the float the
// model gives. percent: 100 F, exact in double and rounded once to float
// (as every named quantity of the model is), so 0.64 is 64, not
// 63.999998569488525.
enum class ResultUnit { db, ratio, percent };

struct ResultColumns {
  ResultUnit unit = ResultUnit::db;
  bool tilt = false;  // a tilt_deg column and the loss at that tilt
  bool mean = false;  // the loss averaged over a uniformly random tilt
};

// The result columns in the order they are written: min, max, then the loss
// at the tilt and the mean when asked for.
enum class ResultColumn { min, max, atTilt, mean };
struct ColumnOrder {
  ResultColumn items[4];
  std::size_t count;
};
ColumnOrder columnOrder(const ResultColumns& columns);

// "min_loss_db", "max_loss_ratio", "loss_pct", "mean_loss_db", ...
std::string_view columnName(ResultColumn column, ResultUnit unit);
// "Min Loss (dB)", "Max Loss (ratio)", "Loss (%)", "Mean Loss (dB)", ...
std::string_view columnHeading(ResultColumn column, ResultUnit unit);
// "db", "ratio", "pct": the end of every column name in that unit.
std::string_view unitSuffix(ResultUnit unit);
// What the table writes after a lone value: " dB", "", " %".
std::string_view unitAfterValue(ResultUnit unit);

const LossValue& valueIn(const RowLosses& losses, ResultColumn column);

// A factor as a value of the unit. dB: a zero factor is degenerate (-inf,
// where polloss stops with a math error), a NaN one too. ratio and
// percent: 0 is a value like any other (a null that is exactly zero); only
// a NaN factor is degenerate.
LossValue resultValueOf(float factor, ResultUnit unit);

// The model's terms of one (xmit, recr, senses) pair and every value the
// columns ask for that does not depend on the tilt (the bounds, the mean),
// each computed once for all the pair's tilts.
struct PairTerms {
  PolarizationTerms terms;
  RowLosses base;  // every column but atTilt
};
PairTerms pairTermsOf(float xmitDb, float recrDb, SenseRelation relation,
                      const ResultColumns& columns);

// The row of a pair at one tilt (the tilt is read only when columns.tilt).
// In dB, without tilt and mean, this is evaluateRow bit for bit. The row is
// a null (note "xpol_null") where its bounds are a cross-polar null, or, in ratio
// and percent, where one bound is exactly 0 and the other is not; its loss at
// the tilt is a null (tiltNull) where that factor is more than 138.47 dB
// below the larger bound (see isCrossPolarNull), or exactly 0 beside a
// positive bound.
//   3, 3, opposite, tilt 90, dB -> atTilt -167.0914 (= max), tiltNull
//   3, 3, opposite, tilt 30, dB -> atTilt -10.81933, not tiltNull
//   9.542425, 9.542425, opposite, ratio -> max 0 (a value), null
RowLosses rowLossesAt(const PairTerms& pair, const ResultColumns& columns, float tiltDeg);

// A value as CSV and JSON show it: the shortest decimal of the float
// (writeShortestFloat), for percent of 100 F rounded to float; a fault as
// "-inf" or "nan" (CSV) or null (JSON).
//   -9.569945 dB -> "-9.569945"   ratio 0.5 -> "0.5"   percent 0.5 -> "50"
//   ratio 0.64f -> "0.64"   percent 0.64f -> "64"
// writeValueText puts the CSV text at `at`, which has kShortestFloatRoom
// bytes of room, and returns its end.
void appendValueText(std::string& out, const LossValue& value, ResultUnit unit);
char* writeValueText(char* at, const LossValue& value, ResultUnit unit);
void appendJsonValue(std::string& out, const LossValue& value, ResultUnit unit);

// A value in the table: dB the 7.2 field polloss prints, ratio and percent
// their CSV text; a fault as "-inf" or "nan". Not padded.
std::string tableValue(const LossValue& value, ResultUnit unit);

// The table's width for a column: its heading, or its widest value.
std::size_t columnWidth(ResultColumn column, ResultUnit unit);

}  // namespace polloss
