/*
 * Turns a path's frequency, elevation, tilt, percentage and rain attenuation into the decibel
 * terms of the rain and ice discrimination and their combined result. Arguments are checked first,
 * so the term helpers rely on a frequency already in range and raised to at least 6 GHz. The rain
 * terms are summed, a share for ice is subtracted, and a path below 6 GHz is then scaled down from
 * 6 GHz. No state is kept between calls.
 */
#include "calc/rain_depolarization.h"

#include <cmath>
#include <limits>

#include "calc/portable_math.h"

namespace polloss {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The method's validity, P.618-14 Annex 1, 4.1 and 4.3.
constexpr double kLowestGhz = 4;
constexpr double kDirectFromGhz = 6;
constexpr double kHighestGhz = 55;
constexpr double kHighestScaledGhz = 30;
constexpr double kHighestElevationDeg = 60;
// At this bound the ice share reaches 0; a smaller percentage would turn it negative.
constexpr double kLeastPercentage = 0.001;
constexpr double kMostPercentage = 1;

// Both comparisons are false for NaN, so a NaN argument counts as out of range.
bool within(double value, double lo, double hi) { return value >= lo && value <= hi; }

RainXpdFault faultOf(const RainPath& path) {
  if (!within(path.frequencyGhz, kLowestGhz, kHighestGhz)) return RainXpdFault::frequency;
  if (!within(path.elevationDeg, 0, kHighestElevationDeg)) return RainXpdFault::elevation;
  if (!std::isfinite(path.tiltDeg)) return RainXpdFault::tilt;
  if (!within(path.percentage, kLeastPercentage, kMostPercentage)) return RainXpdFault::percentage;
  if (!(path.attenuationDb >= 0) || !std::isfinite(path.attenuationDb)) {
    return RainXpdFault::attenuation;
  }
  return RainXpdFault::none;
}

double frequencyTermDb(double ghz) {
  if (ghz < 9) return 60 * portable::log10(ghz) - 28.3;
  if (ghz < 36) return 26 * portable::log10(ghz) + 4.1;
  return 35.9 * portable::log10(ghz) - 11.3;
}

double attenuationExponent(double ghz) {
  if (ghz < 9) return 30.8 * portable::pow(ghz, -0.21);
  if (ghz < 20) return 12.8 * portable::pow(ghz, 0.19);
  if (ghz < 40) return 22.6;
  return 13.0 * portable::pow(ghz, 0.15);
}

// 1 - 0.484 (1 + cos 4 tau): the tilt's share in C_tau and in the scaling.
double tiltFraction(double tiltDeg) { return 1 - 0.484 * (1 + portable::cosDegrees(4 * tiltDeg)); }

}  // namespace

RainXpd rainXpdOf(const RainPath& path) {
  const RainXpdFault fault = faultOf(path);
  if (fault != RainXpdFault::none) {
    // Positional: nine NaN terms, then the fault, so this must follow the field order of RainXpd.
    return {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, fault};
  }
  const double ghz = path.frequencyGhz < kDirectFromGhz ? kDirectFromGhz : path.frequencyGhz;
  // For p = 0.01 the logarithm is -2, so sigma is 10 degrees and csigmaDb 0.53.
  const double sigmaDeg = -5 * portable::log10(path.percentage);
  RainXpd xpd{};
  xpd.fault = RainXpdFault::none;
  xpd.cfDb = frequencyTermDb(ghz);
  xpd.caDb = attenuationExponent(ghz) * portable::log10(path.attenuationDb);
  xpd.ctauDb = -10 * portable::log10(tiltFraction(path.tiltDeg));
  xpd.cthetaDb = -40 * portable::log10(portable::cosDegrees(path.elevationDeg));
  xpd.csigmaDb = 0.0053 * sigmaDeg * sigmaDeg;
  xpd.xpdRainDb = xpd.cfDb - xpd.caDb + xpd.ctauDb + xpd.cthetaDb + xpd.csigmaDb;
  // (0.3 + 0.1 log p) / 2, written so that it is exactly 0 at p = 0.001 %
  // (0.1 * -3 is not -0.3 in double), and stays 0 for an infinite XPD_rain.
  const double iceShare = (3 + portable::log10(path.percentage)) / 20;
  xpd.ciceDb = iceShare == 0 ? 0.0 : xpd.xpdRainDb * iceShare;
  xpd.scalingDb = 0;
  // No rain (A_p = 0) has no depolarization: the limit +infinity (C_ice,
  // a share of it below 0.15, infinite too), at any frequency.
  if (std::isinf(xpd.xpdRainDb)) {
    // Returning here avoids infinity minus infinity, which would be NaN, in the subtractions
    // below.
    xpd.xpdDb = xpd.xpdRainDb;
    return xpd;
  }
  xpd.xpdDb = xpd.xpdRainDb - xpd.ciceDb;
  if (ghz != path.frequencyGhz) {
    const double scaled =
        scaledRainXpdDb(xpd.xpdDb, ghz, path.tiltDeg, path.frequencyGhz, path.tiltDeg);
    // Taken before xpdDb is overwritten. With equal tilts only the frequencies count: 5 GHz gives
    // 20 log(5/6), about -1.58, so xpdDb rises by 1.58 dB.
    xpd.scalingDb = xpd.xpdDb - scaled;
    xpd.xpdDb = scaled;
  }
  return xpd;
}

double scaledRainXpdDb(double xpdDb, double fromGhz, double fromTiltDeg, double toGhz,
                       double toTiltDeg) {
  if (!within(fromGhz, kLowestGhz, kHighestScaledGhz) ||
      !within(toGhz, kLowestGhz, kHighestScaledGhz) || !std::isfinite(fromTiltDeg) ||
      !std::isfinite(toTiltDeg)) {
    return kNaN;
  }
  // The tilt fraction runs from 0.032 at 0 degrees to 1 at 45, so the divisor stays above zero.
  const double ratio =
      toGhz * std::sqrt(tiltFraction(toTiltDeg)) / (fromGhz * std::sqrt(tiltFraction(fromTiltDeg)));
  return xpdDb - 20 * portable::log10(ratio);
}

}  // namespace polloss
