// Runs that end in a report: end of input, unreadable input, math errors and
// failed writes. Each pins the exact standard output, the exact report with a
// well-formed traceback on standard error, and the exit status.
#include "process/run_polloss.h"
#include "support/sanitized_build.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace polloss_test {
namespace {

struct EndingCase {
  const char* name;
  std::string input;
  std::string out;         // exact standard output
  std::string reportHead;  // standard error before the traceback block
  int exitCode;
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

const std::string kFirstPass = redirectedPassLine("  -9.57", "-167.09");

std::vector<EndingCase> endingCases() {
  const std::string titleOnly = kTitle + "\n";
  const std::string sing = mathReportHead(6202, "log10: SING error");
  const std::string domain = mathReportHead(6201, "log10: DOMAIN error");
  // One row per kind of ending; the reader rules behind each are the unit
  // tests' business.
  return {
      // Standard output and error apart: the LF owed by the title's empty
      // record is paid at exit, after the report, and only on standard output.
      {"EmptyInput", "", titleOnly, endOfFileReport(), 24},
      {"EndAtAxialPromptAfterPass", "3,3\nRI\nLE\n", kTitle + kFirstPass + "\n", endOfFileReport(),
       24},
      {"WordForAxialRatios", "abc\n", titleOnly, syntaxErrorReport(), 59},
      {"SyntaxErrorInSecondPass", "3,3\nRI\nLE\nx 4\n", kTitle + kFirstPass + "\n",
       syntaxErrorReport(), 59},
      {"FirstValueBeyondFloatRange", "1E39 4\n", titleOnly, conversionErrorReport(), 64},
      {"ZeroFactorMinusOppositeSenses", "9.542425,9.542425\nRI\nLE\n", titleOnly, sing, 3},
      {"ZeroFactorAfterGoodPass", "3,3\nRI\nLE\n9.542425,9.542425\nRI\nLE\n0,0\n",
       kTitle + kFirstPass + "\n", sing, 3},
      {"InfiniteRatioGivesNaNFactor", "800,3\nRI\nRI\n", titleOnly, domain, 3},
  };
}

class EndingWithReport
    : public ::testing::TestWithParam<std::tuple<EndingCase, InputKind, OutputKind>> {};

TEST_P(EndingWithReport, ExactOutputReportAndStatus) {
  const auto& [c, in, out] = GetParam();
  Invocation inv;
  inv.input = c.input;
  inv.in = in;
  inv.out = out;
  Outcome o = runPolloss(inv);
  ASSERT_FALSE(o.timedOut) << o.describe();
  EXPECT_EQ(o.out, c.out) << o.describe();
  EXPECT_TRUE(IsReportWithTraceback(o.err, c.reportHead));
  EXPECT_EQ(o.exitCode, c.exitCode) << o.describe();
}

INSTANTIATE_TEST_SUITE_P(Endings, EndingWithReport,
                         ::testing::Combine(::testing::ValuesIn(endingCases()),
                                            ::testing::Values(InputKind::File, InputKind::Pipe),
                                            ::testing::Values(OutputKind::File, OutputKind::Pipe)),
                         [](const auto& testCase) {
                           return std::string(std::get<0>(testCase.param).name) +
                                  (std::get<1>(testCase.param) == InputKind::File ? "_StdinFile"
                                                                                  : "_StdinPipe") +
                                  (std::get<2>(testCase.param) == OutputKind::File ? "_StdoutFile"
                                                                                   : "_StdoutPipe");
                         });

// Reads that fail for a reason other than end of input: the system's text
// comes first, then the read-error report.
struct ReadFailureCase {
  const char* name;
  InputKind in;
  const char* description;
};

void PrintTo(const ReadFailureCase& c, std::ostream* os) { *os << c.name; }

class FailedRead : public ::testing::TestWithParam<ReadFailureCase> {};

TEST_P(FailedRead, SystemLineThenReadErrorReport) {
  Invocation inv;
  inv.in = GetParam().in;
  Outcome o = runPolloss(inv);
  ASSERT_FALSE(o.timedOut) << o.describe();
  EXPECT_EQ(o.out, kTitle + "\n") << o.describe();
  EXPECT_TRUE(IsReportWithTraceback(
      o.err, systemErrorLine(GetParam().description) +
                 severeReportLine(39, "error during read, unit 5, file CONIN$")));
  EXPECT_EQ(o.exitCode, 39) << o.describe();
}

INSTANTIATE_TEST_SUITE_P(Unreadable, FailedRead,
                         ::testing::Values(ReadFailureCase{"Directory", InputKind::Directory,
                                                           "Is a directory"},
                                           ReadFailureCase{"WriteOnly", InputKind::WriteOnlyFile,
                                                           "Bad file descriptor"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// /dev/null is a character device, so the program takes it for a console:
// the held prompt is released before the read, and end of input follows it
// with no line end owed.
TEST(ConsoleLikeInput, DevNullReleasesPromptThenEndOfFile) {
  Invocation inv;
  inv.in = InputKind::DevNull;
  Outcome o = runPolloss(inv);
  ASSERT_FALSE(o.timedOut) << o.describe();
  EXPECT_EQ(o.out, kTitle + "\n" + kAxialPrompt) << o.describe();
  EXPECT_TRUE(IsReportWithTraceback(o.err, endOfFileReport()));
  EXPECT_EQ(o.exitCode, 24) << o.describe();
}

// /dev/zero is a character device, so it is read as a console: whole reads,
// never a line feed. The line buffer doubles until memory (capped for the
// run) refuses it.
TEST(ConsoleLikeInput, EndlessLineGivesRecordTooLong) {
  if (polloss_test::kSanitizedBuild) GTEST_SKIP() << "needs an address-space limit";
  Invocation inv;
  inv.argv = {"/bin/sh", "-c", "ulimit -v 300000; exec \"$0\" < /dev/zero", pollossBinary()};
  inv.timeoutMs = 30000;
  Outcome o = runPolloss(inv);
  ASSERT_FALSE(o.timedOut) << o.describe();
  EXPECT_EQ(o.out, kTitle + "\n" + kAxialPrompt) << o.describe();
  EXPECT_TRUE(IsReportWithTraceback(
      o.err, severeReportLine(22, "input record too long, unit 5, file CONIN$")));
  EXPECT_EQ(o.exitCode, 22) << o.describe();
}

// --- Failed writes ------------------------------------------------------------

// A descriptor the program opens for itself (a copy of a piped input, the
// console signals) never takes the place of the closed standard output.
TEST(FailedWrite, ClosedStdoutGivesBadFileDescriptorAndStatus38) {
  for (InputKind in : {InputKind::File, InputKind::Pipe}) {
    Invocation inv;
    inv.input = "0,0\n";
    inv.in = in;
    inv.out = OutputKind::Closed;
    Outcome o = runPolloss(inv);
    ASSERT_FALSE(o.timedOut) << o.describe();
    EXPECT_TRUE(
        IsReportWithTraceback(o.err, systemErrorLine("Bad file descriptor") + writeErrorReport()));
    EXPECT_EQ(o.exitCode, 38) << o.describe();
  }
}

TEST(FailedWrite, PipeWithoutReaderGivesBrokenPipeAndStatus38) {
  Invocation inv;
  inv.input = "3,3\nRI\nLE\n0,0\n";
  inv.out = OutputKind::PipeWithoutReader;
  Outcome o = runPolloss(inv);
  ASSERT_FALSE(o.timedOut) << o.describe();
  EXPECT_EQ(o.termSignal, 0) << "SIGPIPE must not end the program; " << o.describe();
  EXPECT_TRUE(IsReportWithTraceback(o.err, systemErrorLine("Broken pipe") + writeErrorReport()));
  EXPECT_EQ(o.exitCode, 38) << o.describe();
}

// The result record (or the stop message) fails and is reported; the LF
// still owed by the title's empty record fails too when the run closes
// standard output, but the run already ends with its report, so there is no
// second one.
TEST(FailedWrite, ReaderLeavingAfterTitleGivesOneReport) {
  for (const char* input : {"3,3\nRI\nLE\n0,0\n", "0,0\n"}) {
    SCOPED_TRACE(printable(input));
    Invocation inv;
    inv.input = input;
    inv.in = InputKind::Pipe;
    inv.out = OutputKind::Pipe;
    inv.closeOutputAfter = kTitle.size();
    inv.inputAfterReaderGone = true;
    Outcome o = runPolloss(inv);
    ASSERT_FALSE(o.timedOut) << o.describe();
    EXPECT_EQ(o.out, kTitle) << o.describe();
    EXPECT_EQ(o.termSignal, 0) << "SIGPIPE must not end the program; " << o.describe();
    const std::string report = systemErrorLine("Broken pipe") + writeErrorReport();
    EXPECT_TRUE(IsReportWithTraceback(o.err, report));
    EXPECT_EQ(o.exitCode, 38) << o.describe();
  }
}

// --- Standard output and standard error on one open file ----------------------

TEST(SameHandle, OwedLineFeedComesBeforeEndOfFileReport) {
  Invocation inv;
  inv.input = "";
  inv.out = OutputKind::SameFileAsStderr;
  Outcome o = runPolloss(inv);
  ASSERT_FALSE(o.timedOut) << o.describe();
  // The LF owed by the title's empty record precedes the report, and nothing
  // is written after the traceback.
  EXPECT_TRUE(IsReportWithTraceback(o.out, kTitle + "\n" + endOfFileReport()));
  EXPECT_EQ(o.exitCode, 24) << o.describe();
}

TEST(SameHandle, OwedLineFeedOfResultComesBeforeSyntaxReport) {
  Invocation inv;
  inv.input = "3,3\nRI\nLE\nabc\n";
  inv.out = OutputKind::SameFileAsStderr;
  Outcome o = runPolloss(inv);
  ASSERT_FALSE(o.timedOut) << o.describe();
  EXPECT_TRUE(IsReportWithTraceback(o.out, kTitle + kFirstPass + "\n" + syntaxErrorReport()));
  EXPECT_EQ(o.exitCode, 59) << o.describe();
}

TEST(SameHandle, NormalEndWritesNothingExtra) {
  Invocation inv;
  inv.input = "3,3\nRI\nLE\n0,0\n";
  inv.out = OutputKind::SameFileAsStderr;
  Outcome o = runPolloss(inv);
  ASSERT_FALSE(o.timedOut) << o.describe();
  EXPECT_EQ(o.out, kTitle + kFirstPass + redirectedStopTail()) << o.describe();
  EXPECT_EQ(o.exitCode, 0) << o.describe();
}

}  // namespace
}  // namespace polloss_test
