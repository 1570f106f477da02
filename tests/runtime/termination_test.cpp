#include "runtime/termination.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "calc/dialogue.h"
#include "console/process_units.h"
#include "support/child_process.h"
#include "support/dialogue_bytes.h"

namespace {

using polloss::RunEnding;

TEST(Termination, EveryEndingHasItsStatus) {
  const struct {
    RunEnding ending;
    std::uint32_t status;
  } cases[] = {
      {polloss::StopEnding{}, 0},
      {polloss::UnitError{polloss::kEndOfFile, 5, "CONIN$", 0}, 0xC0000018u},
      {polloss::kOutOfMemoryError, 0xC0000029u},
      {polloss::MathError{6202, "log10: SING error"}, 3},
      {polloss::ConsoleEventRaised{polloss::ConsoleEvent::interrupt}, 0},
      {polloss::ConsoleEventRaised{polloss::ConsoleEvent::breakKey}, 1},
      {polloss::ConsoleEventRaised{polloss::ConsoleEvent::close}, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(polloss::endingStatus(c.ending), c.status) << c.ending.index();
  }
}

// Runs endRun on an ending in a child process (its reports to /dev/null)
// and says how the child ended.
testsupport::ChildEnd endingOf(const RunEnding& ending) {
  pid_t child = ::fork();
  if (child == 0) {
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 2);
    polloss::InputUnit input(null);
    polloss::OutputUnit output(null);
    polloss::endRun(input, output, ending);
  }
  return testsupport::reapChild(child, std::chrono::steady_clock::now() + std::chrono::seconds(5));
}

TEST(Termination, EndRunDeliversTheLowByteOfTheStatus) {
  EXPECT_EQ(endingOf(polloss::UnitError{polloss::kEndOfFile, 5, "CONIN$", 0}).exitCode, 24);
  EXPECT_EQ(endingOf(polloss::ConsoleEventRaised{polloss::ConsoleEvent::close}).exitCode, 2);
  EXPECT_EQ(endingOf(polloss::StopEnding{}).exitCode, 0);
}

// Two passes whose results are held (the next line is read ahead), then an
// ending: the results go out first, then the report; the input is taken
// after them. `output` is where standard output writes; standard error goes
// to `errorFd`.
testsupport::ChildEnd endWithHeldResults(int inputFd, int outputFd, int errorFd,
                                         const RunEnding& ending) {
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(errorFd, 2);
    ::signal(SIGPIPE, SIG_IGN);  // as polloss runs: a dead pipe is error 38
    polloss::InputUnit input(inputFd);
    polloss::OutputUnit output(outputFd);
    polloss::coupleUnits(input, output);
    polloss::DialogueState state;
    polloss::runPass(input, output, state);
    polloss::runPass(input, output, state);
    polloss::endRun(input, output, ending);
  }
  return testsupport::reapChild(child, std::chrono::steady_clock::now() + std::chrono::seconds(5));
}

std::string contentsOf(int fd) {
  std::string bytes;
  char buffer[4096];
  for (ssize_t n; (n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()))) > 0;) {
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

const std::string kTwoPasses = "3,3\nRI\nLE\n3,3\nRI\nLE\n";

TEST(Termination, HeldResultsComeBeforeTheReportAndTheTakeAfterThem) {
  int input = ::memfd_create("input", 0);
  const std::string bytes = kTwoPasses + "rest\n";
  ASSERT_EQ(::write(input, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::lseek(input, 0, SEEK_SET);
  int out = ::memfd_create("out", 0);
  testsupport::ChildEnd end = endWithHeldResults(
      input, out, out, polloss::ConsoleEventRaised{polloss::ConsoleEvent::close});
  EXPECT_EQ(end.exitCode, 2);
  // The unit's first line owes no LF before it; the report, then the LF.
  const std::string line = testsupport::redirectedPassLine("  -9.57", "-167.09");
  EXPECT_EQ(contentsOf(out),
            line.substr(1) + line +
                "kestrel: error (200): program aborting due to window-CLOSE event\r\r\n\n");
  EXPECT_EQ(::lseek(input, 0, SEEK_CUR), static_cast<off_t>(kTwoPasses.size()));
  ::close(input);
  ::close(out);
}

// The held results cannot be written: the ending becomes that failure (38),
// as it would have been had they gone out at once; the input is taken up to
// the lines of the last result written whole, none here: the lines of the
// result it failed on stay, with all after them.
TEST(Termination, AFailureOfTheHeldResultsEndsTheRun) {
  int input = ::memfd_create("input", 0);
  const std::string bytes = kTwoPasses + "rest\n";
  ASSERT_EQ(::write(input, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::lseek(input, 0, SEEK_SET);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  int err = ::memfd_create("err", 0);
  ::close(fds[0]);
  testsupport::ChildEnd end = endWithHeldResults(
      input, fds[1], err, polloss::UnitError{polloss::kSyntaxError, 5, "CONIN$", 0});
  ::close(fds[1]);
  EXPECT_EQ(end.exitCode, 38);
  EXPECT_EQ(contentsOf(err).rfind("kestrel: Broken pipe\r\r\n", 0), 0U) << contentsOf(err);
  EXPECT_EQ(::lseek(input, 0, SEEK_CUR), 0);
  ::close(input);
  ::close(err);
}

}  // namespace
