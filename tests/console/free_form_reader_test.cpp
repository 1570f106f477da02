/*
 * Feeds short texts to readRealPair and checks the two floats it leaves, bit for bit, or the code
 * of the UnitError it raises. Most tests are tables: expectPairs and expectErrors pass each row
 * through readPair, which builds a new unit for the text, and readPairFrom turns the return or the
 * exception into an Outcome. Tests about which lines a read uses keep one unit themselves, call
 * readPairFrom on it and then look at the record that follows. The order matters there, since each
 * read continues where the last one stopped.
 */
#include "console/free_form_reader.h"

#include <gtest/gtest.h>

#include "support/float_bits.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <unistd.h>

#include "base/fatal_error.h"
#include "base/message_catalogue.h"
#include "console/input_unit.h"
#include "support/fatal_error_of.h"
#include "support/input_source.h"

namespace {

using polloss::MessageCode;

using testsupport::bitsOf;

using testsupport::viaDouble;

// These must match the default arguments of readPairFrom. No table expects 1.5 or 2.5 as a
// converted value, so seeing these bits means that the read left the variable alone.
const std::uint32_t kFirstBefore = bitsOf(1.5f);
const std::uint32_t kSecondBefore = bitsOf(2.5f);
// A truth value lands in a real variable as a number: -1 for true, 0 for false.
const std::uint32_t kTrue = bitsOf(-1.0f);
const std::uint32_t kFalse = bitsOf(0.0f);
// Only the sign bit is set. As floats, -0 and 0 compare equal, so a lost sign shows up only
// because the tests compare bits.
const std::uint32_t kMinusZero = 0x80000000u;

// Redirected input: a memory file is no character device.
using UnitFromText = testsupport::FileInput;

struct Outcome {
  MessageCode error;  // 0 when the read returned
  std::uint32_t first;
  std::uint32_t second;
};

// The floats are passed by value, so the caller's variables never change. The unit is passed by
// reference, so a second call reads on in the same input. Only UnitError is caught; another
// exception would fail the test.
Outcome readPairFrom(polloss::InputUnit& unit, float first = 1.5f, float second = 2.5f) {
  try {
    polloss::readRealPair(unit, first, second);
  } catch (const polloss::UnitError& error) {
    return {error.code, bitsOf(first), bitsOf(second)};
  }
  return {0, bitsOf(first), bitsOf(second)};
}

// The unit ends with this call, so a test that wants to see what is left of the input must use
// readPairFrom with its own unit.
Outcome readPair(std::string_view input) {
  UnitFromText source(input);
  return readPairFrom(source.unit);
}

struct PairCase {
  std::string input;
  std::uint32_t first;
  std::uint32_t second;
};

void expectPairs(const PairCase* begin, const PairCase* end) {
  for (const PairCase* c = begin; c != end; ++c) {
    const Outcome outcome = readPair(c->input);
    EXPECT_EQ(outcome.error, 0u) << '"' << c->input << '"';
    // After an error the two values say nothing useful, and comparing them would only add two more
    // failures for the same row.
    if (outcome.error != 0) continue;
    EXPECT_EQ(outcome.first, c->first) << '"' << c->input << '"';
    EXPECT_EQ(outcome.second, c->second) << '"' << c->input << '"';
  }
}

struct ErrorCase {
  std::string input;
  MessageCode error;
};

// Only the code is compared, not what the variables hold after the failure. A read that wrongly
// succeeds gives 0 and so fails the row.
void expectErrors(const ErrorCase* begin, const ErrorCase* end) {
  for (const ErrorCase* c = begin; c != end; ++c) {
    EXPECT_EQ(readPair(c->input).error, c->error) << '"' << c->input << '"';
  }
}

const std::uint32_t k3 = bitsOf(3.0f);
const std::uint32_t k4 = bitsOf(4.0f);

// One separator may span blanks, line ends and a single comma. In "3\n\n,4" the comma two lines
// down still belongs to the gap after 3, so 4 is the second value and no empty value arises.
TEST(FreeFormSeparators, BlanksCommasTabsAndLineEndsSeparateTwoValues) {
  const PairCase cases[] = {
      {"3 4\n", k3, k4},
      {"3,4\n", k3, k4},
      {"3 , 4\n", k3, k4},
      {"3\t4\n", k3, k4},
      {"3\n4\n", k3, k4},
      {"\n   \n3\n\t \n\n4\n", k3, k4},
      {"3 4\r\n", k3, k4},
      {"  3   4  \n", k3, k4},
      {"3\n,4\n", k3, k4},
      {"3\n\n,4\n", k3, k4},
      {"3,\n4\n", k3, k4},
      {"3\t,\t4\n", k3, k4},
      // The rest of the last line is never looked at.
      {"3 4 5\n", k3, k4},
      {"3 4 xyz\n", k3, k4},
      {"3 4)\n", k3, k4},
      {"3\n4 'unclosed\n", k3, k4},
  };
  expectPairs(std::begin(cases), std::end(cases));
}

// In "3,\n,4" the first comma ends the 3 and the second closes an empty second position. The read
// is then complete: the second variable stays 2.5 and the 4 is never used.
TEST(FreeFormSeparators, ACommaAfterACommaOrAtTheStartIsAnEmptyValue) {
  const PairCase cases[] = {
      {",\n4\n", kFirstBefore, k4},
      {",4\n", kFirstBefore, k4},
      {" ,4\n", kFirstBefore, k4},
      {",,\n", kFirstBefore, kSecondBefore},
      {", ,\n", kFirstBefore, kSecondBefore},
      {",\n,\n", kFirstBefore, kSecondBefore},
      {"3,,4\n", k3, kSecondBefore},
      {"3,\n,4\n", k3, kSecondBefore},
      {"3, ,4\n", k3, kSecondBefore},
      {"\n,\n\n 4\n", kFirstBefore, k4},
  };
  expectPairs(std::begin(cases), std::end(cases));
}

TEST(FreeFormSlash, ASlashKeepsThisAndEveryLaterPosition) {
  const PairCase cases[] = {
      {"/\n", kFirstBefore, kSecondBefore},  {"/3 4\n", kFirstBefore, kSecondBefore},
      {"3/\n", k3, kSecondBefore},           {"3,/\n", k3, kSecondBefore},
      {"3 /4\n", k3, kSecondBefore},         {"3\n/\n", k3, kSecondBefore},
      {",/\n", kFirstBefore, kSecondBefore}, {"T/\n", kTrue, kSecondBefore},
      {"(3,1)/4\n", k3, kSecondBefore},
  };
  expectPairs(std::begin(cases), std::end(cases));
}

// A count below one acts as one: "0*5 6" and "-3*5 6" both give 5 and 6. Copies beyond the second
// position are dropped, as in "3*5". In "+2*1-2" the count is 2 and the value is 1-2, an exponent
// without its letter, so both variables get 0.01.
TEST(FreeFormRepeat, CountsHandOutCopiesOrEmptyValues) {
  const std::uint32_t k5 = bitsOf(5.0f);
  const std::uint32_t k6 = bitsOf(6.0f);
  const std::uint32_t k7 = bitsOf(7.0f);
  const PairCase cases[] = {
      {"2*5\n", k5, k5},
      {"3*5\n", k5, k5},
      {"1*5 6\n", k5, k6},
      {"0*5 6\n", k5, k6},
      {"-3*5 6\n", k5, k6},
      {"2*\n", kFirstBefore, kSecondBefore},
      {"2* 7\n", kFirstBefore, kSecondBefore},
      {"2*\t7\n", kFirstBefore, kSecondBefore},
      {"2*,7\n", kFirstBefore, kSecondBefore},
      {"1* 6\n", kFirstBefore, k6},
      {"1*\n6\n", kFirstBefore, k6},
      {"0*\n6\n", kFirstBefore, k6},
      {"1* ,7\n", kFirstBefore, k7},             // the comma separates: '*' came last
      {"1*,,7\n", kFirstBefore, kSecondBefore},  // the consumed comma came last
      {"6 2*5\n", k6, k5},
      {"2*/\n", kFirstBefore, kSecondBefore},
      {"1*/ 7\n", kFirstBefore, kSecondBefore},
      {"2*T\n", kTrue, kTrue},
      {"2*.false.\n", kFalse, kFalse},
      {"2*(3,1)\n", k3, k3},
      {"1*(3,1) 4\n", k3, k4},
      {"2*-0\n", kMinusZero, kMinusZero},
      {"+2*1-2\n", viaDouble(0.01), viaDouble(0.01)},
  };
  expectPairs(std::begin(cases), std::end(cases));
}

// A leading dot is skipped and the letter after it decides, in either case; the characters that
// follow are ignored up to a separator or slash. So "foo" reads as false.
TEST(FreeFormTruth, OnlyTheFirstLetterCountsTrueIsMinusOne) {
  const PairCase cases[] = {
      {"T F\n", kTrue, kFalse},      {".TRUE.,.FALSE.\n", kTrue, kFalse},
      {"true foo\n", kTrue, kFalse}, {"Tx f\n", kTrue, kFalse},
      {"t,.f\n", kTrue, kFalse},     {".t\n.F\n", kTrue, kFalse},
      {"F 3\n", kFalse, k3},         {"T2*5 4\n", kTrue, k4},  // a truth value runs past '*'
  };
  expectPairs(std::begin(cases), std::end(cases));
}

// A sign inside a number starts an exponent: "1+2" is 100. An exponent letter without digits
// counts for nothing, so "1E" is 1. Values too small for a float become zero but keep their sign,
// and 3.4028235E38 still rounds down to the largest float.
TEST(FreeFormNumbers, TokensConvertBitExactly) {
  const PairCase cases[] = {
      {"1-2 3\n", viaDouble(0.01), k3},
      {"1+2 3\n", bitsOf(100.0f), k3},
      {"-0 -0\n", kMinusZero, kMinusZero},
      {"1E-50 4\n", 0x00000000u, k4},
      {"-1E-50 4\n", kMinusZero, k4},
      {"3.4028235E38 .5\n", bitsOf(3.40282347e38f), bitsOf(0.5f)},
      {"3D0 3q0\n", k3, k3},
      {"1E 5.\n", bitsOf(1.0f), bitsOf(5.0f)},
      {"0.1 -2.5e-3\n", viaDouble(0.1), viaDouble(-2.5e-3)},
  };
  expectPairs(std::begin(cases), std::end(cases));
}

// Blanks and line ends may stand around the first part, up to the comma. After the closing
// parenthesis no separator is needed, so "(3,-1)(4,+2)" gives 3 and 4.
TEST(FreeFormPair, TheFirstPartIsTheValueTheSecondIsCheckedAndDropped) {
  const PairCase cases[] = {
      {"(3,1) 4\n", k3, k4},
      {"(3,0.5) 4\n", k3, k4},
      {"( 3 ,1)\n4\n", k3, k4},
      {"(\n3\n,1) 4\n", k3, k4},
      {"(3,-1)(4,+2)\n", k3, k4},
      {"(3,1.)4\n", k3, k4},
      {"(3,1E) 4\n", k3, k4},
      {"(3,2d5) 4\n", k3, k4},
      {"(3,1.5E2) 4\n", k3, k4},
      {"(3,12.25q10),4\n", k3, k4},
      {"(-3.5,1) (1-2,0)\n", bitsOf(-3.5f), viaDouble(0.01)},
  };
  expectPairs(std::begin(cases), std::end(cases));
}

// The second part of a pair follows stricter rules than a plain number: no blank around it, a
// digit before the point, no sign in the exponent. So "(3,1.5E+2)" fails where "(3,1.5E2)" passes.
// In "3 4\r\r\n" only one CR goes with the line feed; the other stays attached to the 4.
TEST(FreeFormErrors, SyntaxErrorsAreFiftyNine) {
  const MessageCode k59 = polloss::kSyntaxError;
  const ErrorCase cases[] = {
      {"3 4x\n", k59},
      {"x 4\n", k59},
      {"Inf 4\n", k59},
      {"NaN 4\n", k59},
      {"- 4\n", k59},
      {". 4\n", k59},
      {"1.2.3 4\n", k59},
      {"1E5E6 4\n", k59},
      {"E5 4\n", k59},
      {"--3 4\n", k59},
      {"*5\n", k59},
      {") 4\n", k59},
      {"3 )\n", k59},
      {"3\r 4\n", k59},
      {"3 4\r\r\n", k59},
      {"2**5\n", k59},
      {"2*3*4\n", k59},
      {"2*)\n", k59},
      {"3(\n", k59},
      // Malformed pairs.
      {"(3, 1) 4\n", k59},
      {"(3,1.5E+2) 4\n", k59},
      {"(3) 4\n", k59},
      {"(3,1\n) 4\n", k59},
      {"(3,\n1) 4\n", k59},
      {"(3 ,1 ) 4\n", k59},
      {"(3,.5) 4\n", k59},
      {"(3,1)x\n", k59},
      {"(3;1) 4\n", k59},
      {"(,1) 4\n", k59},
      {"(T,1) 4\n", k59},
      {"('a',1) 4\n", k59},
      {"(2*3,1) 4\n", k59},
      {"((3,1),1) 4\n", k59},
  };
  expectErrors(std::begin(cases), std::end(cases));
}

// These tokens are delimited properly but have no usable value. The count 2147483648 is one more
// than a signed 32-bit integer holds. 3.40282357E38 lies just past the midpoint between the
// largest float and 2 to the 128th, so it overflows, while 3.4028235E38 lies below that midpoint
// and is accepted in TokensConvertBitExactly.
TEST(FreeFormErrors, ConversionErrorsAreSixtyFour) {
  const MessageCode k64 = polloss::kConversionError;
  const ErrorCase cases[] = {
      {"2.5*5\n", k64},        {"1E2*5\n", k64},
      {"2147483648*5\n", k64}, {"4 1E39\n", k64},
      {"4 1-2-3\n", k64},      {"4 '3'\n", k64},
      {"1E39 4\n", k64},       {"'3' 4\n", k64},
      {"1+2.5 4\n", k64},      {"(1E39,1) 4\n", k64},
      {"2*1E39\n", k64},       {"2*'3'\n", k64},
      {"\"3\" 4\n", k64},      {"'it''s' 4\n", k64},
      {"\"a'b\" 4\n", k64},    {"4 -3.40282357E38\n", k64},
  };
  expectErrors(std::begin(cases), std::end(cases));
}

// Each row holds two faults, or a fault and a missing value, and the code shows which was met
// first. Locating both values before converting either would change these codes.
TEST(FreeFormErrors, AnErrorInTheFirstValueIsRaisedBeforeTheSecondIsLocated) {
  const ErrorCase cases[] = {
      {"1E39 x\n", polloss::kConversionError},
      {"1E39\n", polloss::kConversionError},  // no second line is needed
      {"'3' x\n", polloss::kConversionError},
      {"(3,x) 1E39\n", polloss::kSyntaxError},
      // The first part is converted before the second part is checked.
      {"(1E39,x)\n", polloss::kConversionError},
      {"2.5* x\n", polloss::kConversionError},
  };
  expectErrors(std::begin(cases), std::end(cases));
}

// An empty value fills only its own position: "1*" and "," still need a second value and run out
// of lines, whereas "2*" would complete the read. In "'abc''" the doubled quote stands for a quote
// character, so the text stays open and the next line is wanted.
TEST(FreeFormErrors, EndOfInputBeforeTheReadIsCompleteIsTwentyFour) {
  const MessageCode k24 = polloss::kEndOfFile;
  const ErrorCase cases[] = {
      {"", k24},
      {"3\n", k24},
      {"3,\n", k24},
      {",\n", k24},
      {"\n\n  \n", k24},
      {"0 0", k24},  // a last line without its line feed is not read
      {"\x1A\n3 4\n", k24},
      {"3\n\x1A\n4\n", k24},
      {"'abc\n", k24},
      {"'abc''\n", k24},
      {"(3\n", k24},
      {"(\n", k24},
      {"1*\n", k24},
  };
  expectErrors(std::begin(cases), std::end(cases));
}

TEST(FreeFormErrors, ReportsNameStandardInput) {
  UnitFromText source("x\n");
  float first = 1.5f;
  float second = 2.5f;
  polloss::UnitError error =
      testsupport::unitErrorOf([&] { polloss::readRealPair(source.unit, first, second); });
  EXPECT_EQ(error.code, polloss::kSyntaxError);
  EXPECT_EQ(error.unitNumber, 5);
  EXPECT_STREQ(error.fileName, "CONIN$");
  // The fault is in the text, not in a system call, so there is no system code to report.
  EXPECT_EQ(error.osError, 0);
}

// Both outcomes are errors; only the code shows on which side of 2049 characters the text fell.
// For example 1000 + 0 + 1000 + 49 over four lines is 2049 and gives 64, and one more gives 59. In
// the last row the double quotes stand inside single quotes, so they don't pair up and all 2050
// count.
TEST(FreeFormQuotedText, TextUpToTheLimitIsRefusedAsANumberLongerTextIsMalformed) {
  const MessageCode k59 = polloss::kSyntaxError;
  const MessageCode k64 = polloss::kConversionError;
  const std::string x1000(1000, 'x');
  const ErrorCase cases[] = {
      {"'" + std::string(2049, 'x') + "' 4\n", k64},
      {"'" + std::string(2050, 'x') + "' 4\n", k59},
      // A doubled quote is one character.
      {"'" + std::string(2048, 'x') + "''' 4\n", k64},
      {"'" + std::string(2049, 'x') + "''' 4\n", k59},
      // Line ends add no character.
      {"'" + x1000 + "\n" + std::string(1049, 'x') + "' 4\n", k64},
      {"'" + x1000 + "\n" + std::string(1050, 'x') + "' 4\n", k59},
      {"'" + x1000 + "\n\n" + x1000 + "\n" + std::string(49, 'x') + "' 4\n", k64},
      {"\"" + x1000 + "\n\n" + x1000 + "\n" + std::string(50, 'x') + "\" 4\n", k59},
      // The 2049 limit applies across the lines of the text.
      {"4 '" + std::string(2050, '"') + "'\n", k59},
  };
  expectErrors(std::begin(cases), std::end(cases));
}

TEST(FreeFormQuotedText, TextOverLinesIsScannedToItsClosingQuote) {
  // The closing quote is two lines down: the read fails only then, with 64,
  // and the line after the text is never fetched.
  UnitFromText source("'ab\ncd\nef' 4\nnext\n");
  EXPECT_EQ(readPairFrom(source.unit).error, polloss::kConversionError);
  // The failed read leaves the unit usable. The rest of the third line, " 4", is dropped with its
  // record.
  polloss::readRecord(source.unit);
  EXPECT_EQ(polloss::currentRecord(source.unit), "next");
}

struct ConsumptionCase {
  std::string input;
  std::string nextLine;
};

// Where a slash ends the read early, the line after it holds numbers, so a read that wrongly went
// on for a second value would swallow it and the check of the next record would fail.
TEST(FreeFormLines, TheReadConsumesExactlyItsLines) {
  const ConsumptionCase cases[] = {
      {"3 4 5\n", "next"},   {"3\n\n4 extra\n", "next"},
      {"/ 4\n", "next"},     {"3/\n", "4"},
      {"3,/\n", "4 5"},      {"3*5\n", "next"},
      {",\n \n,\n", "next"}, {"(\n3\n,1) 4 5\n", "next"},
  };
  for (const ConsumptionCase& c : cases) {
    UnitFromText source(c.input + c.nextLine + "\n");
    EXPECT_EQ(readPairFrom(source.unit).error, 0u) << '"' << c.input << '"';
    polloss::readRecord(source.unit);
    EXPECT_EQ(polloss::currentRecord(source.unit), c.nextLine) << '"' << c.input << '"';
  }
}

TEST(FreeFormLines, EachReadStartsOnAFreshLine) {
  // Three reads use four lines: the first takes line one, the second takes lines two and three and
  // drops the 8, the third takes the slash. The fourth finds the end of the input.
  UnitFromText source("3 4 5\n6\n7 8\n/\n");
  Outcome outcome = readPairFrom(source.unit);
  EXPECT_EQ(outcome.error, 0u);
  EXPECT_EQ(outcome.first, k3);
  EXPECT_EQ(outcome.second, k4);
  // The "5" left on the first line is dropped, not read as the next value.
  outcome = readPairFrom(source.unit);
  EXPECT_EQ(outcome.error, 0u);
  EXPECT_EQ(outcome.first, bitsOf(6.0f));
  EXPECT_EQ(outcome.second, bitsOf(7.0f));
  // A slash keeps what the variables held before this read.
  outcome = readPairFrom(source.unit, 6.0f, 7.0f);
  EXPECT_EQ(outcome.error, 0u);
  EXPECT_EQ(outcome.first, bitsOf(6.0f));
  EXPECT_EQ(outcome.second, bitsOf(7.0f));
  EXPECT_EQ(readPairFrom(source.unit).error, polloss::kEndOfFile);
}

TEST(FreeFormLines, ReadsFromAPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string_view bytes = "\n3,\n(4,1) 9\n";
  // Nobody is reading yet, so the text must fit in the pipe's buffer; a much longer one would
  // block here.
  ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  // With the writer closed, a read that asks for too many lines meets the end of input instead of
  // waiting forever.
  close(fds[1]);
  polloss::InputUnit unit(fds[0]);
  const Outcome outcome = readPairFrom(unit);
  close(fds[0]);
  EXPECT_EQ(outcome.error, 0u);
  EXPECT_EQ(outcome.first, k3);
  EXPECT_EQ(outcome.second, k4);
}

}  // namespace
