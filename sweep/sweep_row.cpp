#include "sweep/sweep_row.h"

namespace polloss {

namespace {

// Any two unequal codes mean opposite senses to the model.
constexpr SenseCode kRightHandCode = 0x4952;  // "RI"
constexpr SenseCode kLeftHandCode = 0x454C;   // "LE"

// (2^-23)^2: the squared ratio (1 - p) / (1 + p) at |1 - p| = 2^-22.
constexpr double kNullFactorRatio = 0x1p-46;

LossValue lossOf(float factor) {
  FactorFault fault = factorFaultOf(factor);
  return LossValue{fault == FactorFault::none ? factorToDbQuiet(factor) : 0.0f, fault, factor};
}

}  // namespace

bool isCrossPolarNull(const LossFactors& factors) {
  double plus = factors.factorPlus;
  double minus = factors.factorMinus;
  if (!(plus > 0) || !(minus > 0)) return false;  // zero or NaN: degenerate instead
  return minus <= kNullFactorRatio * plus || plus <= kNullFactorRatio * minus;
}

PolarizationTerms termsOf(float xmitDb, float recrDb, SenseRelation relation) {
  SenseCode recrCode = relation == SenseRelation::same ? kRightHandCode : kLeftHandCode;
  return computePolarizationTerms(xmitDb, recrDb, kRightHandCode, recrCode);
}

RowLosses evaluateRow(float xmitDb, float recrDb, SenseRelation relation) {
  LossFactors factors = lossFactorsOf(termsOf(xmitDb, recrDb, relation));
  return RowLosses{lossOf(factors.factorPlus), lossOf(factors.factorMinus),
                   isCrossPolarNull(factors)};
}

}  // namespace polloss
