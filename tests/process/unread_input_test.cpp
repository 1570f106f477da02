// What a run leaves of its standard input to the next process that shares it,
// as `(polloss; cat) < input` would see it: exactly the bytes after the last
// record used, whatever the input is (a file, a pipe, a FIFO, a socket), and
// however the run ends. The reader looks ahead, but must take only what
// one-byte reads would have taken.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "process/run_polloss.h"
#include "support/child_process.h"
#include "support/sanitized_build.h"

namespace polloss_test {
namespace {

enum class Source { File, Pipe, Fifo, Socket };

const char* sourceName(Source s) {
  switch (s) {
    case Source::File:
      return "File";
    case Source::Pipe:
      return "Pipe";
    case Source::Fifo:
      return "Fifo";
    case Source::Socket:
      return "Socket";
  }
  return "?";
}

// A standard input for the child, with the test's own hold on it: `childFd`
// goes to the child, `feedFd` (not for a file) writes into it, and `keepFd`
// reads, once the child has ended, what it left: the same open file for a
// file, the same pipe, FIFO or socket end otherwise.
struct SharedInput {
  int childFd = -1;
  int feedFd = -1;
  int keepFd = -1;
  std::string fifoDir;

  SharedInput(Source source, const std::string& fileBytes) {
    switch (source) {
      case Source::File:
        childFd = makeTempFile(fileBytes);
        keepFd = childFd;
        break;
      case Source::Pipe: {
        int p[2];
        if (::pipe2(p, O_CLOEXEC) == 0) {
          childFd = keepFd = p[0];
          feedFd = p[1];
        }
        break;
      }
      case Source::Fifo: {
        char pattern[] = "/tmp/polloss-fifo-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) break;
        fifoDir = pattern;
        std::string path = fifoDir + "/in";
        if (::mkfifo(path.c_str(), 0600) != 0) break;
        childFd = keepFd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        feedFd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        ::fcntl(childFd, F_SETFL, ::fcntl(childFd, F_GETFL) & ~O_NONBLOCK);
        break;
      }
      case Source::Socket: {
        int s[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s) == 0) {
          childFd = keepFd = s[0];
          feedFd = s[1];
        }
        break;
      }
    }
  }
  ~SharedInput() {
    if (feedFd >= 0) ::close(feedFd);
    if (keepFd >= 0) ::close(keepFd);
    if (!fifoDir.empty()) {
      ::unlink((fifoDir + "/in").c_str());
      ::rmdir(fifoDir.c_str());
    }
  }
  bool ready() const { return childFd >= 0 && (feedFd >= 0 || keepFd == childFd); }

  // Writes `bytes`, giving up when the reader stops taking them for 10 s (a
  // child that ended early must not hang the test).
  void feed(const std::string& bytes) const {
    for (std::size_t done = 0; feedFd >= 0 && done < bytes.size();) {
      pollfd writable{feedFd, POLLOUT, 0};
      if (::poll(&writable, 1, 10000) <= 0) return;
      ssize_t n =
          ::write(feedFd, bytes.data() + done, std::min<std::size_t>(bytes.size() - done, 4096));
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }
  // No more input: the writer goes away.
  void endFeed() {
    if (feedFd < 0) return;
    if (childFd == keepFd && ::shutdown(feedFd, SHUT_WR) == 0) return;  // socket: half-close
    ::close(feedFd);
    feedFd = -1;
  }
  // What the next reader of the input gets, to its end.
  std::string unread() {
    endFeed();
    return readAllFrom(keepFd);
  }
};

struct Ended {
  testsupport::ChildEnd end;
  std::string out;
  std::string err;
  rusage usage{};
  std::string describe() const {
    std::ostringstream s;
    s << "status " << end.exitCode << ", signal " << end.termSignal
      << (end.timedOut ? ", timed out" : "") << "\n  stderr: \"" << printable(err) << "\"";
    return s.str();
  }
};

// Runs the binary on `input` (fed whole by a thread of the test, then closed)
// with standard output to a file (or closed) and standard error to a file.
Ended runOn(SharedInput& input, const std::string& bytes, bool stdoutClosed = false,
            const std::vector<std::string>& argv = {}, int timeoutMs = 20000) {
  int outFd = stdoutClosed ? -1 : makeTempFile("");
  int errFd = makeTempFile("");
  pid_t pid = startPolloss(input.childFd, outFd, errFd, argv);
  std::thread feeder;
  if (input.feedFd >= 0) {
    feeder = std::thread([&] {
      input.feed(bytes);
      input.endFeed();
    });
  }
  Ended ended;
  ended.end = testsupport::reapChild(
      pid, std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs));
  if (feeder.joinable()) feeder.join();
  if (outFd >= 0) {
    ::lseek(outFd, 0, SEEK_SET);
    ended.out = readAllFrom(outFd);
    ::close(outFd);
  }
  ::lseek(errFd, 0, SEEK_SET);
  ended.err = readAllFrom(errFd);
  ::close(errFd);
  return ended;
}

struct EndingCase {
  const char* name;
  std::string input;
  int status;
  std::string unread;
  bool stdoutClosed = false;
};

std::vector<EndingCase> endingCases() {
  return {
      {"stop", kPass + "0,0\nrest 1\nrest 2 has no LF", 0, "rest 1\nrest 2 has no LF"},
      {"stop with CR LF and blank lines", "\n  \r\n0 0\r\nrest\n", 0, "rest\n"},
      {"stop at the last line", kPass + "0,0\n", 0, ""},
      {"unterminated last line", kPass + "0,0", 24, ""},
      {"end of input at a sense prompt", "3,3\nRI\n", 24, ""},
      {"syntax error", kPass + "abc\nrest\n", 59, "rest\n"},
      {"syntax error on a second line of the read", "3\nx 4\nrest\n", 59, "rest\n"},
      {"conversion error", "1E39 4\nrest\n", 64, "rest\n"},
      {"write error before any read", kPass + "0,0\n", 38, kPass + "0,0\n", true},
      {"line longer than the look-ahead block", std::string(200000, ' ') + "0,0\nrest\n", 0,
       "rest\n"},
  };
}

class UnreadInput : public ::testing::TestWithParam<Source> {};

TEST_P(UnreadInput, NextReaderGetsExactlyTheBytesAfterTheLastRecordUsed) {
  for (const EndingCase& c : endingCases()) {
    SharedInput input(GetParam(), c.input);
    ASSERT_TRUE(input.ready()) << c.name;
    Ended ended = runOn(input, c.input, c.stdoutClosed);
    EXPECT_EQ(ended.end.exitCode, c.status) << c.name << ": " << ended.describe();
    EXPECT_EQ(printable(input.unread()), printable(c.unread)) << c.name;
  }
}

// The CPU ticks the process has used (user + system).
long cpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long user = 0;
  long system = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::stol(field);
    if (i == 15) system = std::stol(field);
  }
  return user + system;
}

// A standard output that fills up: a pipe, or a stream socket with a small
// send buffer, which takes part of a write (a record cut short).
enum class FullOutputKind { Pipe, Socket };

struct FullOutput {
  FullOutputKind kind;
  int childFd = -1;
  int readFd = -1;
  explicit FullOutput(FullOutputKind outputKind) : kind(outputKind) {
    int fds[2];
    if (kind == FullOutputKind::Pipe && ::pipe2(fds, O_CLOEXEC) == 0) {
      readFd = fds[0];
      childFd = fds[1];
    }
    if (kind == FullOutputKind::Socket &&
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0) {
      readFd = fds[0];
      childFd = fds[1];
      // The least send buffer the system allows: a write of a block goes in
      // pieces, and the piece that finds it full is refused, so the socket
      // takes part of the write.
      const int least = 1;
      ::setsockopt(childFd, SOL_SOCKET, SO_SNDBUF, &least, sizeof least);
    }
  }
  ~FullOutput() {
    if (childFd >= 0) ::close(childFd);
    if (readFd >= 0) ::close(readFd);
  }
  FullOutput(const FullOutput&) = delete;
  FullOutput& operator=(const FullOutput&) = delete;

  // The bytes waiting to be read, left where they are: a socket's peeked, a
  // pipe's copied by tee(2) into a pipe of the test's own.
  std::string peek() const {
    if (kind == FullOutputKind::Socket) {
      std::string seen(1 << 20, '\0');
      ssize_t n = ::recv(readFd, seen.data(), seen.size(), MSG_PEEK | MSG_DONTWAIT);
      seen.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
      return seen;
    }
    int copy[2];
    if (::pipe2(copy, O_CLOEXEC) != 0) return "";
    const bool copied = ::tee(readFd, copy[1], 1 << 20, SPLICE_F_NONBLOCK) > 0;
    ::close(copy[1]);
    std::string seen = copied ? readAllFrom(copy[0]) : "";
    ::close(copy[0]);
    return seen;
  }
};

// How many whole results `out` shows after the title, when all it holds
// after them is part of one more (a record cut short); npos otherwise.
std::size_t wholeResultsBeforeACut(const std::string& out) {
  const std::string line = passLines(1);
  if (out.compare(0, kTitle.size(), kTitle) != 0) return std::string::npos;
  const std::size_t results = (out.size() - kTitle.size()) / line.size();
  const std::size_t cut = kTitle.size() + results * line.size();
  if (out.compare(0, cut, kTitle + passLines(results)) != 0) return std::string::npos;
  return out.compare(cut, std::string::npos, line, 0, out.size() - cut) == 0 ? results
                                                                            : std::string::npos;
}

// How a run that waits for room in its output ends: a console signal, or the
// reader going away (EPIPE).
struct WaitingEnding {
  const char* name;
  int signal;  // 0: the reader goes
  int status;
  std::string err;  // the report, without its traceback
};

// The run blocks writing a result to a full pipe or socket while the rest of
// the input is read ahead, and ends there. The result it was writing is not
// written whole, so its lines stay in the input with all that follows: the
// next reader gets everything after the last result written whole, and not
// a byte less or more.
TEST_P(UnreadInput, AResultWaitingForRoomLeavesItsLinesInTheInput) {
  const WaitingEnding endings[] = {
      {"interrupt", SIGINT, 0, consoleEventReport("control-C")},
      {"break", SIGQUIT, 1, consoleEventReport("control-BREAK")},
      {"hang-up", SIGHUP, 2, consoleEventReport("window-CLOSE")},
      {"reader gone", 0, 38, systemErrorLine("Broken pipe") + writeErrorReport()},
  };
  constexpr int kPasses = 1000;
  const std::string bytes = passesOf(kPasses) + "0,0\n";
  for (FullOutputKind kind : {FullOutputKind::Pipe, FullOutputKind::Socket}) {
    for (const WaitingEnding& ending : endings) {
      SCOPED_TRACE(std::string(kind == FullOutputKind::Pipe ? "pipe" : "socket") + " output, " +
                   ending.name);
      SharedInput input(GetParam(), bytes);
      ASSERT_TRUE(input.ready());
      FullOutput out(kind);
      ASSERT_GE(out.childFd, 0);
      int errFd = makeTempFile("");
      pid_t pid = startPolloss(input.childFd, out.childFd, errFd);
      ::close(out.childFd);
      out.childFd = -1;
      input.feed(bytes);  // fits in the pipe, the FIFO and the socket
      const int full = kind == FullOutputKind::Pipe ? 60000 : 1000;
      ASSERT_TRUE(waitUntilAsleep(pid, [&] { return pipeBytes(out.readFd) > full; }))
          << "the run did not block on its output";
      // Nothing is drained before the run has ended: the blocked write must
      // not go through and let the dialogue go on.
      std::string written;
      if (ending.signal != 0) {
        ::kill(pid, ending.signal);
      } else {
        written = out.peek();
        ::close(out.readFd);
        out.readFd = -1;
      }
      testsupport::ChildEnd end =
          testsupport::reapChild(pid, std::chrono::steady_clock::now() + std::chrono::seconds(10));
      if (ending.signal != 0) written = readAllFrom(out.readFd);
      EXPECT_EQ(end.exitCode, ending.status);
      const std::string err = fileContents(errFd);
      ::close(errFd);
      if (ending.signal != 0) {
        EXPECT_EQ(err, ending.err);
      } else {
        EXPECT_TRUE(IsReportWithTraceback(err, ending.err));
      }
      // Whole results, and at most a part of the one being written: nothing
      // follows once the wait is given up, not even an LF.
      const std::size_t shown = wholeResultsBeforeACut(written);
      ASSERT_NE(shown, std::string::npos) << printable(written.substr(written.size() - 200));
      ASSERT_LT(shown, static_cast<std::size_t>(kPasses));
      const std::string left = input.unread();
      EXPECT_EQ(left.size(), bytes.size() - shown * kPass.size()) << shown << " results shown";
      EXPECT_TRUE(left == bytes.substr(bytes.size() - left.size()));
    }
  }
}

// A file that takes part of a block and then refuses more (its size limit
// met half way into a record; SIGXFSZ ignored by whoever started the run):
// error 38, and the record cut short counts as not written, so its lines
// stay in the input with all that follows.
TEST_P(UnreadInput, ARecordCutShortByAFailedWriteLeavesItsLinesInTheInput) {
  constexpr std::size_t kPasses = 1000;
  const std::string bytes = passesOf(kPasses) + "0,0\n";
  constexpr std::size_t kWhole = 100;
  constexpr std::size_t kPart = 60;
  const std::size_t limit = kTitle.size() + kWhole * passLines(1).size() + kPart;
  const std::vector<std::string> argv = {
      "/bin/sh", "-c",
      "trap '' XFSZ; exec /usr/bin/prlimit --fsize=" + std::to_string(limit) + " \"$0\"",
      pollossBinary()};
  SharedInput input(GetParam(), bytes);
  ASSERT_TRUE(input.ready());
  Ended ended = runOn(input, bytes, false, argv);
  EXPECT_EQ(ended.end.exitCode, 38) << ended.describe();
  EXPECT_TRUE(
      IsReportWithTraceback(ended.err, systemErrorLine("File too large") + writeErrorReport()));
  EXPECT_TRUE(ended.out == kTitle + passLines(kWhole) + passLines(1).substr(0, kPart))
      << ended.out.size() << " bytes written, " << limit << " expected";
  EXPECT_EQ(printable(input.unread()), printable(bytes.substr(kWhole * kPass.size())));
}

INSTANTIATE_TEST_SUITE_P(Sources, UnreadInput,
                         ::testing::Values(Source::File, Source::Pipe, Source::Fifo,
                                           Source::Socket),
                         [](const auto& param) { return std::string(sourceName(param.param)); });

// A writer that stops in the middle of a line: the reader waits without
// using the processor, and the bytes of that line it has seen are taken, as
// one-byte reads would have taken them.
class PausingWriter : public ::testing::TestWithParam<Source> {};

TEST_P(PausingWriter, ReaderSleepsAndKeepsOnlyWhatOneByteReadsWouldHaveTaken) {
  SharedInput input(GetParam(), "");
  ASSERT_TRUE(input.ready());
  int outFd = makeTempFile("");
  int errFd = makeTempFile("");
  pid_t pid = startPolloss(input.childFd, outFd, errFd);
  input.feed(kPass + "3,3\nRI\nL");
  ASSERT_TRUE(waitUntilAsleep(pid, [] { return true; }));
  long before = cpuTicks(pid);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  long after = cpuTicks(pid);
  EXPECT_EQ(threadState(pid), 'S');
  // A reader that spins would use about 30 ticks in 300 ms.
  EXPECT_LE(after - before, 3) << "CPU ticks used while waiting";
  ::kill(pid, SIGINT);
  testsupport::ChildEnd end =
      testsupport::reapChild(pid, std::chrono::steady_clock::now() + std::chrono::seconds(10));
  EXPECT_EQ(end.exitCode, 0);
  input.feed("E\nrest\n");
  EXPECT_EQ(input.unread(), "E\nrest\n");
  ::close(outFd);
  ::close(errFd);
}

INSTANTIATE_TEST_SUITE_P(Sources, PausingWriter,
                         ::testing::Values(Source::Pipe, Source::Fifo, Source::Socket),
                         [](const auto& param) { return std::string(sourceName(param.param)); });

// With no descriptor to spare, a piped input cannot be copied: the reader
// falls back to one byte per read and leaves the same bytes.
class NoLookAhead : public ::testing::TestWithParam<Source> {};

TEST_P(NoLookAhead, FallsBackToOneByteReadsWithTheSameBytesLeft) {
  if (kSanitizedBuild) GTEST_SKIP() << "the sanitizers' runtimes need descriptors of their own";
  const std::vector<std::string> limited = {"/usr/bin/prlimit", "--nofile=4", pollossBinary()};
  for (const EndingCase& c : endingCases()) {
    // One read per byte: the long line would only make it slow.
    if (c.stdoutClosed || c.input.size() > 65536) continue;
    SharedInput input(GetParam(), c.input);
    ASSERT_TRUE(input.ready());
    Ended ended = runOn(input, c.input, false, limited);
    EXPECT_EQ(ended.end.exitCode, c.status) << c.name << ": " << ended.describe();
    EXPECT_EQ(printable(input.unread()), printable(c.unread)) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, NoLookAhead, ::testing::Values(Source::Pipe, Source::Fifo),
                         [](const auto& param) { return std::string(sourceName(param.param)); });

}  // namespace
}  // namespace polloss_test

namespace polloss_test {
namespace {

// Runs the binary on `in` with standard output to a file; returns how it
// ended, its standard error, the last `tailBytes` of its output and its
// resource use.
struct LargeRun {
  testsupport::ChildEnd end;
  std::string err;
  std::string outTail;
  long peakRssKiB = 0;
};

LargeRun runLarge(int in, std::size_t tailBytes, int timeoutSeconds) {
  int outFd = makeTempFile("");
  int errFd = makeTempFile("");
  pid_t pid = startPolloss(in, outFd, errFd);
  LargeRun run;
  int status = 0;
  rusage usage{};
  // wait4 for the child's own peak RSS; the deadline kills a hung run.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (::wait4(pid, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      run.end.timedOut = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) run.end.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.end.termSignal = WTERMSIG(status);
  run.peakRssKiB = usage.ru_maxrss;
  off_t size = ::lseek(outFd, 0, SEEK_END);
  off_t from = size > static_cast<off_t>(tailBytes) ? size - static_cast<off_t>(tailBytes) : 0;
  ::lseek(outFd, from, SEEK_SET);
  run.outTail = readAllFrom(outFd);
  ::lseek(errFd, 0, SEEK_SET);
  run.err = readAllFrom(errFd);
  ::close(outFd);
  ::close(errFd);
  return run;
}

constexpr std::size_t kHundredMegabytes = 100'000'000;

// A line of 100 MB read from a file: whole, with its LF; without one it never
// becomes a record and the input simply ends.
TEST(SlowLargeInput, HundredMegabyteLineWithAndWithoutLineFeed) {
  std::string blanks(kHundredMegabytes, ' ');
  int withLineFeed = makeTempFile(blanks + "0,0\nrest\n");
  LargeRun ended = runLarge(withLineFeed, 400, 120);
  EXPECT_EQ(ended.end.exitCode, 0) << printable(ended.err);
  EXPECT_EQ(ended.outTail, kTitle + redirectedStopTail());
  EXPECT_EQ(readAllFrom(withLineFeed), "rest\n");
  ::close(withLineFeed);

  int withoutLineFeed = makeTempFile(blanks + "0,0");
  ended = runLarge(withoutLineFeed, 400, 120);
  EXPECT_EQ(ended.end.exitCode, 24);
  EXPECT_TRUE(IsReportWithTraceback(ended.err, endOfFileReport()));
  EXPECT_EQ(ended.outTail, kTitle + "\n");
  EXPECT_EQ(readAllFrom(withoutLineFeed), "");
  ::close(withoutLineFeed);
}

// A million passes in one file: the last result and the stop message.
TEST(SlowLargeInput, MillionPassesEndWithTheLastResultAndTheStop) {
  const std::string bytes = passesOf(1'000'000) + "12,1\nRI\nRI\n0,0\nrest\n";
  int in = makeTempFile(bytes);
  LargeRun ended = runLarge(in, 400, 300);
  EXPECT_EQ(ended.end.exitCode, 0) << printable(ended.err);
  std::string last = redirectedPassLine("  -1.05", "  -1.65") + redirectedStopTail();
  ASSERT_GE(ended.outTail.size(), last.size());
  EXPECT_EQ(printable(ended.outTail.substr(ended.outTail.size() - last.size())), printable(last));
  EXPECT_EQ(readAllFrom(in), "rest\n");
  ::close(in);
}

// /dev/zero is a character device, so it is read as a console: one endless
// line, cut off by the cap on the line buffer with error 22 while memory
// stays near the cap.
TEST(SlowLargeInput, EndlessConsoleLineStopsAtTheCapWithError22) {
  int zero = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
  // The assertion returns only when the open failed, with nothing to close.
  // cppcheck-suppress resourceLeak
  ASSERT_GE(zero, 0);
  LargeRun ended = runLarge(zero, 400, 120);
  ::close(zero);
  EXPECT_EQ(ended.end.exitCode, 22);
  EXPECT_TRUE(IsReportWithTraceback(
      ended.err, severeReportLine(22, "input record too long, unit 5, file CONIN$")));
  // Sanitized allocators copy on realloc and keep shadow memory of their own.
  if (kSanitizedBuild) return;
  constexpr long kCapKiB = 256L * 1024;
  EXPECT_GT(ended.peakRssKiB, kCapKiB / 2);
  EXPECT_LT(ended.peakRssKiB, kCapKiB + 16L * 1024) << "peak RSS in KiB";
}

}  // namespace
}  // namespace polloss_test

namespace polloss_test {
namespace {

// A parent that set O_NONBLOCK on the pipes it shares: the run waits for
// input that has not come yet and for room in a full output, and neither
// ends it nor cuts a record.
TEST(NonBlockingStreams, InputNotYetThereAndOutputFullAreWaitedFor) {
  int in[2];
  int out[2];
  ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  ::fcntl(in[0], F_SETFL, ::fcntl(in[0], F_GETFL) | O_NONBLOCK);
  ::fcntl(out[1], F_SETFL, ::fcntl(out[1], F_GETFL) | O_NONBLOCK);
  int errFd = makeTempFile("");
  pid_t pid = startPolloss(in[0], out[1], errFd);
  ::close(in[0]);
  ::close(out[1]);

  constexpr int kPasses = 500;  // more output than the pipe holds
  const std::string rest = "LE\n" + passesOf(kPasses - 1) + "0,0\n";
  ASSERT_EQ(::write(in[1], "3,3\nRI\n", 7), 7);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(::write(in[1], rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
  ::close(in[1]);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::string written = readAllFrom(out[0]);
  ::close(out[0]);
  testsupport::ChildEnd end =
      testsupport::reapChild(pid, std::chrono::steady_clock::now() + std::chrono::seconds(10));
  ::lseek(errFd, 0, SEEK_SET);
  std::string err = readAllFrom(errFd);
  ::close(errFd);

  EXPECT_EQ(end.exitCode, 0) << printable(err);
  const std::string expected = kTitle + passLines(kPasses) + redirectedStopTail();
  EXPECT_TRUE(written == expected)
      << written.size() << " bytes written, " << expected.size() << " expected";
}

}  // namespace
}  // namespace polloss_test

namespace polloss_test {
namespace {

// --- Console signals and what the run leaves of its input ----------------------

// Bytes taken from an input of passes (kPass each) agree with the results
// written: the position stands after every pass whose result is out, and at
// most at the end of the pass after it; on a record boundary unless the run
// was waiting for the rest of a line (whose bytes so far it has taken, as
// one-byte reads would have).
::testing::AssertionResult TakenAgreesWithResults(std::size_t taken, std::size_t results,
                                                  bool mayWaitMidLine) {
  const std::size_t inPass = taken % kPass.size();
  const bool onRecord = inPass == 0 || inPass == 4 || inPass == 7;  // "3,3\n" "RI\n" "LE\n"
  if ((onRecord || mayWaitMidLine) && taken >= results * kPass.size() &&
      taken <= (results + 1) * kPass.size()) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << taken << " bytes taken, " << results << " results written (a pass is "
         << kPass.size() << " bytes)";
}

// Many interrupts at random moments of a long run from a file, a pipe and a
// socket (standard output a file, so the run never waits there): every
// result written is for lines taken, and every line taken but those of the
// pass under way has its result written.
TEST(SlowConsoleSignalEnding, NoResultIsWrittenForALineLeftUntaken) {
  constexpr int kPasses = 100000;
  const std::string bytes = passesOf(kPasses) + "0,0\n";
  std::mt19937 random(14);
  // The moment is one of the run's progress, not of the clock: from a file
  // the whole run may take less than a delay of a few milliseconds. Up to a
  // quarter of the results leaves the rest of the run as margin.
  std::uniform_int_distribution<std::size_t> writtenFirst(0, kPasses * passLines(1).size() / 4);
  for (Source source : {Source::File, Source::Pipe, Source::Socket}) {
    for (int round = 0; round < 25; ++round) {
      SCOPED_TRACE(std::string(sourceName(source)) + " round " + std::to_string(round));
      SharedInput input(source, bytes);
      ASSERT_TRUE(input.ready());
      int outFd = makeTempFile("");
      int errFd = makeTempFile("");
      pid_t pid = startPolloss(input.childFd, outFd, errFd);
      std::thread feeder;
      if (input.feedFd >= 0) {
        feeder = std::thread([&] {
          input.feed(bytes);
          input.endFeed();
        });
      }
      // Signals are watched before the title is written.
      const auto signalAt = static_cast<off_t>(kTitle.size() + writtenFirst(random));
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (::lseek(outFd, 0, SEEK_END) < signalAt && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      ::kill(pid, SIGINT);
      testsupport::ChildEnd end =
          testsupport::reapChild(pid, std::chrono::steady_clock::now() + std::chrono::seconds(10));
      // What the run left: read to the end while the feeder finishes.
      std::string left = input.feedFd >= 0 ? readAllFrom(input.keepFd) : input.unread();
      if (feeder.joinable()) feeder.join();
      ::lseek(outFd, 0, SEEK_SET);
      const std::string out = readAllFrom(outFd);
      ::lseek(errFd, 0, SEEK_SET);
      const std::string err = readAllFrom(errFd);
      ::close(outFd);
      ::close(errFd);
      ASSERT_FALSE(end.timedOut);
      ASSERT_EQ(end.exitCode, 0) << printable(err);
      ASSERT_EQ(err, consoleEventReport("control-C")) << "the run ended before the signal";
      const std::size_t results = resultsIn(out, "Minimum Loss");
      EXPECT_TRUE(out == kTitle + passLines(results) + "\n") << "exact lines and the owed LF";
      EXPECT_TRUE(
          TakenAgreesWithResults(bytes.size() - left.size(), results, source != Source::File));
    }
  }
}

// A standard error that nobody reads (its pipe full): the interrupt still
// ends the run, its report given up, and standard output stops there.
TEST(ConsoleSignalEnding, StuckStandardErrorStillEndsTheRun) {
  const std::string bytes = passesOf(100000) + "0,0\n";
  int in = makeTempFile(bytes);
  int outFd = makeTempFile("");
  int err[2];
  ASSERT_EQ(::pipe2(err, O_CLOEXEC | O_NONBLOCK), 0);
  const std::string filler(4096, 'x');
  while (::write(err[1], filler.data(), filler.size()) > 0) {
  }
  pid_t pid = startPolloss(in, outFd, err[1]);
  while (::lseek(outFd, 0, SEEK_END) < static_cast<off_t>(kTitle.size())) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ::kill(pid, SIGINT);
  testsupport::ChildEnd end =
      testsupport::reapChild(pid, std::chrono::steady_clock::now() + std::chrono::seconds(10));
  EXPECT_FALSE(end.timedOut);
  EXPECT_EQ(end.exitCode, 0);
  ::lseek(outFd, 0, SEEK_SET);
  const std::string out = readAllFrom(outFd);
  const std::size_t results = resultsIn(out, "Minimum Loss");
  EXPECT_TRUE(out == kTitle + passLines(results) + "\n");
  EXPECT_TRUE(
      TakenAgreesWithResults(static_cast<std::size_t>(::lseek(in, 0, SEEK_CUR)), results, false));
  ::close(in);
  ::close(outFd);
  ::close(err[0]);
  ::close(err[1]);
}

// A run whose report waits on a stuck standard error, then an interrupt:
// the run ends as it was ending (one ending only: the error's status), not
// as the interrupt.
TEST(ConsoleSignalEnding, SignalDuringAnotherEndingsReportKeepsThatEnding) {
  int in = makeTempFile("abc\n");
  int outFd = makeTempFile("");
  int err[2];
  ASSERT_EQ(::pipe2(err, O_CLOEXEC), 0);
  ::fcntl(err[1], F_SETFL, O_NONBLOCK);
  const std::string filler(4096, 'x');
  while (::write(err[1], filler.data(), filler.size()) > 0) {
  }
  ::fcntl(err[1], F_SETFL, 0);
  pid_t pid = startPolloss(in, outFd, err[1]);
  ASSERT_TRUE(waitUntilAsleep(pid, [] { return true; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ::kill(pid, SIGINT);
  testsupport::ChildEnd end =
      testsupport::reapChild(pid, std::chrono::steady_clock::now() + std::chrono::seconds(10));
  EXPECT_FALSE(end.timedOut);
  EXPECT_EQ(end.termSignal, 0);
  EXPECT_EQ(end.exitCode, 59);
  ::lseek(outFd, 0, SEEK_SET);
  EXPECT_EQ(readAllFrom(outFd), kTitle + "\n");
  ::close(in);
  ::close(outFd);
  ::close(err[0]);
  ::close(err[1]);
}

// A standard output pipe that holds `room` more bytes: its capacity cut to a
// page and the rest filled. Returns the filler written.
std::string fillPipeLeaving(int writeFd, std::size_t room) {
  ::fcntl(writeFd, F_SETPIPE_SZ, 4096);
  const int capacity = ::fcntl(writeFd, F_GETPIPE_SZ);
  std::string filler(static_cast<std::size_t>(capacity) - room, 'x');
  if (::write(writeFd, filler.data(), filler.size()) != static_cast<ssize_t>(filler.size())) {
    return "";
  }
  return filler;
}

// The stop message waits for room in a full standard output when the
// interrupt comes: the run ends as the interrupt (report, status 0), with
// nothing more on standard output, and does not hang. The stop line's
// record, the prompt that asked for it and the message, was not written, so
// the line stays in the input; so it does when the prompt alone would fit.
TEST(ConsoleSignalEnding, InterruptWhileTheStopMessageWaitsEndsTheRun) {
  const std::string promptPiece = "\n" + kAxialPrompt;
  for (std::size_t room : {std::size_t{8}, promptPiece.size() + 8}) {
    SCOPED_TRACE("room for " + std::to_string(room) + " bytes after the title");
    int in = makeTempFile("0,0\nrest\n");
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    const std::string filler = fillPipeLeaving(out[1], kTitle.size() + room);
    ASSERT_FALSE(filler.empty());
    int errFd = makeTempFile("");
    pid_t pid = startPolloss(in, out[1], errFd);
    ::close(out[1]);
    ASSERT_TRUE(waitUntilAsleep(pid, [&] {
      return pipeBytes(out[0]) >= static_cast<int>(filler.size() + kTitle.size());
    }));
    ::kill(pid, SIGINT);
    testsupport::ChildEnd end =
        testsupport::reapChild(pid, std::chrono::steady_clock::now() + std::chrono::seconds(10));
    EXPECT_FALSE(end.timedOut);
    EXPECT_EQ(end.termSignal, 0);
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(printable(readAllFrom(out[0]).substr(filler.size())), printable(kTitle));
    ::lseek(errFd, 0, SEEK_SET);
    EXPECT_EQ(readAllFrom(errFd), consoleEventReport("control-C"));
    EXPECT_EQ(readAllFrom(in), "0,0\nrest\n");
    ::close(in);
    ::close(out[0]);
    ::close(errFd);
  }
}

// A pass whose lines came in two parts: the run took the first while it
// waited for the rest, as it takes the lines of the pass under way at any
// ending while it waits. Its result then waits for room when the interrupt
// comes: the lines not yet taken stay in the input, and all after them.
TEST(ConsoleSignalEnding, AResultWaitingForRoomLeavesItsLinesNotYetTaken) {
  int in[2];
  int out[2];
  ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  const std::string filler = fillPipeLeaving(out[1], kTitle.size() + 8);
  ASSERT_FALSE(filler.empty());
  int errFd = makeTempFile("");
  pid_t pid = startPolloss(in[0], out[1], errFd);
  ::close(out[1]);
  ASSERT_EQ(::write(in[1], "3,3\n", 4), 4);
  ASSERT_TRUE(waitUntilAsleep(pid, [&] { return pipeBytes(in[0]) == 0; }));
  const std::string rest = "RI\nLE\n0,0\nrest\n";
  ASSERT_EQ(::write(in[1], rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
  ASSERT_TRUE(waitUntilAsleep(pid, [&] {
    return pipeBytes(in[0]) == static_cast<int>(rest.size()) &&
           pipeBytes(out[0]) >= static_cast<int>(filler.size() + kTitle.size());
  }));
  ::kill(pid, SIGINT);
  testsupport::ChildEnd end =
      testsupport::reapChild(pid, std::chrono::steady_clock::now() + std::chrono::seconds(10));
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(printable(readAllFrom(out[0]).substr(filler.size())), printable(kTitle));
  EXPECT_EQ(printable(fileContents(errFd)), printable(consoleEventReport("control-C")));
  ::close(in[1]);
  EXPECT_EQ(printable(readAllFrom(in[0])), printable(rest));
  ::close(in[0]);
  ::close(out[0]);
  ::close(errFd);
}

// Another reader drains the pipe the run reads: bytes the run has seen are
// gone when, its results written, it comes to take them, so its take waits.
// An interrupt then ends the run at once, and the run takes nothing that
// arrives later.
TEST(ConsoleSignalEnding, InterruptWhileATakeWaitsEndsTheRunAtOnce) {
  int in[2];
  int out[2];
  ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  const std::string filler = fillPipeLeaving(out[1], kTitle.size() + 8);
  ASSERT_FALSE(filler.empty());
  int errFd = makeTempFile("");
  pid_t pid = startPolloss(in[0], out[1], errFd);
  ::close(out[1]);
  ASSERT_EQ(::write(in[1], (kPass + kPass).data(), 2 * kPass.size()),
            static_cast<ssize_t>(2 * kPass.size()));
  // The two results wait for room; nothing is taken before they are out.
  ASSERT_TRUE(waitUntilAsleep(pid, [&] {
    return pipeBytes(out[0]) == static_cast<int>(filler.size() + kTitle.size()) &&
           pipeBytes(in[0]) == static_cast<int>(2 * kPass.size());
  }));
  char stolen[16];
  ASSERT_EQ(::read(in[0], stolen, kPass.size()), static_cast<ssize_t>(kPass.size()));
  // Room for the results: the run goes on to take its two passes, and finds
  // one of them gone.
  std::string written;
  const std::string results = passLines(2);
  while (written.size() < filler.size() + kTitle.size() + results.size()) {
    char buffer[4096];
    ssize_t n = ::read(out[0], buffer, sizeof buffer);
    ASSERT_GT(n, 0);
    written.append(buffer, static_cast<std::size_t>(n));
  }
  ASSERT_TRUE(waitUntilAsleep(pid, [&] { return pipeBytes(in[0]) == 0; }));
  ::kill(pid, SIGINT);
  testsupport::ChildEnd end =
      testsupport::reapChild(pid, std::chrono::steady_clock::now() + std::chrono::seconds(10));
  EXPECT_FALSE(end.timedOut);
  EXPECT_EQ(end.exitCode, 0);
  written += readAllFrom(out[0]);
  EXPECT_TRUE(written == filler + kTitle + results + "\n");
  ::lseek(errFd, 0, SEEK_SET);
  EXPECT_EQ(readAllFrom(errFd), consoleEventReport("control-C"));
  ASSERT_EQ(::write(in[1], "rest\n", 5), 5);
  ::close(in[1]);
  EXPECT_EQ(readAllFrom(in[0]), "rest\n");
  ::close(in[0]);
  ::close(out[0]);
  ::close(errFd);
}

// An interrupt while the run waits for the next record, with the records
// before it used: the next reader gets exactly what follows them.
class EventBetweenRecords : public ::testing::TestWithParam<Source> {};

TEST_P(EventBetweenRecords, NextReaderGetsExactlyWhatFollowsTheRecordsUsed) {
  struct Case {
    std::string before;  // fed before the interrupt
    std::string after;   // fed after it: all left to the next reader
    std::size_t results;
  };
  const Case cases[] = {
      {"3,3\n", "RI\nLE\nrest\n", 0},
      {"3,3\nRI\n", "LE\nrest\n", 0},
      {kPass, "3,3\nrest\n", 1},
      {kPass + "3,3\nRI\nL", "E\nrest\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(printable(c.before));
    SharedInput input(GetParam(), "");
    ASSERT_TRUE(input.ready());
    int outFd = makeTempFile("");
    int errFd = makeTempFile("");
    pid_t pid = startPolloss(input.childFd, outFd, errFd);
    input.feed(c.before);
    ASSERT_TRUE(waitUntilAsleep(pid, [&] {
      return c.results == 0 || ::lseek(outFd, 0, SEEK_END) > static_cast<off_t>(kTitle.size());
    }));
    ::kill(pid, SIGINT);
    testsupport::ChildEnd end =
        testsupport::reapChild(pid, std::chrono::steady_clock::now() + std::chrono::seconds(10));
    EXPECT_EQ(end.exitCode, 0);
    input.feed(c.after);
    EXPECT_EQ(printable(input.unread()), printable(c.after));
    ::lseek(outFd, 0, SEEK_SET);
    EXPECT_EQ(printable(readAllFrom(outFd)), printable(kTitle + passLines(c.results) + "\n"));
    ::close(outFd);
    ::close(errFd);
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, EventBetweenRecords,
                         ::testing::Values(Source::Pipe, Source::Fifo, Source::Socket),
                         [](const auto& param) { return std::string(sourceName(param.param)); });

// --- Packets -------------------------------------------------------------------

// A pipe whose writer makes packets (O_DIRECT), from the start or from some
// point on, is taken from as any pipe, a byte exactly where it should: the
// next reader gets the bytes after the last record used, the rest of its
// packet first. A SOCK_SEQPACKET socket cannot give up part of a packet: each
// read takes a whole one, so no byte of one is thrown away, and the packets
// after the one that held the last record used are left to the next reader.
// (A pipe that turns to packets part way starts as a plain one.)
enum class PacketSource { Pipe, Socket, PlainPipe };

struct PacketInput {
  int childFd = -1;
  int feedFd = -1;
  explicit PacketInput(PacketSource source) {
    int fds[2];
    const int pipeFlags = source == PacketSource::Pipe ? O_CLOEXEC | O_DIRECT : O_CLOEXEC;
    if (source != PacketSource::Socket && ::pipe2(fds, pipeFlags) == 0) {
      childFd = fds[0];
      feedFd = fds[1];
    }
    if (source == PacketSource::Socket &&
        ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) == 0) {
      childFd = fds[0];
      feedFd = fds[1];
    }
  }
  ~PacketInput() {
    if (childFd >= 0) ::close(childFd);
    if (feedFd >= 0) ::close(feedFd);
  }
  PacketInput(const PacketInput&) = delete;
  PacketInput& operator=(const PacketInput&) = delete;
  void send(const std::string& packet) const {
    ASSERT_EQ(::write(feedFd, packet.data(), packet.size()), static_cast<ssize_t>(packet.size()));
  }
  // A pipe's writer makes packets from here on.
  void turnToPackets() const { ::fcntl(feedFd, F_SETFL, ::fcntl(feedFd, F_GETFL) | O_DIRECT); }
  // The packets left, one string each, once the writer is gone.
  std::vector<std::string> left() {
    if (feedFd >= 0 && ::shutdown(feedFd, SHUT_WR) != 0) {
      ::close(feedFd);
      feedFd = -1;
    }
    std::vector<std::string> packets;
    std::string buffer(1 << 17, '\0');
    for (;;) {
      ssize_t n = ::read(childFd, buffer.data(), buffer.size());
      if (n <= 0) return packets;
      packets.emplace_back(buffer.data(), static_cast<std::size_t>(n));
    }
  }
};

TEST(PacketInput, TheNextReaderGetsWhatFollowsTheLastRecordUsed) {
  struct Case {
    const char* name;
    std::vector<std::string> packets;
    int status;
    std::string out;
    std::vector<std::string> leftInPipe;
    std::vector<std::string> leftInSocket;
  };
  const std::string stopped = kTitle + redirectedPassLine("  -9.57", "-167.09") + redirectedStopTail();
  const std::vector<Case> cases = {
      {"lines across packets",
       {"3,", "3\nR", "I\nLE\n0,0\nrest of the packet\n", "next\n", "last\n"},
       0,
       stopped,
       {"rest of the packet\n", "next\n", "last\n"},
       {"next\n", "last\n"}},
      {"a line of its own per packet", {"3,3\n", "RI\n", "LE\n", "0,0\n", "next\n"}, 0, stopped,
       {"next\n"}, {"next\n"}},
      {"end of input inside a packet", {"3,3\nRI\n", "LE\n"}, 24,
       kTitle + redirectedPassLine("  -9.57", "-167.09") + "\n", {}, {}},
  };
  for (PacketSource source : {PacketSource::Pipe, PacketSource::Socket}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(source == PacketSource::Pipe ? "pipe: " : "socket: ") + c.name);
      PacketInput input(source);
      ASSERT_GE(input.childFd, 0);
      for (const std::string& packet : c.packets) input.send(packet);
      int outFd = makeTempFile("");
      int errFd = makeTempFile("");
      pid_t pid = startPolloss(input.childFd, outFd, errFd);
      if (c.status == 24) {
        // The end of input: the writer goes away once the run has read it all.
        ASSERT_TRUE(waitUntilAsleep(pid, [] { return true; }));
        ::shutdown(input.feedFd, SHUT_WR);
        if (source == PacketSource::Pipe) {
          ::close(input.feedFd);
          input.feedFd = -1;
        }
      }
      testsupport::ChildEnd end =
          testsupport::reapChild(pid, std::chrono::steady_clock::now() + std::chrono::seconds(10));
      EXPECT_EQ(end.exitCode, c.status);
      ::lseek(outFd, 0, SEEK_SET);
      EXPECT_EQ(printable(readAllFrom(outFd)), printable(c.out));
      if (input.feedFd >= 0) {
        EXPECT_EQ(input.left(), source == PacketSource::Pipe ? c.leftInPipe : c.leftInSocket);
      }
      ::close(outFd);
      ::close(errFd);
    }
  }
}

// A writer that turns to packets once the run has read its first lines as
// plain bytes. To a terminal each result goes out at once, and the take of
// its lines after it ends inside a packet: the rest of that packet stays in
// the pipe, and no take reaches past the last record used.
TEST(PacketInput, AWriterTurningToPacketsPartWayLosesNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> packets;  // after the first pass, plain
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"a pass, the stop and more in one packet", {"3,3\nRI\nLE\n0,0\nrest\n", "next\n"},
       {"rest\n", "next\n"}},
      {"a pass and the stop in one packet", {"3,3\nRI\nLE\n0,0\n", "rest\n"}, {"rest\n"}},
      {"a pass across two packets", {"3,3\nRI\n", "LE\n0,0\n", "rest\n"}, {"rest\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PacketInput input(PacketSource::PlainPipe);
    ASSERT_GE(input.childFd, 0);
    int master = -1;
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    int errFd = makeTempFile("");
    pid_t pid = startPolloss(input.childFd, slave, errFd);
    ::close(slave);
    input.send(kPass);
    // The first pass is written and its lines taken: the run waits for more.
    ASSERT_TRUE(waitUntilAsleep(pid, [&] { return pipeBytes(input.childFd) == 0; }));
    input.turnToPackets();
    for (const std::string& packet : c.packets) input.send(packet);
    testsupport::ChildEnd end =
        testsupport::reapChild(pid, std::chrono::steady_clock::now() + std::chrono::seconds(10));
    EXPECT_EQ(end.exitCode, 0) << printable(fileContents(errFd));
    EXPECT_EQ(resultsIn(readAllFrom(master), "Maximum Loss"), 2U);
    EXPECT_EQ(input.left(), c.left);
    ::close(master);
    ::close(errFd);
  }
}

// With no descriptor to spare for a copy pipe, a pipe is read one byte at a
// time: from a writer that makes packets too, each byte taken alone.
TEST(PacketInput, WithNoDescriptorLeftAPacketPipeIsReadAByteAtATime) {
  if (kSanitizedBuild) GTEST_SKIP() << "the sanitizers' runtimes need descriptors of their own";
  PacketInput input(PacketSource::Pipe);
  ASSERT_GE(input.childFd, 0);
  for (const char* packet : {"3,3\nRI\n", "LE\n0,0\nrest\n", "next\n"}) input.send(packet);
  ::close(input.feedFd);  // the input ends after them
  input.feedFd = -1;
  int outFd = makeTempFile("");
  int errFd = makeTempFile("");
  pid_t pid =
      startPolloss(input.childFd, outFd, errFd, {"/usr/bin/prlimit", "--nofile=4", pollossBinary()});
  testsupport::ChildEnd end =
      testsupport::reapChild(pid, std::chrono::steady_clock::now() + std::chrono::seconds(10));
  EXPECT_EQ(end.exitCode, 0) << printable(fileContents(errFd));
  EXPECT_EQ(printable(fileContents(outFd)),
            printable(kTitle + redirectedPassLine("  -9.57", "-167.09") + redirectedStopTail()));
  EXPECT_EQ(input.left(), (std::vector<std::string>{"rest\n", "next\n"}));
  ::close(outFd);
  ::close(errFd);
}

// A packet longer than the first look-ahead block, read whole.
TEST(PacketInput, ALongPacketIsReadWhole) {
  PacketInput input(PacketSource::Socket);
  ASSERT_GE(input.childFd, 0);
  input.send(std::string(100000, ' ') + "0,0\nrest\n");
  input.send("next\n");
  int outFd = makeTempFile("");
  int errFd = makeTempFile("");
  pid_t pid = startPolloss(input.childFd, outFd, errFd);
  testsupport::ChildEnd end =
      testsupport::reapChild(pid, std::chrono::steady_clock::now() + std::chrono::seconds(10));
  EXPECT_EQ(end.exitCode, 0);
  ::lseek(outFd, 0, SEEK_SET);
  EXPECT_EQ(readAllFrom(outFd), kTitle + redirectedStopTail());
  EXPECT_EQ(input.left(), std::vector<std::string>{"next\n"});
  ::close(outFd);
  ::close(errFd);
}

// A datagram socket has no end of input and may lose datagrams: refused.
TEST(PacketInput, DatagramSocketIsRefusedWithError39) {
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, fds), 0);
  ASSERT_EQ(::write(fds[1], "0,0\n", 4), 4);
  int outFd = makeTempFile("");
  int errFd = makeTempFile("");
  pid_t pid = startPolloss(fds[0], outFd, errFd);
  testsupport::ChildEnd end =
      testsupport::reapChild(pid, std::chrono::steady_clock::now() + std::chrono::seconds(10));
  EXPECT_FALSE(end.timedOut);
  EXPECT_EQ(end.exitCode, 39);
  ::lseek(outFd, 0, SEEK_SET);
  EXPECT_EQ(readAllFrom(outFd), kTitle + "\n");
  ::lseek(errFd, 0, SEEK_SET);
  EXPECT_TRUE(IsReportWithTraceback(
      readAllFrom(errFd), systemErrorLine("Socket type not supported") +
                              severeReportLine(39, "error during read, unit 5, file CONIN$")));
  ::close(fds[0]);
  ::close(fds[1]);
  ::close(outFd);
  ::close(errFd);
}

}  // namespace
}  // namespace polloss_test
