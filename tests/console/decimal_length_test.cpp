#include "console/decimal_length.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace {

using polloss::decimalLength;

// Counted the slow way, one division at a time.
int countedLength(std::uint64_t value) {
  int length = 1;
  for (; value >= 10; value /= 10) ++length;
  return length;
}

TEST(DecimalLength, WorkedExamples) {
  constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
  const struct {
    std::uint64_t value;
    int length;
  } cases[] = {{0, 1},          {1, 1},          {7, 1},          {9, 1},
               {10, 2},         {99, 2},         {100, 3},        {999, 3},
               {16777216, 8},   {999999999, 9},  {1000000000, 10}, {kLargest, 20}};
  for (const auto& c : cases) EXPECT_EQ(decimalLength(c.value), c.length) << c.value;
  static_assert(decimalLength(12345) == 5, "usable at compile time");
}

// The guess from the bit width is off by one on either side of each power
// of ten and of two; every such edge against the slow count.
TEST(DecimalLength, EveryPowerOfTenAndOfTwoWithItsNeighbours) {
  for (std::uint64_t power : polloss::kPowersOfTen64) {
    for (std::uint64_t value : {power - 1, power, power + 1}) {
      EXPECT_EQ(decimalLength(value), countedLength(value)) << value;
    }
  }
  for (int bit = 0; bit < 64; ++bit) {
    const std::uint64_t power = std::uint64_t{1} << bit;
    for (std::uint64_t value : {power - 1, power, power + 1}) {
      EXPECT_EQ(decimalLength(value), countedLength(value)) << value;
    }
  }
}

}  // namespace
