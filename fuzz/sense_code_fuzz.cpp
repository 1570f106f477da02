// Sense codes over arbitrary lines: each code is the first two bytes of its
// record, blanks for missing ones.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/fatal_error.h"
#include "console/sense_code_reader.h"
#include "fuzz_input.h"

using namespace polloss;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  polloss_fuzz::MemoryInput input(data, size);
  SenseCode code = 0;
  try {
    for (;;) {
      readSenseCode(input.unit, code);
      const std::string_view record = currentRecord(input.unit);
      const unsigned low = !record.empty() ? static_cast<unsigned char>(record[0]) : 0x20u;
      const unsigned high = record.size() > 1 ? static_cast<unsigned char>(record[1]) : 0x20u;
      if (code != (low | (high << 8))) __builtin_trap();
    }
  } catch (const UnitError&) {
    // End of input or an input error: the run would end with its report.
  }
  return 0;
}
