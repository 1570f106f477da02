// The console's interrupt, break and close events (on Linux SIGINT, SIGQUIT
// and SIGHUP) end the run with a one-line report.
//
// Signal safety: nothing here runs in signal context. The three signals are
// blocked in every thread and taken with sigwait on a dedicated event thread,
// where the report and the exit processing run as ordinary code; the blocked
// read of the dialogue thread is never interrupted by them.
#pragma once

#include "base/platform.h"
#include "console/output_record.h"

namespace polloss {

// Blocks the console signals (and ignores SIGPIPE) in the calling thread and
// starts the event thread, which ends the run through `output` (the process's
// standard output). Call before any other thread exists.
void installConsoleEvents(OutputUnit& output);

// Writes "kestrel: error (200): program aborting due to control-C event"
// (control-BREAK, window-CLOSE) with no traceback and ends the run with
// status 0 (1, 2). Returns only when the dialogue thread is already ending
// the run on its own.
void handleConsoleEvent(OutputUnit& output, ConsoleEvent event);

}  // namespace polloss
