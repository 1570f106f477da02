// What the page needs beyond the C API: polloss's fixed-point fields and the
// math error polloss reports for a degenerate factor. Plain C entry points
// for the WebAssembly module's exports; none throws.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// polloss's fixed-point field, for 0 <= decimals <= 12 and
// decimals + 3 <= width <= 20 (else ""). The text stays valid until the next
// call.
//   -167.0914f, 7, 2 -> "-167.09"    0.125f, 7, 2 -> "   0.12"
//   -inf, 7, 2 -> "*******"
const char* polloss_web_fixed_field(float value, int width, int decimals);

// The math error polloss ends with on a factor: its number (0 when the
// factor has a dB value) and its text ("" then).
//   0 -> 6202, "log10: SING error"    NaN -> 6201, "log10: DOMAIN error"
//   0.5f -> 0, ""
int polloss_web_math_number(float factor);
const char* polloss_web_math_text(float factor);

#ifdef __cplusplus
}
#endif
