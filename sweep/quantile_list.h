// The probabilities of --quantiles: which quantiles of the loss over a
// uniformly random relative tilt a sweep's rows carry, one column each.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace polloss {

// Most quantiles one run carries: enough for any percentile table, few
// enough that a row's values fit a buffer on the stack.
constexpr std::size_t kMaxQuantiles = 16;

// The probabilities of a comma-separated list, each a plain decimal
// (isPlainDecimal) from 0 to 1, converted to float as polloss converts a
// typed number, in the order given. Throws a usage SweepFailure naming
// --quantiles and the bad item: not a decimal, outside [0, 1], given twice
// (as the same float), or more than kMaxQuantiles of them.
//   "0.01,0.5,0.99" -> {0.01f, 0.5f, 0.99f}     "1" -> {1}
//   "0.5,1.5" -> usage error (1.5 is not a probability)   "0.5,.50" -> usage error (twice)
std::vector<float> parseQuantiles(std::string_view list);

}  // namespace polloss
