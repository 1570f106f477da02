// The shortest float text over arbitrary float bits: the very characters of
// the C++ library's std::to_chars, within the writer's room.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/shortest_float.h"
#include "fuzz_input.h"

using namespace polloss;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const auto value = polloss_fuzz::take<float>(data, size);
    char expected[64];
    char* expectedEnd = std::to_chars(expected, expected + sizeof expected, value).ptr;
    char text[kShortestFloatRoom + 1];
    text[kShortestFloatRoom] = '#';
    char* end = writeShortestFloat(text, value);
    const auto length = static_cast<std::size_t>(end - text);
    if (length != static_cast<std::size_t>(expectedEnd - expected)) __builtin_trap();
    if (std::memcmp(text, expected, length) != 0) __builtin_trap();
    if (text[kShortestFloatRoom] != '#') __builtin_trap();
  }
  return 0;
}
