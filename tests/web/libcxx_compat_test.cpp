// The WebAssembly build's stand-ins for std::to_chars of a double, in fixed
// notation and shortest (web/libcxx_compat.h), against the native C++
// library's own: the chart the page offers and a path's figures must be
// polloss-sweep's bytes, and polloss-sweep is built with this library.
#include "web/libcxx_compat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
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

std::string nativeShortest(double value) {
  char text[400];
  auto [stop, error] = std::to_chars(text, text + sizeof text, value);
  return {text, stop};
}

std::string standInShortest(double value) {
  char text[400];
  auto [stop, error] = polloss_compat::shortest(text, text + sizeof text, value);
  EXPECT_EQ(error, std::errc());
  return {text, stop};
}

TEST(ShortestDoubleText, AsTheLibraryWritesIt) {
  // Where %f and %e change places (1e+16 against 10000000000000000, 0.0001
  // against 1e-05), ties, powers of two (uneven rounding intervals), the
  // extremes and subnormals, then random bits and a path's kind of figures.
  for (double value : {0.1,
                       1.0,
                       10.0,
                       123456.0,
                       1e15,
                       1e16,
                       1e17,
                       1.5e16,
                       0.001,
                       0.0001,
                       0.00012,
                       1e-5,
                       1.25e-5,
                       1e21,
                       1e22,
                       1e100,
                       1e-100,
                       5e-324,
                       2.2250738585072014e-308,
                       1.7976931348623157e308,
                       0x1p-1022,
                       0x1p60,
                       0x1p-60,
                       99.55956364763004,
                       -0.0,
                       0.0,
                       -2.5,
                       3.0e-7,
                       100.0,
                       1000000.0,
                       12345678901234567.0}) {
    EXPECT_EQ(standInShortest(value), nativeShortest(value));
    EXPECT_EQ(standInShortest(-value), nativeShortest(-value));
  }
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> figure(-200.0, 200.0);
  for (int i = 0; i < 200000; ++i) {
    double bits = 0;
    const std::uint64_t word = random();
    std::memcpy(&bits, &word, sizeof bits);
    if (std::isfinite(bits)) {
      ASSERT_EQ(standInShortest(bits), nativeShortest(bits)) << bits;
    }
    const double value = figure(random);
    ASSERT_EQ(standInShortest(value), nativeShortest(value)) << value;
  }
}

TEST(FixedDoubleText, TooSmallABufferIsRefused) {
  char text[4];
  auto [stop, error] = polloss_compat::fixed(text, text + sizeof text, -167.0914, 2);
  EXPECT_EQ(error, std::errc::value_too_large);
  EXPECT_EQ(stop, text + sizeof text);
}

}  // namespace
