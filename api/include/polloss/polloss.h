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
#define POLLOSS_VERSION_MINOR 2
#define POLLOSS_VERSION_PATCH 0
#define POLLOSS_VERSION_STRING "1.2.0"
/* One number for preprocessor comparisons: 1.2.0 -> 10200. */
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
  POLLOSS_NAN_FACTOR = 8         /* the factor at a tilt or the mean factor is NaN:
                                    no loss; polloss: log10 DOMAIN error */
} polloss_status;

/* The minimum and maximum loss in dB of one pair of antennas.
 * xmit_db, recr_db: the axial ratios in dB, as 32-bit floats (a decimal
 * given as a double: see polloss_float_from_double). same_sense: nonzero when
 * the two antennas have the same polarization sense.
 * Writes *min_loss_db and *max_loss_db, also for a degenerate pair: -infinity
 * for a zero factor, a quiet NaN for a NaN one (as polloss-sweep writes
 * them). Returns POLLOSS_OK, one of the four factor statuses, or
 * POLLOSS_NULL_POINTER (then nothing is written). Any float is accepted:
 * negative, huge, tiny, infinite and NaN ratios are computed as polloss
 * computes them.
 *   3, 3, same  -> OK, -2.588597e-07, -0.5080975
 *   3, 3, opposite -> OK, -9.569945, -167.0914   (polloss prints -9.57, -167.09)
 *   9.542425f, 9.542425f, opposite -> POLLOSS_ZERO_MINUS_FACTOR, -1.9382, -infinity
 *   800, 3, same -> POLLOSS_NAN_PLUS_FACTOR, NaN, NaN */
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
 *   -> "1.2.0" */
POLLOSS_API const char* polloss_version(void) POLLOSS_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* POLLOSS_POLLOSS_H */
