// The two places where the page's module catches what the project's code
// throws, kept in a file of their own: only code built with exceptions can
// catch one, and in WebAssembly (emscripten's JavaScript-based exceptions)
// every call in such code that may throw goes through a slower path, which
// the grid's inner loop must not pay.
#pragma once

#include <string>

#include "sweep/decimal_range.h"

namespace web {

struct MathError {
  int number;        // 6201 or 6202; 0 for none
  const char* text;  // "log10: SING error"; "" for none
};

// The math error polloss ends with on a factor (factorToDb raises it).
MathError mathErrorOf(float factor);

// Reads an axis as polloss-sweep reads --xmit or --recr: "" and the axis,
// or polloss-sweep's message for it.
std::string readAxis(const char* option, const char* text, polloss::GridAxis& axis);

}  // namespace web
