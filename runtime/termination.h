// How a run ends: one routine for every cause.
#pragma once

#include <cstdint>
#include <variant>

#include "base/fatal_error.h"
#include "console/input_unit.h"
#include "console/output_record.h"

namespace polloss {

// The stop rule fired: the normal end.
struct StopEnding {};

// What ends a run. Memory exhaustion is the UnitError kOutOfMemoryError.
using RunEnding = std::variant<StopEnding, UnitError, MathError, ConsoleEventRaised>;

// The exit status of an ending (its low 8 bits are what Linux keeps):
//   StopEnding -> 0; UnitError -> its code (0xC0000018 for end of input);
//   MathError -> 3; interrupt, break, close events -> 0, 1, 2.
std::uint32_t endingStatus(const RunEnding& ending);

// Ends the run, the process's units `input` and `output` with it, and never
// returns. In this order:
//   1. a console signal already waiting decides how the run ends (a hung-up
//      terminal fails its read a moment before the hang-up's signal);
//   2. standard output writes the records it held back, and for the stop
//      rule its message as one record (with the prompt before it, when that
//      is held) and the owed LF; a failure there ends the run with that
//      error (38), a console signal with that event (a console event's
//      ending waits at most kEventEndingWaitMs for them);
//   3. standard input takes the records it has used, and nothing more (it
//      never waits for them: bytes it saw that are gone were taken by another
//      reader of the same pipe), and none whose output a failure or a console
//      signal kept from being written whole (keptInputMark: the record that
//      was being written, cut short or not, and those held after it); the
//      stop rule ends here with status 0;
//   4. otherwise the report goes to standard error: the catalogue report of a
//      UnitError (LF first when standard output is that very file), the math
//      report, or the console event's one line; once a console event ends
//      the run, no wait lasts more than kEventEndingWaitMs;
//   5. standard output is closed: its owed LF, unless a console signal cut
//      its last write short (or a failure here is ignored: the report has
//      said what there is to say);
//   6. the process ends with endingStatus.
// Every write of the ending that fails or waits past a console signal is
// given up, never reported a second time: there is only ever one ending.
// Not async-signal-safe: it runs where the dialogue ran, never in a handler.
[[noreturn]] void endRun(InputUnit& input, OutputUnit& output, RunEnding ending);

// How long an ending that a console event began may wait for a full
// standard output or standard error.
constexpr int kEventEndingWaitMs = 1000;

}  // namespace polloss
