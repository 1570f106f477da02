/*
 * Checks how the text of an option becomes an axis of points, either one value or START:STOP:STEP.
 * The tests compare each point's decimal text and its float, the inclusive bound on the number of
 * points, and the failure thrown for bad text. The last test fixes the number syntax by itself,
 * through isPlainDecimal.
 */
#include "sweep/decimal_range.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/float_bits.h"

#include "console/number_conversion.h"
#include "sweep/sweep_failure.h"

namespace {

using polloss::GridAxis;
using polloss::parseAxis;
using polloss::SweepFailure;

// Keeps the order of the points and leaves out their floats, so a mismatch prints as readable
// decimals.
std::vector<std::string> textsOf(const GridAxis& axis) {
  std::vector<std::string> texts;
  for (const auto& p : axis.points) texts.push_back(p.text);
  return texts;
}

struct RangeCase {
  const char* axisText;
  std::vector<std::string> texts;
  // Tells the form of the text, not the number of points: 2:2:1 is swept with its single point,
  // while 3 is not.
  bool swept;
};

// Points run from START by STEP as long as they do not pass STOP: 10:0:-4 gives 10, 6 and 2, since
// -2 would be below 0. Every point of a range has as many decimals as its finest part needs, so
// 0:1:0.25 begins with 0.00. A plus sign and the sign of zero are dropped, but written zeros stay,
// as in 3.50.
TEST(DecimalRange, PointsAreExactDecimals) {
  const RangeCase cases[] = {
      {"3", {"3"}, false},
      {"+3.50", {"3.50"}, false},
      {"-0", {"0"}, false},
      {"0:1:0.25", {"0.00", "0.25", "0.50", "0.75", "1.00"}, true},
      {"10:0:-4", {"10", "6", "2"}, true},  // STOP off the grid
      {"10:2:-4", {"10", "6", "2"}, true},  // STOP on it
      {"-1:1:0.5", {"-1.0", "-0.5", "0.0", "0.5", "1.0"}, true},
      {"1e-1:3e-1:1e-1", {"0.1", "0.2", "0.3"}, true},
      {"2:2:1", {"2"}, true},
      {"1.5E1", {"15"}, false},
      {"0.7:1.0:0.1", {"0.7", "0.8", "0.9", "1.0"}, true},
  };
  for (const RangeCase& c : cases) {
    GridAxis axis = parseAxis("--xmit", c.axisText);
    EXPECT_EQ(textsOf(axis), c.texts) << c.axisText;
    EXPECT_EQ(axis.swept, c.swept) << c.axisText;
  }
}

// Adding 0.1 in floating point a thousand times drifts; the decimal grid does
// not: its last point is exactly 100, and every point converts like its text.
TEST(DecimalRange, LongDecimalStepsDoNotDrift) {
  GridAxis axis = parseAxis("--recr", "0:100:0.1");
  // 100 / 0.1 steps and the starting point make 1001. The test stops here on a wrong count because
  // the lines below index up to 1000.
  ASSERT_EQ(axis.points.size(), 1001u);
  EXPECT_EQ(axis.points[1000].text, "100.0");
  EXPECT_EQ(axis.points[3].text, "0.3");
  EXPECT_EQ(axis.points[999].text, "99.9");
  for (const auto& p : axis.points) {
    auto converted = polloss::convertNumberToken(p.text.data(), p.text.data() + p.text.size());
    ASSERT_EQ(testsupport::bitsOf(p.value), testsupport::bitsOf(converted.value)) << p.text;
  }
  EXPECT_EQ(testsupport::bitsOf(axis.points[3].value), testsupport::viaDouble(0.3));
}

TEST(DecimalRange, BadAxesAreUsageErrorsNamingTheOptionAndTheText) {
  // The reason is looked for anywhere in the message, after the option and the quoted text have
  // been checked as its beginning. In the last case both ends fit a signed 64-bit integer, but
  // their distance of 1.8e19 does not.
  const struct {
    const char* axisText;
    const char* why;
  } cases[] = {
      {"0:2:0", "STEP must not be 0"},
      {"2:1:1", "empty range (STOP is below START and STEP is positive)"},
      {"1:2:-1", "empty range (STOP is above START and STEP is negative)"},
      {"abc", "the axial ratio is not a plain decimal number"},
      {"1:2", "expected one value or START:STOP:STEP"},
      {"1:2:3:4", "expected one value or START:STOP:STEP"},
      {":2:1", "START is missing"},
      {"1::1", "STOP is missing"},
      {"1:2:x", "STEP is not a plain decimal number"},
      {"1.2.3", "the axial ratio is not a plain decimal number"},
      {"3D0", "the axial ratio is not a plain decimal number"},
      {"1-2", "the axial ratio is not a plain decimal number"},
      {"1e", "the axial ratio is not a plain decimal number"},
      {"0.0000000000000000001", "the axial ratio is out of range"},
      {"1e41", "the axial ratio is out of range"},
      {"1e99999999999", "the axial ratio is out of range"},
      {"0:1:0.000001", "too many points"},
      {"-9e18:9e18:1", "out of range"},
  };
  for (const auto& c : cases) {
    try {
      parseAxis("--recr", c.axisText);
      // Reached only when nothing was thrown; without it, accepting bad text would pass unnoticed.
      ADD_FAILURE() << c.axisText << ": accepted";
    } catch (const SweepFailure& failure) {
      EXPECT_EQ(failure.exitStatus, polloss::kSweepUsage) << c.axisText;
      std::string head = std::string("--recr '") + c.axisText + "': ";
      EXPECT_EQ(failure.message.rfind(head, 0), 0u) << failure.message;
      EXPECT_NE(failure.message.find(c.why), std::string::npos) << failure.message;
    }
  }
  // A path's single value is no axial ratio.
  for (const char* option : {"--freq-ghz", "--tec", "--bfield"}) {
    try {
      parseAxis(option, "abc");
      ADD_FAILURE() << option << ": accepted";
    } catch (const SweepFailure& failure) {
      // The same bad text is called the value here and the axial ratio under --recr, so the
      // wording depends on the option name passed in.
      EXPECT_EQ(failure.message,
                std::string(option) + " 'abc': the value is not a plain decimal number");
    }
  }
}

// The bound on points counts the last point too: at the bound a range is
// made, one past it is refused before any point is, naming the bound.
TEST(DecimalRange, ThePointBoundIsInclusiveAndNamedInTheMessage) {
  // 0 to 999999 is exactly a million points, the bound used when none is given. With a bound of
  // 10, 0:9:1 just fits, while 0:10:1 and the falling 10:0:-1 both have 11 points.
  EXPECT_EQ(parseAxis("--recr", "0:999999:1").points.size(), 1000000u);
  EXPECT_EQ(parseAxis("--recr", "0:9:1", 10).points.size(), 10u);
  const struct {
    const char* axisText;
    std::size_t maxPoints;
    const char* why;
  } cases[] = {
      {"0:1000000:1", polloss::kMaxAxisPoints, "too many points (at most 1000000 on one axis)"},
      {"0:10:1", 10, "too many points (at most 10 on one axis)"},
      {"10:0:-1", 10, "too many points (at most 10 on one axis)"},
  };
  for (const auto& c : cases) {
    try {
      parseAxis("--recr", c.axisText, c.maxPoints);
      ADD_FAILURE() << c.axisText << ": accepted";
    } catch (const SweepFailure& failure) {
      EXPECT_EQ(failure.message, std::string("--recr '") + c.axisText + "': " + c.why);
    }
  }
}

// The one number syntax of axes and list fields.
TEST(DecimalRange, PlainDecimalsAreDigitsWithAPointAndAnExponent) {
  // Digits on one side of the point are enough, so .5 and 5. pass.
  for (const char* good : {"3", "-1.5", "+2", ".5", "5.", "2e1", "2E+01", "1e-5", "0"}) {
    EXPECT_TRUE(polloss::isPlainDecimal(good)) << good;
  }
  // Spaces are refused, so a caller that allows padded fields must trim them first. The word inf
  // is no number here either; a list accepts it as a ratio word apart from this syntax.
  for (const char* bad : {"", "-", ".", "1-2", "1+1", "2D1", "nan", "inf", "1e", "e5", "1.2.3",
                          "1e5.5", " 3", "3 ", "0x1p3", "1,5"}) {
    EXPECT_FALSE(polloss::isPlainDecimal(bad)) << bad;
  }
}

}  // namespace
