// Input units over in-memory bytes: a memfd (a regular file, so the unit
// reads it as redirected input).
#pragma once

#include <string>
#include <string_view>

#include <sys/mman.h>
#include <unistd.h>

#include "console/input_unit.h"

namespace testsupport {

// A memfd holding `bytes`, positioned at its start.
inline int memoryFile(std::string_view bytes) {
  int fd = ::memfd_create("polloss-test-input", 0);
  if (fd >= 0) {
    ::write(fd, bytes.data(), bytes.size());
    ::lseek(fd, 0, SEEK_SET);
  }
  return fd;
}

// A unit on a memfd holding `bytes`; closes the fd when done.
struct FileInput {
  int fd;
  polloss::InputUnit unit;
  explicit FileInput(std::string_view bytes, std::size_t maxLineBuffer = polloss::kDefaultMaxLineBuffer)
      : fd(memoryFile(bytes)), unit(fd, maxLineBuffer) {}
  ~FileInput() { ::close(fd); }
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;
};

}  // namespace testsupport
