// Polarization states to and from Jones vectors and Stokes parameters.
//
// Time convention: a field is Re{(Ex x + Ey y) e^(j(wt - kz))}, the engineers'
// e^(jwt). A vector written for the physicists' e^(-iwt) describes the same
// wave conjugated: conjugate it before passing it here.
// Frame: the link frame of polarization_state.h, z the direction of
// propagation; a tilt runs from x towards y.
// Handedness: IEEE's by default (right-hand: the field turns clockwise seen
// looking along the direction of propagation, from x towards y), the optics
// one on request (right-hand: clockwise seen facing the oncoming wave, which
// is IEEE's left). Stokes s3 > 0 is right-hand in either, so one wave's s3 has
// opposite signs in the two; a state's hand is named in the convention asked
// for. Self-test table (Jones vectors of unit norm):
//   convention  right-hand circular  left-hand circular  s3 of right
//   IEEE        (1, -j)/sqrt2        (1, +j)/sqrt2       +1
//   optics      (1, +j)/sqrt2        (1, -j)/sqrt2       +1
// Stokes: s0 = |Ex|^2 + |Ey|^2, s1 = |Ex|^2 - |Ey|^2, s2 = 2 Re(Ex conj(Ey)),
// s3 = 2 Im(Ex conj(Ey)) in IEEE's convention and its negative in optics'.
// Every computation is in double; only a state's fields are floats.
#pragma once

#include <complex>
#include <cstdint>

#include "calc/polarization_state.h"

namespace polloss {

enum class Handedness : std::uint8_t { ieee, optics };

struct JonesVector {
  std::complex<double> x;
  std::complex<double> y;
};

struct StokesVector {
  double s0 = 0;
  double s1 = 0;
  double s2 = 0;
  double s3 = 0;
};

// The same wave's hand named in the other convention: right and left swap
// when the two differ, none stays none.
//   right, ieee -> optics: left    left, optics -> optics: left
Hand handNamedIn(Hand hand, Handedness from, Handedness to);

// The Stokes parameters of a Jones vector, as given (not normalised), s3 by
// the convention's sign. A vector whose squares overflow gives infinities;
// NaN in, NaN out.
//   (1, -j), ieee   -> (2, 0, 0, 2)      (1, -j), optics -> (2, 0, 0, -2)
//   (1, 1)          -> (2, 0, 2, 0)      (3, 0)          -> (9, 9, 0, 0)
StokesVector stokesOfJones(const JonesVector& jones, Handedness handedness = Handedness::ieee);

// The unit Jones vector of a state, with its hand read in the convention:
// the major-axis component in phase, J = R(tilt) (cos chi, -+j sin chi), where
// tan chi = 1 / axial ratio and the sign is - for IEEE right-hand. At every
// multiple of 90 degrees of tilt the rotation is exact, as are circular and
// linear states' parts. NaN components for a state with a fault.
//   {0, 0, right}, ieee  -> (0.7071068, -0.7071068j)
//   {+inf, 90, none}     -> (0, 1)
//   {+inf, 45, none}     -> (0.7071068, 0.7071068)
JonesVector jonesOf(const PolarizationState& state, Handedness handedness = Handedness::ieee);

// The normalised Stokes parameters of a state (s0 = 1), with s3 > 0 for its
// right hand: the same for either convention. Exact at every multiple of 45
// degrees of tilt and for circular and linear states. NaN for a state with a
// fault.
//   {0, 0, right}   -> (1, 0, 0, 1)      {+inf, 45, none} -> (1, 0, 1, 0)
//   {+inf, 90, none} -> (1, -1, 0, 0)
StokesVector stokesOf(const PolarizationState& state);

// What a vector lacks for a state: a component that is NaN or infinite, a
// polarized part of zero (a zero vector, or s1 = s2 = s3 = 0), or (Stokes
// only) an s0 below the polarized part's length sqrt(s1^2 + s2^2 + s3^2) by
// more than a relative 1e-6, the rounding of single-precision data.
enum class VectorFault : std::uint8_t { none, notFinite, noPolarization, overPolarized };

struct StateOfVector {
  PolarizationState state;  // {0, 0, none} when fault is not none
  VectorFault fault;
};

// The state of Stokes parameters, normalised or not: of their polarized part
// (s1, s2, s3) when s0 exceeds its length (partial polarization). s3 > 0 is
// right-hand, s3 = 0 (and an axial ratio beyond the float range) linear with
// no hand; the tilt is half the angle of (s1, s2), in (-90, 90], 0 for
// circular. The axial ratio comes from log1p of r - 1, accurate near circular
// too, rounded once to float. The hand is named in whatever convention gave
// s3 its sign.
//   (1, 0, 0, 1)      -> {0, 0, right}
//   (2, 0, 2, 0)      -> {+inf, 45, none}
//   (1, -1, 0, 0)     -> {+inf, 90, none}
//   (10, 0, 0, -5)    -> {0, 0, left} (half polarized)
//   (1, 0, 0, 2)      -> overPolarized
StateOfVector stateOfStokes(const StokesVector& stokes);

// The state of a Jones vector of any length and phase, its hand named in the
// convention: stateOfStokes of its Stokes parameters, computed after an exact
// scaling by a power of two, so that no vector short of infinity overflows.
//   (1, -j), ieee  -> {0, 0, right}        (1, -j), optics -> {0, 0, left}
//   (1, 1)/sqrt2   -> {+inf, 45, none}     (0, 0)          -> noPolarization
StateOfVector stateOfJones(const JonesVector& jones, Handedness handedness = Handedness::ieee);

}  // namespace polloss
