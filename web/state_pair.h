// The page's loss between any two antennas, each given by its polarization
// state (axial ratio, tilt, hand), with the distribution of that loss over a
// random orientation and the two states on the Poincare sphere: every figure
// from the model layer (calc/polarization_state, physical_limits,
// orientation_distribution, polarization_vectors), so that the page gives the
// bits the library gives. Plain C entry points for the WebAssembly module's
// exports; none throws or allocates.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The hands of a polarization state, as calc/polarization_state's Hand
// numbers them: none (linear only), right, left, each named in IEEE's
// convention (right-hand: the field turns clockwise seen looking along the
// direction of propagation).
#define POLLOSS_WEB_HAND_NONE 0
#define POLLOSS_WEB_HAND_RIGHT 1
#define POLLOSS_WEB_HAND_LEFT 2

// What makes one antenna's state unusable (calc's stateFaultOf): 0 nothing,
// 1 its axial ratio (NaN or negative), 2 its tilt (NaN or infinite), 3 its
// hand (a finite axial ratio with none, or a number that is no hand). An
// axial ratio of +infinity is linear and needs no hand.
//   3, 10, RIGHT -> 0     +inf, 45, NONE -> 0     -1, 0, RIGHT -> 1
//   3, inf, LEFT -> 2     3, 0, NONE -> 3
int polloss_web_state_fault(float axialRatioDb, float tiltDeg, int hand);

// The figures polloss_web_state_pair writes, each as three floats from
// values[1 + 3 * figure]: the factor, its loss in dB (factorToDbQuiet: -inf
// for a zero factor) and 1 when it is a cross-polar null beside the pair's
// better bound (isNullBeside), else 0. Figure 4 + i is quantile i.
#define POLLOSS_WEB_AT_TILT 0   /* at the states' relative tilt */
#define POLLOSS_WEB_MIN_LOSS 1  /* the better bound, factorPlus */
#define POLLOSS_WEB_MAX_LOSS 2  /* the worse bound, factorMinus */
#define POLLOSS_WEB_MEAN 3      /* the mean over a random orientation */
#define POLLOSS_WEB_QUANTILES 4 /* the first quantile */

// Most quantiles one call of polloss_web_state_pair takes.
#define POLLOSS_WEB_MAX_QUANTILES 16

// The loss between two polarization states, both in the link frame (tilts
// from one reference line, clockwise as seen looking from the transmitter
// along the direction of propagation): values[0] the relative tilt
// (relativeTiltOf), then the figures above, quantile i being quantileFactor
// at quantiles[i] (the factor the loss is worse than with that
// probability; NaN, not a null, outside [0, 1]). Where the pair model has no
// value the physical limit is given (limitTermsOf): perfect circular
// antennas of opposite hands give every factor 0, -inf dB, each a null.
// `sphere` receives both states on the Poincare sphere and the angle
// between them: the transmitter's s1, s2, s3 (stokesOf, s3 > 0 right-hand),
// the receiver's, and 2 gamma in degrees, 2 acos(sqrt(F)) of the factor F at
// the relative tilt, so that F is cos^2 gamma. Returns 1; 0, with NaN in
// every value and in sphere, when either state has a fault or quantileCount
// is outside [0, POLLOSS_WEB_MAX_QUANTILES]. values has room for
// 1 + 3 * (4 + quantileCount) floats (of the largest count when it is
// larger), sphere for 7 doubles.
//   linear at 45, linear at 0           -> tilt 45, at tilt 0.5 (-3.0103 dB), 2 gamma 90
//   0 dB right at 0, 0 dB left at 0     -> every factor 0 (-inf dB), each a null, 2 gamma 180
//   10 dB right at 0, 10 dB right at 90 -> at tilt 0.3305785 (-4.807254 dB), 2 gamma 109.8
int polloss_web_state_pair(float xmitAxialRatioDb, float xmitTiltDeg, int xmitHand,
                           float recrAxialRatioDb, float recrTiltDeg, int recrHand,
                           const float* quantiles, int quantileCount, float* values,
                           double* sphere);

#ifdef __cplusplus
}
#endif
