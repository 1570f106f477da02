#include "runtime/termination.h"

#include <csignal>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `body` in a child process and says how it ended within `seconds`:
// its exit status, or -1 when it had to be killed for hanging.
int exitStatusOfChild(void (*body)(), int seconds) {
  pid_t child = ::fork();
  if (child == 0) {
    body();
    ::_exit(0);
  }
  for (int waited = 0; waited < seconds * 100; ++waited) {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    }
    ::usleep(10000);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return -1;
}

// The stop message failed after the dialogue thread had claimed the ending,
// and a console signal is pending: the report of the failure must go on.
void claimAgainWithSignalPending() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  polloss::claimEndingForDialogue();
  ::raise(SIGINT);
  polloss::claimEndingForDialogue();
  ::_exit(7);
}

TEST(Termination, DialogueThatOwnsTheEndingIsNotStoppedByALaterEvent) {
  EXPECT_EQ(exitStatusOfChild(claimAgainWithSignalPending, 5), 7);
}

// An event has begun to end the run: the dialogue writes no report of its
// own and is ended by the event.
void claimAfterEvent() {
  if (!polloss::claimEndingForEvent()) ::_exit(1);
  polloss::claimEndingForDialogue();
  ::_exit(8);
}

TEST(Termination, DialogueWaitsWhenAnEventEndsTheRun) {
  EXPECT_EQ(exitStatusOfChild(claimAfterEvent, 1), -1);
}

void finishWithSevereStatus() {
  polloss::OutputUnit output;
  polloss::finishRun(output, 0xC0000018u);  // low 8 bits: 24
}

TEST(Termination, FinishRunDeliversTheLowByteOfTheStatus) {
  EXPECT_EQ(exitStatusOfChild(finishWithSevereStatus, 5), 24);
}

}  // namespace
