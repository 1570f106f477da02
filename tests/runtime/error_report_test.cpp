/*
 * Checks error reporting at the level of exact bytes: message codes, report lines, line-end
 * conversion, the bounded buffer and traceback text. Three small helpers each run one formatting
 * call on fresh storage and hand back an owned string, so the tests compare plain text and share
 * no mutable state. Most expectations are fixed literals, while the last test walks the real call
 * stack and so checks only the shape of its lines.
 */
#include "runtime/error_report.h"

#include <cerrno>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "base/message_catalogue.h"
#include "support/traceback_lines.h"

namespace {

using namespace polloss;

std::string reportLine(MessageCode code, int number, const char* name) {
  DiagnosticBuffer buffer;
  appendReportLine(buffer, code, number, name);
  return std::string(contents(buffer));
}

// Sized for the worst case, in which each input byte is a line feed and grows to two. The returned
// length then trims the unused tail, which would otherwise stay as NUL bytes and break the
// comparisons.
std::string textStream(std::string_view text) {
  std::string out(2 * text.size(), '\0');
  out.resize(toTextStream(text, out.data()));
  return out;
}

std::string tracebackLine(std::string_view image, std::uint32_t pc) {
  DiagnosticBuffer buffer;
  appendTracebackLine(buffer, image, pc);
  return std::string(contents(buffer));
}

// For example, class 3 gives 3 * 2^30 = 0xC0000000, and adding 24 (0x18) yields 0xC0000018; class
// 2 with 200 (0xC8) yields 0x800000C8.
TEST(MessageCode, ClassTimesTwoToTheThirtyPlusNumber) {
  EXPECT_EQ(kEndOfFile, 0xC0000018u);
  EXPECT_EQ(kSyntaxError, 0xC000003Bu);
  EXPECT_EQ(kConversionError, 0xC0000040u);
  EXPECT_EQ(kRecordTooLong, 0xC0000016u);
  EXPECT_EQ(kWriteError, 0xC0000026u);
  EXPECT_EQ(kReadError, 0xC0000027u);
  EXPECT_EQ(kOutOfMemory, 0xC0000029u);
  EXPECT_EQ(kEventAbort, 0x800000C8u);
  EXPECT_EQ(reportClassOf(kEndOfFile), ReportClass::severe);
  EXPECT_EQ(reportClassOf(kEventAbort), ReportClass::error);
  EXPECT_EQ(messageNumberOf(kEventAbort), 200);
  EXPECT_EQ(messageNumberOf(0xC000FFFFu), -1);  // the number is a signed 16-bit value
}

struct LineCase {
  MessageCode code;
  // Printed as the unit in the I/O messages; the event and memory lines show no unit, so their
  // rows pass 0.
  int number;
  const char* name;
  const char* line;
};

// These lines end in CR LF within the buffer itself, unlike traceback lines, which end in a bare
// LF.
const LineCase kReportLines[] = {
    {kRecordTooLong, 5, "CONIN$",
     "kestrel: severe (22): input record too long, unit 5, file CONIN$\r\n"},
    {kEndOfFile, 5, "CONIN$",
     "kestrel: severe (24): end-of-file during read, unit 5, file CONIN$\r\n"},
    {kWriteError, 6, "CONOUT$",
     "kestrel: severe (38): error during write, unit 6, file CONOUT$\r\n"},
    {kReadError, 5, "CONIN$", "kestrel: severe (39): error during read, unit 5, file CONIN$\r\n"},
    {kSyntaxError, 5, "CONIN$",
     "kestrel: severe (59): list-directed I/O syntax error, unit 5, file CONIN$\r\n"},
    {kConversionError, 5, "CONIN$",
     "kestrel: severe (64): input conversion error, unit 5, file CONIN$\r\n"},
    {kEventAbort, 0, "control-C",
     "kestrel: error (200): program aborting due to control-C event\r\n"},
    {kEventAbort, 0, "window-CLOSE",
     "kestrel: error (200): program aborting due to window-CLOSE event\r\n"},
    {kOutOfMemory, 0, "", "kestrel: severe (41): insufficient virtual memory\r\n"},
};

TEST(ReportLine, EveryCatalogueEntryInItsLayout) {
  for (const LineCase& c : kReportLines) {
    EXPECT_EQ(reportLine(c.code, c.number, c.name), c.line);
  }
}

TEST(ReportLine, CodeOutsideTheCatalogueHasNoTemplate) {
  EXPECT_TRUE(messageCatalogue(makeMessageCode(ReportClass::severe, 1)).empty());
}

TEST(TextStream, EveryLineFeedBecomesCarriageReturnLineFeed) {
  // An existing carriage return is not merged with the added one, so text already ending in CR LF
  // comes out with two.
  EXPECT_EQ(textStream("a\r\n"), "a\r\r\n");
  EXPECT_EQ(textStream("b\n\nc"), "b\r\n\r\nc");
  EXPECT_EQ(textStream("no line end"), "no line end");
  EXPECT_EQ(textStream("\r"), "\r");
}

TEST(DiagnosticBuffer, AppendStopsAtCapacity) {
  DiagnosticBuffer buffer;
  // Leaves room for three bytes, so "abcdef" is cut to "abc" rather than rejected whole.
  append(buffer, std::string(DiagnosticBuffer::kCapacity - 3, 'x'));
  append(buffer, "abcdef");
  EXPECT_EQ(buffer.used, DiagnosticBuffer::kCapacity);
  EXPECT_EQ(std::string(buffer.bytes + buffer.used - 4, 4), "xabc");
}

TEST(Traceback, HeaderColumns) {
  std::string header(tracebackHeader());
  // 79 visible columns plus the newline.
  EXPECT_EQ(header.size(), 80u);
  EXPECT_EQ(header, testsupport::kTracebackHeader + "\n");
}

TEST(Traceback, FrameLineLayout) {
  EXPECT_EQ(tracebackLine("polloss", 0x1A2Bu),
            "polloss            00001A2B  Unknown               Unknown  Unknown\n");
  // Image names are cut to 17 columns; addresses keep 8 digits.
  EXPECT_EQ(tracebackLine("libstdc++.so.6.0.30", 0xFFFFFFFFu),
            "libstdc++.so.6.0.  FFFFFFFF  Unknown               Unknown  Unknown\n");
  // Columns line up under the header.
  std::string line = tracebackLine("x", 0);
  std::string header(tracebackHeader());
  EXPECT_EQ(line.find("00000000"), header.find("PC"));
  EXPECT_EQ(line.find("Unknown"), header.find("Routine"));
  // Searching from the Line column skips the "Unknown" under Routine. The match starts at 51 and
  // ends before 58, two columns short of Source at 60.
  EXPECT_EQ(line.find("Unknown", header.find("Line")) + 7, header.find("Source") - 2);
}

TEST(Traceback, WalksTheCallingThreadInnermostFirst) {
  DiagnosticBuffer buffer;
  writeTraceback(buffer);
  std::string block(buffer.bytes, buffer.used);
  // Fatal on failure, because the substr below relies on the block starting with the full header.
  ASSERT_EQ(block.rfind(tracebackHeader(), 0), 0u);
  std::istringstream lines(block.substr(tracebackHeader().size()));
  int count = 0;
  bool sawTestImage = false;
  // Cut to 17 characters like the image column, or a longer test binary name could never match.
  const std::string testImage = std::string(program_invocation_short_name).substr(0, 17);
  for (std::string line; std::getline(lines, line);) {
    ++count;
    std::string image;
    EXPECT_TRUE(testsupport::isTracebackFrame(line, image)) << line;
    if (image == testImage) sawTestImage = true;
  }
  EXPECT_GE(count, 1);
  EXPECT_LE(count, 20);
  EXPECT_TRUE(sawTestImage) << block;
}

}  // namespace
