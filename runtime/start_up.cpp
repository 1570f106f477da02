#include "runtime/start_up.h"

#include "console/output_record.h"
#include "runtime/console_events.h"
#include "base/platform.h"
#include "console/process_units.h"
#include "runtime/termination.h"

namespace polloss {

namespace {

constexpr OutputItem kStopLayout[] = {textItem(" Stop - Program terminated.")};

}  // namespace

void startRun() {
  clearFloatingPointFlags();
  installConsoleEvents();
  clearFloatingPointFlags();
  maskFloatingPointExceptions();
}

void stopRun() {
  claimEndingForDialogue();
  releasePrompt(standardOutput());
  writeRecord(standardOutput(), kStopLayout, {});
  // Closed here, not in finishRun, so that an output refusing its last LF
  // ends the run with error 38 instead of a clean status.
  closeUnits();
  finishRun(0);
}

}  // namespace polloss
