// How many decimal digits an unsigned integer has, without a loop: both the
// shortest float text and the list's number reader count digits per value.
#pragma once

#include <bit>
#include <cstdint>

namespace polloss {

// 10^0 to 10^19: every power of ten below 2^64.
inline constexpr std::uint64_t kPowersOfTen64[] = {1,
                                                   10,
                                                   100,
                                                   1000,
                                                   10000,
                                                   100000,
                                                   1000000,
                                                   10000000,
                                                   100000000,
                                                   1000000000,
                                                   10000000000,
                                                   100000000000,
                                                   1000000000000,
                                                   10000000000000,
                                                   100000000000000,
                                                   1000000000000000,
                                                   10000000000000000,
                                                   100000000000000000,
                                                   1000000000000000000,
                                                   10000000000000000000U};

// The digits of `value`, 1 for 0. Its bit width times log10(2) in fixed
// point (1233 / 4096, exact enough below 2^64) is the count or one less;
// setting the lowest bit crosses no power of ten, since those are even.
//   0 -> 1    7 -> 1    10 -> 2    999 -> 3    2^64 - 1 -> 20
constexpr int decimalLength(std::uint64_t value) {
  const std::uint64_t odd = value | 1;
  const auto guess = static_cast<unsigned>(std::bit_width(odd) * 1233) >> 12;
  return static_cast<int>(guess) + (odd >= kPowersOfTen64[guess] ? 1 : 0);
}

}  // namespace polloss
