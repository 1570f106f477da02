#include "console/process_units.h"

namespace polloss {

namespace {

// Made together, on first use, so that each knows the other before any
// thread can reach them.
struct ProcessUnits {
  InputUnit input;
  OutputUnit output;
  ProcessUnits() {
    input.sharedOutput = &output;
    output.input = &input;
  }
};

ProcessUnits& processUnits() {
  static ProcessUnits units;
  return units;
}

}  // namespace

OutputUnit& standardOutput() { return processUnits().output; }

InputUnit& standardInput() { return processUnits().input; }

}  // namespace polloss
