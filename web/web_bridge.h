// What the page needs beyond the C API: the reading of its number texts,
// polloss's fixed-point fields, the math error polloss reports for a
// degenerate factor, and polloss-sweep's grid (its rows as CSV and JSON, its
// summary and its chart, from polloss-sweep's own code). Plain C entry
// points for the WebAssembly module's exports; none throws. Every text comes
// with its length in bytes: a NUL inside it is one of its characters (a
// control character, refused), never its end.
#pragma once

#include <stddef.h> /* NOLINT(modernize-deprecated-headers): a C interface */

#ifdef __cplusplus
extern "C" {
#endif

// A number text of `length` bytes read as the page's fields read one
// (web::readNumberText): 0 and its float in *value, or why it cannot be
// read (*value untouched): 1 empty, 2 a control character, 3 not a plain
// decimal, 4 more than 27 significant digits, 5 beyond the float range.
//   "3", 1 -> 0, 3.0f     "1e400", 5 -> 5     "0x10", 4 -> 3    "3\0", 2 -> 2
int polloss_web_read_number(const char* text, size_t length, float* value);

// What each of those readings means, in a few words ("" never; an unknown
// one is "unknown reading").
//   5 -> "beyond the float range (polloss: input conversion error)"
const char* polloss_web_reading_text(int reading);

// polloss's fixed-point field, for 0 <= decimals <= 12 and
// decimals + 3 <= width <= 20 (else ""); NULL when the module's memory ran
// out. The text stays valid until the next call.
//   -167.0914f, 7, 2 -> "-167.09"    0.125f, 7, 2 -> "   0.12"
//   -inf, 7, 2 -> "*******"
const char* polloss_web_fixed_field(float value, int width, int decimals);

// The math error polloss ends with on a factor: its number (0 when the
// factor has a dB value) and its text ("" then).
//   0 -> 6202, "log10: SING error"    NaN -> 6201, "log10: DOMAIN error"
//   0.5f -> 0, ""
int polloss_web_math_number(float factor);
const char* polloss_web_math_text(float factor);

// The two factors of polloss's own model for a pair (the C API gives the
// physical limits where this model has no value: 800 dB, opposite circular
// antennas): what polloss's dialogue stops on. Writes both; never fails.
//   800, 3, same -> NaN, NaN (polloss: DOMAIN error)    3, 3, same -> 1 - 2^-24, 0.8895907
void polloss_web_model_factors(float xmitDb, float recrDb, int sameSense, float* factorPlus,
                               float* factorMinus);

// Whether the two factors of a pair make a cross-polar null, a maximum loss
// deeper than the float model resolves (polloss-sweep's rule): 1 or 0.
//   3, 3 dB, opposite senses (0.1104, 1.954e-17) -> 1    3, 3 dB, same -> 0
int polloss_web_is_null(float factorPlus, float factorMinus);

// Most rows one sweep in the page may have: a sweep runs as the user types.
#define POLLOSS_WEB_MAX_ROWS 200000

// The grid polloss-sweep computes for `--xmit xmitAxis --recr recrAxis
// --senses S` (senses: 0 both, 1 same, 2 opposite), with `--tilt tiltAxis`
// unless tiltAxis is empty, by its own code; each axis given with its length
// in bytes. Returns 1 and keeps the results for polloss_web_sweep_text; 0
// when an axis cannot be read (also for a control character in it, which
// polloss-sweep's command line could not even carry), the grid is too large
// or its chart cannot be drawn (the messages are texts 0 to 2 and 6); -1
// when the module's memory ran out (every text is then "").
//   "3", "0:1:0.5", "", 2 -> 1: 3 rows, text 3
//     "xmit_ar_db,recr_ar_db,senses,min_loss_db,max_loss_db,note\n3,0.0,opposite,..."
//   "3", "3", "0:90:45", 2 -> 1: 3 rows, text 3
//     "xmit_ar_db,recr_ar_db,senses,tilt_deg,min_loss_db,max_loss_db,loss_db,note\n..."
//   "0:2:0", "3", "", 0 -> 0, text 0 "--xmit '0:2:0': STEP must not be 0"
//   "3\0", "3", "", 0 -> 0, text 0 "--xmit: the text holds the control character U+0000"
int polloss_web_sweep(const char* xmitAxis, size_t xmitLength, const char* recrAxis,
                      size_t recrLength, const char* tiltAxis, size_t tiltLength, int senses);

// A text of the last sweep, valid until the next one:
//   0, 1, 2: why --xmit, --recr or the grid was refused ("" when it was not)
//   3: the rows as `polloss-sweep -f csv` writes them
//   4: the chart as `polloss-sweep --svg` draws it
//   5: the summary as `polloss-sweep -f csv --summary-file FILE` writes it
//   6: why --tilt was refused ("" when it was not)
const char* polloss_web_sweep_text(int which);

// The last sweep's number of rows (0) and of degenerate rows (1).
double polloss_web_sweep_count(int which);

#ifdef __cplusplus
}
#endif
