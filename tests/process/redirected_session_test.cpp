// Whole runs with standard input from a file or a pipe: each pass is one line
// of standard output, the stop message joins the released axial prompt, and
// nothing reaches standard error.
#include "process/run_polloss.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace polloss_test {
namespace {

// The values a pass computes are the unit tests' business; a run through the
// binary pins how the result line reaches standard output.
const std::string kNormalSession = "3,3\nRI\nLE\n0,0\n";
const std::string kNormalSessionOutput =
    kTitle + redirectedPassLine("  -9.57", "-167.09") + redirectedStopTail();

const char* inputName(InputKind k) { return k == InputKind::File ? "StdinFile" : "StdinPipe"; }
const char* outputName(OutputKind k) { return k == OutputKind::File ? "StdoutFile" : "StdoutPipe"; }

class RedirectedStreams : public ::testing::TestWithParam<std::tuple<InputKind, OutputKind>> {};

TEST_P(RedirectedStreams, OnePassThenStopGivesExactBytesAndStatusZero) {
  Invocation inv;
  inv.input = kNormalSession;
  std::tie(inv.in, inv.out) = GetParam();
  Outcome o = runPolloss(inv);
  ASSERT_FALSE(o.timedOut) << o.describe();
  EXPECT_EQ(o.out, kNormalSessionOutput) << o.describe();
  EXPECT_EQ(o.err, "") << o.describe();
  EXPECT_EQ(o.exitCode, 0) << o.describe();
}

TEST_P(RedirectedStreams, StopAtOnceWritesTitleAndStopOnPromptLine) {
  Invocation inv;
  inv.input = "0,0\n";
  std::tie(inv.in, inv.out) = GetParam();
  Outcome o = runPolloss(inv);
  ASSERT_FALSE(o.timedOut) << o.describe();
  EXPECT_EQ(o.out, kTitle + redirectedStopTail()) << o.describe();
  EXPECT_EQ(o.err, "") << o.describe();
  EXPECT_EQ(o.exitCode, 0) << o.describe();
}

INSTANTIATE_TEST_SUITE_P(AllRedirections, RedirectedStreams,
                         ::testing::Combine(::testing::Values(InputKind::File, InputKind::Pipe),
                                            ::testing::Values(OutputKind::File, OutputKind::Pipe)),
                         [](const auto& testCase) {
                           return std::string(inputName(std::get<0>(testCase.param))) +
                                  outputName(std::get<1>(testCase.param));
                         });

// Several passes in one run: each pass is one line, and a value left empty or
// cut off by a slash keeps what the previous pass gave it.
struct MultiPassCase {
  const char* name;
  const char* input;
  std::vector<std::pair<const char*, const char*>> fields;  // min, max per pass
};

const MultiPassCase kMultiPassSessions[] = {
    {"SeveralPassesEachWriteOneLine",
     "3,3\nRI\nLE\n40,40\nRI\nRI\n-3,6\nRI\nLE\n0,0\n",
     {{"  -9.57", "-167.09"}, {"   0.00", " -33.98"}, {" -16.43", "  -6.54"}}},
    {"SlashKeepsAxialRatiosOfPreviousPass",
     "3,3\nRI\nLE\n/\nRI\nRI\n0,0\n",
     {{"  -9.57", "-167.09"}, {"   0.00", "  -0.51"}}},
    // ",6" keeps the transmitter's 6 from the first pass.
    {"EmptyValueKeepsOnlyThatAxialRatio",
     "6,0\nRI\nLE\n,6\nRI\nLE\n0,0\n",
     {{" -10.02", " -10.02"}, {"  -4.46", "-167.52"}}},
};

TEST(RedirectedSession, PassesKeepTheirStateAndEachWriteOneLine) {
  for (const MultiPassCase& c : kMultiPassSessions) {
    SCOPED_TRACE(c.name);
    Invocation inv;
    inv.input = c.input;
    Outcome o = runPolloss(inv);
    ASSERT_FALSE(o.timedOut) << o.describe();
    std::string expected = kTitle;
    for (const auto& [minField, maxField] : c.fields)
      expected += redirectedPassLine(minField, maxField);
    EXPECT_EQ(o.out, expected + redirectedStopTail()) << o.describe();
    EXPECT_EQ(o.err, "") << o.describe();
    EXPECT_EQ(o.exitCode, 0) << o.describe();
  }
}

}  // namespace
}  // namespace polloss_test

namespace polloss_test {
namespace {

// --help and --version as the first argument answer and end with status 0,
// reading nothing; any other argument is ignored and the dialogue runs.
TEST(CommandLine, HelpAndVersionAnswerAndOtherArgumentsAreIgnored) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> outContains;  // empty: the whole dialogue runs
  };
  const Case cases[] = {
      {{"--version"}, {std::string("polloss ") + POLLOSS_VERSION + "\n"}},
      {{"--help"},
       {"Usage: polloss", "Enter Axial Ratios (dB) Xmit, Recr (0,0 stop)", "(0,0)",
        "polloss-sweep", "man polloss"}},
      {{"--help", "extra"}, {"Usage: polloss"}},
      {{"extra", "--help"}, {}},
      {{"-h"}, {}},
      {{"--versions"}, {}},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& a : c.arguments) name += a + " ";
    SCOPED_TRACE(name);
    Invocation inv;
    inv.argv = {pollossBinary()};
    inv.argv.insert(inv.argv.end(), c.arguments.begin(), c.arguments.end());
    inv.input = kNormalSession;
    Outcome o = runPolloss(inv);
    ASSERT_FALSE(o.timedOut) << o.describe();
    EXPECT_EQ(o.err, "") << o.describe();
    EXPECT_EQ(o.exitCode, 0) << o.describe();
    if (c.outContains.empty()) {
      EXPECT_EQ(o.out, kNormalSessionOutput) << o.describe();
    }
    for (const std::string& text : c.outContains) {
      EXPECT_NE(o.out.find(text), std::string::npos) << text << "\n" << o.describe();
    }
    if (c.arguments[0] == "--version") {
      EXPECT_EQ(o.out, c.outContains[0]);
    }
  }
}

}  // namespace
}  // namespace polloss_test
