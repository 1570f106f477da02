// The process's own two units: standard input (unit 5, "CONIN$") and standard
// output (unit 6, "CONOUT$"). When standard input is a console the reads share
// standard output's line state; whatever the kind, every write through
// standard output first takes the records standard input has used.
#pragma once

#include "console/input_unit.h"
#include "console/output_record.h"

namespace polloss {

InputUnit& standardInput();
OutputUnit& standardOutput();

}  // namespace polloss
