// Where the page's module catches what the project's code throws, kept in
// a file of its own: only code built with exceptions can catch one, and in
// WebAssembly (emscripten's JavaScript-based exceptions) every call in such
// code that may throw takes a slower path, which the rest must not pay.
#pragma once

namespace web {

struct MathError {
  int number;        // 6201 or 6202; 0 for none
  const char* text;  // "log10: SING error"; "" for none
};

// The math error polloss ends with on a factor (factorToDb raises it).
MathError mathErrorOf(float factor);

}  // namespace web
