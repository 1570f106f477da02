// Time per call of the three pieces a pass runs through: the conversion of a
// number token, the fixed-point field and the loss model; of the loss
// model's factor at a tilt; of the path's terms (Faraday rotation, rain and
// ice XPD, the link's budget); and of the library's floating-point
// environment guards alone.
#include <benchmark/benchmark.h>

#include <cfenv>
#include <limits>
#include <string_view>

#include "api/environment_guard.h"
#include "calc/faraday_rotation.h"
#include "calc/loss_model.h"
#include "calc/polarization_budget.h"
#include "calc/rain_depolarization.h"
#include "console/fixed_field.h"
#include "console/number_conversion.h"

namespace {

using namespace polloss;

void numberConversion(benchmark::State& state) {
  constexpr std::string_view kTokens[] = {"3", "12.5", "0.001", "1-2", "3.4028235E38", "-7.25D1"};
  std::size_t next = 0;
  for (auto _ : state) {
    std::string_view token = kTokens[next++ % std::size(kTokens)];
    benchmark::DoNotOptimize(convertNumberToken(token.data(), token.data() + token.size()));
  }
}
BENCHMARK(numberConversion);

void fixedField(benchmark::State& state) {
  constexpr float kValues[] = {-9.569945f, -167.0914f, 0.125f, -0.001f, -33.98027f, -2.5e-7f};
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(formatFixed(kValues[next++ % std::size(kValues)], 7, 2));
  }
}
BENCHMARK(fixedField);

void lossBounds(benchmark::State& state) {
  constexpr float kRatios[] = {3.0f, 0.5f, 12.0f, 40.0f, 1.5f, 25.0f, 7.0f};
  constexpr SenseCode kRight = 0x4952;
  constexpr SenseCode kLeft = 0x454C;
  std::size_t next = 0;
  for (auto _ : state) {
    std::size_t i = next++;
    float xmitDb = kRatios[i % std::size(kRatios)];
    float recrDb = kRatios[(i + 3) % std::size(kRatios)];
    benchmark::DoNotOptimize(
        computeLossBounds(xmitDb, recrDb, kRight, i % 2 != 0 ? kLeft : kRight));
  }
}
BENCHMARK(lossBounds);

// The factor at a tilt, over one pair's terms as a tilt sweep uses them.
void factorAtTilt(benchmark::State& state) {
  constexpr float kTilts[] = {0.0f, 12.5f, 30.0f, 45.0f, 77.7f, 90.0f, 135.0f, -200.25f};
  constexpr SenseCode kRight = 0x4952;
  constexpr SenseCode kLeft = 0x454C;
  const PolarizationTerms terms = computePolarizationTerms(3.0f, 10.0f, kRight, kLeft);
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(polloss::factorAtTilt(terms, kTilts[next++ % std::size(kTilts)]));
  }
}
BENCHMARK(factorAtTilt);

// Omega of a path at one frequency and the factor between two states with
// the wave turned by it: what a frequency or electron-content axis costs.
void faradayFactor(benchmark::State& state) {
  constexpr double kContents[] = {1e16, 3e17, 1e18, 3e18, 7.5e17};
  const PolarizationState xmit{3.0f, 10.0f, Hand::right};
  const PolarizationState recr{std::numeric_limits<float>::infinity(), 40.0f, Hand::none};
  std::size_t next = 0;
  for (auto _ : state) {
    const double omega = faradayRotationRad(5e-5, kContents[next++ % std::size(kContents)], 1.6e9);
    benchmark::DoNotOptimize(factorWithRotation(xmit, recr, omega));
  }
}
BENCHMARK(faradayFactor);

// The bounds over a range of rotation (an uncertain electron content).
void faradayBounds(benchmark::State& state) {
  constexpr double kWidths[] = {0.1, 0.8, 1.7, 2.9, 4.0};
  const PolarizationState xmit{3.0f, 10.0f, Hand::right};
  const PolarizationState recr{6.0f, 40.0f, Hand::left};
  std::size_t next = 0;
  for (auto _ : state) {
    const double width = kWidths[next++ % std::size(kWidths)];
    benchmark::DoNotOptimize(factorRangeOverRotation(xmit, recr, 0.3, 0.3 + width));
  }
}
BENCHMARK(faradayBounds);

// The rain and ice XPD, over the frequency bands (and the 4 to 6 GHz scaling).
void rainXpd(benchmark::State& state) {
  constexpr double kFrequencies[] = {5.0, 7.5, 14.25, 29.0, 38.0, 50.0};
  std::size_t next = 0;
  for (auto _ : state) {
    const RainPath path{kFrequencies[next++ % std::size(kFrequencies)], 30.0, 45.0, 0.01, 8.5};
    benchmark::DoNotOptimize(rainXpdOf(path));
  }
}
BENCHMARK(rainXpd);

// A link's whole polarization budget over a path.
void linkBudget(benchmark::State& state) {
  constexpr double kRotations[] = {0.0, 0.12, 1.74, -0.6};
  const PolarizationState xmit{1.0f, 10.0f, Hand::right};
  const PolarizationState recr{2.0f, -30.0f, Hand::right};
  std::size_t next = 0;
  for (auto _ : state) {
    const PathDepolarization path{kRotations[next++ % std::size(kRotations)], 28.0};
    benchmark::DoNotOptimize(linkPolarizationOf(xmit, recr, PolarizationBasis::circular, path));
  }
}
BENCHMARK(linkBudget);

// What each call of the library adds: the guard taken and given back (on
// x86-64, through MXCSR alone).
void environmentGuard(benchmark::State& state) {
  for (auto _ : state) {
    const EnvironmentGuard held;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(environmentGuard);

// The same when the caller rounds upward: the guard sets polloss's
// environment and restores the caller's.
void environmentGuardUpward(benchmark::State& state) {
  std::fesetround(FE_UPWARD);
  for (auto _ : state) {
    const EnvironmentGuard held;
    benchmark::ClobberMemory();
  }
  std::fesetround(FE_TONEAREST);
}
BENCHMARK(environmentGuardUpward);

// The portable guard, which x86-64 does not use: the whole environment,
// the x87 unit's included, saved and loaded.
void fenvEnvironmentGuard(benchmark::State& state) {
  for (auto _ : state) {
    const FenvEnvironmentGuard held;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(fenvEnvironmentGuard);

}  // namespace

BENCHMARK_MAIN();
