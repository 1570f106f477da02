// Preloaded into the binary under test (LD_PRELOAD): the first lseek(2) that
// moves standard input past its start kills the process (SIGKILL). From a
// file, the run takes the lines of a block of results with such a seek right
// after writing the block, so it dies at the widest point of the window in
// which lines are both written and still in the input: a whole block out,
// none of its lines taken.
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <csignal>

namespace {

off_t seekOrDie(int fd, off_t offset, int whence) {
  if (fd == 0 && whence == SEEK_SET && offset > 0) std::raise(SIGKILL);
  return static_cast<off_t>(::syscall(SYS_lseek, fd, offset, whence));
}

}  // namespace

// Both names: a build with 64-bit offsets on a 32-bit system calls lseek64.
extern "C" off_t lseek(int fd, off_t offset, int whence) { return seekOrDie(fd, offset, whence); }
extern "C" off_t lseek64(int fd, off_t offset, int whence) { return seekOrDie(fd, offset, whence); }
