// The start and the normal end of a run.
#pragma once

#include "console/output_record.h"

namespace polloss {

// Double-precision intermediates (SSE2 doubles), floating-point flags
// cleared, all five exceptions masked, rounding to nearest, console events
// handled (a console event ends the run through `output`, the process's
// standard output). Writes nothing. Call once, first.
void startRun(OutputUnit& output);

// After the stop rule: releases a held prompt, writes " Stop - Program
// terminated." as one record on `output`, closes it (its owed LF) and ends
// the run with status 0. A failed write, the last LF included, throws
// FatalError 38 (the entry point reports it).
[[noreturn]] void stopRun(OutputUnit& output);

}  // namespace polloss
