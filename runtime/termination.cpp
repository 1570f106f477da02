#include "runtime/termination.h"

#include <atomic>

#include "base/fatal_error.h"
#include "base/platform.h"
#include "console/input_unit.h"

namespace polloss {

namespace {

enum class Ender { nobody, dialogue, consoleEvent };

std::atomic<Ender> endingBy{Ender::nobody};
std::atomic<bool> unitsClosed{false};

}  // namespace

void claimEndingForDialogue() {
  // Already ours (the stop message failed): the report goes on.
  if (endingBy.load() == Ender::dialogue) return;
  // A hung-up terminal wakes the blocked read before its SIGHUP is taken:
  // the pending event, not the failed read, tells how the run ends.
  if (consoleEventPending()) waitForever();
  Ender expected = Ender::nobody;
  if (!endingBy.compare_exchange_strong(expected, Ender::dialogue) &&
      expected == Ender::consoleEvent) {
    waitForever();
  }
}

void settleInputForEnding(OutputUnit& output) {
  if (output.input != nullptr) stopTakingInput(*output.input);
}

bool claimEndingForEvent() {
  Ender expected = Ender::nobody;
  return endingBy.compare_exchange_strong(expected, Ender::consoleEvent) ||
         expected == Ender::consoleEvent;
}

void closeUnits(OutputUnit& output) {
  // Standard input has nothing to flush; the process's end closes it.
  if (!unitsClosed.exchange(true)) finishOutput(output);
}

void finishRun(OutputUnit& output, std::uint32_t status) {
  try {
    closeUnits(output);
  } catch (const FatalError&) {
    // The run already ends with a report of its own; a second one for the
    // same dead output would only repeat it.
  }
  endProcess(status);
}

}  // namespace polloss
