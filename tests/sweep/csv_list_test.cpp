/*
 * Checks how delimited text becomes link-budget rows, from single records up to whole lists in
 * several dialects. The lowest tests scan one record or classify one word or first line directly.
 * The others go through readAll, which keeps one ListReader alive across repeated nextListRow
 * calls, hands it more bytes when it asks, and gathers rows and problems until the end step.
 * Expected values cover converted numbers, hands and tilts as well as line numbers and message
 * texts, so a change in wording or line counting fails here just as a wrong conversion does.
 */
#include "sweep/csv_list.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/float_bits.h"

#include "console/number_conversion.h"
#include "sweep/grid_rows.h"

namespace {

using polloss::scanCsvRecord;

// A case with an error has only its error, ended flag and stop position compared; its fields and
// rest play no part.
struct RecordCase {
  std::string input;
  std::vector<std::string> fields;
  std::string rest;  // what follows the record
  // Line ends consumed by the record, those inside quotes included: "two\r\nlines",x\r\n counts 2.
  // Without an error, 0 means that the input ran out before a line end.
  int lines;
  std::string error;
};

// Expected fields are the decoded texts: outer quotes are gone and a doubled quote is one, so
// "a,""b""" reads as a,"b". A quote opens a field only at its start, and just a comma or a line
// end may follow the closing one.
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
      {"a long unquoted field of some length,x\n",
       {"a long unquoted field of some length", "x"},
       "",
       1,
       ""},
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
    // A record counts as ended only when a line end closed it. This separates 1,2 at the end of a
    // buffer, which further bytes could still extend, from 1,2 with its LF.
    EXPECT_EQ(record.ended, c.lines > 0 && c.error.empty()) << c.input;
    if (!c.error.empty()) {
      // After a quoting error the scan stops at the end of the input even where a LF lies earlier,
      // as in "a"b,c\n. Where the next record would begin is no longer certain, so none is
      // offered.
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

// Drives the reader as a caller with a growing buffer must. The loop finishes only on the end
// step, so it depends on the reader not answering needMore once it has been told that the last
// byte is there; otherwise feed would add nothing and the loop would spin.
Reading readAll(const std::string& input, std::size_t piece = 0,
                const polloss::ListDialect& dialect = {}) {
  Reading reading;
  polloss::ListReader reader;
  reader.dialect = dialect;
  // Both objects are reused for each step, so the loop stores copies of them before the next call
  // can write to them.
  polloss::ListRow row;
  polloss::ListProblem problem;
  std::string bytes;
  std::size_t fed = 0;
  std::size_t taken = 0;
  // Drops what the reader has consumed and appends the next piece behind the unread tail. With
  // pieces of 5, the record 1,2,R,L\n first appears as 1,2,R; nothing is taken, and the next feed
  // makes it whole.
  auto feed = [&] {
    // The minimum keeps the last piece within the input. Once everything is fed the count is 0,
    // and substr at the very end gives an empty string instead of throwing.
    std::size_t more = piece == 0 ? input.size() - fed : std::min(piece, input.size() - fed);
    bytes.erase(0, taken);
    taken = 0;
    bytes += input.substr(fed, more);
    fed += more;
  };
  feed();
  for (;;) {
    // Computed anew on each pass, because feed changes the string and may move its storage, which
    // would leave an older pointer dangling.
    const char* at = bytes.data() + taken;
    // The call moves at past what it consumed. The flag for the last bytes lets a final record
    // without a line end be accepted, while before that the same bytes may only be the front of a
    // longer record.
    polloss::ListStep step = polloss::nextListRow(reader, at, bytes.data() + bytes.size(),
                                                  fed == input.size(), row, problem);
    // Stored before the step is looked at, so that bytes consumed on the way to a needMore are
    // dropped too and are not read a second time.
    taken = static_cast<std::size_t>(at - bytes.data());
    if (step == polloss::ListStep::end) break;
    if (step == polloss::ListStep::needMore) {
      feed();
    } else if (step == polloss::ListStep::row) {
      reading.rows.push_back(row);
    } else {
      // A problem does not leave the loop: whether reading goes on after it is the reader's
      // decision, which the tests on bad records, long records and headers rely on.
      reading.problems.push_back(problem);
    }
  }
  // Read after the loop, since the names are known only once the reader has met the header or the
  // first row.
  reading.extraNames = reader.extraNames;
  return reading;
}

using polloss::Hand;

// Gives an empty text when there is no problem, so comparing it with "" both asserts a faultless
// reading and prints the message when there is one.
std::string firstProblem(const Reading& reading) {
  return reading.problems.empty() ? "" : reading.problems.front().message;
}

TEST(CsvList, RowsConvertLikePollossAndKeepTheirLines) {
  const std::string input =
      "\xEF\xBB\xBFxmit_ar_db,recr_ar_db,xmit_sense,recr_sense\r\n"
      "3,3,RI,LE\r\n"
      "\r\n"
      " 0.3 , 2e1 ,\"RIGHT\", rhcp\r\n"
      "\"1\",+1.5,l,LHCP\r\n"
      "40,40,RH,Lh";
  // Pieces of 1 split the byte order mark and each CRLF between two feeds, and pieces of 5 cut
  // records at changing places; the result must be the same as for the whole input at once.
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
    // 0.3 has no exact float, so the bits are compared to catch a difference in rounding. 20 is
    // exact, and plain equality is enough for it.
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
    // Starts as the opposite hand, so that a call which returns true without setting the hand is
    // caught.
    Hand hand = Hand::left;
    EXPECT_TRUE(polloss::handOf(right, hand)) << right;
    EXPECT_EQ(hand, Hand::right) << right;
  }
  for (const char* left : {"L", "lh", "LHCP", "le", "left"}) {
    Hand hand = Hand::right;
    EXPECT_TRUE(polloss::handOf(left, hand)) << left;
    EXPECT_EQ(hand, Hand::left) << left;
  }
  // The word linear is recognised but carries no hand: the result is true with Hand::none. A
  // caller therefore can't take true to mean right or left.
  for (const char* linear : {"linear", " LINEAR "}) {
    Hand hand = Hand::right;
    EXPECT_TRUE(polloss::handOf(linear, hand)) << linear;
    EXPECT_EQ(hand, Hand::none) << linear;
  }
  // Near misses, such as a word cut short or one letter too long, are refused, so matching is on
  // the whole word. V is refused here as well; a list accepts it only when it has antenna tilt
  // columns.
  for (const char* neither : {"", " ", "RL", "RHC", "X", "rightt", "RHCP2", "V", "linearr"}) {
    Hand hand = Hand::right;
    EXPECT_FALSE(polloss::handOf(neither, hand)) << neither;
  }
}

// A header is known by its names: columns in any order, the others carried.
TEST(CsvList, AHeaderNamesTheColumnsAndCarriesTheOthers) {
  // The receive ratio comes first here, so 1,2 must give recrDb 1 and xmitDb 2; reading by
  // position would swap them. Names match in any case, and the two carried columns keep the
  // header's order.
  Reading named = readAll(
      "link,RECR_AR_DB,xmit_ar_db,xmit_sense,recr_sense,site\n"
      "\"up, 1\",1,2,R,R,\"x\"\"y\"\n");
  ASSERT_EQ(firstProblem(named), "");
  ASSERT_EQ(named.rows.size(), 1u);
  EXPECT_EQ(named.rows[0].xmitDb, 2.0f);
  EXPECT_EQ(named.rows[0].recrDb, 1.0f);
  EXPECT_EQ(named.extraNames, (std::vector<std::string>{"link", "site"}));
  EXPECT_EQ(named.rows[0].extras, (std::vector<std::string>{"up, 1", "x\"y"}));

  // Without a header the first four fields have fixed meanings, and the carried ones are named by
  // their position counted from 1, so the fifth field is column5.
  Reading positional = readAll("3,3,R,L,up,\xC3\xA9t\xC3\xA9\n");
  ASSERT_EQ(positional.rows.size(), 1u);
  EXPECT_EQ(positional.extraNames, (std::vector<std::string>{"column5", "column6"}));
  EXPECT_EQ(positional.rows[0].extras[1], "\xC3\xA9t\xC3\xA9");
}

TEST(CsvList, BadRowsNameTheirLineAndTheProblem) {
  const struct {
    std::string input;
    long line;
    // Only the beginning of the message, so a case can leave out a long explanation. Bytes that
    // can't be shown appear escaped, as in R\xE9.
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
      {"3,3,R,L,\xE9\n", 1,
       "column column5 is not UTF-8 text (--encoding latin-1 or cp1252 reads other text)"},
      {"3,3,R,L,a\x1b[2J\n", 1, "control character in column column5"},
      {"3,3,R,L,\xC2\x9B\n", 1, "control character in column column5"},
      {"xmit_ar_db,recr_ar_db,xmit_sense\n3,3,R\n", 1, "header has no column recr_sense"},
      {"xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,a,a\n", 1, "header column 'a' appears twice"},
      {"xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,,a\n", 1, "a header column has no name"},
      {"abc,3,R,L\n", 1, "bad number 'abc' in column xmit_ar_db"},
      {"-3,3,R,L\n", 1,
       "axial ratio '-3' in column xmit_ar_db is below 0 dB: an axial ratio is at least 0 dB "
       "(--signed-ratios reads"},
      {"3,3,R,L\n3,-1e-3,R,L\n", 2, "axial ratio '-0.001' in column recr_ar_db is below 0 dB"},
      {"xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,\n3,3,R,L,x\n", 2,
       "value 'x' in column 5, which the header leaves without a name"},
      {"xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,\n3,3,R,L\n", 2, "4 fields, expected 5"},
      {"xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,tilt_deg\n3,3,R,L,x\n", 2,
       "bad number 'x' in column tilt_deg"},
      {"3,3,RI,LE\n\"3,3,RI,LE\n4,4,RI,LE\n", 2, "unterminated quoted field"},
  };
  for (const auto& c : cases) {
    Reading reading = readAll(c.input);
    // Stops the test here if nothing was reported, since the lines below index the first problem.
    ASSERT_FALSE(reading.problems.empty()) << c.input;
    EXPECT_EQ(reading.problems[0].line, c.line) << c.input;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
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
  // The first line end comes ten bytes after the limit, with a good row behind it. One problem and
  // no rows show that the reader ends there and does not pick up again at the next line.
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
    // 7 and 1500 have no common factor, so the whole parts run through 0 to 1499 without a repeat
    // and all 1500 texts differ. For i = 215, 1505 % 1500 is 5 and the text is 5.53.
    texts.push_back(std::to_string(i * 7 % 1500) + "." + std::to_string(i % 10) + "3");
  }
  std::string input;
  for (std::size_t round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // The first column repeats in the same order each round, while the second moves on by 7: row
      // 0 pairs texts[0] with itself in round 0 and with texts[7] in round 1. Lookups of the two
      // columns thus interleave differently each time.
      input += texts[i] + "," + texts[(i + round * 7) % texts.size()] + ",RI,LE\n";
    }
  }
  Reading reading = readAll(input);
  ASSERT_EQ(reading.rows.size(), 4500u);
  for (std::size_t i = 0; i < reading.rows.size(); ++i) {
    // Each round adds exactly 1500 rows in the order of texts, so the row index modulo 1500 finds
    // the text the row was made from.
    const std::string& xmit = texts[i % 1500];
    float fresh = polloss::convertNumberToken(xmit.data(), xmit.data() + xmit.size()).value;
    ASSERT_EQ(testsupport::bitsOf(reading.rows[i].xmitDb), testsupport::bitsOf(fresh)) << xmit;
  }
}

// A delimiter inside quotes does not count: "x,y";z gives a semicolon although a comma comes
// first. A line without any delimiter, the empty one included, falls back to the comma.
TEST(CsvList, TheFirstLineChoosesTheDelimiter) {
  const struct {
    std::string line;
    char delimiter;
  } cases[] = {
      {"a;b;c", ';'},     {"a,b;c", ','}, {"a\tb", '\t'}, {"a;b\tc", ';'},      {"\"x;y\",z", ','},
      {"\"x,y\";z", ';'}, {"abc", ','},   {"", ','},      {"\"a,b\"\tc", '\t'},
  };
  for (const auto& c : cases) EXPECT_EQ(polloss::delimiterOf(c.line), c.delimiter) << c.line;
}

// One list written in the ways files hold it: each reads as the same row,
// whether the bytes come at once or one at a time.
TEST(CsvList, DialectsReadTheSameList) {
  // The slots 0 to 3 stand for xmit_ar_db, recr_ar_db, xmit_sense and recr_sense. Matching ignores
  // case, so SAT_AR finds sat_ar, and a slot left empty keeps the usual name.
  polloss::ListDialect mapped;
  mapped.names[0] = "gs_ar";
  mapped.names[1] = "SAT_AR";
  mapped.names[2] = "gs_pol";
  mapped.names[3] = "sat_pol";
  // A delimiter set in the dialect overrules the choice by the first line; the cases with an empty
  // dialect leave it to that line.
  polloss::ListDialect semicolon;
  semicolon.delimiter = ';';
  polloss::ListDialect comma;
  comma.delimiter = ',';
  const struct {
    std::string input;
    polloss::ListDialect dialect;
  } cases[] = {
      {"link,xmit_ar_db,recr_ar_db,xmit_sense,recr_sense\nup,3,1.5,R,L\n", {}},
      {"link;xmit_ar_db;recr_ar_db;xmit_sense;recr_sense\nup;3;1.5;R;L\n", {}},
      {"link\txmit_ar_db\trecr_ar_db\txmit_sense\trecr_sense\r\nup\t3\t1.5\tR\tL\r\n", {}},
      {"\xEF\xBB\xBF\n\r\nlink;xmit_ar_db;recr_ar_db;xmit_sense;recr_sense\nup;3;1.5;R;L\n", {}},
      {"link;xmit_ar_db;recr_ar_db;xmit_sense;recr_sense\nup;3;1.5;R;L\n", semicolon},
      {"link,xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,\nup,3,1.5,R,L,\n", {}},
      {"link;xmit_ar_db;recr_ar_db;xmit_sense;recr_sense; ;\nup;3;1.5;R;L;;\n", {}},
      {"link,gs_ar,sat_ar,gs_pol,sat_pol\nup,3,1.5,R,L\n", mapped},
      {"LINK;Gs_Ar;sat_ar;GS_POL;sat_pol\n\"up\";3;1.5;R;L\n", mapped},
      {"link,xmit_ar_db,recr_ar_db,xmit_sense,recr_sense\n\"up\",\"3\",1.5,R,L\n", comma},
  };
  for (const auto& c : cases) {
    for (std::size_t piece : {std::size_t{0}, std::size_t{1}}) {
      SCOPED_TRACE(c.input + " piece " + std::to_string(piece));
      Reading reading = readAll(c.input, piece, c.dialect);
      ASSERT_EQ(firstProblem(reading), "");
      ASSERT_EQ(reading.rows.size(), 1u);
      const polloss::ListRow& row = reading.rows[0];
      EXPECT_EQ(row.line, 2 + (c.input.find("\n\r\n") != std::string::npos ? 2 : 0));
      EXPECT_EQ(row.xmitDb, 3.0f);
      EXPECT_EQ(row.recrDb, 1.5f);
      EXPECT_EQ(row.xmitHand, Hand::right);
      EXPECT_EQ(row.recrHand, Hand::left);
      // Trailing columns with an empty or blank name add nothing to the carried ones as long as
      // their values are empty, so link remains the only extra.
      EXPECT_EQ(reading.extraNames.size(), 1u);
      EXPECT_EQ(row.extras, std::vector<std::string>{"up"});
    }
  }
  // A comma given is a comma, even where the first line has none.
  EXPECT_EQ(firstProblem(readAll("3;3;R;L\n", 0, comma)).rfind("1 field, expected 4", 0), 0u);
}

// A header of the file's own names is one problem, at its line, saying
// what it holds, what a list needs and the option that maps them; nothing
// after it is read.
TEST(CsvList, AHeaderOfOtherNamesIsOneProblem) {
  // With signed ratios the sense columns are not needed, so the message asks for two columns and
  // its --columns hint lists just those.
  polloss::ListDialect signedRatios;
  signedRatios.signedRatios = true;
  // One known name, tilt_deg or the name mapped to it, is enough for a header to count as
  // recognised. The complaint is then about the first missing column, not about the header as a
  // whole.
  polloss::ListDialect mappedTilt;
  mappedTilt.names[4] = "angle";
  const struct {
    std::string input;
    polloss::ListDialect dialect;
    std::string message;
  } cases[] = {
      {"link,gs_ar,sat_ar,gs_pol,sat_pol\nup,3,3,R,L\ndown,x,3,R,L\n",
       {},
       "header not recognised: it names link, gs_ar, sat_ar, gs_pol, sat_pol; a list needs "
       "xmit_ar_db, recr_ar_db, xmit_sense, recr_sense (--columns xmit_ar_db=NAME,"
       "recr_ar_db=NAME,xmit_sense=NAME,recr_sense=NAME maps the file's own names)"},
      {"a,b\n-3,2\n", signedRatios,
       "header not recognised: it names a, b; a list needs xmit_ar_db, recr_ar_db (--columns "
       "xmit_ar_db=NAME,recr_ar_db=NAME maps the file's own names)"},
      {"tilt_deg,a,b,c,d\n", {}, "header has no column xmit_ar_db"},
      {"angle,a,b,c,d\n", mappedTilt, "header has no column xmit_ar_db"},
      {"xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,Xmit_AR_dB\n",
       {},
       "header names Xmit_AR_dB twice"},
      {"xmit_ar_db,recr_ar_db,xmit_sense\n", signedRatios,
       "header names xmit_sense, but with --signed-ratios each hand is the sign of its axial "
       "ratio"},
  };
  for (const auto& c : cases) {
    Reading reading = readAll(c.input, 0, c.dialect);
    // The first input has a bad ratio in its last row, so exactly one problem also proves that the
    // rows below a refused header are not looked at.
    ASSERT_EQ(reading.problems.size(), 1u) << c.input;
    EXPECT_EQ(reading.problems[0].line, 1) << c.input;
    EXPECT_EQ(reading.problems[0].message, c.message) << c.input;
    EXPECT_TRUE(reading.rows.empty()) << c.input;
  }
  // Many names are cut after twelve.
  std::string wide;
  // Builds c0 to c14. The twelfth name is c11, so the list in the message must break off right
  // after it.
  for (int i = 0; i < 15; ++i) wide += (i > 0 ? "," : "") + std::string("c") + std::to_string(i);
  EXPECT_NE(firstProblem(readAll(wide + "\n")).find("c10, c11, ...; a list needs"),
            std::string::npos);
}

// With signed ratios each ratio's sign is its hand and its magnitude the
// ratio, converted as the unsigned text would be.
TEST(CsvList, SignedRatiosCarryTheHand) {
  polloss::ListDialect dialect;
  dialect.signedRatios = true;
  // The sign has to come from the text: 0 and -0 are equal as numbers but give different hands.
  const struct {
    std::string text;
    std::string magnitude;  // the shortest text of the ratio read
    Hand hand;
  } cases[] = {
      {"-3", "3", Hand::left},
      {"3", "3", Hand::right},
      {"-0", "0", Hand::left},
      {"0", "0", Hand::right},
      {"+1.5", "1.5", Hand::right},
      {" -1e-3 ", "0.001", Hand::left},
      {"-9.542425", "9.542425", Hand::left},
  };
  for (const auto& c : cases) {
    // Only the two ratios are required here, so the third field is carried as column3. The 2 has
    // no sign and therefore means a right-hand receiver.
    Reading reading = readAll(c.text + ",2,name\n", 0, dialect);
    ASSERT_EQ(firstProblem(reading), "") << c.text;
    ASSERT_EQ(reading.rows.size(), 1u);
    const polloss::ListRow& row = reading.rows[0];
    std::string magnitude(c.magnitude);
    float expected =
        polloss::convertNumberToken(magnitude.data(), magnitude.data() + magnitude.size()).value;
    // Bits are compared because -0 and 0 are equal as floats; the ratio read from -0 must be the
    // positive zero, with the sign kept in the hand alone.
    EXPECT_EQ(testsupport::bitsOf(row.xmitDb), testsupport::bitsOf(expected)) << c.text;
    EXPECT_EQ(std::string(row.xmitText.text, row.xmitText.length), c.magnitude) << c.text;
    EXPECT_EQ(row.xmitHand, c.hand) << c.text;
    EXPECT_EQ(row.recrHand, Hand::right);
    EXPECT_EQ(reading.extraNames, std::vector<std::string>{"column3"});
  }
  // The minus belongs to the first field, which the header makes the receive ratio, so the hand
  // has to follow the column and not the position.
  Reading named = readAll("recr_ar_db,link,xmit_ar_db\n-2,up,4\n", 0, dialect);
  ASSERT_EQ(named.rows.size(), 1u);
  EXPECT_EQ(named.rows[0].recrHand, Hand::left);
  EXPECT_EQ(named.rows[0].recrDb, 2.0f);
  EXPECT_EQ(named.rows[0].xmitHand, Hand::right);
  EXPECT_EQ(named.rows[0].extras, std::vector<std::string>{"up"});
  EXPECT_EQ(firstProblem(readAll("3\n", 0, dialect)).rfind("1 field, expected 2", 0), 0u);
  // Without them -0 is 0 dB, not below it.
  Reading zero = readAll("-0,3,R,L\n");
  ASSERT_EQ(zero.rows.size(), 1u);
  EXPECT_EQ(zero.rows[0].xmitHand, Hand::right);
}

// A tilt_deg column gives each row its tilt, converted as --tilt converts
// the same decimal.
TEST(CsvList, ATiltColumnGivesEachRowItsTilt) {
  polloss::ListDialect mapped;
  mapped.names[4] = "Angle";
  for (const polloss::ListDialect& dialect : {polloss::ListDialect{}, mapped}) {
    // Slot 4 is the name of the tilt column. The mapped run sets it to Angle and writes angle in
    // the header, so it also checks that case is ignored.
    std::string header = dialect.names[4].empty() ? "tilt_deg" : "angle";
    Reading reading = readAll(header +
                                  ",xmit_ar_db,recr_ar_db,xmit_sense,recr_sense\n"
                                  "30,3,3,R,L\n 1.23456789e1 ,3,3,R,L\n-45.5,3,3,R,L\n",
                              0, dialect);
    ASSERT_EQ(firstProblem(reading), "") << header;
    ASSERT_EQ(reading.rows.size(), 3u);
    EXPECT_TRUE(reading.extraNames.empty());
    const char* texts[] = {"30", "1.23456789e1", "-45.5"};
    // The shortest decimal that gives back the stored float, not the text of the field:
    // 1.23456789e1 has more digits than a float keeps and comes out as 12.345679.
    const char* shortest[] = {"30", "12.345679", "-45.5"};
    for (std::size_t i = 0; i < 3; ++i) {
      std::string text = texts[i];
      // A single value makes an axis of one point, so points[0] is what the option would give for
      // the same text.
      polloss::GridAxis axis = polloss::parseTiltAxis(text);
      EXPECT_EQ(testsupport::bitsOf(reading.rows[i].tiltDeg),
                testsupport::bitsOf(axis.points[0].value))
          << text;
      EXPECT_EQ(std::string(reading.rows[i].tiltText.text, reading.rows[i].tiltText.length),
                shortest[i]);
    }
  }
}

// Carried text in latin-1 or cp1252 becomes UTF-8, the header's names too;
// bytes the encoding leaves undefined, and controls, are problems of their
// record.
TEST(CsvList, CarriedTextIsReadInItsEncoding) {
  // The curly quotes of cp1252, bytes 0x93 and 0x94, are ordinary data to the field rules. Only
  // the ASCII quotes delimit or double, so that case keeps one plain quote between two curly ones.
  const struct {
    std::string field;
    polloss::TextEncoding encoding;
    std::string text;     // the carried value, UTF-8
    std::string problem;  // or the problem
  } cases[] = {
      {"caf\xE9", polloss::TextEncoding::latin1, "caf\xC3\xA9", ""},
      {"caf\xE9", polloss::TextEncoding::cp1252, "caf\xC3\xA9", ""},
      {"\x80 5", polloss::TextEncoding::cp1252, "\xE2\x82\xAC 5", ""},
      {"\"\x93q\"\"\x94\"", polloss::TextEncoding::cp1252, "\xE2\x80\x9Cq\"\xE2\x80\x9D", ""},
      {"caf\xC3\xA9", polloss::TextEncoding::utf8, "caf\xC3\xA9", ""},
      {"a\x81", polloss::TextEncoding::cp1252, "",
       "byte 0x81 in column Libell\xC3\xA9 is not cp1252 text"},
      {"a\x9D", polloss::TextEncoding::cp1252, "",
       "byte 0x9D in column Libell\xC3\xA9 is not cp1252 text"},
      {"a\x85", polloss::TextEncoding::latin1, "", "control character in column Libell\xC3\xA9"},
      {"caf\xE9", polloss::TextEncoding::utf8, "", "column Libell\xE9 is not UTF-8 text"},
  };
  for (const auto& c : cases) {
    polloss::ListDialect dialect;
    dialect.encoding = c.encoding;
    // The header's own name is in the file's encoding too.
    std::string header = c.encoding == polloss::TextEncoding::utf8 && c.problem.empty()
                             ? "Libell\xC3\xA9"
                             : "Libell\xE9";
    Reading reading = readAll(
        "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense," + header + "\n3,3,R,L," + c.field + "\n", 0,
        dialect);
    // Here the header's own name holds a lone 0xE9, which is not UTF-8, so reading already fails
    // at the header. The case's problem text only selects this branch and is not compared.
    if (!c.problem.empty() && c.encoding == polloss::TextEncoding::utf8) {
      EXPECT_EQ(firstProblem(reading), "header column 'Libell\\xE9' is not plain UTF-8 text");
      continue;
    }
    // Checked before the problem cases part ways: the header is converted first, so its names are
    // there in UTF-8 even if the row below it is refused.
    ASSERT_EQ(reading.extraNames, std::vector<std::string>{"Libell\xC3\xA9"}) << c.field;
    if (!c.problem.empty()) {
      EXPECT_EQ(firstProblem(reading), c.problem) << c.field;
      EXPECT_EQ(reading.problems[0].line, 2);
      continue;
    }
    ASSERT_EQ(firstProblem(reading), "") << c.field;
    EXPECT_EQ(reading.rows[0].extras, std::vector<std::string>{c.text});
  }
}

}  // namespace

namespace {

// Builds the string from the stored length, so no terminating zero is needed. It serves the ratio
// and the tilt texts alike.
std::string textOf(const polloss::RatioText& text) { return {text.text, text.length}; }

// Linear antennas: a ratio word makes an antenna linear whatever its sense
// says; the word linear in a sense needs such a ratio.
TEST(CsvList, LinearAntennasHaveAnInfiniteRatioAndNoHand) {
  Reading reading = readAll(
      "linear,3,R,L\n3,INF,L,R\ninf,infinity,linear,LINEAR\n+inf,0,left,linear\n"
      "3,3,linear,L\n3,3,R,V\n1e999,3,R,R\n");
  ASSERT_EQ(reading.rows.size(), 3u);
  const polloss::ListRow& a = reading.rows[0];
  // isinf is true for both signs, hence the second condition.
  EXPECT_TRUE(std::isinf(a.xmitDb) && a.xmitDb > 0);
  EXPECT_EQ(textOf(a.xmitText), "inf");
  // The record says R, but the ratio word wins and the hand is dropped.
  EXPECT_EQ(a.xmitHand, Hand::none);
  EXPECT_EQ(a.recrHand, Hand::left);
  EXPECT_EQ(reading.rows[1].recrHand, Hand::none);
  EXPECT_EQ(reading.rows[1].xmitHand, Hand::left);
  EXPECT_EQ(reading.rows[2].xmitHand, Hand::none);
  EXPECT_EQ(reading.rows[2].recrHand, Hand::none);
  ASSERT_EQ(reading.problems.size(), 4u);
  EXPECT_EQ(reading.problems[0].line, 4);  // linear beside 0 dB
  EXPECT_NE(reading.problems[0].message.find("a linear antenna's axial ratio is linear or inf"),
            std::string::npos);
  EXPECT_EQ(reading.problems[1].line, 5);
  EXPECT_NE(reading.problems[2].message.find("bad sense 'V'"), std::string::npos)
      << "V and H only where the list has antenna tilts";
  EXPECT_NE(reading.problems[3].message.find("bad number '1e999'"), std::string::npos);
}

// For a case with a problem, only that text is compared; the expected ratios, hands and tilts are
// not read.
struct AntennaCase {
  std::string row;  // after the header below
  float xmitDb, recrDb;
  Hand xmitHand, recrHand;
  std::string xmitTilt, recrTilt;  // as shown
  std::string problem;             // a part of it; "" for a row
};

// Each antenna's own tilt, V and H, and what conflicts with them.
TEST(CsvList, AntennaTiltColumnsGiveEachAntennaItsTilt) {
  constexpr float kInf = INFINITY;
  // V and H fill in an empty ratio as infinite and an empty tilt as 90 or 0. A linear antenna's
  // tilt repeats every 180 degrees, so -90 and 270 agree with V and show as 90, while 45 conflicts
  // with it. An elliptical antenna keeps its sign, as -15.5 does, and must have a tilt when the
  // column is there.
  const AntennaCase cases[] = {
      {"3,6,R,L,30,-15.50", 3, 6, Hand::right, Hand::left, "30", "-15.5", ""},
      {",,V,H,,", kInf, kInf, Hand::none, Hand::none, "90", "0", ""},
      {"linear,inf,v,h,-90,180", kInf, kInf, Hand::none, Hand::none, "90", "0", ""},
      {"linear,2,V,R,270,0", kInf, 2, Hand::none, Hand::right, "90", "0", ""},
      {"inf,3,R,L,45,0", kInf, 3, Hand::none, Hand::left, "45", "0", ""},
      {"3,,V,H,,", 0, 0, Hand::none, Hand::none, "", "", "is a linear antenna"},
      {"inf,inf,V,H,45,", 0, 0, Hand::none, Hand::none, "", "", "is linear at 90 degrees"},
      {"3,3,R,L,,0", 0, 0, Hand::none, Hand::none, "", "", "bad number '' in column xmit_tilt_deg"},
      {"3,3,R,L,x,0", 0, 0, Hand::none, Hand::none, "", "", "bad number 'x'"},
      {"3,3,linear,L,0,0", 0, 0, Hand::none, Hand::none, "", "", "linear or inf"},
  };
  for (const AntennaCase& c : cases) {
    Reading reading = readAll(
        "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,xmit_tilt_deg,recr_tilt_deg\n" + c.row + "\n");
    SCOPED_TRACE(c.row);
    if (!c.problem.empty()) {
      ASSERT_EQ(reading.problems.size(), 1u);
      EXPECT_NE(reading.problems[0].message.find(c.problem), std::string::npos)
          << reading.problems[0].message;
      continue;
    }
    ASSERT_EQ(firstProblem(reading), "");
    ASSERT_EQ(reading.rows.size(), 1u);
    const polloss::ListRow& row = reading.rows[0];
    // Exact comparison works because the finite ratios used are small whole numbers and infinity
    // equals itself.
    EXPECT_EQ(row.xmitDb, c.xmitDb);
    EXPECT_EQ(row.recrDb, c.recrDb);
    EXPECT_EQ(row.xmitHand, c.xmitHand);
    EXPECT_EQ(row.recrHand, c.recrHand);
    EXPECT_EQ(textOf(row.xmitTiltText), c.xmitTilt);
    EXPECT_EQ(textOf(row.recrTiltText), c.recrTilt);
    // The stored tilt is the reduced one that is shown, not the number in the field: 270 is held
    // as 90.
    EXPECT_EQ(row.xmitTiltDeg, std::stof(c.xmitTilt));
  }
}

// One antenna's tilt column alone: the other's tilt is 0. The relative
// tilt is one thing: tilt_deg beside an antenna's tilt is refused.
TEST(CsvList, AntennaTiltsAreOptionalButNotBesideTheRowsTilt) {
  Reading one = readAll("xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,recr_tilt_deg\n3,3,R,R,20\n");
  ASSERT_EQ(firstProblem(one), "");
  ASSERT_EQ(one.rows.size(), 1u);
  // The absent column still gets a text, 0, so code that shows a row need not treat the missing
  // tilt as a special case.
  EXPECT_EQ(textOf(one.rows[0].xmitTiltText), "0");
  EXPECT_EQ(one.rows[0].recrTiltDeg, 20);
  Reading both =
      readAll("xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,tilt_deg,xmit_tilt_deg\n3,3,R,R,20,0\n");
  // Each value would be fine by itself; the pair of columns in the header is what is refused, so
  // no row may come out.
  EXPECT_TRUE(both.rows.empty());
  EXPECT_NE(firstProblem(both).find("the relative tilt is the row's, or the difference"),
            std::string::npos)
      << firstProblem(both);
}

}  // namespace
