#include "calc/polarization_budget.h"

#include <array>
#include <cmath>
#include <numbers>

#include "calc/faraday_rotation.h"
#include "calc/portable_math.h"

namespace polloss {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// -scale log10 sum 10^(-x / scale): the two rules differ only in the scale
// (20 for fields, 10 for powers).
double combinedXpdDb(std::span<const double> xpdsDb, double scale) {
  double sum = 0;
  for (const double xpd : xpdsDb) sum += portable::exp10(-xpd / scale);
  return -scale * portable::log10(sum);
}

// The axial ratio of a basis's nominal wave: the one whose turn the
// Faraday XPD measures.
float nominalAxialRatioDb(PolarizationBasis basis) {
  return basis == PolarizationBasis::linear ? kInfinity : 0.0f;
}

}  // namespace

double antennaXpdDb(float axialRatioDb, PolarizationBasis basis) {
  if (!(axialRatioDb >= 0)) return kNaN;
  switch (basis) {
    case PolarizationBasis::circular:
      // 1 / tanh rather than a minus sign, so that a linear antenna gives +0.
      return 20 * portable::log10(1 / portable::tanh(static_cast<double>(axialRatioDb) *
                                                     std::numbers::ln10 / 40));
    case PolarizationBasis::linear:
      return axialRatioDb;
  }
  return kNaN;
}

double worstCaseXpdDb(std::span<const double> xpdsDb) { return combinedXpdDb(xpdsDb, 20); }

double randomPhaseXpdDb(std::span<const double> xpdsDb) { return combinedXpdDb(xpdsDb, 10); }

LinkPolarization linkPolarizationOf(const PolarizationState& xmit, const PolarizationState& recr,
                                    PolarizationBasis basis, const PathDepolarization& path) {
  LinkPolarization link{};
  link.copolarFactor = factorWithRotation(xmit, recr, path.faradayRotationRad);
  const bool usable =
      stateFaultOf(xmit) == StateFault::none && stateFaultOf(recr) == StateFault::none;
  link.xmitXpdDb = usable ? antennaXpdDb(xmit.axialRatioDb, basis) : kNaN;
  link.recrXpdDb = usable ? antennaXpdDb(recr.axialRatioDb, basis) : kNaN;
  link.faradayXpdDb = faradayXpdDb(nominalAxialRatioDb(basis), path.faradayRotationRad);
  link.hydrometeorXpdDb = path.hydrometeorXpdDb;
  const std::array<double, 4> parts{link.xmitXpdDb, link.recrXpdDb, link.faradayXpdDb,
                                    link.hydrometeorXpdDb};
  link.worstCaseXpdDb = worstCaseXpdDb(parts);
  link.randomPhaseXpdDb = randomPhaseXpdDb(parts);
  return link;
}

}  // namespace polloss
