// The console's interrupt, break and close events (on Linux SIGINT, SIGQUIT
// and SIGHUP) end the run with a one-line report.
//
// Signal safety: nothing here runs in signal context. The three signals are
// taken with sigwait on a dedicated event thread, where the report and the
// exit processing run as ordinary code; the dialogue thread only hands them on
// (see routeConsoleSignals) and its read goes on.
//
// A signal ignored when the process started stays ignored. When the event
// thread cannot be started (a thread or memory limit) the run goes on without
// it, and the three signals keep the actions they had at start: by default
// they end the process at once, with no report.
#pragma once

#include "base/platform.h"
#include "console/output_record.h"

namespace polloss {

// Ignores SIGPIPE and starts the event thread, which ends the run through
// `output` (the process's standard output). Returns false when the thread
// could not be started. Call before any other thread exists.
bool installConsoleEvents(OutputUnit& output);

// Writes "kestrel: error (200): program aborting due to control-C event"
// (control-BREAK, window-CLOSE) with no traceback and ends the run with
// status 0 (1, 2). Returns only when the dialogue thread is already ending
// the run on its own.
void handleConsoleEvent(OutputUnit& output, ConsoleEvent event);

}  // namespace polloss
