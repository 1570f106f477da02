// The C API's array call over arbitrary pairs: random lengths, the results
// written over the inputs (as the header allows) or beside them, NaN of any
// payload, infinities, the nulls and any other float bits, and any nonzero
// byte as a same-sense flag, called in any rounding direction: each element
// is, bit for bit, what the scalar call gives in round to nearest, the count
// is the number of degenerate pairs, and the caller's direction is kept.
#include <bit>
#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_bytes.h"
#include "polloss/polloss.h"

namespace {

// Floats a byte may pick instead of the input's own bits: NaN payloads
// (quiet, signalling, negative), infinities, zeros, the exact null, values
// whose factors are zero or NaN, and the range's edges.
constexpr std::uint32_t kSpecialBits[] = {
    0x7fc00000, 0x7fc00001, 0x7f800001, 0xffc00000, 0x7fffffff, 0x7f800000, 0xff800000,
    0x00000000, 0x80000000, 0x4118ad2a /* 9.542425 */, 0x40400000 /* 3 */,
    0x43480000 /* 200 */, 0xc3480000 /* -200 */, 0x44480000 /* 800 */, 0x7f7fffff,
    0x00000001};
constexpr std::size_t kSpecials = sizeof kSpecialBits / sizeof kSpecialBits[0];

constexpr int kDirections[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};

// Where the results go: their own arrays, or over the inputs.
enum class Alias { none, minOverXmit, maxOverRecr, bothInPlace, crossed };

float floatOf(std::uint8_t pick, std::uint32_t bits) {
  return std::bit_cast<float>(pick < kSpecials ? kSpecialBits[pick] : bits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using polloss_fuzz::take;
  const std::size_t n = take<std::uint8_t>(data, size) % 130;
  const auto alias = static_cast<Alias>(take<std::uint8_t>(data, size) % 5);
  const int direction = kDirections[take<std::uint8_t>(data, size) % 4];
  // Exact sizes, so that a read or write past an end meets AddressSanitizer.
  std::vector<float> xmit(n);
  std::vector<float> recr(n);
  std::vector<unsigned char> same(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto pickX = take<std::uint8_t>(data, size);
    const auto pickR = take<std::uint8_t>(data, size);
    xmit[i] = floatOf(pickX, take<std::uint32_t>(data, size));
    recr[i] = floatOf(pickR, take<std::uint32_t>(data, size));
    same[i] = take<std::uint8_t>(data, size);
  }

  std::vector<std::uint32_t> expectedMin(n);
  std::vector<std::uint32_t> expectedMax(n);
  std::size_t expectedDegenerate = 0;
  for (std::size_t i = 0; i < n; ++i) {
    float a = 0;
    float b = 0;
    if (polloss_loss_bounds(xmit[i], recr[i], same[i], &a, &b) != POLLOSS_OK) ++expectedDegenerate;
    expectedMin[i] = std::bit_cast<std::uint32_t>(a);
    expectedMax[i] = std::bit_cast<std::uint32_t>(b);
  }

  std::vector<float> minDb(n);
  std::vector<float> maxDb(n);
  float* minOut = minDb.data();
  float* maxOut = maxDb.data();
  if (alias == Alias::minOverXmit || alias == Alias::bothInPlace) minOut = xmit.data();
  if (alias == Alias::maxOverRecr || alias == Alias::bothInPlace) maxOut = recr.data();
  if (alias == Alias::crossed) {
    minOut = recr.data();
    maxOut = xmit.data();
  }
  std::fesetround(direction);
  const std::size_t degenerate =
      polloss_loss_bounds_array(n, xmit.data(), recr.data(), same.data(), minOut, maxOut);
  const int kept = std::fegetround();
  std::fesetround(FE_TONEAREST);
  if (kept != direction || degenerate != expectedDegenerate) __builtin_trap();
  for (std::size_t i = 0; i < n; ++i) {
    if (std::bit_cast<std::uint32_t>(minOut[i]) != expectedMin[i] ||
        std::bit_cast<std::uint32_t>(maxOut[i]) != expectedMax[i]) {
      __builtin_trap();
    }
  }
  // No pairs: nothing read, whatever the pointers; a null one otherwise refused.
  if (polloss_loss_bounds_array(0, nullptr, nullptr, nullptr, nullptr, nullptr) != 0) {
    __builtin_trap();
  }
  if (n > 0 && polloss_loss_bounds_array(n, xmit.data(), nullptr, same.data(), minOut, maxOut) !=
                   POLLOSS_BAD_ARRAY) {
    __builtin_trap();
  }
  return 0;
}
