/*
 * Validates antenna polarization states and reduces a pair of them to what the pair model takes:
 * its terms and one relative tilt. A faulty state is not reported by the pair functions but turns
 * the terms into NaN. The tilts are subtracted as they stand, so a receiver's data-sheet state
 * must pass through receiverInLinkFrame first.
 */
#include "calc/polarization_state.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/physical_limits.h"

namespace polloss {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

bool hasHand(const PolarizationState& state) {
  return state.hand == Hand::right || state.hand == Hand::left;
}

}  // namespace

StateFault stateFaultOf(const PolarizationState& state) {
  // Negated so that NaN, which fails every comparison, is caught together with negative ratios.
  if (!(state.axialRatioDb >= 0)) return StateFault::axialRatio;
  if (!std::isfinite(state.tiltDeg)) return StateFault::tilt;
  if (!isLinear(state) && !hasHand(state)) return StateFault::hand;
  return StateFault::none;
}

bool isLinear(const PolarizationState& state) {
  return state.axialRatioDb == std::numeric_limits<float>::infinity();
}

PolarizationState receiverInLinkFrame(const PolarizationState& dataSheet) {
  return {dataSheet.axialRatioDb, -dataSheet.tiltDeg, dataSheet.hand};
}

float relativeTiltOf(const PolarizationState& xmit, const PolarizationState& recr) {
  // Widened first because the float difference could overflow: 3e38 less -3e38 is 6e38.
  const double difference = static_cast<double>(xmit.tiltDeg) - static_cast<double>(recr.tiltDeg);
  // fmod keeps the dividend's sign, so the result lies between -180 and 180: 10 less 250 gives
  // -240, then -60.
  return roundToFloat(std::fmod(difference, 180.0));
}

float relativeTiltTurnedBy(const PolarizationState& xmit, const PolarizationState& recr,
                           double turnDeg) {
  const double difference = static_cast<double>(xmit.tiltDeg) - static_cast<double>(recr.tiltDeg);
  // The two reduced parts can still sum past 180: -90 and -100 give -190, then -10.
  return roundToFloat(std::fmod(std::fmod(difference, 180.0) + std::fmod(turnDeg, 180.0), 180.0));
}

PolarizationTerms termsOfStates(const PolarizationState& xmit, const PolarizationState& recr) {
  if (stateFaultOf(xmit) != StateFault::none || stateFaultOf(recr) != StateFault::none) {
    return {kNaN, kNaN, kNaN};
  }
  // A linear state's hand (none, or one given) may make the codes differ,
  // which changes nothing: for opposite senses the model inverts the rho of
  // the larger axial ratio, the linear state's 1 (or another 1 beside it),
  // its own reciprocal.
  const SenseCode recrCode = xmit.hand == recr.hand ? kRightSenseCode : kLeftSenseCode;
  // Only agreement of the hands counts, so the transmitter is coded right-hand even when it is
  // left: left with left becomes right with right.
  return limitTermsOf(xmit.axialRatioDb, recr.axialRatioDb, kRightSenseCode, recrCode);
}

float factorBetween(const PolarizationState& xmit, const PolarizationState& recr) {
  return factorAtTilt(termsOfStates(xmit, recr), relativeTiltOf(xmit, recr));
}

bool isCrossPolarNullBetween(const PolarizationState& xmit, const PolarizationState& recr) {
  const PolarizationTerms terms = termsOfStates(xmit, recr);
  const LossFactors bounds = lossFactorsOf(terms);
  const float best = std::max(bounds.factorPlus, bounds.factorMinus);
  return isNullBeside(factorAtTilt(terms, relativeTiltOf(xmit, recr)), best);
}

}  // namespace polloss
