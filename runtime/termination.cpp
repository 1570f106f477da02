#include "runtime/termination.h"

#include <new>
#include <string_view>

#include "base/platform.h"
#include "runtime/error_report.h"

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

constexpr std::uint32_t kMathStatus = 3;

constexpr OutputItem kStopLayout[] = {textItem(" Stop - Program terminated.")};

const EventEnding& eventEnding(ConsoleEvent event) {
  for (const EventEnding& ending : kEventEndings) {
    if (ending.event == event) return ending;
  }
  return kEventEndings[0];
}

// Standard output's part of the ending, before any report: the records held
// back, then for the stop rule its message and the owed LF. Returns the
// ending the run then has: a failure of these writes is what the held
// records would have met first, had they been written at once; a console
// signal while they wait ends the run as that event.
RunEnding writeOutputFirst(OutputUnit& output, const RunEnding& ending) {
  try {
    if (!std::holds_alternative<StopEnding>(ending)) {
      writeHeldOutput(output);
      return ending;
    }
    // The message continues the prompt that asked for the stop line, held
    // when the input is no console: one record, so that the line stays in
    // the input unless the message is out too.
    writeRecord(output, kStopLayout, {});
    finishOutput(output);
    return ending;
  } catch (const UnitError& error) {
    return error;
  } catch (const ConsoleEventRaised& event) {
    if (std::holds_alternative<ConsoleEventRaised>(ending)) return ending;
    return event;
  } catch (const std::bad_alloc&) {
    return kOutOfMemoryError;
  }
}

void report(OutputUnit& output, const RunEnding& ending) {
  if (const auto* error = std::get_if<UnitError>(&ending)) reportIoError(output, *error);
  if (const auto* error = std::get_if<MathError>(&ending)) reportMathError(*error);
  if (const auto* event = std::get_if<ConsoleEventRaised>(&ending)) {
    reportError(kEventAbort, eventEnding(event->event).name);
  }
}

void closeOutput(OutputUnit& output) {
  try {
    finishOutput(output);
  } catch (const UnitError&) {
    // The report has said how the run ends; the same dead output again
    // would only repeat it.
  } catch (const ConsoleEventRaised&) {
    // The wait was given up: the run is ending already.
  } catch (const std::bad_alloc&) {
    // No room to hold the LF: the report has been written all the same.
  }
}

}  // namespace

std::uint32_t endingStatus(const RunEnding& ending) {
  if (const auto* error = std::get_if<UnitError>(&ending)) return error->code;
  if (std::holds_alternative<MathError>(ending)) return kMathStatus;
  if (const auto* event = std::get_if<ConsoleEventRaised>(&ending)) {
    return eventEnding(event->event).status;
  }
  return 0;
}

void endRun(InputUnit& input, OutputUnit& output, RunEnding ending) {
  if (!std::holds_alternative<ConsoleEventRaised>(ending) && consoleSignalWaiting()) {
    ending = ConsoleEventRaised{takeConsoleEvent()};
  }
  leaveInputToEnding(output);
  if (std::holds_alternative<ConsoleEventRaised>(ending)) limitWaits(kEventEndingWaitMs);
  ending = writeOutputFirst(output, ending);
  // Written first, taken after: a run killed in between has lost no line.
  // Bytes once seen that a take would wait for were taken by another reader:
  // waiting would only take someone else's.
  limitWaits(0);
  stopTakingInput(input, keptInputMark(output));
  limitWaits(-1);
  if (std::holds_alternative<StopEnding>(ending)) endProcess(0);
  if (std::holds_alternative<ConsoleEventRaised>(ending)) limitWaits(kEventEndingWaitMs);
  report(output, ending);
  closeOutput(output);
  endProcess(endingStatus(ending));
}

}  // namespace polloss
