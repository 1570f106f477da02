#include "console/process_units.h"

namespace polloss {

namespace {

void takeUsedInputOf(void* input) { takeUsedInput(*static_cast<InputUnit*>(input)); }

void prepareConsoleRead(void* output) {
  OutputUnit& unit = *static_cast<OutputUnit*>(output);
  releasePrompt(unit);
  lineFeedBeforeFetch(unit);
}

// Made together, on first use, so that each knows the other before either
// reads or writes.
struct ProcessUnits {
  InputUnit input{0};
  OutputUnit output{1};
  ProcessUnits() { coupleUnits(input, output); }
};

ProcessUnits& processUnits() {
  static ProcessUnits units;
  return units;
}

}  // namespace

void coupleUnits(InputUnit& input, OutputUnit& output) {
  setBeforeWrite(output, UnitHook{takeUsedInputOf, &input});
  setBeforeConsoleRead(input, UnitHook{prepareConsoleRead, &output});
}

OutputUnit& standardOutput() { return processUnits().output; }

InputUnit& standardInput() { return processUnits().input; }

}  // namespace polloss
