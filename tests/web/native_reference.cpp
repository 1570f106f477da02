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
//   polloss_web_reference --path COUNT SEED
// writes COUNT lines for random usable pairs of states over random paths,
// from the library's C API:
//   XAR XTILT XHAND RAR RTILT RHAND F_GHZ ELEV P A_P TECU B_UT DIR
//   ROTATION RAIN_XPD RAIN_STATUS COPOLAR COPOLAR_DB XMIT_XPD RECR_XPD
//   FARADAY_XPD WORST RANDOM
// the states as above, the path's doubles (hexadecimal bits of the double,
// as %016llx) and its direction (0 up, 1 down), then the rotation
// (polloss_faraday_rotation of B / 1e6 T, TECU * 1e16 el/m^2, f * 1e9 Hz),
// the rain XPD and its status (polloss_rain_xpd at 45 degrees, or the
// transmitter's tilt for a linear transmitter, whose channels are then
// linear), and polloss_link_polarization's figures with that rain XPD
// (+inf where its status is not OK), each as double bits; where the rotation
// fails every figure after the rotation is written as NaN's bits.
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

std::uint64_t bitsOfDouble(double value) { return std::bit_cast<std::uint64_t>(value); }

polloss_state cStateOf(const polloss::PolarizationState& state) {
  polloss_hand hand = POLLOSS_HAND_NONE;
  if (state.hand == polloss::Hand::right) hand = POLLOSS_HAND_RIGHT;
  if (state.hand == polloss::Hand::left) hand = POLLOSS_HAND_LEFT;
  return {state.axialRatioDb, state.tiltDeg, hand};
}

// A path of each kind the page can be given: frequencies from the HF band to
// above P.618's range, elevations and percentages in and out of its
// validity, no rain now and then, a field of either sign.
void printPathPair(std::mt19937_64& random) {
  using namespace polloss;
  PolarizationState x = drawState(random);
  while (stateFaultOf(x) != StateFault::none) x = drawState(random);
  PolarizationState r = drawState(random);
  while (stateFaultOf(r) != StateFault::none) r = drawState(random);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double frequencies[] = {0.05 + 60 * unit(random), 1.6, 14.25, 4 + 2 * unit(random)};
  const double percentages[] = {0.001, 0.01, 0.1, 1, 0.0005 + 2 * unit(random)};
  const double frequencyGhz = frequencies[random() % 4];
  const double elevationDeg = 70 * unit(random);
  const double percentage = percentages[random() % 5];
  const double attenuationDb = random() % 4 == 0 ? 0.0 : 40 * unit(random);
  const double tecu = 300 * unit(random);
  const double fieldMicrotesla = 120 * unit(random) - 60;
  const int direction = static_cast<int>(random() & 1U);
  std::printf("%08x %08x %d %08x %08x %d", bitsOf(x.axialRatioDb), bitsOf(x.tiltDeg),
              static_cast<int>(x.hand), bitsOf(r.axialRatioDb), bitsOf(r.tiltDeg),
              static_cast<int>(r.hand));
  for (const double value :
       {frequencyGhz, elevationDeg, percentage, attenuationDb, tecu, fieldMicrotesla}) {
    std::printf(" %016llx", static_cast<unsigned long long>(bitsOfDouble(value)));
  }
  double rotation = 0;
  const polloss_status rotationStatus =
      polloss_faraday_rotation(fieldMicrotesla / 1e6, tecu * 1e16, frequencyGhz * 1e9,
                               direction == 0 ? POLLOSS_UPLINK : POLLOSS_DOWNLINK, &rotation);
  const bool linear = isLinear(x);
  polloss_rain_terms rain{};
  const polloss_status rainStatus =
      polloss_rain_xpd({frequencyGhz, elevationDeg, linear ? static_cast<double>(x.tiltDeg) : 45.0,
                        percentage, attenuationDb},
                       &rain);
  polloss_link_budget budget{};
  polloss_link_polarization(
      cStateOf(x), cStateOf(r), linear ? POLLOSS_LINEAR_BASIS : POLLOSS_CIRCULAR_BASIS, rotation,
      rainStatus == POLLOSS_OK ? rain.xpd_db : std::numeric_limits<double>::infinity(), &budget);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const bool ok = rotationStatus == POLLOSS_OK;
  std::printf(" %d", direction);
  const double figures[] = {rotation,
                            ok ? rain.xpd_db : nan,
                            static_cast<double>(ok ? rainStatus : -1),
                            ok ? budget.copolar_factor : nan,
                            ok ? budget.copolar_loss_db : nan,
                            ok ? budget.xmit_xpd_db : nan,
                            ok ? budget.recr_xpd_db : nan,
                            ok ? budget.faraday_xpd_db : nan,
                            ok ? budget.worst_case_xpd_db : nan,
                            ok ? budget.random_phase_xpd_db : nan};
  for (const double value : figures) {
    std::printf(" %016llx", static_cast<unsigned long long>(bitsOfDouble(value)));
  }
  std::printf("\n");
}
}  // namespace

int main(int argc, char** argv) {
  std::uint64_t count = 0;
  std::uint64_t seed = 0;
  const bool states = argc == 4 && std::string_view(argv[1]) == "--states";
  const bool paths = argc == 4 && std::string_view(argv[1]) == "--path";
  const int first = states || paths ? 2 : 1;
  if (argc != first + 2 || !parseCount(argv[first], count) || !parseCount(argv[first + 1], seed)) {
    std::fputs("usage: polloss_web_reference [--states | --path] COUNT SEED\n", stderr);
    return 2;
  }
  std::mt19937_64 random(seed);
  for (std::uint64_t i = 0; states && i < count; ++i) printStatePair(random);
  for (std::uint64_t i = 0; paths && i < count; ++i) printPathPair(random);
  for (std::uint64_t i = 0; !states && !paths && i < count; ++i) {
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
