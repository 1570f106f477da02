// The whole dialogue over arbitrary standard-input bytes: it ends by the stop
// rule or with one UnitError or MathError.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "base/fatal_error.h"
#include "calc/dialogue.h"
#include "console/process_units.h"
#include "fuzz_input.h"

using namespace polloss;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  polloss_fuzz::MemoryInput input(data, size);
  const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  OutputUnit output(sink);
  coupleUnits(input.unit, output);
  try {
    runDialogue(input.unit, output);
  } catch (const UnitError&) {
    // One report's worth: the run would end here.
  } catch (const MathError&) {
  }
  ::close(sink);
  return 0;
}
