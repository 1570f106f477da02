#include "runtime/termination.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include <gtest/gtest.h>

#include "support/child_process.h"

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

}  // namespace
