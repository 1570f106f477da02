// The loss model over arbitrary float bits and sense codes: a pair of
// results or a math error, never anything else.
#include <cstddef>
#include <cstdint>

#include "base/fatal_error.h"
#include "calc/loss_model.h"
#include "fuzz_input.h"

using namespace polloss;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const float xmit = polloss_fuzz::take<float>(data, size);
  const float recr = polloss_fuzz::take<float>(data, size);
  const SenseCode senseXmit = polloss_fuzz::take<SenseCode>(data, size);
  const SenseCode senseRecr = polloss_fuzz::take<SenseCode>(data, size);
  try {
    const LossBounds bounds = computeLossBounds(xmit, recr, senseXmit, senseRecr);
    // A result is 10*log10 of a positive factor: never NaN.
    if (bounds.minLossDb != bounds.minLossDb || bounds.maxLossDb != bounds.maxLossDb) {
      __builtin_trap();
    }
  } catch (const FatalError& error) {
    if (error.kind != FatalKind::math) __builtin_trap();
  }
  return 0;
}
