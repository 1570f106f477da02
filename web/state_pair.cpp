#include "web/state_pair.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>

#include "calc/orientation_distribution.h"
#include "calc/physical_limits.h"
#include "calc/polarization_state.h"
#include "calc/polarization_vectors.h"

namespace {

using polloss::Hand;

// A hand number of the page as calc's Hand; a number that is none of the
// three stays out of the enum's range, which stateFaultOf calls a fault.
Hand handOf(int hand) {
  if (hand == POLLOSS_WEB_HAND_NONE) return Hand::none;
  if (hand == POLLOSS_WEB_HAND_RIGHT) return Hand::right;
  if (hand == POLLOSS_WEB_HAND_LEFT) return Hand::left;
  return static_cast<Hand>(0xff);
}

// One figure, at its place after the relative tilt: the factor, its dB, and
// whether it is a cross-polar null beside the pair's better bound.
void writeFigure(float* values, std::ptrdiff_t figure, float factor, float bestFactor) {
  float* at = values + 1 + 3 * figure;
  at[0] = factor;
  at[1] = polloss::factorToDbQuiet(factor);
  at[2] = polloss::isNullBeside(factor, bestFactor) ? 1.0f : 0.0f;
}

// The angle 2 gamma between two states on the Poincare sphere, in degrees,
// from the factor cos^2 gamma between them; NaN for a NaN factor.
double sphereAngleDeg(float factor) {
  if (std::isnan(factor)) return std::numeric_limits<double>::quiet_NaN();
  const double cosine = std::sqrt(std::clamp(static_cast<double>(factor), 0.0, 1.0));
  return 2.0 * std::acos(cosine) * (180.0 / std::numbers::pi);
}

}  // namespace

extern "C" {

int polloss_web_state_fault(float axialRatioDb, float tiltDeg, int hand) {
  return static_cast<int>(polloss::stateFaultOf({axialRatioDb, tiltDeg, handOf(hand)}));
}

int polloss_web_state_pair(float xmitAxialRatioDb, float xmitTiltDeg, int xmitHand,
                           float recrAxialRatioDb, float recrTiltDeg, int recrHand,
                           const float* quantiles, int quantileCount, float* values,
                           double* sphere) {
  using namespace polloss;
  const PolarizationState xmit{xmitAxialRatioDb, xmitTiltDeg, handOf(xmitHand)};
  const PolarizationState recr{recrAxialRatioDb, recrTiltDeg, handOf(recrHand)};
  const int count = std::clamp(quantileCount, 0, POLLOSS_WEB_MAX_QUANTILES);
  if (stateFaultOf(xmit) != StateFault::none || stateFaultOf(recr) != StateFault::none ||
      count != quantileCount) {
    std::fill_n(values, 1 + 3 * (POLLOSS_WEB_QUANTILES + count),
                std::numeric_limits<float>::quiet_NaN());
    std::fill_n(sphere, 7, std::numeric_limits<double>::quiet_NaN());
    return 0;
  }
  const PolarizationTerms terms = termsOfStates(xmit, recr);
  const LossFactors bounds = lossFactorsOf(terms);
  const float best = std::max(bounds.factorPlus, bounds.factorMinus);
  const float atTilt = factorBetween(xmit, recr);
  values[0] = relativeTiltOf(xmit, recr);
  writeFigure(values, POLLOSS_WEB_AT_TILT, atTilt, best);
  writeFigure(values, POLLOSS_WEB_MIN_LOSS, bounds.factorPlus, best);
  writeFigure(values, POLLOSS_WEB_MAX_LOSS, bounds.factorMinus, best);
  writeFigure(values, POLLOSS_WEB_MEAN, meanFactor(terms), best);
  for (int i = 0; i < count; ++i) {
    writeFigure(values, POLLOSS_WEB_QUANTILES + i, quantileFactor(terms, quantiles[i]), best);
  }
  const StokesVector x = stokesOf(xmit);
  const StokesVector r = stokesOf(recr);
  const std::array<double, 7> onSphere{x.s1, x.s2, x.s3, r.s1, r.s2, r.s3, sphereAngleDeg(atTilt)};
  std::copy(onSphere.begin(), onSphere.end(), sphere);
  return 1;
}

}  // extern "C"
