// A file descriptor that keeps each write(2) apart: one end of a
// SOCK_SEQPACKET socket pair, so tests can see not only the bytes a unit
// writes but how many writes carry them.
#pragma once

#include <string>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

struct WriteCapture {
  int writeFd = -1;
  int readFd = -1;

  WriteCapture() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK, 0, fds) == 0) {
      writeFd = fds[0];
      readFd = fds[1];
    }
  }
  ~WriteCapture() {
    ::close(writeFd);
    ::close(readFd);
  }
  WriteCapture(const WriteCapture&) = delete;
  WriteCapture& operator=(const WriteCapture&) = delete;

  // The writes made since the last call, one string each.
  std::vector<std::string> writes() {
    std::vector<std::string> seen;
    char buffer[65536];
    for (;;) {
      ssize_t n = ::recv(readFd, buffer, sizeof buffer, 0);
      if (n < 0) break;
      seen.emplace_back(buffer, static_cast<std::size_t>(n));
    }
    return seen;
  }
};

}  // namespace testsupport
