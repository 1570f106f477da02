// A grid's rows computed on several threads (parallel_rows.h), in the
// chunks sweepGrid makes on one: the same bytes, written in the same blocks.
#pragma once

#include <cstddef>
#include <string>

#include "sweep/format/grid_sweep.h"

namespace polloss {

// sweepGrid on `jobs` threads: the same head, rows, sink calls and totals.
void sweepGridOnJobs(const GridSpec& grid, const RowLayout& layout, bool keepLosses, unsigned jobs,
                     std::string& out, ByteSink sink, std::size_t block, GridTotals& totals);

}  // namespace polloss
