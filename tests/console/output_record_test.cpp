#include "console/output_record.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <limits>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdint>

#include "base/fatal_error.h"
#include "support/fatal_error_of.h"
#include "support/write_capture.h"

namespace {

using polloss::OutputItem;
using polloss::OutputUnit;
using Writes = std::vector<std::string>;

constexpr OutputItem kTitle[] = {polloss::textItem(" Maximum & Minimum Polarization Loss"),
                                 polloss::lineBreakItem()};
constexpr OutputItem kPrompt[] = {
    polloss::textItem(" Enter Axial Ratios (dB) Xmit, Recr (0,0 stop) "), polloss::holdItem()};
constexpr OutputItem kSensePrompt[] = {polloss::textItem(" Enter Xmit Pol. Sense (RI,LE) "),
                                       polloss::holdItem()};
constexpr OutputItem kResults[] = {
    polloss::textItem(" Minimum Loss (dB) = "), polloss::fixedItem(7, 2), polloss::skipItem(2),
    polloss::textItem(" Maximum Loss (dB) = "), polloss::fixedItem(7, 2)};
constexpr OutputItem kStop[] = {polloss::textItem(" Stop - Program terminated.")};
const float kResultValues[] = {-9.569945f, -167.0914f};

class OutputRecordTest : public testing::Test {
 protected:
  testsupport::WriteCapture capture;
  OutputUnit unit{capture.writeFd};
};

TEST_F(OutputRecordTest, TitleIsTwoRecordsEachOneWrite) {
  polloss::writeRecord(unit, kTitle, {});
  EXPECT_EQ(capture.writes(), (Writes{"Maximum & Minimum Polarization Loss\r", "\n\r"}));
  EXPECT_TRUE(polloss::lineState(unit).lineEndOwed);
  EXPECT_FALSE(polloss::lineState(unit).promptOpen);
}

TEST_F(OutputRecordTest, ConsolePassReleasesPromptsAndOwesTheResultLineEnd) {
  polloss::writeRecord(unit, kTitle, {});
  capture.writes();
  polloss::writeRecord(unit, kPrompt, {});
  EXPECT_TRUE(capture.writes().empty()) << "a held prompt is not written";
  polloss::releasePrompt(unit);
  EXPECT_EQ(capture.writes(), (Writes{"\nEnter Axial Ratios (dB) Xmit, Recr (0,0 stop) "}));
  polloss::lineFeedBeforeFetch(unit);
  EXPECT_TRUE(capture.writes().empty());
  polloss::writeRecord(unit, kSensePrompt, {});
  polloss::releasePrompt(unit);
  polloss::lineFeedBeforeFetch(unit);
  EXPECT_EQ(capture.writes(), (Writes{"Enter Xmit Pol. Sense (RI,LE) "}));
  polloss::writeRecord(unit, kResults, kResultValues);
  EXPECT_EQ(capture.writes(),
            (Writes{"Minimum Loss (dB) =   -9.57   Maximum Loss (dB) = -167.09\r"}));
  polloss::writeRecord(unit, kPrompt, {});
  polloss::releasePrompt(unit);
  EXPECT_EQ(capture.writes(), (Writes{"\nEnter Axial Ratios (dB) Xmit, Recr (0,0 stop) "}));
  polloss::lineFeedBeforeFetch(unit);
  polloss::releasePrompt(unit);  // nothing held: nothing written
  polloss::writeRecord(unit, kStop, {});
  polloss::finishOutput(unit);
  EXPECT_EQ(capture.writes(), (Writes{"Stop - Program terminated.\r", "\n"}));
}

TEST_F(OutputRecordTest, RedirectedPassIsOneLineOfHeldPromptsAndResults) {
  polloss::writeRecord(unit, kTitle, {});
  capture.writes();
  polloss::writeRecord(unit, kPrompt, {});
  polloss::writeRecord(unit, kSensePrompt, {});
  polloss::writeRecord(unit, kResults, kResultValues);
  EXPECT_EQ(capture.writes(),
            (Writes{"\nEnter Axial Ratios (dB) Xmit, Recr (0,0 stop)  Enter Xmit Pol. Sense "
                    "(RI,LE)  Minimum Loss (dB) =   -9.57   Maximum Loss (dB) = -167.09\r"}));
}

TEST_F(OutputRecordTest, StopMessageAfterReleasedPromptKeepsItsSpacingBlank) {
  polloss::writeRecord(unit, kTitle, {});
  polloss::writeRecord(unit, kPrompt, {});
  capture.writes();
  polloss::releasePrompt(unit);
  polloss::writeRecord(unit, kStop, {});
  polloss::finishOutput(unit);
  EXPECT_EQ(capture.writes(), (Writes{"\nEnter Axial Ratios (dB) Xmit, Recr (0,0 stop) ",
                                      " Stop - Program terminated.\r", "\n"}));
}

TEST_F(OutputRecordTest, FinishDropsAHeldPromptAndWritesOnlyTheOwedLineEnd) {
  polloss::writeRecord(unit, kTitle, {});
  polloss::writeRecord(unit, kPrompt, {});
  capture.writes();
  polloss::finishOutput(unit);
  EXPECT_EQ(capture.writes(), (Writes{"\n"}));
  // A closed unit writes nothing more, and a second finish writes nothing.
  polloss::writeRecord(unit, kStop, {});
  polloss::finishOutput(unit);
  EXPECT_TRUE(capture.writes().empty());
}

TEST_F(OutputRecordTest, SkipCountsOnlyWhenSomethingFollows) {
  constexpr OutputItem layout[] = {polloss::textItem(" ab"), polloss::skipItem(3),
                                   polloss::textItem("c"), polloss::skipItem(4)};
  polloss::writeRecord(unit, layout, {});
  EXPECT_EQ(capture.writes(), (Writes{"ab   c\r"}));
}

TEST_F(OutputRecordTest, FieldsRenderInTheirColumns) {
  constexpr OutputItem layout[] = {polloss::textItem(" ["), polloss::fixedItem(7, 2),
                                   polloss::textItem("]["), polloss::fixedItem(7, 2),
                                   polloss::textItem("]")};
  const float values[] = {std::numeric_limits<float>::quiet_NaN(), -1234.5f};
  polloss::writeRecord(unit, layout, values);
  EXPECT_EQ(capture.writes(), (Writes{"[ NaN   ][*******]\r"}));
}

TEST(OutputRecordFailure, FailedWriteRaisesError38ForUnit6) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);  // no reader: the write fails with EPIPE (SIGPIPE ignored below)
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  ::sigaction(SIGPIPE, &ignore, &previous);
  OutputUnit unit(fds[1]);
  polloss::UnitError error =
      testsupport::unitErrorOf([&] { polloss::writeRecord(unit, kStop, {}); });
  EXPECT_EQ(error.code, polloss::kWriteError);
  EXPECT_EQ(error.unitNumber, 6);
  EXPECT_STREQ(error.fileName, "CONOUT$");
  EXPECT_EQ(error.osError, EPIPE);
  ::sigaction(SIGPIPE, &previous, nullptr);
  ::close(fds[1]);
}

// --- Blocks ------------------------------------------------------------------

// An input that says whether its next record is read ahead, gives each
// record used a mark, and counts its takes, noting the writes already made
// when each take comes.
struct FakeInput {
  bool readAhead = true;
  std::uint64_t mark = 0;
  std::vector<std::size_t> writesBeforeTake;
  testsupport::WriteCapture* capture = nullptr;
  std::vector<std::string> seen;

  polloss::InputLink link() {
    return {this, [](void* self) { return static_cast<FakeInput*>(self)->readAhead; },
            [](void* self) { return static_cast<FakeInput*>(self)->mark; },
            [](void* self) {
              auto& input = *static_cast<FakeInput*>(self);
              if (input.capture != nullptr) {
                for (std::string& write : input.capture->writes()) input.seen.push_back(write);
              }
              input.writesBeforeTake.push_back(input.seen.size());
            }};
  }
};

const std::string kPassLine =
    "\nEnter Axial Ratios (dB) Xmit, Recr (0,0 stop)  Enter Xmit Pol. Sense (RI,LE)  Minimum "
    "Loss (dB) =   -9.57   Maximum Loss (dB) = -167.09\r";

void writePass(OutputUnit& unit, FakeInput& input) {
  polloss::writeRecord(unit, kPrompt, {});
  polloss::writeRecord(unit, kSensePrompt, {});
  input.mark += 10;
  polloss::writeRecord(unit, kResults, kResultValues);
}

class BlockTest : public testing::Test {
 protected:
  testsupport::WriteCapture capture;
  OutputUnit unit{capture.writeFd};
  FakeInput input;
  void SetUp() override {
    input.capture = &capture;
    polloss::setInputLink(unit, input.link());
  }
  // Every write made so far, those the takes saw first.
  Writes allWrites() {
    Writes all = input.seen;
    for (std::string& write : capture.writes()) all.push_back(write);
    input.seen.clear();
    return all;
  }
};

TEST_F(BlockTest, ResultsWaitWhileTheNextRecordIsReadAheadAndAreTakenAfterTheirWrite) {
  input.readAhead = false;
  polloss::writeRecord(unit, kTitle, {});
  EXPECT_EQ(allWrites(), (Writes{"Maximum & Minimum Polarization Loss\r", "\n\r"}));
  input.writesBeforeTake.clear();
  input.readAhead = true;
  for (int i = 0; i < 3; ++i) writePass(unit, input);
  EXPECT_TRUE(capture.writes().empty()) << "held while the next record is read ahead";
  EXPECT_TRUE(input.writesBeforeTake.empty()) << "nothing taken before it is written";
  polloss::writeHeldOutput(unit);
  EXPECT_EQ(allWrites(), (Writes{kPassLine + kPassLine + kPassLine}));
  EXPECT_EQ(input.writesBeforeTake, (std::vector<std::size_t>{1})) << "one take, after the write";
  polloss::writeHeldOutput(unit);  // nothing held: nothing written, nothing taken
  EXPECT_TRUE(allWrites().empty());
  EXPECT_EQ(input.writesBeforeTake.size(), 1U);

  // The input has nothing more read ahead: the next result goes at once.
  writePass(unit, input);
  input.readAhead = false;
  writePass(unit, input);
  EXPECT_EQ(allWrites(), (Writes{kPassLine + kPassLine}));
}

// A block goes out once it reaches 64 KiB. A socket (as a pipe that holds
// bytes) surely takes PIPE_BUF bytes whole, not more: the block goes in
// writes of whole records up to that size, one take after them all.
TEST_F(BlockTest, ABlockGoesOutAtItsBoundInWritesOfWholeRecords) {
  input.readAhead = false;
  polloss::writeRecord(unit, kTitle, {});
  allWrites();
  input.writesBeforeTake.clear();
  input.readAhead = true;
  std::size_t passes = 0;
  while (capture.writes().empty() && input.seen.empty()) {
    writePass(unit, input);
    ++passes;
    ASSERT_LT(passes, 1000U);
  }
  Writes writes = allWrites();
  EXPECT_EQ(passes, (polloss::kOutputBlockBytes + kPassLine.size() - 1) / kPassLine.size());
  std::string all;
  for (const std::string& write : writes) {
    EXPECT_LE(write.size(), std::size_t{PIPE_BUF});
    // As many whole records as fit, but in the last write.
    if (&write != &writes.back()) {
      EXPECT_GT(write.size(), std::size_t{PIPE_BUF} - kPassLine.size());
    }
    EXPECT_EQ(write.size() % kPassLine.size(), 0U) << "whole records only";
    all += write;
  }
  EXPECT_EQ(all.size(), passes * kPassLine.size());
  EXPECT_EQ(input.writesBeforeTake, (std::vector<std::size_t>{writes.size()}));
}

// To a terminal, every result goes at once, as it always has.
TEST(BlockTerminal, ATerminalGetsEachRecordAtOnce) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  OutputUnit unit(slave);
  FakeInput input;
  polloss::setInputLink(unit, input.link());
  writePass(unit, input);
  char bytes[512];
  ssize_t n = ::read(master, bytes, sizeof bytes);
  // The first line of the unit: no LF owed before it.
  EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(std::max<ssize_t>(n, 0))),
            kPassLine.substr(1));
  EXPECT_EQ(input.writesBeforeTake.size(), 1U);
  ::close(master);
  ::close(slave);
}

// A block whose write fails: error 38, nothing more of it is written, and the
// input is to stay after the lines of the last record written, before those
// of the record it failed on.
TEST(BlockFailure, AFailedBlockKeepsTheInputOfItsUnwrittenRecords) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  ::sigaction(SIGPIPE, &ignore, &previous);
  OutputUnit unit(fds[1]);
  FakeInput input;
  input.mark = 100;
  input.readAhead = false;
  polloss::setInputLink(unit, input.link());
  polloss::writeRecord(unit, kTitle, {});
  ::close(fds[0]);  // the reader goes once the title is out
  input.readAhead = true;
  EXPECT_EQ(polloss::keptInputMark(unit), polloss::kAllUsedInput);
  for (int i = 0; i < 3; ++i) writePass(unit, input);
  polloss::UnitError error = testsupport::unitErrorOf([&] { polloss::writeHeldOutput(unit); });
  EXPECT_EQ(error.code, polloss::kWriteError);
  EXPECT_EQ(error.osError, EPIPE);
  EXPECT_EQ(polloss::keptInputMark(unit), 100U) << "the mark of the title, the last record out";
  EXPECT_EQ(input.writesBeforeTake.size(), 2U) << "no take after the failed write";
  ::sigaction(SIGPIPE, &previous, nullptr);
  ::close(fds[1]);
}

// A file that takes part of a block and then no more (its size limit met
// half way into a record): the record cut short counts as not written, so
// the input is to stay after the last record written whole.
TEST(BlockFailure, ARecordCutShortKeepsItsLines) {
  const int file = ::memfd_create("polloss-cut-block", 0);
  ASSERT_GE(file, 0);
  OutputUnit unit(file);
  FakeInput input;
  input.readAhead = false;
  polloss::setInputLink(unit, input.link());
  polloss::writeRecord(unit, kTitle, {});
  const auto title = static_cast<std::size_t>(::lseek(file, 0, SEEK_CUR));
  input.readAhead = true;
  constexpr std::size_t kHeld = 10;
  for (std::size_t i = 0; i < kHeld; ++i) writePass(unit, input);
  constexpr std::size_t kWhole = 6;
  const std::size_t limit = title + kWhole * kPassLine.size() + kPassLine.size() / 2;
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  ASSERT_GE(before.rlim_max, limit);
  rlimit cap = before;
  cap.rlim_cur = limit;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  ::sigaction(SIGXFSZ, &ignore, &previous);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &cap), 0);
  polloss::UnitError error = testsupport::unitErrorOf([&] { polloss::writeHeldOutput(unit); });
  ::setrlimit(RLIMIT_FSIZE, &before);
  ::sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_EQ(error.code, polloss::kWriteError);
  EXPECT_EQ(error.osError, EFBIG);
  EXPECT_EQ(::lseek(file, 0, SEEK_CUR), static_cast<off_t>(limit)) << "part of a record went out";
  EXPECT_EQ(polloss::keptInputMark(unit), 10 * kWhole) << "the mark of the last whole record";
  ::close(file);
}

}  // namespace
