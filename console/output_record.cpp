#include "console/output_record.h"

#include "base/fatal_error.h"
#include "base/platform.h"
#include "console/fixed_field.h"

namespace polloss {

struct OutputUnitAccess {
  static detail::OutputState& of(OutputUnit& unit) { return unit.state_; }
  static const detail::OutputState& of(const OutputUnit& unit) { return unit.state_; }
};

namespace {

using State = detail::OutputState;

bool writable(const State& unit) { return !unit.closed && !unit.cut; }

std::uint64_t inputMark(const State& unit) {
  return unit.input.usedMark != nullptr ? unit.input.usedMark(unit.input.input) : 0;
}

// Makes room for a piece of `bytes` more, so that adding it cannot fail half
// way (memory may run out: the ending still writes what is held).
void reserveForPiece(State& unit, std::size_t bytes) {
  if (unit.pieces.size() == unit.pieces.capacity()) unit.pieces.reserve(2 * unit.pieces.size() + 8);
  unit.held.reserve(unit.held.size() + bytes);
}

// Ends the piece of `held` that the bytes appended since the last one make.
void endPiece(State& unit) { unit.pieces.push_back({unit.held.size(), inputMark(unit)}); }

void holdLineFeed(State& unit) {
  reserveForPiece(unit, 1);
  unit.held += '\n';
  endPiece(unit);
}

// The bytes one write may carry whole from `held`, decided afresh for a pipe.
std::size_t wholeLimit(State& unit) {
  if (unit.wholeLimitFixed) return unit.wholeLimit;
  WholeWrite limit = wholeWriteLimit(unit.fd);
  unit.wholeLimitFixed = limit.fixed;
  unit.wholeLimit = limit.bytes;
  return limit.bytes;
}

// The end of the next write from pieces[first]: as many whole pieces as the
// output surely takes at once, and never less than one.
std::size_t nextWriteEnd(State& unit, std::size_t first, std::size_t begin) {
  if (unit.pieces.size() - first == 1) return unit.pieces[first].end;
  std::size_t limit = wholeLimit(unit);
  std::size_t last = first;
  while (last + 1 < unit.pieces.size() && unit.pieces[last + 1].end - begin <= limit) ++last;
  return unit.pieces[last].end;
}

// A write of `held` failed after `written` of its bytes. The piece it was
// writing is not written whole, so it counts as not written at all, as do
// those after it: the lines that led to them stay in the input
// (keptInputMark), from the end of the last piece written whole. A piece cut
// short keeps its lines too: the bytes of it already out cannot be taken
// back, and the next reader computes its pass whole.
void dropHeldAfterFailure(State& unit, std::size_t written) {
  std::size_t piece = 0;
  while (piece < unit.pieces.size() && unit.pieces[piece].end <= written) ++piece;
  unit.keptInputMark = piece == 0 ? unit.writtenInputMark : unit.pieces[piece - 1].inputMark;
  unit.held.clear();
  unit.pieces.clear();
}

// Writes everything held, in as few writes as keep each record whole, then
// has the input take the records used.
void writeHeld(State& unit) {
  if (unit.pieces.empty()) return;
  if (!unit.waitsKnown) {
    unit.waits = waitStyleOf(unit.fd);
    unit.waitsKnown = true;
  }
  std::size_t begin = 0;
  for (std::size_t first = 0; first < unit.pieces.size();) {
    std::size_t end = nextWriteEnd(unit, first, begin);
    std::size_t written = 0;
    int error = writeAll(unit.fd, unit.waits, unit.held.data() + begin, end - begin, &written);
    if (error != 0) {
      dropHeldAfterFailure(unit, begin + written);
      // A record waiting for room when a console signal came stays
      // unwritten, and nothing more (an owed LF least of all) follows it.
      if (error == kConsoleSignalError) {
        unit.cut = true;
        raiseConsoleEvent();
      }
      raiseUnitError(kWriteError, unit.number, unit.fileName, error);
    }
    while (first < unit.pieces.size() && unit.pieces[first].end <= end) ++first;
    begin = end;
  }
  unit.writtenInputMark = unit.pieces.back().inputMark;
  unit.held.clear();
  unit.pieces.clear();
  if (unit.input.takeUsed != nullptr && !unit.takesLeftToEnding) {
    unit.input.takeUsed(unit.input.input);
  }
}

// Whether a finished record may wait for the next: never with a terminal
// or a console, and only while the input's next record needs no call.
bool holdsRecord(State& unit) {
  if (!unit.blocksKnown) {
    unit.blocksKnown = true;
    unit.blocks = unit.input.nextRecordReadAhead != nullptr && !isTerminal(unit.fd);
    if (unit.blocks) unit.held.reserve(kOutputBlockBytes + 512);
  }
  return unit.blocks && unit.held.size() < kOutputBlockBytes &&
         unit.input.nextRecordReadAhead(unit.input.input);
}

void startRecord(State& unit) {
  unit.record.assign(1, ' ');
  unit.column = 0;
}

// Puts `text` at the current column; a skip before it leaves blanks.
void put(State& unit, std::string_view text) {
  std::size_t end = unit.column + text.size();
  if (unit.record.size() < end) unit.record.resize(end, ' ');
  unit.record.replace(unit.column, text.size(), text);
  unit.column = end;
}

// Adds the bytes of a finished record (withCr) or of a released prompt.
void holdLine(State& unit, bool withCr) {
  reserveForPiece(unit, unit.record.size() + 2);
  if (unit.line.promptOpen) {
    unit.held += unit.record;
  } else {
    if (unit.line.lineEndOwed) unit.held += '\n';
    unit.held.append(unit.record, 1);
  }
  if (withCr) unit.held += '\r';
  endPiece(unit);
}

void finishRecord(State& unit) {
  holdLine(unit, true);
  unit.line.lineEndOwed = true;
  unit.line.promptOpen = false;
  if (!holdsRecord(unit)) writeHeld(unit);
}

}  // namespace

void setInputLink(OutputUnit& unit, const InputLink& link) {
  OutputUnitAccess::of(unit).input = link;
}

void writeRecord(OutputUnit& output, OutputLayout layout, std::span<const float> values) {
  State& unit = OutputUnitAccess::of(output);
  if (!writable(unit)) return;
  if (unit.line.promptHeld) {
    unit.line.promptHeld = false;
    unit.column = unit.record.size();
  } else {
    startRecord(unit);
  }
  std::size_t nextValue = 0;
  bool hold = false;
  for (const OutputItem& item : layout) {
    switch (item.kind) {
      case OutputItemKind::text:
        put(unit, item.text);
        break;
      case OutputItemKind::fixedField:
        put(unit, formatFixed(values[nextValue++], item.width, item.decimals));
        break;
      case OutputItemKind::skip:
        unit.column += static_cast<std::size_t>(item.width);
        break;
      case OutputItemKind::lineBreak:
        finishRecord(unit);
        startRecord(unit);
        break;
      case OutputItemKind::hold:
        hold = true;
        break;
    }
  }
  if (hold) {
    unit.line.promptHeld = true;
  } else {
    finishRecord(unit);
  }
}

void releasePrompt(OutputUnit& output) {
  State& unit = OutputUnitAccess::of(output);
  if (!writable(unit) || !unit.line.promptHeld) return;
  holdLine(unit, false);
  unit.line.lineEndOwed = false;
  unit.line.promptOpen = true;
  unit.line.promptHeld = false;
  unit.record.clear();
  writeHeld(unit);
}

void lineFeedBeforeFetch(OutputUnit& output) {
  State& unit = OutputUnitAccess::of(output);
  if (!writable(unit)) return;
  if (unit.line.lineEndOwed) holdLineFeed(unit);
  unit.line.lineEndOwed = false;
  unit.line.promptOpen = false;
  writeHeld(unit);
}

void finishOutput(OutputUnit& output) {
  State& unit = OutputUnitAccess::of(output);
  if (!writable(unit)) return;
  unit.closed = true;
  unit.line.promptHeld = false;
  unit.record.clear();
  if (unit.line.lineEndOwed) {
    unit.line.lineEndOwed = false;
    holdLineFeed(unit);
  }
  writeHeld(unit);
}

void writeHeldOutput(OutputUnit& output) {
  State& unit = OutputUnitAccess::of(output);
  if (writable(unit)) writeHeld(unit);
}

void leaveInputToEnding(OutputUnit& output) {
  OutputUnitAccess::of(output).takesLeftToEnding = true;
}

std::uint64_t keptInputMark(const OutputUnit& output) {
  return OutputUnitAccess::of(output).keptInputMark;
}

void writeLineEndBeforeReport(OutputUnit& output, int reportFd) {
  State& unit = OutputUnitAccess::of(output);
  if (!writable(unit) || !unit.line.lineEndOwed || !sameOpenFile(unit.fd, reportFd)) return;
  unit.line.lineEndOwed = false;
  WaitStyle waits = waitStyleOf(unit.fd);
  writeAll(unit.fd, waits, "\n", 1);
}

ConsoleLineState lineState(const OutputUnit& unit) { return OutputUnitAccess::of(unit).line; }

}  // namespace polloss
