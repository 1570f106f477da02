// The start and the normal end of a run.
#pragma once

namespace polloss {

// Double-precision intermediates (SSE2 doubles), floating-point flags
// cleared, all five exceptions masked, rounding to nearest, console events
// handled. Writes nothing. Call once, first.
void startRun();

// After the stop rule: releases a held prompt, writes " Stop - Program
// terminated." as one record, closes standard output (its owed LF) and ends
// the run with status 0. A failed write, the last LF included, throws
// FatalError 38 (the entry point reports it).
[[noreturn]] void stopRun();

}  // namespace polloss
