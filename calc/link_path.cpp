/*
 * Takes a path in engineering units to a link budget: the states are checked first, then the
 * rotation is computed, then the rain term, and the last two enter the polarization budget
 * together. Bad states or a NaN rotation end the work early with a refused budget, while a rain
 * fault only removes rain's contribution. There is no shared state, so calls are independent.
 */
#include "calc/link_path.h"

#include <cmath>
#include <limits>

namespace polloss {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Which input makes the rotation NaN, in the order the fault names them.
LinkPathFault rotationFaultOf(const EngineerPath& path) {
  // Written as a negated comparison so that NaN is caught too; 0 is refused here, whereas an
  // electron content of 0 passes below.
  if (!(path.frequencyGhz > 0) || !std::isfinite(path.frequencyGhz)) {
    return LinkPathFault::frequency;
  }
  if (!(path.tecu >= 0) || !std::isfinite(path.tecu)) return LinkPathFault::electronContent;
  if (!std::isfinite(path.fieldMicrotesla)) return LinkPathFault::field;
  return LinkPathFault::direction;
}

LinkPathBudget refused(LinkPathFault fault) {
  // The rain fault here only marks the terms as not computed; the budget's own fault carries the
  // reason.
  const RainXpd rain{kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, RainXpdFault::frequency};
  const LinkPolarization link{
      std::numeric_limits<float>::quiet_NaN(), kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
  return LinkPathBudget{kNaN, rain, kNaN, PolarizationBasis::circular, link, fault};
}

}  // namespace

double engineerRotationRad(const EngineerPath& path) {
  return faradayRotationOnLinkRad(path.fieldMicrotesla / kMicroteslaPerTesla,
                                  path.tecu * kElectronsPerTecu, path.frequencyGhz * kHzPerGhz,
                                  path.direction);
}

LinkPathBudget linkPathBudgetOf(const PolarizationState& xmit, const PolarizationState& recr,
                                const EngineerPath& path) {
  if (stateFaultOf(xmit) != StateFault::none) return refused(LinkPathFault::xmit);
  if (stateFaultOf(recr) != StateFault::none) return refused(LinkPathFault::recr);
  const double rotation = engineerRotationRad(path);
  if (std::isnan(rotation)) return refused(rotationFaultOf(path));
  const bool linear = isLinear(xmit);
  // An elliptical transmitter counts as not linear, so it gets 45 degrees whatever its own tilt.
  const double rainTilt = linear ? static_cast<double>(xmit.tiltDeg) : kCircularChannelTiltDeg;
  const RainXpd rain = rainXpdOf(
      {path.frequencyGhz, path.elevationDeg, rainTilt, path.percentage, path.attenuationDb});
  // Infinite discrimination means rain adds no cross-polar power, so antennas and rotation alone
  // set the isolation.
  const double hydrometeor =
      rain.fault == RainXpdFault::none ? rain.xpdDb : std::numeric_limits<double>::infinity();
  const PolarizationBasis basis = linear ? PolarizationBasis::linear : PolarizationBasis::circular;
  return LinkPathBudget{rotation,
                        rain,
                        rainTilt,
                        basis,
                        linkPolarizationOf(xmit, recr, basis, {rotation, hydrometeor}),
                        LinkPathFault::none};
}

}  // namespace polloss
