#include "base/platform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cfenv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <ctime>

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <linux/kcmp.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace polloss {

namespace {

// Blocks until fd is ready for `events` (POLLIN or POLLOUT).
void awaitReady(int fd, short events) {
  pollfd entry{fd, events, 0};
  while (::poll(&entry, 1, -1) < 0 && errno == EINTR) {
  }
}

bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// Runs one system call that returns a count until it neither is interrupted
// nor would block on a non-blocking fd.
template <typename Call>
ReadResult retried(int fd, Call call) {
  for (;;) {
    ssize_t n = call();
    if (n >= 0) return {static_cast<long>(n), 0};
    if (wouldBlock(errno)) {
      awaitReady(fd, POLLIN);
    } else if (errno != EINTR) {
      return {-1, errno};
    }
  }
}

}  // namespace

ReadResult readSome(int fd, char* buffer, std::size_t size) {
  return retried(fd, [&] { return ::read(fd, buffer, size); });
}

int writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      int error = errno;
      if (wouldBlock(error)) awaitReady(fd, POLLOUT);
      if (error == EINTR || wouldBlock(error)) continue;
      return error;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

InputSourceKind inputSourceKind(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return InputSourceKind::other;
  if (S_ISCHR(info.st_mode)) return InputSourceKind::characterDevice;
  if (S_ISFIFO(info.st_mode)) return InputSourceKind::pipe;
  if (S_ISSOCK(info.st_mode)) {
    int type = 0;
    socklen_t length = sizeof type;
    bool stream = ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_STREAM;
    return stream ? InputSourceKind::streamSocket : InputSourceKind::other;
  }
  return ::lseek(fd, 0, SEEK_CUR) >= 0 ? InputSourceKind::seekable : InputSourceKind::other;
}

std::int64_t fileOffset(int fd) { return ::lseek(fd, 0, SEEK_CUR); }

int seekTo(int fd, std::int64_t offset) {
  return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0 ? errno : 0;
}

ReadResult readAt(int fd, char* buffer, std::size_t size, std::int64_t offset) {
  return retried(fd, [&] { return ::pread(fd, buffer, size, static_cast<off_t>(offset)); });
}

int openPipe(PipeEnds& ends) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
  ends.readFd = fds[0];
  ends.writeFd = fds[1];
  return 0;
}

void closePipe(PipeEnds& ends) {
  if (ends.readFd >= 0) ::close(ends.readFd);
  if (ends.writeFd >= 0) ::close(ends.writeFd);
  ends = PipeEnds{};
}

ReadResult peekPipe(int fd, const PipeEnds& copy, char* buffer, std::size_t size) {
  // The wait is a poll, not a tee that blocks: every tool that watches
  // blocking calls (and hands signals over in them) knows poll.
  awaitReady(fd, POLLIN);
  ReadResult copied = retried(fd, [&] { return ::tee(fd, copy.writeFd, size, 0); });
  for (long got = 0; copied.count > got;) {
    ReadResult part = retried(copy.readFd, [&] {
      return ::read(copy.readFd, buffer + got, static_cast<std::size_t>(copied.count - got));
    });
    // The copy is the process's own pipe, filled just now: it cannot fail or
    // end unless the process is out of order.
    if (part.count <= 0) return {-1, part.count < 0 ? part.error : EIO};
    got += part.count;
  }
  return copied;
}

ReadResult peekSocket(int fd, char* buffer, std::size_t size) {
  return retried(fd, [&] { return ::recv(fd, buffer, size, MSG_PEEK); });
}

int discardBytes(int fd, std::size_t count) {
  char scratch[4096];
  while (count > 0) {
    ReadResult part = readSome(fd, scratch, count < sizeof scratch ? count : sizeof scratch);
    if (part.count <= 0) return part.count < 0 ? part.error : EPIPE;
    count -= static_cast<std::size_t>(part.count);
  }
  return 0;
}

bool isCharacterDevice(int fd) {
  struct stat info;
  return ::fstat(fd, &info) == 0 && S_ISCHR(info.st_mode);
}

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

namespace {

OpenResult openWith(const char* path, int flags) {
  for (;;) {
    int fd = ::open(path, flags | O_CLOEXEC, 0666);
    if (fd >= 0) return {fd, 0};
    if (errno != EINTR) return {-1, errno};
  }
}

}  // namespace

OpenResult openForReading(const char* path) { return openWith(path, O_RDONLY); }

OpenResult createForWriting(const char* path) {
  return openWith(path, O_WRONLY | O_CREAT | O_TRUNC);
}

long regularFileSize(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<long>(info.st_size);
}

int closeFile(int fd) {
  // After EINTR the descriptor is already gone on Linux: never close twice.
  if (::close(fd) == 0 || errno == EINTR) return 0;
  return errno;
}

bool sameOpenFile(int fdA, int fdB) {
  pid_t self = ::getpid();
  long verdict = ::syscall(SYS_kcmp, self, self, KCMP_FILE, fdA, fdB);
  if (verdict >= 0) return verdict == 0;
  // kcmp refused (no kernel support, or a sandbox): compare what can be seen.
  struct stat a;
  struct stat b;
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

constexpr int kConsoleSignals[] = {SIGINT, SIGQUIT, SIGHUP};

// The event thread only writes a report of a few hundred bytes and ends the
// process; a small stack lets it start under tight memory limits.
constexpr std::size_t kEventThreadStack = std::size_t{256} * 1024;

static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

// Written once by routeConsoleSignals before any handler can run or the event
// thread starts, and only read after that.
sigset_t routedSignals;
pthread_t eventThread;
void (*eventBody)(void*) = nullptr;
void* eventArgument = nullptr;

std::atomic<bool> consoleEventSeen{false};

void* runEventThread(void* /*unused*/) {
  eventBody(eventArgument);
  return nullptr;
}

// Signal context. Async-signal-safe: a lock-free atomic store, pthread_kill
// and errno restored.
extern "C" void handOnConsoleSignal(int signal) {
  const int savedErrno = errno;
  consoleEventSeen.store(true);
  ::pthread_kill(eventThread, signal);
  errno = savedErrno;
}

bool startEventThread() {
  pthread_attr_t attributes;
  if (::pthread_attr_init(&attributes) != 0) return false;
  ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  ::pthread_attr_setstacksize(
      &attributes, std::max(static_cast<std::size_t>(PTHREAD_STACK_MIN), kEventThreadStack));
  const int error = ::pthread_create(&eventThread, &attributes, runEventThread, nullptr);
  ::pthread_attr_destroy(&attributes);
  return error == 0;
}

}  // namespace

bool routeConsoleSignals(void (*body)(void*), void* argument) {
  ::signal(SIGPIPE, SIG_IGN);
  sigemptyset(&routedSignals);
  for (int signal : kConsoleSignals) {
    struct sigaction atStart {};
    if (::sigaction(signal, nullptr, &atStart) == 0 && atStart.sa_handler != SIG_IGN) {
      sigaddset(&routedSignals, signal);
    }
  }
  if (sigisemptyset(&routedSignals) != 0) return true;

  eventBody = body;
  eventArgument = argument;
  // Blocked before the thread starts, so that it inherits the block.
  sigset_t previous;
  ::pthread_sigmask(SIG_BLOCK, &routedSignals, &previous);
  if (!startEventThread()) {
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return false;
  }
  struct sigaction handOn {};
  handOn.sa_handler = handOnConsoleSignal;
  sigfillset(&handOn.sa_mask);
  // No SA_RESTART: an interrupted call returns EINTR and the loop around it
  // (readSome, writeAll) calls it again. Some runtimes (ThreadSanitizer) run a
  // handler only once the interrupted call has returned.
  handOn.sa_flags = 0;
  for (int signal : kConsoleSignals) {
    if (sigismember(&routedSignals, signal) == 1) ::sigaction(signal, &handOn, nullptr);
  }
  // Anything that arrived meanwhile is handed on now.
  ::pthread_sigmask(SIG_UNBLOCK, &routedSignals, nullptr);
  return true;
}

ConsoleEvent waitConsoleEvent() {
  for (;;) {
    int signal = 0;
    if (::sigwait(&routedSignals, &signal) != 0) continue;
    consoleEventSeen.store(true);
    if (signal == SIGINT) return ConsoleEvent::interrupt;
    if (signal == SIGQUIT) return ConsoleEvent::breakKey;
    if (signal == SIGHUP) return ConsoleEvent::close;
  }
}

bool consoleEventPending() { return consoleEventSeen.load(); }

void waitForever() {
  for (;;) ::pause();
}

void guardStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is fd itself: every lower one is open.
    int opened = ::open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

OutputOpen openForOutput(const char* path) {
  OpenResult made = openWith(path, O_WRONLY | O_CREAT | O_EXCL);
  if (made.fd >= 0) return {made.fd, 0, true};
  if (made.error != EEXIST) return {-1, made.error, false};
  OpenResult existing = openWith(path, O_WRONLY);
  return {existing.fd, existing.error, false};
}

int truncateFile(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return errno;
  if (!S_ISREG(info.st_mode)) return 0;
  while (::ftruncate(fd, 0) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

int removeFile(const char* path) { return ::unlink(path) == 0 ? 0 : errno; }

FileIdentity fileIdentity(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return {};
  return {true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          S_ISCHR(info.st_mode)};
}

OpenResult createScratchFile() {
  const char* folder = std::getenv("TMPDIR");
  std::string dir = folder != nullptr && *folder != '\0' ? folder : "/tmp";
  OpenResult made = openWith(dir.c_str(), O_TMPFILE | O_RDWR | O_EXCL);
  if (made.fd >= 0) return made;
  std::string name = dir + "/polloss-XXXXXX";
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return {-1, errno};
  ::unlink(name.c_str());
  return {fd, 0};
}

}  // namespace polloss
