// Fixed-point fields: a 32-bit float shown in `width` columns with `decimals`
// decimals, rounded from its exact binary value with ties to even.
#pragma once

#include <string>

namespace polloss {

// Returns exactly `width` characters, for 0 <= decimals <= 12 and
// decimals + 3 <= width <= 20:
//   formatFixed(-157.6943f, 7, 2) -> "-157.69"
//   formatFixed(0.125f, 7, 2)     -> "   0.12"   (halfway: even digit)
//   formatFixed(-0.001f, 7, 2)    -> "   0.00"   (no "-0.00")
//   formatFixed(-999.996f, 7, 2)  -> "*******"   (too wide; also +-infinity)
//   formatFixed(NaN, 7, 2)        -> " NaN   "
std::string formatFixed(float value, int width, int decimals);

}  // namespace polloss
