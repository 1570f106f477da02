// The native library's results for random pairs, for the browser test to
// compare with the WebAssembly module's bit for bit. Usage:
//   polloss_web_reference COUNT SEED
// writes COUNT lines
//   XMIT RECR SAME MIN MAX STATUS TILT AT_TILT TILT_STATUS MEAN MEAN_STATUS
// the ratios, the tilt and the losses as the hexadecimal bits of their
// floats, SAME 0 or 1, each STATUS the C API's status. The same COUNT and
// SEED give the same lines.
#include <polloss/polloss.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string_view>

namespace {

bool parseCount(std::string_view text, std::uint64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// A third of the pairs each: axial ratios as an engineer types them (0 to
// 60 dB), the same ratio on both sides (where the opposite-sense null and
// its rounding noise lie), and floats of any bits (negative, huge, tiny,
// infinite, NaN).
std::uint32_t drawRatioBits(std::mt19937_64& random, int kind) {
  if (kind == 2) return static_cast<std::uint32_t>(random());
  std::uniform_real_distribution<float> typical(0.0f, 60.0f);
  return std::bit_cast<std::uint32_t>(typical(random));
}

// Tilts in degrees: within a few turns either way, whole multiples of 90
// (where the result is a bound's, bit for bit), or any bits.
std::uint32_t drawTiltBits(std::mt19937_64& random, int kind) {
  if (kind == 2) return static_cast<std::uint32_t>(random());
  if (kind == 1) {
    std::uniform_int_distribution<int> quarter(-8, 8);
    return std::bit_cast<std::uint32_t>(static_cast<float>(90 * quarter(random)));
  }
  std::uniform_real_distribution<float> turns(-720.0f, 720.0f);
  return std::bit_cast<std::uint32_t>(turns(random));
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t count = 0;
  std::uint64_t seed = 0;
  if (argc != 3 || !parseCount(argv[1], count) || !parseCount(argv[2], seed)) {
    std::fputs("usage: polloss_web_reference COUNT SEED\n", stderr);
    return 2;
  }
  std::mt19937_64 random(seed);
  for (std::uint64_t i = 0; i < count; ++i) {
    const int kind = static_cast<int>(i % 3);
    const std::uint32_t xmitBits = drawRatioBits(random, kind);
    const std::uint32_t recrBits = kind == 1 ? xmitBits : drawRatioBits(random, kind);
    const int same = static_cast<int>(random() & 1U);
    float minLoss = 0;
    float maxLoss = 0;
    const auto xmit = std::bit_cast<float>(xmitBits);
    const auto recr = std::bit_cast<float>(recrBits);
    const polloss_status status = polloss_loss_bounds(xmit, recr, same, &minLoss, &maxLoss);
    const std::uint32_t tiltBits = drawTiltBits(random, kind);
    float atTilt = 0;
    const polloss_status tiltStatus =
        polloss_loss_at_tilt(xmit, recr, same, std::bit_cast<float>(tiltBits), &atTilt);
    float mean = 0;
    const polloss_status meanStatus = polloss_mean_loss(xmit, recr, same, &mean);
    std::printf("%08x %08x %d %08x %08x %d %08x %08x %d %08x %d\n", xmitBits, recrBits, same,
                std::bit_cast<std::uint32_t>(minLoss), std::bit_cast<std::uint32_t>(maxLoss),
                static_cast<int>(status), tiltBits, std::bit_cast<std::uint32_t>(atTilt),
                static_cast<int>(tiltStatus), std::bit_cast<std::uint32_t>(mean),
                static_cast<int>(meanStatus));
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
