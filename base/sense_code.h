// The code typed for a polarization sense, shared by the reader that takes it
// and the loss model that compares two of them.
#pragma once

#include <cstdint>

namespace polloss {

// The first two characters typed: the first in the low byte, the second in
// the high byte, blanks for missing characters.
//   "RI" -> 0x4952, "R" -> 0x2052, "" -> 0x2020
using SenseCode = std::uint16_t;

// The codes of "RI" and "LE": the pair every face but polloss's dialogue
// hands the model for the same senses (the first twice) or opposite ones
// (one of each), as only their equality matters.
inline constexpr SenseCode kRightSenseCode = 0x4952;
inline constexpr SenseCode kLeftSenseCode = 0x454C;

}  // namespace polloss
