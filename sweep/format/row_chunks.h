// Rows written apart from the output: chunks of one sweep, computed in any
// order (or on any thread), joined in order give the bytes and the totals
// of one pass over every row. The grid (grid_sweep.h) and the command's
// list both write their rows through these.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sweep/format/column_table.h"
#include "sweep/result_columns.h"
#include "sweep/sweep_row.h"
#include "sweep/sweep_summary.h"

namespace polloss {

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

// Appends the chunk's rows [fromRow, toRow) to `out` as if each had been
// written there in turn: `out` goes to `sink` after every row that leaves it
// with `block` bytes or more, so the writes fall where a single pass puts them.
void appendRows(std::string& out, const RowChunk& chunk, std::size_t fromRow, std::size_t toRow,
                ByteSink sink, std::size_t block);

// Takes the totals of the rows that follow those of `totals`: counts added,
// summaries merged (mergeSummary), losses moved to the end.
void addTotals(GridTotals& totals, GridTotals& later);

}  // namespace polloss
