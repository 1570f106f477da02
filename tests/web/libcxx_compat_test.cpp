// The WebAssembly build's stand-in for floating-point std::to_chars
// (web/libcxx_compat.h) against the native C++ library's own: the CSV and
// the chart the page offers must be polloss-sweep's bytes, and polloss-sweep
// is built with this library.
#include "web/libcxx_compat.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

std::string native(float value) {
  char text[64];
  auto [stop, error] = std::to_chars(text, text + sizeof text, value);
  return {text, stop};
}

std::string standIn(float value) {
  char text[64];
  auto [stop, error] = polloss_compat::shortest(text, text + sizeof text, value);
  EXPECT_EQ(error, std::errc());
  return {text, stop};
}

std::string nativeFixed(double value, int precision) {
  char text[400];
  auto [stop, error] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
  return {text, stop};
}

std::string standInFixed(double value, int precision) {
  char text[400];
  auto [stop, error] = polloss_compat::fixed(text, text + sizeof text, value, precision);
  EXPECT_EQ(error, std::errc());
  return {text, stop};
}

float fromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

TEST(ShortestFloatText, WorkedExamplesAndSpecialValues) {
  const float cases[] = {-167.0914f, 2.588597e-7f, 123456792.f, 1e10f, -0.0f, 0.0f, 0.1f, 100.f,
                         16777216.f, 1.5e8f, 1e-45f, std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::min(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 9.999999e-5f, 1e-4f, 999999.94f};
  for (float value : cases) EXPECT_EQ(standIn(value), native(value)) << native(value);
  EXPECT_EQ(standIn(std::numeric_limits<float>::quiet_NaN()), "nan");
}

// Where the interval of values rounding to a float is lopsided, and the
// shortest decimal may lie above the nearest one.
TEST(ShortestFloatText, EveryPowerOfTwoAndItsNeighbours) {
  for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
    const std::uint32_t power = exponent << 23;
    for (std::uint32_t bits : {power, power + 1, power - 1, power | 0x80000000U}) {
      if ((bits & 0x7fffffffU) >= 0x7f800000U) continue;
      EXPECT_EQ(standIn(fromBits(bits)), native(fromBits(bits))) << std::hex << bits;
    }
  }
}

TEST(ShortestFloatText, RandomFloatsOfEveryMagnitude) {
  std::mt19937 random(20261216);
  int differing = 0;
  for (int i = 0; i < 300000; ++i) {
    const float value = fromBits(static_cast<std::uint32_t>(random()));
    if (std::isnan(value)) continue;
    if (standIn(value) != native(value) && ++differing <= 10) {
      ADD_FAILURE() << native(value) << " but " << standIn(value);
    }
  }
  EXPECT_EQ(differing, 0);
}

// The losses a sweep writes: -300 dB to 0 dB.
TEST(ShortestFloatText, RandomLosses) {
  std::mt19937 random(17);
  std::uniform_real_distribution<float> loss(-300.0f, 0.0f);
  for (int i = 0; i < 100000; ++i) {
    const float value = loss(random);
    ASSERT_EQ(standIn(value), native(value));
  }
}

TEST(FixedDoubleText, ChartCoordinatesAndTicks) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> coordinate(-2000.0, 2000.0);
  for (int i = 0; i < 100000; ++i) {
    const double value = coordinate(random);
    const int precision = i % 4;
    ASSERT_EQ(standInFixed(value, precision), nativeFixed(value, precision)) << value;
  }
  for (double value : {0.125, 0.375, -0.005, 2.5, -2.5, 1e20, -0.0}) {
    EXPECT_EQ(standInFixed(value, 2), nativeFixed(value, 2));
    EXPECT_EQ(standInFixed(value, 0), nativeFixed(value, 0));
  }
}

TEST(ShortestFloatText, TooSmallABufferIsRefused) {
  char text[4];
  auto [stop, error] = polloss_compat::shortest(text, text + sizeof text, -167.0914f);
  EXPECT_EQ(error, std::errc::value_too_large);
  EXPECT_EQ(stop, text + sizeof text);
}

}  // namespace
