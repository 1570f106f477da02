#include "sweep/grid_sweep.h"

#include <algorithm>

namespace polloss {

namespace {

std::size_t widest(const GridAxis& axis) {
  std::size_t width = 0;
  for (const GridPoint& p : axis.points) width = std::max(width, p.text.size());
  return width;
}

void keep(void* /*context*/, std::string& /*bytes*/) {}  // everything stays in `out`

}  // namespace

GridSpec parseGrid(std::string_view xmitAxis, std::string_view recrAxis,
                   std::vector<SenseRelation> relations) {
  return GridSpec{parseAxis("--xmit", xmitAxis), parseAxis("--recr", recrAxis),
                  std::move(relations)};
}

RowLayout gridLayout(const GridSpec& grid, OutputFormat format) {
  return makeRowLayout(format, false, {}, widest(grid.xmit), widest(grid.recr));
}

void sweepGrid(const GridSpec& grid, const RowLayout& layout, bool keepLosses, std::string& out,
               ByteSink sink, std::size_t block, GridTotals& totals) {
  if (keepLosses) totals.losses.reserve(static_cast<std::size_t>(grid.rows()));
  writeHead(out, layout);
  bool first = true;
  for (SenseRelation relation : grid.relations) {
    for (const GridPoint& x : grid.xmit.points) {
      for (const GridPoint& r : grid.recr.points) {
        SweepRow row{x.text, r.text, relation, false, Hand::right, Hand::right, {},
                     evaluateRow(x.value, r.value, relation)};
        if (writeRow(out, layout, row, first)) ++totals.cutRows;
        first = false;
        if (out.size() >= block) sink.take(sink.context, out);
        if (isDegenerate(row.losses)) ++totals.degenerateRows;
        addToSummary(totals.summary, row);
        if (keepLosses) totals.losses.push_back(row.losses);
      }
    }
  }
}

std::string gridToBytes(const GridSpec& grid, OutputFormat format, bool withSummary) {
  RowLayout layout = gridLayout(grid, format);
  GridTotals totals;
  std::string out;
  sweepGrid(grid, layout, false, out, ByteSink{keep, nullptr}, static_cast<std::size_t>(-1),
            totals);
  writeRowsEnd(out, layout, grid.rows() > 0);
  if (withSummary && format != OutputFormat::csv) {
    writeSummary(out, format, totals.summary, false);
  }
  writeTail(out, layout);
  return out;
}

ChartGrid chartOf(const GridSpec& grid, std::vector<RowLosses> losses,
                  std::optional<double> floorDb) {
  return ChartGrid{grid.xmit, grid.recr, grid.relations, std::move(losses), floorDb};
}

}  // namespace polloss
