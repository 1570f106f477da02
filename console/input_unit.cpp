#include "console/input_unit.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/fatal_error.h"

namespace polloss {

namespace {

// A console (and a one-byte reader) starts small: what the terminal delivers
// depends on what was asked. Looking ahead starts with a block that holds
// about a thousand passes of a sweep, so a look-ahead call is needed only now
// and then; a larger one would only add to the resident set.
constexpr std::size_t kFirstConsoleBuffer = 128;
constexpr std::size_t kFirstLookAheadBuffer = 16384;
constexpr char kEndOfInputMark = 0x1A;
constexpr int kHangUpGraceMs = 100;

bool looksAhead(InputMode mode) {
  return mode == InputMode::seekable || mode == InputMode::pipe || mode == InputMode::socket;
}

void decideMode(InputUnit& unit) {
  if (unit.mode != InputMode::undecided) return;
  std::lock_guard<std::mutex> hold(unit.taking);
  switch (inputSourceKind(unit.fd)) {
    case InputSourceKind::characterDevice:
      unit.mode = InputMode::console;
      return;
    case InputSourceKind::seekable:
      unit.takenOffset = fileOffset(unit.fd);
      unit.mode = unit.takenOffset >= 0 ? InputMode::seekable : InputMode::byteByByte;
      return;
    case InputSourceKind::pipe:
      // Without a pipe of its own (no descriptors left) it cannot take copies.
      unit.mode = openPipe(unit.copy.ends) == 0 ? InputMode::pipe : InputMode::byteByByte;
      return;
    case InputSourceKind::streamSocket:
      unit.mode = InputMode::socket;
      return;
    case InputSourceKind::other:
      unit.mode = InputMode::byteByByte;
      return;
  }
}

// Takes `count` more bytes after takenEnd from the file. Returns 0 or errno.
int takeBytes(InputUnit& unit, std::size_t count) {
  if (count == 0) return 0;
  int error = 0;
  if (unit.mode == InputMode::seekable) {
    error = seekTo(unit.fd, unit.takenOffset + static_cast<std::int64_t>(count));
    if (error == 0) unit.takenOffset += static_cast<std::int64_t>(count);
  } else {
    error = discardBytes(unit.fd, count);
  }
  if (error == 0) unit.takenEnd += count;
  return error;
}

// Caller holds unit.taking.
void takeOwedBytes(InputUnit& unit) {
  if (unit.takingStopped || !looksAhead(unit.mode) || unit.aheadBegin <= unit.takenEnd) return;
  int error = takeBytes(unit, unit.aheadBegin - unit.takenEnd);
  if (error != 0) raiseInputError(unit, kReadError, error);
}

void growBuffer(InputUnit& unit) {
  std::size_t first = looksAhead(unit.mode) ? kFirstLookAheadBuffer : kFirstConsoleBuffer;
  std::size_t size = unit.buffer.capacity == 0 ? first : unit.buffer.capacity * 2;
  size = std::min(size, unit.maxBufferSize);
  if (size <= unit.buffer.capacity) raiseInputError(unit, kRecordTooLong);
  void* grown = std::realloc(unit.buffer.bytes, size);
  if (grown == nullptr) raiseInputError(unit, kRecordTooLong);
  unit.buffer.bytes = static_cast<char*>(grown);
  unit.buffer.capacity = size;
}

// Index of the first LF in [from, to), or `to`.
std::size_t findLineFeed(const InputUnit& unit, std::size_t from, std::size_t to) {
  const char* base = unit.buffer.data();
  const char* found = std::find(base + from, base + to, '\n');
  return static_cast<std::size_t>(found - base);
}

// Before reading more for the record that starts at aheadBegin: everything
// seen so far is that record's or an earlier one's, so it is all taken (the
// unit may wait next, and a look-ahead call always starts at the position
// taken); the record moves to the front of the buffer, which grows when the
// record fills it.
void makeRoom(InputUnit& unit) {
  {
    std::lock_guard<std::mutex> hold(unit.taking);
    if (looksAhead(unit.mode) && !unit.takingStopped) {
      int error = takeBytes(unit, unit.aheadEnd - unit.takenEnd);
      if (error != 0) raiseInputError(unit, kReadError, error);
    }
    std::size_t length = unit.aheadEnd - unit.aheadBegin;
    if (length > 0 && unit.aheadBegin > 0) {
      std::memmove(unit.buffer.data(), unit.buffer.data() + unit.aheadBegin, length);
    }
    unit.aheadBegin = 0;
    unit.aheadEnd = length;
    unit.takenEnd = length;
  }
  if (unit.aheadEnd == unit.buffer.size()) growBuffer(unit);
}

// One look-ahead call into the free end of the buffer. A refused call
// (error) leaves nothing seen and nothing taken.
ReadResult lookAhead(InputUnit& unit) {
  char* free = unit.buffer.data() + unit.aheadEnd;
  std::size_t room = unit.buffer.size() - unit.aheadEnd;
  switch (unit.mode) {
    case InputMode::seekable:
      return readAt(unit.fd, free, room, unit.takenOffset);
    case InputMode::pipe:
      return peekPipe(unit.fd, unit.copy.ends, free, room);
    default:
      return peekSocket(unit.fd, free, room);
  }
}

// Reads more into the free end of the buffer; returns the bytes delivered.
std::size_t readMore(InputUnit& unit) {
  ReadResult result{-1, 0};
  if (looksAhead(unit.mode)) {
    result = lookAhead(unit);
    // Refused: from here on one byte per read, as for any other file.
    if (result.count < 0) {
      std::lock_guard<std::mutex> hold(unit.taking);
      unit.mode = InputMode::byteByByte;
    }
  }
  bool console = unit.mode == InputMode::console;
  if (!looksAhead(unit.mode)) {
    std::size_t asked = console ? unit.buffer.size() - unit.aheadEnd : 1;
    result = readSome(unit.fd, unit.buffer.data() + unit.aheadEnd, asked);
  }
  if (result.count > 0) return static_cast<std::size_t>(result.count);
  if (result.count == 0 || result.error == EPIPE) raiseInputError(unit, kEndOfFile);
  // A terminal that hangs up aborts the read: let its console event end the
  // run before this read reports.
  if (console && result.error == EIO) awaitConsoleEvent(kHangUpGraceMs);
  raiseInputError(unit, kReadError, result.error);
}

// Reads until the data read ahead holds an LF; returns its index.
std::size_t fillLine(InputUnit& unit) {
  for (;;) {
    makeRoom(unit);
    std::size_t asked = unit.buffer.size() - unit.aheadEnd;
    std::size_t got = readMore(unit);
    std::size_t start = unit.aheadEnd;
    unit.aheadEnd += got;
    if (!looksAhead(unit.mode)) unit.takenEnd = unit.aheadEnd;
    // A console delivery short of what was asked is all there is for now:
    // its last line ends with it. got < asked, so there is room for the LF.
    if (unit.mode == InputMode::console && got < asked &&
        unit.buffer.data()[unit.aheadEnd - 1] != '\n') {
      unit.buffer.data()[unit.aheadEnd++] = '\n';
    }
    std::size_t lineFeed = findLineFeed(unit, start, unit.aheadEnd);
    if (lineFeed < unit.aheadEnd) return lineFeed;
  }
}

}  // namespace

LineBuffer::~LineBuffer() { std::free(bytes); }

bool readsFromConsole(InputUnit& unit) {
  decideMode(unit);
  return unit.mode == InputMode::console;
}

void releasePromptBeforeRead(InputUnit& unit) {
  if (unit.sharedOutput != nullptr && readsFromConsole(unit)) releasePrompt(*unit.sharedOutput);
}

void readRecord(InputUnit& unit) {
  bool console = readsFromConsole(unit);
  if (console && unit.sharedOutput != nullptr) lineFeedBeforeFetch(*unit.sharedOutput);

  std::size_t lineFeed = findLineFeed(unit, unit.aheadBegin, unit.aheadEnd);
  if (lineFeed == unit.aheadEnd) lineFeed = fillLine(unit);
  {
    // From here the record counts as used: its bytes are owed to the file.
    std::lock_guard<std::mutex> hold(unit.taking);
    unit.recordBegin = unit.aheadBegin;
    unit.aheadBegin = lineFeed + 1;
  }
  unit.recordEnd = lineFeed;
  if (unit.recordEnd > unit.recordBegin && unit.buffer.data()[unit.recordEnd - 1] == '\r') {
    --unit.recordEnd;
  }
  if (unit.recordEnd - unit.recordBegin == 1 &&
      unit.buffer.data()[unit.recordBegin] == kEndOfInputMark) {
    raiseInputError(unit, kEndOfFile);
  }
}

std::string_view currentRecord(const InputUnit& unit) {
  return {unit.buffer.data() + unit.recordBegin, unit.recordEnd - unit.recordBegin};
}

void takeUsedInput(InputUnit& unit) {
  std::lock_guard<std::mutex> hold(unit.taking);
  takeOwedBytes(unit);
}

void stopTakingInput(InputUnit& unit) {
  std::lock_guard<std::mutex> hold(unit.taking);
  try {
    takeOwedBytes(unit);
  } catch (const FatalError&) {
    // The run ends with a report of its own already; nothing more to take.
  }
  unit.takingStopped = true;
}

void raiseInputError(const InputUnit& unit, MessageCode code, int osError) {
  raiseUnitError(code, unit.number, unit.fileName, osError);
}

}  // namespace polloss
