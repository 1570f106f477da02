#include "sweep/grid_rows.h"

#include <utility>

#include "sweep/sweep_failure.h"

namespace polloss {

GridSpec parseGrid(std::string_view xmitAxis, std::string_view recrAxis,
                   std::vector<SenseRelation> relations, std::string_view tiltAxis,
                   ResultColumns columns) {
  GridSpec grid{parseRatioAxis("--xmit", xmitAxis), parseRatioAxis("--recr", recrAxis),
                std::move(relations)};
  if (!tiltAxis.empty()) grid.tilt = parseTiltAxis(tiltAxis);
  grid.columns = withTilt(columns, grid.tilt);
  return grid;
}

GridAxis parseTiltAxis(std::string_view tiltAxis) { return parseAxis("--tilt", tiltAxis); }

void takeAntennaTilts(GridSpec& grid, std::string_view xmitTiltAxis,
                      std::string_view recrTiltAxis) {
  if (xmitTiltAxis.empty() && recrTiltAxis.empty()) return;
  if (grid.columns.tilt) {
    raiseUsageError(
        "--tilt cannot be combined with --xmit-tilt or --recr-tilt (the relative tilt "
        "is one or the difference of the other two)");
  }
  grid.xmitTilt = parseAxis("--xmit-tilt", xmitTiltAxis.empty() ? "0" : xmitTiltAxis);
  grid.recrTilt = parseAxis("--recr-tilt", recrTiltAxis.empty() ? "0" : recrTiltAxis);
  grid.columns.tilt = true;
  grid.columns.antennaTilts = true;
}

ResultColumns withTilt(ResultColumns columns, const GridAxis& tilt) {
  columns.tilt = !tilt.points.empty();
  return columns;
}

}  // namespace polloss
