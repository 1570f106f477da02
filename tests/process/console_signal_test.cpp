// Console signals that do not come from the terminal's keys: aimed at the
// dialogue thread alone (tgkill), arriving as input ends, or ignored by
// whoever started the program.
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "process/run_polloss.h"

namespace polloss_test {
namespace {

struct SignalCase {
  const char* name;
  int signal;
  const char* eventName;
  int exitCode;
};

const SignalCase kSignals[] = {
    {"Interrupt", SIGINT, "control-C", 0},
    {"Break", SIGQUIT, "control-BREAK", 1},
    {"Hangup", SIGHUP, "window-CLOSE", 2},
};

void sendToFirstThread(pid_t pid, int signal) { syscall(SYS_tgkill, pid, pid, signal); }

// A signal aimed at the thread that waits in the read must end the run as
// one sent to the process does, at every prompt.
TEST(ThreadDirectedSignal, EndsTheRunAtEachPrompt) {
  const std::string prompts[] = {kTitle + "\n" + kAxialPrompt, kXmitPrompt, kRecrPrompt};
  const std::string answers[] = {"3,3\n", "RI\n"};
  for (const SignalCase& c : kSignals) {
    for (int at = 0; at < 3; ++at) {
      SCOPED_TRACE(std::string(c.name) + " at prompt " + std::to_string(at + 1));
      TerminalSession s;
      ASSERT_TRUE(s.started());
      std::string expected;
      for (int i = 0; i <= at; ++i) {
        if (i > 0) s.type(answers[i - 1]);
        ASSERT_TRUE(s.expectTranscript(expected += prompts[i]));
      }
      sendToFirstThread(s.pid(), c.signal);
      s.drain();
      s.finish();
      ASSERT_FALSE(s.timedOut()) << s.describe();
      EXPECT_EQ(s.termSignal(), 0) << s.describe();
      EXPECT_EQ(s.err(), consoleEventReport(c.eventName)) << s.describe();
      EXPECT_EQ(s.exitCode(), c.exitCode) << s.describe();
      EXPECT_EQ(s.transcript(), expected) << s.describe();
    }
  }
}

// The signal comes first and the input ends right after it: the event, not
// the end of input, says how the run ends, and the run does not hang.
TEST(ThreadDirectedSignal, ThenEndOfInputEndsWithTheEvent) {
  for (const SignalCase& c : kSignals) {
    SCOPED_TRACE(c.name);
    Invocation inv;
    inv.in = InputKind::Pipe;
    inv.out = OutputKind::Pipe;
    inv.signalAfterOutput = kTitle.size();
    inv.signal = c.signal;
    inv.threadDirected = true;
    Outcome o = runPolloss(inv);
    ASSERT_FALSE(o.timedOut) << o.describe();
    EXPECT_EQ(o.termSignal, 0) << o.describe();
    EXPECT_EQ(o.err, consoleEventReport(c.eventName)) << o.describe();
    EXPECT_EQ(o.exitCode, c.exitCode) << o.describe();
    // The title's owed LF is paid at the end unless the dialogue thread is
    // writing through the unit at that moment (it is then skipped).
    EXPECT_TRUE(o.out == kTitle + "\n" || o.out == kTitle) << o.describe();
  }
}

// Started with some console signals ignored (nohup, a background job of a
// non-interactive shell): those stay ignored and the batch runs to its end;
// the others still end it with their report.
TEST(SignalIgnoredAtStart, StaysIgnoredWhileTheOthersStillEndTheRun) {
  struct Case {
    const char* ignored;  // as given to the shell's trap
    int signal;
    bool threadDirected;
    const char* eventName;  // nullptr: the run goes on to its normal end
    int exitCode;
  };
  const Case cases[] = {
      {"HUP", SIGHUP, false, nullptr, 0},
      {"INT QUIT", SIGINT, false, nullptr, 0},
      {"INT QUIT", SIGQUIT, false, nullptr, 0},
      {"INT QUIT", SIGQUIT, true, nullptr, 0},
      {"HUP INT QUIT", SIGHUP, true, nullptr, 0},
      {"HUP", SIGINT, false, "control-C", 0},
      {"INT QUIT", SIGHUP, true, "window-CLOSE", 2},
  };
  const std::string passInput = "3,3\nRI\nLE\n0,0\n";
  const std::string fullOutput =
      kTitle + redirectedPassLine("  -9.57", "-167.09") + redirectedStopTail();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("ignored: ") + c.ignored + ", sent: " + strsignal(c.signal) +
                 (c.threadDirected ? " to the first thread" : " to the process"));
    Invocation inv;
    inv.argv = {"/bin/sh", "-c", std::string("trap '' ") + c.ignored + "; exec \"$0\"",
                pollossBinary()};
    inv.in = InputKind::Pipe;
    inv.out = OutputKind::Pipe;
    inv.input = passInput;
    inv.signalAfterOutput = kTitle.size();
    inv.signal = c.signal;
    inv.threadDirected = c.threadDirected;
    Outcome o = runPolloss(inv);
    ASSERT_FALSE(o.timedOut) << o.describe();
    EXPECT_EQ(o.termSignal, 0) << o.describe();
    EXPECT_EQ(o.exitCode, c.exitCode) << o.describe();
    if (c.eventName == nullptr) {
      EXPECT_EQ(o.err, "") << o.describe();
      EXPECT_EQ(o.out, fullOutput) << o.describe();
    } else {
      EXPECT_EQ(o.err, consoleEventReport(c.eventName)) << o.describe();
    }
  }
}

}  // namespace
}  // namespace polloss_test
