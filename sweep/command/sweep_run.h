// One run of polloss-sweep: from its options to its output, its chart and its
// exit status. Standard output carries only the rows (and the summary);
// every problem goes to standard error as one line "polloss-sweep: ...".
#pragma once

#include "sweep/command/sweep_options.h"
#include "sweep/sweep_failure.h"

namespace polloss {

// Most rows one grid may have, and with --svg.
constexpr unsigned long long kMaxGridRows = 100000000;
constexpr unsigned long long kMaxChartRows = 1000000;

// Unreadable records of a list reported one by one; the rest are counted.
constexpr long kMaxReportedProblems = 20;

// Writes the rows (in large writes) and the chart; returns the exit status:
// kSweepOk, kSweepDegenerate when some row had a degenerate factor (counted
// in one line on standard error), or kSweepIoError when a list had
// unreadable records (all reported; the others are written only with
// --keep-going). Throws a SweepFailure for a usage error, an unreadable
// input or a failed write (EPIPE too: a reader that has gone); every file
// it made is then removed, and an existing one it had begun emptied.
int runSweep(const SweepOptions& options);

// Writes "polloss-sweep: <message>" (and, for a usage error, a hint to
// --help) as one line on standard error and returns the failure's status.
int reportSweepFailure(const SweepFailure& failure);

// For memory that ran out: one fixed line, written without the heap.
int reportOutOfMemory();

}  // namespace polloss
