#include "calc/physical_limits.h"

#include <cmath>
#include <limits>

namespace polloss {

namespace {

// (2^-23)^2: the squared ratio (1 - p) / (1 + p) at |1 - p| = 2^-22.
constexpr double kNullFactorRatio = 0x1p-46;

// The normProduct that gives a circular antenna's coupling with another of
// opposite sense and rho b, 1/normProduct = b^2 / (1 + b^2), with p = 0.
float circularBesideNorm(float otherRho) {
  if (otherRho == 0) return std::numeric_limits<float>::infinity();
  const double square = static_cast<double>(otherRho) * static_cast<double>(otherRho);
  return roundToFloat((1.0 + square) / square);
}

}  // namespace

PolarizationTerms limitTermsOf(float axialRatioXmitDb, float axialRatioRecrDb, SenseCode senseXmit,
                               SenseCode senseRecr) {
  const float xmitDb = limitAxialRatioDb(axialRatioXmitDb);
  const float recrDb = limitAxialRatioDb(axialRatioRecrDb);
  return limitTermsOfRatios({xmitDb, linearRatioOf(xmitDb)}, {recrDb, linearRatioOf(recrDb)},
                            senseXmit != senseRecr);
}

PolarizationTerms limitTermsOfRatios(AxialRatio xmit, AxialRatio recr, bool oppositeSenses) {
  PolarizationTerms terms = termsOfLinearRatios(xmit, recr, oppositeSenses);
  // Only a rho of 0 inverts to infinity: the smallest rho above 0 is 2^-24.
  if (std::isinf(terms.rhoXmit)) return {0, 0, circularBesideNorm(terms.rhoRecr)};
  if (std::isinf(terms.rhoRecr)) return {0, 0, circularBesideNorm(terms.rhoXmit)};
  return terms;
}

bool isNullBeside(float factor, float bestFactor) {
  if (std::isnan(factor) || std::isnan(bestFactor)) return false;
  if (bestFactor == 0) return factor == 0;
  return factor <= kNullFactorRatio * static_cast<double>(bestFactor);
}

bool hasCrossPolarNull(const LossFactors& bounds) {
  const float plus = bounds.factorPlus;
  const float minus = bounds.factorMinus;
  return plus < minus ? isNullBeside(plus, minus) : isNullBeside(minus, plus);
}

}  // namespace polloss
