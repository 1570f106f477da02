/*
 * Cuts the list at its commas and converts the items one by one, stopping at the first bad one
 * with a usage error. Nothing is returned unless the whole list is good.
 */
#include "sweep/quantile_list.h"

#include <algorithm>
#include <string>

#include "console/number_conversion.h"
#include "sweep/decimal_range.h"
#include "sweep/sweep_failure.h"

namespace polloss {

namespace {

[[noreturn]] void rejectItem(std::string_view item, std::string_view why) {
  raiseUsageError("--quantiles '" + std::string(item) + "': " + std::string(why));
}

float probabilityOf(std::string_view item) {
  if (!isPlainDecimal(item)) rejectItem(item, "expected a probability from 0 to 1, such as 0.01");
  FloatConversion conversion = convertNumberToken(item.data(), item.data() + item.size());
  // Written as a negated range so that a NaN would fail it too.
  if (conversion.error != ScanError::none || !(conversion.value >= 0 && conversion.value <= 1)) {
    rejectItem(item, "a probability is from 0 to 1");
  }
  return conversion.value + 0.0f;  // -0 is 0
}

}  // namespace

std::vector<float> parseQuantiles(std::string_view list) {
  std::vector<float> quantiles;
  for (std::size_t from = 0;;) {
    std::size_t comma = list.find(',', from);
    // Without a further comma the count is npos, which takes the rest of the list. A trailing
    // comma, as in "0.5,", therefore leaves an empty item that is still judged.
    std::string_view item =
        list.substr(from, comma == std::string_view::npos ? comma : comma - from);
    float q = probabilityOf(item);
    if (std::find(quantiles.begin(), quantiles.end(), q) != quantiles.end()) {
      rejectItem(item, "given twice");
    }
    // Tested before the append, so 16 quantiles pass and a 17th is refused; a repeated one is
    // reported as a repeat first.
    if (quantiles.size() == kMaxQuantiles) {
      rejectItem(list, "more than " + std::to_string(kMaxQuantiles) + " quantiles");
    }
    quantiles.push_back(q);
    if (comma == std::string_view::npos) return quantiles;
    from = comma + 1;
  }
}

}  // namespace polloss
