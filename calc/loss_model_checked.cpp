// The steps of the loss model that raise polloss's math errors, kept
// apart from loss_model.cpp so that the model itself never throws: the
// library (api/) is built from loss_model.cpp alone and needs no C++ run-time
// support.
#include "base/fatal_error.h"
#include "calc/loss_model.h"

namespace polloss {

float factorToDb(float factor) {
  switch (factorFaultOf(factor)) {
    case FactorFault::zero:
      raiseMathError(6202, "log10: SING error");
    case FactorFault::notANumber:
      raiseMathError(6201, "log10: DOMAIN error");
    case FactorFault::none:
      break;
  }
  return factorToDbQuiet(factor);
}

LossBounds computeLossBounds(float axialRatioXmitDb, float axialRatioRecrDb, SenseCode senseXmit,
                             SenseCode senseRecr) {
  LossFactors factors =
      computeLossFactors(axialRatioXmitDb, axialRatioRecrDb, senseXmit, senseRecr);
  // The plus factor first: when it fails, the minus factor is never looked at.
  LossBounds bounds;
  bounds.minLossDb = factorToDb(factors.factorPlus);
  bounds.maxLossDb = factorToDb(factors.factorMinus);
  return bounds;
}

float computeLossAtTilt(float axialRatioXmitDb, float axialRatioRecrDb, SenseCode senseXmit,
                        SenseCode senseRecr, float tiltDeg) {
  return factorToDb(factorAtTilt(
      computePolarizationTerms(axialRatioXmitDb, axialRatioRecrDb, senseXmit, senseRecr), tiltDeg));
}

float computeMeanLoss(float axialRatioXmitDb, float axialRatioRecrDb, SenseCode senseXmit,
                      SenseCode senseRecr) {
  return factorToDb(meanFactor(
      computePolarizationTerms(axialRatioXmitDb, axialRatioRecrDb, senseXmit, senseRecr)));
}

}  // namespace polloss
