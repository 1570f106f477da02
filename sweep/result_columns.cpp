#include "sweep/result_columns.h"

#include <algorithm>

#include "console/fixed_field.h"
#include "console/shortest_float.h"
#include "sweep/format/output_formats.h"

namespace polloss {

namespace {

// Indexed [column][unit]: the texts of every result column, once.
constexpr std::string_view kNames[4][3] = {
    {"min_loss_db", "min_loss_ratio", "min_loss_pct"},
    {"max_loss_db", "max_loss_ratio", "max_loss_pct"},
    {"loss_db", "loss_ratio", "loss_pct"},
    {"mean_loss_db", "mean_loss_ratio", "mean_loss_pct"},
};
constexpr std::string_view kHeadings[4][3] = {
    {"Min Loss (dB)", "Min Loss (ratio)", "Min Loss (%)"},
    {"Max Loss (dB)", "Max Loss (ratio)", "Max Loss (%)"},
    {"Loss (dB)", "Loss (ratio)", "Loss (%)"},
    {"Mean Loss (dB)", "Mean Loss (ratio)", "Mean Loss (%)"},
};
constexpr std::string_view kSuffixes[3] = {"db", "ratio", "pct"};
constexpr std::string_view kAfterValue[3] = {" dB", "", " %"};
// The widest value of each unit in the table: the 7.2 field, or a float's
// shortest text ("1.00000005e-38").
constexpr std::size_t kValueWidths[3] = {7, 14, 14};

// (2^-23)^2, as in isCrossPolarNull: a factor this far below another is
// rounding noise.
constexpr double kNoiseRatio = 0x1p-46;

constexpr std::size_t indexOf(ResultUnit unit) { return static_cast<std::size_t>(unit); }
constexpr std::size_t indexOf(ResultColumn column) { return static_cast<std::size_t>(column); }

// `factor` is below the model's resolution beside `reference`: far below
// it, or (where 0 is a value) exactly 0 beside a positive one.
bool isNoiseBeside(float factor, float reference) {
  if (!(reference > 0) || !(factor >= 0)) return false;
  return factor <= kNoiseRatio * static_cast<double>(reference);
}

}  // namespace

ColumnOrder columnOrder(const ResultColumns& columns) {
  ColumnOrder order{{ResultColumn::min, ResultColumn::max}, 2};
  if (columns.tilt) order.items[order.count++] = ResultColumn::atTilt;
  if (columns.mean) order.items[order.count++] = ResultColumn::mean;
  return order;
}

std::string_view columnName(ResultColumn column, ResultUnit unit) {
  return kNames[indexOf(column)][indexOf(unit)];
}

std::string_view columnHeading(ResultColumn column, ResultUnit unit) {
  return kHeadings[indexOf(column)][indexOf(unit)];
}

std::string_view unitSuffix(ResultUnit unit) { return kSuffixes[indexOf(unit)]; }

std::string_view unitAfterValue(ResultUnit unit) { return kAfterValue[indexOf(unit)]; }

const LossValue& valueIn(const RowLosses& losses, ResultColumn column) {
  switch (column) {
    case ResultColumn::min:
      break;
    case ResultColumn::max:
      return losses.max;
    case ResultColumn::atTilt:
      return losses.atTilt;
    case ResultColumn::mean:
      return losses.mean;
  }
  return losses.min;
}

LossValue resultValueOf(float factor, ResultUnit unit) {
  FactorFault fault = factorFaultOf(factor);
  if (unit != ResultUnit::db && fault == FactorFault::zero) fault = FactorFault::none;
  float db = fault == FactorFault::none ? factorToDbQuiet(factor) : 0.0f;
  return LossValue{db, fault, factor};
}

PairTerms pairTermsOf(float xmitDb, float recrDb, SenseRelation relation,
                      const ResultColumns& columns) {
  PolarizationTerms terms = termsOf(xmitDb, recrDb, relation);
  LossFactors bounds = lossFactorsOf(terms);
  float plus = bounds.factorPlus;
  float minus = bounds.factorMinus;
  ResultUnit unit = columns.unit;
  RowLosses base{resultValueOf(plus, unit), resultValueOf(minus, unit), isCrossPolarNull(bounds)};
  if (unit != ResultUnit::db) base.null |= (plus == 0 && minus > 0) || (minus == 0 && plus > 0);
  if (columns.mean) base.mean = resultValueOf(meanFactor(terms), unit);
  return PairTerms{terms, base};
}

RowLosses rowLossesAt(const PairTerms& pair, const ResultColumns& columns, float tiltDeg) {
  RowLosses row = pair.base;
  if (columns.tilt) {
    float atTilt = factorAtTilt(pair.terms, tiltDeg);
    row.atTilt = resultValueOf(atTilt, columns.unit);
    row.tiltNull = row.atTilt.fault == FactorFault::none &&
                   isNoiseBeside(atTilt, std::max(row.min.factor, row.max.factor));
  }
  return row;
}

char* writeValueText(char* at, const LossValue& value, ResultUnit unit) {
  if (value.fault != FactorFault::none || unit == ResultUnit::db) return writeLossText(at, value);
  if (unit == ResultUnit::ratio) return writeShortestFloat(at, value.factor + 0.0f);  // +0: never "-0"
  return writeShortestFloat(at, roundToFloat(100.0 * value.factor) + 0.0f);
}

void appendValueText(std::string& out, const LossValue& value, ResultUnit unit) {
  char text[kShortestFloatRoom];
  out.append(text, writeValueText(text, value, unit));
}

void appendJsonValue(std::string& out, const LossValue& value, ResultUnit unit) {
  if (value.fault != FactorFault::none) {
    out += "null";
  } else {
    appendValueText(out, value, unit);
  }
}

std::string tableValue(const LossValue& value, ResultUnit unit) {
  if (unit == ResultUnit::db && value.fault == FactorFault::none) {
    return formatFixed(value.db, 7, 2);
  }
  std::string text;
  appendValueText(text, value, unit);
  return text;
}

std::size_t columnWidth(ResultColumn column, ResultUnit unit) {
  return std::max(columnHeading(column, unit).size(), kValueWidths[indexOf(unit)]);
}

}  // namespace polloss
