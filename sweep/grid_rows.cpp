#include "sweep/grid_rows.h"

#include <string>
#include <utility>

#include "sweep/sweep_failure.h"

namespace polloss {

namespace {

// A grid's axial ratios: at least 0 dB, as the ratio of the major to the
// minor axis is at least 1. A grid's hands are its --senses, so no sign
// may stand for one.
void checkNotNegative(std::string_view optionName, std::string_view axisText,
                      const GridAxis& axis) {
  for (const GridPoint& point : axis.points) {
    if (point.value < 0) {
      raiseUsageError(std::string(optionName) + " '" + std::string(axisText) + "': " + point.text +
                      " dB is below 0 dB, and an axial ratio is at least 0 dB (a list's ratios "
                      "may carry their hand in the sign: --input with --signed-ratios)");
    }
  }
}

}  // namespace

GridSpec parseGrid(std::string_view xmitAxis, std::string_view recrAxis,
                   std::vector<SenseRelation> relations, std::string_view tiltAxis,
                   ResultColumns columns) {
  GridSpec grid{parseAxis("--xmit", xmitAxis), parseAxis("--recr", recrAxis), std::move(relations)};
  checkNotNegative("--xmit", xmitAxis, grid.xmit);
  checkNotNegative("--recr", recrAxis, grid.recr);
  if (!tiltAxis.empty()) grid.tilt = parseTiltAxis(tiltAxis);
  grid.columns = withTilt(columns, grid.tilt);
  return grid;
}

GridAxis parseTiltAxis(std::string_view tiltAxis) { return parseAxis("--tilt", tiltAxis); }

ResultColumns withTilt(ResultColumns columns, const GridAxis& tilt) {
  columns.tilt = !tilt.points.empty();
  return columns;
}

}  // namespace polloss
