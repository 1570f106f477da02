#include "sweep/grid_rows.h"

#include <utility>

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

ResultColumns withTilt(ResultColumns columns, const GridAxis& tilt) {
  columns.tilt = !tilt.points.empty();
  return columns;
}

}  // namespace polloss
