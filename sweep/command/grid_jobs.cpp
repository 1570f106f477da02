/*
 * Computes a grid's rows in chunks on several threads and appends them to one output string.
 * sweepGridOnJobs writes the head, then hands runChunks three steps that share a GridRun. fillGrid
 * gives a slot its first row, computeGrid fills that slot's chunk, and takeGrid appends it and
 * adds its totals.
 */
#include "sweep/command/grid_jobs.h"

#include <algorithm>
#include <vector>

#include "sweep/parallel_rows.h"

namespace polloss {

namespace {

// Refers to the caller's objects, so it must not outlive the sweepGridOnJobs call. chunks and
// begins are both indexed by slot.
struct GridRun {
  const GridSpec& grid;
  const RowLayout& layout;
  bool keepLosses;
  std::string& out;
  ByteSink sink;
  std::size_t block;
  GridTotals& totals;
  std::vector<RowChunk> chunks;
  std::vector<unsigned long long> begins;
  unsigned long long next = 0;
};

// Moves run.next without a lock, so two calls must not overlap.
bool fillGrid(void* context, std::size_t slot) {
  auto& run = *static_cast<GridRun*>(context);
  if (run.next >= run.grid.rows()) return false;
  run.begins[slot] = run.next;
  run.next = std::min(run.next + kGridChunkRows, run.grid.rows());
  return true;
}

void computeGrid(void* context, std::size_t slot) {
  // Threads share `run` but touch only their own slot's chunk.
  auto& run = *static_cast<GridRun*>(context);
  RowChunk& chunk = run.chunks[slot];
  unsigned long long begin = run.begins[slot];
  clearChunk(chunk, run.layout.columns);
  sweepGridRows(run.grid, run.layout, run.keepLosses, begin,
                std::min(begin + kGridChunkRows, run.grid.rows()), chunk);
}

void takeGrid(void* context, std::size_t slot) {
  auto& run = *static_cast<GridRun*>(context);
  RowChunk& chunk = run.chunks[slot];
  // Rows land in the order of these calls, so chunks have to be taken in the order they were
  // filled.
  appendRows(run.out, chunk, 0, chunk.rowEnds.size(), run.sink, run.block);
  addTotals(run.totals, chunk.totals);
}

}  // namespace

void sweepGridOnJobs(const GridSpec& grid, const RowLayout& layout, bool keepLosses, unsigned jobs,
                     std::string& out, ByteSink sink, std::size_t block, GridTotals& totals) {
  if (keepLosses) totals.losses.reserve(static_cast<std::size_t>(grid.rows()));
  totals.summary.columns = layout.columns;
  writeHead(out, layout);
  std::size_t slots = slotsFor(jobs);
  GridRun run{grid,
              layout,
              keepLosses,
              out,
              sink,
              block,
              totals,
              std::vector<RowChunk>(slots),
              std::vector<unsigned long long>(slots),
              0};
  runChunks(ChunkSteps{&run, fillGrid, computeGrid, takeGrid}, slots, jobs);
}

}  // namespace polloss
