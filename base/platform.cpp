#include "base/platform.h"

#include <cerrno>
#include <cfenv>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <ctime>

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <linux/kcmp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/uio.h>
#include <unistd.h>

namespace polloss {

namespace {

constexpr int kConsoleSignals[] = {SIGINT, SIGQUIT, SIGHUP};

// The process's console-signal descriptor (watchConsoleSignals), or -1.
int consoleSignalFd = -1;

// Set by limitWaits: every wait gives up at the deadline.
bool endingHasDeadline = false;
timespec endingDeadline{};

timespec deadlineAfter(int milliseconds) {
  timespec deadline{};
  ::clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += milliseconds / 1000;
  deadline.tv_nsec += (milliseconds % 1000) * 1'000'000L;
  if (deadline.tv_nsec >= 1'000'000'000L) {
    ++deadline.tv_sec;
    deadline.tv_nsec -= 1'000'000'000L;
  }
  return deadline;
}

long millisecondsUntil(const timespec& deadline) {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  long left = (deadline.tv_sec - now.tv_sec) * 1000 + (deadline.tv_nsec - now.tv_nsec) / 1'000'000;
  return left < 0 ? 0 : left;
}

// Waits until fd is ready for `events` (POLLIN or POLLOUT). Returns 0, or
// kConsoleSignalError when a console signal arrived first (or the time that
// limitWaits allows ran out).
int awaitReady(int fd, short events) {
  pollfd entries[2] = {{fd, events, 0}, {consoleSignalFd, POLLIN, 0}};
  const nfds_t count = consoleSignalFd >= 0 ? 2 : 1;
  for (;;) {
    int timeout = endingHasDeadline ? static_cast<int>(millisecondsUntil(endingDeadline)) : -1;
    int ready = ::poll(entries, count, timeout);
    if (ready < 0 && errno == EINTR) continue;
    // A failed poll leaves the call itself to say what is wrong.
    if (ready < 0) return 0;
    if (ready == 0) return kConsoleSignalError;
    // The signal is looked at first: a hang-up or an interrupt says how the
    // run ends, whatever the descriptor has to say at the same moment.
    if (count == 2 && entries[1].revents != 0) return kConsoleSignalError;
    return 0;
  }
}

// A descriptor of the process's own never stands in for a closed standard
// one: one made on 0, 1 or 2 moves above them (close-on-exec), or is -1.
int aboveStandardDescriptors(int fd) {
  if (fd < 0 || fd > 2) return fd;
  int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  ::close(fd);
  return moved;
}

bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// Runs one call that returns a count until it is neither interrupted nor
// would block. call(flags) makes the call, non-waiting when flags is
// RWF_NOWAIT; `style` says how the descriptor waits (see WaitStyle).
template <typename Call>
ReadResult waited(int fd, short events, WaitStyle& style, Call call) {
  for (;;) {
    if (style == WaitStyle::pollFirst) {
      if (int stopped = awaitReady(fd, events); stopped != 0) return {-1, stopped};
    }
    ssize_t n = call(style == WaitStyle::noWaitCall ? RWF_NOWAIT : 0);
    if (n >= 0) return {static_cast<long>(n), 0};
    int error = errno;
    if (error == EOPNOTSUPP && style == WaitStyle::noWaitCall) {
      style = WaitStyle::pollFirst;
    } else if (wouldBlock(error) && style != WaitStyle::pollFirst) {
      if (int stopped = awaitReady(fd, events); stopped != 0) return {-1, stopped};
    } else if (error != EINTR && !wouldBlock(error)) {
      return {-1, error};
    }
  }
}

// As waited, for calls with a non-waiting flag of their own (tee, recv).
template <typename Call>
ReadResult waitedWith(int fd, Call call) {
  WaitStyle style = WaitStyle::noWaitCall;
  return waited(fd, POLLIN, style, [&](int) { return call(); });
}

}  // namespace

WaitStyle waitStyleOf(int fd) {
  struct stat info;
  // A descriptor that is not there gets plain calls, which say so (EBADF).
  if (::fstat(fd, &info) != 0 || S_ISREG(info.st_mode) || S_ISBLK(info.st_mode)) {
    return WaitStyle::never;
  }
  return WaitStyle::noWaitCall;
}

// preadv2 writes through the iovec the buffer is put in.
// NOLINTNEXTLINE(readability-non-const-parameter)
ReadResult readSome(int fd, WaitStyle& style, char* buffer, std::size_t size) {
  return waited(fd, POLLIN, style, [&](int flags) {
    iovec part{buffer, size};
    return ::preadv2(fd, &part, 1, -1, flags);
  });
}

int writeAll(int fd, WaitStyle& style, const char* data, std::size_t size, std::size_t* written) {
  std::size_t done = 0;
  int error = 0;
  while (done < size) {
    ReadResult part = waited(fd, POLLOUT, style, [&](int flags) {
      iovec piece{const_cast<char*>(data + done), size - done};
      return ::pwritev2(fd, &piece, 1, -1, flags);
    });
    if (part.count < 0) {
      error = part.error;
      break;
    }
    done += static_cast<std::size_t>(part.count);
  }
  if (written != nullptr) *written = done;
  return error;
}

WholeWrite wholeWriteLimit(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return {PIPE_BUF, true};
  if (S_ISREG(info.st_mode) || S_ISBLK(info.st_mode) || S_ISCHR(info.st_mode)) {
    return {SIZE_MAX, true};
  }
  if (!S_ISFIFO(info.st_mode)) return {PIPE_BUF, true};
  // An empty pipe has every slot free: a write of up to its capacity goes in
  // whole. One that holds bytes may have room for less than it seems.
  int waiting = 0;
  if (::ioctl(fd, FIONREAD, &waiting) != 0 || waiting != 0) return {PIPE_BUF, false};
  int capacity = ::fcntl(fd, F_GETPIPE_SZ);
  return {capacity > PIPE_BUF ? static_cast<std::size_t>(capacity) : PIPE_BUF, false};
}

ReadResult readSome(int fd, char* buffer, std::size_t size) {
  WaitStyle style = waitStyleOf(fd);
  return readSome(fd, style, buffer, size);
}

int writeAll(int fd, const char* data, std::size_t size) {
  WaitStyle style = waitStyleOf(fd);
  return writeAll(fd, style, data, size);
}

InputSourceKind inputSourceKind(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return InputSourceKind::other;
  if (S_ISCHR(info.st_mode)) return InputSourceKind::characterDevice;
  if (S_ISFIFO(info.st_mode)) return InputSourceKind::pipe;
  if (S_ISSOCK(info.st_mode)) {
    int type = 0;
    socklen_t length = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0) return InputSourceKind::other;
    if (type == SOCK_STREAM) return InputSourceKind::streamSocket;
    if (type == SOCK_SEQPACKET) return InputSourceKind::packetSocket;
    return InputSourceKind::datagramSocket;
  }
  return ::lseek(fd, 0, SEEK_CUR) >= 0 ? InputSourceKind::seekable : InputSourceKind::other;
}

std::int64_t fileOffset(int fd) { return ::lseek(fd, 0, SEEK_CUR); }

int seekTo(int fd, std::int64_t offset) {
  return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0 ? errno : 0;
}

ReadResult readAt(int fd, char* buffer, std::size_t size, std::int64_t offset) {
  for (;;) {
    ssize_t n = ::pread(fd, buffer, size, static_cast<off_t>(offset));
    if (n >= 0) return {static_cast<long>(n), 0};
    if (errno != EINTR) return {-1, errno};
  }
}

int openPipe(PipeEnds& ends) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
  ends.readFd = aboveStandardDescriptors(fds[0]);
  ends.writeFd = aboveStandardDescriptors(fds[1]);
  if (ends.readFd >= 0 && ends.writeFd >= 0) return 0;
  int error = errno;
  closePipe(ends);
  return error;
}

void closePipe(PipeEnds& ends) {
  if (ends.readFd >= 0) ::close(ends.readFd);
  if (ends.writeFd >= 0) ::close(ends.writeFd);
  ends = PipeEnds{};
}

ReadResult peekPipe(int fd, const PipeEnds& copy, char* buffer, std::size_t size) {
  ReadResult copied =
      waitedWith(fd, [&] { return ::tee(fd, copy.writeFd, size, SPLICE_F_NONBLOCK); });
  for (long got = 0; copied.count > got;) {
    ssize_t part = ::read(copy.readFd, buffer + got, static_cast<std::size_t>(copied.count - got));
    if (part < 0 && errno == EINTR) continue;
    // The copy is the process's own pipe, filled just now: it cannot fail or
    // end unless the process is out of order.
    if (part <= 0) return {-1, part < 0 ? errno : EIO};
    got += part;
  }
  return copied;
}

// vmsplice(2) writes through the iovec the buffer is put in.
// NOLINTNEXTLINE(readability-non-const-parameter)
ReadResult takeFromPipe(int fd, char* buffer, std::size_t size) {
  return waitedWith(fd, [&] {
    iovec part{buffer, size};
    return ::vmsplice(fd, &part, 1, SPLICE_F_NONBLOCK);
  });
}

bool openForReadingOnly(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) == O_RDONLY;
}

ReadResult peekSocket(int fd, char* buffer, std::size_t size) {
  return waitedWith(fd, [&] { return ::recv(fd, buffer, size, MSG_PEEK | MSG_DONTWAIT); });
}

ReadResult nextPacketSize(int fd) {
  char first;
  // MSG_TRUNC: the packet's whole size, however little is asked for.
  return waitedWith(fd, [&] { return ::recv(fd, &first, 1, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT); });
}

int discardBytes(int fd, WaitStyle& style, std::size_t count) {
  char scratch[4096];
  while (count > 0) {
    ReadResult part = readSome(fd, style, scratch, count < sizeof scratch ? count : sizeof scratch);
    if (part.count <= 0) return part.count < 0 ? part.error : EPIPE;
    count -= static_cast<std::size_t>(part.count);
  }
  return 0;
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

bool watchConsoleSignals() {
  ::signal(SIGPIPE, SIG_IGN);
  sigset_t watched;
  sigemptyset(&watched);
  for (int signal : kConsoleSignals) {
    struct sigaction atStart {};
    if (::sigaction(signal, nullptr, &atStart) == 0 && atStart.sa_handler != SIG_IGN) {
      sigaddset(&watched, signal);
    }
  }
  if (sigisemptyset(&watched) != 0) return true;
  // Made before the signals are blocked: without it they keep their actions.
  int fd = aboveStandardDescriptors(::signalfd(-1, &watched, SFD_CLOEXEC | SFD_NONBLOCK));
  if (fd < 0) return false;
  ::sigprocmask(SIG_BLOCK, &watched, nullptr);
  consoleSignalFd = fd;
  return true;
}

bool consoleSignalWaiting() {
  if (consoleSignalFd < 0) return false;
  pollfd entry{consoleSignalFd, POLLIN, 0};
  return ::poll(&entry, 1, 0) > 0;
}

ConsoleEvent takeConsoleEvent() {
  signalfd_siginfo info{};
  for (;;) {
    ssize_t n = ::read(consoleSignalFd, &info, sizeof info);
    if (n >= 0 || errno != EINTR) break;
  }
  if (info.ssi_signo == SIGQUIT) return ConsoleEvent::breakKey;
  if (info.ssi_signo == SIGHUP) return ConsoleEvent::close;
  return ConsoleEvent::interrupt;
}

bool awaitConsoleSignal(int milliseconds) {
  if (consoleSignalFd < 0) return false;
  pollfd entry{consoleSignalFd, POLLIN, 0};
  const timespec deadline = deadlineAfter(milliseconds);
  for (;;) {
    int ready = ::poll(&entry, 1, static_cast<int>(millisecondsUntil(deadline)));
    if (ready >= 0 || errno != EINTR) return ready > 0;
  }
}

void limitWaits(int milliseconds) {
  endingHasDeadline = milliseconds >= 0;
  if (endingHasDeadline) endingDeadline = deadlineAfter(milliseconds);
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
  bool character = S_ISCHR(info.st_mode);
  return {true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          character, character && info.st_rdev == makedev(1, 3)};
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

void ignoreBrokenPipe() { ::signal(SIGPIPE, SIG_IGN); }

unsigned onlineProcessorCount() {
  long count = ::sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? static_cast<unsigned>(count) : 1;
}

}  // namespace polloss
