// Faraday rotation in the ionosphere, after Recommendation ITU-R P.531-14:
// a wave crossing the ionosphere along the geomagnetic field has its ellipse
// (a linear wave its plane) turned by
//   Omega = K B N / f^2 rad,  K = 2.36e4 (SI units),
// B the average component of the geomagnetic flux density along the
// direction of propagation (T, weighted by the electron density), N the
// slant total electron content (el/m^2), f the frequency (Hz). K is the
// Recommendation's three digits of e^3 / (8 pi^2 eps0 me^2 c) = 2.3648e4 (from
// the 2018 CODATA values); the Recommendation's value is kept, because it is
// what engineers check a budget against (0.2 % below the computed one). The
// formula holds where f is far above the plasma and gyro frequencies (tens
// of MHz); nothing here checks that.
//
// Sign, in the link frame of polarization_state.h (z along the propagation,
// a tilt from x towards y): Omega > 0 turns the ellipse from x towards y.
// That is the sense in which electrons gyrate about B, so a field along the
// propagation (B > 0) gives Omega > 0. The turn belongs to the field, not to
// the wave: one path travelled the other way sees -B along its propagation,
// so an up-link and a down-link on one path turn by opposite angles, each in
// its own link frame (each seen from its transmitter looking along its
// wave). In one antenna's own fixed frame both waves turn the same way, so a
// feed turned to undo the down-link's rotation leaves twice the rotation on
// its up-link: the rotation is not reciprocal.
//
// A circular wave is unaffected (turning a circle changes nothing). Never
// throws; a fault is NaN. docs/path.md derives the sign and has worked
// examples.
#pragma once

#include <cstdint>

#include "calc/polarization_state.h"

namespace polloss {

// K of Omega = K B N / f^2, as P.531-14 gives it.
inline constexpr double kFaradayConstant = 2.36e4;

// Omega in radians for B (T, signed: its component along the propagation),
// N (el/m^2, >= 0) and f (Hz, > 0), K B N / f^2 in double in that order. NaN
// when an argument is not finite, N is negative or f is not positive.
//   6.283e-5, 3e18, 1.6e9 -> 1.737642 (99.56 degrees)
//   -6.283e-5, 3e18, 1.6e9 -> -1.737642 (the field against the propagation)
//   5e-5, 1e17, 1e8      -> 11.8 (1.88 turns); at 1e9 Hz a hundredth of it
double faradayRotationRad(double fluxDensityT, double electronContent, double frequencyHz);

// Which way a wave crosses an Earth-space path: up from the Earth station to
// the satellite, or down from it.
enum class LinkDirection : std::uint8_t { up, down };

// Omega of one direction of a path whose field is given along the up-link
// (from the Earth station towards the satellite): faradayRotationRad of
// +B for the up-link, of -B for the down-link, each in its own link frame.
// NaN as faradayRotationRad, and for a direction that is neither.
//   6.283e-5, 3e18, 1.6e9, up -> 1.737642     ..., down -> -1.737642
double faradayRotationOnLinkRad(double upwardFluxDensityT, double electronContent,
                                double frequencyHz, LinkDirection direction);

// The factor between two states (link frame) when the transmitted wave has
// turned by rotationRad on its way: factorAtTilt of termsOfStates at
// relativeTiltTurnedBy the rotation in degrees. With no rotation it is
// factorBetween bit for bit. NaN when a state has a fault or the rotation is
// not finite.
//   {+inf, 0, none}, {+inf, 0, none}, pi/3      -> 0.25 (cos^2 60 degrees)
//   {+inf, 0, none}, {+inf, 90, none}, pi/2     -> 1 (turned into the receiver)
//   {0, 0, right}, {3, 20, right}, any rotation -> factorBetween of the two
float factorWithRotation(const PolarizationState& xmit, const PolarizationState& recr,
                         double rotationRad);

// The smallest and the largest factor of a pair over every rotation between
// two values (in either order; an uncertain electron content gives such a
// range, since Omega is proportional to it): the factors at the two ends, and
// a bound of the pair wherever the relative tilt passes a multiple of 90
// degrees inside (factorPlus at 0 mod 180, factorMinus at 90 mod 180). A
// range of pi or more turns the ellipse through every orientation: the
// pair's two bounds. NaN for a state with a fault or an end that is not
// finite.
//   {+inf, 0, none}, {+inf, 0, none}, 0 .. pi/3     -> 0.25 .. 1
//   {+inf, 0, none}, {+inf, 0, none}, pi/3 .. 2pi/3 -> 0 .. 0.25 (passes 90)
//   {3, 0, right}, {3, 0, left}, 0 .. 4 (more than pi) -> the pair's bounds
struct FactorRange {
  float worse;   // the smaller factor (the more negative dB)
  float better;  // the larger one
};
FactorRange factorRangeOverRotation(const PolarizationState& xmit, const PolarizationState& recr,
                                    double fromRad, double toRad);

// The cross-polar discrimination (dB) the rotation leaves in a wave of the
// given axial ratio: its power in the state it was sent in over its power in
// the orthogonal one, after turning by rotationRad. Turning the Stokes vector
// by 2 Omega about s3 moves the fraction L^2 sin^2(Omega) of the power into
// the orthogonal state, L = tanh(AR ln10 / 20) = (r^2 - 1)/(r^2 + 1) the
// degree of linear polarization, so
//   XPD = 10 log10((1 - L^2 sin^2 Omega) / (L^2 sin^2 Omega)),
// -20 log10 |tan Omega| for a linear wave, +infinity for a circular one or
// no rotation, -infinity for a linear wave turned by 90 degrees (the two
// channels swapped), negative beyond 45 degrees. In double, with
// calc/portable_math's tanh, sin and log10 (the same bits everywhere). NaN for an axial
// ratio that is NaN or negative, or a rotation that is not finite.
//   +inf, pi/6 -> 4.771213 (-20 log10 tan 30 degrees)    0, 1 -> +inf
//   +inf, 0.01 -> 39.99971                                3, pi/4 -> 12.33362
double faradayXpdDb(float axialRatioDb, double rotationRad);

}  // namespace polloss
