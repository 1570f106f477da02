// Rain and ice depolarization on an Earth-space path: the cross-polar
// discrimination not exceeded for p % of the time, by the step-by-step method
// of Recommendation ITU-R P.618-14, Annex 1, 4.1, from the co-polar rain
// attenuation A_p exceeded for the same p % (f in GHz, logarithms to base 10):
//   C_f = 60 log f - 28.3     (6 <= f < 9)      V(f) = 30.8 f^-0.21 (6 <= f < 9)
//         26 log f + 4.1      (9 <= f < 36)            12.8 f^0.19  (9 <= f < 20)
//         35.9 log f - 11.3   (36 <= f <= 55)          22.6         (20 <= f < 40)
//                                                      13.0 f^0.15  (40 <= f <= 55)
//   C_A = V(f) log A_p
//   C_tau = -10 log[1 - 0.484 (1 + cos 4 tau)]   (tau the tilt of a linear wave
//                                                  from the horizontal, 45 for circular)
//   C_theta = -40 log(cos theta)                 (theta the elevation)
//   C_sigma = 0.0053 sigma^2                     (sigma the canting spread, degrees)
//   XPD_rain = C_f - C_A + C_tau + C_theta + C_sigma
//   C_ice = XPD_rain (0.3 + 0.1 log p) / 2
//   XPD_p = XPD_rain - C_ice
// The Recommendation gives sigma = 0, 5, 10 and 15 degrees for p = 1, 0.1, 0.01
// and 0.001 %: four points on sigma = -5 log p, which is used between them
// (so the four are exact). From 4 to 6 GHz this computes at 6 GHz and scales
// with the Recommendation's long-term scaling formula (4.3; scaledRainXpdDb), the tilt kept.
// Everything is in double, the logarithms, powers and cosines
// calc/portable_math's: the same bits on every platform and in the browser.
//
// Its stated validity is enforced: a frequency outside [4, 55] GHz, an
// elevation outside [0, 60] degrees, a percentage outside [0.001, 1] (where
// sigma and C_ice are defined) or an attenuation that is negative gives a
// fault and NaN, never an extrapolated number. A_p = 0 (no rain) is the
// limit, XPD +infinity: no rain, no depolarization. Never throws.
// docs/path.md states the assumptions and has worked examples.
#pragma once

#include <cstdint>

namespace polloss {

// A path and a time percentage: what the method takes.
struct RainPath {
  double frequencyGhz = 0;
  double elevationDeg = 0;
  double tiltDeg = 45;       // from the horizontal; 45 for circular polarization
  double percentage = 0;     // p, % of an average year
  double attenuationDb = 0;  // A_p, the co-polar rain attenuation exceeded for p %
};

// The first argument outside the method's validity, in the order of RainPath.
//   {14.25, 30, 0, 0.01, 5}  -> none       {60, ...} -> frequency
//   {14.25, 65, ...}         -> elevation  {..., tilt NaN} -> tilt
//   {..., p 5, ...}          -> percentage {..., A_p -1} -> attenuation
enum class RainXpdFault : std::uint8_t {
  none,
  frequency,
  elevation,
  tilt,
  percentage,
  attenuation
};

// Each step's term, as the Recommendation names them, and the result. For
// 4 to 6 GHz the terms are those at 6 GHz and scalingDb is what the
// frequency scaling takes off, 20 log(f / 6) (negative: the XPD is higher
// below 6 GHz); 0 from 6 GHz up. With a fault every term is NaN; with A_p = 0
// C_A is -infinity, XPD_rain, C_ice (0 at p = 0.001 %) and XPD_p +infinity.
struct RainXpd {
  double cfDb;
  double caDb;
  double ctauDb;
  double cthetaDb;
  double csigmaDb;
  double xpdRainDb;
  double ciceDb;
  double scalingDb;
  double xpdDb;  // XPD_p = XPD_rain - C_ice - scalingDb
  RainXpdFault fault;
};

// The XPD not exceeded for p % of the time. Validation examples (p, f, theta,
// tau, A_p -> XPD_p):
//   1,    14.25, 31.07699124, 0,  0.49531707  -> 49.47769944
//   0.01, 14.25, 46.35969261, 0,  5.9418061   -> 37.62918681
//   0.01, 29,    20.14335809, 90, 35.97037673 -> 22.35629352
RainXpd rainXpdOf(const RainPath& path);

// The Recommendation's long-term scaling of an XPD statistic from one
// frequency and tilt to another (4.3, valid for 4 <= f1, f2 <= 30 GHz):
//   XPD_2 = XPD_1 - 20 log[f_2 sqrt(1 - 0.484 (1 + cos 4 tau_2))
//                         / (f_1 sqrt(1 - 0.484 (1 + cos 4 tau_1)))].
// NaN for a frequency outside [4, 30] GHz or an argument that is not finite.
//   30, 6, 45, 5, 45 -> 31.58362 (+20 log 1.2)
//   30, 6, 0, 6, 45  -> 15.05150 (the C_tau of 0 degrees, 14.94850, taken off)
double scaledRainXpdDb(double xpdDb, double fromGhz, double fromTiltDeg, double toGhz,
                       double toTiltDeg);

}  // namespace polloss
