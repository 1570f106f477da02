// The code typed for a polarization sense, shared by the reader that takes it
// and the loss model that compares two of them.
#pragma once

#include <cstdint>

namespace polloss {

// The first two characters typed: the first in the low byte, the second in
// the high byte, blanks for missing characters.
//   "RI" -> 0x4952, "R" -> 0x2052, "" -> 0x2020
using SenseCode = std::uint16_t;

}  // namespace polloss
