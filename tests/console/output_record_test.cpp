#include "console/output_record.h"

#include <cerrno>
#include <csignal>
#include <limits>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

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

}  // namespace
