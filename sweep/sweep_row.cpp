#include "sweep/sweep_row.h"

namespace polloss {

namespace {

LossValue lossOf(float factor) {
  FactorFault fault = factorFaultOf(factor);
  return LossValue{fault == FactorFault::none ? factorToDb(factor) : 0.0f, fault};
}

}  // namespace

RowLosses evaluateRow(float xmitDb, float recrDb, SenseCode senseXmit, SenseCode senseRecr) {
  LossFactors factors = computeLossFactors(xmitDb, recrDb, senseXmit, senseRecr);
  return RowLosses{lossOf(factors.factorPlus), lossOf(factors.factorMinus)};
}

}  // namespace polloss
