/*
 * Runs the whole dialogue on scripted input and checks both the exact bytes it writes and the way
 * it ends. Each test hands a session's text to run(), which feeds it in from a file, captures the
 * output and turns a normal return or a raised error into one Outcome to compare. Sessions that
 * reach the stop rule and sessions that fail have separate tables, since a failure must also match
 * a code or number.
 */
#include "calc/dialogue.h"

#include <string>

#include <gtest/gtest.h>

#include "base/fatal_error.h"
#include "console/process_units.h"
#include "support/dialogue_bytes.h"
#include "support/input_source.h"
#include "support/write_capture.h"

namespace {

using testsupport::kTitle;
using testsupport::redirectedPassLine;

struct Outcome {
  std::string output;
  bool stopped = false;  // runDialogue returned
  // When it did not: what it raised (a code, or a math error's number).
  polloss::MessageCode code = 0;
  int unitNumber = 0;
  int mathNumber = 0;
};

// Runs the dialogue over `input` from a file, the output joined.
Outcome run(const std::string& input) {
  testsupport::FileInput in(input);
  testsupport::WriteCapture screen;
  polloss::OutputUnit out(screen.writeFd);
  polloss::coupleUnits(in.unit, out);
  Outcome outcome;
  try {
    polloss::runDialogue(in.unit, out);
    // Reached only on a normal return; a throw skips it and leaves stopped false. Errors of other
    // types are not caught here and fail the test.
    outcome.stopped = true;
  } catch (const polloss::UnitError& error) {
    outcome.code = error.code;
    outcome.unitNumber = error.unitNumber;
  } catch (const polloss::MathError& error) {
    outcome.mathNumber = error.number;
  }
  // Results held back while the next line was read ahead go out at the
  // ending, first thing.
  polloss::writeHeldOutput(out);
  // Joining loses the boundaries between writes, so the cases check the bytes and not how they
  // were split.
  for (const std::string& write : screen.writes()) outcome.output += write;
  return outcome;
}

struct SessionCase {
  const char* name;
  std::string input;
  std::string output;
};

// A pass stops the dialogue when the two ratios add up to zero or less: -3,2 gives -1 and ends at
// once, while -1,3 gives 2 and runs a pass. Unequal sense codes count as opposite whatever they
// are, so RI with ri prints the same line as RI with LE.
const SessionCase kStoppingSessions[] = {
    {"0,0 at once", "0,0\n", kTitle},
    {"0 0 at once", "0 0\n", kTitle},
    {"negative sum", "-3,2\n", kTitle},
    {"zero sum", "5,-5\n", kTitle},
    {"slash in the first pass keeps 0 and 0", "/\n", kTitle},
    {"one pass", "3,3\nRI\nLE\n0,0\n", kTitle + redirectedPassLine("  -9.57", "-167.09")},
    {"two passes", "3,3\nRI\nRI\n40 40\nRI\nLE\n0,0\n",
     kTitle + redirectedPassLine("   0.00", "  -0.51") + redirectedPassLine("   0.00", "-157.69")},
    {"a slash keeps the previous pass's values", "3,3\nRI\nLE\n/\nRI\nRI\n0,0\n",
     kTitle + redirectedPassLine("  -9.57", "-167.09") + redirectedPassLine("   0.00", "  -0.51")},
    {"negative ratio that does not stop", "-1,3\nRI\nRI\n0,0\n",
     kTitle + redirectedPassLine("  -0.23", "  -0.05")},
    {"sense codes compare whole: RI and ri differ", "3,3\nRI\nri\n0,0\n",
     kTitle + redirectedPassLine("  -9.57", "-167.09")},
    {"only two characters count", "3,3\nRIGHT\nRI\n0,0\n",
     kTitle + redirectedPassLine("   0.00", "  -0.51")},
    {"R differs from RI", "3,3\nR\nRI\n0,0\n", kTitle + redirectedPassLine("  -9.57", "-167.09")},
    {"two empty lines are equal codes", "3,3\n\n\n0,0\n",
     kTitle + redirectedPassLine("   0.00", "  -0.51")},
    {"a comma then the receiver's value on the next line", ",\n6\nRI\nRI\n0,0\n",
     kTitle + redirectedPassLine("  -0.45", "  -0.45")},
};

TEST(Dialogue, RedirectedSessionsUntilTheStopRule) {
  for (const SessionCase& c : kStoppingSessions) {
    Outcome outcome = run(c.input);
    EXPECT_TRUE(outcome.stopped) << c.name;
    EXPECT_EQ(outcome.output, c.output) << c.name;
  }
}

// The lone comma leaves the first ratio at 3 from the pass before, and -3 comes from the next
// line: 3 + -3 = 0 stops. Had the value been reset to 0, the sum would still stop at -3.
TEST(Dialogue, StateIsKeptAcrossPassesAndStopsAtZero) {
  Outcome outcome = run("3,3\nRI\nLE\n,\n-3\n");
  EXPECT_TRUE(outcome.stopped);
  EXPECT_EQ(outcome.output, kTitle + redirectedPassLine("  -9.57", "-167.09"));
}

struct FailingCase {
  const char* name;
  std::string input;
  std::string output;
  polloss::MessageCode code;  // 0: a math error
  int mathNumber;
};

// 800 dB is a ratio of 10^(800/20) = 1E40, beyond the largest float, hence 6201. At 200 dB the
// ratio 1E10 absorbs an added 1 in float.
const FailingCase kFailingSessions[] = {
    {"empty input", "", kTitle, polloss::kEndOfFile, 0},
    {"end of input at the first sense", "3,3\n", kTitle, polloss::kEndOfFile, 0},
    {"end of input at the second sense", "3,3\nRI\n", kTitle, polloss::kEndOfFile, 0},
    {"last line without line feed", "0 0", kTitle, polloss::kEndOfFile, 0},
    {"end of input after a pass", "3,3\nRI\nLE\n",
     kTitle + redirectedPassLine("  -9.57", "-167.09"), polloss::kEndOfFile, 0},
    {"words are no numbers", "abc\n", kTitle, polloss::kSyntaxError, 0},
    {"too large", "1E39 4\n", kTitle, polloss::kConversionError, 0},
    {"zero factor", "9.542425,9.542425\nRI\nLE\n", kTitle, 0, 6202},
    {"infinite ratio", "800,3\nRI\nRI\n", kTitle, 0, 6201},
    {"math error after a good pass", "3,3\nRI\nLE\n200 200\nRI\nRI\n",
     kTitle + redirectedPassLine("  -9.57", "-167.09"), 0, 6202},
};

TEST(Dialogue, FailuresLeaveWhatWasWrittenAndRaise) {
  for (const FailingCase& c : kFailingSessions) {
    Outcome outcome = run(c.input);
    // An ASSERT ends the whole test, so a session that stops unexpectedly keeps the later cases
    // from running.
    ASSERT_FALSE(outcome.stopped) << c.name;
    EXPECT_EQ(outcome.output, c.output) << c.name;
    EXPECT_EQ(outcome.code, c.code) << c.name;
    EXPECT_EQ(outcome.mathNumber, c.mathNumber) << c.name;
    // A math error carries no unit, so unitNumber is compared only for the cases with a code.
    if (c.code != 0) {
      EXPECT_EQ(outcome.unitNumber, 5) << c.name;
    }
  }
}

}  // namespace
