// What ends a run below the entry point, thrown up to it: the entry point is
// the one place that catches these (besides the ending itself, for its own
// writes).
//
//   UnitError          a unit could not go on: a severe code, the unit, the
//                      file name and the OS error (0 if none). End of input
//                      on standard input: {kEndOfFile, 5, "CONIN$", 0}.
//   MathError          the computation met a logarithm it cannot take:
//                      {6202, "log10: SING error"}.
//   ConsoleEventRaised a console signal arrived while the run waited or
//                      between two records; the event it stands for.
#pragma once

#include "base/message_catalogue.h"
#include "base/platform.h"

namespace polloss {

struct UnitError {
  MessageCode code;
  int unitNumber;
  const char* fileName;
  int osError;
};

struct MathError {
  int number;  // 6201 or 6202
  const char* text;
};

struct ConsoleEventRaised {
  ConsoleEvent event;
};

[[noreturn]] inline void raiseUnitError(MessageCode code, int unitNumber, const char* fileName,
                                        int osError) {
  throw UnitError{code, unitNumber, fileName, osError};
}

// Memory ran out; the report names no unit.
constexpr UnitError kOutOfMemoryError{kOutOfMemory, 0, "", 0};

[[noreturn]] inline void raiseMathError(int number, const char* text) {
  throw MathError{number, text};
}

// Takes the console signal that waits and raises its event.
[[noreturn]] inline void raiseConsoleEvent() { throw ConsoleEventRaised{takeConsoleEvent()}; }

}  // namespace polloss
