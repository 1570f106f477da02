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

// The chart of a list: one horizontal band per row, in file order, from its
// maximum to its minimum loss (dB), a marker at its loss at the tilt when
// the sweep has one, labelled by its key (or its line). Nulls and --floor
// as on a grid's chart: the deeper bound of a null is drawn on the floor.
// More than kMaxListChartRows rows cannot be drawn legibly on one page:
// the run refuses them (a usage error) rather than draw them.
constexpr std::size_t kMaxListChartRows = 200;

struct ListChartRow {
  std::string label;  // the key's value, or "line N" without a key column
  long line = 0;
  SenseRelation relation = SenseRelation::same;
  RowLosses losses = {};  // min, max, null; atTilt and tiltNull with a tilt
  std::string tiltText;   // with the rows' own tilts: this row's, as its tilt column is shown
};

struct ListChart {
  std::vector<ListChartRow> rows;
  std::string keyName;            // "" without a key column
  std::string tiltText;           // with one tilt for all rows: the tilt, as written; else ""
  std::optional<double> floorDb;  // the lowest loss drawn; unset: chosen from the losses
  bool rowTilts = false;          // each row has its own tilt (ListChartRow::tiltText)
};

// The whole document: a <g class="list-row"> per row, holding one
// <rect class="band"> (none for a degenerate row), a <text class="label">
// and, with a tilt, one <circle class="tilt-loss">.
//   rows "up" (-9.57 to -167.09, a null) and "down" (-0.03 to -0.29):
//   two bands, the first to the floor with its clipped end marked
std::string renderListChart(const ListChart& chart);

// The chart's input from a sweep that kept its losses (GridTotals::losses).
ChartGrid chartOf(const GridSpec& grid, std::vector<RowLosses> losses,
                  std::optional<double> floorDb);

}  // namespace polloss
