#include "runtime/termination.h"

#include <unistd.h>

#include <chrono>
#include <csignal>

#include <gtest/gtest.h>

#include "support/child_process.h"

namespace {

// Runs `body` in a child process and says how it ended within `seconds`.
testsupport::ChildEnd endOfChild(void (*body)(), int seconds) {
  pid_t child = ::fork();
  if (child == 0) {
    body();
    ::_exit(0);
  }
  return testsupport::reapChild(child,
                                std::chrono::steady_clock::now() + std::chrono::seconds(seconds));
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
  testsupport::ChildEnd end = endOfChild(claimAgainWithSignalPending, 5);
  EXPECT_FALSE(end.timedOut);
  EXPECT_EQ(end.exitCode, 7);
}

// An event has begun to end the run: the dialogue writes no report of its
// own and is ended by the event.
void claimAfterEvent() {
  if (!polloss::claimEndingForEvent()) ::_exit(1);
  polloss::claimEndingForDialogue();
  ::_exit(8);
}

TEST(Termination, DialogueWaitsWhenAnEventEndsTheRun) {
  // Nothing but the event may end it: here no event ever does.
  EXPECT_TRUE(endOfChild(claimAfterEvent, 1).timedOut);
}

void finishWithSevereStatus() {
  polloss::OutputUnit output;
  polloss::finishRun(output, 0xC0000018u);  // low 8 bits: 24
}

TEST(Termination, FinishRunDeliversTheLowByteOfTheStatus) {
  testsupport::ChildEnd end = endOfChild(finishWithSevereStatus, 5);
  EXPECT_FALSE(end.timedOut);
  EXPECT_EQ(end.exitCode, 24);
}

}  // namespace
