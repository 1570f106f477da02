// A grid's path: its seven options together or not at all, each number's
// domain, the order of its points (the last option fastest), and the
// direction's words.
#include "sweep/path_columns.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "sweep/sweep_failure.h"

namespace {

using polloss::kPathInputCount;
using polloss::LinkDirection;
using polloss::PathAxes;
using Texts = std::array<std::string, kPathInputCount>;

// Returns the message of the refusal, or "" if nothing was thrown. An absent path also gives "",
// so the test below checks the return value of parsePathAxes for that case itself.
std::string usageErrorOf(const Texts& texts) {
  PathAxes axes;
  try {
    polloss::parsePathAxes(texts, axes);
  } catch (const polloss::SweepFailure& failure) {
    EXPECT_EQ(failure.exitStatus, polloss::kSweepUsage);
    return failure.message;
  }
  return "";
}

// The texts stand in the order frequency, elevation, percentage, rain attenuation, electron
// content, field, direction, and an empty one counts as not given. The message lists the given
// options and the missing ones, each in that order.
TEST(PathColumns, AGridHasNoPathOrAllSevenOptions) {
  PathAxes axes;
  EXPECT_FALSE(polloss::parsePathAxes(Texts{}, axes));
  EXPECT_EQ(usageErrorOf({"1", "", "", "", "", "", "up"}),
            "a path needs all seven of its options: given --freq-ghz, --direction, missing "
            "--elevation, --percent, --rain-atten, --tec, --bfield (--rain-atten 0 is a clear "
            "sky, --tec 0 no rotation)");
  // A refused number is named by the point at fault, not by the whole axis: 2:-2:-2 runs 2, 0, -2,
  // and the message quotes 0, the first point that is not above 0.
  const struct {
    Texts texts;
    std::string message;
  } bad[] = {
      {{"0", "30", "1", "0", "0", "0", "up"}, "--freq-ghz '0': the frequency is above 0 GHz"},
      {{"2:-2:-2", "30", "1", "0", "0", "0", "up"}, "--freq-ghz '0': the frequency is above 0 GHz"},
      {{"1", "30", "1", "0", "-0.5", "0", "up"},
       "--tec '-0.5': the electron content is 0 TECU or more"},
      {{"1", "30", "1", "0", "0", "0", "north"}, "--direction 'north': expected up or down"},
      {{"1", "x", "1", "0", "0", "0", "up"},
       "--elevation 'x': the value is not a plain decimal number"},
  };
  for (const auto& b : bad) EXPECT_EQ(usageErrorOf(b.texts), b.message);
  // Negative elevations, percentages, attenuations and fields are the
  // model's to judge (rain left out, a field against the up-link).
  EXPECT_EQ(usageErrorOf({"1", "-5", "-1", "-3", "0", "-40", "DOWN"}), "");
}

// Two frequencies times two attenuations make 4 points, the other axes having one each. Point 2 is
// therefore the second frequency with the first attenuation, 20 GHz and 1 dB.
TEST(PathColumns, TheLastOptionVariesFastest) {
  PathAxes axes;
  ASSERT_TRUE(polloss::parsePathAxes({"10:20:10", "30", "0.01", "1:2:1", "0", "40", "Down"}, axes));
  EXPECT_EQ(axes.points(), 4u);
  EXPECT_EQ(axes.direction, LinkDirection::down);
  const struct {
    double ghz, attenuation;
    const char* ghzText;
    const char* attenuationText;
  } expected[] = {{10, 1, "10", "1"}, {10, 2, "10", "2"}, {20, 1, "20", "1"}, {20, 2, "20", "2"}};
  for (std::size_t i = 0; i < 4; ++i) {
    // Filled by pathAt with one text per option, in the order of the input; the direction comes
    // back as "down" although it was given as "Down".
    std::array<std::string_view, kPathInputCount> texts;
    const polloss::EngineerPath path = polloss::pathAt(axes, i, texts);
    EXPECT_EQ(path.frequencyGhz, expected[i].ghz);
    EXPECT_EQ(path.attenuationDb, expected[i].attenuation);
    EXPECT_EQ(path.elevationDeg, 30);
    EXPECT_EQ(path.percentage, 0.01);  // the decimal read as a double
    EXPECT_EQ(path.fieldMicrotesla, 40);
    EXPECT_EQ(path.direction, LinkDirection::down);
    EXPECT_EQ(texts[0], expected[i].ghzText);
    EXPECT_EQ(texts[3], expected[i].attenuationText);
    EXPECT_EQ(texts[6], "down");
  }
}

TEST(PathColumns, DirectionWords) {
  // Starts at the opposite of the first expected answer, so that a call which returned true
  // without setting it would be noticed.
  LinkDirection direction = LinkDirection::down;
  EXPECT_TRUE(polloss::directionOf(" UP ", direction));
  EXPECT_EQ(direction, LinkDirection::up);
  EXPECT_TRUE(polloss::directionOf("down", direction));
  EXPECT_EQ(direction, LinkDirection::down);
  // Only the whole word counts: abbreviations, longer words and two words together are refused,
  // while case and surrounding spaces are ignored above.
  for (const char* bad : {"", "u", "upward", "dn", "up down"}) {
    EXPECT_FALSE(polloss::directionOf(bad, direction)) << bad;
  }
}

}  // namespace
