// polloss-sweep's two readers over arbitrary bytes: the CSV list (rows in
// order of their lines, never a read past the end) and an axis text (a
// usage error, or points that are each their own text converted).
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/number_conversion.h"
#include "sweep/csv_list.h"
#include "sweep/decimal_range.h"
#include "sweep/sweep_failure.h"

using namespace polloss;

namespace {

// The list fed in pieces of `piece` bytes (0: all at once): rows and
// problems in order of their lines, never a read past the bytes given, and
// the same rows whatever the pieces.
std::vector<long> checkList(const char* begin, const char* end, std::size_t piece) {
  ListReader reader;
  ListRow row;
  ListProblem problem;
  std::vector<long> lines;
  std::string bytes;
  std::size_t fed = 0;
  std::size_t taken = 0;
  auto total = static_cast<std::size_t>(end - begin);
  auto feed = [&] {
    std::size_t more = piece == 0 ? total - fed : std::min(piece, total - fed);
    bytes.erase(0, taken);
    taken = 0;
    bytes.append(begin + fed, more);
    fed += more;
  };
  feed();
  for (;;) {
    const char* at = bytes.data() + taken;
    ListStep step = nextListRow(reader, at, bytes.data() + bytes.size(), fed == total, row, problem);
    if (at < bytes.data() + taken || at > bytes.data() + bytes.size()) __builtin_trap();
    taken = static_cast<std::size_t>(at - bytes.data());
    if (step == ListStep::end) return lines;
    if (step == ListStep::needMore) {
      if (fed == total) __builtin_trap();
      feed();
      continue;
    }
    long line = step == ListStep::row ? row.line : problem.line;
    if (line < 1 || (!lines.empty() && line <= std::abs(lines.back()))) __builtin_trap();
    if (step == ListStep::problem && problem.message.empty()) __builtin_trap();
    lines.push_back(step == ListStep::row ? line : -line);
  }
}

// Ranges are bounded well below the program's million points: a million
// instrumented conversions take longer than one input may, and the bound is
// checked the same way whatever its value.
constexpr std::size_t kFuzzAxisPoints = 4096;

void checkAxis(std::string_view axisText) {
  try {
    GridAxis axis = parseAxis("--xmit", axisText, kFuzzAxisPoints);
    if (axis.points.empty() || axis.points.size() > kFuzzAxisPoints) __builtin_trap();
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
  if (checkList(begin, begin + size, 0) != checkList(begin, begin + size, 7)) __builtin_trap();
  if (size <= 64) checkAxis(std::string_view(begin, size));
  return 0;
}
