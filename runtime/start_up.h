// The start of a run.
#pragma once

namespace polloss {

// When the first argument is --help or --version: writes the usage or the
// version to standard output and ends the process with status 0 (a failed
// write throws UnitError 38). Any other argument is ignored: returns.
//   polloss --version -> "polloss 1.1.0\n"
void answerHelpOrVersion(int argc, const char* const* argv);

// Double-precision intermediates (SSE2 doubles), floating-point flags
// cleared, all five exceptions masked, rounding to nearest, console signals
// watched (watchConsoleSignals: a console event then ends the run through
// endRun). Writes nothing. Call once, before the dialogue.
void startRun();

}  // namespace polloss
