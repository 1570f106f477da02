/*
 * Couples an input and an output unit through void-pointer callbacks: each unit is handed its
 * partner's address, so both must stay alive and unmoved while either is in use.
 */
#include "console/process_units.h"

namespace polloss {

namespace {

// The cast is unchecked: `input` must be the InputUnit address that coupleUnits passed on.
InputUnit& inputOf(void* input) { return *static_cast<InputUnit*>(input); }

void takeUsedInputOf(void* input) { takeUsedInput(inputOf(input)); }
bool nextRecordReadAheadOf(void* input) { return nextRecordReadAhead(inputOf(input)); }
std::uint64_t usedInputMarkOf(void* input) { return usedInputMark(inputOf(input)); }

void writeHeldOutputOf(void* output) { writeHeldOutput(*static_cast<OutputUnit*>(output)); }

void prepareConsoleRead(void* output) {
  OutputUnit& unit = *static_cast<OutputUnit*>(output);
  releasePrompt(unit);
  lineFeedBeforeFetch(unit);
}

// Made together, on first use, so that each knows the other before either
// reads or writes.
struct ProcessUnits {
  InputUnit input{0};
  // Declared after `input`, so destroyed before it: the link to `input` outlives this unit.
  OutputUnit output{1};
  ProcessUnits() { coupleUnits(input, output); }
};

ProcessUnits& processUnits() {
  // Built once, even if threads race to the first call; both accessors share it.
  static ProcessUnits units;
  return units;
}

}  // namespace

void coupleUnits(InputUnit& input, OutputUnit& output) {
  setInputLink(output, InputLink{&input, nextRecordReadAheadOf, usedInputMarkOf, takeUsedInputOf});
  setBeforeConsoleRead(input, UnitHook{prepareConsoleRead, &output});
  setBeforeWait(input, UnitHook{writeHeldOutputOf, &output});
}

OutputUnit& standardOutput() { return processUnits().output; }

InputUnit& standardInput() { return processUnits().input; }

}  // namespace polloss
