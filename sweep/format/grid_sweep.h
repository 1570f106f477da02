// A whole grid sweep as values in, bytes out: the embeddable core that the
// command and the web page share, so that both write the same bytes.
//
// Embeddable core entry points (no I/O, no global state):
//   - "sweep a grid to bytes": parseGrid (grid_rows.h), then sweepGrid
//     (streaming, with a sink) or gridToBytes (the whole document at once);
//   - "summary of rows": GridTotals::summary with writeSummary
//     (sweep_summary.h);
//   - "chart of rows to SVG bytes": chartOf, then renderSweepChart
//     (svg_chart.h).
// Example, the CSV that `polloss-sweep -x 3 -r 0:2:1 -s same` writes:
//   GridSpec grid = parseGrid("3", "0:2:1", {SenseRelation::same});
//   std::string csv = gridToBytes(grid, OutputFormat::csv);
//   // "xmit_ar_db,recr_ar_db,senses,min_loss_db,max_loss_db,note\n3,0,same,...\n..."
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sweep/format/output_formats.h"
#include "sweep/format/svg_chart.h"
#include "sweep/grid_rows.h"
#include "sweep/result_columns.h"
#include "sweep/sweep_row.h"
#include "sweep/sweep_summary.h"

namespace polloss {

// The table layout that fits the grid's axial-ratio texts.
RowLayout gridLayout(const GridSpec& grid, OutputFormat format);

// What a sweep learned besides its bytes.
struct GridTotals {
  long degenerateRows = 0;
  long cutRows = 0;  // rows with a table field cut to fit
  SweepSummary summary;
  std::vector<RowLosses> losses;  // every row's, in output order, when kept
};

// Takes bytes written so far; must leave `bytes` empty (or hold them on).
struct ByteSink {
  void (*take)(void* context, std::string& bytes);
  void* context;
};

// Writes the head and every row of the grid (not writeRowsEnd, the summary
// or the tail) into `out`, in the order of forEachGridRow. `out` is handed
// to `sink` whenever it holds `block`
// bytes or more after a row. With `keepLosses` every row's losses are kept
// for a chart. It runs chunk by chunk (sweepGridRows, appendRows, addTotals)
// on the caller's thread; the command runs the same chunks on several
// threads with the same bytes.
void sweepGrid(const GridSpec& grid, const RowLayout& layout, bool keepLosses, std::string& out,
               ByteSink sink, std::size_t block, GridTotals& totals);

// Rows written apart from the output: chunks of one sweep, computed in any
// order (or on any thread), joined in order give the bytes and the totals
// of one pass over every row.
struct alignas(128) RowChunk {  // threads fill neighbouring chunks: no shared cache line
  std::string bytes;
  std::vector<std::size_t> rowEnds;  // where each row's bytes end
  GridTotals totals;                 // of these rows alone
};

// Rows in one chunk of a grid: a few hundred KiB of bytes.
constexpr unsigned long long kGridChunkRows = 4096;

// Empties a chunk and keeps its memory for the next one; its summary is
// made for rows of these columns (the sweep's summary.columns).
void clearChunk(RowChunk& chunk, const ResultColumns& columns);

// One row into the chunk: its bytes (writeRow; `first` for the sweep's very
// first row), where they end, its counts, the summary when `summarize`, its
// losses when `keepLosses`.
void addRow(RowChunk& chunk, const RowLayout& layout, const SweepRow& row, bool first,
            bool summarize, bool keepLosses);

// The rows [begin, end) of the grid, numbered in sweepGrid's order from 0,
// into the chunk, summarized; a chunk may begin or end among a pair's tilts.
//   grid 3 x 0:2:1, same: rows 1..3 -> "3,1,same,...\n3,2,same,...\n"
void sweepGridRows(const GridSpec& grid, const RowLayout& layout, bool keepLosses,
                   unsigned long long begin, unsigned long long end, RowChunk& chunk);

// Appends the chunk's rows [fromRow, toRow) to `out` as if each had been
// written there in turn: `out` goes to `sink` after every row that leaves it
// with `block` bytes or more, so the writes fall where a single pass puts them.
void appendRows(std::string& out, const RowChunk& chunk, std::size_t fromRow, std::size_t toRow,
                ByteSink sink, std::size_t block);

// Takes the totals of the rows that follow those of `totals`: counts added,
// summaries merged (mergeSummary), losses moved to the end.
void addTotals(GridTotals& totals, GridTotals& later);

// The whole document of the rows, as polloss-sweep writes it to standard
// output (json with its summary member when `withSummary`; a table with
// its summary after the rows; csv never carries the summary).
std::string gridToBytes(const GridSpec& grid, OutputFormat format, bool withSummary = false);

// Why the grid's chart cannot be drawn, or "" when it can: against a range
// of tilts it has one curve per receive (or transmit) axial ratio, so not
// both may be ranges.
std::string_view chartProblem(const GridSpec& grid);

// The chart's input from a sweep that kept its losses.
ChartGrid chartOf(const GridSpec& grid, std::vector<RowLosses> losses,
                  std::optional<double> floorDb);

}  // namespace polloss
