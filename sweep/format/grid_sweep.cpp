#include "sweep/format/grid_sweep.h"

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

RowLayout gridLayout(const GridSpec& grid, OutputFormat format) {
  return makeRowLayout(format, false, {}, widest(grid.xmit), widest(grid.recr), grid.columns,
                       widest(grid.tilt));
}

void clearChunk(RowChunk& chunk, const ResultColumns& columns) {
  chunk.bytes.clear();
  chunk.rowEnds.clear();
  chunk.totals.degenerateRows = 0;
  chunk.totals.cutRows = 0;
  chunk.totals.summary = SweepSummary{};
  chunk.totals.summary.columns = columns;
  chunk.totals.losses.clear();
}

void addRow(RowChunk& chunk, const RowLayout& layout, const SweepRow& row, bool first,
            bool summarize, bool keepLosses) {
  GridTotals& totals = chunk.totals;
  if (writeRow(chunk.bytes, layout, row, first)) ++totals.cutRows;
  chunk.rowEnds.push_back(chunk.bytes.size());
  if (isDegenerate(row.losses)) ++totals.degenerateRows;
  if (summarize) addToSummary(totals.summary, row);
  if (keepLosses) totals.losses.push_back(row.losses);
}

void sweepGridRows(const GridSpec& grid, const RowLayout& layout, bool keepLosses,
                   unsigned long long begin, unsigned long long end, RowChunk& chunk) {
  forEachGridRow(grid, begin, end, [&](const SweepRow& row, unsigned long long i) {
    addRow(chunk, layout, row, i == 0, true, keepLosses);
  });
}

void appendRows(std::string& out, const RowChunk& chunk, std::size_t fromRow, std::size_t toRow,
                ByteSink sink, std::size_t block) {
  std::size_t from = fromRow == 0 ? 0 : chunk.rowEnds[fromRow - 1];
  for (std::size_t row = fromRow; row < toRow; ++row) {
    std::size_t rowEnd = chunk.rowEnds[row];
    if (out.size() + (rowEnd - from) < block) continue;
    out.append(chunk.bytes, from, rowEnd - from);
    from = rowEnd;
    sink.take(sink.context, out);
  }
  std::size_t to = toRow == 0 ? 0 : chunk.rowEnds[toRow - 1];
  out.append(chunk.bytes, from, to - from);
}

void addTotals(GridTotals& totals, GridTotals& later) {
  totals.degenerateRows += later.degenerateRows;
  totals.cutRows += later.cutRows;
  mergeSummary(totals.summary, later.summary);
  totals.losses.insert(totals.losses.end(), later.losses.begin(), later.losses.end());
}

void sweepGrid(const GridSpec& grid, const RowLayout& layout, bool keepLosses, std::string& out,
               ByteSink sink, std::size_t block, GridTotals& totals) {
  if (keepLosses) totals.losses.reserve(static_cast<std::size_t>(grid.rows()));
  totals.summary.columns = layout.columns;
  writeHead(out, layout);
  RowChunk chunk;
  for (unsigned long long begin = 0; begin < grid.rows(); begin += kGridChunkRows) {
    clearChunk(chunk, layout.columns);
    sweepGridRows(grid, layout, keepLosses, begin, std::min(begin + kGridChunkRows, grid.rows()),
                  chunk);
    appendRows(out, chunk, 0, chunk.rowEnds.size(), sink, block);
    addTotals(totals, chunk.totals);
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

std::string_view chartProblem(const GridSpec& grid) {
  if (grid.tilt.swept && grid.xmit.points.size() > 1 && grid.recr.points.size() > 1) {
    return "a chart against the tilt has one curve per receive (or transmit) axial ratio: give "
           "one --xmit or one --recr";
  }
  return {};
}

ChartGrid chartOf(const GridSpec& grid, std::vector<RowLosses> losses,
                  std::optional<double> floorDb) {
  return ChartGrid{grid.xmit, grid.recr, grid.relations, std::move(losses), floorDb, grid.tilt};
}

}  // namespace polloss
