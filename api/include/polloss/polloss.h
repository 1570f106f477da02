/* libpolloss: the polarization-loss model of polloss as a C library.
 *
 * For two antennas, each described by its axial ratio in dB and its
 * polarization sense, the least and greatest polarization loss in dB over all
 * relative orientations of their polarization ellipses. Every result is, bit
 * for bit, the value polloss computes for the same axial ratios and senses:
 * the library is built from the very sources of polloss's loss model.
 *
 * Compiles as C99 and as C++. No function throws, allocates, keeps state or
 * calls the operating system; every one may be called from any thread.
 * Losses are negative numbers of dB (0 means no loss); factors are the
 * linear power ratios behind them (1 means no loss).
 *
 * Whatever floating-point environment the calling thread has set
 * (fesetround to another rounding direction, feenableexcept, flush to
 * zero), every function computes in polloss's own (round to nearest, no
 * trap, subnormals kept), so the bits are polloss's, and returns with the
 * caller's environment as it found it: its rounding direction, its traps,
 * its flush to zero and its exception flags. A call raises no flag and
 * clears none (the status says what went wrong); errno it may set, as the
 * math functions it calls do. This costs 1 to 3 ns a call on x86-64 (a few
 * per cent of one), and an array call pays it once.
 *   fesetround(FE_UPWARD); polloss_loss_bounds(3, 3, 0, &min, &max)
 *     -> -9.569945, -167.0914 as in round to nearest; fegetround() is still FE_UPWARD
 */
#ifndef POLLOSS_POLLOSS_H
#define POLLOSS_POLLOSS_H

#include <stddef.h> /* NOLINT(modernize-deprecated-headers): a C header */

/* The version of this header; polloss_version() gives the library's. The
 * major version changes only with an incompatible change of the interface
 * (it is the shared library's SONAME: libpolloss.so.1). */
#define POLLOSS_VERSION_MAJOR 1
#define POLLOSS_VERSION_MINOR 4
#define POLLOSS_VERSION_PATCH 0
#define POLLOSS_VERSION_STRING "1.4.0"
/* One number for preprocessor comparisons: 1.4.0 -> 10400. */
#define POLLOSS_VERSION \
  (POLLOSS_VERSION_MAJOR * 10000 + POLLOSS_VERSION_MINOR * 100 + POLLOSS_VERSION_PATCH)

/* Only the functions below are exported from the shared library. */
#if defined(POLLOSS_BUILDING) && defined(__GNUC__)
#define POLLOSS_API __attribute__((visibility("default")))
#else
#define POLLOSS_API
#endif

#ifdef __cplusplus
#define POLLOSS_NOEXCEPT noexcept
extern "C" {
#else
#define POLLOSS_NOEXCEPT
#endif

/* What a call found. A degenerate pair is one for which polloss stops with a
 * math error: one of its two factors is zero (its loss is -infinity) or NaN
 * (it has no loss). The plus factor (the minimum loss) is judged first, as
 * polloss does: when both fail, the status names the plus factor. */
/* NOLINTNEXTLINE(modernize-use-using): a C header */
typedef enum polloss_status {
  POLLOSS_OK = 0,
  POLLOSS_ZERO_PLUS_FACTOR = 1,  /* minimum loss -infinity; polloss: log10 SING error */
  POLLOSS_NAN_PLUS_FACTOR = 2,   /* minimum loss NaN; polloss: log10 DOMAIN error */
  POLLOSS_ZERO_MINUS_FACTOR = 3, /* maximum loss -infinity; polloss: log10 SING error */
  POLLOSS_NAN_MINUS_FACTOR = 4,  /* maximum loss NaN; polloss: log10 DOMAIN error (the
                                    model makes the minus factor NaN only when the plus
                                    factor is NaN too, so this is the rule's, not seen) */
  POLLOSS_OUT_OF_RANGE = 5,      /* a double beyond the float range (polloss_float_from_double) */
  POLLOSS_NULL_POINTER = 6,      /* an output pointer was NULL; nothing was written */
  POLLOSS_ZERO_FACTOR = 7,       /* the factor at a tilt or the mean factor is zero:
                                    loss -infinity; polloss: log10 SING error */
  POLLOSS_NAN_FACTOR = 8,        /* the factor at a tilt or the mean factor is NaN:
                                    no loss; polloss: log10 DOMAIN error */
  /* Since 1.3: what makes an argument of the state, vector and distribution
   * calls unusable. NaN is written where a value was asked for. */
  POLLOSS_BAD_AXIAL_RATIO = 9,    /* a state's axial ratio is NaN or negative */
  POLLOSS_BAD_TILT = 10,          /* a state's tilt is NaN or infinite */
  POLLOSS_BAD_HAND = 11,          /* a finite axial ratio without a hand (right or left) */
  POLLOSS_BAD_HANDEDNESS = 12,    /* neither POLLOSS_IEEE nor POLLOSS_OPTICS */
  POLLOSS_NOT_FINITE = 13,        /* a Jones or Stokes component is NaN or infinite */
  POLLOSS_NO_POLARIZATION = 14,   /* a zero vector, or s1 = s2 = s3 = 0: no state */
  POLLOSS_OVER_POLARIZED = 15,    /* s0 below the length of (s1, s2, s3) beyond rounding */
  POLLOSS_BAD_PROBABILITY = 16,   /* a probability outside [0, 1], or NaN */
  POLLOSS_BAD_LEVEL = 17,         /* a loss level that is NaN */
  POLLOSS_UNKNOWN_HAND_WORD = 18, /* a text that names no hand */
  /* Since 1.4: what makes an argument of the path calls unusable (a rain
   * path's tilt that is not finite is POLLOSS_BAD_TILT). NaN is written
   * where a value was asked for. */
  POLLOSS_BAD_FREQUENCY = 19,        /* not finite, not positive, or outside the
                                        method's validity */
  POLLOSS_BAD_ELEVATION = 20,        /* outside [0, 60] degrees, or NaN */
  POLLOSS_BAD_PERCENTAGE = 21,       /* outside [0.001, 1] %, or NaN */
  POLLOSS_BAD_ATTENUATION = 22,      /* negative, NaN or infinite */
  POLLOSS_BAD_FIELD = 23,            /* a flux density that is NaN or infinite */
  POLLOSS_BAD_ELECTRON_CONTENT = 24, /* negative, NaN or infinite */
  POLLOSS_BAD_ROTATION = 25,         /* a rotation that is NaN or infinite */
  POLLOSS_BAD_DIRECTION = 26,        /* neither POLLOSS_UPLINK nor POLLOSS_DOWNLINK */
  POLLOSS_BAD_BASIS = 27,            /* neither POLLOSS_CIRCULAR_BASIS nor POLLOSS_LINEAR_BASIS */
  POLLOSS_BAD_XPD = 28               /* an XPD that is NaN */
} polloss_status;

/* Physical limits. polloss's model has no value (NaN) for two kinds of
 * pair, where polloss stops with a log10 DOMAIN error; every call of this
 * library gives the physical limit there instead (since 1.3; polloss itself
 * keeps its error):
 *   - an axial ratio from 770.63684 dB up, or +infinity: a linear antenna,
 *     rho exactly 1, the model's own value from 156.5356 dB up. Linear
 *     against 3 dB: -1.764349 and -4.764349 dB, mean -3.0103 dB. Linear
 *     against linear: 0 and -infinity dB (a zero minus factor: status
 *     POLLOSS_ZERO_MINUS_FACTOR, as for 200 dB / 200 dB), cos^2 of the tilt
 *     between.
 *   - opposite senses where the antenna with the larger axial ratio is
 *     circular (at most 5.177193e-7 dB): the coupling of a circular antenna
 *     with the other's wave, the same at every tilt. Two circular antennas
 *     of opposite senses (0 dB, 0 dB) cancel completely: both factors 0,
 *     -infinity dB at every tilt and for the mean (status
 *     POLLOSS_ZERO_PLUS_FACTOR, the plus factor judged first).
 * A zero factor is a value, the physical -infinity dB of a complete null,
 * and its status names it as it always has; a NaN status now means a NaN
 * axial ratio (or tilt) was given. Results that were not NaN before keep
 * their bits and statuses. polloss_cross_polar_null flags the nulls. */

/* The minimum and maximum loss in dB of one pair of antennas.
 * xmit_db, recr_db: the axial ratios in dB, as 32-bit floats (a decimal
 * given as a double: see polloss_float_from_double). same_sense: nonzero when
 * the two antennas have the same polarization sense.
 * Writes *min_loss_db and *max_loss_db, also for a degenerate pair: -infinity
 * for a zero factor, a quiet NaN for a NaN one (as polloss-sweep writes
 * them). Returns POLLOSS_OK, one of the four factor statuses, or
 * POLLOSS_NULL_POINTER (then nothing is written). Any float is accepted:
 * negative, huge, tiny and infinite ratios are computed as polloss computes
 * them, except where polloss's model has no value (it stops with a log10
 * DOMAIN error): there the result is the physical limit (since 1.3; see
 * "Physical limits" below), and only a NaN axial ratio still gives NaN.
 *   3, 3, same  -> OK, -2.588597e-07, -0.5080975
 *   3, 3, opposite -> OK, -9.569945, -167.0914   (polloss prints -9.57, -167.09)
 *   9.542425f, 9.542425f, opposite -> POLLOSS_ZERO_MINUS_FACTOR, -1.9382, -infinity
 *   0, 0, opposite -> POLLOSS_ZERO_PLUS_FACTOR, -infinity, -infinity (the limit)
 *   800, 3, same -> OK, -1.764349, -4.764349 (800 dB is linear to the model) */
POLLOSS_API polloss_status polloss_loss_bounds(float xmit_db, float recr_db, int same_sense,
                                               float* min_loss_db,
                                               float* max_loss_db) POLLOSS_NOEXCEPT;

/* The two polarization factors behind polloss_loss_bounds, before their
 * conversion to dB: factor_plus gives the minimum loss, factor_minus the
 * maximum (10*log10 of each). A zero or NaN factor is written as it is; the
 * status names it as polloss_loss_bounds does. NULL pointer: as above.
 *   3, 3, same -> OK, 0.99999994 (1 - 2^-24), 0.8895907
 *   9.542425f, 9.542425f, opposite -> POLLOSS_ZERO_MINUS_FACTOR, 0.64, 0
 *   800, 3, same -> POLLOSS_NAN_PLUS_FACTOR, NaN, NaN */
POLLOSS_API polloss_status polloss_loss_factors(float xmit_db, float recr_db, int same_sense,
                                                float* factor_plus,
                                                float* factor_minus) POLLOSS_NOEXCEPT;

/* The loss in dB when the major axes of the two polarization ellipses are
 * tilt_deg degrees apart (the axes that the axial ratios call major), between
 * the two bounds: the minimum loss at 0 degrees, the maximum at 90. The tilt
 * is a float in degrees (a decimal held as a double: polloss_float_from_double)
 * and is reduced exactly, so at every multiple of 90 degrees the result is
 * the bound's, bit for bit, and the loss at -t and at t + 180 is the loss at
 * t. Writes *loss_db, -infinity for a zero factor and a quiet NaN for a NaN
 * one (a NaN or infinite tilt gives a NaN factor); returns POLLOSS_OK,
 * POLLOSS_ZERO_FACTOR, POLLOSS_NAN_FACTOR or POLLOSS_NULL_POINTER.
 *   3, 3, opposite, 0   -> OK, -9.569945 (the minimum loss)
 *   3, 3, opposite, 90  -> OK, -167.0914 (the maximum loss, no leak of cos 90)
 *   3, 3, opposite, 30  -> OK, -10.81933
 *   9.542425f, 9.542425f, opposite, -270 -> POLLOSS_ZERO_FACTOR, -infinity */
POLLOSS_API polloss_status polloss_loss_at_tilt(float xmit_db, float recr_db, int same_sense,
                                                float tilt_deg,
                                                float* loss_db) POLLOSS_NOEXCEPT;

/* The linear factor behind polloss_loss_at_tilt (loss = 10*log10 of it),
 * written as it is when zero or NaN, with the same statuses.
 *   3, 3, opposite, 30 -> OK, 0.08280693
 *   9.542425f, 9.542425f, opposite, 90 -> POLLOSS_ZERO_FACTOR, 0 */
POLLOSS_API polloss_status polloss_factor_at_tilt(float xmit_db, float recr_db, int same_sense,
                                                  float tilt_deg,
                                                  float* factor) POLLOSS_NOEXCEPT;

/* The loss in dB averaged over a uniformly random tilt: 10*log10 of the mean
 * of the factor over all tilts. Degenerate pairs and NULL as in
 * polloss_loss_at_tilt.
 *   3, 3, opposite -> OK, -12.58025 (the factor at 45 degrees)
 *   200, 200, same -> OK, -3.0103 (both ratios infinite to the model: the
 *                     bounds are 0 and -infinity) */
POLLOSS_API polloss_status polloss_mean_loss(float xmit_db, float recr_db, int same_sense,
                                             float* loss_db) POLLOSS_NOEXCEPT;

/* The orientation-averaged factor behind polloss_mean_loss.
 *   3, 3, opposite -> OK, 0.05520462 */
POLLOSS_API polloss_status polloss_mean_factor(float xmit_db, float recr_db, int same_sense,
                                               float* factor) POLLOSS_NOEXCEPT;

/* Whether the maximum loss of a pair is a cross-polar null: deeper than the
 * float model resolves (more than 138.47 dB, 20 log10 2^23, below the
 * minimum loss: the model returns rounding noise of -140 to -250 dB there),
 * or a zero factor, the complete null. polloss-sweep's xpol_null rule, with
 * zero factors counted. An added call (since 1.3), so that
 * polloss_loss_bounds keeps its contract. Writes *is_null (1 or 0, 0 for a
 * NaN pair); returns what polloss_loss_bounds returns for the pair, or
 * POLLOSS_NULL_POINTER.
 *   0.5f, 0.5f, opposite -> OK, 1 (the maximum loss -182.18 dB is noise)
 *   3, 3.001f, opposite  -> OK, 0 (-85.30709 dB: resolved)
 *   0, 0, opposite       -> POLLOSS_ZERO_PLUS_FACTOR, 1 (both -infinity)
 *   3, 3, same           -> OK, 0 */
POLLOSS_API polloss_status polloss_cross_polar_null(float xmit_db, float recr_db, int same_sense,
                                                    int* is_null) POLLOSS_NOEXCEPT;

/* Returned by polloss_loss_bounds_array when a pointer was NULL. */
#define POLLOSS_BAD_ARRAY ((size_t)-1)

/* polloss_loss_bounds over n pairs: pair i is xmit_db[i], recr_db[i] and
 * same_sense[i] (nonzero: the same sense); its losses go to min_loss_db[i]
 * and max_loss_db[i], degenerate ones as -infinity or NaN. Returns how many
 * pairs were degenerate (0 to n). n == 0 reads and writes nothing and
 * returns 0, whatever the pointers. Any pointer NULL with n > 0: returns
 * POLLOSS_BAD_ARRAY and writes nothing. An output array may be the very same
 * array as an input (results in place), but must not overlap one otherwise.
 *   n 2, {3, 9.542425f}, {3, 9.542425f}, {0, 0}
 *     -> 1; min {-9.569945, -1.9382}, max {-167.0914, -infinity}
 *   n 0, NULL, NULL, NULL, NULL, NULL -> 0
 *   n 1, NULL, ... -> POLLOSS_BAD_ARRAY */
POLLOSS_API size_t polloss_loss_bounds_array(size_t n, const float* xmit_db,
                                             const float* recr_db,
                                             const unsigned char* same_sense,
                                             float* min_loss_db,
                                             float* max_loss_db) POLLOSS_NOEXCEPT;

/* The loss over a uniformly random relative tilt (since 1.3), for an antenna
 * whose roll is unknown or varies. The factor F = A + B cos 2tau with tau
 * uniform follows the arcsine law between the pair's two bounds, lo and hi:
 *   P(F < f) = (2/pi) asin(sqrt((f - lo) / (hi - lo))),
 *   the factor at probability q: lo + (hi - lo) sin^2(pi q / 2),
 * which is the factor at the tilt 90 (1 - q) degrees. q = 0 gives the
 * maximum loss and q = 1 the minimum, bit for bit; q = 1/2 (the median) the
 * mean loss, bit for bit. Axial ratios and senses as in polloss_loss_bounds,
 * physical limits included. */

/* The loss in dB that the loss is worse than (more negative than) with
 * probability q, 0 <= q <= 1: "exceeded 1 % of the time" is q = 0.01.
 * Writes *loss_db; returns POLLOSS_OK, POLLOSS_ZERO_FACTOR or
 * POLLOSS_NAN_FACTOR for the factor as polloss_loss_at_tilt does,
 * POLLOSS_BAD_PROBABILITY (NaN written) for q outside [0, 1] or NaN, or
 * POLLOSS_NULL_POINTER.
 *   3, 3, opposite, 0.01 -> OK, -45.64789     0.5 -> OK, -12.58025 (the mean)
 *   +inf, +inf, same, 0.01 -> OK, -36.07795 (two linear antennas)
 *   3, 3, opposite, 1.5 -> POLLOSS_BAD_PROBABILITY, NaN */
POLLOSS_API polloss_status polloss_loss_quantile(float xmit_db, float recr_db, int same_sense,
                                                 float q, float* loss_db) POLLOSS_NOEXCEPT;

/* The linear factor behind polloss_loss_quantile.
 *   3, 3, opposite, 0.5 -> OK, 0.05520462 */
POLLOSS_API polloss_status polloss_factor_quantile(float xmit_db, float recr_db, int same_sense,
                                                   float q, float* factor) POLLOSS_NOEXCEPT;

/* The median loss in dB: polloss_loss_quantile at q = 1/2, which is the mean
 * loss bit for bit (the dB of the mean factor, not the mean of the dB).
 *   3, 3, opposite -> OK, -12.58025 */
POLLOSS_API polloss_status polloss_median_loss(float xmit_db, float recr_db, int same_sense,
                                               float* loss_db) POLLOSS_NOEXCEPT;

/* The probability that the loss is worse than level_db (dB, negative for a
 * loss), that is its factor below 10^(level_db/10): 0 at or below the
 * maximum loss, 1 at or above the minimum loss, the arcsine law between.
 * Writes *probability; returns POLLOSS_OK, POLLOSS_NAN_FACTOR (NaN written)
 * for a NaN pair, POLLOSS_BAD_LEVEL (NaN written) for a NaN level, or
 * POLLOSS_NULL_POINTER. A level of -infinity is worse than nothing: 0.
 *   +inf, +inf, same, -20 -> OK, 0.06376856 (two linear antennas)
 *   3, 3, opposite, -20   -> OK, 0.1946088
 *   0, 0, opposite, -300  -> OK, 1 (every orientation is the complete null) */
POLLOSS_API polloss_status polloss_probability_worse(float xmit_db, float recr_db, int same_sense,
                                                     float level_db,
                                                     float* probability) POLLOSS_NOEXCEPT;

/* Polarization states (since 1.3).
 *
 * One antenna's state: its axial ratio in dB (>= 0; INFINITY for a linear
 * antenna, whose rho is then an exact 1 and whose hand is ignored), the tilt
 * of its major axis in degrees and its hand. The frame: z along the link
 * from the transmitter to the receiver (the direction of propagation), x and
 * y across it; a tilt runs from x towards y, clockwise as seen looking from
 * the transmitter along the link. Both states of a pair are in this frame,
 * so their relative tilt is xmit.tilt_deg - recr.tilt_deg. A receiver's
 * data sheet gives its tilt in its own frame, facing the other way:
 * polloss_receiver_in_link_frame maps it.
 * Hands are named in IEEE's convention (right-hand: the field turns
 * clockwise seen looking along the direction of propagation) unless a
 * conversion was asked for the optics one. Time convention e^(+j w t). */
/* NOLINTNEXTLINE(modernize-use-using): a C header */
typedef enum polloss_hand {
  POLLOSS_HAND_NONE = 0, /* linear: no hand */
  POLLOSS_HAND_RIGHT = 1,
  POLLOSS_HAND_LEFT = 2
} polloss_hand;

/* Which convention names a hand in a Jones-vector conversion. Stokes s3 > 0
 * is right-hand in both, so one wave's s3 has opposite signs in the two.
 *   convention  right-hand circular  left-hand circular
 *   IEEE        (1, -j)/sqrt2        (1, +j)/sqrt2
 *   optics      (1, +j)/sqrt2        (1, -j)/sqrt2 */
/* NOLINTNEXTLINE(modernize-use-using): a C header */
typedef enum polloss_handedness { POLLOSS_IEEE = 0, POLLOSS_OPTICS = 1 } polloss_handedness;

/* NOLINTNEXTLINE(modernize-use-using): a C header */
typedef struct polloss_state {
  float axial_ratio_db; /* >= 0; INFINITY for linear */
  float tilt_deg;       /* the major axis, from x towards y; any finite value */
  polloss_hand hand;    /* RIGHT or LEFT; NONE for linear (ignored there) */
} polloss_state;

/* A Jones vector (Ex, Ey) of the field Re{(Ex x + Ey y) e^(j(wt - kz))}, each
 * component as its real and imaginary part. A vector written for the
 * physicists' e^(-iwt) is the conjugate of the same wave's here. */
/* NOLINTNEXTLINE(modernize-use-using): a C header */
typedef struct polloss_jones {
  double x_re;
  double x_im;
  double y_re;
  double y_im;
} polloss_jones;

/* Stokes parameters: s0 = |Ex|^2 + |Ey|^2, s1 = |Ex|^2 - |Ey|^2,
 * s2 = 2 Re(Ex Ey*), s3 = 2 Im(Ex Ey*) in IEEE's convention (its negative in
 * optics'): s3 > 0 is right-hand. */
/* NOLINTNEXTLINE(modernize-use-using): a C header */
typedef struct polloss_stokes {
  double s0;
  double s1;
  double s2;
  double s3;
} polloss_stokes;

/* What makes a state unusable, judged in this order: POLLOSS_BAD_AXIAL_RATIO
 * (NaN or negative), POLLOSS_BAD_TILT (NaN or infinite), POLLOSS_BAD_HAND (a
 * finite axial ratio with POLLOSS_HAND_NONE or a value that is no hand);
 * POLLOSS_OK for a usable state.
 *   {3, 10, RIGHT} -> OK    {INFINITY, 45, NONE} -> OK    {3, 0, NONE} -> BAD_HAND */
POLLOSS_API polloss_status polloss_state_fault(polloss_state state) POLLOSS_NOEXCEPT;

/* A receiver's data-sheet state in the link frame. Its data sheet measures
 * the tilt in its own frame, whose z (its boresight) points back at the
 * transmitter, with x along the same reference line (the local horizontal):
 * its y is the link's -y, so the tilt is negated; the hand is the antenna's
 * own and stays. Two data-sheet tilts therefore add: both linear at +45
 * degrees on their data sheets, facing each other, they are crossed.
 * Writes *link; returns polloss_state_fault of it, or POLLOSS_NULL_POINTER.
 *   {3, 30, RIGHT} -> OK, {3, -30, RIGHT} */
POLLOSS_API polloss_status polloss_receiver_in_link_frame(polloss_state data_sheet,
                                                          polloss_state* link) POLLOSS_NOEXCEPT;

/* The factor between two states in the link frame: the pair model at their
 * two axial ratios, the same sense where the hands are equal, and their
 * relative tilt (the difference in double, reduced modulo 180 degrees
 * exactly, rounded once to float): bit for bit polloss_factor_at_tilt
 * wherever that has a value and the difference is itself a float. Writes
 * *factor; returns POLLOSS_OK, POLLOSS_ZERO_FACTOR (a complete null: 0),
 * the first fault of xmit, then recr (NaN written), or POLLOSS_NULL_POINTER.
 *   {INFINITY, 45, NONE}, {INFINITY, 0, NONE} -> OK, 0.5
 *   {10, 0, RIGHT}, {10, 90, RIGHT}           -> OK, 0.3305785 (40/121)
 *   {0, 10, RIGHT}, {0, 80, LEFT}             -> POLLOSS_ZERO_FACTOR, 0 */
POLLOSS_API polloss_status polloss_state_factor(polloss_state xmit, polloss_state recr,
                                                float* factor) POLLOSS_NOEXCEPT;

/* The loss in dB behind polloss_state_factor: 10 log10 of it, -infinity for
 * a zero factor; the same statuses.
 *   {INFINITY, 60, NONE}, {INFINITY, 0, NONE} -> OK, -6.0206
 *   {INFINITY, 0, NONE}, {3, 45, LEFT}          -> OK, -3.0103
 *   {10, 0, RIGHT}, {10, 0, LEFT}               -> OK, -1.743003 (81/121) */
POLLOSS_API polloss_status polloss_state_loss(polloss_state xmit, polloss_state recr,
                                              float* loss_db) POLLOSS_NOEXCEPT;

/* Whether the loss between two states is a cross-polar null beside the
 * pair's minimum loss (the rule of polloss_cross_polar_null at their
 * relative tilt). Writes *is_null (0 for a faulty state); returns the
 * status polloss_state_factor returns.
 *   {INFINITY, 0, NONE}, {INFINITY, 90, NONE} -> POLLOSS_ZERO_FACTOR, 1
 *   {3, 0, RIGHT}, {3, 90, LEFT}              -> OK, 1 (-167.09 dB is noise)
 *   {3, 0, RIGHT}, {3, 45, LEFT}              -> OK, 0 */
POLLOSS_API polloss_status polloss_state_null(polloss_state xmit, polloss_state recr,
                                              int* is_null) POLLOSS_NOEXCEPT;

/* The unit Jones vector of a state, its hand read in the convention: the
 * major-axis component in phase. Writes *jones (NaN components for a faulty
 * state); returns polloss_state_fault's status, POLLOSS_BAD_HANDEDNESS, or
 * POLLOSS_NULL_POINTER.
 *   {0, 0, RIGHT}, IEEE   -> OK, (0.7071068, -0.7071068 j)
 *   {0, 0, RIGHT}, OPTICS -> OK, (0.7071068, +0.7071068 j)
 *   {INFINITY, 45, NONE}  -> OK, (0.7071068, 0.7071068) */
POLLOSS_API polloss_status polloss_jones_of_state(polloss_state state,
                                                  polloss_handedness handedness,
                                                  polloss_jones* jones) POLLOSS_NOEXCEPT;

/* The normalised Stokes parameters of a state (s0 = 1, s3 > 0 for right):
 * the same in either convention. Writes *stokes; statuses as above.
 *   {0, 0, RIGHT} -> (1, 0, 0, 1)     {INFINITY, 90, NONE} -> (1, -1, 0, 0) */
POLLOSS_API polloss_status polloss_stokes_of_state(polloss_state state,
                                                   polloss_stokes* stokes) POLLOSS_NOEXCEPT;

/* The Stokes parameters of a Jones vector, as given (not normalised: s0 is
 * its power), s3 by the convention's sign. Writes *stokes; returns
 * POLLOSS_OK, POLLOSS_BAD_HANDEDNESS or POLLOSS_NULL_POINTER (a NaN
 * component gives NaN parameters).
 *   (1, -j), IEEE -> (2, 0, 0, 2)    (1, -j), OPTICS -> (2, 0, 0, -2)
 *   (3, 0)        -> (9, 9, 0, 0) */
POLLOSS_API polloss_status polloss_stokes_of_jones(polloss_jones jones,
                                                   polloss_handedness handedness,
                                                   polloss_stokes* stokes) POLLOSS_NOEXCEPT;

/* The state of a Jones vector of any length and phase, its hand named in
 * the convention. Writes *state ({0, 0, NONE} on a fault); returns
 * POLLOSS_OK, POLLOSS_NOT_FINITE, POLLOSS_NO_POLARIZATION (a zero vector),
 * POLLOSS_BAD_HANDEDNESS or POLLOSS_NULL_POINTER.
 *   (1, -j), IEEE -> {0, 0, RIGHT}      (1, -j), OPTICS -> {0, 0, LEFT}
 *   (1, 1)/sqrt2  -> {INFINITY, 45, NONE}; against (1, 0): -3.0103 dB */
POLLOSS_API polloss_status polloss_state_of_jones(polloss_jones jones,
                                                  polloss_handedness handedness,
                                                  polloss_state* state) POLLOSS_NOEXCEPT;

/* The state of Stokes parameters, normalised or not, partially polarized or
 * not (the state of the polarized part): s3 > 0 right-hand, s3 = 0 linear,
 * the tilt half the angle of (s1, s2) in (-90, 90]. Writes *state ({0, 0,
 * NONE} on a fault); returns POLLOSS_OK, POLLOSS_NOT_FINITE,
 * POLLOSS_NO_POLARIZATION, POLLOSS_OVER_POLARIZED (s0 below the length of
 * (s1, s2, s3) by more than a relative 1e-6) or POLLOSS_NULL_POINTER.
 *   (1, 0, 0, 1)  -> {0, 0, RIGHT}       (2, 0, 2, 0) -> {INFINITY, 45, NONE}
 *   (10, 0, 0, -5) -> {0, 0, LEFT}       (1, 0, 0, 2) -> POLLOSS_OVER_POLARIZED */
POLLOSS_API polloss_status polloss_state_of_stokes(polloss_stokes stokes,
                                                   polloss_state* state) POLLOSS_NOEXCEPT;

/* The path between the antennas (since 1.4).
 *
 * Below about 3 GHz the ionosphere turns the wave's ellipse (Faraday
 * rotation, ITU-R P.531-14); above about 10 GHz rain and ice depolarize it
 * (ITU-R P.618-14, Annex 1, 4.1). These calls give both, the co-polar loss of
 * two states over the path, and the link's cross-polar isolation from its
 * parts. Angles of rotation are radians in the link frame of the states
 * above: a positive one turns the ellipse from x towards y. Everything is in
 * double but the co-polar factor and loss, which are the model's floats.
 * docs/path.md states every convention and assumption. */

/* Which way a wave crosses an Earth-space path. */
/* NOLINTNEXTLINE(modernize-use-using): a C header */
typedef enum polloss_link_direction {
  POLLOSS_UPLINK = 0,  /* from the Earth station to the satellite */
  POLLOSS_DOWNLINK = 1 /* from the satellite to the Earth station */
} polloss_link_direction;

/* The Faraday rotation of one direction of a path, in radians in that
 * direction's own link frame: K B N / f^2 with K = 2.36e4 (P.531-14's
 * value), B the average flux density along the up-link (T, signed: from the
 * Earth station towards the satellite), N the slant electron content
 * (el/m^2; 1 TECU is 1e16) and f the frequency in Hz. The up-link turns by
 * +K B N / f^2, the down-link of the same path by its negative: the turn
 * belongs to the field, so seen from each transmitter the two turn opposite
 * ways. Writes *rotation_rad (NaN on a fault); returns POLLOSS_OK,
 * POLLOSS_BAD_FIELD, POLLOSS_BAD_ELECTRON_CONTENT, POLLOSS_BAD_FREQUENCY
 * (not positive or not finite), POLLOSS_BAD_DIRECTION (judged in that
 * order) or POLLOSS_NULL_POINTER.
 *   6.283e-5, 3e18, 1.6e9, UPLINK   -> OK, 1.737642 (99.56 degrees)
 *   6.283e-5, 3e18, 1.6e9, DOWNLINK -> OK, -1.737642
 *   5e-5, 1e17, 1e8, UPLINK         -> OK, 11.8 (1.88 turns); at 1e9 Hz 0.118 */
POLLOSS_API polloss_status polloss_faraday_rotation(double upward_flux_density_t,
                                                    double electron_content, double frequency_hz,
                                                    polloss_link_direction direction,
                                                    double* rotation_rad) POLLOSS_NOEXCEPT;

/* The factor between two states in the link frame when the transmitted wave
 * has turned by rotation_rad on its way: polloss_state_factor at the relative
 * tilt plus the rotation (in degrees, each reduced modulo 180 exactly, added,
 * rounded once to float); with a rotation of 0 it is polloss_state_factor
 * bit for bit, and a circular antenna's factor does not depend on it.
 * Writes *factor; returns POLLOSS_OK, POLLOSS_ZERO_FACTOR, the first fault of
 * xmit, then recr, POLLOSS_BAD_ROTATION (NaN written) or
 * POLLOSS_NULL_POINTER.
 *   {INFINITY, 0, NONE}, {INFINITY, 0, NONE}, pi/3  -> OK, 0.25 (cos^2 60 deg)
 *   {INFINITY, 0, NONE}, {INFINITY, 90, NONE}, pi/2 -> OK, 1 (turned into it)
 *   {0, 0, RIGHT}, {3, 20, RIGHT}, any rotation     -> polloss_state_factor's */
POLLOSS_API polloss_status polloss_state_factor_with_rotation(polloss_state xmit,
                                                              polloss_state recr,
                                                              double rotation_rad,
                                                              float* factor) POLLOSS_NOEXCEPT;

/* The loss in dB behind polloss_state_factor_with_rotation: 10 log10 of
 * it, -infinity for a zero factor; the same statuses.
 *   {INFINITY, 0, NONE}, {INFINITY, 0, NONE}, pi/3 -> OK, -6.0206
 *   {INFINITY, 0, NONE}, {INFINITY, 0, NONE}, pi/2 -> POLLOSS_ZERO_FACTOR, -infinity */
POLLOSS_API polloss_status polloss_state_loss_with_rotation(polloss_state xmit, polloss_state recr,
                                                            double rotation_rad,
                                                            float* loss_db) POLLOSS_NOEXCEPT;

/* The smallest and largest factor of a pair over every rotation between
 * from_rad and to_rad (either order), as an uncertain electron content
 * gives: the factors at the two ends and the pair's bound wherever the
 * relative tilt passes a multiple of 90 degrees; a range of pi or more
 * passes every orientation (the pair's two bounds). Writes *worse (the
 * smaller) and *better; returns POLLOSS_OK, POLLOSS_ZERO_FACTOR (the worse
 * is a complete null), the first fault of xmit, then recr,
 * POLLOSS_BAD_ROTATION (NaN written) or POLLOSS_NULL_POINTER.
 *   {INFINITY, 0, NONE}, {INFINITY, 0, NONE}, 0, pi/3      -> OK, 0.25, 1
 *   {INFINITY, 0, NONE}, {INFINITY, 0, NONE}, pi/3, 2 pi/3 -> ZERO_FACTOR, 0, 0.25 */
POLLOSS_API polloss_status polloss_factor_range_over_rotation(polloss_state xmit,
                                                              polloss_state recr, double from_rad,
                                                              double to_rad, float* worse,
                                                              float* better) POLLOSS_NOEXCEPT;

/* The same range in dB: *worse_loss_db (the more negative) and
 * *better_loss_db, -infinity for a zero factor; the same statuses.
 *   {INFINITY, 0, NONE}, {INFINITY, 0, NONE}, 0, pi/3 -> OK, -6.0206, 0
 *   {3, 0, RIGHT}, {3, 0, LEFT}, 0, 4 (more than pi)  -> OK, -167.0914, -9.569945 */
POLLOSS_API polloss_status polloss_loss_range_over_rotation(polloss_state xmit, polloss_state recr,
                                                            double from_rad, double to_rad,
                                                            float* worse_loss_db,
                                                            float* better_loss_db) POLLOSS_NOEXCEPT;

/* What ITU-R P.618-14's rain and ice method takes: the frequency (GHz, 4 to
 * 55), the path's elevation (degrees, 0 to 60), the tilt of a linear wave
 * from the horizontal (degrees; 45 for circular polarization), the time
 * percentage p (0.001 to 1 % of an average year) and the co-polar rain
 * attenuation A_p exceeded for p % (dB, >= 0; 0 is a clear sky). */
/* NOLINTNEXTLINE(modernize-use-using): a C header */
typedef struct polloss_rain_path {
  double frequency_ghz;
  double elevation_deg;
  double tilt_deg;
  double percentage;
  double attenuation_db;
} polloss_rain_path;

/* Each step's term of the method and the result, in dB:
 *   C_f, C_A = V(f) log A_p, C_tau = -10 log[1 - 0.484 (1 + cos 4 tau)],
 *   C_theta = -40 log cos theta, C_sigma = 0.0053 sigma^2 (sigma = -5 log p
 *   degrees: 0, 5, 10, 15 at 1, 0.1, 0.01, 0.001 %),
 *   XPD_rain = C_f - C_A + C_tau + C_theta + C_sigma,
 *   C_ice = XPD_rain (0.3 + 0.1 log p) / 2, XPD_p = XPD_rain - C_ice.
 * From 4 to 6 GHz the terms are those at 6 GHz and scaling_db is what the
 * Recommendation's frequency scaling takes off, 20 log(f / 6) (negative); 0
 * from 6 GHz up. xpd_db is XPD_p less scaling_db. */
/* NOLINTNEXTLINE(modernize-use-using): a C header */
typedef struct polloss_rain_terms {
  double cf_db;
  double ca_db;
  double ctau_db;
  double ctheta_db;
  double csigma_db;
  double xpd_rain_db;
  double cice_db;
  double scaling_db;
  double xpd_db;
} polloss_rain_terms;

/* The rain and ice XPD not exceeded for p % of the time, with every term.
 * The method's stated validity is enforced, not extrapolated: a fault
 * writes NaN in every term and returns, judged in this order,
 * POLLOSS_BAD_FREQUENCY (outside [4, 55] GHz), POLLOSS_BAD_ELEVATION,
 * POLLOSS_BAD_TILT, POLLOSS_BAD_PERCENTAGE or POLLOSS_BAD_ATTENUATION. No
 * rain (A_p = 0) is the limit: C_A -infinity, XPD +infinity, POLLOSS_OK.
 * NULL terms: POLLOSS_NULL_POINTER. The Recommendation's validation rows
 * (p, f, theta, tau, A_p -> xpd_db):
 *   1,    14.25, 31.07699124, 0,  0.49531707  -> OK, 49.47769944
 *   0.01, 14.25, 46.35969261, 0,  5.9418061   -> OK, 37.62918681
 *   0.01, 29,    20.14335809, 90, 35.97037673 -> OK, 22.35629352 */
POLLOSS_API polloss_status polloss_rain_xpd(polloss_rain_path path,
                                            polloss_rain_terms* terms) POLLOSS_NOEXCEPT;

/* The Recommendation's long-term scaling of an XPD statistic from one
 * frequency and tilt to another (valid for 4 to 30 GHz):
 * XPD_2 = XPD_1 - 20 log[f_2 sqrt(1 - 0.484 (1 + cos 4 tau_2)) /
 * (f_1 sqrt(1 - 0.484 (1 + cos 4 tau_1)))]. Writes *scaled_db (NaN on a
 * fault); returns POLLOSS_OK, POLLOSS_BAD_XPD (a NaN XPD), POLLOSS_BAD_FREQUENCY
 * (either outside [4, 30] GHz), POLLOSS_BAD_TILT or POLLOSS_NULL_POINTER.
 *   30, 6, 45, 5, 45 -> OK, 31.58362 (+20 log 1.2)
 *   30, 6, 0, 6, 45  -> OK, 15.05150 (C_tau of 0 degrees, 14.94850, taken off) */
POLLOSS_API polloss_status polloss_scaled_rain_xpd(double xpd_db, double from_ghz,
                                                   double from_tilt_deg, double to_ghz,
                                                   double to_tilt_deg,
                                                   double* scaled_db) POLLOSS_NOEXCEPT;

/* The polarizations a dual-polarized link sends on; an XPD is measured
 * against its channel's nominal state and the orthogonal one. */
/* NOLINTNEXTLINE(modernize-use-using): a C header */
typedef enum polloss_basis {
  POLLOSS_CIRCULAR_BASIS = 0, /* two circular channels of opposite hands */
  POLLOSS_LINEAR_BASIS = 1    /* two linear channels at right angles */
} polloss_basis;

/* An antenna's own XPD from its axial ratio, its major axis on its
 * channel's nominal direction: for circular channels 20 log10((r + 1) /
 * (r - 1)), r = 10^(dB/20) (+infinity at 0 dB, 0 for a linear antenna); for
 * linear channels the axial ratio itself (0 for circular, +infinity for
 * linear). Writes *xpd_db (NaN on a fault); returns POLLOSS_OK,
 * POLLOSS_BAD_AXIAL_RATIO (NaN or negative), POLLOSS_BAD_BASIS or
 * POLLOSS_NULL_POINTER.
 *   3, CIRCULAR -> OK, 15.34021     0.5, CIRCULAR -> OK, 30.81988
 *   3, LINEAR   -> OK, 3            INFINITY, CIRCULAR -> OK, 0 */
POLLOSS_API polloss_status polloss_antenna_xpd(float axial_ratio_db, polloss_basis basis,
                                               double* xpd_db) POLLOSS_NOEXCEPT;

/* The XPD a Faraday rotation leaves in a wave of the axial ratio: its power
 * in the state it was sent in over its power in the orthogonal one after the
 * turn, 10 log10((1 - L^2 sin^2 W) / (L^2 sin^2 W)) with L = tanh(AR ln10 /
 * 20): -20 log10 |tan W| for a linear wave, +infinity for a circular one or
 * no rotation, negative beyond 45 degrees, -infinity at 90 (the channels
 * swapped). Writes *xpd_db (NaN on a fault); returns POLLOSS_OK,
 * POLLOSS_BAD_AXIAL_RATIO, POLLOSS_BAD_ROTATION or POLLOSS_NULL_POINTER.
 *   INFINITY, pi/6 -> OK, 4.771213     INFINITY, 0.1 -> OK, 19.97098
 *   3, pi/4        -> OK, 12.33362     0, 1          -> OK, +infinity */
POLLOSS_API polloss_status polloss_faraday_xpd(float axial_ratio_db, double rotation_rad,
                                               double* xpd_db) POLLOSS_NOEXCEPT;

/* The link's isolation from the XPDs of its parts, xpds_db[0, n), by the
 * two rules engineers use. Worst case: the cross-polar fields arrive in phase
 * and their amplitudes add, -20 log10 sum 10^(-XPD_i / 20). Random phase:
 * their powers add, -10 log10 sum 10^(-XPD_i / 10). A part of +infinity adds
 * nothing (no parts: +infinity); one of -infinity makes it -infinity. Writes
 * *xpd_db; returns POLLOSS_OK, POLLOSS_BAD_XPD (a NaN part: NaN written) or
 * POLLOSS_NULL_POINTER (a NULL result, or NULL parts with n > 0).
 *   worst case:   {30, 30} -> 23.97940    {20, 30} -> 17.61338    {15, 15, 15} -> 5.457575
 *   random phase: {30, 30} -> 26.98970    {20, 30} -> 19.58607    {15, 15, 15} -> 10.22879 */
POLLOSS_API polloss_status polloss_worst_case_xpd(size_t n, const double* xpds_db,
                                                  double* xpd_db) POLLOSS_NOEXCEPT;
POLLOSS_API polloss_status polloss_random_phase_xpd(size_t n, const double* xpds_db,
                                                    double* xpd_db) POLLOSS_NOEXCEPT;

/* A link's polarization budget: the co-polar factor and loss of the two
 * states with the path's rotation (polloss_state_factor_with_rotation: the
 * antennas' mismatch and the Faraday rotation together), each antenna's XPD
 * in the basis (polloss_antenna_xpd), the XPD the rotation leaves in the
 * basis's nominal wave (polloss_faraday_xpd: +infinity for circular
 * channels, -20 log10 |tan W| for linear ones), the rain and ice XPD as given
 * (polloss_rain_xpd's xpd_db, +infinity for a clear sky), and those four
 * combined by the two rules. */
/* NOLINTNEXTLINE(modernize-use-using): a C header */
typedef struct polloss_link_budget {
  float copolar_factor;
  float copolar_loss_db;
  double xmit_xpd_db;
  double recr_xpd_db;
  double faraday_xpd_db;
  double hydrometeor_xpd_db;
  double worst_case_xpd_db;   /* field amplitudes added in phase */
  double random_phase_xpd_db; /* powers added */
} polloss_link_budget;

/* The budget of two states in the link frame, of a link on the basis, over
 * a path that turns the wave by rotation_rad and depolarizes it to
 * hydrometeor_xpd_db. Writes *budget, every member NaN on a fault; returns
 * the first fault of xmit, then recr, POLLOSS_BAD_BASIS,
 * POLLOSS_BAD_ROTATION, POLLOSS_BAD_XPD (a NaN hydrometeor XPD), else
 * POLLOSS_ZERO_FACTOR for a co-polar null or POLLOSS_OK; NULL budget:
 * POLLOSS_NULL_POINTER.
 *   {INFINITY, 0, NONE}, {INFINITY, 0, NONE}, LINEAR, 0.1, INFINITY -> OK,
 *       copolar 0.9900333 (-0.04350 dB), antennas +infinity, Faraday 19.97098,
 *       both rules 19.97098
 *   {1, 0, RIGHT}, {1, 0, RIGHT}, CIRCULAR, 0, 30 -> OK, copolar 0.99999994,
 *       antennas 24.80647 each, Faraday +infinity, worst case 16.67584,
 *       random phase 21.18458 */
POLLOSS_API polloss_status polloss_link_polarization(polloss_state xmit, polloss_state recr,
                                                     polloss_basis basis, double rotation_rad,
                                                     double hydrometeor_xpd_db,
                                                     polloss_link_budget* budget) POLLOSS_NOEXCEPT;

/* The hand a word names, as polloss-sweep reads a sense column: in any case,
 * blanks and tabs around it allowed, R, RH, RHCP, RI, RIGHT -> RIGHT; L, LH,
 * LHCP, LE, LEFT -> LEFT; LINEAR -> NONE. The text is text[0, length), NUL
 * bytes included. Writes *hand; returns POLLOSS_OK,
 * POLLOSS_UNKNOWN_HAND_WORD (nothing written) or POLLOSS_NULL_POINTER (a
 * NULL hand, or a NULL text with length > 0).
 *   "RHCP", 4 -> OK, RIGHT    " l ", 3 -> OK, LEFT    "linear", 6 -> OK, NONE
 *   "V", 1 -> POLLOSS_UNKNOWN_HAND_WORD */
POLLOSS_API polloss_status polloss_hand_of_text(const char* text, size_t length,
                                                polloss_hand* hand) POLLOSS_NOEXCEPT;

/* The float polloss uses for a decimal that a caller holds as a double:
 * polloss reads a typed decimal as the nearest double, then rounds that to
 * the nearest float, ties to even. So for the double nearest a decimal text,
 * this gives the float polloss reads for that text (texts of more than 27
 * significant digits aside: polloss drops the digits after the 27th).
 * A finite value whose magnitude is above 0x1.fffffefffffffp+127 (it would
 * round to infinity) is an input conversion error in polloss: here
 * POLLOSS_OUT_OF_RANGE, with an infinity of its sign written. Infinities and
 * NaN, which no decimal text gives, are passed on as float infinities and NaN
 * with POLLOSS_OK. NULL result: POLLOSS_NULL_POINTER.
 *   0.1 -> OK, 0.1f (0x3dcccccd)     -1e-50 -> OK, -0.0f
 *   3.4028235677973362e38 (0x1.fffffefffffffp+127) -> OK, FLT_MAX
 *   3.4028235677973366e38 (0x1.ffffffp+127) -> OUT_OF_RANGE, +inf
 *   1e39 -> OUT_OF_RANGE, +inf */
POLLOSS_API polloss_status polloss_float_from_double(double value,
                                                     float* result) POLLOSS_NOEXCEPT;

/* A short English text for a status, never NULL; the factor statuses name
 * polloss's math error.
 *   POLLOSS_ZERO_MINUS_FACTOR -> "the minus factor is zero (log10: SING error)"
 *   POLLOSS_OK -> "ok"     an unknown value -> "unknown status" */
POLLOSS_API const char* polloss_status_text(polloss_status status) POLLOSS_NOEXCEPT;

/* The library's version, "MAJOR.MINOR.PATCH"; equal to POLLOSS_VERSION_STRING
 * when the header and the library come from one release.
 *   -> "1.4.0" */
POLLOSS_API const char* polloss_version(void) POLLOSS_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* POLLOSS_POLLOSS_H */
