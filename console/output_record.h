// Output records: the console line discipline of standard output.
//
// A record's first character is a spacing control (always a blank here) that
// is not written. A finished record ends with CR alone and owes its LF until
// something follows. A statement ending in a hold item is a prompt: it waits
// unwritten until the next console read releases it, so the user types on the
// prompt's line.
//
// Every finished record, released prompt and lone LF is one write(2), made at
// once, unless the unit writes in blocks: when it writes to no terminal and
// its input (see InputLink) is no console, a finished record is held back
// while the input has the next record read ahead, and the records held go
// out together (one write when the output surely takes them whole) when
// the input is about to wait (writeHeldOutput), when they reach
// kOutputBlockBytes, or when the run ends. After each write the input takes
// the records used, so the input never stands past a record whose output is
// not out, and a run killed at any moment loses no line: its result is
// written, or the line is still in the input, or (between a write and its
// take) both.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// A call a unit makes before it does something (see setBeforeConsoleRead
// and setBeforeWait): `call(context)`. It may throw what the unit's own
// operations throw.
struct UnitHook {
  void (*call)(void* context) = nullptr;
  void* context = nullptr;
};

// What an output unit asks of the input unit it is coupled with (see
// coupleUnits): whether the next input record is read ahead (so holding a
// record back costs no wait), how far the records used reach, and to take
// them after a write. May throw what the input unit's operations throw.
struct InputLink {
  void* input = nullptr;
  bool (*nextRecordReadAhead)(void* input) = nullptr;
  std::uint64_t (*usedMark)(void* input) = nullptr;
  void (*takeUsed)(void* input) = nullptr;
};

// An input mark past every record used.
constexpr std::uint64_t kAllUsedInput = UINT64_MAX;

// The most bytes a block of records held back grows to before it is written.
constexpr std::size_t kOutputBlockBytes = 65536;

// What the unit holds back: `bytes`, cut into pieces that each end with a
// record (a record, a released prompt or a lone LF), each with the input
// mark that stood when it was finished.
struct HeldPiece {
  std::size_t end;
  std::uint64_t inputMark;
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
  InputLink input;
  bool blocksKnown = false;
  bool blocks = false;             // records may be held back (see writeHeldOutput)
  bool takesLeftToEnding = false;  // writes no longer have the input take
  bool wholeLimitFixed = false;
  std::size_t wholeLimit = 0;                   // wholeWriteLimit, when fixed
  std::string held;                             // finished bytes not yet written
  std::vector<HeldPiece> pieces;                // where each piece of `held` ends
  std::uint64_t writtenInputMark = 0;           // the mark of the last piece written whole
  std::uint64_t keptInputMark = kAllUsedInput;  // see keptInputMark()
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

// Couples the unit with its input: after every write the input takes the
// records it has used (takeUsedInput), so that the file position stands
// after the bytes that led to what is written; and the unit writes in blocks
// when it is no terminal (isTerminal) and the input says its next record is
// read ahead (never for a console).
void setInputLink(OutputUnit& unit, const InputLink& link);

// Writes one statement. Examples, starting from a fresh unit:
//   {text " Maximum", lineBreak}      -> "Maximum\r" then "\n\r" (two writes)
//   {text " Enter ", hold}            -> nothing yet; promptHeld set
//   then {text " Done"}               -> continues the held record: "Enter  Done\r"
// In blocks, a finished record waits with those held before it while the
// input's next record is read ahead and they hold fewer than
// kOutputBlockBytes. A failed write throws UnitError 38 for the unit; the
// records held after the one it failed on are dropped. A console signal that
// arrives while the write waits for room throws ConsoleEventRaised; the
// unit writes nothing more (not even an owed LF). Either way the record it
// was writing counts as not written (keptInputMark). A piece of a block goes
// out only where the output surely takes it whole (a pipe that holds bytes
// takes at most PIPE_BUF bytes of whole records at a time), so a record is
// rarely cut short; a socket, or a pipe that another writer fills, may still
// take part of one.
void writeRecord(OutputUnit& output, OutputLayout layout, std::span<const float> values);

// Writes the records held back, then has the input take the records used.
// Called before the input waits, and by the ending. Throws as writeRecord.
void writeHeldOutput(OutputUnit& output);

// For the ending: from now on writes leave the take of used input to the
// ending (stopTakingInput), which must not wait for it.
void leaveInputToEnding(OutputUnit& output);

// After a write that failed or that a console signal cut short: the input
// mark of the last record written whole, beyond which the lines used led to
// output never written whole (the record it was writing, cut short or not,
// and those held after it) and must stay in the input; kAllUsedInput
// otherwise. Records with marks 110, 120 and 130 held after one written at
// mark 100: a write failing on the first gives 100; one cut short half way
// into the second gives 110.
std::uint64_t keptInputMark(const OutputUnit& output);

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
