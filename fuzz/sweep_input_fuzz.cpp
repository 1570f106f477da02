// polloss-sweep's two readers over arbitrary bytes: the CSV list (rows in
// order of their lines, never a read past the end) and an axis text (a
// usage error, or points that are each their own text converted).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/number_conversion.h"
#include "sweep/csv_list.h"
#include "sweep/decimal_range.h"
#include "sweep/sweep_failure.h"

using namespace polloss;

namespace {

void checkList(const char* begin, const char* end) {
  ListReading reading = readListRows(begin, end);
  long last = 0;
  for (const ListRow& row : reading.rows) {
    if (row.line <= last || row.xmitSense.empty() || row.recrSense.empty()) __builtin_trap();
    last = row.line;
  }
  for (const ListProblem& problem : reading.problems) {
    if (problem.line < 1 || problem.message.empty()) __builtin_trap();
  }
}

void checkAxis(std::string_view axisText) {
  try {
    GridAxis axis = parseAxis("--xmit", axisText);
    if (axis.points.empty() || axis.points.size() > kMaxAxisPoints) __builtin_trap();
    const GridPoint& p = axis.points.back();
    FloatConversion again = convertNumberToken(p.text.data(), p.text.data() + p.text.size());
    if (again.error != ScanError::none) __builtin_trap();
    if (!(again.value == p.value) && !(again.value != again.value)) __builtin_trap();
  } catch (const SweepFailure& failure) {
    if (failure.exitStatus != kSweepUsage) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* begin = reinterpret_cast<const char*>(data);
  checkList(begin, begin + size);
  if (size <= 64) checkAxis(std::string_view(begin, size));
  return 0;
}
