// How a run ends. Every ending passes through finishRun; the dialogue thread
// and the console-event thread agree on who ends the run so that only one
// report is ever written.
#pragma once

#include <cstdint>

namespace polloss {

// Called by the dialogue thread before it reports or stops. If a console
// event is pending or already ending the run, waits for that (the process
// ends there) instead of returning. Calling it again is harmless.
void claimEndingForDialogue();

// Called by the event thread. False when the dialogue thread is already
// ending the run; the event is then left alone.
bool claimEndingForEvent();

// Closes standard output (an owed LF is written, a held prompt dropped;
// skipped when the other thread is writing through it) at most once per
// process, then ends the process with `status` (its low 8 bits on Linux).
// A failure of that last write is reported as error 38 and ends the run with
// that status instead. Not async-signal-safe: runs on ordinary threads only.
[[noreturn]] void finishRun(std::uint32_t status);

}  // namespace polloss
