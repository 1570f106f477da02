// A whole grid sweep as values in, bytes out: the embeddable core that the
// command and the web page share, so that both write the same bytes.
//
// Embeddable core entry points (no I/O, no global state):
//   - "sweep a grid to bytes": parseGrid (grid_rows.h), then sweepGrid
//     (streaming, with a sink) or gridToBytes (the whole document at once);
//   - "summary of rows": GridTotals::summary with writeSummary
//     (output_formats.h);
//   - "chart of rows to SVG bytes": chartOf, then renderSweepChart
//     (svg_chart.h).
// Example, the CSV that `polloss-sweep -x 3 -r 0:2:1 -s same` writes:
//   GridSpec grid = parseGrid("3", "0:2:1", {SenseRelation::same});
//   std::string csv = gridToBytes(grid, OutputFormat::csv);
//   // "xmit_ar_db,recr_ar_db,senses,min_loss_db,max_loss_db,note\n3,0,same,...\n..."
#pragma once

#include <cstddef>
#include <string>

#include "sweep/format/column_table.h"
#include "sweep/format/output_formats.h"
#include "sweep/format/row_chunks.h"
#include "sweep/grid_rows.h"

namespace polloss {

// The layout of the grid's columns; its table fits the grid's texts.
RowLayout gridLayout(const GridSpec& grid, OutputFormat format);

// Writes the head and every row of the grid (not writeRowsEnd, the summary
// or the tail) into `out`, in the order of forEachGridRow. `out` is handed
// to `sink` whenever it holds `block` bytes or more after a row. With
// `keepLosses` every row's losses are kept for a chart. It runs chunk by
// chunk (sweepGridRows, appendRows, addTotals) on the caller's thread; the
// command runs the same chunks on several threads with the same bytes.
void sweepGrid(const GridSpec& grid, const RowLayout& layout, bool keepLosses, std::string& out,
               ByteSink sink, std::size_t block, GridTotals& totals);

// The rows [begin, end) of the grid, numbered in sweepGrid's order from 0,
// into the chunk, summarized; a chunk may begin or end among a pair's tilts.
//   grid 3 x 0:2:1, same: rows 1..3 -> "3,1,same,...\n3,2,same,...\n"
void sweepGridRows(const GridSpec& grid, const RowLayout& layout, bool keepLosses,
                   unsigned long long begin, unsigned long long end, RowChunk& chunk);

// The whole document of the rows, as polloss-sweep writes it to standard
// output (json with its summary member when `withSummary`; a table with
// its summary after the rows; csv never carries the summary).
std::string gridToBytes(const GridSpec& grid, OutputFormat format, bool withSummary = false);

}  // namespace polloss
