// The process's own two units: standard input (unit 5, "CONIN$") and standard
// output (unit 6, "CONOUT$"), coupled as coupleUnits says.
#pragma once

#include "console/input_unit.h"
#include "console/output_record.h"

namespace polloss {

InputUnit& standardInput();
OutputUnit& standardOutput();

// The hooks that couple an input and an output unit:
//   after every write on `output`, `input` takes the records it has used
//   (takeUsedInput), so the file position stands after what led to it;
//   `output` holds finished records back while `input` has its next record
//   read ahead (nextRecordReadAhead), and writes them (writeHeldOutput)
//   before `input` makes any call that may wait for more;
//   before every console fetch on `input`, `output` releases a held prompt
//   and pays an owed LF (releasePrompt, lineFeedBeforeFetch), so the user
//   types on the prompt's line.
// The process's units are coupled when they are made; tests couple their own.
void coupleUnits(InputUnit& input, OutputUnit& output);

}  // namespace polloss
