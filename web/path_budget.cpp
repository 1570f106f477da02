#include "web/path_budget.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/faraday_rotation.h"
#include "calc/loss_model.h"
#include "calc/polarization_budget.h"
#include "calc/rain_depolarization.h"
#include "web/state_pair.h"

namespace {

using polloss::Hand;

// The page's units in the model's: exact scalings where they are powers of
// ten, a division for the microtesla (1e-6 has no exact double).
constexpr double kHzPerGhz = 1e9;
constexpr double kElectronsPerTecu = 1e16;
constexpr double kMicroteslaPerTesla = 1e6;
constexpr double kCircularTiltDeg = 45;

Hand handOf(int hand) {
  if (hand == POLLOSS_WEB_HAND_NONE) return Hand::none;
  if (hand == POLLOSS_WEB_HAND_RIGHT) return Hand::right;
  if (hand == POLLOSS_WEB_HAND_LEFT) return Hand::left;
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
  if (stateFaultOf(xmit) != StateFault::none || stateFaultOf(recr) != StateFault::none ||
      (direction != 0 && direction != 1)) {
    return refused(values);
  }
  const double rotation = faradayRotationOnLinkRad(
      fieldMicrotesla / kMicroteslaPerTesla, tecu * kElectronsPerTecu, frequencyGhz * kHzPerGhz,
      direction == 0 ? LinkDirection::up : LinkDirection::down);
  if (std::isnan(rotation)) return refused(values);
  const bool linear = isLinear(xmit);
  const double rainTilt = linear ? static_cast<double>(xmitTiltDeg) : kCircularTiltDeg;
  const RainXpd rain = rainXpdOf({frequencyGhz, elevationDeg, rainTilt, percentage, attenuationDb});
  const double hydrometeor =
      rain.fault == RainXpdFault::none ? rain.xpdDb : std::numeric_limits<double>::infinity();
  const LinkPolarization link = linkPolarizationOf(
      xmit, recr, linear ? PolarizationBasis::linear : PolarizationBasis::circular,
      {rotation, hydrometeor});
  values[POLLOSS_WEB_PATH_ROTATION] = rotation;
  values[POLLOSS_WEB_PATH_RAIN_XPD] = rain.xpdDb;
  values[POLLOSS_WEB_PATH_RAIN_FAULT] = static_cast<double>(rain.fault);
  values[POLLOSS_WEB_PATH_RAIN_TILT] = rainTilt;
  values[POLLOSS_WEB_PATH_LINEAR_BASIS] = linear ? 1 : 0;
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
