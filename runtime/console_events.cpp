/*
 * An event thread waits for console events and ends the run on one, taking the report's name and
 * the exit status from a small table.
 */
#include "runtime/console_events.h"

#include <cstdint>
#include <string_view>

#include "runtime/error_report.h"
#include "runtime/termination.h"

namespace polloss {

namespace {

struct EventEnding {
  ConsoleEvent event;
  std::string_view name;
  std::uint32_t status;
};

constexpr EventEnding kEventEndings[] = {
    {ConsoleEvent::interrupt, "control-C", 0},
    {ConsoleEvent::breakKey, "control-BREAK", 1},
    {ConsoleEvent::close, "window-CLOSE", 2},
};

void eventThread(void* output) {
  for (;;) handleConsoleEvent(*static_cast<OutputUnit*>(output), waitConsoleEvent());
}

}  // namespace

bool installConsoleEvents(OutputUnit& output) { return routeConsoleSignals(eventThread, &output); }

void handleConsoleEvent(OutputUnit& output, ConsoleEvent event) {
  for (const EventEnding& ending : kEventEndings) {
    if (ending.event != event) continue;
    // The claim comes before any output, so a run the dialogue thread is already ending gets no
    // second report; the event thread then waits again.
    if (!claimEndingForEvent()) return;
    settleInputForEnding(output);
    reportError(kEventAbort, ending.name);
    finishRun(output, ending.status);
  }
}

}  // namespace polloss
