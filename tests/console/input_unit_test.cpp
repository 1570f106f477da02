#include "console/input_unit.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/fatal_error.h"
#include "console/process_units.h"
#include "support/fatal_error_of.h"
#include "support/input_source.h"
#include "support/write_capture.h"

namespace {

using polloss::UnitError;
using polloss::InputUnit;

// Reads records until the unit raises; returns them and the error's code.
struct Drained {
  std::vector<std::string> records;
  polloss::MessageCode error = 0;
};

Drained drain(InputUnit& unit) {
  Drained drained;
  try {
    for (;;) {
      polloss::readRecord(unit);
      drained.records.emplace_back(polloss::currentRecord(unit));
    }
  } catch (const UnitError& error) {
    drained.error = error.code;
  }
  return drained;
}

struct RecordCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> records;
};

const RecordCase kRecordCases[] = {
    {"lines end at LF", "3 4\nRI\n", {"3 4", "RI"}},
    {"one CR before LF is dropped", "ab\r\ncd\n", {"ab", "cd"}},
    {"only one CR is dropped", "ab\r\r\n", {"ab\r"}},
    {"other CRs and controls stay", "a\rb\n\f\t\n", {"a\rb", "\f\t"}},
    {"empty lines are records", "\n\r\n\n", {"", "", ""}},
    {"last line without LF is never a record", "0 0\n1 1", {"0 0"}},
    {"a lone 0x1A ends the input", "RI\n\x1A\nLE\n", {"RI"}},
    {"0x1A with CR ends the input too", "\x1A\r\nLE\n", {}},
    {"0x1A with more on the line is data", "\x1A\x1A\n", {"\x1A\x1A"}},
    {"NUL bytes are data", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
    {"empty input", "", {}},
};

TEST(InputUnit, RedirectedRecordsAndEndOfInput) {
  for (const RecordCase& c : kRecordCases) {
    testsupport::FileInput input(c.bytes);
    Drained drained = drain(input.unit);
    EXPECT_EQ(drained.records, c.records) << c.name;
    EXPECT_EQ(drained.error, polloss::kEndOfFile) << c.name;
  }
}

// The buffer starts at 128 bytes and doubles until the line and its LF fit.
constexpr std::size_t kFirstBufferSize = 128;

std::size_t doubledToHold(std::size_t bytes) {
  std::size_t size = kFirstBufferSize;
  while (size < bytes) size *= 2;
  return size;
}

TEST(InputUnit, LongLinesDoubleTheBuffer) {
  std::string line(40000, 'x');
  testsupport::FileInput input(line + "\nshort\n");
  Drained drained = drain(input.unit);
  ASSERT_EQ(drained.records.size(), 2u);
  EXPECT_EQ(drained.records[0], line);
  EXPECT_EQ(drained.records[1], "short");
  EXPECT_EQ(polloss::lineBufferSize(input.unit), doubledToHold(line.size() + 1));  // 65536
}

// A pipe that holds all of `bytes`, its writer closed; -1 on failure.
int filledPipe(const std::string& bytes) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  ::fcntl(fds[1], F_SETPIPE_SZ, static_cast<int>(bytes.size() + 4096));
  bool whole = ::write(fds[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ::close(fds[1]);
  if (whole) return fds[0];
  ::close(fds[0]);
  return -1;
}

// Input on a pipe that holds all of `bytes`.
struct PipeInput {
  int fd;
  InputUnit unit;
  explicit PipeInput(const std::string& bytes, std::size_t maxLineBuffer)
      : fd(filledPipe(bytes)), unit(fd, maxLineBuffer) {}
  ~PipeInput() { ::close(fd); }
  PipeInput(const PipeInput&) = delete;
  PipeInput& operator=(const PipeInput&) = delete;
};

// How many bytes of the input on `fd` are left to the next reader.
std::size_t leftIn(int fd, std::size_t total) {
  int waiting = 0;
  if (::ioctl(fd, FIONREAD, &waiting) == 0 && ::lseek(fd, 0, SEEK_CUR) < 0) {
    return static_cast<std::size_t>(waiting);
  }
  return total - static_cast<std::size_t>(::lseek(fd, 0, SEEK_CUR));
}

// A line that fills the buffer's cap without an LF ends with error 22, having
// taken exactly the bytes that fill it (as one-byte reads would have); one
// byte shorter it is a record. Lines past the look-ahead block grow the buffer.
struct CapCase {
  const char* name;
  std::size_t lineLength;
  std::size_t cap;
  polloss::MessageCode error;  // of the second fetch; the first gives the line
  std::size_t bufferSize;      // after the fetches
};

const CapCase kCapCases[] = {
    {"line and LF fill the cap", 999, 1000, polloss::kEndOfFile, 1000},
    {"line fills the cap", 1000, 1000, polloss::kRecordTooLong, 1000},
    {"line past the look-ahead block", 200000, polloss::kDefaultMaxLineBuffer, polloss::kEndOfFile,
     262144},
    {"line past the block fills the cap", 200000, 150000, polloss::kRecordTooLong, 150000},
};

template <typename Input>
void checkCapCase(const CapCase& c, const char* kind) {
  std::string bytes = std::string(c.lineLength, 'x') + "\nrest";
  Input input(bytes, c.cap);
  polloss::MessageCode error = 0;
  std::size_t taken = 0;
  try {
    polloss::readRecord(input.unit);
    EXPECT_EQ(polloss::currentRecord(input.unit).size(), c.lineLength) << c.name << kind;
    polloss::takeUsedInput(input.unit);
    taken = c.lineLength + 1;
    polloss::readRecord(input.unit);
  } catch (const UnitError& raised) {
    error = raised.code;
    if (error == polloss::kRecordTooLong) taken = c.cap;
    if (error == polloss::kEndOfFile) taken = bytes.size();
  }
  EXPECT_EQ(error, c.error) << c.name << kind;
  EXPECT_EQ(polloss::lineBufferSize(input.unit), c.bufferSize) << c.name << kind;
  EXPECT_EQ(leftIn(input.fd, bytes.size()), bytes.size() - taken) << c.name << kind;
}

TEST(InputUnit, LineBufferCapAndGrowthFromAFileAndAPipe) {
  for (const CapCase& c : kCapCases) {
    checkCapCase<testsupport::FileInput>(c, " (file)");
    checkCapCase<PipeInput>(c, " (pipe)");
  }
}

// A fetch may leave the used bytes owed; taking them (as every write does
// first) puts the offset exactly after the last record's LF, never beyond.
TEST(InputUnit, RedirectedReadNeverTakesAByteBeyondTheLineFeed) {
  testsupport::FileInput input("first\nsecond\nthird\n");
  polloss::readRecord(input.unit);
  EXPECT_EQ(polloss::currentRecord(input.unit), "first");
  EXPECT_LE(::lseek(input.fd, 0, SEEK_CUR), 6);
  polloss::takeUsedInput(input.unit);
  EXPECT_EQ(::lseek(input.fd, 0, SEEK_CUR), 6);
  polloss::readRecord(input.unit);
  EXPECT_LE(::lseek(input.fd, 0, SEEK_CUR), 13);
  polloss::takeUsedInput(input.unit);
  EXPECT_EQ(::lseek(input.fd, 0, SEEK_CUR), 13);
}

// Whether the next record is read ahead, and how far the records used reach:
// what the output unit asks before it holds a result back.
TEST(InputUnit, NextRecordReadAheadAndTheMarkOfTheRecordsUsed) {
  const struct {
    std::string bytes;
    std::vector<bool> readAhead;  // after each fetch
    std::vector<std::uint64_t> marks;
  } cases[] = {
      {"a\nbc\n", {true, false}, {2, 5}},
      {"a\r\nbc", {false}, {3}},
      {"\n\n\nx\n", {true, true, true, false}, {1, 2, 3, 5}},
  };
  for (const auto& c : cases) {
    testsupport::FileInput input(c.bytes);
    EXPECT_FALSE(polloss::nextRecordReadAhead(input.unit)) << "nothing read yet";
    for (std::size_t i = 0; i < c.readAhead.size(); ++i) {
      polloss::readRecord(input.unit);
      EXPECT_EQ(polloss::nextRecordReadAhead(input.unit), c.readAhead[i]) << c.bytes;
      EXPECT_EQ(polloss::usedInputMark(input.unit), c.marks[i]) << c.bytes;
    }
  }
}

// The ending takes the records used, but none beyond the mark it is given.
TEST(InputUnit, StopTakingInputTakesNoRecordBeyondItsMark) {
  testsupport::FileInput input("first\nsecond\nthird\n");
  polloss::readRecord(input.unit);
  std::uint64_t afterFirst = polloss::usedInputMark(input.unit);
  polloss::readRecord(input.unit);
  polloss::stopTakingInput(input.unit, afterFirst);
  EXPECT_EQ(::lseek(input.fd, 0, SEEK_CUR), 6);
  polloss::takeUsedInput(input.unit);  // stopped: nothing more is taken
  EXPECT_EQ(::lseek(input.fd, 0, SEEK_CUR), 6);
}

TEST(InputUnit, PipeInputReadsLineByLine) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::string bytes = "1,2\nRI\n";
  ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  InputUnit unit(fds[0]);
  polloss::readRecord(unit);
  EXPECT_EQ(polloss::currentRecord(unit), "1,2");
  polloss::takeUsedInput(unit);
  // The second line is still in the pipe, though the unit has seen it.
  int waiting = 0;
  ASSERT_EQ(::ioctl(fds[0], FIONREAD, &waiting), 0);
  EXPECT_EQ(waiting, 3);
  polloss::readRecord(unit);
  EXPECT_EQ(polloss::currentRecord(unit), "RI");
  polloss::takeUsedInput(unit);
  ASSERT_EQ(::ioctl(fds[0], FIONREAD, &waiting), 0);
  EXPECT_EQ(waiting, 0);
  ::close(fds[1]);
  UnitError error = testsupport::unitErrorOf([&] { polloss::readRecord(unit); });
  EXPECT_EQ(error.code, polloss::kEndOfFile);
  EXPECT_EQ(error.unitNumber, 5);
  EXPECT_STREQ(error.fileName, "CONIN$");
  EXPECT_EQ(error.osError, 0);
  ::close(fds[0]);
}

// A pipe whose writer makes packets (O_DIRECT): the records used are taken
// to the byte, the rest of a packet staying in the pipe for the next reader,
// which gets it as a packet of its own.
TEST(InputUnit, PacketPipeIsTakenToTheByte) {
  const struct {
    std::vector<std::string> packets;
    std::size_t recordsUsed;
    std::vector<std::string> left;
  } cases[] = {
      {{"a\nb\n", "c\n"}, 1, {"b\n", "c\n"}},
      {{"a\nb", "c\nd\n"}, 1, {"b", "c\nd\n"}},
      {{"a\nb", "c\nd\n"}, 2, {"d\n"}},
      {{"a\n", "b\n"}, 1, {"b\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.packets) + ", " + std::to_string(c.recordsUsed) +
                 " used");
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_DIRECT), 0);
    for (const std::string& packet : c.packets) {
      ASSERT_EQ(::write(fds[1], packet.data(), packet.size()), static_cast<ssize_t>(packet.size()));
    }
    ::close(fds[1]);
    {
      InputUnit unit(fds[0]);
      for (std::size_t i = 0; i < c.recordsUsed; ++i) polloss::readRecord(unit);
      polloss::takeUsedInput(unit);
    }
    std::vector<std::string> left;
    char packet[64];
    for (ssize_t n; (n = ::read(fds[0], packet, sizeof packet)) > 0;) {
      left.emplace_back(packet, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(left, c.left);
    ::close(fds[0]);
  }
}

TEST(InputUnit, FailedReadRaisesError39WithTheSystemCode) {
  const int directory = ::open("/", O_RDONLY | O_DIRECTORY);  // read(2) of a directory: EISDIR
  ASSERT_GE(directory, 0);
  InputUnit unit(directory);
  UnitError error = testsupport::unitErrorOf([&] { polloss::readRecord(unit); });
  EXPECT_EQ(error.code, polloss::kReadError);
  EXPECT_EQ(error.osError, EISDIR);
  ::close(directory);
}

// A terminal in canonical mode with echo off, its master end for the test.
// Signal keys are off too, so a typed 0x1A reaches the reader as data.
struct Terminal {
  int master = -1;
  int slave = -1;
  Terminal() {
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return;
    termios modes;
    ::tcgetattr(slave, &modes);
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ISIG);
    ::tcsetattr(slave, TCSANOW, &modes);
  }
  ~Terminal() {
    ::close(master);
    ::close(slave);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
};

class ConsoleInputTest : public testing::Test {
 protected:
  Terminal terminal;
  int& master = terminal.master;
  int& slave = terminal.slave;
  testsupport::WriteCapture screen;
  polloss::OutputUnit output{screen.writeFd};
  InputUnit unit{terminal.slave};

  void SetUp() override {
    ASSERT_GE(slave, 0);
    polloss::coupleUnits(unit, output);
  }
  void type(const std::string& keys) {
    ASSERT_EQ(::write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
};

constexpr polloss::OutputItem kRecord[] = {polloss::textItem(" Result")};
constexpr polloss::OutputItem kPrompt[] = {polloss::textItem(" Enter "), polloss::holdItem()};

TEST_F(ConsoleInputTest, ConsoleIsSeenAndFetchPaysTheOwedLineFeed) {
  EXPECT_TRUE(polloss::readsFromConsole(unit));
  polloss::writeRecord(output, kRecord, {});
  EXPECT_EQ(screen.writes(), (std::vector<std::string>{"Result\r"}));
  type("RI\n");
  polloss::readRecord(unit);
  EXPECT_EQ(polloss::currentRecord(unit), "RI");
  EXPECT_EQ(screen.writes(), (std::vector<std::string>{"\n"}));
  EXPECT_FALSE(polloss::lineState(output).lineEndOwed);
  EXPECT_FALSE(polloss::lineState(output).promptOpen);
}

TEST_F(ConsoleInputTest, ReleasesTheHeldPromptOnlyAtAConsole) {
  polloss::writeRecord(output, kRecord, {});
  polloss::writeRecord(output, kPrompt, {});
  screen.writes();
  type("x\n");
  polloss::readRecord(unit);
  // The prompt with the owed LF in front, then nothing more is owed.
  EXPECT_EQ(screen.writes(), (std::vector<std::string>{"\nEnter "}));

  testsupport::FileInput file("x\n");
  polloss::coupleUnits(file.unit, output);
  polloss::writeRecord(output, kPrompt, {});
  polloss::readRecord(file.unit);
  EXPECT_TRUE(screen.writes().empty());
  EXPECT_TRUE(polloss::lineState(output).promptHeld);
}

TEST_F(ConsoleInputTest, EndOfFileKeyCompletesAPartLineOrEndsTheInput) {
  type("abc\x04");  // delivered without a line feed: completed with one
  polloss::readRecord(unit);
  EXPECT_EQ(polloss::currentRecord(unit), "abc");
  type("\x04");  // on an empty line: a read of nothing
  EXPECT_EQ(testsupport::unitErrorOf([&] { polloss::readRecord(unit); }).code,
            polloss::kEndOfFile);
}

TEST_F(ConsoleInputTest, ShortDeliveryEndsItsLastLineEvenAfterAnEarlierLineFeed) {
  termios modes;
  ::tcgetattr(slave, &modes);
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON);  // deliver what is there, lines or not
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  ::tcsetattr(slave, TCSANOW, &modes);
  type("ab\ncd");
  int waiting = 0;
  for (int tries = 0; tries < 1000 && waiting < 5; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::ioctl(slave, FIONREAD, &waiting);
  }
  ASSERT_EQ(waiting, 5);
  polloss::readRecord(unit);
  EXPECT_EQ(polloss::currentRecord(unit), "ab");
  type("ef\n");  // typed later: it must not join "cd"
  polloss::readRecord(unit);
  EXPECT_EQ(polloss::currentRecord(unit), "cd");
  polloss::readRecord(unit);
  EXPECT_EQ(polloss::currentRecord(unit), "ef");
}

TEST_F(ConsoleInputTest, LongConsoleLineFillsAndDoublesTheBuffer) {
  // Each read fills the free end of the buffer, so the line arrives in reads
  // of 128, 128, 256, 512, 1024 and the last 953 bytes: whole, with no line
  // end added inside it.
  std::string line(3000, 'y');
  type(line + "\n");
  polloss::readRecord(unit);
  EXPECT_EQ(polloss::currentRecord(unit), line);
  EXPECT_EQ(polloss::lineBufferSize(unit), doubledToHold(line.size() + 1));  // 4096
}

TEST_F(ConsoleInputTest, ControlZLineEndsConsoleInput) {
  type("\x1A\n");
  EXPECT_EQ(testsupport::unitErrorOf([&] { polloss::readRecord(unit); }).code,
            polloss::kEndOfFile);
}

}  // namespace
