// Runs under limits on descriptors and memory: the run goes on where it can
// and otherwise ends with a report and its status, never with a crash.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "process/run_polloss.h"
#include "support/sanitized_build.h"

namespace polloss_test {
namespace {

const std::string kPassInput = "3,3\nRI\nLE\n0,0\n";
const std::string kFullOutput =
    kTitle + redirectedPassLine("  -9.57", "-167.09") + redirectedStopTail();
const std::string kOutOfMemoryReport = severeReportLine(41, "insufficient virtual memory");

// The command that runs the binary with no descriptor to be had for the
// console signals.
std::vector<std::string> withoutDescriptors() {
  return {"/usr/bin/env", std::string("LD_PRELOAD=") + POLLOSS_REFUSED_SIGNALFD, pollossBinary()};
}

TEST(DescriptorLimit, RunGoesOnWithoutWatchingTheConsoleSignals) {
  if (kSanitizedBuild) GTEST_SKIP() << "the sanitizers' runtimes must be loaded first";
  for (InputKind in : {InputKind::File, InputKind::Pipe}) {
    Invocation inv;
    inv.argv = withoutDescriptors();
    inv.in = in;
    inv.input = kPassInput;
    Outcome o = runPolloss(inv);
    ASSERT_FALSE(o.timedOut) << o.describe();
    EXPECT_EQ(o.termSignal, 0) << o.describe();
    EXPECT_EQ(o.err, "") << o.describe();
    EXPECT_EQ(o.out, kFullOutput) << o.describe();
    EXPECT_EQ(o.exitCode, 0) << o.describe();
  }
}

// Unwatched, a console signal keeps its default action.
TEST(DescriptorLimit, ConsoleSignalKeepsItsDefaultAction) {
  if (kSanitizedBuild) GTEST_SKIP() << "the sanitizers' runtimes must be loaded first";
  Invocation inv;
  inv.argv = withoutDescriptors();
  inv.in = InputKind::Pipe;
  inv.out = OutputKind::Pipe;
  inv.input = kPassInput;
  inv.signalAfterOutput = kTitle.size();
  inv.signal = SIGINT;
  Outcome o = runPolloss(inv);
  ASSERT_FALSE(o.timedOut) << o.describe();
  EXPECT_EQ(o.termSignal, SIGINT) << o.describe();
  EXPECT_EQ(o.err, "") << o.describe();
}

// A number of 4 MiB digits is converted from the line as it stands: no copy
// of it is needed, so a memory limit that holds the line holds the run.
TEST(SlowMemoryLimit, LongNumberTokenNeedsNoCopy) {
  if (kSanitizedBuild) GTEST_SKIP() << "needs an address-space limit";
  Invocation inv;
  inv.argv = {"/bin/sh", "-c", "ulimit -v 24000; exec \"$0\"", pollossBinary()};
  inv.input = "3." + std::string(4 << 20, '0') + ",3\nRI\nLE\n0,0\n";
  inv.timeoutMs = 30000;
  Outcome o = runPolloss(inv);
  ASSERT_FALSE(o.timedOut) << o.describe();
  EXPECT_EQ(o.termSignal, 0) << o.describe();
  EXPECT_EQ(o.err, "") << o.describe();
  EXPECT_EQ(o.out, kFullOutput) << o.describe();
  EXPECT_EQ(o.exitCode, 0) << o.describe();
}

// The report when memory runs out, with its traceback when the stack walker
// could still be loaded and without it when not.
::testing::AssertionResult IsReportWithOrWithoutTraceback(const std::string& err,
                                                          const std::string& head) {
  if (err == head) return ::testing::AssertionSuccess();
  return IsReportWithTraceback(err, head);
}

// Memory runs out after the first N allocations, for every N from none to a
// whole run: each run ends normally or with the memory report (or, when the
// input line buffer is what was refused, error 22), never with a crash, and
// standard output holds a clean beginning of the dialogue.
TEST(MemoryExhaustion, EveryAllocationThatFailsEndsWithAReport) {
  if (kSanitizedBuild) GTEST_SKIP() << "the sanitizers bring their own allocator";
  int memoryReports = 0;
  bool completed = false;
  for (int allowed = 0; allowed < 500 && !completed; ++allowed) {
    SCOPED_TRACE("allocations allowed: " + std::to_string(allowed));
    Invocation inv;
    inv.argv = {"/usr/bin/env", std::string("LD_PRELOAD=") + POLLOSS_FAILING_ALLOCATOR,
                "POLLOSS_ALLOCATIONS_LEFT=" + std::to_string(allowed), pollossBinary()};
    inv.input = kPassInput;
    Outcome o = runPolloss(inv);
    ASSERT_FALSE(o.timedOut) << o.describe();
    ASSERT_EQ(o.termSignal, 0) << o.describe();
    EXPECT_EQ(kFullOutput.compare(0, o.out.size(), o.out), 0) << o.describe();
    if (o.exitCode == 0) {
      completed = true;
      EXPECT_EQ(o.out, kFullOutput) << o.describe();
      EXPECT_EQ(o.err, "") << o.describe();
    } else if (o.exitCode == 41) {
      ++memoryReports;
      EXPECT_TRUE(IsReportWithOrWithoutTraceback(o.err, kOutOfMemoryReport)) << o.describe();
    } else {
      EXPECT_EQ(o.exitCode, 22) << o.describe();
      EXPECT_TRUE(IsReportWithOrWithoutTraceback(
          o.err, severeReportLine(22, "input record too long, unit 5, file CONIN$")))
          << o.describe();
    }
  }
  EXPECT_TRUE(completed) << "no run got to its end";
  EXPECT_GT(memoryReports, 0) << "the allocator never refused anything";
}

}  // namespace
}  // namespace polloss_test
