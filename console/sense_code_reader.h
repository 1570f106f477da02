// The two-character code read: the first two bytes of the next line.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/input_unit.h"

namespace polloss {

// First character in the low byte, second in the high byte, blanks for
// missing characters.
using SenseCode = std::uint16_t;

// "RI" -> 0x4952, "RIGHT" -> 0x4952, "R" -> 0x2052, "" -> 0x2020, " RI" -> 0x5220.
SenseCode senseCodeOf(std::string_view record);

// Releases the held prompt at a console, fetches the next line and stores
// senseCodeOf(line) into `code`. Throws the fetch's FatalError (24, 39, 22,
// 38) and then leaves `code` unchanged.
void readSenseCode(InputUnit& unit, SenseCode& code);

}  // namespace polloss
