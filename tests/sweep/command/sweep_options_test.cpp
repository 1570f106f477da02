/*
 * Turns command lines into sweep options and checks either the settings that come back or the
 * failure that is thrown. Every case goes through one helper that builds a C-style argument
 * vector, so the cases hold just the words after the program name. Accepted lines show the
 * spellings, the defaults and how a list's layout is described; refused lines stand in a table
 * that pairs each one with the start of its message.
 */
#include "sweep/command/sweep_options.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sweep/sweep_failure.h"

namespace {

using polloss::OutputFormat;
using polloss::SenseChoice;
using polloss::SweepFailure;
using polloss::SweepOptions;

// Takes the words by value, because it adds the program name and hands out writable pointers into
// them. Strings and array are gone on return while the tests still read the result, so options
// that kept pointers into argv would dangle.
SweepOptions parsed(std::vector<std::string> words) {
  // The name goes in before the pointers are taken: inserting moves the strings and would leave
  // earlier pointers invalid.
  words.insert(words.begin(), "polloss-sweep");
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& w : words) argv.push_back(w.data());
  // argv ends in a null pointer as main's does, and argc leaves it out: {"-h"} gives argc 2 and
  // three pointers.
  argv.push_back(nullptr);
  return polloss::parseSweepOptions(static_cast<int>(words.size()), argv.data());
}

// A value may be the next word, follow '=' or, after a short option, be attached to the letter, as
// in -ftable and -j1.
TEST(SweepOptions, GridsListsAndTheirSettings) {
  SweepOptions grid = parsed({"--xmit", "3", "--recr=0:6:1", "-s", "same", "--summary"});
  EXPECT_EQ(grid.xmitAxis, "3");
  EXPECT_EQ(grid.recrAxis, "0:6:1");
  EXPECT_EQ(grid.senses, SenseChoice::same);
  EXPECT_TRUE(grid.summary);
  // Without -f the format stays empty instead of taking a default, so no choice can be told from a
  // choice.
  EXPECT_FALSE(grid.format.has_value());

  SweepOptions list = parsed({"-i", "pairs.csv", "-f", "json", "-o", "out.json", "-k"});
  EXPECT_EQ(list.inputPath, "pairs.csv");
  EXPECT_EQ(list.format, OutputFormat::json);
  EXPECT_EQ(list.outputPath, "out.json");
  EXPECT_TRUE(list.keepGoing);
  // The default has to come from leaving -s out, since --input refuses an explicit one.
  EXPECT_EQ(list.senses, SenseChoice::both);

  SweepOptions chart = parsed({"-x", "0:2:1", "-r", "3", "--svg", "c.svg", "-ftable"});
  EXPECT_EQ(chart.svgPath, "c.svg");
  EXPECT_EQ(chart.format, OutputFormat::table);

  SweepOptions apart = parsed({"-x", "1", "-r", "2", "--summary-file", "s.csv", "--svg", "c.svg",
                               "--floor=-60"});
  // --summary-file turns the summary on by itself, without --summary.
  EXPECT_TRUE(apart.summary);
  EXPECT_EQ(apart.summaryPath, "s.csv");
  EXPECT_EQ(apart.floorDb, -60.0);
  EXPECT_TRUE(parsed({"--summary", "-x", "1", "-r", "2"}).summary) << "exact, though --summary-file begins so too";
  // A long name may be cut as long as it fits one option: --flo and --sv do, while --s fits
  // several and is refused in the table below.
  EXPECT_EQ(parsed({"--flo=-5", "--sv=c.svg", "-x", "1", "-r", "2"}).floorDb, -5.0);

  // Zero can stand for an absent --jobs because a typed 0 is refused.
  EXPECT_EQ(parsed({"-x", "1", "-r", "2"}).jobs, 0u) << "0: one per online processor";
  EXPECT_EQ(parsed({"-x", "1", "-r", "2", "--jobs", "7"}).jobs, 7u);
  EXPECT_EQ(parsed({"-j1", "-i", "-"}).jobs, 1u);
  EXPECT_EQ(parsed({"--jobs=256", "-i", "-"}).jobs, 256u);

  // Help and version need neither a grid nor a list, though an empty command line is refused for
  // its missing --xmit.
  EXPECT_TRUE(parsed({"-h"}).help);
  EXPECT_TRUE(parsed({"--version"}).version);
}

// How a list is written: its names, its delimiter, its encoding, its signs.
TEST(SweepOptions, ListDialects) {
  SweepOptions plain = parsed({"-i", "f.csv"});
  EXPECT_EQ(plain.dialect.delimiter, 0) << "unset: the first line decides";
  EXPECT_EQ(plain.dialect.encoding, polloss::TextEncoding::utf8);
  EXPECT_FALSE(plain.dialect.signedRatios);
  // An empty name marks a column that has not been mapped.
  for (const std::string& name : plain.dialect.names) EXPECT_EQ(name, "");

  SweepOptions mapped =
      parsed({"-i", "f.csv", "--columns", "recr_sense=Sat Pol,xmit_ar_db=gs=ar,tilt_deg=angle"});
  // An item fills the slot of its list column, not of its place in the option: recr_sense comes
  // first but lands in slot 3, and slot 1, which no item names, stays empty.
  EXPECT_EQ(mapped.dialect.names[0], "gs=ar") << "the first '=' splits an item";
  EXPECT_EQ(mapped.dialect.names[1], "");
  EXPECT_EQ(mapped.dialect.names[3], "Sat Pol");
  EXPECT_EQ(mapped.dialect.names[4], "angle");

  const struct {
    const char* value;
    char delimiter;
  } delimiters[] = {{";", ';'}, {",", ','}, {"tab", '\t'}, {"\t", '\t'}};
  // Tab can be given as a word or as the character itself.
  for (const auto& d : delimiters) {
    EXPECT_EQ(parsed({"-i", "f", "--delimiter", d.value}).dialect.delimiter, d.delimiter)
        << d.value;
  }
  const struct {
    const char* value;
    polloss::TextEncoding encoding;
  } encodings[] = {
      {"utf-8", polloss::TextEncoding::utf8},     {"UTF8", polloss::TextEncoding::utf8},
      {"latin-1", polloss::TextEncoding::latin1}, {"ISO-8859-1", polloss::TextEncoding::latin1},
      {"cp1252", polloss::TextEncoding::cp1252},  {"Windows-1252", polloss::TextEncoding::cp1252}};
  // Several spellings lead to one encoding: utf-8 and UTF8 differ in both case and hyphen.
  for (const auto& e : encodings) {
    EXPECT_EQ(parsed({"-i", "f", "--encoding", e.value}).dialect.encoding, e.encoding) << e.value;
  }
  SweepOptions signedRatios =
      parsed({"-i", "f", "--signed-ratios", "--columns", "xmit_ar_db=a,recr_ar_db=b"});
  EXPECT_TRUE(signedRatios.dialect.signedRatios);
}

// A message about a bad value uses the long name even when the short one was typed (-f xml is
// reported as --format), while a missing value is reported under the name as typed. The word after
// an option that needs a value is taken even if it begins with a dash, so --jobs -2 complains of
// '-2' and not of an unknown option.
TEST(SweepOptions, UsageErrorsNameTheBadArgument) {
  // In --columns, the list's own names must match in case (XMIT_AR_DB is refused), but the file's
  // names clash regardless of case, so a and A count as one column mapped twice. A trailing comma
  // leaves an empty last item, which is an error.
  const struct {
    std::vector<std::string> words;
    // The start of the expected message; a row may stop short of the full text.
    const char* message;
  } cases[] = {
      {{"--bogus"}, "--bogus: unknown option"},
      {{"--bogus=1", "-x", "1"}, "--bogus: unknown option"},
      {{"-z"}, "-z: unknown option"},
      {{"-x"}, "-x needs a value"},
      {{"--recr"}, "--recr needs a value"},
      {{"-x", "1", "-r", "2", "--senses", "left"},
       "--senses 'left': expected same, opposite or both"},
      {{"-x", "1", "-r", "2", "-f", "xml"}, "--format 'xml': expected table, csv or json"},
      {{"-x", "1", "-r", "2", "extra"}, "'extra': unexpected argument"},
      {{"-x", "1"}, "--recr is missing"},
      {{"-r", "1"}, "--xmit is missing"},
      {{}, "--xmit is missing"},
      {{"-i", "f.csv", "-x", "1"}, "--input cannot be combined with --xmit, --recr or --senses"},
      {{"-i", "f.csv", "-s", "same"}, "--input cannot be combined"},
      {{"-x", "1", "-r", "2", "--key", "link"}, "--key needs --input"},
      {{"-i", "f.csv", "--key="}, "--key"},
      {{"-x", "1", "-r", "2", "--svg", "-"}, "--svg '-': the rows already go to standard output"},
      {{"-x", "", "-r", "2"}, "--xmit '': expected a value or START:STOP:STEP"},
      {{"--s", "same"},
       "--s: ambiguous option (could be --senses, --signed-ratios, --svg, --summary, "
       "--summary-file)"},
      {{"-x", "1", "-r", "2", "--columns", "xmit_ar_db=a"}, "--columns needs --input"},
      {{"-x", "1", "-r", "2", "--delimiter", ";"}, "--delimiter needs --input"},
      {{"-x", "1", "-r", "2", "--encoding", "utf-8"}, "--encoding needs --input"},
      {{"-x", "1", "-r", "2", "--signed-ratios"}, "--signed-ratios needs --input"},
      {{"-i", "f", "--delimiter", "|"}, "--delimiter '|': expected ';', tab or ','"},
      {{"-i", "f", "--delimiter", ";;"}, "--delimiter ';;': expected"},
      {{"-i", "f", "--encoding", "ascii"}, "--encoding 'ascii': expected latin-1, cp1252 or utf-8"},
      {{"-i", "f", "--columns", "xmit_ar_db"}, "--columns 'xmit_ar_db': expected NAME=COLUMN"},
      {{"-i", "f", "--columns", "xmit_ar_db="}, "--columns 'xmit_ar_db=': expected NAME=COLUMN"},
      {{"-i", "f", "--columns", "=a"}, "--columns '=a': expected NAME=COLUMN"},
      {{"-i", "f", "--columns", "xmit_ar_db=a,"}, "--columns '': expected NAME=COLUMN"},
      {{"-i", "f", "--columns", "ratio=a"}, "--columns: 'ratio' is not a list column"},
      {{"-i", "f", "--columns", "XMIT_AR_DB=a"}, "--columns: 'XMIT_AR_DB' is not a list column"},
      {{"-i", "f", "--columns", "xmit_ar_db=a,xmit_ar_db=b"},
       "--columns: xmit_ar_db is mapped twice"},
      {{"-i", "f", "--columns", "xmit_ar_db=a,recr_ar_db=A"},
       "--columns: the file's column 'A' is mapped twice"},
      {{"-i", "f", "--signed-ratios", "--columns", "recr_sense=pol"},
       "--columns: recr_sense cannot be mapped with --signed-ratios"},
      {{"--sum"}, "--sum: ambiguous option (could be --summary, --summary-file)"},
      {{"--form=csv", "--bogus"}, "--bogus: unknown option"},
      {{"-x", "1", "-r", "2", "--floor", "-60"}, "--floor needs --svg"},
      {{"-x", "1", "-r", "2", "--svg", "c.svg", "--floor", "5"}, "--floor '5': expected a loss"},
      {{"-x", "1", "-r", "2", "--svg", "c.svg", "--floor", "nan"}, "--floor 'nan': expected"},
      {{"-x", "1", "-r", "2", "--summary-file", "-"}, "--summary-file '-': the rows already go"},
      {{"-x", "1", "-r", "2", "--jobs", "0"},
       "--jobs '0': expected a number of threads from 1 to 256"},
      {{"-x", "1", "-r", "2", "--jobs", "-2"}, "--jobs '-2': expected a number of threads"},
      {{"-x", "1", "-r", "2", "--jobs", "257"}, "--jobs '257': expected a number of threads"},
      {{"-x", "1", "-r", "2", "--jobs", "99999999999999999999"},
       "--jobs '99999999999999999999': expected"},
      {{"-x", "1", "-r", "2", "-j", "two"}, "--jobs 'two': expected a number of threads"},
      {{"-x", "1", "-r", "2", "-j", "+2"}, "--jobs '+2': expected a number of threads"},
      {{"-x", "1", "-r", "2", "-j", ""}, "--jobs '': expected a number of threads"},
      {{"-x", "1", "-r", "2", "-j"}, "-j needs a value"},
  };
  for (const auto& c : cases) {
    std::string shown;
    // Joined so that a failing row can be told from the others.
    for (const auto& w : c.words) shown += w + " ";
    try {
      parsed(c.words);
      // Reached when the parser returns without throwing. The failure is recorded and the loop
      // goes on, so one accepted row does not hide the rest.
      ADD_FAILURE() << shown << ": accepted";
    } catch (const SweepFailure& failure) {
      EXPECT_EQ(failure.exitStatus, polloss::kSweepUsage) << shown;
      // Searching backwards from position 0 can match at the start alone, which makes this a
      // prefix test.
      EXPECT_EQ(failure.message.rfind(c.message, 0), 0u) << shown << "-> " << failure.message;
    }
  }
}

}  // namespace
