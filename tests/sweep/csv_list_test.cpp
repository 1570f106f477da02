#include "sweep/csv_list.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/float_bits.h"

#include "console/number_conversion.h"

namespace {

using polloss::scanCsvRecord;

struct RecordCase {
  std::string input;
  std::vector<std::string> fields;
  std::string rest;  // what follows the record
  int lines;
  std::string error;
};

TEST(CsvList, RecordsFollowTheQuotingRules) {
  const RecordCase cases[] = {
      {"1,2\r\n3", {"1", "2"}, "3", 1, ""},
      {"1,2\n3", {"1", "2"}, "3", 1, ""},
      {"1,2", {"1", "2"}, "", 0, ""},
      {"\"a,\"\"b\"\"\",c\n", {"a,\"b\"", "c"}, "", 1, ""},
      {"\"two\r\nlines\",x\r\nnext", {"two\r\nlines", "x"}, "next", 2, ""},
      {",,\n", {"", "", ""}, "", 1, ""},
      {"\"\"\n", {""}, "", 1, ""},
      {"a\rb\n", {"a\rb"}, "", 1, ""},  // a CR alone is data
      {"\"open", {"open"}, "", 0, "unterminated quoted field"},
      {"\"a\"b,c\n", {"a"}, "", 0, "text after a closing quote"},
      {"a\"b\n", {"a"}, "", 0, "quote inside an unquoted field"},
      // where an unquoted field's text stops
      {"1,abc", {"1", "abc"}, "", 0, ""},
      {"1,", {"1", ""}, "", 0, ""},
      {"a\r", {"a\r"}, "", 0, ""},  // its LF may be still to come
      {"\r\r\n", {"\r"}, "", 1, ""},
      {"a\r\rb,c\r\n", {"a\r\rb", "c"}, "", 1, ""},
      {"a,\"b\"\n", {"a", "b"}, "", 1, ""},
      {"a,\"b\"", {"a", "b"}, "", 0, ""},
      {"a,\"\"\"\"\r\n", {"a", "\""}, "", 1, ""},
      {"a long unquoted field of some length,x\n", {"a long unquoted field of some length", "x"}, "", 1, ""},
      {"\n\n", {""}, "\n", 1, ""},
      {"a\r\"b\n", {}, "", 0, "quote inside an unquoted field"},
      {"a,b\"\n", {}, "", 0, "quote inside an unquoted field"},
      {"\"a\"\rb\n", {}, "", 0, "text after a closing quote"},
      {"\"a\" ,b\n", {}, "", 0, "text after a closing quote"},
      {"x,\"a\nb", {}, "", 0, "unterminated quoted field"},
  };
  for (const RecordCase& c : cases) {
    const char* begin = c.input.data();
    const char* end = begin + c.input.size();
    polloss::CsvRecord record;
    scanCsvRecord(begin, end, record);
    EXPECT_EQ(record.error, c.error) << c.input;
    EXPECT_EQ(record.ended, c.lines > 0 && c.error.empty()) << c.input;
    if (!c.error.empty()) {
      EXPECT_EQ(record.stop, end) << c.input;
      continue;
    }
    std::vector<std::string> fields;
    for (const polloss::CsvField& field : record.fields)
      fields.push_back(polloss::fieldText(field));
    EXPECT_EQ(fields, c.fields) << c.input;
    EXPECT_EQ(std::string(record.stop, end), c.rest) << c.input;
    EXPECT_EQ(record.linesSpanned, c.lines) << c.input;
  }
}

// A whole input read in pieces of `piece` bytes (0: at once), as the
// command reads a file: the rows and the problems, in order.
struct Reading {
  std::vector<polloss::ListRow> rows;
  std::vector<polloss::ListProblem> problems;
  std::vector<std::string> extraNames;
};

Reading readAll(const std::string& input, std::size_t piece = 0) {
  Reading reading;
  polloss::ListReader reader;
  polloss::ListRow row;
  polloss::ListProblem problem;
  std::string bytes;
  std::size_t fed = 0;
  std::size_t taken = 0;
  auto feed = [&] {
    std::size_t more = piece == 0 ? input.size() - fed : std::min(piece, input.size() - fed);
    bytes.erase(0, taken);
    taken = 0;
    bytes += input.substr(fed, more);
    fed += more;
  };
  feed();
  for (;;) {
    const char* at = bytes.data() + taken;
    polloss::ListStep step = polloss::nextListRow(reader, at, bytes.data() + bytes.size(),
                                                  fed == input.size(), row, problem);
    taken = static_cast<std::size_t>(at - bytes.data());
    if (step == polloss::ListStep::end) break;
    if (step == polloss::ListStep::needMore) {
      feed();
    } else if (step == polloss::ListStep::row) {
      reading.rows.push_back(row);
    } else {
      reading.problems.push_back(problem);
    }
  }
  reading.extraNames = reader.extraNames;
  return reading;
}

using polloss::Hand;

std::string firstProblem(const Reading& reading) {
  return reading.problems.empty() ? "" : reading.problems.front().message;
}

TEST(CsvList, RowsConvertLikePollossAndKeepTheirLines) {
  const std::string input =
      "\xEF\xBB\xBFxmit_ar_db,recr_ar_db,xmit_sense,recr_sense\r\n"
      "3,3,RI,LE\r\n"
      "\r\n"
      " 0.3 , 2e1 ,\"RIGHT\", rhcp\r\n"
      "\"1\",-1.5,l,LHCP\r\n"
      "40,40,RH,Lh";
  for (std::size_t piece : {0, 1, 5}) {
    Reading reading = readAll(input, piece);
    ASSERT_EQ(firstProblem(reading), "");
    ASSERT_EQ(reading.rows.size(), 4u);
    const polloss::ListRow& a = reading.rows[0];
    EXPECT_EQ(a.line, 2);
    EXPECT_EQ(a.xmitHand, Hand::right);
    EXPECT_EQ(a.recrHand, Hand::left);
    const polloss::ListRow& b = reading.rows[1];
    EXPECT_EQ(b.line, 4);
    EXPECT_EQ(testsupport::bitsOf(b.xmitDb), testsupport::viaDouble(0.3));
    EXPECT_EQ(b.recrDb, 20.0f);
    EXPECT_EQ(b.xmitHand, Hand::right);
    EXPECT_EQ(b.recrHand, Hand::right);
    EXPECT_EQ(reading.rows[2].xmitHand, Hand::left);
    EXPECT_EQ(reading.rows[3].line, 6);
    EXPECT_EQ(reading.rows[3].recrHand, Hand::left);
    EXPECT_TRUE(reading.extraNames.empty());
  }
}

TEST(CsvList, HandsAreWordsForRightAndLeftInAnyCase) {
  for (const char* right : {"R", "r", "RH", "rhcp", "RI", "Right", " RIGHT "}) {
    Hand hand = Hand::left;
    EXPECT_TRUE(polloss::handOf(right, hand)) << right;
    EXPECT_EQ(hand, Hand::right) << right;
  }
  for (const char* left : {"L", "lh", "LHCP", "le", "left"}) {
    Hand hand = Hand::right;
    EXPECT_TRUE(polloss::handOf(left, hand)) << left;
    EXPECT_EQ(hand, Hand::left) << left;
  }
  for (const char* neither : {"", " ", "RL", "RHC", "X", "rightt", "RHCP2", "V", "linear"}) {
    Hand hand = Hand::right;
    EXPECT_FALSE(polloss::handOf(neither, hand)) << neither;
  }
}

// A header is known by its names: columns in any order, the others carried.
TEST(CsvList, AHeaderNamesTheColumnsAndCarriesTheOthers) {
  Reading named = readAll("link,RECR_AR_DB,xmit_ar_db,xmit_sense,recr_sense,site\n"
                          "\"up, 1\",1,2,R,R,\"x\"\"y\"\n");
  ASSERT_EQ(firstProblem(named), "");
  ASSERT_EQ(named.rows.size(), 1u);
  EXPECT_EQ(named.rows[0].xmitDb, 2.0f);
  EXPECT_EQ(named.rows[0].recrDb, 1.0f);
  EXPECT_EQ(named.extraNames, (std::vector<std::string>{"link", "site"}));
  EXPECT_EQ(named.rows[0].extras, (std::vector<std::string>{"up, 1", "x\"y"}));

  Reading positional = readAll("3,3,R,L,up,\xC3\xA9t\xC3\xA9\n");
  ASSERT_EQ(positional.rows.size(), 1u);
  EXPECT_EQ(positional.extraNames, (std::vector<std::string>{"column5", "column6"}));
  EXPECT_EQ(positional.rows[0].extras[1], "\xC3\xA9t\xC3\xA9");
}

TEST(CsvList, BadRowsNameTheirLineAndTheProblem) {
  const struct {
    std::string input;
    long line;
    std::string message;
  } cases[] = {
      {"3,3,RI,LE\n3,abc,RI,LE\n", 2, "bad number 'abc' in column recr_ar_db"},
      {"3,1-2,R,L\n", 1, "bad number '1-2' in column recr_ar_db"},
      {"1+1,3,R,L\n", 1, "bad number '1+1' in column xmit_ar_db"},
      {"2D1,3,R,L\n", 1, "bad number '2D1' in column xmit_ar_db"},
      {"nan,3,R,L\n", 1, "bad number 'nan' in column xmit_ar_db"},
      {"3,3,RI\n", 1, "3 fields, expected 4"},
      {"3,3,RI,LE\n3,3,RI,LE,x\n", 2, "5 fields, expected 4"},
      {"3,,RI,LE\n", 1, "bad number '' in column recr_ar_db"},
      {"3 4,3,RI,LE\n", 1, "bad number '3 4' in column xmit_ar_db"},
      {"1E39,3,RI,LE\n", 1, "bad number '1E39' in column xmit_ar_db (out of range)"},
      {"3,3,,LE\n", 1, "bad sense '' in column xmit_sense"},
      {"3,3,R,X\n", 1, "bad sense 'X' in column recr_sense (expected R, RH, RHCP, RI or RIGHT"},
      {"3,3,R\xE9,LE\n", 1, "bad sense 'R\\xE9' in column xmit_sense"},
      {"3,3,R,L,\xE9\n", 1, "column column5 is not UTF-8 text"},
      {"3,3,R,L,a\x1b[2J\n", 1, "control character in column column5"},
      {"3,3,R,L,\xC2\x9B\n", 1, "control character in column column5"},
      {"xmit_ar_db,recr_ar_db,xmit_sense\n3,3,R\n", 1, "header has no column recr_sense"},
      {"xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,note\n", 1, "header column 'note' appears twice"},
      {"xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,a,a\n", 1, "header column 'a' appears twice"},
      {"xmit,recr,xs,rs\n3,3,R,L\n", 1, "bad number 'xmit' in column xmit_ar_db"},
      {"3,3,RI,LE\n\"3,3,RI,LE\n4,4,RI,LE\n", 2, "unterminated quoted field"},
  };
  for (const auto& c : cases) {
    Reading reading = readAll(c.input);
    ASSERT_FALSE(reading.problems.empty()) << c.input;
    EXPECT_EQ(reading.problems[0].line, c.line) << c.input;
    EXPECT_EQ(reading.problems[0].message.rfind(c.message, 0), 0u)
        << c.input << " -> " << reading.problems[0].message;
  }
}

// Every bad record is reported, and the good ones around them are kept.
TEST(CsvList, EveryBadRecordIsReported) {
  Reading reading = readAll("1,2,RI,LE\nx1,2,RI,LE\n3,4,RI,RI\n3,4,RI,Q\n5,5,L,L\n");
  ASSERT_EQ(reading.rows.size(), 3u);
  EXPECT_EQ(reading.rows[1].line, 3);
  ASSERT_EQ(reading.problems.size(), 2u);
  EXPECT_EQ(reading.problems[0].line, 2);
  EXPECT_EQ(reading.problems[1].line, 4);
}

// A record without an end in sight is not a list: reading stops at the
// limit, however many bytes follow.
TEST(CsvList, ARecordBeyondTheLimitEndsTheReading) {
  std::string input(polloss::kMaxRecordBytes + 10, '\0');
  input += "\n3,3,R,L\n";
  Reading reading = readAll(input, 1 << 16);
  ASSERT_EQ(reading.problems.size(), 1u);
  EXPECT_EQ(reading.problems[0].message.rfind("record longer than", 0), 0u);
  EXPECT_TRUE(reading.rows.empty());
}

// Repeated texts are looked up, not converted again: over more texts than
// the memo has slots, every value must still be the one its own text gives.
TEST(CsvList, RepeatedNumbersConvertLikeFreshOnes) {
  std::vector<std::string> texts;
  texts.reserve(1500);
  for (int i = 0; i < 1500; ++i) {
    texts.push_back(std::to_string(i * 7 % 1500) + "." + std::to_string(i % 10) + "3");
  }
  std::string input;
  for (std::size_t round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      input += texts[i] + "," + texts[(i + round * 7) % texts.size()] + ",RI,LE\n";
    }
  }
  Reading reading = readAll(input);
  ASSERT_EQ(reading.rows.size(), 4500u);
  for (std::size_t i = 0; i < reading.rows.size(); ++i) {
    const std::string& xmit = texts[i % 1500];
    float fresh = polloss::convertNumberToken(xmit.data(), xmit.data() + xmit.size()).value;
    ASSERT_EQ(testsupport::bitsOf(reading.rows[i].xmitDb), testsupport::bitsOf(fresh)) << xmit;
  }
}

}  // namespace
