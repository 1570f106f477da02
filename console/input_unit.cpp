#include "console/input_unit.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "base/fatal_error.h"
#include "base/platform.h"

namespace polloss {

namespace {

constexpr std::size_t kInitialBufferSize = 128;
constexpr char kEndOfInputMark = 0x1A;
constexpr int kHangUpGraceMs = 100;

void growBuffer(InputUnit& unit) {
  std::size_t size = unit.buffer.empty() ? kInitialBufferSize : unit.buffer.size() * 2;
  if (size <= unit.buffer.size()) raiseInputError(unit, kRecordTooLong);
  try {
    unit.buffer.resize(size);
  } catch (const std::bad_alloc&) {
    raiseInputError(unit, kRecordTooLong);
  } catch (const std::length_error&) {
    raiseInputError(unit, kRecordTooLong);
  }
}

// Index of the first LF in [from, to), or `to`.
std::size_t findLineFeed(const InputUnit& unit, std::size_t from, std::size_t to) {
  const char* base = unit.buffer.data();
  const char* found = std::find(base + from, base + to, '\n');
  return static_cast<std::size_t>(found - base);
}

// One read(2) into the free end of the buffer; returns the bytes delivered.
std::size_t readMore(InputUnit& unit, std::size_t asked, bool console) {
  ReadResult result = readSome(unit.fd, unit.buffer.data() + unit.aheadEnd, asked);
  if (result.count > 0) return static_cast<std::size_t>(result.count);
  if (result.count == 0 || result.error == EPIPE) raiseInputError(unit, kEndOfFile);
  // A terminal that hangs up aborts the read: let its console event end the
  // run before this read reports.
  if (console && result.error == EIO) awaitConsoleEvent(kHangUpGraceMs);
  raiseInputError(unit, kReadError, result.error);
}

// Reads until the data read ahead holds an LF; returns its index.
std::size_t fillLine(InputUnit& unit, bool console) {
  for (;;) {
    if (unit.aheadEnd == unit.buffer.size()) growBuffer(unit);
    std::size_t asked = console ? unit.buffer.size() - unit.aheadEnd : 1;
    std::size_t got = readMore(unit, asked, console);
    std::size_t start = unit.aheadEnd;
    unit.aheadEnd += got;
    // A console delivery short of what was asked is all there is for now:
    // its last line ends with it. got < asked, so there is room for the LF.
    if (console && got < asked && unit.buffer[unit.aheadEnd - 1] != '\n') {
      unit.buffer[unit.aheadEnd++] = '\n';
    }
    std::size_t lineFeed = findLineFeed(unit, start, unit.aheadEnd);
    if (lineFeed < unit.aheadEnd) return lineFeed;
  }
}

void moveReadAheadToFront(InputUnit& unit) {
  std::size_t length = unit.aheadEnd - unit.aheadBegin;
  if (length > 0) std::memmove(unit.buffer.data(), unit.buffer.data() + unit.aheadBegin, length);
  unit.aheadBegin = 0;
  unit.aheadEnd = length;
}

}  // namespace

bool readsFromConsole(const InputUnit& unit) { return isCharacterDevice(unit.fd); }

void releasePromptBeforeRead(InputUnit& unit) {
  if (unit.sharedOutput != nullptr && readsFromConsole(unit)) releasePrompt(*unit.sharedOutput);
}

void readRecord(InputUnit& unit) {
  bool console = readsFromConsole(unit);
  if (console && unit.sharedOutput != nullptr) lineFeedBeforeFetch(*unit.sharedOutput);

  std::size_t lineFeed = findLineFeed(unit, unit.aheadBegin, unit.aheadEnd);
  if (lineFeed == unit.aheadEnd) {
    moveReadAheadToFront(unit);
    lineFeed = fillLine(unit, console);
  }
  unit.recordBegin = unit.aheadBegin;
  unit.recordEnd = lineFeed;
  if (unit.recordEnd > unit.recordBegin && unit.buffer[unit.recordEnd - 1] == '\r')
    --unit.recordEnd;
  unit.aheadBegin = lineFeed + 1;

  if (unit.recordEnd - unit.recordBegin == 1 && unit.buffer[unit.recordBegin] == kEndOfInputMark) {
    raiseInputError(unit, kEndOfFile);
  }
}

std::string_view currentRecord(const InputUnit& unit) {
  return {unit.buffer.data() + unit.recordBegin, unit.recordEnd - unit.recordBegin};
}

void raiseInputError(const InputUnit& unit, MessageCode code, int osError) {
  raiseUnitError(code, unit.number, unit.fileName, osError);
}

}  // namespace polloss
