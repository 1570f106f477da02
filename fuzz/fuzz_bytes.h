// Reading a fuzz input's bytes as values, for every target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace polloss_fuzz {

// Takes the next `sizeof(T)` bytes as a T (zeros past the end).
//   bytes 01 02, take<std::uint8_t> -> 1, then 2, then 0
template <typename T>
T take(const std::uint8_t*& data, std::size_t& size) {
  unsigned char bytes[sizeof(T)] = {};
  std::size_t count = size < sizeof(T) ? size : sizeof(T);
  std::memcpy(bytes, data, count);
  data += count;
  size -= count;
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

}  // namespace polloss_fuzz
