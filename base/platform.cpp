#include "base/platform.h"

#include <cerrno>
#include <cfenv>
#include <csignal>
#include <cstring>
#include <thread>

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <linux/kcmp.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace polloss {

ReadResult readSome(int fd, char* buffer, std::size_t size) {
  for (;;) {
    ssize_t n = ::read(fd, buffer, size);
    if (n >= 0) return {static_cast<long>(n), 0};
    if (errno != EINTR) return {-1, errno};
  }
}

int writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

bool isCharacterDevice(int fd) {
  struct stat info;
  return ::fstat(fd, &info) == 0 && S_ISCHR(info.st_mode);
}

bool sameOpenFile(int fdA, int fdB) {
  pid_t self = ::getpid();
  long verdict = ::syscall(SYS_kcmp, self, self, KCMP_FILE, fdA, fdB);
  if (verdict >= 0) return verdict == 0;
  // kcmp refused (no kernel support, or a sandbox): compare what can be seen.
  struct stat a, b;
  if (::fstat(fdA, &a) != 0 || ::fstat(fdB, &b) != 0) return false;
  if (a.st_dev != b.st_dev || a.st_ino != b.st_ino) return false;
  if (::fcntl(fdA, F_GETFL) != ::fcntl(fdB, F_GETFL)) return false;
  off_t offsetA = ::lseek(fdA, 0, SEEK_CUR);
  return offsetA < 0 || offsetA == ::lseek(fdB, 0, SEEK_CUR);
}

void awaitConsoleEvent(int milliseconds) {
  ::sched_yield();
  const timespec tick{0, 1'000'000};
  for (int waited = 0; waited < milliseconds && !consoleEventPending(); ++waited) {
    ::nanosleep(&tick, nullptr);
  }
}

void endProcess(std::uint32_t status) { ::_exit(static_cast<int>(status & 0xFFu)); }

const char* systemErrorText(int code) { return ::strerrordesc_np(code); }

void clearFloatingPointFlags() { std::feclearexcept(FE_ALL_EXCEPT); }

void maskFloatingPointExceptions() {
  ::fedisableexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
}

int captureFrames(void** frames, int capacity) { return ::backtrace(frames, capacity); }

FrameImage frameImage(const void* address) {
  Dl_info info;
  if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0') {
    return {nullptr, 0};
  }
  return {info.dli_fname, reinterpret_cast<std::uintptr_t>(info.dli_fbase)};
}

namespace {

sigset_t consoleSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGQUIT);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

void blockConsoleSignals() {
  sigset_t set = consoleSignals();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

ConsoleEvent waitConsoleEvent() {
  sigset_t set = consoleSignals();
  for (;;) {
    int signal = 0;
    if (::sigwait(&set, &signal) != 0) continue;
    if (signal == SIGINT) return ConsoleEvent::interrupt;
    if (signal == SIGQUIT) return ConsoleEvent::breakKey;
    if (signal == SIGHUP) return ConsoleEvent::close;
  }
}

bool consoleEventPending() {
  sigset_t pending;
  if (::sigpending(&pending) != 0) return false;
  return sigismember(&pending, SIGINT) == 1 || sigismember(&pending, SIGQUIT) == 1 ||
         sigismember(&pending, SIGHUP) == 1;
}

void startDetachedThread(void (*body)(void*), void* argument) {
  std::thread(body, argument).detach();
}

void waitForever() {
  for (;;) ::pause();
}

}  // namespace polloss
