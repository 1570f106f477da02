/*
 * Turns a path's flux density, electron content and frequency into a rotation angle, and such an
 * angle into polarization factors or a discrimination in dB. Angles are radians here but degrees
 * in the loss model's tilt, so they are converted on the way to it. The range function takes both
 * ends through the single-angle function, then widens the result with the bounds crossed between
 * them. Rejected input comes back as NaN.
 */
#include "calc/faraday_rotation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "calc/portable_math.h"

namespace polloss {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float kNaNFloat = std::numeric_limits<float>::quiet_NaN();
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

}  // namespace

double faradayRotationRad(double fluxDensityT, double electronContent, double frequencyHz) {
  if (!std::isfinite(fluxDensityT) || !(electronContent >= 0) || !std::isfinite(electronContent) ||
      !(frequencyHz > 0) || !std::isfinite(frequencyHz)) {
    return kNaN;
  }
  return kFaradayConstant * fluxDensityT * electronContent / (frequencyHz * frequencyHz);
}

double faradayRotationOnLinkRad(double upwardFluxDensityT, double electronContent,
                                double frequencyHz, LinkDirection direction) {
  switch (direction) {
    case LinkDirection::up:
      return faradayRotationRad(upwardFluxDensityT, electronContent, frequencyHz);
    case LinkDirection::down:
      // Only the flux's sign changes, so equal inputs turn the wave by opposite angles up and
      // down.
      return faradayRotationRad(-upwardFluxDensityT, electronContent, frequencyHz);
  }
  return kNaN;
}

float factorWithRotation(const PolarizationState& xmit, const PolarizationState& recr,
                         double rotationRad) {
  return factorAtTilt(termsOfStates(xmit, recr),
                      relativeTiltTurnedBy(xmit, recr, rotationRad * kDegreesPerRadian));
}

FactorRange factorRangeOverRotation(const PolarizationState& xmit, const PolarizationState& recr,
                                    double fromRad, double toRad) {
  if (!std::isfinite(fromRad) || !std::isfinite(toRad)) return {kNaNFloat, kNaNFloat};
  const double lo = std::min(fromRad, toRad);
  const double hi = std::max(fromRad, toRad);
  const float atLo = factorWithRotation(xmit, recr, lo);
  const float atHi = factorWithRotation(xmit, recr, hi);
  // Tested before min and max, whose result with a NaN depends on argument order.
  if (std::isnan(atLo) || std::isnan(atHi)) return {kNaNFloat, kNaNFloat};
  const LossFactors bounds = lossFactorsOf(termsOfStates(xmit, recr));
  const double widthDeg = (hi - lo) * kDegreesPerRadian;
  // Half a turn meets both an even and an odd multiple of 90 degrees wherever it starts, so both
  // bounds are reached.
  if (widthDeg >= 180.0) {
    return {std::min(bounds.factorPlus, bounds.factorMinus),
            std::max(bounds.factorPlus, bounds.factorMinus)};
  }
  // The tilt runs over [start, start + width] with start in [0, 180) and
  // width below 180: it can pass 0, 90, 180 and 270 degrees only.
  FactorRange range{std::min(atLo, atHi), std::max(atLo, atHi)};
  // The float tilt at the low end, as its factor was computed: a crossing
  // within its rounding of an end leaves that end's factor within 1e-13 of
  // the bound (F is flat there).
  const double atLoDeg = relativeTiltTurnedBy(xmit, recr, lo * kDegreesPerRadian);
  // A half turn leaves the factor unchanged and keeps even quarters even: -30 becomes 150.
  const double start = atLoDeg < 0 ? atLoDeg + 180.0 : atLoDeg;
  for (int quarter = 0; quarter <= 3; ++quarter) {
    const double crossing = 90.0 * quarter;
    // With start 170 and width 30 only 180 lies inside, quarter 2, which brings in factorPlus.
    if (crossing < start || crossing > start + widthDeg) continue;
    const float bound = quarter % 2 == 0 ? bounds.factorPlus : bounds.factorMinus;
    range.worse = std::min(range.worse, bound);
    range.better = std::max(range.better, bound);
  }
  return range;
}

double faradayXpdDb(float axialRatioDb, double rotationRad) {
  // The negated comparison rejects NaN as well as negatives, while an infinite ratio (linear
  // polarization) passes.
  if (!(axialRatioDb >= 0) || !std::isfinite(rotationRad)) return kNaN;
  const double linear =
      portable::tanh(static_cast<double>(axialRatioDb) * std::numbers::ln10 / 20.0);
  const double sine = portable::sin(rotationRad);
  const double crossed = linear * linear * sine * sine;
  // An infinite ratio turned by 30 degrees gives crossed = 0.25, so 10 log10(3) = 4.77 dB; with
  // crossed zero the quotient is infinite.
  return 10.0 * portable::log10((1.0 - crossed) / crossed);
}

}  // namespace polloss
