#include "calc/loss_model.h"

#include <cmath>
#include <limits>

#include "base/fatal_error.h"

namespace polloss {

namespace {

// Half an ulp above the largest float: from here on rounding gives infinity.
constexpr double kFloatOverflow = 0x1.ffffffp127;

float linearRatio(float db) {
  double q = static_cast<double>(db) / 20.0;
  return roundToFloat(std::pow(10.0, q));
}

float rhoOf(float ratio) {
  double r = ratio;
  return roundToFloat((r - 1.0) / (r + 1.0));
}

float reciprocal(float rho) { return roundToFloat(1.0 / static_cast<double>(rho)); }

}  // namespace

float roundToFloat(double value) {
  if (value >= kFloatOverflow) return std::numeric_limits<float>::infinity();
  if (value <= -kFloatOverflow) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

FactorFault factorFaultOf(float factor) {
  if (factor == 0.0f) return FactorFault::zero;
  if (std::isnan(factor) || factor < 0.0f) return FactorFault::notANumber;
  return FactorFault::none;
}

float factorToDb(float factor) {
  switch (factorFaultOf(factor)) {
    case FactorFault::zero:
      raiseMathError(6202, "log10: SING error");
    case FactorFault::notANumber:
      raiseMathError(6201, "log10: DOMAIN error");
    case FactorFault::none:
      break;
  }
  return roundToFloat(10.0 * std::log10(static_cast<double>(factor)));
}

LossFactors computeLossFactors(float axialRatioXmitDb, float axialRatioRecrDb, SenseCode senseXmit,
                               SenseCode senseRecr) {
  float ratioXmit = linearRatio(axialRatioXmitDb);
  float ratioRecr = linearRatio(axialRatioRecrDb);
  float rhoXmit = rhoOf(ratioXmit);
  float rhoRecr = rhoOf(ratioRecr);

  // For opposite senses the antenna with the larger axial ratio takes the
  // reciprocal rho; a NaN comparison counts as the transmitter's.
  if (senseXmit != senseRecr) {
    if (axialRatioXmitDb < axialRatioRecrDb) {
      rhoRecr = reciprocal(rhoRecr);
    } else {
      rhoXmit = reciprocal(rhoXmit);
    }
  }

  double x = rhoXmit;
  double r = rhoRecr;
  float normProduct = roundToFloat((r * r + 1.0) * (x * x + 1.0));
  double p = x * r;
  LossFactors factors;
  factors.factorPlus = roundToFloat((p + 1.0) * (p + 1.0) / static_cast<double>(normProduct));
  factors.factorMinus = roundToFloat((1.0 - p) * (1.0 - p) / static_cast<double>(normProduct));
  return factors;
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

}  // namespace polloss
