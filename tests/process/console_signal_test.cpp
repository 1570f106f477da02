// The console signals SIGINT, SIGQUIT and SIGHUP: at each prompt of a
// terminal session, from the terminal's keys, from kill and aimed at the
// program's thread with tgkill; arriving as input ends; ignored by whoever
// started the program.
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
  const char* key;  // the terminal's key for it, or nullptr
  const char* eventName;
  int exitCode;
};

const SignalCase kSignals[] = {
    {"Interrupt", SIGINT, "\x03", "control-C", 0},
    {"Break", SIGQUIT, "\x1c", "control-BREAK", 1},
    {"Hangup", SIGHUP, nullptr, "window-CLOSE", 2},
};

enum class Sent { Key, Kill, Tgkill };

const char* sentName(Sent how) {
  switch (how) {
    case Sent::Key:
      return "typed at the terminal";
    case Sent::Kill:
      return "sent with kill";
    case Sent::Tgkill:
      return "aimed at the thread with tgkill";
  }
  return "?";
}

void sendToFirstThread(pid_t pid, int signal) { syscall(SYS_tgkill, pid, pid, signal); }

// At every prompt, however it is sent, each signal ends the run with its
// one-line report (no traceback) and its status, and nothing more reaches
// the terminal.
TEST(ConsoleSignal, EndsTheRunAtEachPromptWithItsReportAndStatus) {
  const std::string prompts[] = {kTitle + "\n" + kAxialPrompt, kXmitPrompt, kRecrPrompt};
  const std::string answers[] = {"3,3\n", "RI\n"};
  for (const SignalCase& c : kSignals) {
    for (Sent how : {Sent::Key, Sent::Kill, Sent::Tgkill}) {
      if (how == Sent::Key && c.key == nullptr) continue;
      for (int at = 0; at < 3; ++at) {
        SCOPED_TRACE(std::string(c.name) + " " + sentName(how) + " at prompt " +
                     std::to_string(at + 1));
        TerminalSession s;
        ASSERT_TRUE(s.started());
        std::string expected;
        for (int i = 0; i <= at; ++i) {
          if (i > 0) s.type(answers[i - 1]);
          ASSERT_TRUE(s.expectTranscript(expected += prompts[i]));
        }
        if (how == Sent::Key) s.type(c.key);
        if (how == Sent::Kill) kill(s.pid(), c.signal);
        if (how == Sent::Tgkill) sendToFirstThread(s.pid(), c.signal);
        s.drain();
        s.finish();
        ASSERT_FALSE(s.timedOut()) << s.describe();
        EXPECT_EQ(s.termSignal(), 0) << s.describe();
        EXPECT_EQ(s.err(), consoleEventReport(c.eventName)) << s.describe();
        EXPECT_EQ(s.exitCode(), c.exitCode) << s.describe();
        EXPECT_EQ(s.transcript(), expected) << "nothing more on the terminal; " << s.describe();
      }
    }
  }
}

// The signal comes first and the input ends right after it: the event, not
// the end of input, says how the run ends, and the run does not hang.
TEST(ConsoleSignal, ThenEndOfInputEndsWithTheEvent) {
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
    // The title's owed LF is paid at the end.
    EXPECT_EQ(o.out, kTitle + "\n") << o.describe();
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
