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

// Writes `bytes` whatever the unit's state; callers check writable().
void emit(State& unit, std::string_view bytes) {
  if (unit.beforeWrite.call != nullptr) unit.beforeWrite.call(unit.beforeWrite.context);
  if (!unit.waitsKnown) {
    unit.waits = waitStyleOf(unit.fd);
    unit.waitsKnown = true;
  }
  int error = writeAll(unit.fd, unit.waits, bytes.data(), bytes.size());
  if (error == kConsoleSignalError) {
    // Part of the record may be out: the line stands cut, and nothing more
    // (an owed LF least of all) is written after it.
    unit.cut = true;
    raiseConsoleEvent();
  }
  if (error != 0) raiseUnitError(kWriteError, unit.number, unit.fileName, error);
}

bool writable(const State& unit) { return !unit.closed && !unit.cut; }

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

// The bytes of a finished record (withCr) or of a released prompt.
std::string lineBytes(const State& unit, bool withCr) {
  std::string bytes;
  if (unit.line.promptOpen) {
    bytes = unit.record;
  } else {
    if (unit.line.lineEndOwed) bytes = "\n";
    bytes.append(unit.record, 1);
  }
  if (withCr) bytes += '\r';
  return bytes;
}

void finishRecord(State& unit) {
  emit(unit, lineBytes(unit, true));
  unit.line.lineEndOwed = true;
  unit.line.promptOpen = false;
}

}  // namespace

void setBeforeWrite(OutputUnit& unit, UnitHook hook) { OutputUnitAccess::of(unit).beforeWrite = hook; }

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
  emit(unit, lineBytes(unit, false));
  unit.line.lineEndOwed = false;
  unit.line.promptOpen = true;
  unit.line.promptHeld = false;
  unit.record.clear();
}

void lineFeedBeforeFetch(OutputUnit& output) {
  State& unit = OutputUnitAccess::of(output);
  if (!writable(unit)) return;
  if (unit.line.lineEndOwed) emit(unit, "\n");
  unit.line.lineEndOwed = false;
  unit.line.promptOpen = false;
}

void finishOutput(OutputUnit& output) {
  State& unit = OutputUnitAccess::of(output);
  if (!writable(unit)) return;
  unit.closed = true;
  unit.line.promptHeld = false;
  unit.record.clear();
  if (unit.line.lineEndOwed) {
    unit.line.lineEndOwed = false;
    emit(unit, "\n");
  }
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
