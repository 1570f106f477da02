// The loss model over arbitrary float bits and sense codes: a pair of
// results or a math error, never anything else; and the factor at an
// arbitrary tilt: even, with period 180 degrees where those tilts are floats,
// the bound itself at a multiple of 90 degrees, and the orientation average
// between the bounds.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "base/fatal_error.h"
#include "calc/loss_model.h"
#include "fuzz_input.h"

using namespace polloss;

namespace {

// Bit for bit, any NaN matching any NaN.
bool same(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b) ||
         (std::isnan(a) && std::isnan(b));
}

void checkTilt(float xmit, float recr, SenseCode senseXmit, SenseCode senseRecr, float tilt) {
  const PolarizationTerms terms = computePolarizationTerms(xmit, recr, senseXmit, senseRecr);
  const LossFactors bounds = lossFactorsOf(terms);
  const float f = factorAtTilt(terms, tilt);
  if (!same(f, factorAtTilt(terms, -tilt))) __builtin_trap();
  // Only when tilt + 180 is a float, without rounding in double or float.
  const double shifted = static_cast<double>(tilt) + 180.0;
  if (shifted - 180.0 == static_cast<double>(tilt) &&
      static_cast<double>(static_cast<float>(shifted)) == shifted &&
      !same(f, factorAtTilt(terms, static_cast<float>(shifted)))) {
    __builtin_trap();
  }
  // fmod is exact: these are the true remainders.
  if (std::fmod(static_cast<double>(tilt), 90.0) == 0.0) {
    const bool crossed = std::fmod(static_cast<double>(tilt), 180.0) != 0.0;
    if (!same(f, crossed ? bounds.factorMinus : bounds.factorPlus)) __builtin_trap();
  }
  const float mean = meanFactor(terms);
  if (mean < std::fmin(bounds.factorPlus, bounds.factorMinus) ||
      mean > std::fmax(bounds.factorPlus, bounds.factorMinus)) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto xmit = polloss_fuzz::take<float>(data, size);
  const auto recr = polloss_fuzz::take<float>(data, size);
  const auto senseXmit = polloss_fuzz::take<SenseCode>(data, size);
  const auto senseRecr = polloss_fuzz::take<SenseCode>(data, size);
  const auto tilt = polloss_fuzz::take<float>(data, size);
  checkTilt(xmit, recr, senseXmit, senseRecr, tilt);
  try {
    const LossBounds bounds = computeLossBounds(xmit, recr, senseXmit, senseRecr);
    // A result is 10*log10 of a positive factor: never NaN.
    if (bounds.minLossDb != bounds.minLossDb || bounds.maxLossDb != bounds.maxLossDb) {
      __builtin_trap();
    }
  } catch (const MathError&) {
    // A degenerate factor: the run would end with the math report.
  }
  return 0;
}
