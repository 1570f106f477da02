// The input unit: standard input read record by record.
//
// A record is one line: the bytes before an LF, less one CR directly before
// it. From a redirected input (file, pipe, socket) bytes are read one per
// read(2) and never past the record's LF, so a following process sharing the
// file offset sees the rest. From a console, what the terminal delivers is
// taken at once; a delivery short of the asked size with no LF is completed
// with an LF.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "base/message_catalogue.h"
#include "console/output_record.h"

namespace polloss {

struct InputUnit {
  int fd = 0;
  int number = 5;
  const char* fileName = "CONIN$";
  // The output whose ConsoleLineState the reads share when fd is a console.
  OutputUnit* sharedOutput = nullptr;
  std::vector<char> buffer;     // grows by doubling
  std::size_t recordBegin = 0;  // current record: [recordBegin, recordEnd)
  std::size_t recordEnd = 0;
  std::size_t aheadBegin = 0;  // read but not yet used: [aheadBegin, aheadEnd)
  std::size_t aheadEnd = 0;
};

// True when the unit's fd is a console (a character device), tested afresh
// at each call since nothing promises the answer stays the same.
bool readsFromConsole(const InputUnit& unit);

// At the start of each read: a console read first shows the held prompt.
void releasePromptBeforeRead(InputUnit& unit);

// Makes the next line the current record. Throws FatalError:
//   24 at end of input ("abc" with no LF at the end of a redirected input,
//      a record that is exactly "\x1A", a read of 0 bytes, EPIPE);
//   39 for any other failed read (a hung-up terminal's read first waits a
//      moment for the hang-up event to end the run);
//   22 when the buffer cannot grow;
//   38 (unit 6) when the LF owed to the console cannot be written.
// "ab\r\n" -> record "ab"; "a\rb\n" -> record "a\rb"; "\r\r\n" -> "\r".
void readRecord(InputUnit& unit);

// The current record, valid until the next readRecord.
std::string_view currentRecord(const InputUnit& unit);

[[noreturn]] void raiseInputError(const InputUnit& unit, MessageCode code, int osError = 0);

}  // namespace polloss
