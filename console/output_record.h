// Output records: the console line discipline of standard output.
//
// A record's first character is a spacing control (always a blank here) that
// is not written. A finished record ends with CR alone and owes its LF until
// something follows. A statement ending in a hold item is a prompt: it waits
// unwritten until the next console read releases it, so the user types on the
// prompt's line. Every finished record, released prompt and lone LF is one
// write(2), made at once.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/platform.h"

namespace polloss {

enum class OutputItemKind { text, fixedField, skip, lineBreak, hold };

// One item of a layout. text uses `text`; fixedField uses width and decimals
// and takes the next value; skip uses width as the column count.
struct OutputItem {
  OutputItemKind kind;
  std::string_view text = {};
  int width = 0;
  int decimals = 0;
};

constexpr OutputItem textItem(std::string_view text) { return {OutputItemKind::text, text}; }
constexpr OutputItem fixedItem(int width, int decimals) {
  return {OutputItemKind::fixedField, {}, width, decimals};
}
constexpr OutputItem skipItem(int columns) { return {OutputItemKind::skip, {}, columns}; }
constexpr OutputItem lineBreakItem() { return {OutputItemKind::lineBreak}; }
constexpr OutputItem holdItem() { return {OutputItemKind::hold}; }

using OutputLayout = std::span<const OutputItem>;

// The state of the output line, shared with the reads when standard input is
// a console.
struct ConsoleLineState {
  bool lineEndOwed = false;  // last record ended with CR; its LF is owed
  bool promptOpen = false;   // a prompt stands on the line with no line end
  bool promptHeld = false;   // the record buffer holds an unwritten prompt
};

// A call a unit makes before it does something (see setBeforeWrite and
// setBeforeConsoleRead): `call(context)`. It may throw what the unit's own
// operations throw.
struct UnitHook {
  void (*call)(void* context) = nullptr;
  void* context = nullptr;
};

namespace detail {
// The unit's state; only output_record.cpp looks inside.
struct OutputState {
  int fd = 1;
  int number = 6;
  const char* fileName = "CONOUT$";
  WaitStyle waits = WaitStyle::never;
  bool waitsKnown = false;
  ConsoleLineState line;
  std::string record;      // column 1 (index 0) is the spacing control
  std::size_t column = 0;  // index where the next item goes
  bool closed = false;     // finishOutput ran; nothing more is written
  bool cut = false;        // a console event gave up a write: nothing more is written
  UnitHook beforeWrite;
};
}  // namespace detail

// Standard output (unit 6, "CONOUT$") on descriptor `fd`.
class OutputUnit {
 public:
  explicit OutputUnit(int fd = 1) { state_.fd = fd; }

 private:
  friend struct OutputUnitAccess;  // output_record.cpp
  detail::OutputState state_;
};

// Every write first calls `hook`: the process's units take the records
// standard input has used (takeUsedInput), so that the file position always
// stands after the bytes that led to what is written.
void setBeforeWrite(OutputUnit& unit, UnitHook hook);

// Writes one statement. Examples, starting from a fresh unit:
//   {text " Maximum", lineBreak}      -> "Maximum\r" then "\n\r" (two writes)
//   {text " Enter ", hold}            -> nothing yet; promptHeld set
//   then {text " Done"}               -> continues the held record: "Enter  Done\r"
// A failed write throws UnitError 38 for the unit. A console signal that
// arrives while the write waits for room throws ConsoleEventRaised; the
// record may then stand cut short, and the unit writes nothing more (not
// even an owed LF): the run ends with no further byte on standard output.
void writeRecord(OutputUnit& output, OutputLayout layout, std::span<const float> values);

// Writes a held prompt with no line end (LF first when one is owed):
//   owed LF, held " Enter " -> "\nEnter "; promptOpen set.
// Does nothing when no prompt is held.
void releasePrompt(OutputUnit& output);

// Before an input line is fetched from the console: writes an owed LF, then
// marks the line as owing nothing and having no open prompt.
void lineFeedBeforeFetch(OutputUnit& output);

// Closes the unit at program end: writes an owed LF; a held prompt is
// dropped unwritten. Throws as writeRecord does. A second call, or a call
// after a cut write, writes nothing.
void finishOutput(OutputUnit& output);

// Before a report written to `reportFd`: when that is the very open file the
// unit writes to, pays an owed LF so the report starts on a line of its own.
// A failure is ignored: the report that follows meets the same file and says
// what there is to say.
void writeLineEndBeforeReport(OutputUnit& output, int reportFd);

// The line state, as the next write will see it.
ConsoleLineState lineState(const OutputUnit& unit);

}  // namespace polloss
