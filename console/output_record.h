// Output records: the console line discipline of standard output.
//
// A record's first character is a spacing control (always a blank here) that
// is not written. A finished record ends with CR alone and owes its LF until
// something follows. A statement ending in a hold item is a prompt: it waits
// unwritten until the next console read releases it, so the user types on the
// prompt's line. Every finished record, released prompt and lone LF is one
// write(2), made at once; a failed write throws FatalError 38 for the unit.
#pragma once

#include <mutex>
#include <span>
#include <string>
#include <string_view>

namespace polloss {

struct InputUnit;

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

struct OutputUnit {
  int fd = 1;
  int number = 6;
  const char* fileName = "CONOUT$";
  ConsoleLineState line;
  std::string record;      // column 1 (index 0) is the spacing control
  std::size_t column = 0;  // index where the next item goes
  bool closed = false;     // set by finishOutput; a closed unit writes nothing more
  std::mutex inUse;        // held by whichever thread is writing through the unit
  // Standard input, when this is standard output: the records it has used
  // are taken from its file before every write (takeUsedInput).
  InputUnit* input = nullptr;
};

// Every function below that writes first takes the records `input` has used,
// but for writeLineEndBeforeReport, whose caller has settled the input.
//
// Writes one statement. Examples, starting from a fresh unit:
//   {text " Maximum", lineBreak}      -> "Maximum\r" then "\n\r" (two writes)
//   {text " Enter ", hold}            -> nothing yet; promptHeld set
//   then {text " Done"}               -> continues the held record: "Enter  Done\r"
void writeRecord(OutputUnit& unit, OutputLayout layout, std::span<const float> values);

// Writes a held prompt with no line end (LF first when one is owed):
//   owed LF, held " Enter " -> "\nEnter "; promptOpen set.
// Does nothing when no prompt is held.
void releasePrompt(OutputUnit& unit);

// Before an input line is fetched from the console: writes an owed LF, then
// marks the line as owing nothing and having no open prompt.
void lineFeedBeforeFetch(OutputUnit& unit);

// Closes the unit at program end: writes an owed LF; a held prompt is
// dropped unwritten. Returns false, doing nothing, when another thread is
// writing through the unit at this moment (so the end never waits on it).
bool finishOutput(OutputUnit& unit);

// Before a report that goes to this very handle: pays an owed LF so the report
// starts on a line of its own. A failure is ignored: the report that follows
// meets the same handle and says what there is to say.
void writeLineEndBeforeReport(OutputUnit& unit);

}  // namespace polloss
