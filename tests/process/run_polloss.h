// A small harness that runs the built polloss binary as a user would: with
// standard input from a file, a pipe or a pseudo-terminal, standard output to
// a file, a pipe, a pipe without a reader, nowhere (closed), or the very file
// that standard error writes to. Every child is reaped with a deadline and
// killed (and reported as timed out) when it overstays it.
#pragma once

#include <sys/types.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "support/dialogue_bytes.h"

namespace polloss_test {

// Path of the binary under test.
const char* pollossBinary();

// --- Expected byte sequences ----------------------------------------------

// The dialogue's own bytes (title, prompts, pass lines, stop tail).
using testsupport::kAxialPrompt;
using testsupport::kRecrPrompt;
using testsupport::kStopMessage;
using testsupport::kTitle;
using testsupport::kXmitPrompt;
using testsupport::redirectedPassLine;
using testsupport::redirectedStopTail;
using testsupport::resultRecord;

// Report lines as they reach standard error (text stream: LF -> CR LF).
std::string severeReportLine(int number, const std::string& text);
std::string endOfFileReport();        // severe (24), unit 5
std::string syntaxErrorReport();      // severe (59), unit 5
std::string conversionErrorReport();  // severe (64), unit 5
std::string writeErrorReport();       // severe (38), unit 6
std::string systemErrorLine(const std::string& description);
std::string mathReportHead(int number, const std::string& text);
std::string consoleEventReport(const std::string& eventName);

// Bytes with CR, LF and other control characters spelled out, for messages.
std::string printable(const std::string& bytes);

// Checks that `err` is exactly `head` followed by a well-formed traceback
// block: the 79-column header and 1 to 20 frame lines, at least one of which
// names the image "polloss", and nothing after them.
::testing::AssertionResult IsReportWithTraceback(const std::string& err, const std::string& head);

// The same for several reports in a row, each followed by its traceback.
::testing::AssertionResult AreReportsWithTracebacks(const std::string& err,
                                                    const std::vector<std::string>& heads);

// --- Passes and what they write ---------------------------------------------

// One pass as input: 3 dB each, opposite senses.
inline const std::string kPass = "3,3\nRI\nLE\n";

// `count` passes of kPass as input, and the lines they write to an output
// that is no terminal (redirectedPassLine with the fields "  -9.57" and
// "-167.09"):
//   passesOf(2) -> "3,3\nRI\nLE\n3,3\nRI\nLE\n"    passLines(0) -> ""
std::string passesOf(std::size_t count);
std::string passLines(std::size_t count);

// How many result records `out` holds, counted by `label`, a text each
// record holds once: "Minimum Loss" counts the records begun, "Maximum Loss"
// those written as far as their second field.
//   resultsIn(kTitle + passLines(3), "Maximum Loss") -> 3
//   resultsIn(kTitle, "Minimum Loss") -> 0   (the title has no "Minimum Loss")
std::size_t resultsIn(const std::string& out, const std::string& label);

// --- Descriptors and the child's state ----------------------------------------

// What `fd` yields from where it stands until end of file or the first
// failed read. fileContents reads a regular file whole: it rewinds it first.
std::string readAllFrom(int fd);
std::string fileContents(int fd);

// The bytes of the file at `path`; "" when it cannot be read.
std::string fileContents(const std::string& path);

// A new directory under $TMPDIR (or /tmp) named `stem` and six random
// characters, as mkdtemp makes it; "" when it cannot be made.
//   makeTempDirectory("polloss-tilt") -> "/tmp/polloss-tilt-a8Zq1x"
std::string makeTempDirectory(const std::string& stem);

// The bytes waiting in the pipe `fd` (FIONREAD), or -1 when it cannot say.
int pipeBytes(int fd);

// The state letter of the child's first thread as /proc shows it ('R'
// running, 'S' asleep, ...), or '?' when it cannot be read (it has gone).
char threadState(pid_t pid);

// Waits (up to 5 s) until the child's first thread sleeps and `settled`
// holds; false when it never did.
template <typename Condition>
bool waitUntilAsleep(pid_t pid, Condition settled) {
  for (int tries = 0; tries < 2500; ++tries) {
    if (threadState(pid) == 'S' && settled()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// --- Redirected runs --------------------------------------------------------

enum class InputKind {
  File,           // a regular file holding `input`
  Pipe,           // a pipe fed with `input`, then closed
  DevNull,        // /dev/null: a character device, so taken for a console
  Directory,      // a directory: every read fails (EISDIR)
  WriteOnlyFile,  // a file open for writing only: every read fails (EBADF)
};

enum class OutputKind {
  File,               // a regular file of its own
  Pipe,               // a pipe that the harness drains
  Closed,             // descriptor 1 closed
  PipeWithoutReader,  // a pipe whose read end is closed before the start
  SameFileAsStderr,   // one open file on both descriptors 1 and 2
};

struct Invocation {
  std::string input;
  InputKind in = InputKind::File;
  OutputKind out = OutputKind::File;
  // The command run; empty means the binary alone, without arguments.
  std::vector<std::string> argv;
  int timeoutMs = 10000;
  // Output pipe only: once this many bytes have arrived, the harness closes
  // its read end (the reader goes away). With `inputAfterReaderGone`, the
  // input pipe is fed only after that.
  std::size_t closeOutputAfter = 0;
  bool inputAfterReaderGone = false;
  // Output pipe only: once this many bytes have arrived, `signal` is sent to
  // the child (aimed at its first thread with tgkill when `threadDirected`),
  // and the input is fed only after that.
  std::size_t signalAfterOutput = 0;
  int signal = 0;
  bool threadDirected = false;
};

struct Outcome {
  std::string out;     // standard output; both streams for SameFileAsStderr
  std::string err;     // standard error (empty for SameFileAsStderr)
  int exitCode = -1;   // exit status, or -1 when not exited normally
  int termSignal = 0;  // signal that ended the child, if any
  bool timedOut = false;
  std::string describe() const;
};

Outcome runPolloss(const Invocation& invocation);

// Starts `argv` (empty: the binary alone) with `in`, `out` and `err` as its
// descriptors 0, 1 and 2 (-1: closed) and no other, default signal dispositions and an
// empty signal mask, and returns its pid; the caller closes its own copies
// and reaps the child. Also makes temporary files for such runs: unlinked,
// open for reading and writing (close-on-exec), holding `contents`, at
// offset 0.
pid_t startPolloss(int in, int out, int err, const std::vector<std::string>& argv = {});
int makeTempFile(const std::string& contents);

// --- Pseudo-terminal sessions -----------------------------------------------

// Runs the binary with a pseudo-terminal as its controlling terminal. Output
// post-processing and echo are off on the terminal, so the master sees the
// program's bytes exactly; canonical input and signal keys stay on (^C, ^\,
// ^D). Standard error goes to a pipe unless `stderrToTerminal` is set.
class TerminalSession {
 public:
  struct Options {
    bool stderrToTerminal = false;
    // When set, standard input is a regular file with these bytes instead of
    // the terminal (the terminal stays the controlling terminal).
    bool stdinFromFile = false;
    std::string stdinBytes;
    // When set, standard output goes to a regular file instead.
    bool stdoutToFile = false;
  };

  explicit TerminalSession(const Options& options);
  TerminalSession() : TerminalSession(Options{}) {}
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Types bytes at the terminal.
  void type(const std::string& bytes);

  // Reads from the terminal until the transcript holds at least `length`
  // bytes, the terminal closes, or `timeoutMs` passes.
  void readUntilLength(std::size_t length, int timeoutMs = 5000);

  // Waits until everything read so far equals `expected` (or the wait times
  // out) and checks the whole transcript against it.
  ::testing::AssertionResult expectTranscript(const std::string& expected, int timeoutMs = 5000);

  // Reads the terminal until it reports that the other side has gone.
  void drain(int timeoutMs = 5000);

  // Closes the master side of the terminal (a hang-up).
  void closeMaster();

  // Waits for the child to end; kills it when it overstays. Collects the
  // standard-error pipe and any standard-output file.
  void finish(int timeoutMs = 10000);

  const std::string& transcript() const { return transcript_; }
  const std::string& err() const { return err_; }
  const std::string& outFile() const { return outFile_; }
  int exitCode() const { return exitCode_; }
  int termSignal() const { return termSignal_; }
  bool timedOut() const { return timedOut_; }
  std::string describe() const;

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  int errRead_ = -1;
  int outFileFd_ = -1;
  std::string transcript_;
  std::string err_;
  std::string outFile_;
  int exitCode_ = -1;
  int termSignal_ = 0;
  bool timedOut_ = false;
  bool reaped_ = false;
};

}  // namespace polloss_test
