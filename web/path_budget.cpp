/*
 * Turns a flat list of C arguments into the model's two states and path, has linkPathBudgetOf work
 * out the budget, and spreads its fields over the caller's array at the header's indices. Both
 * refusals leave through one helper, so the array ends up with either the budget's figures or
 * nothing but NaN. No state is kept between calls.
 */
#include "web/path_budget.h"

#include <algorithm>
#include <limits>

#include "calc/link_path.h"
#include "calc/loss_model.h"
#include "web/state_pair.h"

namespace {

using polloss::Hand;

Hand handOf(int hand) {
  if (hand == POLLOSS_WEB_HAND_NONE) return Hand::none;
  if (hand == POLLOSS_WEB_HAND_RIGHT) return Hand::right;
  if (hand == POLLOSS_WEB_HAND_LEFT) return Hand::left;
  // A number such as 7 must not pass for a real hand, so it becomes a value that equals none of
  // the three.
  return static_cast<Hand>(0xff);
}

int refused(double* values) {
  std::fill_n(values, POLLOSS_WEB_PATH_VALUES, std::numeric_limits<double>::quiet_NaN());
  return 0;
}

}  // namespace

extern "C" {

int polloss_web_path_budget(float xmitAxialRatioDb, float xmitTiltDeg, int xmitHand,
                            float recrAxialRatioDb, float recrTiltDeg, int recrHand,
                            double frequencyGhz, double elevationDeg, double percentage,
                            double attenuationDb, double tecu, double fieldMicrotesla,
                            int direction, double* values) {
  using namespace polloss;
  const PolarizationState xmit{xmitAxialRatioDb, xmitTiltDeg, handOf(xmitHand)};
  const PolarizationState recr{recrAxialRatioDb, recrTiltDeg, handOf(recrHand)};
  // Tested before the conversion below, which would take 2 or -1 for down.
  if (direction != 0 && direction != 1) return refused(values);
  const LinkPathBudget budget =
      linkPathBudgetOf(xmit, recr,
                       {frequencyGhz, elevationDeg, percentage, attenuationDb, tecu,
                        fieldMicrotesla, direction == 0 ? LinkDirection::up : LinkDirection::down});
  // A path fault refuses the call, while a rain fault is written out as a figure and the call
  // still returns 1.
  if (budget.fault != LinkPathFault::none) return refused(values);
  const LinkPolarization& link = budget.link;
  values[POLLOSS_WEB_PATH_ROTATION] = budget.rotationRad;
  values[POLLOSS_WEB_PATH_RAIN_XPD] = budget.rain.xpdDb;
  values[POLLOSS_WEB_PATH_RAIN_FAULT] = static_cast<double>(budget.rain.fault);
  values[POLLOSS_WEB_PATH_RAIN_TILT] = budget.rainTiltDeg;
  values[POLLOSS_WEB_PATH_LINEAR_BASIS] = budget.basis == PolarizationBasis::linear ? 1 : 0;
  values[POLLOSS_WEB_PATH_COPOLAR_FACTOR] = link.copolarFactor;
  values[POLLOSS_WEB_PATH_COPOLAR_DB] = factorToDbQuiet(link.copolarFactor);
  values[POLLOSS_WEB_PATH_XMIT_XPD] = link.xmitXpdDb;
  values[POLLOSS_WEB_PATH_RECR_XPD] = link.recrXpdDb;
  values[POLLOSS_WEB_PATH_FARADAY_XPD] = link.faradayXpdDb;
  values[POLLOSS_WEB_PATH_WORST_CASE] = link.worstCaseXpdDb;
  values[POLLOSS_WEB_PATH_RANDOM_PHASE] = link.randomPhaseXpdDb;
  return 1;
}

}  // extern "C"
