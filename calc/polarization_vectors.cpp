#include "calc/polarization_vectors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace polloss {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// Half of atan2's angle, in degrees.
constexpr double kHalfDegreesPerRadian = 90.0 / std::numbers::pi;
// 20 / ln 10: dB of a linear ratio from its natural logarithm.
constexpr double kDbPerNeper = 20.0 * std::numbers::log10e;
// ln(10) / 10: ln(1/u^2) per dB of axial ratio.
constexpr double kLnInverseSquarePerDb = std::numbers::ln10 / 10.0;
// How far s0 may fall short of the polarized part's length: the rounding of
// Stokes parameters stored in single precision, with room to spare.
constexpr double kOverPolarizedSlack = 1e-6;

// Adding +0 turns a -0 into +0 and leaves every other value, so that no
// component of a result is a negative zero.
double withoutNegativeZero(double value) { return value + 0.0; }

struct CosSin {
  double cos;
  double sin;
};

// cos and sin of an angle in degrees, exactly (0 and +-1) at every multiple of
// 90: the angle less the nearest multiple of 90 (exact: fmod always is, and
// the subtraction by Sterbenz's lemma), turned back by whole quarter turns.
CosSin cosSinOfDegrees(double degrees) {
  const double turn = std::fmod(degrees, 360.0);
  const double quarters = std::round(turn / 90.0);
  const double rest = (turn - 90.0 * quarters) * kRadiansPerDegree;
  const double c = std::cos(rest);
  const double s = std::sin(rest);
  switch (static_cast<int>(quarters) & 3) {
    case 1:
      return {withoutNegativeZero(-s), c};
    case 2:
      return {-c, withoutNegativeZero(-s)};
    case 3:
      return {s, -c};
    default:
      return {c, s};
  }
}

// u = 1 / linear axial ratio = tan chi, from 1 (circular) to 0 (linear); the
// linear state's 0 is set, not computed from 10^(-inf/20).
double minorOverMajor(const PolarizationState& state) {
  if (isLinear(state)) return 0;
  return std::pow(10.0, -static_cast<double>(state.axialRatioDb) / 20.0);
}

// 1 - u^2 as -expm1(-dB ln(10) / 10), which keeps its accuracy near circular,
// where the subtraction would cancel.
double oneLessSquareOf(const PolarizationState& state) {
  if (isLinear(state)) return 1;
  return -std::expm1(-static_cast<double>(state.axialRatioDb) * kLnInverseSquarePerDb);
}

bool isIeeeRightHand(Hand hand, Handedness handedness) {
  return handNamedIn(hand, handedness, Handedness::ieee) == Hand::right;
}

// Four values scaled by one power of two, exactly, so that the largest
// magnitude lies in [1, 2): no square of them overflows or underflows. The
// fault instead when one is not finite or all are 0.
struct Scaled {
  double values[4];
  VectorFault fault;
};
Scaled scaledExactly(const double (&values)[4]) {
  Scaled scaled{{0, 0, 0, 0}, VectorFault::none};
  double largest = 0;
  for (double value : values) {
    if (!std::isfinite(value)) return {{0, 0, 0, 0}, VectorFault::notFinite};
    largest = std::max(largest, std::fabs(value));
  }
  if (largest == 0) return {{0, 0, 0, 0}, VectorFault::noPolarization};
  const int exponent = -std::ilogb(largest);
  for (int i = 0; i < 4; ++i) scaled.values[i] = std::ldexp(values[i], exponent);
  return scaled;
}

// Half the angle of (s1, s2) in degrees, in (-90, 90], rounded to float; 0
// for a circular state.
float tiltOf(double s1, double s2) {
  if (s1 == 0 && s2 == 0) return 0;
  const float tilt = roundToFloat(withoutNegativeZero(std::atan2(s2, s1) * kHalfDegreesPerRadian));
  return tilt <= -90.0f ? tilt + 180.0f : tilt;
}

// 20 log10 r of the axial ratio r = (P + L) / V from the lengths of the
// linear part L, the circular part V and the whole P: r - 1 = (L + (P - V)) / V
// with P - V = L^2 / (P + V), so log1p keeps its accuracy near circular.
// +infinity for V = 0 and wherever the ratio leaves the float range.
float axialRatioDbOf(double linear, double circular, double polarized) {
  if (circular == 0) return std::numeric_limits<float>::infinity();
  const double ratioLessOne = (linear + linear * (linear / (polarized + circular))) / circular;
  return roundToFloat(kDbPerNeper * std::log1p(ratioLessOne));
}

StateOfVector faultOnly(VectorFault fault) { return {PolarizationState{}, fault}; }

}  // namespace

Hand handNamedIn(Hand hand, Handedness from, Handedness to) {
  if (from == to) return hand;
  if (hand == Hand::right) return Hand::left;
  if (hand == Hand::left) return Hand::right;
  return hand;
}

StokesVector stokesOfJones(const JonesVector& jones, Handedness handedness) {
  const double xr = jones.x.real();
  const double xi = jones.x.imag();
  const double yr = jones.y.real();
  const double yi = jones.y.imag();
  const double powerX = xr * xr + xi * xi;
  const double powerY = yr * yr + yi * yi;
  const double crossIm = 2.0 * (xi * yr - xr * yi);  // 2 Im(x conj(y))
  return {powerX + powerY, powerX - powerY, 2.0 * (xr * yr + xi * yi),
          handedness == Handedness::ieee ? crossIm : -crossIm};
}

JonesVector jonesOf(const PolarizationState& state, Handedness handedness) {
  if (stateFaultOf(state) != StateFault::none) return {{kNaN, kNaN}, {kNaN, kNaN}};
  const double u = minorOverMajor(state);
  // cos chi and sin chi; for circular both sqrt(1/2), correctly rounded.
  const double major = std::sqrt(1.0 / (1.0 + u * u));
  // Imaginary part of the minor-axis component: -j for IEEE right-hand.
  const double minor = isIeeeRightHand(state.hand, handedness) ? -u * major : u * major;
  const CosSin tilt = cosSinOfDegrees(state.tiltDeg);
  return {{withoutNegativeZero(tilt.cos * major), withoutNegativeZero(-tilt.sin * minor)},
          {withoutNegativeZero(tilt.sin * major), withoutNegativeZero(tilt.cos * minor)}};
}

StokesVector stokesOf(const PolarizationState& state) {
  if (stateFaultOf(state) != StateFault::none) return {kNaN, kNaN, kNaN, kNaN};
  const double u = minorOverMajor(state);
  const double cos2Chi = oneLessSquareOf(state) / (1.0 + u * u);
  const double sin2Chi = 2.0 * u / (1.0 + u * u);
  const CosSin twice = cosSinOfDegrees(2.0 * static_cast<double>(state.tiltDeg));
  double s3 = 0;
  if (!isLinear(state)) s3 = state.hand == Hand::right ? sin2Chi : -sin2Chi;
  return {1.0, withoutNegativeZero(cos2Chi * twice.cos), withoutNegativeZero(cos2Chi * twice.sin),
          s3};
}

StateOfVector stateOfStokes(const StokesVector& stokes) {
  const Scaled scaled = scaledExactly({stokes.s0, stokes.s1, stokes.s2, stokes.s3});
  if (scaled.fault != VectorFault::none) return faultOnly(scaled.fault);
  const auto& [s0, s1, s2, s3] = scaled.values;

  const double linear = std::hypot(s1, s2);
  const double circular = std::fabs(s3);
  const double polarized = std::hypot(linear, circular);
  if (polarized == 0) return faultOnly(VectorFault::noPolarization);
  if (s0 < polarized * (1.0 - kOverPolarizedSlack)) return faultOnly(VectorFault::overPolarized);

  PolarizationState state;
  state.axialRatioDb = axialRatioDbOf(linear, circular, polarized);
  state.tiltDeg = tiltOf(s1, s2);
  if (!isLinear(state)) state.hand = s3 > 0 ? Hand::right : Hand::left;
  return {state, VectorFault::none};
}

StateOfVector stateOfJones(const JonesVector& jones, Handedness handedness) {
  const Scaled scaled =
      scaledExactly({jones.x.real(), jones.x.imag(), jones.y.real(), jones.y.imag()});
  if (scaled.fault != VectorFault::none) return faultOnly(scaled.fault);
  const auto& [xr, xi, yr, yi] = scaled.values;
  return stateOfStokes(stokesOfJones({{xr, xi}, {yr, yi}}, handedness));
}

}  // namespace polloss
