// The rule by which the page's module reads its texts, and the bridge's
// entry points that apply it, compiled natively.
#include "web/text_arguments.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "support/float_bits.h"

#include "web/web_bridge.h"

namespace {

using testsupport::bitsOf;
using web::Reading;

struct Case {
  std::string_view text;
  Reading reading;
};

using namespace std::string_view_literals;

const Case kCases[] = {
    // Plain decimals, with spaces at either end dropped.
    {"3", Reading::ok}, {" 3 ", Reading::ok}, {"-.5", Reading::ok}, {"+3", Reading::ok},
    {"3.", Reading::ok}, {"1.5e1", Reading::ok}, {"1E1", Reading::ok}, {"2e-1", Reading::ok},
    {"-0", Reading::ok}, {"1e-50", Reading::ok}, {"-1e-50", Reading::ok},
    {"9.542425", Reading::ok}, {"0e999999999999999999999", Reading::ok},
    {"1e-999999999999999999999", Reading::ok},
    {"3.4028235677973362e38", Reading::ok},  // the largest decimal polloss rounds to FLT_MAX
    // 27 significant digits, leading and trailing zeros aside.
    {"1.00000000000000000000000001", Reading::ok},
    {"0.00000000000000000000000000000001", Reading::ok},
    {"1.000000000000000000000000000000000000", Reading::ok},
    {"100000000000000000000000000000000000e-35", Reading::ok},
    // Empty.
    {"", Reading::empty}, {"   ", Reading::empty},
    // Control characters anywhere, NUL and tab included; C1 as UTF-8.
    {"\t3", Reading::control}, {"3\0"sv, Reading::control}, {"\0"sv, Reading::control},
    {"3\n", Reading::control}, {"\r", Reading::control}, {"3\x7f", Reading::control},
    {"3\xc2\x85", Reading::control}, {"\x1b[0m3", Reading::control},
    // Anything else a number could be taken for elsewhere.
    {"0x10", Reading::notDecimal}, {"1-2", Reading::notDecimal}, {"2D1", Reading::notDecimal},
    {"1Q2", Reading::notDecimal}, {"nan", Reading::notDecimal}, {"NaN", Reading::notDecimal},
    {"Infinity", Reading::notDecimal}, {"-inf", Reading::notDecimal},
    {"3 3", Reading::notDecimal}, {"3,3", Reading::notDecimal}, {"1e", Reading::notDecimal},
    {".", Reading::notDecimal}, {"e5", Reading::notDecimal}, {"--3", Reading::notDecimal},
    {"1.2.3", Reading::notDecimal}, {"\xc2\xa0" "3", Reading::notDecimal},  // no-break space
    {"\xef\xbc\x93", Reading::notDecimal},                                  // fullwidth 3
    {"1_000", Reading::notDecimal}, {"0b11", Reading::notDecimal}, {"1n", Reading::notDecimal},
    // 28 significant digits: polloss would cut one.
    {"1.000000000000000000000000001", Reading::tooManyDigits},
    {"1234567890123456789012345678", Reading::tooManyDigits},
    // Beyond the float range.
    {"1e39", Reading::outOfRange}, {"-1e39", Reading::outOfRange}, {"1e400", Reading::outOfRange},
    {"3.4028235677973366e38", Reading::outOfRange},
    {"1e999999999999999999999", Reading::outOfRange},
};

// The float for a decimal read independently: the nearest double, then the
// nearest float, ties to even (polloss's two roundings).
float expectedFloat(std::string_view decimal) {
  const std::size_t first = decimal.find_first_not_of(' ');
  decimal = decimal.substr(first, decimal.find_last_not_of(' ') - first + 1);
  if (decimal.front() == '+') decimal.remove_prefix(1);
  double value = 0;
  const auto parsed = std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
  if (parsed.ec == std::errc::result_out_of_range) return decimal.front() == '-' ? -0.0f : 0.0f;
  EXPECT_EQ(parsed.ptr, decimal.data() + decimal.size());
  return static_cast<float>(value);
}

TEST(PageTextRule, ReadsANumberAsThePageFieldsDo) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    const web::NumberText number = web::readNumberText(c.text);
    EXPECT_EQ(number.reading, c.reading);
    if (c.reading == Reading::ok) {
      EXPECT_EQ(bitsOf(number.value), bitsOf(expectedFloat(c.text)));
    }
    // The bridge's entry point: the same, writing only a number it read.
    float value = 7;
    EXPECT_EQ(polloss_web_read_number(c.text.data(), c.text.size(), &value),
              static_cast<int>(c.reading));
    EXPECT_EQ(bitsOf(value), c.reading == Reading::ok ? bitsOf(number.value) : bitsOf(7.0f));
  }
}

TEST(PageTextRule, TheLengthIsTheTextsEnd) {
  // Read up to the length given, whatever follows; a NUL inside is a
  // character of the text.
  const char bytes[] = "3.5junk";
  float value = 0;
  EXPECT_EQ(polloss_web_read_number(bytes, 3, &value), 0);
  EXPECT_EQ(value, 3.5f);
  EXPECT_EQ(polloss_web_read_number("1\0" "5", 3, &value), static_cast<int>(Reading::control));
  EXPECT_EQ(polloss_web_read_number("", 0, &value), static_cast<int>(Reading::empty));
}

TEST(PageTextRule, ControlCharacters) {
  const std::pair<std::string_view, long> cases[] = {
      {"3", -1},         {"", -1},           {"\xc3\xa9", -1},  // é
      {"\xc2\xa0", -1},  {"\xc2", -1},       {"3\t", 9},
      {"1\0"sv, 0},      {"a\xc2\x85", 0x85}, {"\xc2\x9f", 0x9f},
      {"\x7f", 0x7f},    {"\x1f", 0x1f},     {"ab\ncd\t", '\n'},
  };
  for (const auto& [text, code] : cases) {
    EXPECT_EQ(web::firstControlCharacter(text), code) << testing::PrintToString(std::string(text));
  }
  EXPECT_EQ(web::controlCharacterMessage("--xmit", 0),
            "--xmit: the text holds the control character U+0000");
  EXPECT_EQ(web::controlCharacterMessage("--tilt", 0x9f),
            "--tilt: the text holds the control character U+009F");
}

TEST(PageTextRule, EveryReadingHasItsOwnText) {
  std::set<std::string> texts;
  for (int reading = 0; reading < web::kReadings; ++reading) {
    texts.insert(polloss_web_reading_text(reading));
  }
  EXPECT_EQ(texts.size(), static_cast<std::size_t>(web::kReadings));
  EXPECT_STREQ(polloss_web_reading_text(5),
               "beyond the float range (polloss: input conversion error)");
  EXPECT_STREQ(polloss_web_reading_text(-1), "unknown reading");
  EXPECT_STREQ(polloss_web_reading_text(6), "unknown reading");
}

std::string sweepText(int which) { return polloss_web_sweep_text(which); }

TEST(PageBridge, AnAxisIsAllTheBytesGivenAndRefusesControlCharacters) {
  // The NUL no longer ends the text: the axis "3\0junk" is refused, not read as "3".
  const std::string_view withNul = "3\0junk"sv;
  EXPECT_EQ(polloss_web_sweep(withNul.data(), withNul.size(), "3", 1, "", 0, 2), 0);
  EXPECT_EQ(sweepText(0), "--xmit: the text holds the control character U+0000");
  EXPECT_EQ(polloss_web_sweep("3", 1, "0:1:1\t", 6, "", 0, 2), 0);
  EXPECT_EQ(sweepText(1), "--recr: the text holds the control character U+0009");
  EXPECT_EQ(polloss_web_sweep("3", 1, "3", 1, "9\x7f", 2, 2), 0);
  EXPECT_EQ(sweepText(6), "--tilt: the text holds the control character U+007F");
  // Every axis judged on its own, as before.
  EXPECT_EQ(polloss_web_sweep("0:2:0", 5, "3\n", 2, "", 0, 0), 0);
  EXPECT_EQ(sweepText(0), "--xmit '0:2:0': STEP must not be 0");
  EXPECT_EQ(sweepText(1), "--recr: the text holds the control character U+000A");

  // The length ends the text; the bytes after it are not read.
  const char bytes[] = "3:4:1junk";
  ASSERT_EQ(polloss_web_sweep(bytes, 5, "3", 1, "", 0, 2), 1);
  EXPECT_EQ(polloss_web_sweep_count(0), 2);
  EXPECT_EQ(sweepText(3),
            "xmit_ar_db,recr_ar_db,senses,min_loss_db,max_loss_db,note\n"
            "3,3,opposite,-9.569945,-167.09138,xpol_null\n"
            "4,3,opposite,-8.360282,-25.491241,\n");  // polloss-sweep -x 3:4:1 -r 3 -s opposite
  for (int which : {0, 1, 2, 6}) EXPECT_EQ(sweepText(which), "") << which;
}

TEST(PageBridge, FixedFieldStillRefusesWidthsOutOfItsRange) {
  EXPECT_STREQ(polloss_web_fixed_field(-167.0914f, 7, 2), "-167.09");
  EXPECT_STREQ(polloss_web_fixed_field(-167.0914f, 21, 2), "");
  EXPECT_STREQ(polloss_web_fixed_field(-167.0914f, 4, 2), "");
}

}  // namespace
