/*
 * Parses the axis texts of a grid sweep into a GridSpec and works out one row's tilts and antenna
 * states. parseGrid sets the axes and the tilt column; takeAntennaTilts must come after it, as it
 * looks at columns.tilt to refuse both kinds of tilt together. gridTiltsAt follows the same column
 * flags, and its angles go into gridXmitState and gridRecrState.
 */
#include "sweep/grid_rows.h"

#include <cmath>
#include <utility>

#include "sweep/sweep_failure.h"

namespace polloss {

GridSpec parseGrid(std::string_view xmitAxis, std::string_view recrAxis,
                   std::vector<SenseRelation> relations, std::string_view tiltAxis,
                   ResultColumns columns) {
  GridSpec grid{parseRatioAxis("--xmit", xmitAxis), parseRatioAxis("--recr", recrAxis),
                std::move(relations)};
  if (!tiltAxis.empty()) grid.tilt = parseTiltAxis(tiltAxis);
  // Overwrites whatever columns.tilt the caller passed.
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
  // A missing axis becomes the single point "0", so gridTiltsAt never divides by an empty axis.
  grid.xmitTilt = parseAxis("--xmit-tilt", xmitTiltAxis.empty() ? "0" : xmitTiltAxis);
  grid.recrTilt = parseAxis("--recr-tilt", recrTiltAxis.empty() ? "0" : recrTiltAxis);
  grid.columns.tilt = true;
  grid.columns.antennaTilts = true;
}

GridTilts gridTiltsAt(const GridSpec& grid, std::size_t t, SweepRow& row) {
  const ResultColumns& columns = grid.columns;
  if (columns.antennaTilts) {
    // The receive tilt varies fastest: with 3 receive tilts, t = 7 is transmit point 2 and receive
    // point 1.
    const GridPoint& xt = grid.xmitTilt.points[t / grid.recrTilt.points.size()];
    const GridPoint& rt = grid.recrTilt.points[t % grid.recrTilt.points.size()];
    row.xmitTiltText = xt.text;
    row.recrTiltText = rt.text;
    // Only the tilt is read back after the conversion; the ratio 0 and the hand are fillers.
    PolarizationState recr{0, rt.value, Hand::right};
    if (columns.dataSheetReceiver) recr = receiverInLinkFrame(recr);
    return {antennaRelativeTilt(xt.value, rt.value, columns), xt.value, recr.tiltDeg};
  }
  if (columns.tilt) {
    row.tiltText = grid.tilt.points[t].text;
    return {grid.tilt.points[t].value, grid.tilt.points[t].value, 0};
  }
  return {0, 0, 0};
}

PolarizationState gridXmitState(float db, float tiltDeg) {
  // An infinite axial ratio is linear polarization, which has no sense of rotation.
  return {db, tiltDeg, std::isinf(db) ? Hand::none : Hand::right};
}

PolarizationState gridRecrState(float db, float tiltDeg, SenseRelation relation) {
  Hand hand = relation == SenseRelation::same ? Hand::right : Hand::left;
  return {db, tiltDeg, std::isinf(db) ? Hand::none : hand};
}

ResultColumns withTilt(ResultColumns columns, const GridAxis& tilt) {
  columns.tilt = !tilt.points.empty();
  return columns;
}

}  // namespace polloss
