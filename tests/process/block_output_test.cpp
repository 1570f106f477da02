// Output in blocks: with standard output no terminal and standard input no
// console, results wait while the next input line is already read ahead, and
// go out together before the run could wait for input, before any report and
// at every ending; the input is taken after they are out.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "process/run_polloss.h"
#include "support/child_process.h"
#include "support/sanitized_build.h"

namespace polloss_test {
namespace {

using Clock = std::chrono::steady_clock;

const std::string kPassLine = redirectedPassLine("  -9.57", "-167.09");

// The passes whose results make one block of 64 KiB.
const std::size_t kPassesPerBlock = (65536 + kPassLine.size() - 1) / kPassLine.size();

// --- A program that talks to polloss through pipes ------------------------------

// Reads `fd` into `seen` until it holds `results` results, or the deadline
// passes (false).
bool readResults(int fd, std::string& seen, std::size_t results, Clock::time_point deadline) {
  while (resultsIn(seen, "Maximum Loss") < results || seen.empty() || seen.back() != '\r') {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd readable{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
      return false;
    }
    char buffer[4096];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

// A driver writes a pass, waits for its result, then writes the next: the
// result must come while the driver waits, however the lines are cut into
// writes. A run that held a result back while waiting for input would hang;
// the deadline fails the test instead.
TEST(BlockOutput, ADriverWaitingForEachResultGetsItWhileItWaits) {
  struct Style {
    const char* name;
    std::string first;  // written before the first result is awaited
    std::string next;   // before each later one
    std::string last;   // then, to end the run
    std::size_t lastPasses;
  };
  const Style styles[] = {
      {"one pass per write", kPass, kPass, "0,0\n", 0},
      {"the next pass's first line sent ahead", kPass + "3,3\n", "RI\nLE\n3,3\n", "RI\nLE\n0,0\n",
       1},
      {"two passes per write", kPass + kPass, kPass + kPass, "0,0\n", 0},
  };
  constexpr std::size_t kRounds = 40;
  for (const Style& style : styles) {
    SCOPED_TRACE(style.name);
    int in[2];
    int out[2];
    ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    int errFd = makeTempFile("");
    pid_t pid = startPolloss(in[0], out[1], errFd);
    ::close(in[0]);
    ::close(out[1]);
    const std::size_t perRound = style.first.size() / kPass.size();
    std::string seen;
    bool answered = true;
    for (std::size_t round = 0; round < kRounds && answered; ++round) {
      const std::string& bytes = round == 0 ? style.first : style.next;
      ASSERT_EQ(::write(in[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
      answered = readResults(out[0], seen, (round + 1) * perRound,
                             Clock::now() + std::chrono::seconds(10));
    }
    EXPECT_TRUE(answered) << "no result while the driver waited, after "
                          << resultsIn(seen, "Maximum Loss") << " results";
    ASSERT_EQ(::write(in[1], style.last.data(), style.last.size()),
              static_cast<ssize_t>(style.last.size()));
    ::close(in[1]);
    seen += readAllFrom(out[0]);
    ::close(out[0]);
    testsupport::ChildEnd end =
        testsupport::reapChild(pid, Clock::now() + std::chrono::seconds(10));
    EXPECT_EQ(end.exitCode, 0) << printable(fileContents(errFd));
    const std::size_t total = kRounds * perRound + style.lastPasses;
    if (answered) {
      EXPECT_TRUE(seen == kTitle + passLines(total) + redirectedStopTail())
          << seen.size() << " bytes written";
    }
    ::close(errFd);
  }
}

// --- Endings while results are held -------------------------------------------

// An error a few blocks into a run: every result before it is out, then the
// owed LF, then the report, all in this order on one file that both standard
// output and standard error write; the input stands after the line at fault.
TEST(BlockOutput, AnErrorInTheMiddleOfABlockComesAfterAllTheResultsBeforeIt) {
  struct Case {
    const char* name;
    std::string fault;
    int status;
    std::string reportHead;
    bool lineFeedFirst;  // a catalogue report starts on a line of its own
  };
  const Case cases[] = {
      {"syntax error", "abc\n", 59, syntaxErrorReport(), true},
      {"conversion error", "1E39 4\n", 64, conversionErrorReport(), true},
      {"zero factor", "9.542425,9.542425\nRI\nLE\n", 3, mathReportHead(6202, "log10: SING error"),
       false},
  };
  const std::size_t before = 2 * kPassesPerBlock + 57;
  for (const Case& c : cases) {
    for (InputKind in : {InputKind::File, InputKind::Pipe}) {
      SCOPED_TRACE(std::string(c.name) + (in == InputKind::File ? " from a file" : " from a pipe"));
      Invocation inv;
      inv.input = passesOf(before) + c.fault + "rest\n";
      inv.in = in;
      inv.out = OutputKind::SameFileAsStderr;
      Outcome o = runPolloss(inv);
      EXPECT_EQ(o.exitCode, c.status) << printable(o.out.substr(o.out.size() - 300));
      const std::string written = kTitle + passLines(before) + (c.lineFeedFirst ? "\n" : "");
      ASSERT_GE(o.out.size(), written.size() + 1);
      EXPECT_TRUE(o.out.compare(0, written.size(), written) == 0) << "the results first, whole";
      // The math report's owed LF comes at the close, after it.
      std::string report = o.out.substr(written.size());
      if (!c.lineFeedFirst && report.back() == '\n') report.pop_back();
      EXPECT_TRUE(IsReportWithTraceback(report, c.reportHead));
    }
  }
}

// The input a run leaves after an error in a block, from a file: exactly
// what follows the line at fault. End of input: every result is out.
TEST(BlockOutput, AnErrorInABlockLeavesTheInputAfterTheLineAtFault) {
  const std::size_t before = kPassesPerBlock + 11;
  const struct {
    std::string fault;
    std::string rest;
    int status;
  } cases[] = {
      {"abc\n", "rest\n", 59},
      {"3,3\nRI\n", "", 24},
  };
  for (const auto& c : cases) {
    int in = makeTempFile(passesOf(before) + c.fault + c.rest);
    int outFd = makeTempFile("");
    int errFd = makeTempFile("");
    pid_t pid = startPolloss(in, outFd, errFd);
    testsupport::ChildEnd end =
        testsupport::reapChild(pid, Clock::now() + std::chrono::seconds(10));
    EXPECT_EQ(end.exitCode, c.status);
    EXPECT_TRUE(fileContents(outFd) == kTitle + passLines(before) + "\n");
    EXPECT_EQ(::lseek(in, 0, SEEK_CUR), static_cast<off_t>(before * kPass.size() + c.fault.size()));
    EXPECT_EQ(readAllFrom(in), c.rest);
    ::close(in);
    ::close(outFd);
    ::close(errFd);
  }
}

// Console signals at random moments of a long run from a file or a pipe, in
// which results are nearly always held: the results held come first, each
// whole, then the report and the owed LF (standard output and standard error
// are one file here); the input stands after the last pass written or inside
// the pass under way, on a line's end.
TEST(BlockOutput, AConsoleSignalWritesTheHeldResultsThenTheReport) {
  const struct {
    int signal;
    const char* event;
    int status;
  } signals[] = {
      {SIGINT, "control-C", 0},
      {SIGQUIT, "control-BREAK", 1},
      {SIGHUP, "window-CLOSE", 2},
  };
  constexpr std::size_t kPasses = 300000;
  const std::string bytes = passesOf(kPasses) + "0,0\n";
  std::mt19937 random(15);
  std::uniform_int_distribution<int> delayMs(2, 30);
  for (const auto& s : signals) {
    for (bool fromPipe : {false, true}) {
      for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(std::string(s.event) + (fromPipe ? " pipe" : " file") + " round " +
                     std::to_string(round));
        int feed[2] = {-1, -1};
        int in = -1;
        if (fromPipe) {
          ASSERT_EQ(::pipe2(feed, O_CLOEXEC), 0);
          in = feed[0];
        } else {
          in = makeTempFile(bytes);
        }
        int outFd = makeTempFile("");
        pid_t pid = startPolloss(in, outFd, outFd);
        std::thread feeder;
        if (fromPipe) {
          feeder = std::thread([&] {
            for (std::size_t done = 0; done < bytes.size();) {
              ssize_t n = ::write(feed[1], bytes.data() + done, bytes.size() - done);
              if (n <= 0) break;
              done += static_cast<std::size_t>(n);
            }
            ::close(feed[1]);
          });
        }
        while (::lseek(outFd, 0, SEEK_END) < static_cast<off_t>(kTitle.size())) {
          std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ::kill(pid, s.signal);
        testsupport::ChildEnd end =
            testsupport::reapChild(pid, Clock::now() + std::chrono::seconds(10));
        std::size_t left = fromPipe ? readAllFrom(in).size() : 0;
        if (feeder.joinable()) feeder.join();
        const std::size_t taken =
            fromPipe ? bytes.size() - left : static_cast<std::size_t>(::lseek(in, 0, SEEK_CUR));
        const std::string out = fileContents(outFd);
        ::close(in);
        ::close(outFd);
        ASSERT_FALSE(end.timedOut);
        ASSERT_EQ(end.exitCode, s.status) << printable(out.substr(out.size() - 200));
        const std::size_t results = resultsIn(out, "Maximum Loss");
        ASSERT_LT(results, kPasses) << "the run ended before the signal";
        // The report, then standard output closed with its owed LF.
        EXPECT_TRUE(out == kTitle + passLines(results) + consoleEventReport(s.event) + "\n")
            << printable(out.substr(out.size() - 300));
        // After the passes written, and at most the lines of the one under
        // way (from a pipe, also the bytes of a line the run waited for).
        const std::size_t inPass = taken % kPass.size();
        EXPECT_TRUE(fromPipe || inPass == 0 || inPass == 4 || inPass == 7) << taken;
        EXPECT_GE(taken, results * kPass.size());
        EXPECT_LT(taken, (results + 1) * kPass.size());
      }
    }
  }
}

// --- A run killed by a signal it does not catch ----------------------------------

// Killed while it waits for input: every pass before has its result out;
// what it has taken is the lines before, and those of the pass under way, as
// reading one byte at a time would have.
TEST(BlockOutput, KilledWhileWaitingForInputAllResultsAreOut) {
  int in[2];
  ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
  int outFd = makeTempFile("");
  int errFd = makeTempFile("");
  pid_t pid = startPolloss(in[0], outFd, errFd);
  const std::size_t count = 2 * kPassesPerBlock + 5;
  const std::string sent = passesOf(count) + "3,3\nRI\nL";
  ASSERT_EQ(::write(in[1], sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
  ASSERT_TRUE(waitUntilAsleep(pid, [&] { return pipeBytes(in[0]) == 0; }));
  ::kill(pid, SIGKILL);
  testsupport::ChildEnd end = testsupport::reapChild(pid, Clock::now() + std::chrono::seconds(10));
  EXPECT_EQ(end.termSignal, SIGKILL);
  EXPECT_TRUE(fileContents(outFd) == kTitle + passLines(count));
  ASSERT_EQ(::write(in[1], "E\nrest\n", 7), 7);
  ::close(in[1]);
  EXPECT_EQ(readAllFrom(in[0]), "E\nrest\n");
  ::close(in[0]);
  ::close(outFd);
  ::close(errFd);
}

// Killed while a block waits for room in a full pipe: no line is lost. Every
// line taken has its result out, and the lines with a result not yet taken
// are those of one block at most; the rest, held or not yet read, are all
// still in the input.
TEST(BlockOutput, KilledWhileABlockWaitsForRoomNoLineIsLost) {
  const std::size_t count = 6 * kPassesPerBlock;
  const std::string bytes = passesOf(count) + "0,0\n";
  int in = makeTempFile(bytes);
  int out[2];
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  int errFd = makeTempFile("");
  pid_t pid = startPolloss(in, out[1], errFd);
  ::close(out[1]);
  ASSERT_TRUE(waitUntilAsleep(pid, [&] { return pipeBytes(out[0]) > 60000; }));
  // Room for a block or two: the next waits again.
  std::string written;
  while (written.size() < 100000) {
    char buffer[4096];
    ssize_t n = ::read(out[0], buffer, sizeof buffer);
    ASSERT_GT(n, 0);
    written.append(buffer, static_cast<std::size_t>(n));
  }
  // Asleep with a file for input: waiting for room in the pipe.
  ASSERT_TRUE(waitUntilAsleep(pid, [&] { return pipeBytes(out[0]) > 32768; }));
  ::kill(pid, SIGKILL);
  testsupport::ChildEnd end = testsupport::reapChild(pid, Clock::now() + std::chrono::seconds(10));
  EXPECT_EQ(end.termSignal, SIGKILL);
  written += readAllFrom(out[0]);
  ::close(out[0]);
  const std::size_t results = resultsIn(written, "Maximum Loss");
  EXPECT_TRUE(written == kTitle + passLines(results)) << "whole results only";
  const auto taken = static_cast<std::size_t>(::lseek(in, 0, SEEK_CUR));
  EXPECT_EQ(taken % kPass.size(), 0U) << taken;
  const std::size_t passesTaken = taken / kPass.size();
  EXPECT_LE(passesTaken, results) << "a line taken without its result";
  EXPECT_LE(results - passesTaken, kPassesPerBlock) << "more than a block written and untaken";
  EXPECT_GT(passesTaken, 0U) << "a block written before the kill was taken";
  ::close(in);
  ::close(errFd);
}

// The widest that window gets: killed at the take of the first block's
// lines, right after the block is written whole. Then the lines both written
// and still in the input are those of that block: kPassesPerBlock passes, 391,
// whose results are 65 688 bytes, for a block is written once it holds
// 64 KiB (65 536 bytes) and the line of every pass is 168 bytes long.
TEST(BlockOutput, KilledRightAfterABlockIsWrittenAllItsLinesAreStillInTheInput) {
  if (kSanitizedBuild) GTEST_SKIP() << "the sanitizers' runtimes must be loaded first";
  EXPECT_EQ(kPassLine.size(), 168U);
  EXPECT_EQ(kPassesPerBlock, 391U);
  const std::string bytes = passesOf(2 * kPassesPerBlock) + "0,0\n";
  int in = makeTempFile(bytes);
  int outFd = makeTempFile("");
  int errFd = makeTempFile("");
  pid_t pid = startPolloss(
      in, outFd, errFd,
      {"/usr/bin/env", std::string("LD_PRELOAD=") + POLLOSS_KILL_AT_FIRST_TAKE, pollossBinary()});
  testsupport::ChildEnd end = testsupport::reapChild(pid, Clock::now() + std::chrono::seconds(10));
  EXPECT_EQ(end.termSignal, SIGKILL) << printable(fileContents(errFd));
  const std::string written = fileContents(outFd);
  EXPECT_EQ(written.size(), kTitle.size() + 65688U);
  EXPECT_TRUE(written == kTitle + passLines(kPassesPerBlock)) << "a whole block and no more";
  EXPECT_EQ(::lseek(in, 0, SEEK_CUR), 0) << "none of its lines taken";
  ::close(in);
  ::close(outFd);
  ::close(errFd);
}

// --- The same bytes as record by record -------------------------------------------

std::string benchSweep(int passCount) {
  std::string command = std::string("/usr/bin/python3 ") + POLLOSS_SOURCE_DIR +
                        "/bench/make_sweep.py " + std::to_string(passCount);
  std::string bytes;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return bytes;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    bytes.append(buffer, n);
  ::pclose(pipe);
  return bytes;
}

// The benchmark's 100 000 passes give the same bytes in blocks (to a file,
// to a pipe) as record by record (to a terminal, which never holds one back).
TEST(SlowBlockOutput, TheBenchmarkSweepGivesTheSameBytesAsRecordByRecord) {
  const std::string sweep = benchSweep(100000);
  ASSERT_GT(sweep.size(), 1000000U) << "bench/make_sweep.py gave no sweep";

  TerminalSession::Options options;
  options.stdinFromFile = true;
  options.stdinBytes = sweep;
  TerminalSession terminal(options);
  ASSERT_TRUE(terminal.started());
  terminal.drain(120000);
  terminal.finish(10000);
  ASSERT_EQ(terminal.exitCode(), 0) << terminal.describe();
  const std::string& recordByRecord = terminal.transcript();
  ASSERT_EQ(resultsIn(recordByRecord, "Maximum Loss"), 100000U);

  for (OutputKind out : {OutputKind::File, OutputKind::Pipe}) {
    for (InputKind in : {InputKind::File, InputKind::Pipe}) {
      Invocation inv;
      inv.input = sweep;
      inv.in = in;
      inv.out = out;
      inv.timeoutMs = 120000;
      Outcome o = runPolloss(inv);
      EXPECT_EQ(o.exitCode, 0) << printable(o.err);
      EXPECT_TRUE(o.out == recordByRecord)
          << (in == InputKind::File ? "file" : "pipe") << " to "
          << (out == OutputKind::File ? "file" : "pipe") << ": " << o.out.size() << " bytes, "
          << recordByRecord.size() << " record by record";
    }
  }
}

}  // namespace
}  // namespace polloss_test
