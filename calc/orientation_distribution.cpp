#include "calc/orientation_distribution.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace polloss {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Range {
  float lo;
  float hi;
};

// The pair's bounds, the smaller first (factorPlus is the smaller when p < 0).
Range rangeOf(const PolarizationTerms& terms) {
  const LossFactors bounds = lossFactorsOf(terms);
  if (bounds.factorPlus < bounds.factorMinus) return {bounds.factorPlus, bounds.factorMinus};
  return {bounds.factorMinus, bounds.factorPlus};
}

bool hasNaN(const Range& range) { return std::isnan(range.lo) || std::isnan(range.hi); }

// (2/pi) asin(sqrt(c)) for c = (f - lo) / (hi - lo), written as an atan2 of
// the two distances, accurate at both ends; each distance kept from going
// below 0 where f lies just outside [lo, hi].
float arcsineProbability(double f, const Range& range) {
  const double below = std::sqrt(std::fmax(f - static_cast<double>(range.lo), 0.0));
  const double above = std::sqrt(std::fmax(static_cast<double>(range.hi) - f, 0.0));
  return roundToFloat(std::atan2(below, above) * (2.0 / std::numbers::pi));
}

}  // namespace

float quantileFactor(const PolarizationTerms& terms, float q) {
  if (!(q >= 0.0f && q <= 1.0f)) return kNaN;
  if (q == 0.5f) return meanFactor(terms);
  // F falls from its value at 0 degrees to its value at 90 when p >= 0, and
  // rises when p < 0; the loss is worse than F(tilt) over the tilts beyond
  // it, a fraction (90 - tilt) / 90 (or tilt / 90) of them.
  const double p = static_cast<double>(terms.rhoXmit) * static_cast<double>(terms.rhoRecr);
  const double fraction = p < 0 ? static_cast<double>(q) : 1.0 - static_cast<double>(q);
  return factorAtTilt(terms, roundToFloat(90.0 * fraction));
}

float medianFactor(const PolarizationTerms& terms) { return quantileFactor(terms, 0.5f); }

float probabilityBelowFactor(const PolarizationTerms& terms, float factor) {
  const Range range = rangeOf(terms);
  if (hasNaN(range) || std::isnan(factor)) return kNaN;
  if (factor <= range.lo) return 0;
  if (factor >= range.hi) return 1;
  return arcsineProbability(factor, range);
}

float probabilityWorseThanDb(const PolarizationTerms& terms, float levelDb) {
  const Range range = rangeOf(terms);
  if (hasNaN(range) || std::isnan(levelDb)) return kNaN;
  if (levelDb <= factorToDbQuiet(range.lo)) return 0;
  if (levelDb >= factorToDbQuiet(range.hi)) return 1;
  return arcsineProbability(std::pow(10.0, static_cast<double>(levelDb) / 10.0), range);
}

}  // namespace polloss
