// Waiting for a child process with a deadline, so that a test whose child
// hangs fails instead of hanging the suite.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

namespace testsupport {

struct ChildEnd {
  int exitCode = -1;      // exit status, or -1 when the child did not exit
  int termSignal = 0;     // signal that ended it, 0 when it exited
  bool timedOut = false;  // it overstayed the deadline and was killed
};

// Waits for `pid` until `deadline`; kills it with SIGKILL and reaps it when it
// overstays. A child that ran 2 s past a 1 s deadline -> {-1, SIGKILL, true};
// one that called _exit(7) in time -> {7, 0, false}.
inline ChildEnd reapChild(pid_t pid, std::chrono::steady_clock::time_point deadline) {
  ChildEnd end;
  int status = 0;
  for (;;) {
    pid_t reaped = ::waitpid(pid, &status, WNOHANG);
    if (reaped == pid) break;
    if (reaped < 0 && errno != EINTR) return end;
    if (std::chrono::steady_clock::now() >= deadline) {
      end.timedOut = true;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.termSignal = WTERMSIG(status);
  return end;
}

}  // namespace testsupport
