// How a run ends. Every ending passes through finishRun; the dialogue thread
// and the console-event thread agree on who ends the run so that only one
// report is ever written.
#pragma once

#include <cstdint>

#include "console/output_record.h"

namespace polloss {

// Called by the dialogue thread before it reports or stops. If a console
// event is pending or already ending the run, waits for that (the process
// ends there) instead of returning. Calling it again is harmless.
void claimEndingForDialogue();

// Called by whichever thread ends the run, once the ending is its own and
// before anything is reported: standard input (output.input) gives up the
// records it has used and takes nothing more.
void settleInputForEnding(OutputUnit& output);

// Called by the event thread. False when the dialogue thread is already
// ending the run; the event is then left alone.
bool claimEndingForEvent();

// Closes `output`, the process's standard output (an owed LF is written, a held prompt dropped;
// skipped when the other thread is writing through it), at most once per
// process: a second call closes nothing. Throws FatalError 38 when the owed
// LF cannot be written.
void closeUnits(OutputUnit& output);

// Closes the units as closeUnits does, then ends the process with `status`
// (its low 8 bits on Linux). A failure of the last LF is not reported here:
// every caller but the normal end has already written the report that says
// how the run ends, and the normal end closes the units itself first.
// Not async-signal-safe: runs on ordinary threads only.
[[noreturn]] void finishRun(OutputUnit& output, std::uint32_t status);

}  // namespace polloss
