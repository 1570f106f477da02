#include "base/platform.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/socket.h>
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

// A pipe's packets show only in how reads take them; the check leaves the
// pipe's bytes where they were.
TEST(Platform, PipeHoldsPacketsOnlyWhenItsWriterMadeThem) {
  for (int flags : {0, O_DIRECT}) {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, flags), 0);
    ASSERT_EQ(::write(fds[1], "3,3\n", 4), 4);
    ASSERT_EQ(::write(fds[1], "RI\n", 3), 3);
    PipeEnds copy;
    ASSERT_EQ(openPipe(copy), 0);
    EXPECT_EQ(pipeHoldsPackets(fds[0], copy).count, flags == 0 ? 0 : 1) << flags;
    char bytes[16] = {};
    EXPECT_EQ(::read(fds[0], bytes, sizeof bytes), flags == 0 ? 7 : 4) << flags;
    EXPECT_STREQ(bytes, flags == 0 ? "3,3\nRI\n" : "3,3\n") << flags;
    closePipe(copy);
    ::close(fds[0]);
    ::close(fds[1]);
  }
}

// A packet socket's next packet is measured whole, however little is asked.
TEST(Platform, NextPacketSizeOfASocketIsThePacketsWholeSize) {
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds), 0);
  ASSERT_EQ(::write(fds[1], "3,3\nRI\nLE\n", 10), 10);
  ReadResult size = nextPacketSize(fds[0], InputSourceKind::packetSocket);
  EXPECT_EQ(size.count, 10);
  ::close(fds[1]);
  char packet[16];
  EXPECT_EQ(::read(fds[0], packet, sizeof packet), 10);
  EXPECT_EQ(nextPacketSize(fds[0], InputSourceKind::packetSocket).count, 0) << "the end";
  ::close(fds[0]);
  EXPECT_EQ(nextPacketSize(-1, InputSourceKind::packetPipe).count, PIPE_BUF);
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
