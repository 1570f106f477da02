// The two-character code read: the first two bytes of the next line.
#pragma once

#include <string_view>

#include "base/sense_code.h"
#include "console/input_unit.h"

namespace polloss {

// "RI" -> 0x4952, "RIGHT" -> 0x4952, "R" -> 0x2052, "" -> 0x2020, " RI" -> 0x5220.
SenseCode senseCodeOf(std::string_view record);

// Releases the held prompt at a console, fetches the next line and stores
// senseCodeOf(line) into `code`. Throws the fetch's UnitError (24, 39, 22,
// 38) and then leaves `code` unchanged.
void readSenseCode(InputUnit& unit, SenseCode& code);

}  // namespace polloss
