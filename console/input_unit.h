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
//                     taking is a vmsplice(2) of exactly the bytes used,
//                     which leaves the rest of a packet in the pipe when its
//                     writer makes packets (O_DIRECT), from the start or from
//                     any point on (a read(2) would drop it); a FIFO open for
//                     writing too is taken with read(2);
//   stream socket     recv(2) with MSG_PEEK; taking is a read(2) of exactly
//                     the bytes used;
//   SOCK_SEQPACKET socket: one whole packet per read(2), taken as it is read
//                     (a part of a packet cannot be left behind: the rest of
//                     it would be lost);
//   datagram socket   refused at the first fetch with error 39: it has no end
//                     of input, and a datagram can be lost;
//   anything else, or when the look-ahead call is refused: one byte per
//                     read(2) (per vmsplice from a pipe), never past the
//                     record's LF.
// The position taken never passes the LF of the last record used. Bytes of a
// record still being read are taken before the unit waits for more (so a
// writer pausing mid-line costs no CPU), and the records used are taken by
// takeUsedInput, which the process's units call after every write and the
// ending calls once its output is out: whenever the process has written or
// ended, the position stands exactly after the same bytes that one-byte
// reads would have taken.
//
// Before any call that may wait for input (a fetch that finds no LF in what
// it has read ahead) the unit calls its before-wait hook: the process's
// units write the output they hold back there, so a program that feeds
// polloss and waits for each answer never waits for ever.
//
// Every wait of a fetch or a take also watches the console signals; a fetch
// that reads ahead looks for one before each look-ahead call, and every
// kRecordsBetweenEventChecks records, even when it need not wait. A console
// signal ends the fetch with ConsoleEventRaised, before the next record
// counts as used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/message_catalogue.h"
#include "base/platform.h"
#include "console/output_record.h"

namespace polloss {

// How the unit reads, decided at the first fetch.
enum class InputMode : unsigned char {
  undecided,
  console,
  seekable,
  pipe,
  socket,
  packets,
  byteByByte,
};

// The line buffer holds at most this many bytes by default: a line that
// fills it without an LF ends the read with error 22.
constexpr std::size_t kDefaultMaxLineBuffer = std::size_t{256} << 20;  // 256 MiB

// Records fetched between two looks for a console signal when no call was
// made for them (a look-ahead block can hold many thousands).
constexpr unsigned kRecordsBetweenEventChecks = 65536;

// A malloc'd byte buffer, grown with realloc so that a large one can move its
// pages instead of copying them.
struct LineBuffer {
  char* bytes = nullptr;
  std::size_t capacity = 0;

  LineBuffer() = default;
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;
  ~LineBuffer();
};

// The unit's own pipe for copies of a piped standard input.
struct CopyPipe {
  PipeEnds ends;
  CopyPipe() = default;
  CopyPipe(const CopyPipe&) = delete;
  CopyPipe& operator=(const CopyPipe&) = delete;
  ~CopyPipe() { closePipe(ends); }
};

namespace detail {
// The unit's state; only input_unit.cpp looks inside.
struct InputState {
  int fd = 0;
  int number = 5;
  const char* fileName = "CONIN$";
  std::size_t maxBufferSize = kDefaultMaxLineBuffer;
  InputMode mode = InputMode::undecided;
  WaitStyle waits = WaitStyle::noWaitCall;
  LineBuffer buffer;            // grows by doubling, up to maxBufferSize
  std::size_t recordBegin = 0;  // current record: [recordBegin, recordEnd)
  std::size_t recordEnd = 0;
  std::size_t aheadBegin = 0;  // read but not yet used: [aheadBegin, aheadEnd)
  std::size_t aheadEnd = 0;
  // Looking ahead: [takenEnd, aheadEnd) is seen but not taken from the file;
  // [takenEnd, aheadBegin), when not empty, is used and owed to the file.
  std::size_t takenEnd = 0;
  std::int64_t takenOffset = 0;   // seekable: the file offset of takenEnd
  std::uint64_t bufferStart = 0;  // bytes of the input before buffer index 0
  CopyPipe copy;                  // pipe: where tee(2) puts its copies
  bool exactPipeTakes = false;    // a pipe open for reading alone: takeFromPipe
  bool takingStopped = false;     // the run is ending: nothing more is taken
  unsigned recordsUntilEventCheck = kRecordsBetweenEventChecks;
  UnitHook beforeConsoleRead;
  UnitHook beforeWait;
};
}  // namespace detail

// Standard input (unit 5, "CONIN$") on descriptor `fd`; a line that fills
// `maxLineBuffer` bytes without an LF ends the read with error 22.
class InputUnit {
 public:
  explicit InputUnit(int fd = 0, std::size_t maxLineBuffer = kDefaultMaxLineBuffer) {
    state_.fd = fd;
    state_.maxBufferSize = maxLineBuffer;
  }

 private:
  friend struct InputUnitAccess;  // input_unit.cpp
  detail::InputState state_;
};

// Before every fetch from a console the unit calls `hook`: the process's
// units release standard output's held prompt and pay its owed LF there, so
// the user types on the prompt's line (see process_units).
void setBeforeConsoleRead(InputUnit& unit, UnitHook hook);

// Before a fetch makes a call that may wait for input, whatever the input is,
// the unit calls `hook`: the process's units write the output held back.
void setBeforeWait(InputUnit& unit, UnitHook hook);

// True when the unit reads from a console (a character device). Decides the
// unit's mode when no fetch has yet.
bool readsFromConsole(InputUnit& input);

// Makes the next line the current record. Throws UnitError:
//   24 at end of input ("abc" with no LF at the end of a redirected input,
//      a record that is exactly "\x1A", a read of 0 bytes, EPIPE);
//   39 for any other failed read, and for a datagram socket (ESOCKTNOSUPPORT);
//   22 when the line fills maxLineBuffer bytes without an LF, or the buffer
//      cannot grow;
// and ConsoleEventRaised when a console signal arrives (a hung-up terminal's
// failed read first waits a moment for the hang-up's signal). The console
// hook's own errors pass through.
// "ab\r\n" -> record "ab"; "a\rb\n" -> record "a\rb"; "\r\r\n" -> "\r".
void readRecord(InputUnit& input);

// The current record, valid until the next readRecord.
std::string_view currentRecord(const InputUnit& input);

// True when the next record is already read ahead whole and not yet taken,
// so that the next fetch makes no call; never for a console, a packet socket
// or one read byte by byte. "a\nb\n" from a file, after
// the first fetch: true; "a\nb" or "a\n" alone: false.
bool nextRecordReadAhead(const InputUnit& input);

// How far the records used reach: the number of input bytes up to and with
// the last record's LF. "a\nbc\n", two records used: 5.
std::uint64_t usedInputMark(const InputUnit& input);

// Takes from the file the bytes of the records used and not yet taken (none
// unless the unit looks ahead). Call before anything is written. Throws
// UnitError 39 when the file refuses, ConsoleEventRaised when a console
// signal arrives while the take waits. "a\nb\n" from a file, one record
// used: the file offset goes from 0 to 2.
void takeUsedInput(InputUnit& input);

// For the ending, before its report: takes the used bytes as takeUsedInput
// does, but none beyond `upTo` (a usedInputMark; the output of the records
// after it was never written), then stops all taking. A failure or a console
// signal is ignored: the run ends anyway. Calling it again does nothing.
void stopTakingInput(InputUnit& input, std::uint64_t upTo = kAllUsedInput);

// The size of the line buffer now (it grows by doubling as lines need).
std::size_t lineBufferSize(const InputUnit& unit);

[[noreturn]] void raiseInputError(const InputUnit& unit, MessageCode code, int osError = 0);

}  // namespace polloss
