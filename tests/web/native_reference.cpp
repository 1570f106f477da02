// The native library's results for random pairs, for the browser test to
// compare with the WebAssembly module's bit for bit. Usage:
//   polloss_web_reference COUNT SEED
// writes COUNT lines
//   XMIT RECR SAME MIN MAX STATUS TILT AT_TILT TILT_STATUS MEAN MEAN_STATUS
// the ratios, the tilt and the losses as the hexadecimal bits of their
// floats, SAME 0 or 1, each STATUS the C API's status.
//   polloss_web_reference --states COUNT SEED
// writes COUNT lines for random pairs of polarization states, from the model
// layer (calc/) itself:
//   XAR XTILT XHAND RAR RTILT RHAND XFAULT RFAULT TAU F_TILT F_MIN F_MAX F_MEAN
//   Q01 Q50 Q99 DB_TILT DB_MAX NULL_TILT NULL_MAX
// each state's axial ratio, tilt (float bits) and hand (0 none, 1 right,
// 2 left), each state's fault (stateFaultOf), the relative tilt, the factors
// at it, of the two bounds, of the mean and at the quantiles 0.01, 0.5 and
// 0.99 (float bits), the dB of the factor at the tilt and of the worse
// bound, and whether those two are cross-polar nulls (0 or 1). The same
// COUNT and SEED give the same lines.
#include <polloss/polloss.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string_view>

#include "calc/orientation_distribution.h"
#include "calc/physical_limits.h"
#include "calc/polarization_state.h"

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

// A state of each kind the page can be given: linear, circular, an
// ellipse as typed, one whose r = 10^(dB/20) overflows float or rounds to 1,
// and one with a negative axial ratio (a fault); tilts within a few turns,
// at multiples of 45 degrees, or any finite float.
polloss::PolarizationState drawState(std::mt19937_64& random) {
  using polloss::Hand;
  constexpr float kInf = std::numeric_limits<float>::infinity();
  std::uniform_real_distribution<float> typical(0.0f, 40.0f);
  std::uniform_real_distribution<float> turns(-720.0f, 720.0f);
  std::uniform_int_distribution<int> kind(0, 7);
  const Hand hand = (random() & 1U) != 0 ? Hand::right : Hand::left;
  const float ratios[] = {kInf,   0.0f,  typical(random),  typical(random),
                          800.0f, 1e-7f, -typical(random), typical(random)};
  const float ratio = ratios[kind(random)];
  float tilt = turns(random);
  const int tiltKind = kind(random);
  if (tiltKind == 0) tilt = 45.0f * std::round(tilt / 45.0f);
  if (tiltKind == 1) {
    do {
      tilt = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    } while (!std::isfinite(tilt));
  }
  return {ratio, tilt, ratio == kInf ? Hand::none : hand};
}

std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }

void printStatePair(std::mt19937_64& random) {
  using namespace polloss;
  const PolarizationState x = drawState(random);
  const PolarizationState r = drawState(random);
  const PolarizationTerms terms = termsOfStates(x, r);
  const LossFactors bounds = lossFactorsOf(terms);
  const float atTilt = factorBetween(x, r);
  const float best = std::max(bounds.factorPlus, bounds.factorMinus);
  std::printf("%08x %08x %d %08x %08x %d %d %d", bitsOf(x.axialRatioDb), bitsOf(x.tiltDeg),
              static_cast<int>(x.hand), bitsOf(r.axialRatioDb), bitsOf(r.tiltDeg),
              static_cast<int>(r.hand), static_cast<int>(stateFaultOf(x)),
              static_cast<int>(stateFaultOf(r)));
  const float factors[] = {relativeTiltOf(x, r),        atTilt,
                           bounds.factorPlus,           bounds.factorMinus,
                           meanFactor(terms),           quantileFactor(terms, 0.01f),
                           quantileFactor(terms, 0.5f), quantileFactor(terms, 0.99f),
                           factorToDbQuiet(atTilt),     factorToDbQuiet(bounds.factorMinus)};
  for (const float value : factors) std::printf(" %08x", bitsOf(value));
  std::printf(" %d %d\n", isNullBeside(atTilt, best) ? 1 : 0,
              isNullBeside(bounds.factorMinus, best) ? 1 : 0);
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t count = 0;
  std::uint64_t seed = 0;
  const bool states = argc == 4 && std::string_view(argv[1]) == "--states";
  const int first = states ? 2 : 1;
  if (argc != first + 2 || !parseCount(argv[first], count) || !parseCount(argv[first + 1], seed)) {
    std::fputs("usage: polloss_web_reference [--states] COUNT SEED\n", stderr);
    return 2;
  }
  std::mt19937_64 random(seed);
  for (std::uint64_t i = 0; states && i < count; ++i) printStatePair(random);
  for (std::uint64_t i = 0; !states && i < count; ++i) {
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
