/*
 * Starts a program on prepared descriptors and records what it writes and how it ends. runPolloss
 * does a whole run in one call: it forks, then a single poll loop feeds input, drains output and
 * sends any requested signal until the pipes close or the deadline passes, after which reapChild
 * supplies the status. TerminalSession splits such a run into steps and keeps the terminal's
 * master side, the transcript and the status between calls; its exit status and standard error are
 * filled in only by finish. Children reach exec through execInChild, which undoes the signal state
 * inherited from the tests. The report builders and AreReportsWithTracebacks supply and check the
 * expected bytes.
 */
#include "process/run_polloss.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/child_process.h"
#include "support/traceback_lines.h"

namespace polloss_test {

namespace {

// CI may start the tests with standard input closed. Descriptors 0 to 2 are
// kept open here, so that no file or pipe made for a child lands on one of
// them and is then overwritten when the child's own 0, 1 and 2 are placed.
[[maybe_unused]] const bool kStandardDescriptorsOpen = [] {
  // open returns the lowest free descriptor, so going upwards makes each open land on the very
  // number found closed: with 0 and 2 closed, the first open yields 0 and the second yields 2.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1) open("/dev/null", O_RDWR);
  }
  return true;
}();

// The harness writes into pipes whose reader may already have gone; that must
// show as EPIPE here, not end the test process. Children get the default
// disposition back before exec.
struct IgnoreSigpipe {
  IgnoreSigpipe() { signal(SIGPIPE, SIG_IGN); }
} ignoreSigpipe;

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as "wait for ever". The cast drops fractions,
// so less than a millisecond left already counts as expired.
int msLeft(Clock::time_point deadline) {
  auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// pread keeps its own offset, so the file is read from its start wherever the child's writes left
// the shared file position, and that position does not move.
std::string readWholeFile(int fd) {
  std::string data;
  char buffer[4096];
  off_t offset = 0;
  for (;;) {
    ssize_t n = pread(fd, buffer, sizeof buffer, offset);
    if (n <= 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
    offset += n;
  }
  return data;
}

// In the child: put `fd` on descriptor `target`, keeping it across exec.
void placeDescriptor(int fd, int target) {
  // dup2 onto the same number does nothing and would leave close-on-exec set, so the flag is
  // cleared by hand. A real dup2 copy starts with the flag clear.
  if (fd == target) {
    int flags = fcntl(fd, F_GETFD);
    fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC);
  } else {
    dup2(fd, target);
  }
}

// In the child: default dispositions and an empty signal mask, then exec.
[[noreturn]] void execInChild(const std::vector<std::string>& argv) {
  // exec resets caught signals but keeps ignored ones ignored, so without this the child would
  // inherit the ignored SIGPIPE. SIGKILL and SIGSTOP are left out because their disposition cannot
  // be changed.
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig != SIGKILL && sig != SIGSTOP) signal(sig, SIG_DFL);
  }
  // The signal mask also survives exec; a signal blocked in the test process would stay blocked in
  // the child.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  std::vector<char*> args;
  // One extra slot for the null pointer that ends the array. The pointers lead into the strings of
  // argv, which must stay alive until exec.
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // execv does not search PATH, so the first element has to be a path, such as "/bin/sh".
  execv(args[0], args.data());
  // Reached only when exec failed. _exit skips the exit handlers and stdio buffers copied from the
  // test process; the test sees exit status 127.
  _exit(127);
}

// A signal takes precedence over the exit code: with termSignal 9 and timedOut set the text is
// "timed out (killed); ended by signal 9".
std::string describeEnding(int exitCode, int termSignal, bool timedOut) {
  std::ostringstream s;
  if (timedOut) s << "timed out (killed); ";
  if (termSignal != 0) {
    s << "ended by signal " << termSignal;
  } else {
    s << "exit status " << exitCode;
  }
  return s.str();
}

}  // namespace

int makeTempFile(const std::string& contents) {
  const char* dir = getenv("TMPDIR");
  std::string pattern =
      std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/polloss-proc-XXXXXX";
  // mkostemp replaces the six X characters in place, so it needs a writable buffer with its own
  // terminating null.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  // With its name gone, the file lives only as long as some descriptor is open on it, so no run
  // leaves anything to delete.
  unlink(name.data());
  std::size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = write(fd, contents.data() + done, contents.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // The child inherits this file position along with the descriptor; without the rewind it would
  // meet end of file at its first read.
  lseek(fd, 0, SEEK_SET);
  return fd;
}

std::string passesOf(std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes += kPass;
  return bytes;
}

std::string passLines(std::size_t count) {
  const std::string line = redirectedPassLine("  -9.57", "-167.09");
  std::string lines;
  for (std::size_t i = 0; i < count; ++i) lines += line;
  return lines;
}

std::size_t resultsIn(const std::string& out, const std::string& label) {
  std::size_t count = 0;
  // The search resumes one byte after the start of the last hit, so overlapping hits count too:
  // "aa" is found twice in "aaa".
  for (std::size_t at = out.find(label); at != std::string::npos; at = out.find(label, at + 1)) {
    ++count;
  }
  return count;
}

// On a pipe this blocks until every write end is closed. A failed read ends it just as end of file
// does, and the bytes read so far are returned.
std::string readAllFrom(int fd) {
  std::string data;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return data;
    data.append(buffer, static_cast<std::size_t>(n));
  }
}

std::string fileContents(int fd) {
  // This moves the position for every duplicate of the descriptor, including one that a child
  // still writes through.
  lseek(fd, 0, SEEK_SET);
  return readAllFrom(fd);
}

std::string fileContents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  // When the file could not be opened, nothing is inserted and the result is the empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

std::string makeTempDirectory(const std::string& stem) {
  const char* base = getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + stem + "-XXXXXX";
  // mkdtemp writes the chosen characters into pattern itself, so pattern is the new directory's
  // name on success. Removing the directory is left to the caller.
  return mkdtemp(pattern.data()) != nullptr ? pattern : "";
}

int pipeBytes(int fd) {
  // A failed ioctl leaves this value alone, which is how the caller gets -1.
  int waiting = -1;
  ioctl(fd, FIONREAD, &waiting);
  return waiting;
}

// The task's own stat, not the process's: the state is the first thread's
// either way, and this path says so.
char threadState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The program name stands in parentheses and may itself hold spaces or ")", so the last one is
  // sought. In "42 (a) b) S 1" the state is two characters past it: 'S'.
  std::size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

pid_t startPolloss(int in, int out, int err, const std::vector<std::string>& argv) {
  std::vector<std::string> command = argv;
  if (command.empty()) command.emplace_back(pollossBinary());
  pid_t pid = fork();
  // The parent leaves here, and so does a failed fork, whose -1 goes to the caller.
  if (pid != 0) return pid;
  const int wanted[] = {in, out, err};
  for (int target = 0; target < 3; ++target) {
    if (wanted[target] >= 0) {
      placeDescriptor(wanted[target], target);
    } else {
      close(target);
    }
  }
  // Nothing else reaches the child, whatever the test runner left open.
  closefrom(3);
  execInChild(command);
}

std::string printable(const std::string& bytes) {
  std::string r;
  // The unsigned type keeps bytes from 0x80 up out of the negative range, so they pass the c >=
  // 0x7f test and print as two hex digits. A backslash is doubled to tell a literal one from an
  // escape: byte 0x04 gives \x04, while the typed text \x04 gives \\x04.
  for (unsigned char c : bytes) {
    if (c == '\r')
      r += "\\r";
    else if (c == '\n')
      r += "\\n";
    else if (c == '\\')
      r += "\\\\";
    else if (c < 0x20 || c >= 0x7f) {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02x", c);
      r += hex;
    } else
      r += static_cast<char>(c);
  }
  return r;
}

const char* pollossBinary() { return POLLOSS_BINARY; }

// Number 41 with "insufficient virtual memory" gives "kestrel: severe (41): insufficient virtual
// memory" and then CR CR LF. The other report builders end their lines the same way, whereas
// traceback lines end in a single CR LF.
std::string severeReportLine(int number, const std::string& text) {
  return "kestrel: severe (" + std::to_string(number) + "): " + text + "\r\r\n";
}

std::string endOfFileReport() {
  return severeReportLine(24, "end-of-file during read, unit 5, file CONIN$");
}
std::string syntaxErrorReport() {
  return severeReportLine(59, "list-directed I/O syntax error, unit 5, file CONIN$");
}
std::string conversionErrorReport() {
  return severeReportLine(64, "input conversion error, unit 5, file CONIN$");
}
std::string writeErrorReport() {
  return severeReportLine(38, "error during write, unit 6, file CONOUT$");
}
std::string systemErrorLine(const std::string& description) {
  return "kestrel: " + description + "\r\r\n";
}
std::string mathReportHead(int number, const std::string& text) {
  return "\r\r\nrun-time error M" + std::to_string(number) + ": MATH\r\r\n- " + text + "\r\r\n";
}
std::string consoleEventReport(const std::string& eventName) {
  return "kestrel: error (200): program aborting due to " + eventName + " event\r\r\n";
}

::testing::AssertionResult AreReportsWithTracebacks(const std::string& err,
                                                    const std::vector<std::string>& heads) {
  const std::string header = testsupport::kTracebackHeader + "\r\n";
  // pos advances only past text that has matched, so it never exceeds err.size() and the compare
  // and substr calls below cannot throw for a bad position.
  std::size_t pos = 0;
  for (std::size_t r = 0; r < heads.size(); ++r) {
    const std::string& head = heads[r];
    const std::string which = "report " + std::to_string(r + 1) + ": ";
    if (err.compare(pos, head.size(), head) != 0) {
      return ::testing::AssertionFailure()
             << which << "head differs\n  expected head: \"" << printable(head)
             << "\"\n  actual text:   \"" << printable(err.substr(pos)) << "\"";
    }
    pos += head.size();
    if (err.compare(pos, header.size(), header) != 0) {
      return ::testing::AssertionFailure()
             << which << "no traceback header after the report\n  actual rest: \""
             << printable(err.substr(pos)) << "\"";
    }
    pos += header.size();
    // Both are counted afresh for each report, so a frame naming polloss in one traceback does not
    // vouch for another.
    int frames = 0;
    bool namesProgram = false;
    for (;;) {
      std::size_t end = err.find("\r\n", pos);
      if (end == std::string::npos) break;
      std::string image;
      // The first line that is no frame ends the block with pos still at its start. It is then
      // compared with the next report's head or, after the last report, rejected as leftover text.
      if (!testsupport::isTracebackFrame(err.substr(pos, end - pos), image)) break;
      if (image == "polloss") namesProgram = true;
      ++frames;
      pos = end + 2;
    }
    if (frames < 1 || frames > 20) {
      return ::testing::AssertionFailure()
             << which << "traceback has " << frames << " well-formed frame lines\n  whole text: \""
             << printable(err) << "\"";
    }
    if (!namesProgram) {
      return ::testing::AssertionFailure()
             << which << "no traceback frame names the image polloss\n  whole text: \""
             << printable(err) << "\"";
    }
  }
  // With no heads at all pos is still 0, so only an empty err passes.
  if (pos != err.size()) {
    return ::testing::AssertionFailure()
           << "unexpected bytes after the last traceback frame: \"" << printable(err.substr(pos))
           << "\"\n  whole text: \"" << printable(err) << "\"";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult IsReportWithTraceback(const std::string& err, const std::string& head) {
  return AreReportsWithTracebacks(err, {head});
}

std::string Outcome::describe() const {
  return describeEnding(exitCode, termSignal, timedOut) + "\n  stdout: \"" + printable(out) +
         "\"\n  stderr: \"" + printable(err) + "\"";
}

Outcome runPolloss(const Invocation& inv) {
  Outcome result;
  std::vector<std::string> argv = inv.argv;
  if (argv.empty()) argv.emplace_back(pollossBinary());
  // One deadline covers feeding, draining and reaping together. If a pipe cannot be made below,
  // the untouched result is returned, with exitCode -1 and no child started.
  const auto deadline = Clock::now() + std::chrono::milliseconds(inv.timeoutMs);

  int inChild = -1;
  int inWrite = -1;
  switch (inv.in) {
    case InputKind::File:
      inChild = makeTempFile(inv.input);
      break;
    case InputKind::Pipe: {
      int p[2];
      // Close-on-exec keeps the harness's ends out of the program. A child that still held the
      // write end of its own input pipe would never see end of file there.
      if (pipe2(p, O_CLOEXEC) != 0) return result;
      inChild = p[0];
      inWrite = p[1];
      break;
    }
    case InputKind::DevNull:
      inChild = open("/dev/null", O_RDONLY | O_CLOEXEC);
      break;
    case InputKind::Directory:
      inChild = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      break;
    case InputKind::WriteOnlyFile: {
      int fd = makeTempFile("");
      // Opening through /proc/self/fd gives a new description with write-only access to a file
      // that no longer has a name; the read-write descriptor is then closed.
      inChild = open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_WRONLY | O_CLOEXEC);
      close(fd);
      break;
    }
  }

  int outChild = -1;
  int outRead = -1;
  int outFile = -1;
  switch (inv.out) {
    case OutputKind::File:
    case OutputKind::SameFileAsStderr:
      // outFile stays open here so that the contents can be read once the child has ended.
      // outChild is the same number, which is why the parent's clean-up after the fork compares
      // the two.
      outFile = makeTempFile("");
      outChild = outFile;
      break;
    case OutputKind::Pipe: {
      int p[2];
      if (pipe2(p, O_CLOEXEC) != 0) return result;
      outRead = p[0];
      outChild = p[1];
      break;
    }
    case OutputKind::PipeWithoutReader: {
      int p[2];
      if (pipe2(p, O_CLOEXEC) != 0) return result;
      close(p[0]);  // the reader is gone before the program starts
      outChild = p[1];
      break;
    }
    case OutputKind::Closed:
      break;
  }

  int errRead = -1;
  int errChild = -1;
  if (inv.out != OutputKind::SameFileAsStderr) {
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0) return result;
    errRead = p[0];
    errChild = p[1];
  } else {
    // Both streams share one file description and so one position: their bytes follow each other
    // in the order written instead of overwriting each other.
    errChild = outFile;
  }

  pid_t pid = fork();
  if (pid == 0) {
    placeDescriptor(inChild, 0);
    if (outChild >= 0) {
      placeDescriptor(outChild, 1);
    } else {
      close(1);
    }
    placeDescriptor(errChild, 2);
    execInChild(argv);
  }

  // The parent must drop the child's ends. While it held a write end, the output pipes would never
  // report end of file; while it held the input's read end, a vanished reader would not show as
  // EPIPE.
  close(inChild);
  if (outChild >= 0 && outChild != outFile) close(outChild);
  if (errChild >= 0 && errChild != outFile) close(errChild);

  // Feed standard input and drain the pipes until both output pipes close.
  std::size_t written = 0;
  // With no signal requested this starts out true, so nothing below waits for one.
  bool signalSent = inv.signal == 0;
  // Empty input is closed at once so that the child sees end of file. If input must wait for the
  // signal or for the output reader to go, the loop closes it later.
  if (inWrite >= 0 && inv.input.empty() && !inv.inputAfterReaderGone && signalSent) {
    close(inWrite);
    inWrite = -1;
  }
  // A failed fork skips the loop and the reaping, leaving exitCode at -1.
  while (pid > 0 && (inWrite >= 0 || outRead >= 0 || errRead >= 0)) {
    pollfd fds[3];
    int n = 0;
    // The array is packed with the descriptors still in use, so each position is remembered; -1
    // means not polled in this round.
    int iIn = -1;
    int iOut = -1;
    int iErr = -1;
    // Held input is left out of the poll altogether: an empty pipe is always writable, so polling
    // it would make the loop spin.
    bool holdInput = (inv.inputAfterReaderGone && outRead >= 0) || !signalSent;
    if (inWrite >= 0 && !holdInput) {
      iIn = n;
      fds[n++] = {inWrite, POLLOUT, 0};
    }
    if (outRead >= 0) {
      iOut = n;
      fds[n++] = {outRead, POLLIN, 0};
    }
    if (errRead >= 0) {
      iErr = n;
      fds[n++] = {errRead, POLLIN, 0};
    }
    int left = msLeft(deadline);
    // On expiry the child may still be running; reapChild below gets the same, already spent
    // deadline.
    if (left == 0) break;
    int r = poll(fds, n, left);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    // Any event counts, an error included: when the reader has gone, the write fails and the pipe
    // is closed below.
    if (iIn >= 0 && fds[iIn].revents != 0) {
      // At most a page: the pipe has room for that much, so the write never
      // blocks while the program waits for its output to be read.
      ssize_t w = write(inWrite, inv.input.data() + written,
                        std::min<std::size_t>(inv.input.size() - written, 4096));
      if (w > 0) written += static_cast<std::size_t>(w);
      // Closing after the last byte gives the child its end of file. After a failed write the rest
      // of the input is dropped.
      if (w < 0 || written == inv.input.size()) {
        close(inWrite);
        inWrite = -1;
      }
    }
    char buffer[4096];
    if (iOut >= 0 && fds[iOut].revents != 0) {
      ssize_t got = read(outRead, buffer, sizeof buffer);
      if (got > 0) result.out.append(buffer, static_cast<std::size_t>(got));
      // The limit is tested after a whole read, so more may have been collected: with a limit of
      // 10 and a first read of 50 bytes, all 50 are kept. A limit of 0 never closes the pipe
      // early.
      if (got <= 0 || (inv.closeOutputAfter > 0 && result.out.size() >= inv.closeOutputAfter)) {
        close(outRead);
        outRead = -1;
      }
      // With signalAfterOutput at 0, the first event on the output pipe is enough.
      if (!signalSent && result.out.size() >= inv.signalAfterOutput) {
        if (inv.threadDirected) {
          // The first thread's id equals the process id, hence pid twice. A signal sent with kill
          // may be taken by any thread that does not block it.
          syscall(SYS_tgkill, pid, pid, inv.signal);
        } else {
          kill(pid, inv.signal);
        }
        signalSent = true;
        // Empty input was kept open while the signal was pending; there is nothing to write, so
        // closing it is all that remains.
        if (inWrite >= 0 && inv.input.empty()) {
          close(inWrite);
          inWrite = -1;
        }
      }
    }
    if (iErr >= 0 && fds[iErr].revents != 0) {
      ssize_t got = read(errRead, buffer, sizeof buffer);
      if (got > 0)
        result.err.append(buffer, static_cast<std::size_t>(got));
      else {
        close(errRead);
        errRead = -1;
      }
    }
  }
  // Pipes left open by an expired deadline are closed before the reaping.
  if (inWrite >= 0) close(inWrite);
  if (outRead >= 0) close(outRead);
  if (errRead >= 0) close(errRead);

  if (pid > 0) {
    testsupport::ChildEnd end = testsupport::reapChild(pid, deadline);
    result.exitCode = end.exitCode;
    result.termSignal = end.termSignal;
    result.timedOut = end.timedOut;
  }
  // Read only after the reaping, when the child has finished writing. For SameFileAsStderr this
  // holds both streams, and err stays empty.
  if (outFile >= 0) {
    result.out = readWholeFile(outFile);
    close(outFile);
  }
  return result;
}

// --- TerminalSession ---------------------------------------------------------

TerminalSession::TerminalSession(const Options& options) {
  int master = -1;
  int slave = -1;
  // On this return pid_ is still -1, so started() is false and the destructor has no child to
  // kill.
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return;
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);

  // Exact bytes: no output post-processing, no echo; canonical lines and the
  // signal keys stay as a user has them. Set before the child exists, so
  // nothing typed can race the settings.
  termios t{};
  tcgetattr(slave, &t);
  t.c_oflag &= ~OPOST;
  t.c_lflag &= ~(ECHO | ECHONL);
  // NOFLSH matters for tests that type ^C: without it the terminal discards queued input and
  // output when a signal key is pressed, and transcript bytes could be lost.
  t.c_lflag |= ICANON | ISIG | NOFLSH;
  t.c_iflag &= ~(INLCR | IGNCR);
  t.c_cc[VINTR] = 0x03;
  t.c_cc[VQUIT] = 0x1c;
  t.c_cc[VEOF] = 0x04;
  tcsetattr(slave, TCSANOW, &t);

  int errChild = -1;
  if (!options.stderrToTerminal) {
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0) return;
    errRead_ = p[0];
    errChild = p[1];
  }
  int inFile = -1;
  if (options.stdinFromFile) inFile = makeTempFile(options.stdinBytes);
  if (options.stdoutToFile) outFileFd_ = makeTempFile("");

  std::vector<std::string> argv{pollossBinary()};
  pid_t child = fork();
  if (child == 0) {
    close(master);
    // New session with the terminal as controlling terminal; one open file
    // description of the slave on descriptors 0, 1 and 2.
    if (login_tty(slave) != 0) _exit(126);
    // These must follow login_tty, which puts the terminal on all three descriptors and would undo
    // any earlier redirection.
    if (inFile >= 0) placeDescriptor(inFile, 0);
    if (outFileFd_ >= 0) placeDescriptor(outFileFd_, 1);
    if (errChild >= 0) placeDescriptor(errChild, 2);
    execInChild(argv);
  }
  // With the parent's copy closed, the child's descriptors are what keeps the slave side open;
  // once they are gone too, reading the master fails with EIO, which readUntilLength takes as the
  // end.
  close(slave);
  if (errChild >= 0) close(errChild);
  if (inFile >= 0) close(inFile);
  master_ = master;
  pid_ = child;
}

TerminalSession::~TerminalSession() {
  // Once a child has been reaped its pid may belong to another process, so kill is allowed only
  // before that. The waitpid keeps a killed child from staying behind as a zombie.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    int status;
    waitpid(pid_, &status, 0);
  }
  if (master_ >= 0) close(master_);
  if (errRead_ >= 0) close(errRead_);
  if (outFileFd_ >= 0) close(outFileFd_);
}

void TerminalSession::type(const std::string& bytes) {
  std::size_t done = 0;
  // Partial writes go on from where they stopped. After closeMaster the call does nothing.
  while (master_ >= 0 && done < bytes.size()) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
}

void TerminalSession::readUntilLength(std::size_t length, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // The length counts the whole transcript, earlier calls included: with 40 bytes already held, a
  // length of 60 waits for 20 more. A single read may overshoot it.
  while (master_ >= 0 && transcript_.size() < length) {
    pollfd p{master_, POLLIN, 0};
    int left = msLeft(deadline);
    if (left == 0) return;
    int r = poll(&p, 1, left);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return;
    char buffer[4096];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // EIO: the slave side has closed
    transcript_.append(buffer, static_cast<std::size_t>(n));
  }
}

::testing::AssertionResult TerminalSession::expectTranscript(const std::string& expected,
                                                             int timeoutMs) {
  // Surplus bytes that arrived in the same read make the comparison fail; bytes that arrive later
  // are not seen until the next read.
  readUntilLength(expected.size(), timeoutMs);
  if (transcript_ == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "terminal transcript differs\n  expected: \"" << printable(expected)
         << "\"\n  actual:   \"" << printable(transcript_) << "\"";
}

void TerminalSession::drain(int timeoutMs) {
  // The largest size_t is a length no transcript reaches, so only a closed terminal, a read error
  // or the timeout ends the reading.
  readUntilLength(static_cast<std::size_t>(-1), timeoutMs);
}

void TerminalSession::closeMaster() {
  if (master_ >= 0) close(master_);
  // The -1 turns later type and read calls into no-ops and keeps the destructor from closing the
  // descriptor a second time.
  master_ = -1;
}

void TerminalSession::finish(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // A second call skips this and keeps the status already recorded.
  if (pid_ > 0 && !reaped_) {
    testsupport::ChildEnd end = testsupport::reapChild(pid_, deadline);
    exitCode_ = end.exitCode;
    termSignal_ = end.termSignal;
    timedOut_ = end.timedOut;
    reaped_ = true;
  }
  if (errRead_ >= 0) {
    for (;;) {
      pollfd p{errRead_, POLLIN, 0};
      int left = msLeft(deadline);
      // The deadline set on entry still applies here, so a process that holds the pipe's write end
      // open cannot stall the test for ever.
      if (left == 0 || poll(&p, 1, left) <= 0) break;
      char buffer[4096];
      ssize_t n = read(errRead_, buffer, sizeof buffer);
      if (n <= 0) break;
      err_.append(buffer, static_cast<std::size_t>(n));
    }
    close(errRead_);
    errRead_ = -1;
  }
  // The descriptor stays open until the destructor, and readWholeFile starts from offset 0, so
  // another call collects the whole file again.
  if (outFileFd_ >= 0) outFile_ = readWholeFile(outFileFd_);
}

std::string TerminalSession::describe() const {
  return describeEnding(exitCode_, termSignal_, timedOut_) + "\n  terminal: \"" +
         printable(transcript_) + "\"\n  stderr: \"" + printable(err_) + "\"";
}

}  // namespace polloss_test
