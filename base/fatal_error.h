// FatalError: what every fatal condition below the entry point throws.
// Nothing but the entry point (and the exit processing, for its own final
// write) catches it.
#pragma once

#include "base/message_catalogue.h"

namespace polloss {

enum class FatalKind { catalogue, math };

struct FatalError {
  FatalKind kind;
  // catalogue: a severe code, the unit it concerns and the OS error (0 if none).
  MessageCode code = 0;
  int unitNumber = 0;
  const char* fileName = "";
  int osError = 0;
  // math: 6201 or 6202 and its text.
  int mathNumber = 0;
  const char* mathText = "";
};

[[noreturn]] inline void raiseUnitError(MessageCode code, int unitNumber, const char* fileName,
                                        int osError) {
  throw FatalError{FatalKind::catalogue, code, unitNumber, fileName, osError, 0, ""};
}

// Memory ran out; the report names no unit.
inline FatalError outOfMemoryError() {
  return FatalError{FatalKind::catalogue, kOutOfMemory, 0, "", 0, 0, ""};
}

[[noreturn]] inline void raiseMathError(int number, const char* text) {
  throw FatalError{FatalKind::math, 0, 0, "", 0, number, text};
}

}  // namespace polloss
