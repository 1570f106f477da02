// polloss: the least and greatest polarization loss between two antennas.
// Takes no arguments; talks on standard input, output and error.
#include "calc/dialogue.h"
#include "console/process_units.h"
#include "runtime/error_report.h"
#include "runtime/start_up.h"

int main() {
  using namespace polloss;
  try {
    startRun(standardOutput());
    runDialogue(standardInput(), standardOutput());
    stopRun(standardOutput());
  } catch (const FatalError& error) {
    reportFatalError(standardOutput(), error);
  } catch (...) {
    // Anything else comes from the standard library, and the library throws
    // here only when it cannot have memory (std::bad_alloc, std::length_error).
    reportFatalError(standardOutput(), outOfMemoryError());
  }
}
