// The free-form read of two 32-bit float values.
#pragma once

#include "console/input_unit.h"

namespace polloss {

// Reads two values from the next line(s) of `unit` into `first` and
// `second`. A position that receives no value (an empty value, or any
// position after a slash) keeps its variable unchanged. At a console the held
// prompt is released first. The read starts on a fresh line; the rest of its
// last line is never looked at. Throws UnitError 24, 59, 64 (or the fetch's
// 39, 22, 38). With first = 1.5, second = 2.5 before the read:
//   "3,4"          -> 3.0, 4.0       ",4"    -> 1.5, 4.0      "3/"  -> 3.0, 2.5
//   "2*5"          -> 5.0, 5.0       "T F"   -> -1.0, 0.0     "(3,1) 4" -> 3.0, 4.0
//   "3" then "4"   -> 3.0, 4.0       "3 4x"  -> error 59      "'3' 4" -> error 64
void readRealPair(InputUnit& unit, float& first, float& second);

}  // namespace polloss
