#include "sweep/result_columns.h"

#include <algorithm>

namespace polloss {

namespace {

// (2^-23)^2, as in isCrossPolarNull: a factor this far below another is
// rounding noise.
constexpr double kNoiseRatio = 0x1p-46;

// `factor` is below the model's resolution beside `reference`: far below
// it, or (where 0 is a value) exactly 0 beside a positive one.
bool isNoiseBeside(float factor, float reference) {
  if (!(reference > 0) || !(factor >= 0)) return false;
  return factor <= kNoiseRatio * static_cast<double>(reference);
}

}  // namespace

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

}  // namespace polloss
