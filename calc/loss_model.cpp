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

float factorToDb(float factor) {
  if (factor == 0.0f) raiseMathError(6202, "log10: SING error");
  if (std::isnan(factor) || factor < 0.0f) raiseMathError(6201, "log10: DOMAIN error");
  return roundToFloat(10.0 * std::log10(static_cast<double>(factor)));
}

LossBounds computeLossBounds(float axialRatioXmitDb, float axialRatioRecrDb, SenseCode senseXmit,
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
  float factorPlus = roundToFloat((p + 1.0) * (p + 1.0) / static_cast<double>(normProduct));
  float factorMinus = roundToFloat((1.0 - p) * (1.0 - p) / static_cast<double>(normProduct));

  LossBounds bounds;
  bounds.minLossDb = factorToDb(factorPlus);
  bounds.maxLossDb = factorToDb(factorMinus);
  return bounds;
}

}  // namespace polloss
