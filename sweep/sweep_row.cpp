#include "sweep/sweep_row.h"

#include <limits>

#include "calc/physical_limits.h"

namespace polloss {

namespace {

// Any two unequal codes mean opposite senses to the model.
constexpr SenseCode kRightHandCode = 0x4952;  // "RI"
constexpr SenseCode kLeftHandCode = 0x454C;   // "LE"

LossValue lossOf(float factor) {
  if (factor == 0) return LossValue{-std::numeric_limits<float>::infinity(), FactorFault::none, 0};
  FactorFault fault = factorFaultOf(factor);
  return LossValue{fault == FactorFault::none ? factorToDbQuiet(factor) : 0.0f, fault, factor};
}

}  // namespace

bool isCrossPolarNull(const LossFactors& factors) { return hasCrossPolarNull(factors); }

PolarizationTerms termsOf(float xmitDb, float recrDb, SenseRelation relation) {
  SenseCode recrCode = relation == SenseRelation::same ? kRightHandCode : kLeftHandCode;
  return limitTermsOf(xmitDb, recrDb, kRightHandCode, recrCode);
}

RowLosses evaluateRow(float xmitDb, float recrDb, SenseRelation relation) {
  LossFactors factors = lossFactorsOf(termsOf(xmitDb, recrDb, relation));
  return RowLosses{lossOf(factors.factorPlus), lossOf(factors.factorMinus),
                   isCrossPolarNull(factors)};
}

}  // namespace polloss
