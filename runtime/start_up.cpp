#include "runtime/start_up.h"

#include "base/platform.h"
#include "console/output_record.h"
#include "runtime/console_events.h"
#include "runtime/termination.h"

namespace polloss {

namespace {

constexpr OutputItem kStopLayout[] = {textItem(" Stop - Program terminated.")};

}  // namespace

void startRun(OutputUnit& output) {
  clearFloatingPointFlags();
  // Nothing about the dialogue needs the event thread: without it the console
  // signals keep their default actions.
  installConsoleEvents(output);
  clearFloatingPointFlags();
  maskFloatingPointExceptions();
}

void stopRun(OutputUnit& output) {
  claimEndingForDialogue();
  settleInputForEnding(output);
  releasePrompt(output);
  writeRecord(output, kStopLayout, {});
  // Closed here, not in finishRun, so that an output refusing its last LF
  // ends the run with error 38 instead of a clean status.
  closeUnits(output);
  finishRun(output, 0);
}

}  // namespace polloss
