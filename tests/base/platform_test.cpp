#include "base/platform.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace polloss;

// What a descriptor is decides how the input unit reads it.
TEST(Platform, InputSourceKinds) {
  int pipeFds[2];
  int packetFds[2];
  int streamFds[2];
  int seqFds[2];
  int dgramFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  ASSERT_EQ(::pipe2(packetFds, O_DIRECT), 0);
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, streamFds), 0);
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, seqFds), 0);
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM, 0, dgramFds), 0);
  const int null = ::open("/dev/null", O_RDONLY);
  const int file = ::memfd_create("polloss-platform", 0);
  const struct {
    int fd;
    InputSourceKind kind;
  } cases[] = {
      {null, InputSourceKind::characterDevice}, {file, InputSourceKind::seekable},
      // The reading end of a packet pipe looks like any other.
      {pipeFds[0], InputSourceKind::pipe},      {packetFds[0], InputSourceKind::pipe},
      {streamFds[0], InputSourceKind::streamSocket}, {seqFds[0], InputSourceKind::packetSocket},
      {dgramFds[0], InputSourceKind::datagramSocket}, {-1, InputSourceKind::other},
  };
  for (const auto& c : cases) EXPECT_EQ(inputSourceKind(c.fd), c.kind) << "fd " << c.fd;
  EXPECT_EQ(waitStyleOf(file), WaitStyle::never);
  EXPECT_EQ(waitStyleOf(pipeFds[0]), WaitStyle::noWaitCall);
  for (int fd : {pipeFds[0], pipeFds[1], packetFds[0], packetFds[1], streamFds[0], streamFds[1],
                 seqFds[0], seqFds[1], dgramFds[0], dgramFds[1], null, file}) {
    ::close(fd);
  }
}

// A take from a pipe gives exactly the bytes asked for, also out of a packet
// (a writer with O_DIRECT), whose rest stays for the next read; a read of the
// same four bytes would drop it.
TEST(Platform, TakeFromPipeLeavesTheRestOfAPacket) {
  for (int flags : {0, O_DIRECT}) {
    SCOPED_TRACE(flags == 0 ? "plain pipe" : "packet pipe");
    int fds[2];
    ASSERT_EQ(::pipe2(fds, flags), 0);
    ASSERT_EQ(::write(fds[1], "0,0\nrest\n", 9), 9);
    ASSERT_EQ(::write(fds[1], "next\n", 5), 5);
    char taken[8] = {};
    ReadResult take = takeFromPipe(fds[0], taken, 4);
    EXPECT_EQ(take.count, 4);
    EXPECT_STREQ(taken, "0,0\n");
    char rest[16] = {};
    EXPECT_EQ(::read(fds[0], rest, sizeof rest), flags == 0 ? 10 : 5) << "the next read";
    EXPECT_STREQ(rest, flags == 0 ? "rest\nnext\n" : "rest\n");
    ::close(fds[1]);
    EXPECT_EQ(takeFromPipe(fds[0], taken, sizeof taken).count, flags == 0 ? 0 : 5) << "the rest";
    EXPECT_EQ(takeFromPipe(fds[0], taken, sizeof taken).count, 0) << "the end";
    ::close(fds[0]);
  }
}

// vmsplice on a descriptor open for writing would write into the pipe: only
// one open for reading alone is taken from with it.
TEST(Platform, OpenForReadingOnlyTellsAReadingEndFromAFifoOpenBothWays) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  EXPECT_TRUE(openForReadingOnly(fds[0]));
  EXPECT_FALSE(openForReadingOnly(fds[1]));
  char path[] = "/tmp/polloss-platform-XXXXXX";
  ASSERT_NE(::mkdtemp(path), nullptr);
  const std::string fifo = std::string(path) + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int bothWays = ::open(fifo.c_str(), O_RDWR);
  EXPECT_FALSE(openForReadingOnly(bothWays));
  const int reading = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  EXPECT_TRUE(openForReadingOnly(reading));
  EXPECT_FALSE(openForReadingOnly(-1));
  for (int fd : {fds[0], fds[1], bothWays, reading}) ::close(fd);
  ::unlink(fifo.c_str());
  ::rmdir(path);
}

// A packet socket's next packet is measured whole, however little is asked.
TEST(Platform, NextPacketSizeOfASocketIsThePacketsWholeSize) {
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds), 0);
  ASSERT_EQ(::write(fds[1], "3,3\nRI\nLE\n", 10), 10);
  ReadResult size = nextPacketSize(fds[0]);
  EXPECT_EQ(size.count, 10);
  ::close(fds[1]);
  char packet[16];
  EXPECT_EQ(::read(fds[0], packet, sizeof packet), 10);
  EXPECT_EQ(nextPacketSize(fds[0]).count, 0) << "the end";
  ::close(fds[0]);
}

// In a child of its own, since the signal's block and descriptor are the
// process's: a read that would wait gives up on a console signal, which is
// then taken as its event.
TEST(Platform, AWaitGivesUpWhenAConsoleSignalArrives) {
  pid_t child = ::fork();
  if (child == 0) {
    int fds[2];
    if (::pipe(fds) != 0 || !watchConsoleSignals()) ::_exit(10);
    ::kill(::getpid(), SIGQUIT);  // blocked: it waits on the descriptor
    if (!consoleSignalWaiting()) ::_exit(11);
    WaitStyle style = WaitStyle::noWaitCall;
    char byte;
    ReadResult read = readSome(fds[0], style, &byte, 1);
    if (read.count != -1 || read.error != kConsoleSignalError) ::_exit(12);
    if (takeConsoleEvent() != ConsoleEvent::breakKey) ::_exit(13);
    if (consoleSignalWaiting()) ::_exit(14);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Platform, SameOpenFileMeansOneOpenFileDescription) {
  int file = ::memfd_create("polloss-platform", 0);
  int duplicate = ::dup(file);
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", file);
  int reopened = ::open(path, O_RDWR);  // same file, a second description
  EXPECT_GE(reopened, 0);
  EXPECT_TRUE(sameOpenFile(file, duplicate));
  if (reopened >= 0) {
    EXPECT_FALSE(sameOpenFile(file, reopened));
  }
  EXPECT_FALSE(sameOpenFile(file, -1));
  ::close(file);
  ::close(duplicate);
  ::close(reopened);
}

// The texts themselves are the C library's; what is ours is that a code it
// has no text for gives none, so the report can say so instead.
TEST(Platform, SystemErrorTextIsNullForCodesWithoutOne) {
  EXPECT_NE(systemErrorText(EPIPE), nullptr);
  EXPECT_EQ(systemErrorText(99999), nullptr);
  EXPECT_EQ(systemErrorText(-1), nullptr);
}

TEST(Platform, FloatingPointEnvironmentMasksEverythingAndRoundsToNearest) {
  std::feraiseexcept(FE_DIVBYZERO);
  clearFloatingPointFlags();
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
  ::feenableexcept(FE_OVERFLOW);
  std::fesetround(FE_UPWARD);
  maskFloatingPointExceptions();
  EXPECT_EQ(::fegetexcept(), 0);
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  volatile double big = 1e308;
  EXPECT_EQ(big * 10.0, HUGE_VAL);  // overflow gives infinity, no trap
}

TEST(Platform, WriteAllReportsTheFailingErrno) {
  WaitStyle style = WaitStyle::noWaitCall;
  EXPECT_EQ(writeAll(-1, style, "x", 1), EBADF);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  EXPECT_EQ(writeAll(fds[1], style, "abc", 3), 0);
  char got[4] = {};
  EXPECT_EQ(::read(fds[0], got, 3), 3);
  EXPECT_STREQ(got, "abc");
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
