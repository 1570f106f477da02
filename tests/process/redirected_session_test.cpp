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

const std::string kNormalSession = "3,3\nRI\nLE\n0,0\n";
const std::string kNormalSessionOutput =
    "Maximum & Minimum Polarization Loss\r\n\r\n"
    "Enter Axial Ratios (dB) Xmit, Recr (0,0 stop)  Enter Xmit Pol. Sense (RI,LE)  "
    "Enter Recr Pol. Sense (RI,LE)  Minimum Loss (dB) =   -9.57   Maximum Loss (dB) = -167.09\r\n"
    "Enter Axial Ratios (dB) Xmit, Recr (0,0 stop)  Stop - Program terminated.\r\n";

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

// One row of the computation, run through the binary in a session of its own.
struct ComputationCase {
  const char* name;
  const char* input;     // one pass: axial ratios line and the two sense lines
  const char* minField;  // the exact 7-character fields shown
  const char* maxField;
};

void PrintTo(const ComputationCase& c, std::ostream* os) {
  *os << c.name << " \"" << printable(c.input) << "\"";
}

class ComputationThroughBinary : public ::testing::TestWithParam<ComputationCase> {};

TEST_P(ComputationThroughBinary, ShowsExactResultFields) {
  const ComputationCase& c = GetParam();
  Invocation inv;
  inv.input = std::string(c.input) + "0,0\n";
  Outcome o = runPolloss(inv);
  ASSERT_FALSE(o.timedOut) << o.describe();
  EXPECT_EQ(o.out, kTitle + redirectedPassLine(c.minField, c.maxField) + redirectedStopTail())
      << o.describe();
  EXPECT_EQ(o.err, "") << o.describe();
  EXPECT_EQ(o.exitCode, 0) << o.describe();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ComputationThroughBinary,
    ::testing::Values(
        ComputationCase{"Equal3dBSameSense", "3,3\nRI\nRI\n", "   0.00", "  -0.51"},
        ComputationCase{"Equal3dBOppositeSense", "3,3\nRI\nLE\n", "  -9.57", "-167.09"},
        ComputationCase{"CircularXmitOpposite", "0,6\nRI\nLE\n", " -10.02", " -10.02"},
        ComputationCase{"CircularRecrOpposite", "6,0\nRI\nLE\n", " -10.02", " -10.02"},
        ComputationCase{"CircularXmitSame", "0,6\nRI\nRI\n", "  -0.45", "  -0.45"},
        ComputationCase{"Equal40dBSameSense", "40,40\nRI\nRI\n", "   0.00", " -33.98"},
        ComputationCase{"Equal40dBOppositeSense", "40,40\nRI\nLE\n", "   0.00", "-157.69"},
        ComputationCase{"OneAndTwoOpposite", "1,2\nRI\nLE\n", " -15.35", " -24.93"},
        ComputationCase{"TwoAndOneSwapped", "2,1\nLE\nRI\n", " -15.35", " -24.93"},
        ComputationCase{"TenAndThreeSame", "10,3\nLE\nLE\n", "  -0.42", "  -1.97"},
        ComputationCase{"TenAndThreeOpposite", "10,3\nLE\nRI\n", "  -4.38", " -10.32"},
        ComputationCase{"NegativeXmitSame", "-3,6\nRI\nRI\n", "  -1.09", "  -0.10"},
        ComputationCase{"NegativeXmitOpposite", "-3,6\nRI\nLE\n", " -16.43", "  -6.54"},
        ComputationCase{"Equal6dBOpposite", "6,6\nRI\nLE\n", "  -4.46", "-167.52"},
        ComputationCase{"Equal20dBOpposite", "20,20\nRI\nLE\n", "  -0.17", "-161.35"},
        ComputationCase{"LinearXmitSame", "160,3\nRI\nRI\n", "  -1.76", "  -4.76"},
        ComputationCase{"LinearXmitOpposite", "160,3\nRI\nLE\n", "  -1.76", "  -4.76"},
        ComputationCase{"NearlyCircularOpposite", "0.001,0.001\nRI\nLE\n", " -78.77", "-234.34"},
        ComputationCase{"SmallestNonUnitRatio", "0.00000052,0\nRI\nLE\n", "-144.49", "-144.49"},
        ComputationCase{"CaseMattersInSenseCodes", "3,3\nRI\nri\n", "  -9.57", "-167.09"},
        ComputationCase{"OnlyTwoCharactersOfSenseCount", "3,3\nRIGHT\nRI\n", "   0.00", "  -0.51"},
        ComputationCase{"ShortSenseIsPaddedWithBlank", "3,3\nR\nRI\n", "  -9.57", "-167.09"},
        ComputationCase{"EmptySenseLinesAreEqualCodes", "3,3\n\n\n", "   0.00", "  -0.51"},
        ComputationCase{"CrBeforeLfIsNotPartOfRecord", "3,3\r\nRI\r\nLE\r\n", "  -9.57", "-167.09"},
        ComputationCase{"ValuesSpreadOverLines", "3\n\n,3\nRI\nLE\n", "  -9.57", "-167.09"},
        ComputationCase{"LoneCommaKeepsXmitAtZero", ",\n6\nRI\nLE\n", " -10.02", " -10.02"},
        ComputationCase{"RepeatCount", "2*3\nRI\nLE\n", "  -9.57", "-167.09"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Inputs that end the dialogue at the first prompt: the senses are not asked.
class StopRuleAtFirstPrompt : public ::testing::TestWithParam<const char*> {};

TEST_P(StopRuleAtFirstPrompt, StopsWithoutAskingSenses) {
  Invocation inv;
  inv.input = GetParam();
  Outcome o = runPolloss(inv);
  ASSERT_FALSE(o.timedOut) << o.describe();
  EXPECT_EQ(o.out, kTitle + redirectedStopTail()) << o.describe();
  EXPECT_EQ(o.err, "") << o.describe();
  EXPECT_EQ(o.exitCode, 0) << o.describe();
}

INSTANTIATE_TEST_SUITE_P(SumNotPositive, StopRuleAtFirstPrompt,
                         ::testing::Values("0,0\n", "0 0\n", "-3,2\n", "5,-5\n", "/\n",
                                           "0,0\nthis line is never read\n"));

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

// The program reads redirected input one byte at a time: whatever follows the
// line that stopped it is left for the next reader of the same input.
class LeavesRestOfInput : public ::testing::TestWithParam<InputKind> {};

TEST_P(LeavesRestOfInput, NextCommandReadsRestOfInput) {
  Invocation inv;
  inv.input = "0,0\nrest of file\n";
  inv.in = GetParam();
  inv.out = OutputKind::Pipe;
  inv.argv = {"/bin/sh", "-c", "\"$0\"; cat", pollossBinary()};
  Outcome o = runPolloss(inv);
  ASSERT_FALSE(o.timedOut) << o.describe();
  EXPECT_EQ(o.out, kTitle + redirectedStopTail() + "rest of file\n") << o.describe();
  EXPECT_EQ(o.err, "") << o.describe();
  EXPECT_EQ(o.exitCode, 0) << o.describe();
}

TEST_P(LeavesRestOfInput, NextCommandReadsRestAfterFullPass) {
  Invocation inv;
  inv.input = "3,3 trailing words\nRIGHT\nLE\n0,0\n1\n2\n";
  inv.in = GetParam();
  inv.out = OutputKind::Pipe;
  inv.argv = {"/bin/sh", "-c", "\"$0\"; cat", pollossBinary()};
  Outcome o = runPolloss(inv);
  ASSERT_FALSE(o.timedOut) << o.describe();
  EXPECT_EQ(o.out, kNormalSessionOutput + "1\n2\n") << o.describe();
  EXPECT_EQ(o.exitCode, 0) << o.describe();
}

INSTANTIATE_TEST_SUITE_P(FileAndPipe, LeavesRestOfInput,
                         ::testing::Values(InputKind::File, InputKind::Pipe),
                         [](const auto& testCase) {
                           return std::string(inputName(testCase.param));
                         });

}  // namespace
}  // namespace polloss_test
