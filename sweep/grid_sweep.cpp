/*
 * Writes a whole grid sweep into one buffer and gathers its totals on the way. sweepGrid writes
 * the heading and walks relation, transmit and receive ratio; emitPair computes a pair's losses
 * per tilt, and emitRow writes, counts and sums up each row. The sink is called once the buffer
 * reaches the block size, so the caller must still deal with what is left at the end. Closing the
 * rows, the summary and the tail are also the caller's part, as gridToBytes shows.
 */
#include "sweep/grid_sweep.h"

#include <algorithm>

namespace polloss {

namespace {

// Gives 0 for an axis without points, as the tilt axis is when no tilt was asked for.
std::size_t widest(const GridAxis& axis) {
  std::size_t width = 0;
  for (const GridPoint& p : axis.points) width = std::max(width, p.text.size());
  return width;
}

void keep(void* /*context*/, std::string& /*bytes*/) {}  // everything stays in `out`

// What sweepGrid carries from row to row.
struct GridWalk {
  // The references must outlive the walk; sweepGrid keeps it on its own stack.
  const RowLayout& layout;
  bool keepLosses;
  std::string& out;
  ByteSink sink;
  std::size_t block;
  GridTotals& totals;
  bool first = true;
};

void emitRow(GridWalk& walk, const SweepRow& row) {
  if (writeRow(walk.out, walk.layout, row, walk.first)) ++walk.totals.cutRows;
  walk.first = false;
  // Checked only after a complete row, so a block may run past the size but never ends inside a
  // row.
  if (walk.out.size() >= walk.block) walk.sink.take(walk.sink.context, walk.out);
  if (isDegenerate(row.losses)) ++walk.totals.degenerateRows;
  addToSummary(walk.totals.summary, row);
  if (walk.keepLosses) walk.totals.losses.push_back(row.losses);
}

// Every row of one pair: one without a tilt, else one per tilt point.
void emitPair(GridWalk& walk, const GridSpec& grid, const GridPoint& x, const GridPoint& r,
              SenseRelation relation) {
  const ResultColumns& columns = walk.layout.columns;
  // These terms do not depend on the tilt, so 7 tilt points cost one call here and seven of
  // rowLossesAt.
  PairTerms pair = pairTermsOf(x.value, r.value, relation, columns);
  SweepRow row{x.text, r.text, relation, false, Hand::right, Hand::right, {}, {}};
  if (!columns.tilt) {
    row.losses = rowLossesAt(pair, columns, 0);
    emitRow(walk, row);
    return;
  }
  // One row is reused for all tilts; only its losses and tilt text change.
  for (const GridPoint& t : grid.tilt.points) {
    row.losses = rowLossesAt(pair, columns, t.value);
    row.tiltText = t.text;
    emitRow(walk, row);
  }
}

}  // namespace

GridSpec parseGrid(std::string_view xmitAxis, std::string_view recrAxis,
                   std::vector<SenseRelation> relations, std::string_view tiltAxis,
                   ResultColumns columns) {
  GridSpec grid{parseAxis("--xmit", xmitAxis), parseAxis("--recr", recrAxis),
                std::move(relations)};
  // An empty text leaves the axis without points, which withTilt reads as no tilt column.
  if (!tiltAxis.empty()) grid.tilt = parseTiltAxis(tiltAxis);
  grid.columns = withTilt(columns, grid.tilt);
  return grid;
}

GridAxis parseTiltAxis(std::string_view tiltAxis) { return parseAxis("--tilt", tiltAxis); }

ResultColumns withTilt(ResultColumns columns, const GridAxis& tilt) {
  columns.tilt = !tilt.points.empty();
  return columns;
}

RowLayout gridLayout(const GridSpec& grid, OutputFormat format) {
  return makeRowLayout(format, false, {}, widest(grid.xmit), widest(grid.recr),
                       withTilt(grid.columns, grid.tilt), widest(grid.tilt));
}

void sweepGrid(const GridSpec& grid, const RowLayout& layout, bool keepLosses, std::string& out,
               ByteSink sink, std::size_t block, GridTotals& totals) {
  if (keepLosses) totals.losses.reserve(static_cast<std::size_t>(grid.rows()));
  // Set before the first row, because emitRow adds to the summary as it goes.
  totals.summary.columns = layout.columns;
  writeHead(out, layout);
  GridWalk walk{layout, keepLosses, out, sink, block, totals};
  for (SenseRelation relation : grid.relations) {
    for (const GridPoint& x : grid.xmit.points) {
      for (const GridPoint& r : grid.recr.points) emitPair(walk, grid, x, r, relation);
    }
  }
}

std::string gridToBytes(const GridSpec& grid, OutputFormat format, bool withSummary) {
  RowLayout layout = gridLayout(grid, format);
  GridTotals totals;
  std::string out;
  // The largest size_t is a block size the buffer never reaches, so the sink stays idle and `out`
  // holds everything.
  sweepGrid(grid, layout, false, out, ByteSink{keep, nullptr}, static_cast<std::size_t>(-1),
            totals);
  writeRowsEnd(out, layout, grid.rows() > 0);
  // The summary goes between the end of the rows and the tail, which puts it inside the outer JSON
  // object. CSV gets none, so each line after its heading stays a row.
  if (withSummary && format != OutputFormat::csv) {
    writeSummary(out, format, totals.summary, false);
  }
  writeTail(out, layout);
  return out;
}

// `losses` must be in sweepGrid's row order (relation, transmit, receive, tilt), as keepLosses
// collects them.
ChartGrid chartOf(const GridSpec& grid, std::vector<RowLosses> losses,
                  std::optional<double> floorDb) {
  return ChartGrid{grid.xmit, grid.recr, grid.relations, std::move(losses), floorDb, grid.tilt};
}

}  // namespace polloss
