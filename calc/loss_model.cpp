#include "calc/loss_model.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace polloss {

namespace {

float rhoOf(float ratio) {
  double r = ratio;
  return roundToFloat((r - 1.0) / (r + 1.0));
}

float reciprocal(float rho) { return roundToFloat(1.0 / static_cast<double>(rho)); }

// p: the product of two floats, exact in double.
double productOf(const PolarizationTerms& terms) {
  return static_cast<double>(terms.rhoXmit) * static_cast<double>(terms.rhoRecr);
}

double plusNumerator(double p) { return (p + 1.0) * (p + 1.0); }
double minusNumerator(double p) { return (1.0 - p) * (1.0 - p); }

// A numerator divided by the 32-bit normProduct (not by the double product
// that preceded its rounding), rounded to float.
float overNorm(double numerator, const PolarizationTerms& terms) {
  return roundToFloat(numerator / static_cast<double>(terms.normProduct));
}

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

}  // namespace

float linearRatioOf(float axialRatioDb) {
  double q = static_cast<double>(axialRatioDb) / 20.0;
  return roundToFloat(std::pow(10.0, q));
}

FactorFault factorFaultOf(float factor) {
  if (factor == 0.0f) return FactorFault::zero;
  if (std::isnan(factor) || factor < 0.0f) return FactorFault::notANumber;
  return FactorFault::none;
}

float factorToDbQuiet(float factor) {
  switch (factorFaultOf(factor)) {
    case FactorFault::zero:
      return -std::numeric_limits<float>::infinity();
    case FactorFault::notANumber:
      return std::numeric_limits<float>::quiet_NaN();
    case FactorFault::none:
      break;
  }
  return roundToFloat(10.0 * std::log10(static_cast<double>(factor)));
}

PolarizationTerms computePolarizationTerms(float axialRatioXmitDb, float axialRatioRecrDb,
                                           SenseCode senseXmit, SenseCode senseRecr) {
  return termsOfLinearRatios({axialRatioXmitDb, linearRatioOf(axialRatioXmitDb)},
                             {axialRatioRecrDb, linearRatioOf(axialRatioRecrDb)},
                             senseXmit != senseRecr);
}

PolarizationTerms termsOfLinearRatios(AxialRatio xmit, AxialRatio recr, bool oppositeSenses) {
  float rhoXmit = rhoOf(xmit.linear);
  float rhoRecr = rhoOf(recr.linear);

  // For opposite senses the antenna with the larger axial ratio takes the
  // reciprocal rho; a NaN comparison counts as the transmitter's.
  if (oppositeSenses) {
    if (xmit.db < recr.db) {
      rhoRecr = reciprocal(rhoRecr);
    } else {
      rhoXmit = reciprocal(rhoXmit);
    }
  }

  double x = rhoXmit;
  double r = rhoRecr;
  float normProduct = roundToFloat((r * r + 1.0) * (x * x + 1.0));
  return {rhoXmit, rhoRecr, normProduct};
}

LossFactors lossFactorsOf(const PolarizationTerms& terms) {
  double p = productOf(terms);
  return {overNorm(plusNumerator(p), terms), overNorm(minusNumerator(p), terms)};
}

LossFactors computeLossFactors(float axialRatioXmitDb, float axialRatioRecrDb, SenseCode senseXmit,
                               SenseCode senseRecr) {
  return lossFactorsOf(
      computePolarizationTerms(axialRatioXmitDb, axialRatioRecrDb, senseXmit, senseRecr));
}

FoldedTilt foldedTiltOf(float tiltDeg) {
  // F(t) = F(-t) = F(t + 180) = F(180 - t): fold the tilt into [0, 90]. Each
  // step is exact: fmod always is, and 180 - a for a in (90, 180) by
  // Sterbenz's lemma. An infinite tilt gives NaN here.
  double folded = std::fmod(std::fabs(static_cast<double>(tiltDeg)), 180.0);
  if (folded > 90.0) folded = 180.0 - folded;

  // The small weight always comes from the sine of an angle of at most 45
  // degrees (90 - folded is exact for folded in (45, 90)), so that it keeps
  // its relative accuracy next to a null, and is exactly 0 at a quadrant.
  const bool nearCrossed = folded > 45.0;
  return {(nearCrossed ? 90.0 - folded : folded) * kRadiansPerDegree, nearCrossed};
}

double factorAtTiltUnrounded(const PolarizationTerms& terms, FoldedTilt tilt, double cosine,
                             double sine) {
  // At a quadrant the weights are exactly 1 and 0, and the sum below is the
  // bound's own numerator bit for bit (a NaN stays a NaN).
  const double cosSquared = cosine * cosine;
  const double sinSquared = sine * sine;
  const double weightPlus = tilt.nearCrossed ? sinSquared : cosSquared;
  const double weightMinus = tilt.nearCrossed ? cosSquared : sinSquared;

  double p = productOf(terms);
  return (plusNumerator(p) * weightPlus + minusNumerator(p) * weightMinus) /
         static_cast<double>(terms.normProduct);
}

float factorAtTilt(const PolarizationTerms& terms, float tiltDeg) {
  const FoldedTilt tilt = foldedTiltOf(tiltDeg);
  if (std::isnan(tilt.radians)) return std::numeric_limits<float>::quiet_NaN();
  return roundToFloat(
      factorAtTiltUnrounded(terms, tilt, std::cos(tilt.radians), std::sin(tilt.radians)));
}

float meanFactor(const PolarizationTerms& terms) {
  double p = productOf(terms);
  return overNorm(1.0 + p * p, terms);
}

}  // namespace polloss
