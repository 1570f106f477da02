// Preloaded into the binary under test (LD_PRELOAD): signalfd(2) fails as it
// does when the process has no descriptor left (EMFILE), so that a test can
// see the run go on without watching the console signals.
#include <sys/signalfd.h>

#include <cerrno>

extern "C" int signalfd(int /*fd*/, const sigset_t* /*mask*/, int /*flags*/) {
  errno = EMFILE;
  return -1;
}
