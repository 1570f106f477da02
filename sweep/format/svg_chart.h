// The chart of a grid sweep as an SVG document: minimum and maximum loss (dB)
// against the swept axial ratio, one panel per sense relation, the band
// between the two shaded, one curve pair per value of the other axial ratio
// (at most kMaxChartCurves, evenly picked, the title says how many of how
// many), ticks, a grid, a legend and a title naming the fixed values.
// Degenerate values leave a gap in their curve and in the band.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sweep/decimal_range.h"
#include "sweep/grid_rows.h"
#include "sweep/sweep_row.h"

namespace polloss {

constexpr std::size_t kMaxChartCurves = 12;

struct ChartGrid {
  GridAxis xmit;
  GridAxis recr;
  std::vector<SenseRelation> relations;  // one panel each, in this order
  // Row-major: losses[(relation * xmitPoints + xmitIndex) * recrPoints + recrIndex].
  std::vector<RowLosses> losses;
  std::optional<double> floorDb;  // the lowest loss drawn; unset: chosen from the losses
  // With a tilt, losses hold one row per tilt point, the tilt fastest.
  GridAxis tilt = {};
};

// The whole document. The swept axis runs along x: the receive axial ratio
// unless only the transmit one is swept. In each panel every curve is one
// <path class="min-loss"> or <path class="max-loss"> whose "d" holds one
// M or L per finite point (M where a gap ends), so a curve over n rows with
// k degenerate values has n - k points.
std::string renderSweepChart(const ChartGrid& grid);

// Why the grid's chart cannot be drawn, or "" when it can: against a range
// of tilts it has one curve per receive (or transmit) axial ratio, so not
// both may be ranges.
std::string_view chartProblem(const GridSpec& grid);

// The chart's input from a sweep that kept its losses (GridTotals::losses).
ChartGrid chartOf(const GridSpec& grid, std::vector<RowLosses> losses,
                  std::optional<double> floorDb);

}  // namespace polloss
