// The WebAssembly build's stand-in for std::to_chars of a double in fixed
// notation (web/libcxx_compat.h) against the native C++ library's own: the
// chart the page offers must be polloss-sweep's bytes, and polloss-sweep is
// built with this library.
#include "web/libcxx_compat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <random>
#include <string>

namespace {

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

TEST(FixedDoubleText, TooSmallABufferIsRefused) {
  char text[4];
  auto [stop, error] = polloss_compat::fixed(text, text + sizeof text, -167.0914, 2);
  EXPECT_EQ(error, std::errc::value_too_large);
  EXPECT_EQ(stop, text + sizeof text);
}

}  // namespace
