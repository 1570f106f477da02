// The shortest decimal text of a 32-bit float: the characters the C++
// library's std::to_chars(first, last, value) writes, made faster. The
// digits come from the Dragonbox algorithm (Debian's libdragonbox-dev);
// the notation is to_chars's: fixed or scientific, whichever is shorter
// (fixed on a tie), and an integer in fixed notation written exactly.
#pragma once

#include <cstddef>
#include <cstdint>

namespace polloss {

// Room `out` must have: the longest text is 16 characters, and the writer
// copies in fixed-size pieces, so up to this many may be touched.
constexpr std::size_t kShortestFloatRoom = 40;

// Writes the text at `out` and returns its end; characters after the end,
// within kShortestFloatRoom, are left unspecified.
//   -167.0914f -> "-167.0914"   2.588597e-7f -> "2.588597e-07"   1e-4f -> "1e-04"
//   123456792.f -> "123456792"  1e10f -> "1e+10"   -0.0f -> "-0"   -NaN -> "-nan"
char* writeShortestFloat(char* out, float value);

// The same text as writeShortestFloat(out, value) when `value` is the float
// polloss reads for the decimal whose significant digits (no trailing zero)
// are `digits`, `count` of them, the first at ten to the power `exponent`
// (readShortDecimal gives all four), found faster when there are at most
// six between 1e-37 and 1e38: every such decimal is the shortest that reads
// back to its float (checked for all of them), so its own digits are laid
// out. Anything else goes the long way.
//   (0.0004f, 4, 1, -4) -> "4e-04"    (2.5f, 25, 2, 0) -> "2.5"
//   (123456792.f, 123456789, 9, 8) -> "123456792" (nine digits: the long way)
char* writeShortestOfDigits(char* out, float value, std::uint64_t digits, int count, int exponent);

}  // namespace polloss
