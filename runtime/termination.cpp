#include "runtime/termination.h"

#include <atomic>

#include "runtime/error_report.h"
#include "runtime/fatal_error.h"
#include "runtime/platform.h"
#include "runtime/process_units.h"

namespace polloss {

namespace {

enum class Ender { nobody, dialogue, consoleEvent };

std::atomic<Ender> endingBy{Ender::nobody};
std::atomic<bool> unitsClosed{false};

}  // namespace

void claimEndingForDialogue() {
  // A hung-up terminal wakes the blocked read before its SIGHUP is taken:
  // the pending event, not the failed read, tells how the run ends.
  if (consoleEventPending()) waitForever();
  Ender expected = Ender::nobody;
  if (!endingBy.compare_exchange_strong(expected, Ender::dialogue) &&
      expected == Ender::consoleEvent) {
    waitForever();
  }
}

bool claimEndingForEvent() {
  Ender expected = Ender::nobody;
  return endingBy.compare_exchange_strong(expected, Ender::consoleEvent) ||
         expected == Ender::consoleEvent;
}

void finishRun(std::uint32_t status) {
  if (!unitsClosed.exchange(true)) {
    try {
      finishOutput(standardOutput());
    } catch (const FatalError& error) {
      // The owed line end could not be written: a failure, not a clean end.
      reportIoError(error);
    }
  }
  endProcess(status);
}

}  // namespace polloss
