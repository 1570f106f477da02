// Runs at a real pseudo-terminal: prompts are released before each read and
// stand without a line end, the result line's LF is owed until the next
// prompt, and the terminal's signal keys end the run with their own reports.
// Each step waits for the exact bytes of the prompt before typing.
#include "process/run_polloss.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace polloss_test {
namespace {

const std::string kFirstPrompt = kTitle + "\n" + kAxialPrompt;

TEST(TerminalSession, TwoPassesHaveExactBytesAndKeepTheirState) {
  TerminalSession s;
  ASSERT_TRUE(s.started());
  // Title record, empty record, then LF and the prompt with no line end.
  std::string expected = kFirstPrompt;
  ASSERT_TRUE(s.expectTranscript(expected));
  s.type("3,3\n");
  ASSERT_TRUE(s.expectTranscript(expected += kXmitPrompt)) << "sense prompt with nothing before it";
  s.type("RI\n");
  ASSERT_TRUE(s.expectTranscript(expected += kRecrPrompt));
  s.type("LE\n");
  // The result record ends with CR alone; its owed LF comes with the next
  // prompt, which the next read releases at once.
  expected += resultRecord("  -9.57", "-167.09") + "\n" + kAxialPrompt;
  ASSERT_TRUE(s.expectTranscript(expected));
  s.type("/\n");
  ASSERT_TRUE(s.expectTranscript(expected += kXmitPrompt)) << "slash keeps 3 and 3";
  s.type("RI\n");
  ASSERT_TRUE(s.expectTranscript(expected += kRecrPrompt));
  s.type("RI\n");
  expected += resultRecord("   0.00", "  -0.51") + "\n" + kAxialPrompt;
  ASSERT_TRUE(s.expectTranscript(expected));
  s.type("0 0\n");
  expected += kStopMessage + "\r\n";
  ASSERT_TRUE(s.expectTranscript(expected)) << "stop message on a line of its own";
  s.drain();
  s.finish();
  ASSERT_FALSE(s.timedOut()) << s.describe();
  EXPECT_EQ(s.transcript(), expected) << s.describe();
  EXPECT_EQ(s.err(), "") << s.describe();
  EXPECT_EQ(s.exitCode(), 0) << s.describe();
}

TEST(TerminalSession, StdoutToFileHoldsReleasedPromptsWithoutAnswers) {
  TerminalSession::Options options;
  options.stdoutToFile = true;
  TerminalSession s(options);
  ASSERT_TRUE(s.started());
  s.type("3,3\nRI\nLE\n0,0\n");
  s.finish();
  ASSERT_FALSE(s.timedOut()) << s.describe();
  EXPECT_EQ(s.outFile(), kFirstPrompt + kXmitPrompt + kRecrPrompt +
                             resultRecord("  -9.57", "-167.09") + "\n" + kAxialPrompt +
                             kStopMessage + "\r\n")
      << s.describe();
  EXPECT_EQ(s.err(), "") << s.describe();
  EXPECT_EQ(s.exitCode(), 0) << s.describe();
}

// --- Console events (the signal keys at each prompt: console_signal_test) ------

// Closing the terminal fails the blocked read a moment before the hang-up
// signal arrives; the run must still end as a close event, every time.
TEST(ConsoleEventRace, ClosingTheTerminalIsTheCloseEvent) {
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE(round);
    TerminalSession s;
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(s.expectTranscript(kFirstPrompt));
    s.closeMaster();
    s.finish();
    ASSERT_FALSE(s.timedOut()) << s.describe();
    EXPECT_EQ(s.termSignal(), 0) << s.describe();
    EXPECT_EQ(s.err(), consoleEventReport("window-CLOSE")) << s.describe();
    EXPECT_EQ(s.exitCode(), 2) << s.describe();
  }
}

// --- End of input and bad input typed at the terminal -----------------------------

// Lines typed one after the other, each after the prompt it answers; the last
// one ends the run with `head` and its traceback.
struct TerminalEndingCase {
  const char* name;
  std::vector<std::string> typed;
  std::string (*head)();
  int exitCode;
};

std::string zeroFactorHead() { return mathReportHead(6202, "log10: SING error"); }

const TerminalEndingCase kTerminalEndings[] = {
    {"CtrlDOnEmptyLineAtAxialPrompt", {"\x04"}, endOfFileReport, 24},
    {"CtrlDAtRecrSensePrompt", {"3,3\n", "RI\n", "\x04"}, endOfFileReport, 24},
    {"WordTypedForAxialRatios", {"abc\n"}, syntaxErrorReport, 59},
    {"ZeroFactorWritesNoResult", {"9.542425,9.542425\n", "RI\n", "LE\n"}, zeroFactorHead, 3},
};

TEST(TerminalEnding, EndsWithReportAndStatusAfterTheLastPrompt) {
  const std::string prompts[] = {kFirstPrompt, kXmitPrompt, kRecrPrompt};
  for (const TerminalEndingCase& c : kTerminalEndings) {
    SCOPED_TRACE(c.name);
    TerminalSession s;
    ASSERT_TRUE(s.started());
    std::string expected;
    for (std::size_t i = 0; i < c.typed.size(); ++i) {
      ASSERT_TRUE(s.expectTranscript(expected += prompts[i]));
      s.type(c.typed[i]);
    }
    s.drain();
    s.finish();
    ASSERT_FALSE(s.timedOut()) << s.describe();
    // A released prompt owes no line end, so nothing follows it.
    EXPECT_EQ(s.transcript(), expected) << s.describe();
    EXPECT_TRUE(IsReportWithTraceback(s.err(), c.head()));
    EXPECT_EQ(s.exitCode(), c.exitCode) << s.describe();
  }
}

// --- Standard output and standard error on the same terminal ----------------------

TEST(SameTerminal, ReportFollowsReleasedPromptWhenNothingIsOwed) {
  TerminalSession::Options options;
  options.stderrToTerminal = true;
  TerminalSession s(options);
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.expectTranscript(kFirstPrompt));
  s.type("\x04");
  s.drain();
  s.finish();
  ASSERT_FALSE(s.timedOut()) << s.describe();
  EXPECT_TRUE(IsReportWithTraceback(s.transcript(), kFirstPrompt + endOfFileReport()));
  EXPECT_EQ(s.exitCode(), 24) << s.describe();
}

struct OwedLineCase {
  const char* name;
  const char* stdinBytes;
  std::string before;  // terminal bytes before the report
  std::string report;
  int exitCode;
};

void PrintTo(const OwedLineCase& c, std::ostream* os) { *os << c.name; }

class SameTerminalRedirectedInput : public ::testing::TestWithParam<OwedLineCase> {};

TEST_P(SameTerminalRedirectedInput, OwedLineFeedReachesTerminalBeforeReport) {
  const OwedLineCase& c = GetParam();
  TerminalSession::Options options;
  options.stderrToTerminal = true;
  options.stdinFromFile = true;
  options.stdinBytes = c.stdinBytes;
  TerminalSession s(options);
  ASSERT_TRUE(s.started());
  s.drain();
  s.finish();
  ASSERT_FALSE(s.timedOut()) << s.describe();
  EXPECT_TRUE(IsReportWithTraceback(s.transcript(), c.before + c.report));
  EXPECT_EQ(s.exitCode(), c.exitCode) << s.describe();
}

INSTANTIATE_TEST_SUITE_P(
    Endings, SameTerminalRedirectedInput,
    ::testing::Values(OwedLineCase{"EmptyInput", "", kTitle + "\n", endOfFileReport(), 24},
                      OwedLineCase{"EndAfterPass", "3,3\nRI\nLE\n",
                                   kTitle + redirectedPassLine("  -9.57", "-167.09") + "\n",
                                   endOfFileReport(), 24},
                      OwedLineCase{"SyntaxError", "abc\n", kTitle + "\n", syntaxErrorReport(), 59}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace polloss_test
