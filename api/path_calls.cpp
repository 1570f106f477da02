// The library's path calls: Faraday rotation, rain and ice, the link's
// budget (calc/faraday_rotation, calc/rain_depolarization,
// calc/polarization_budget), each entry point holding an EnvironmentGuard
// around its work in polloss::calls, as polloss.cpp's do. Every one is
// noexcept and reaches only non-throwing steps.
#include "api/path_calls.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <type_traits>

#include "api/c_state.h"
#include "api/environment_guard.h"
#include "calc/faraday_rotation.h"
#include "calc/loss_model.h"
#include "calc/polarization_budget.h"
#include "calc/rain_depolarization.h"

namespace {

using polloss::PolarizationBasis;
using polloss::calls::pairStatus;
using polloss::calls::stateOf;

// The quiet NaN that float outputs (factors and losses) carry after a fault; the double constant
// below serves the rotation and XPD outputs.
constexpr float kNaNFloat = std::numeric_limits<float>::quiet_NaN();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// An enum argument read as its integer: a C caller may pass any int, which
// C++ may not load as the enum.
template <typename Enum>
std::underlying_type_t<Enum> codeOf(Enum value) {
  // An enum and its underlying type have the same size, so the copy fills code completely and an
  // out-of-range value arrives as a plain integer that can be compared.
  std::underlying_type_t<Enum> code = 0;
  std::memcpy(&code, &value, sizeof code);
  return code;
}

// Returns false and leaves out untouched for an unknown code, so callers give their variable a
// starting value first.
bool basisOf(polloss_basis basis, PolarizationBasis& out) {
  const auto code = codeOf(basis);
  // With every other code turned away here, the conditional below can take its else branch only
  // for POLLOSS_CIRCULAR_BASIS.
  if (code != POLLOSS_CIRCULAR_BASIS && code != POLLOSS_LINEAR_BASIS) return false;
  out = code == POLLOSS_LINEAR_BASIS ? PolarizationBasis::linear : PolarizationBasis::circular;
  return true;
}

// A zero factor is a valid result with a status of its own. NaN compares unequal to zero and would
// come back as POLLOSS_OK, so callers rule out faults before asking.
polloss_status zeroOrOk(float factor) { return factor == 0 ? POLLOSS_ZERO_FACTOR : POLLOSS_OK; }

// There is no default case, so a compiler that warns about unhandled enumerators points here when
// RainXpdFault gains one; left unmapped, it would fall through to POLLOSS_OK.
polloss_status rainStatus(polloss::RainXpdFault fault) {
  switch (fault) {
    case polloss::RainXpdFault::frequency:
      return POLLOSS_BAD_FREQUENCY;
    case polloss::RainXpdFault::elevation:
      return POLLOSS_BAD_ELEVATION;
    case polloss::RainXpdFault::tilt:
      return POLLOSS_BAD_TILT;
    case polloss::RainXpdFault::percentage:
      return POLLOSS_BAD_PERCENTAGE;
    case polloss::RainXpdFault::attenuation:
      return POLLOSS_BAD_ATTENUATION;
    case polloss::RainXpdFault::none:
      break;
  }
  return POLLOSS_OK;
}

// The fault of a pair over a rotation, judged states first.
polloss_status rotatedPairStatus(const polloss_state& xmit, const polloss_state& recr,
                                 double rotationRad) {
  // A bad state hides a bad rotation: with both wrong, the caller gets the state's fault.
  const polloss_status fault = pairStatus(xmit, recr);
  if (fault != POLLOSS_OK) return fault;
  // NaN and both infinities are refused; a finite angle of any size passes, as no range is imposed
  // here.
  return std::isfinite(rotationRad) ? POLLOSS_OK : POLLOSS_BAD_ROTATION;
}

// The two combination rules' common work: a NaN part is a fault.
template <typename Rule>
polloss_status combined(std::size_t n, const double* xpdsDb, double* xpdDb, Rule rule) {
  // xpdsDb may be NULL only when n is 0: the span is then empty, the loop does nothing and the
  // rule is handed no parts. A NULL return writes nothing.
  if (xpdDb == nullptr || (xpdsDb == nullptr && n > 0)) return POLLOSS_NULL_POINTER;
  const std::span<const double> parts(xpdsDb, n);
  for (const double part : parts) {
    // Only NaN is refused, so an infinite part reaches the rule. The scan ends at the first NaN:
    // {30, NaN, 20} gives NaN and POLLOSS_BAD_XPD without the rule being run.
    if (std::isnan(part)) {
      *xpdDb = kNaN;
      return POLLOSS_BAD_XPD;
    }
  }
  *xpdDb = rule(parts);
  return POLLOSS_OK;
}

}  // namespace

namespace polloss::calls {

// The output is set to NaN before any argument is judged, so each fault return below leaves NaN
// behind. The first fault in the order field, electron content, frequency, direction decides the
// status.
polloss_status faradayRotation(double upwardFluxDensityT, double electronContent,
                               double frequencyHz, polloss_link_direction direction,
                               double* rotationRad) noexcept {
  if (rotationRad == nullptr) return POLLOSS_NULL_POINTER;
  *rotationRad = kNaN;
  if (!std::isfinite(upwardFluxDensityT)) return POLLOSS_BAD_FIELD;
  // The negated comparison also catches NaN, which a plain electronContent < 0 would let through;
  // isfinite then stops +infinity. Zero content is accepted.
  if (!(electronContent >= 0) || !std::isfinite(electronContent)) {
    return POLLOSS_BAD_ELECTRON_CONTENT;
  }
  // Unlike the electron content, a frequency of zero is refused.
  if (!(frequencyHz > 0) || !std::isfinite(frequencyHz)) return POLLOSS_BAD_FREQUENCY;
  // Read through codeOf because the caller's value may be no enumerator; once both codes are
  // checked, the conditional below can treat anything but uplink as downlink.
  const auto code = codeOf(direction);
  if (code != POLLOSS_UPLINK && code != POLLOSS_DOWNLINK) return POLLOSS_BAD_DIRECTION;
  *rotationRad =
      faradayRotationOnLinkRad(upwardFluxDensityT, electronContent, frequencyHz,
                               code == POLLOSS_UPLINK ? LinkDirection::up : LinkDirection::down);
  return POLLOSS_OK;
}

polloss_status stateFactorWithRotation(polloss_state xmit, polloss_state recr, double rotationRad,
                                       float* factor) noexcept {
  if (factor == nullptr) return POLLOSS_NULL_POINTER;
  // The states are converted and the factor computed only after this finds no fault; otherwise the
  // output becomes NaN.
  const polloss_status fault = rotatedPairStatus(xmit, recr, rotationRad);
  *factor = fault == POLLOSS_OK ? factorWithRotation(stateOf(xmit), stateOf(recr), rotationRad)
                                : kNaNFloat;
  // The fault must be tested first, as zeroOrOk would report the NaN written for it as POLLOSS_OK.
  return fault != POLLOSS_OK ? fault : zeroOrOk(*factor);
}

// Gets the factor from stateFactorWithRotation and converts it, so the loss has the same fault
// order and status as the factor, POLLOSS_ZERO_FACTOR included.
polloss_status stateLossWithRotation(polloss_state xmit, polloss_state recr, double rotationRad,
                                     float* lossDb) noexcept {
  if (lossDb == nullptr) return POLLOSS_NULL_POINTER;
  float factor = 0;
  // The pointer passed is a local's, so this call cannot return POLLOSS_NULL_POINTER and does
  // write factor: the result, or NaN on a fault.
  const polloss_status status = stateFactorWithRotation(xmit, recr, rotationRad, &factor);
  *lossDb = factorToDbQuiet(factor);
  return status;
}

// Both outputs are required, even from a caller who wants one end of the range. No order between
// fromRad and toRad is checked here.
polloss_status factorRangeOverRotation(polloss_state xmit, polloss_state recr, double fromRad,
                                       double toRad, float* worse, float* better) noexcept {
  if (worse == nullptr || better == nullptr) return POLLOSS_NULL_POINTER;
  // The states and fromRad are judged together, then toRad; a bad angle at either end gives the
  // same POLLOSS_BAD_ROTATION.
  polloss_status fault = rotatedPairStatus(xmit, recr, fromRad);
  if (fault == POLLOSS_OK && !std::isfinite(toRad)) fault = POLLOSS_BAD_ROTATION;
  if (fault != POLLOSS_OK) {
    *worse = kNaNFloat;
    *better = kNaNFloat;
    return fault;
  }
  const FactorRange range = factorRangeOverRotation(stateOf(xmit), stateOf(recr), fromRad, toRad);
  *worse = range.worse;
  *better = range.better;
  // The status speaks for the worse end alone: worse 0 with better 0.8 gives POLLOSS_ZERO_FACTOR
  // although the better factor is usable.
  return zeroOrOk(range.worse);
}

polloss_status lossRangeOverRotation(polloss_state xmit, polloss_state recr, double fromRad,
                                     double toRad, float* worseLossDb,
                                     float* betterLossDb) noexcept {
  // The caller's own pointers must be checked here, since the call below sees only the two locals.
  if (worseLossDb == nullptr || betterLossDb == nullptr) return POLLOSS_NULL_POINTER;
  float worse = 0;
  float better = 0;
  const polloss_status status =
      factorRangeOverRotation(xmit, recr, fromRad, toRad, &worse, &better);
  *worseLossDb = factorToDbQuiet(worse);
  *betterLossDb = factorToDbQuiet(better);
  return status;
}

// The inputs are judged inside rainXpdOf, not here. The terms are copied out whatever the fault,
// so the caller must read the status before relying on them.
polloss_status rainXpd(polloss_rain_path path, polloss_rain_terms* terms) noexcept {
  if (terms == nullptr) return POLLOSS_NULL_POINTER;
  // The braces fill the input by position, and so does the copy into terms below: reordering
  // fields of the same type in either struct would still compile but swap values silently.
  const RainXpd xpd = rainXpdOf({path.frequency_ghz, path.elevation_deg, path.tilt_deg,
                                 path.percentage, path.attenuation_db});
  *terms = {xpd.cfDb,      xpd.caDb,   xpd.ctauDb,    xpd.cthetaDb, xpd.csigmaDb,
            xpd.xpdRainDb, xpd.ciceDb, xpd.scalingDb, xpd.xpdDb};
  return rainStatus(xpd.fault);
}

// Computes first and explains afterwards: a NaN result is traced back to the argument behind it.
// xpdDb is a copy, so the test below still sees the input even if scaledDb points at the caller's
// variable.
polloss_status scaledRainXpd(double xpdDb, double fromGhz, double fromTiltDeg, double toGhz,
                             double toTiltDeg, double* scaledDb) noexcept {
  if (scaledDb == nullptr) return POLLOSS_NULL_POINTER;
  *scaledDb = scaledRainXpdDb(xpdDb, fromGhz, fromTiltDeg, toGhz, toTiltDeg);
  // Judged before the result, so a NaN input XPD is named even when a frequency or tilt is bad as
  // well.
  if (std::isnan(xpdDb)) return POLLOSS_BAD_XPD;
  if (std::isnan(*scaledDb)) {
    // Tilts can be tested directly; with both finite, the NaN is put down to a frequency. A NaN
    // fromTiltDeg gives POLLOSS_BAD_TILT, even beside a bad frequency.
    return std::isfinite(fromTiltDeg) && std::isfinite(toTiltDeg) ? POLLOSS_BAD_FREQUENCY
                                                                  : POLLOSS_BAD_TILT;
  }
  return POLLOSS_OK;
}

polloss_status antennaXpd(float axialRatioDb, polloss_basis basis, double* xpdDb) noexcept {
  if (xpdDb == nullptr) return POLLOSS_NULL_POINTER;
  *xpdDb = kNaN;
  // Written as a negation so that NaN fails too; 0 and +infinity both pass.
  if (!(axialRatioDb >= 0)) return POLLOSS_BAD_AXIAL_RATIO;
  PolarizationBasis model = PolarizationBasis::circular;
  // The axial ratio was judged first, so a call with both arguments wrong reports
  // POLLOSS_BAD_AXIAL_RATIO.
  if (!basisOf(basis, model)) return POLLOSS_BAD_BASIS;
  *xpdDb = antennaXpdDb(axialRatioDb, model);
  return POLLOSS_OK;
}

// Follows the pattern of antennaXpd: NaN is stored first, then the ratio is judged before the
// rotation.
polloss_status faradayXpd(float axialRatioDb, double rotationRad, double* xpdDb) noexcept {
  if (xpdDb == nullptr) return POLLOSS_NULL_POINTER;
  *xpdDb = kNaN;
  if (!(axialRatioDb >= 0)) return POLLOSS_BAD_AXIAL_RATIO;
  if (!std::isfinite(rotationRad)) return POLLOSS_BAD_ROTATION;
  *xpdDb = faradayXpdDb(axialRatioDb, rotationRad);
  return POLLOSS_OK;
}

// This and randomPhaseXpd differ only in the rule they hand to combined, which has already turned
// away NaN parts when the rule runs.
polloss_status worstCaseXpd(std::size_t n, const double* xpdsDb, double* xpdDb) noexcept {
  return combined(n, xpdsDb, xpdDb, worstCaseXpdDb);
}

polloss_status randomPhaseXpd(std::size_t n, const double* xpdsDb, double* xpdDb) noexcept {
  return combined(n, xpdsDb, xpdDb, randomPhaseXpdDb);
}

// Each check runs only while no fault has been found, so the first in the order states, basis,
// rotation, hydrometeor XPD wins: an unknown basis with a NaN XPD gives POLLOSS_BAD_BASIS.
polloss_status linkPolarization(polloss_state xmit, polloss_state recr, polloss_basis basis,
                                double rotationRad, double hydrometeorXpdDb,
                                polloss_link_budget* budget) noexcept {
  if (budget == nullptr) return POLLOSS_NULL_POINTER;
  PolarizationBasis model = PolarizationBasis::circular;
  polloss_status fault = pairStatus(xmit, recr);
  // basisOf also sets model here; the value is used only once every check has passed.
  if (fault == POLLOSS_OK && !basisOf(basis, model)) fault = POLLOSS_BAD_BASIS;
  if (fault == POLLOSS_OK && !std::isfinite(rotationRad)) fault = POLLOSS_BAD_ROTATION;
  // An infinite hydrometeor XPD is accepted; only NaN counts as a fault.
  if (fault == POLLOSS_OK && std::isnan(hydrometeorXpdDb)) fault = POLLOSS_BAD_XPD;
  // A fault blanks the whole budget, so no field keeps an earlier call's number. The values go in
  // by position, two floats and then six doubles, matching the success path below.
  if (fault != POLLOSS_OK) {
    *budget = {kNaNFloat, kNaNFloat, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
    return fault;
  }
  // The last braces take the rotation first and the XPD second; both are doubles, so swapping them
  // would compile unnoticed.
  const LinkPolarization link =
      linkPolarizationOf(stateOf(xmit), stateOf(recr), model, {rotationRad, hydrometeorXpdDb});
  *budget = {link.copolarFactor,  factorToDbQuiet(link.copolarFactor),
             link.xmitXpdDb,      link.recrXpdDb,
             link.faradayXpdDb,   link.hydrometeorXpdDb,
             link.worstCaseXpdDb, link.randomPhaseXpdDb};
  // The status reflects the copolar factor alone; when that is zero, the other fields are still
  // filled in.
  return zeroOrOk(link.copolarFactor);
}

}  // namespace polloss::calls

extern "C" {

polloss_status polloss_faraday_rotation(double upward_flux_density_t, double electron_content,
                                        double frequency_hz, polloss_link_direction direction,
                                        double* rotation_rad) noexcept {
  // The guard must be a named local: it then lives until the returned value has been computed,
  // whereas an unnamed temporary would be destroyed at the end of its own statement.
  const polloss::EnvironmentGuard held;
  return polloss::calls::faradayRotation(upward_flux_density_t, electron_content, frequency_hz,
                                         direction, rotation_rad);
}

polloss_status polloss_state_factor_with_rotation(polloss_state xmit, polloss_state recr,
                                                  double rotation_rad, float* factor) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::stateFactorWithRotation(xmit, recr, rotation_rad, factor);
}

polloss_status polloss_state_loss_with_rotation(polloss_state xmit, polloss_state recr,
                                                double rotation_rad, float* loss_db) noexcept {
  // The loss reaches the factor through polloss::calls, not through the C entry point above, so
  // the guard is taken once for both steps.
  const polloss::EnvironmentGuard held;
  return polloss::calls::stateLossWithRotation(xmit, recr, rotation_rad, loss_db);
}

polloss_status polloss_factor_range_over_rotation(polloss_state xmit, polloss_state recr,
                                                  double from_rad, double to_rad, float* worse,
                                                  float* better) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::factorRangeOverRotation(xmit, recr, from_rad, to_rad, worse, better);
}

polloss_status polloss_loss_range_over_rotation(polloss_state xmit, polloss_state recr,
                                                double from_rad, double to_rad,
                                                float* worse_loss_db,
                                                float* better_loss_db) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::lossRangeOverRotation(xmit, recr, from_rad, to_rad, worse_loss_db,
                                               better_loss_db);
}

polloss_status polloss_rain_xpd(polloss_rain_path path, polloss_rain_terms* terms) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::rainXpd(path, terms);
}

polloss_status polloss_scaled_rain_xpd(double xpd_db, double from_ghz, double from_tilt_deg,
                                       double to_ghz, double to_tilt_deg,
                                       double* scaled_db) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::scaledRainXpd(xpd_db, from_ghz, from_tilt_deg, to_ghz, to_tilt_deg,
                                       scaled_db);
}

polloss_status polloss_antenna_xpd(float axial_ratio_db, polloss_basis basis,
                                   double* xpd_db) noexcept {
  // basis is passed on unread; basisOf judges its integer code further down.
  const polloss::EnvironmentGuard held;
  return polloss::calls::antennaXpd(axial_ratio_db, basis, xpd_db);
}

polloss_status polloss_faraday_xpd(float axial_ratio_db, double rotation_rad,
                                   double* xpd_db) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::faradayXpd(axial_ratio_db, rotation_rad, xpd_db);
}

polloss_status polloss_worst_case_xpd(size_t n, const double* xpds_db, double* xpd_db) noexcept {
  // One guard covers the NaN scan and the rule over all n parts.
  const polloss::EnvironmentGuard held;
  return polloss::calls::worstCaseXpd(n, xpds_db, xpd_db);
}

polloss_status polloss_random_phase_xpd(size_t n, const double* xpds_db, double* xpd_db) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::randomPhaseXpd(n, xpds_db, xpd_db);
}

polloss_status polloss_link_polarization(polloss_state xmit, polloss_state recr,
                                         polloss_basis basis, double rotation_rad,
                                         double hydrometeor_xpd_db,
                                         polloss_link_budget* budget) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::linkPolarization(xmit, recr, basis, rotation_rad, hydrometeor_xpd_db,
                                          budget);
}

}  // extern "C"
