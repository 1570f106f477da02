#include "console/process_units.h"

namespace polloss {

OutputUnit& standardOutput() {
  static OutputUnit unit;
  return unit;
}

InputUnit& standardInput() {
  static InputUnit unit = [] {
    InputUnit made;
    made.sharedOutput = &standardOutput();
    return made;
  }();
  return unit;
}

}  // namespace polloss
