#include "base/platform.h"

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace polloss;

TEST(Platform, ConsoleMeansCharacterDevice) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  int null = ::open("/dev/null", O_RDONLY);
  int file = ::memfd_create("polloss-platform", 0);
  EXPECT_TRUE(isCharacterDevice(null));
  EXPECT_FALSE(isCharacterDevice(fds[0]));
  EXPECT_FALSE(isCharacterDevice(file));
  EXPECT_FALSE(isCharacterDevice(-1));
  ::close(null);
  ::close(fds[0]);
  ::close(fds[1]);
  ::close(file);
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
  EXPECT_EQ(writeAll(-1, "x", 1), EBADF);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  EXPECT_EQ(writeAll(fds[1], "abc", 3), 0);
  char got[4] = {};
  EXPECT_EQ(::read(fds[0], got, 3), 3);
  EXPECT_STREQ(got, "abc");
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
