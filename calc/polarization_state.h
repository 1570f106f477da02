// The polarization state of one antenna, and the loss between two of them
// through the pair model: the loss depends on the two axial ratios, whether
// the hands are the same, and the relative tilt between the major axes, so it
// is factorAtTilt of limitTermsOf at that tilt. Never throws; the conventions
// and the frame are set out, with worked examples, in docs/polarization.md.
//
// The frame: x, y across the link and z along it, from the transmitter to
// the receiver (the direction of propagation), right-handed. A tilt is the
// angle of the major axis from x towards y: clockwise as seen looking from
// the transmitter along the direction of propagation. Both states of a pair
// are in this one frame, so the relative tilt is tilt_xmit - tilt_recr.
// A receiver's data sheet describes it in its own frame, whose z points back
// at the transmitter: see receiverInLinkFrame.
#pragma once

#include <cstdint>

#include "calc/loss_model.h"

namespace polloss {

// The hand of the wave an antenna sends (and best receives), named in IEEE's
// convention unless a conversion (polarization_vectors.h) was asked for the
// optics one; the loss compares two hands, so both must be named alike.
enum class Hand : std::uint8_t { none, right, left };

struct PolarizationState {
  float axialRatioDb = 0;  // >= 0, +infinity for linear
  float tiltDeg = 0;       // the major axis, from x towards y (any finite value)
  Hand hand = Hand::none;  // right or left; none for linear (ignored there)
};

// What makes a state unusable: an axial ratio that is NaN or negative, a tilt
// that is NaN or infinite, a finite axial ratio without a hand (or with a
// value that is no Hand), or none of these.
//   {3, 10, right} -> none        {+inf, 45, none} -> none   {+inf, 0, left} -> none
//   {-1, 0, right} -> axialRatio  {3, NaN, right}  -> tilt   {3, 0, none}    -> hand
enum class StateFault : std::uint8_t { none, axialRatio, tilt, hand };
StateFault stateFaultOf(const PolarizationState& state);

// Whether the state is linear: an axial ratio of +infinity. Its rho is an
// exact 1, and its hand is ignored.
bool isLinear(const PolarizationState& state);

// A receiver's data-sheet state in the link frame. The data sheet gives its
// tilt in the receiver's own frame: z_r its boresight, pointing back at the
// transmitter, x_r along the same reference line as the transmitter's x (the
// local horizontal, say), y_r = z_r x x_r. Then y_r = -y, and the major axis at
// theta_r from x_r is at -theta_r from x: the tilt is negated. The hand is an
// antenna's own and stays (two antennas of one hand are co-polarized), as do
// the axial ratio and any fault. So two data-sheet tilts add: two linear
// antennas both at +45 degrees in their own frames, facing each other, are
// crossed.
//   {3, 30, right} -> {3, -30, right}     {+inf, 45, none} -> {+inf, -45, none}
PolarizationState receiverInLinkFrame(const PolarizationState& dataSheet);

// The relative tilt tilt_xmit - tilt_recr, both in the link frame: the
// difference of the two floats in double, reduced modulo 180 degrees there
// (exactly), rounded once to float. Wherever the difference is a float, the
// factor at this tilt is the factor at the difference bit for bit (the model
// folds both to the same angle). NaN when either tilt is not finite.
//   30, -30 -> 60     10, 250 -> -60     3e38, -3e38 -> the difference mod 180
float relativeTiltOf(const PolarizationState& xmit, const PolarizationState& recr);

// The relative tilt when the wave has turned by turnDeg on its way (the
// path's rotation, see faraday_rotation.h): tilt_xmit + turnDeg - tilt_recr.
// The difference and the turn are each reduced modulo 180 degrees in double
// (exactly), so that neither a huge tilt nor a turn of many revolutions
// swallows the other, added, reduced again and rounded once to float. NaN
// when either tilt or the turn is not finite.
//   30, 0, turn 15 -> 45    0, 0, turn 10800 (30 turns) -> 0    0, 90, turn -10 -> -100
float relativeTiltTurnedBy(const PolarizationState& xmit, const PolarizationState& recr,
                           double turnDeg);

// The model's terms of two states: limitTermsOf of their axial ratios, with
// opposite senses where the hands differ. A linear state's rho is exactly 1,
// its own reciprocal, which makes its hand irrelevant. NaN terms when either
// state has a fault.
//   {10, 0, right}, {10, 90, right} -> computePolarizationTerms(10, 10, "RI", "RI")
//   {0, 0, right}, {0, 0, left}     -> {0, 0, +inf}: every factor exactly 0
PolarizationTerms termsOfStates(const PolarizationState& xmit, const PolarizationState& recr);

// The factor between two states at their relative tilt: factorAtTilt of
// termsOfStates at relativeTiltOf, bit for bit the pair model's
// factorAtTilt(computePolarizationTerms(...), tilt) wherever that has a value
// and the relative tilt is exact. NaN when either state has a fault.
//   {+inf, 45, none}, {+inf, 0, none}     -> 0.5 (-3.0103 dB)
//   {10, 0, right}, {10, 90, right}       -> 0.3305785 (-4.807254 dB), a float step
//                                            below 40/121
//   {10, 0, right}, {10, 0, left}         -> 0.6694215 (-1.743003 dB), 81/121 rounded
//   {+inf, 0, none}, {0, 0, left}         -> 0.5 exactly
//   {0, 10, right}, {0, 80, left}         -> 0 (-inf dB: the complete null)
float factorBetween(const PolarizationState& xmit, const PolarizationState& recr);

// Whether the factor between two states is a cross-polar null
// (isNullBeside) beside the larger bound of their pair.
//   {+inf, 0, none}, {+inf, 90, none} -> true     {+inf, 0, none}, {+inf, 45, none} -> false
//   {0, 0, right}, {0, 0, left}       -> true     {3, 0, right}, {3, 90, left}       -> true
bool isCrossPolarNullBetween(const PolarizationState& xmit, const PolarizationState& recr);

}  // namespace polloss
