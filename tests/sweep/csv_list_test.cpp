#include "sweep/csv_list.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/float_bits.h"

#include "console/number_conversion.h"

namespace {

using polloss::readListRows;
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
  };
  for (const RecordCase& c : cases) {
    const char* begin = c.input.data();
    const char* end = begin + c.input.size();
    polloss::CsvRecord record;
    scanCsvRecord(begin, end, record);
    EXPECT_EQ(record.error, c.error) << c.input;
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

TEST(CsvList, RowsConvertLikePollossAndKeepTheirLines) {
  const std::string input =
      "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense\r\n"
      "3,3,RI,LE\r\n"
      "\r\n"
      " 0.3 , 2D1 ,\"RIGHT\", ri\r\n"
      "\"1-2\",-1.5,\"a\nb\",LE\r\n"
      "40,40,RI,RI";
  polloss::ListReading reading = readListRows(input.data(), input.data() + input.size());
  ASSERT_TRUE(reading.problems.empty()) << reading.problems[0].message;
  ASSERT_EQ(reading.rows.size(), 4u);
  const polloss::ListRow& a = reading.rows[0];
  EXPECT_EQ(a.line, 2);
  EXPECT_EQ(a.xmitSenseCode, 0x4952);
  EXPECT_EQ(a.recrSenseCode, 0x454C);
  const polloss::ListRow& b = reading.rows[1];
  EXPECT_EQ(b.line, 4);
  EXPECT_EQ(testsupport::bitsOf(b.xmitDb), testsupport::viaDouble(0.3));
  EXPECT_EQ(b.recrDb, 20.0f);
  EXPECT_EQ(b.xmitSense, "RIGHT");
  EXPECT_EQ(b.recrSense, "ri");
  EXPECT_EQ(b.xmitSenseCode, 0x4952);  // the first two characters, as polloss reads them
  EXPECT_EQ(b.recrSenseCode, 0x6972);
  const polloss::ListRow& c = reading.rows[2];
  EXPECT_EQ(c.line, 5);
  EXPECT_EQ(testsupport::bitsOf(c.xmitDb), testsupport::viaDouble(0.01));
  EXPECT_EQ(c.xmitSense, "a\nb");
  EXPECT_EQ(reading.rows[3].line, 7);  // the quoted line end counts
}

TEST(CsvList, BadRowsNameTheirLineAndTheProblem) {
  const struct {
    std::string input;
    long line;
    std::string message;
  } cases[] = {
      {"3,3,RI,LE\n3,abc,RI,LE\n", 2, "bad number 'abc' in column recr_ar_db"},
      {"3,3,RI\n", 1, "3 fields, expected 4"},
      {"3,3,RI,LE,x\n", 1, "5 fields, expected 4"},
      {"3,,RI,LE\n", 1, "bad number '' in column recr_ar_db"},
      {"3 4,3,RI,LE\n", 1, "bad number '3 4' in column xmit_ar_db"},
      {"1E39,3,RI,LE\n", 1, "bad number '1E39' in column xmit_ar_db (out of range)"},
      {"3,3,,LE\n", 1, "empty sense in column xmit_sense"},
      {"h,e,a,d\n3,3,RI,\" \"\n", 2, "empty sense in column recr_sense"},
      {"3,3,RI,LE\n\"3,3,RI,LE\n4,4,RI,LE\n", 2, "unterminated quoted field"},
  };
  for (const auto& c : cases) {
    polloss::ListReading reading = readListRows(c.input.data(), c.input.data() + c.input.size());
    ASSERT_FALSE(reading.problems.empty()) << c.input;
    EXPECT_EQ(reading.problems[0].line, c.line) << c.input;
    EXPECT_EQ(reading.problems[0].message.rfind(c.message, 0), 0u)
        << c.input << " -> " << reading.problems[0].message;
  }
}

TEST(CsvList, GoodRowsAroundABadOneAreAllKept) {
  const std::string input = "1,2,RI,LE\nx1,2,RI,LE\n3,4,RI,RI\n";
  polloss::ListReading reading = readListRows(input.data(), input.data() + input.size());
  ASSERT_EQ(reading.rows.size(), 2u);
  EXPECT_EQ(reading.rows[1].line, 3);
  ASSERT_EQ(reading.problems.size(), 1u);
  EXPECT_EQ(reading.problems[0].line, 2);
}

// Repeated texts are looked up, not converted again: over more texts than
// the memo has slots, every value must still be the one its own text gives.
TEST(CsvList, RepeatedNumbersConvertLikeFreshOnes) {
  std::string input;
  std::vector<std::string> texts;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 1500; ++i) {
      std::string text = std::to_string(i * 7 % 1500) + "." + std::to_string(i % 10) + "3";
      if (round == 0) texts.push_back(text);
      input += text + "," + texts[static_cast<std::size_t>(i) % texts.size()] + ",RI,LE\n";
    }
  }
  polloss::ListReading reading = readListRows(input.data(), input.data() + input.size());
  ASSERT_EQ(reading.rows.size(), 4500u);
  for (std::size_t i = 0; i < reading.rows.size(); ++i) {
    const std::string& xmit = texts[i % 1500];
    float fresh = polloss::convertNumberToken(xmit.data(), xmit.data() + xmit.size()).value;
    ASSERT_EQ(testsupport::bitsOf(reading.rows[i].xmitDb), testsupport::bitsOf(fresh)) << xmit;
  }
}

}  // namespace
