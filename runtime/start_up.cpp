/*
 * Answers a first argument of --help or --version, and readies the floating-point state and
 * console signals for the dialogue. answerHelpOrVersion either returns or ends the process through
 * answer. startRun shares no state with it and returns once the exceptions are masked.
 */
#include "runtime/start_up.h"

#include <string_view>

#include "base/fatal_error.h"
#include "base/platform.h"

namespace polloss {

namespace {

constexpr std::string_view kUsage =
    "Usage: polloss [--help | --version]\n"
    "\n"
    "Prints the minimum and the maximum polarization loss (dB) between a\n"
    "transmitting and a receiving antenna over every relative orientation of\n"
    "their polarization ellipses.\n"
    "\n"
    "It asks for the two axial ratios in dB on one line\n"
    "  Enter Axial Ratios (dB) Xmit, Recr (0,0 stop)\n"
    "then for the two polarization senses, one per line (RI right-hand,\n"
    "LE left-hand)\n"
    "  Enter Xmit Pol. Sense (RI,LE)\n"
    "  Enter Recr Pol. Sense (RI,LE)\n"
    "prints one result line and asks again. Two axial ratios that add up to\n"
    "zero or less (0,0) stop it. The input may be typed or come from a file\n"
    "or a pipe.\n"
    "\n"
    "Grids, lists, summaries and charts of the same results: polloss-sweep.\n"
    "More: man polloss, man polloss-sweep.\n";

constexpr std::string_view kVersion = "polloss " POLLOSS_VERSION "\n";

// Leaves in two ways, neither a return: endProcess(0) once the text is written, or the error
// raised when writeAll gives a nonzero code.
[[noreturn]] void answer(std::string_view text) {
  constexpr int kStandardOutput = 1;
  WaitStyle waits = waitStyleOf(kStandardOutput);
  int error = writeAll(kStandardOutput, waits, text.data(), text.size());
  if (error != 0) raiseUnitError(kWriteError, 6, "CONOUT$", error);
  endProcess(0);
}

}  // namespace

void answerHelpOrVersion(int argc, const char* const* argv) {
  if (argc < 2) return;
  const std::string_view first = argv[1];
  if (first == "--help") answer(kUsage);
  if (first == "--version") answer(kVersion);
}

void startRun() {
  clearFloatingPointFlags();
  // Nothing about the dialogue needs the console signals watched: without a
  // descriptor for them they keep their actions.
  watchConsoleSignals();
  // Cleared a second time, so that a flag raised while the watch was being set up does not survive
  // into the run.
  clearFloatingPointFlags();
  maskFloatingPointExceptions();
}

}  // namespace polloss
