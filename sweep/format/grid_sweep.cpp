/*
 * Turns a grid into document bytes chunk by chunk: a chunk's rows are formatted and summarized
 * together, then its bytes are appended and its totals merged in grid order. One layout serves
 * head, rows and ending, so they agree on the columns. gridToBytes adds the closing parts that
 * sweepGrid leaves to its caller.
 */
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
  std::size_t tiltWidth =
      std::max({widest(grid.tilt), widest(grid.xmitTilt), widest(grid.recrTilt)});
  return makeRowLayout(format, false, {}, widest(grid.xmit), widest(grid.recr), grid.columns,
                       tiltWidth);
}

void sweepGridRows(const GridSpec& grid, const RowLayout& layout, bool keepLosses,
                   unsigned long long begin, unsigned long long end, RowChunk& chunk) {
  // The index i counts from the grid's start, not the chunk's: a chunk beginning at row 5 has no
  // first row, so its bytes can follow earlier chunks.
  forEachGridRow(grid, begin, end, [&](const SweepRow& row, unsigned long long i) {
    addRow(chunk, layout, row, i == 0, true, keepLosses);
  });
}

void sweepGrid(const GridSpec& grid, const RowLayout& layout, bool keepLosses, std::string& out,
               ByteSink sink, std::size_t block, GridTotals& totals) {
  if (keepLosses) totals.losses.reserve(static_cast<std::size_t>(grid.rows()));
  totals.summary.columns = layout.columns;
  writeHead(out, layout);
  RowChunk chunk;
  // The last chunk is cut at the row count; a grid without rows gets only the head.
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
  // In JSON this closes the rows array, so it must precede the summary member; the tail then
  // closes the object around both.
  writeRowsEnd(out, layout, grid.rows() > 0);
  if (withSummary && format != OutputFormat::csv) {
    writeSummary(out, format, totals.summary, false);
  }
  writeTail(out, layout);
  return out;
}

}  // namespace polloss
