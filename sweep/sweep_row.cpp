/*
 * Turns a pair of axial ratios and a sense relation into the two bounds of a row. The pair's terms
 * give two linear factors, each becomes a dB value or a fault, and the same factors decide the
 * null flag.
 */
#include "sweep/sweep_row.h"

#include <cmath>
#include <limits>

#include "calc/physical_limits.h"

namespace polloss {

namespace {

LossValue lossOf(float factor) {
  // Tested first, so a zero factor never reaches factorFaultOf and stays a value.
  if (factor == 0) return LossValue{-std::numeric_limits<float>::infinity(), FactorFault::none, 0};
  FactorFault fault = factorFaultOf(factor);
  // With a fault, db is only a filler 0.
  return LossValue{fault == FactorFault::none ? factorToDbQuiet(factor) : 0.0f, fault, factor};
}

}  // namespace

bool isCrossPolarNull(const LossFactors& factors) { return hasCrossPolarNull(factors); }

PolarizationTerms limitTermsOfRelation(float xmitDb, float recrDb, SenseRelation relation) {
  const SenseCode recrCode = relation == SenseRelation::same ? kRightSenseCode : kLeftSenseCode;
  return limitTermsOf(xmitDb, recrDb, kRightSenseCode, recrCode);
}

RowLosses evaluateRow(float xmitDb, float recrDb, SenseRelation relation) {
  LossFactors factors = lossFactorsOf(termsOf(xmitDb, recrDb, relation));
  return RowLosses{lossOf(factors.factorPlus), lossOf(factors.factorMinus),
                   isCrossPolarNull(factors)};
}

}  // namespace polloss
