// One run of polloss-sweep: from its options to its output, its chart and its
// exit status. Standard output carries only the rows (and the summary);
// every problem goes to standard error as one line "polloss-sweep: ...".
#pragma once

#include "sweep/sweep_failure.h"
#include "sweep/sweep_options.h"

namespace polloss {

// Most rows one grid may have, and with --svg.
constexpr unsigned long long kMaxGridRows = 100000000;
constexpr unsigned long long kMaxChartRows = 1000000;

// Writes the rows (buffered, in large writes) and the chart; returns the exit
// status: kSweepOk, kSweepDegenerate when some row had a degenerate factor,
// or kSweepIoError after --keep-going skipped unreadable rows. Throws a
// SweepFailure for a usage error, an unreadable input (before any row is
// written) or a failed write.
int runSweep(const SweepOptions& options);

// Writes "polloss-sweep: <message>" (and, for a usage error, a hint to
// --help) as one line on standard error and returns the failure's status.
int reportSweepFailure(const SweepFailure& failure);

}  // namespace polloss
