// The library's path calls without the EnvironmentGuard their entry points
// hold, for code that holds one guard across many calls (the Python
// module's walk over its arrays, the page's bridge): each does and gives
// exactly what the C function of that name does (calls::faradayRotation is
// polloss_faraday_rotation, and so on), computing in the environment it
// finds. Call them inside a guard only.
//   { const EnvironmentGuard held;
//     for (i = 0; i < n; ++i) calls::rainXpd(paths[i], &terms[i]); }
#pragma once

#include <cstddef>

#include "polloss/polloss.h"

namespace polloss::calls {

polloss_status faradayRotation(double upwardFluxDensityT, double electronContent,
                               double frequencyHz, polloss_link_direction direction,
                               double* rotationRad) noexcept;
polloss_status stateFactorWithRotation(polloss_state xmit, polloss_state recr, double rotationRad,
                                       float* factor) noexcept;
polloss_status stateLossWithRotation(polloss_state xmit, polloss_state recr, double rotationRad,
                                     float* lossDb) noexcept;
polloss_status factorRangeOverRotation(polloss_state xmit, polloss_state recr, double fromRad,
                                       double toRad, float* worse, float* better) noexcept;
polloss_status lossRangeOverRotation(polloss_state xmit, polloss_state recr, double fromRad,
                                     double toRad, float* worseLossDb,
                                     float* betterLossDb) noexcept;
polloss_status rainXpd(polloss_rain_path path, polloss_rain_terms* terms) noexcept;
polloss_status scaledRainXpd(double xpdDb, double fromGhz, double fromTiltDeg, double toGhz,
                             double toTiltDeg, double* scaledDb) noexcept;
polloss_status antennaXpd(float axialRatioDb, polloss_basis basis, double* xpdDb) noexcept;
polloss_status faradayXpd(float axialRatioDb, double rotationRad, double* xpdDb) noexcept;
polloss_status worstCaseXpd(std::size_t n, const double* xpdsDb, double* xpdDb) noexcept;
polloss_status randomPhaseXpd(std::size_t n, const double* xpdsDb, double* xpdDb) noexcept;
polloss_status linkPolarization(polloss_state xmit, polloss_state recr, polloss_basis basis,
                                double rotationRad, double hydrometeorXpdDb,
                                polloss_link_budget* budget) noexcept;

}  // namespace polloss::calls
