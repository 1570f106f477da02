// Floats compared bit for bit: the sign of zero and the last bit matter.
#pragma once

#include <bit>
#include <cstdint>

namespace testsupport {

inline std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }

// A decimal written as a double literal, rounded to float: the same double
// rounding (decimal -> double -> float) that the number reader performs.
inline std::uint32_t viaDouble(double value) { return bitsOf(static_cast<float>(value)); }

}  // namespace testsupport
