// The places where the page's module catches what the project's code
// throws, kept in a file of their own: only code built with exceptions can
// catch one, and in WebAssembly (emscripten's JavaScript-based exceptions)
// every call in such code that may throw goes through a slower path, which
// the grid's inner loop must not pay.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "sweep/decimal_range.h"

namespace web {

struct MathError {
  int number;        // 6201 or 6202; 0 for none
  const char* text;  // "log10: SING error"; "" for none
};

// The math error polloss ends with on a factor (factorToDb raises it).
MathError mathErrorOf(float factor);

// Reads an axis as polloss-sweep reads --xmit, --recr (parseRatioAxis: at
// least 0 dB) or --tilt (parseAxis): "" and the axis, or polloss-sweep's
// message for it; a text that holds a control character (a NUL included:
// the text is all of its bytes) is refused first, with
// controlCharacterMessage. At most `maxPoints` points, as parseAxis.
//   "--xmit", "0:1:0.5" -> "", 3 points
//   "--xmit", "0:2:0"   -> "--xmit '0:2:0': STEP must not be 0"
//   "--xmit", "-1"      -> "--xmit '-1': -1 dB is below 0 dB, ..."
//   "--tilt", "-1"      -> "", 1 point
//   "--recr", "3\t"     -> "--recr: the text holds the control character U+0009"
std::string readAxis(const char* option, std::string_view text, polloss::GridAxis& axis,
                     std::size_t maxPoints = polloss::kMaxAxisPoints);

// Runs work(context): true, or false when it ran out of memory (an
// allocation threw std::bad_alloc), having left off part way: what it built
// must be dropped.
bool ranWithinMemory(void (*work)(void*), void* context);

}  // namespace web
