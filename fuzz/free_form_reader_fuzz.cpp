// The free-form reader over arbitrary lines: reads pairs until the input
// ends or is refused, each read ending in values or one UnitError.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "base/fatal_error.h"
#include "console/free_form_reader.h"
#include "fuzz_input.h"

using namespace polloss;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  polloss_fuzz::MemoryInput input(data, size);
  try {
    // Kept from one read to the next, as the reader expects.
    float first = 1.5f;
    float second = 2.5f;
    // Every read takes at least one line, so this ends with the input.
    for (;;) readRealPair(input.unit, first, second);
  } catch (const UnitError&) {
    // End of input or an input error: the run would end with its report.
  }
  return 0;
}
