#include "console/output_record.h"

#include "base/fatal_error.h"
#include "base/platform.h"
#include "console/fixed_field.h"
#include "console/input_unit.h"

namespace polloss {

namespace {

void emit(OutputUnit& unit, const std::string& bytes) {
  if (unit.input != nullptr) takeUsedInput(*unit.input);
  int error = writeAll(unit.fd, bytes.data(), bytes.size());
  if (error != 0) raiseUnitError(kWriteError, unit.number, unit.fileName, error);
}

void startRecord(OutputUnit& unit) {
  unit.record.assign(1, ' ');
  unit.column = 0;
}

// Puts `text` at the current column; a skip before it leaves blanks.
void put(OutputUnit& unit, std::string_view text) {
  std::size_t end = unit.column + text.size();
  if (unit.record.size() < end) unit.record.resize(end, ' ');
  unit.record.replace(unit.column, text.size(), text);
  unit.column = end;
}

// The bytes of a finished record (withCr) or of a released prompt.
std::string lineBytes(const OutputUnit& unit, bool withCr) {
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

void finishRecord(OutputUnit& unit) {
  emit(unit, lineBytes(unit, true));
  unit.line.lineEndOwed = true;
  unit.line.promptOpen = false;
}

}  // namespace

void writeRecord(OutputUnit& unit, OutputLayout layout, std::span<const float> values) {
  std::lock_guard<std::mutex> guard(unit.inUse);
  if (unit.closed) return;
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

void releasePrompt(OutputUnit& unit) {
  std::lock_guard<std::mutex> guard(unit.inUse);
  if (unit.closed || !unit.line.promptHeld) return;
  emit(unit, lineBytes(unit, false));
  unit.line.lineEndOwed = false;
  unit.line.promptOpen = true;
  unit.line.promptHeld = false;
  unit.record.clear();
}

void lineFeedBeforeFetch(OutputUnit& unit) {
  std::lock_guard<std::mutex> guard(unit.inUse);
  if (unit.closed) return;
  if (unit.line.lineEndOwed) emit(unit, "\n");
  unit.line.lineEndOwed = false;
  unit.line.promptOpen = false;
}

bool finishOutput(OutputUnit& unit) {
  std::unique_lock<std::mutex> guard(unit.inUse, std::try_to_lock);
  if (!guard.owns_lock()) return false;
  if (unit.closed) return true;
  unit.closed = true;
  unit.line.promptHeld = false;
  unit.record.clear();
  if (unit.line.lineEndOwed) {
    unit.line.lineEndOwed = false;
    emit(unit, "\n");
  }
  return true;
}

void writeLineEndBeforeReport(OutputUnit& unit) {
  std::lock_guard<std::mutex> guard(unit.inUse);
  if (unit.closed || !unit.line.lineEndOwed) return;
  unit.line.lineEndOwed = false;
  writeAll(unit.fd, "\n", 1);
}

}  // namespace polloss
