// A path as an engineer types it (GHz, degrees, %, dB, TECU, microtesla,
// up or down) turned into the model's units and through the path's terms
// (faraday_rotation.h, rain_depolarization.h, polarization_budget.h) to the
// link's budget. The one place where those units are converted, the link's
// channels chosen and rain left out where its method does not hold, so that
// the page and polloss-sweep give the same bits for the same decimals.
// Never throws, never allocates. docs/path.md states the conventions.
#pragma once

#include <cstdint>

#include "calc/faraday_rotation.h"
#include "calc/polarization_budget.h"
#include "calc/polarization_state.h"
#include "calc/rain_depolarization.h"

namespace polloss {

// Doubles, each the typed decimal read as a double.
struct EngineerPath {
  double frequencyGhz = 0;
  double elevationDeg = 0;
  double percentage = 0;       // p, % of an average year
  double attenuationDb = 0;    // A_p, exceeded for p %
  double tecu = 0;             // slant electron content, 1 TECU = 1e16 el/m^2
  double fieldMicrotesla = 0;  // average flux density along the up-link, signed
  LinkDirection direction = LinkDirection::up;
};

// What stops a budget: a state with a fault (stateFaultOf), or a rotation
// that cannot be computed: a frequency that is not positive, an electron
// content that is negative, a frequency, content or field that is not
// finite, or a direction that is neither up nor down, judged in that order. Rain outside its
// method's validity is no fault: it is left out (LinkPathBudget::rain.fault says why).
enum class LinkPathFault : std::uint8_t {
  none,
  xmit,
  recr,
  frequency,
  electronContent,
  field,
  direction
};

struct LinkPathBudget {
  double rotationRad;  // Omega in the link frame of the direction
  // P.618's terms; a fault (every term NaN) where it was left out, and
  // with a fault of the budget, where it was not computed.
  RainXpd rain;
  double rainTiltDeg;  // the tau it was computed at
  PolarizationBasis basis;
  LinkPolarization link;  // its hydrometeor XPD +infinity where rain was left out
  LinkPathFault fault;    // none, or every double above NaN
};

// The rotation's scalings: f x 1e9 Hz and TEC x 1e16 el/m^2 are exact
// products of powers of ten; the field is divided by 1e6, which has no
// exact reciprocal in double.
inline constexpr double kHzPerGhz = 1e9;
inline constexpr double kElectronsPerTecu = 1e16;
inline constexpr double kMicroteslaPerTesla = 1e6;
// The rain method's tilt for circular channels.
inline constexpr double kCircularChannelTiltDeg = 45;

// Omega (rad) for the path's frequency, content, field and direction:
// faradayRotationOnLinkRad(B / 1e6, TEC x 1e16, f x 1e9, direction).
//   1.6 GHz, 30 TECU, 62.83 uT, up -> 1.737642    ..., down -> -1.737642
double engineerRotationRad(const EngineerPath& path);

// The link's budget of two states in the link frame over the path. The
// channels are linear, at the transmitter's tilt (the rain's tau), when the
// transmitter is linear, else circular (tau 45 degrees). Rain enters only
// where P.618's method holds (4 to 55 GHz, 0 to 60 degrees, 0.001 to 1 %,
// A_p >= 0); elsewhere the isolation is the antennas' and the rotation's.
//   {+inf, 0, none}, {+inf, 0, none}, 1.6 GHz, 30 deg, 0.01 %, 0 dB, 30 TECU,
//     62.83 uT, up -> rotation 1.737642, rain fault frequency (left out),
//     linear channels, co-polar cos^2(99.56 deg) = 0.0276
//   {0, 0, right}, {0, 0, right}, 14.25 GHz, 46.36 deg, 0.01 %, 5.94 dB, 0, 0, up
//     -> rotation 0, rain XPD 23.43 at tau 45 (37.63 at the validation row's
//        tau 0), circular, co-polar 1
//   a frequency of 0 -> fault frequency, every value NaN
LinkPathBudget linkPathBudgetOf(const PolarizationState& xmit, const PolarizationState& recr,
                                const EngineerPath& path);

}  // namespace polloss
