// The shortest float text against the C++ library's own std::to_chars: the
// rows of polloss-sweep and the page's downloads must keep its characters.
// (Every float was compared once when this writer was made; the tables here
// keep the places where a slip would show.)
#include "console/shortest_float.h"

#include "console/number_conversion.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

using polloss::kShortestFloatRoom;
using polloss::writeShortestFloat;
using polloss::writeShortestOfDigits;

std::string native(float value) {
  char text[64];
  auto [stop, error] = std::to_chars(text, text + sizeof text, value);
  return {text, stop};
}

std::string written(float value) {
  char text[kShortestFloatRoom];
  return {text, writeShortestFloat(text, value)};
}

float fromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// The float and its two neighbours, both signs.
void expectAround(float value) {
  for (float v : {value, std::nextafter(value, 0.0f), std::nextafter(value, HUGE_VALF)}) {
    for (float s : {v, -v}) EXPECT_EQ(written(s), native(s)) << native(s);
  }
}

TEST(ShortestFloatText, WorkedExamplesAndSpecialValues) {
  const struct {
    float value;
    const char* text;
  } cases[] = {{-167.0914f, "-167.0914"}, {2.588597e-7f, "2.588597e-07"}, {123456792.f, "123456792"},
               {1e10f, "1e+10"},          {-0.0f, "-0"},                  {0.0f, "0"},
               {1e-4f, "1e-04"},          {1e-3f, "0.001"},               {100.f, "100"},
               {1e-45f, "1e-45"},         {-3.4028235e38f, "-3.4028235e+38"},
               {std::numeric_limits<float>::infinity(), "inf"},
               {-std::numeric_limits<float>::infinity(), "-inf"}};
  for (const auto& c : cases) {
    EXPECT_EQ(written(c.value), c.text);
    EXPECT_EQ(written(c.value), native(c.value));
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(written(nan), "nan");
  EXPECT_EQ(written(-nan), "-nan");
  EXPECT_EQ(written(-nan), native(-nan));
}

// Where the interval of values rounding to a float is lopsided, and the
// shortest decimal may lie above the nearest one.
TEST(ShortestFloatText, EveryPowerOfTwoAndItsNeighbours) {
  for (std::uint32_t exponent = 1; exponent < 255; ++exponent) expectAround(fromBits(exponent << 23));
  expectAround(fromBits(1));  // the smallest subnormal
}

// Where the notation turns: fixed and scientific of equal length, the
// point moving, an integer written exactly instead of padded with zeros.
TEST(ShortestFloatText, EveryPowerOfTenAndItsNeighbours) {
  for (int exponent = -45; exponent <= 38; ++exponent) {
    const auto power = static_cast<float>(std::pow(10.0, exponent));
    if (power == 0 || std::isinf(power)) continue;
    expectAround(power);
    expectAround(power * 1.5f);
    expectAround(power * 9.999999f);
  }
  for (float integer : {16777216.f, 16777218.f, 99999999.f, 123456789.f, 1e14f, 9.9999999e14f}) {
    expectAround(integer);
  }
}

TEST(ShortestFloatText, RandomFloatsOfEveryMagnitude) {
  std::mt19937 random(20261216);
  for (int i = 0; i < 1000000; ++i) {
    const float value = fromBits(static_cast<std::uint32_t>(random()));
    ASSERT_EQ(written(value), native(value)) << std::hex << std::bit_cast<std::uint32_t>(value);
  }
}

// The losses and ratios a sweep writes.
TEST(ShortestFloatText, RandomLossesAndRatios) {
  std::mt19937 random(17);
  std::uniform_real_distribution<float> loss(-300.0f, 0.0f);
  std::uniform_real_distribution<float> ratio(0.0f, 60.0f);
  for (int i = 0; i < 200000; ++i) {
    const float a = loss(random);
    const float b = ratio(random);
    ASSERT_EQ(written(a), native(a));
    ASSERT_EQ(written(b), native(b));
  }
}

// The writer may scribble past the text's end, but never past the room.
TEST(ShortestFloatText, StaysWithinItsRoom) {
  for (float value : {-3.4028235e38f, -1.17549435e-38f, -1.2345678e-5f, -999999.94f, -123456792.f,
                      -9.9999999e14f, -1e-45f}) {
    char text[kShortestFloatRoom + 8];
    std::memset(text, '#', sizeof text);
    char* end = writeShortestFloat(text, value);
    EXPECT_LE(end - text, 16);
    for (std::size_t i = kShortestFloatRoom; i < sizeof text; ++i) EXPECT_EQ(text[i], '#') << value;
  }
}

// A decimal as a list's reader takes it (readShortDecimal), then its text
// by the decimal's own digits; both against the general path.
std::string ofDecimal(const std::string& decimal) {
  const char* begin = decimal.data();
  const char* end = begin + decimal.size();
  const polloss::FloatConversion read = polloss::convertNumberToken(begin, end);
  EXPECT_EQ(read.error, polloss::ScanError::none) << decimal;
  polloss::ShortDecimal shortDecimal;
  if (!polloss::readShortDecimal(begin, end, shortDecimal)) return "(the long way)";
  EXPECT_EQ(std::bit_cast<std::uint32_t>(shortDecimal.value), std::bit_cast<std::uint32_t>(read.value))
      << decimal;
  char text[kShortestFloatRoom];
  std::string got(text, writeShortestOfDigits(text, shortDecimal.value, shortDecimal.digits,
                                              shortDecimal.count, shortDecimal.exponent));
  EXPECT_EQ(got, written(read.value)) << decimal;
  return got;
}

TEST(ShortestOfDecimal, ShortDecimalsLaidOutFromTheirDigits) {
  const struct {
    const char* decimal;
    const char* text;
  } cases[] = {
      {"0.0004", "4e-04"},          {"0.001", "0.001"},      {"+02.500", "2.5"},
      {"-12.25", "-12.25"},         {"3", "3"},              {"1200", "1200"},
      {"0.5", "0.5"},               {"999999", "999999"},    {"987654000", "987654016"},
      {"16777217", "16777216"},     {"1.0000001", "1.0000001"},  // seven digits
      {"100000.5", "100000.5"},     {"-0", "-0"},            {"0.000", "0"},
      {"123456789", "123456792"},   {"0.1234567890123", "0.12345679"},
      // Beyond 1e-37 to 1e38 or 15 digits: the general path.
      {"0.000000000000000000000000000000000000012", "(the long way)"},
      {"340000000000000000000000000000000000000", "(the long way)"},
      {"3.14159265358979323", "(the long way)"}};
  for (const auto& c : cases) EXPECT_EQ(ofDecimal(c.decimal), c.text) << c.decimal;
}

// Every decimal of at most six digits is the shortest text of its float
// (all 64 million between 1e-37 and 1e38 were checked once); a sample of
// each power of ten here, and of longer decimals, which go the long way.
TEST(ShortestOfDecimal, RandomDecimalsOfEveryPowerOfTen) {
  std::mt19937 random(6);
  std::uniform_int_distribution<long> six(1, 999999);
  std::uniform_int_distribution<long long> nine(1, 999999999);
  for (int scale = -45; scale <= 33; ++scale) {
    for (int i = 0; i < 500; ++i) {
      for (long long digits : {static_cast<long long>(six(random)), nine(random)}) {
        std::string text = std::to_string(digits);
        if (static_cast<int>(text.size()) + scale > 38) continue;  // beyond the float range
        if (scale >= 0) {
          text += std::string(static_cast<std::size_t>(scale), '0');
        } else if (static_cast<std::size_t>(-scale) < text.size()) {
          text.insert(text.size() - static_cast<std::size_t>(-scale), ".");
        } else {
          text.insert(0, std::string(static_cast<std::size_t>(-scale) - text.size(), '0'));
          text.insert(0, "0.");
        }
        if (i % 2 == 1) text.insert(0, "-");
        ofDecimal(text);
      }
    }
  }
}

}  // namespace
