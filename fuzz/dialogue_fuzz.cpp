// The whole dialogue over arbitrary standard-input bytes: it ends by the stop
// rule or with one FatalError.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "base/fatal_error.h"
#include "calc/dialogue.h"
#include "fuzz_input.h"

using namespace polloss;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  polloss_fuzz::MemoryInput input(data, size);
  OutputUnit output;
  output.fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  try {
    runDialogue(input.unit, output);
  } catch (const FatalError&) {
    // One report's worth: the run would end here.
  }
  ::close(output.fd);
  return 0;
}
