#include "console/input_unit.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/fatal_error.h"

namespace polloss {

struct InputUnitAccess {
  static detail::InputState& of(InputUnit& unit) { return unit.state_; }
  static const detail::InputState& of(const InputUnit& unit) { return unit.state_; }
};

namespace {

using State = detail::InputState;

// A console (and a one-byte reader) starts small: what the terminal delivers
// depends on what was asked. Looking ahead starts with a block that holds
// about a thousand passes of a sweep, so a look-ahead call is needed only now
// and then; a larger one would only add to the resident set.
constexpr std::size_t kFirstConsoleBuffer = 128;
constexpr std::size_t kFirstLookAheadBuffer = 16384;
constexpr char kEndOfInputMark = 0x1A;
constexpr int kHangUpGraceMs = 100;

[[noreturn]] void raiseError(const State& unit, MessageCode code, int osError = 0) {
  raiseUnitError(code, unit.number, unit.fileName, osError);
}

// A failed platform call: a console signal ends the run, anything else is
// error `code`.
[[noreturn]] void raiseFailure(const State& unit, MessageCode code, int error) {
  if (error == kConsoleSignalError) raiseConsoleEvent();
  raiseError(unit, code, error);
}

bool looksAhead(InputMode mode) {
  return mode == InputMode::seekable || mode == InputMode::pipe || mode == InputMode::socket;
}

void decideMode(State& unit) {
  if (unit.mode != InputMode::undecided) return;
  unit.waits = waitStyleOf(unit.fd);
  switch (inputSourceKind(unit.fd)) {
    case InputSourceKind::characterDevice:
      unit.mode = InputMode::console;
      // Whatever a console delivers at once is what there is: a read must
      // wait for it, not be cut short (a short delivery ends its line).
      unit.waits = WaitStyle::pollFirst;
      return;
    case InputSourceKind::seekable:
      unit.takenOffset = fileOffset(unit.fd);
      unit.mode = unit.takenOffset >= 0 ? InputMode::seekable : InputMode::byteByByte;
      return;
    case InputSourceKind::pipe:
      unit.exactPipeTakes = openForReadingOnly(unit.fd);
      // Without a pipe of its own (no descriptors left) it cannot take copies.
      unit.mode = openPipe(unit.copy.ends) == 0 ? InputMode::pipe : InputMode::byteByByte;
      return;
    case InputSourceKind::streamSocket:
      unit.mode = InputMode::socket;
      return;
    case InputSourceKind::packetSocket:
      unit.mode = InputMode::packets;
      return;
    case InputSourceKind::datagramSocket:
      // No end of input would ever come, and a datagram may be lost.
      raiseError(unit, kReadError, ESOCKTNOSUPPORT);
    case InputSourceKind::other:
      unit.mode = InputMode::byteByByte;
      return;
  }
}

// Takes up to `size` bytes from the front of the input into `buffer`: from a
// pipe exactly those, even out of a packet whose rest a read would drop.
ReadResult takeSome(State& unit, char* buffer, std::size_t size) {
  if (unit.exactPipeTakes) return takeFromPipe(unit.fd, buffer, size);
  return readSome(unit.fd, unit.waits, buffer, size);
}

// Takes `count` more bytes after takenEnd from the file, counting each part
// as it goes, so that a take cut short by a console signal is not repeated.
void takeBytes(State& unit, std::size_t count) {
  if (unit.mode == InputMode::seekable) {
    int error = seekTo(unit.fd, unit.takenOffset + static_cast<std::int64_t>(count));
    if (error != 0) raiseError(unit, kReadError, error);
    unit.takenOffset += static_cast<std::int64_t>(count);
    unit.takenEnd += count;
    return;
  }
  // Large enough that the lines of a whole block of output go in one read.
  char scratch[16384];
  while (count > 0) {
    ReadResult part = takeSome(unit, scratch, std::min(count, sizeof scratch));
    // The bytes seen are gone: another reader of the pipe took them.
    if (part.count == 0) raiseError(unit, kReadError, EPIPE);
    if (part.count < 0) raiseFailure(unit, kReadError, part.error);
    unit.takenEnd += static_cast<std::size_t>(part.count);
    count -= static_cast<std::size_t>(part.count);
  }
}

// Takes the used bytes not yet taken, up to input mark `upTo`.
void takeOwedBytes(State& unit, std::uint64_t upTo = kAllUsedInput) {
  if (unit.takingStopped || !looksAhead(unit.mode)) return;
  std::uint64_t end = std::min<std::uint64_t>(unit.bufferStart + unit.aheadBegin, upTo);
  std::uint64_t taken = unit.bufferStart + unit.takenEnd;
  if (end > taken) takeBytes(unit, static_cast<std::size_t>(end - taken));
}

void growBuffer(State& unit) {
  bool large = looksAhead(unit.mode) || unit.mode == InputMode::packets;
  std::size_t first = large ? kFirstLookAheadBuffer : kFirstConsoleBuffer;
  std::size_t size = unit.buffer.capacity == 0 ? first : unit.buffer.capacity * 2;
  size = std::min(size, unit.maxBufferSize);
  if (size <= unit.buffer.capacity) raiseError(unit, kRecordTooLong);
  void* grown = std::realloc(unit.buffer.bytes, size);
  if (grown == nullptr) raiseError(unit, kRecordTooLong);
  unit.buffer.bytes = static_cast<char*>(grown);
  unit.buffer.capacity = size;
}

// Index of the first LF in [from, to), or `to`.
std::size_t findLineFeed(const State& unit, std::size_t from, std::size_t to) {
  const char* base = unit.buffer.bytes;
  const char* found = std::find(base + from, base + to, '\n');
  return static_cast<std::size_t>(found - base);
}

// Before reading more for the record that starts at aheadBegin: everything
// seen so far is that record's or an earlier one's, so it is all taken (the
// unit may wait next, and a look-ahead call always starts at the position
// taken); the record moves to the front of the buffer, which grows when the
// record fills it.
void makeRoom(State& unit) {
  if (looksAhead(unit.mode) && !unit.takingStopped) takeBytes(unit, unit.aheadEnd - unit.takenEnd);
  std::size_t length = unit.aheadEnd - unit.aheadBegin;
  if (length > 0 && unit.aheadBegin > 0) {
    std::memmove(unit.buffer.bytes, unit.buffer.bytes + unit.aheadBegin, length);
  }
  unit.bufferStart += unit.aheadBegin;
  unit.aheadBegin = 0;
  unit.aheadEnd = length;
  unit.takenEnd = length;
  if (unit.aheadEnd == unit.buffer.capacity) growBuffer(unit);
}

// One look-ahead call into the free end of the buffer. A refused call
// (error) leaves nothing seen and nothing taken.
ReadResult lookAhead(const State& unit) {
  char* free = unit.buffer.bytes + unit.aheadEnd;
  std::size_t room = unit.buffer.capacity - unit.aheadEnd;
  switch (unit.mode) {
    case InputMode::seekable:
      return readAt(unit.fd, free, room, unit.takenOffset);
    case InputMode::pipe:
      return peekPipe(unit.fd, unit.copy.ends, free, room);
    default:
      return peekSocket(unit.fd, free, room);
  }
}

// One whole packet into the free end of the buffer, grown to hold it.
ReadResult readPacket(State& unit) {
  ReadResult size = nextPacketSize(unit.fd);
  if (size.count <= 0) return size;
  while (unit.buffer.capacity - unit.aheadEnd < static_cast<std::size_t>(size.count)) {
    growBuffer(unit);
  }
  return readSome(unit.fd, unit.waits, unit.buffer.bytes + unit.aheadEnd,
                  unit.buffer.capacity - unit.aheadEnd);
}

// Reads more into the free end of the buffer; returns the bytes delivered.
std::size_t readMore(State& unit) {
  ReadResult result{-1, 0};
  if (looksAhead(unit.mode)) {
    result = lookAhead(unit);
    if (result.error == kConsoleSignalError) raiseConsoleEvent();
    // Refused: from here on one byte per read, as for any other file.
    if (result.count < 0) unit.mode = InputMode::byteByByte;
  } else if (unit.mode == InputMode::packets) {
    result = readPacket(unit);
  }
  bool console = unit.mode == InputMode::console;
  if (console) {
    result = readSome(unit.fd, unit.waits, unit.buffer.bytes + unit.aheadEnd,
                      unit.buffer.capacity - unit.aheadEnd);
  } else if (unit.mode == InputMode::byteByByte) {
    result = takeSome(unit, unit.buffer.bytes + unit.aheadEnd, 1);
  }
  if (result.count > 0) return static_cast<std::size_t>(result.count);
  if (result.count == 0 || result.error == EPIPE) raiseError(unit, kEndOfFile);
  // A terminal that hangs up aborts the read a moment before its SIGHUP
  // arrives: the hang-up, not the failed read, says how the run ends.
  if (console && result.error == EIO && awaitConsoleSignal(kHangUpGraceMs)) raiseConsoleEvent();
  raiseFailure(unit, kReadError, result.error);
}

// Reads until the data read ahead holds an LF; returns its index.
std::size_t fillLine(State& unit) {
  for (;;) {
    // A look-ahead call need not wait, so the unit looks for a console signal
    // first, while nothing of the record being read is taken yet.
    if (unit.mode != InputMode::console && unit.mode != InputMode::byteByByte &&
        consoleSignalWaiting()) {
      raiseConsoleEvent();
    }
    makeRoom(unit);
    std::size_t asked = unit.buffer.capacity - unit.aheadEnd;
    std::size_t got = readMore(unit);
    std::size_t start = unit.aheadEnd;
    unit.aheadEnd += got;
    if (!looksAhead(unit.mode)) unit.takenEnd = unit.aheadEnd;
    // A console delivery short of what was asked is all there is for now:
    // its last line ends with it. got < asked, so there is room for the LF.
    if (unit.mode == InputMode::console && got < asked &&
        unit.buffer.bytes[unit.aheadEnd - 1] != '\n') {
      unit.buffer.bytes[unit.aheadEnd++] = '\n';
    }
    std::size_t lineFeed = findLineFeed(unit, start, unit.aheadEnd);
    if (lineFeed < unit.aheadEnd) return lineFeed;
  }
}

// Records already read ahead need no call at all: now and then the unit
// looks for a console signal on its own, before the next record counts as
// used.
void checkForConsoleEvent(State& unit) {
  if (--unit.recordsUntilEventCheck > 0) return;
  unit.recordsUntilEventCheck = kRecordsBetweenEventChecks;
  if (consoleSignalWaiting()) raiseConsoleEvent();
}

}  // namespace

LineBuffer::~LineBuffer() { std::free(bytes); }

void setBeforeConsoleRead(InputUnit& unit, UnitHook hook) {
  InputUnitAccess::of(unit).beforeConsoleRead = hook;
}

void setBeforeWait(InputUnit& unit, UnitHook hook) { InputUnitAccess::of(unit).beforeWait = hook; }

bool readsFromConsole(InputUnit& input) {
  State& unit = InputUnitAccess::of(input);
  decideMode(unit);
  return unit.mode == InputMode::console;
}

void readRecord(InputUnit& input) {
  State& unit = InputUnitAccess::of(input);
  if (readsFromConsole(input)) {
    if (unit.beforeConsoleRead.call != nullptr) unit.beforeConsoleRead.call(unit.beforeConsoleRead.context);
  } else {
    checkForConsoleEvent(unit);
  }
  std::size_t lineFeed = findLineFeed(unit, unit.aheadBegin, unit.aheadEnd);
  if (lineFeed == unit.aheadEnd) {
    if (unit.beforeWait.call != nullptr) unit.beforeWait.call(unit.beforeWait.context);
    lineFeed = fillLine(unit);
  }
  // From here the record counts as used: its bytes are owed to the file.
  unit.recordBegin = unit.aheadBegin;
  unit.aheadBegin = lineFeed + 1;
  unit.recordEnd = lineFeed;
  if (unit.recordEnd > unit.recordBegin && unit.buffer.bytes[unit.recordEnd - 1] == '\r') {
    --unit.recordEnd;
  }
  if (unit.recordEnd - unit.recordBegin == 1 &&
      unit.buffer.bytes[unit.recordBegin] == kEndOfInputMark) {
    raiseError(unit, kEndOfFile);
  }
}

std::string_view currentRecord(const InputUnit& input) {
  const State& unit = InputUnitAccess::of(input);
  return {unit.buffer.bytes + unit.recordBegin, unit.recordEnd - unit.recordBegin};
}

bool nextRecordReadAhead(const InputUnit& input) {
  const State& unit = InputUnitAccess::of(input);
  // A packet is taken as it is read: a record held back for its lines would
  // be lost with a killed run.
  if (!looksAhead(unit.mode) || unit.aheadBegin == unit.aheadEnd) return false;
  return findLineFeed(unit, unit.aheadBegin, unit.aheadEnd) < unit.aheadEnd;
}

std::uint64_t usedInputMark(const InputUnit& input) {
  const State& unit = InputUnitAccess::of(input);
  return unit.bufferStart + unit.aheadBegin;
}

void takeUsedInput(InputUnit& input) { takeOwedBytes(InputUnitAccess::of(input)); }

void stopTakingInput(InputUnit& input, std::uint64_t upTo) {
  State& unit = InputUnitAccess::of(input);
  try {
    takeOwedBytes(unit, upTo);
  } catch (const UnitError&) {
    // The run ends with a report of its own already; nothing more to take.
  } catch (const ConsoleEventRaised&) {
    // Already ending: the signal only cut the take short.
  }
  unit.takingStopped = true;
}

std::size_t lineBufferSize(const InputUnit& unit) {
  return InputUnitAccess::of(unit).buffer.capacity;
}

void raiseInputError(const InputUnit& unit, MessageCode code, int osError) {
  raiseError(InputUnitAccess::of(unit), code, osError);
}

}  // namespace polloss
