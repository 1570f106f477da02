// The input unit: standard input read record by record.
//
// A record is one line: the bytes before an LF, less one CR directly before
// it. What kind of file standard input is gets decided once, at the first
// fetch: nothing but the process itself could change it later, and it does
// not. From a console, what the terminal delivers is taken at once; a
// delivery short of the asked size with no LF is completed with an LF.
//
// From a redirected input the unit looks ahead without taking, so that a
// process sharing the file offset (`(polloss; cat) < file`) gets exactly the
// bytes after the last record used:
//   seekable file     pread(2) a block at the position taken so far; taking
//                     is an lseek(2) over the bytes used;
//   pipe or FIFO      tee(2) into a pipe of the unit's own and read the copy;
//                     taking is a read(2) of exactly the bytes used;
//   stream socket     recv(2) with MSG_PEEK; taking as for a pipe;
//   anything else, or when the look-ahead call is refused: one byte per
//                     read(2), never past the record's LF.
// The position taken never passes the LF of the last record used. Bytes of a
// record still being read are taken before the unit waits for more (so a
// writer pausing mid-line costs no CPU), and the records used are taken by
// takeUsedInput, which every write and every ending calls first: whenever
// the process writes or ends, the position stands exactly after the same
// bytes that one-byte reads would have taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "base/message_catalogue.h"
#include "base/platform.h"
#include "console/output_record.h"

namespace polloss {

// How the unit reads, decided at the first fetch.
enum class InputMode : unsigned char { undecided, console, seekable, pipe, socket, byteByByte };

// The line buffer holds at most this many bytes by default: a line that
// fills it without an LF ends the read with error 22.
constexpr std::size_t kDefaultMaxLineBuffer = std::size_t{256} << 20;  // 256 MiB

// A malloc'd byte buffer, grown with realloc so that a large one can move its
// pages instead of copying them.
struct LineBuffer {
  char* bytes = nullptr;
  std::size_t capacity = 0;

  LineBuffer() = default;
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;
  ~LineBuffer();
  std::size_t size() const { return capacity; }
  char* data() { return bytes; }
  const char* data() const { return bytes; }
};

// The unit's own pipe for copies of a piped standard input.
struct CopyPipe {
  PipeEnds ends;
  CopyPipe() = default;
  CopyPipe(const CopyPipe&) = delete;
  CopyPipe& operator=(const CopyPipe&) = delete;
  ~CopyPipe() { closePipe(ends); }
};

struct InputUnit {
  int fd = 0;
  int number = 5;
  const char* fileName = "CONIN$";
  // The output whose ConsoleLineState the reads share when fd is a console.
  OutputUnit* sharedOutput = nullptr;
  std::size_t maxBufferSize = kDefaultMaxLineBuffer;
  InputMode mode = InputMode::undecided;
  LineBuffer buffer;            // grows by doubling, up to maxBufferSize
  std::size_t recordBegin = 0;  // current record: [recordBegin, recordEnd)
  std::size_t recordEnd = 0;
  std::size_t aheadBegin = 0;  // read but not yet used: [aheadBegin, aheadEnd)
  std::size_t aheadEnd = 0;
  // Looking ahead: [takenEnd, aheadEnd) is seen but not taken from the file;
  // [takenEnd, aheadBegin), when not empty, is used and owed to the file.
  std::size_t takenEnd = 0;
  std::int64_t takenOffset = 0;  // seekable: the file offset of takenEnd
  CopyPipe copy;                 // pipe: where tee(2) puts its copies
  // Held while the bookkeeping above changes or bytes are taken; never while
  // another lock is taken.
  std::mutex taking;
  bool takingStopped = false;  // the run is ending: nothing more is taken
};

// True when the unit reads from a console (a character device). Decides the
// unit's mode when no fetch has yet.
bool readsFromConsole(InputUnit& unit);

// At the start of each read: a console read first shows the held prompt.
void releasePromptBeforeRead(InputUnit& unit);

// Makes the next line the current record. Throws FatalError:
//   24 at end of input ("abc" with no LF at the end of a redirected input,
//      a record that is exactly "\x1A", a read of 0 bytes, EPIPE);
//   39 for any other failed read (a hung-up terminal's read first waits a
//      moment for the hang-up event to end the run);
//   22 when the line fills maxBufferSize bytes without an LF, or the buffer
//      cannot grow;
//   38 (unit 6) when the LF owed to the console cannot be written.
// "ab\r\n" -> record "ab"; "a\rb\n" -> record "a\rb"; "\r\r\n" -> "\r".
void readRecord(InputUnit& unit);

// The current record, valid until the next readRecord.
std::string_view currentRecord(const InputUnit& unit);

// Takes from the file the bytes of the records used and not yet taken (none
// unless the unit looks ahead). Call before anything is written. Throws
// FatalError 39 when the file refuses. "a\nb\n" from a file, one record
// used: the file offset goes from 0 to 2.
void takeUsedInput(InputUnit& unit);

// For the thread that ends the run, once the ending is its own and before its
// report: takes the used bytes as takeUsedInput does (a failure is ignored:
// the run ends anyway) and stops all taking, so that no thread takes another
// byte before the process ends. Calling it again does nothing.
void stopTakingInput(InputUnit& unit);

[[noreturn]] void raiseInputError(const InputUnit& unit, MessageCode code, int osError = 0);

}  // namespace polloss
