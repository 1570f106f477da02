// The free-form reader over arbitrary lines: reads pairs until the input
// ends or is refused, each read ending in values or one FatalError.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "base/fatal_error.h"
#include "console/free_form_reader.h"
#include "fuzz_input.h"

using namespace polloss;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  polloss_fuzz::MemoryInput input(data, size);
  float first = 1.5f;
  float second = 2.5f;
  try {
    // Every read takes at least one line, so this ends with the input.
    for (;;) readRealPair(input.unit, first, second);
  } catch (const FatalError& error) {
    if (error.kind != FatalKind::catalogue) __builtin_trap();
  }
  return 0;
}
