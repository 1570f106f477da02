// What the console's fuzz targets share: bytes as standard input, and,
// through fuzz_bytes.h, values taken from bytes.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "console/input_unit.h"
#include "fuzz_bytes.h"

namespace polloss_fuzz {

// An input unit reading `size` bytes from a memfd: a regular file, so the
// unit reads it as redirected input. Closes the fd when done.
inline int memoryFile(const std::uint8_t* data, std::size_t size) {
  int fd = ::memfd_create("polloss-fuzz-input", MFD_CLOEXEC);
  std::size_t done = 0;
  while (fd >= 0 && done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (fd >= 0) ::lseek(fd, 0, SEEK_SET);
  return fd;
}

struct MemoryInput {
  int fd;
  polloss::InputUnit unit;
  MemoryInput(const std::uint8_t* data, std::size_t size)
      : fd(memoryFile(data, size)), unit(fd) {}
  ~MemoryInput() { ::close(fd); }
  MemoryInput(const MemoryInput&) = delete;
  MemoryInput& operator=(const MemoryInput&) = delete;
};

}  // namespace polloss_fuzz
