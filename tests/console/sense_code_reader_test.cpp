/*
 * Checks how the first two bytes of an input line become a 16-bit sense code, first on plain
 * strings, then through reads that share one input unit and so depend on their order.
 */
#include "console/sense_code_reader.h"

#include <string>

#include <gtest/gtest.h>

#include "base/fatal_error.h"
#include "support/fatal_error_of.h"
#include "support/input_source.h"

namespace {

using polloss::SenseCode;

struct CodeCase {
  std::string line;
  SenseCode code;
};

// "RI" is 0x52, 0x49, so the first byte lands low: 0x4952. The last row fails if 0xFF is
// sign-extended over the high byte.
const CodeCase kCodeCases[] = {
    {"RI", 0x4952}, {"LE", 0x454C},  {"ri", 0x6972},       {"RIGHT", 0x4952}, {"R", 0x2052},
    {"", 0x2020},   {" RI", 0x5220}, {"LE,", 0x454C},      {"LEFT", 0x454C},  {"/x", 0x782F},
    {",'", 0x272C}, {"\t1", 0x3109}, {"\xFF\x80", 0x80FF},
};

TEST(SenseCode, FirstTwoBytesLowByteFirstBlankFilled) {
  for (const CodeCase& c : kCodeCases) {
    EXPECT_EQ(polloss::senseCodeOf(c.line), c.code) << '"' << c.line << '"';
  }
}

TEST(SenseCode, ReadTakesOneFreshLineEach) {
  // The first read must discard "GHT HAND", or the second would not see the empty line.
  testsupport::FileInput input("RIGHT HAND\n\nR\r\n");
  SenseCode first = 0;
  SenseCode second = 0;
  SenseCode third = 0;
  polloss::readSenseCode(input.unit, first);
  polloss::readSenseCode(input.unit, second);
  polloss::readSenseCode(input.unit, third);
  EXPECT_EQ(first, 0x4952);
  EXPECT_EQ(second, 0x2020);
  EXPECT_EQ(third, 0x2052);  // the CR before the LF is no part of the line
}

TEST(SenseCode, EndOfInputRaises24AndLeavesTheCode) {
  testsupport::FileInput input("LE");  // a last line without LF is no line
  // Neither zero nor blanks (0x2020), so a store before the error would show.
  SenseCode code = 0x1234;
  EXPECT_EQ(testsupport::unitErrorOf([&] { polloss::readSenseCode(input.unit, code); }).code,
            polloss::kEndOfFile);
  EXPECT_EQ(code, 0x1234);
}

}  // namespace
