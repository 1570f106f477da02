// The shortest decimal text of a 32-bit float: the characters the C++
// library's std::to_chars(first, last, value) writes, made faster. The
// digits come from the Dragonbox algorithm (Debian's libdragonbox-dev);
// the notation is to_chars's: fixed or scientific, whichever is shorter
// (fixed on a tie), and an integer in fixed notation written exactly.
#pragma once

#include <cstddef>

namespace polloss {

// Room `out` must have: the longest text is 16 characters, and the writer
// copies in fixed-size pieces, so up to this many may be touched.
constexpr std::size_t kShortestFloatRoom = 40;

// Writes the text at `out` and returns its end; characters after the end,
// within kShortestFloatRoom, are left unspecified.
//   -167.0914f -> "-167.0914"   2.588597e-7f -> "2.588597e-07"   1e-4f -> "1e-04"
//   123456792.f -> "123456792"  1e10f -> "1e+10"   -0.0f -> "-0"   NaN -> "nan"
char* writeShortestFloat(char* out, float value);

}  // namespace polloss
