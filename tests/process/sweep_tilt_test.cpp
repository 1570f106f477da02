// polloss-sweep's tilt, mean and unit options run as a user runs them: the
// exact bytes of each format with the new columns, grids and lists, the
// summary's tilt, the status of a zero factor in each unit, the chart
// against the tilt, and the usage errors that write nothing.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "process/run_sweep.h"

namespace polloss_test {
namespace {

// A directory of its own for the files a test makes, removed afterwards.
class SweepTiltFiles : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so no two tests share a directory and a file left by one
  // cannot satisfy or upset another.
  void SetUp() override {
    dir_ = makeTempDirectory("polloss-tilt");
    // A fatal check, so the test body does not run without a directory. With dir_ empty,
    // path("ROWS") would be "/ROWS", at the root of the file system.
    ASSERT_FALSE(dir_.empty());
  }
  // GoogleTest calls this after a failed test too, so the files go away whatever the outcome.
  void TearDown() override {
    // The single quotes keep the directory's name one word for the shell.
    std::string clean = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(system(clean.c_str()), 0);
  }
  // Builds a name inside the directory without creating anything, which lets a test also ask
  // whether a file was not made.
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_;
};

TEST(SweepTilt, EachFormatWithTheTiltAndMeanColumnsToTheByte) {
  const struct {
    // Leaving out -s gives both senses, as in the JSON case, where one pair of ratios yields a
    // "same" and an "opposite" row.
    std::vector<std::string> args;
    // At 30 degrees the bounds are weighted by cos^2 = 0.75 and sin^2 = 0.25. For the JSON case's
    // same senses, 0.75 x 0.94584 + 0.25 x 0.84350 = 0.92026, which is the -0.3609 dB shown. The
    // last case has a finite maximum of -167.09138 dB and still carries the note xpol_null, so the
    // note does not depend on the printed value being -inf.
    std::string out;
  } cases[] = {
      {{"-x", "1.5", "-r", "3:6:3", "-s", "opposite", "--tilt", "0:90:45", "--mean", "-f", "csv"},
       "xmit_ar_db,recr_ar_db,senses,tilt_deg,min_loss_db,max_loss_db,loss_db,mean_loss_db,note\n"
       "1.5,3,opposite,0,-11.954202,-21.582758,-11.954202,-14.515464,\n"
       "1.5,3,opposite,45,-11.954202,-21.582758,-14.515464,-14.515464,\n"
       "1.5,3,opposite,90,-11.954202,-21.582758,-21.582758,-14.515464,\n"
       "1.5,6,opposite,0,-8.0548525,-12.66308,-8.0548525,-9.774442,\n"
       "1.5,6,opposite,45,-8.0548525,-12.66308,-9.774442,-9.774442,\n"
       "1.5,6,opposite,90,-8.0548525,-12.66308,-12.66308,-9.774442,\n"},
      {{"-x", "1.5", "-r", "3:6:3", "-s", "opposite", "--tilt", "0:90:45", "--mean", "-f", "table"},
       "Xmit AR (dB)  Recr AR (dB)  Senses    Tilt (deg)  Min Loss (dB)  Max Loss (dB)  Loss (dB)"
       "  Mean Loss (dB)  Note\n"
       "         1.5             3  opposite           0         -11.95         -21.58     -11.95"
       "          -14.52\n"
       "         1.5             3  opposite          45         -11.95         -21.58     -14.52"
       "          -14.52\n"
       "         1.5             3  opposite          90         -11.95         -21.58     -21.58"
       "          -14.52\n"
       "         1.5             6  opposite           0          -8.05         -12.66      -8.05"
       "           -9.77\n"
       "         1.5             6  opposite          45          -8.05         -12.66      -9.77"
       "           -9.77\n"
       "         1.5             6  opposite          90          -8.05         -12.66     -12.66"
       "           -9.77\n"},
      {{"-x", "1.5", "-r", "6", "--tilt", "30", "--mean", "-f", "json"},
       "{\"rows\":[\n"
       "{\"xmit_ar_db\":1.5,\"recr_ar_db\":6,\"senses\":\"same\",\"tilt_deg\":30,"
       "\"min_loss_db\":-0.24183089,\"max_loss_db\":-0.73914963,\"loss_db\":-0.36092404,"
       "\"mean_loss_db\":-0.48337555,\"note\":null},\n"
       "{\"xmit_ar_db\":1.5,\"recr_ar_db\":6,\"senses\":\"opposite\",\"tilt_deg\":30,"
       "\"min_loss_db\":-8.0548525,\"max_loss_db\":-12.66308,\"loss_db\":-8.830089,"
       "\"mean_loss_db\":-9.774442,\"note\":null}\n]}\n"},
      // --mean alone: one more column, the rows as without it.
      {{"-x", "3", "-r", "3", "-s", "opposite", "--mean"},
       "xmit_ar_db,recr_ar_db,senses,min_loss_db,max_loss_db,mean_loss_db,note\n"
       "3,3,opposite,-9.569945,-167.09138,-12.580246,xpol_null\n"},
  };
  for (const auto& c : cases) {
    Outcome o = runSweep(c.args);
    // The description of the run is attached to each check because the cases share one loop, and a
    // bare difference would not say which command produced it.
    EXPECT_EQ(o.out, c.out) << o.describe();
    EXPECT_EQ(o.err, "") << o.describe();
    EXPECT_EQ(o.exitCode, 0) << o.describe();
  }
}

// Units change the loss columns and their headings, not the rows or the notes.
TEST(SweepTilt, RatioAndPercentColumnsToTheByte) {
  Outcome ratio =
      runSweep({"-x", "3", "-r", "3", "--tilt", "0:90:90", "--units", "ratio", "-f", "table"});
  // The table prints ratios with all their digits where it rounds dB to two decimals; a null's
  // 1.9537166e-17 would otherwise read 0.00. That figure is the -167.09 dB of the same pair in the
  // dB outputs. The 0.99999994 of two matched antennas is the float just below 1.
  EXPECT_EQ(ratio.out,
            "Xmit AR (dB)  Recr AR (dB)  Senses    Tilt (deg)  Min Loss (ratio)  Max Loss (ratio)"
            "    Loss (ratio)  Note\n"
            "           3             3  same               0        0.99999994        0.88959074"
            "      0.99999994\n"
            "           3             3  same              90        0.99999994        0.88959074"
            "      0.88959074\n"
            "           3             3  opposite           0       0.110409245     1.9537166e-17"
            "     0.110409245  xpol_null\n"
            "           3             3  opposite          90       0.110409245     1.9537166e-17"
            "   1.9537166e-17  xpol_null\n")
      << ratio.describe();
  EXPECT_EQ(ratio.exitCode, 0);
  // Tilts -90 and 90 must give the same loss, since an ellipse turned by 180 degrees is the same
  // ellipse. The negative start also shows that a range may begin below zero.
  Outcome percent = runSweep({"-x", "3", "-r", "3", "-s", "opposite", "--tilt", "-90:90:90",
                              "--units", "percent", "--mean", "-f", "json"});
  // Percent is 100 times the ratio: 0.110409245 becomes 11.040924. The mean, 5.520462, is half of
  // that because the other bound is practically zero.
  EXPECT_EQ(percent.out,
            "{\"rows\":[\n"
            "{\"xmit_ar_db\":3,\"recr_ar_db\":3,\"senses\":\"opposite\",\"tilt_deg\":-90,"
            "\"min_loss_pct\":11.040924,\"max_loss_pct\":1.9537166e-15,"
            "\"loss_pct\":1.9537166e-15,\"mean_loss_pct\":5.520462,\"note\":\"xpol_null\"},\n"
            "{\"xmit_ar_db\":3,\"recr_ar_db\":3,\"senses\":\"opposite\",\"tilt_deg\":0,"
            "\"min_loss_pct\":11.040924,\"max_loss_pct\":1.9537166e-15,"
            "\"loss_pct\":11.040924,\"mean_loss_pct\":5.520462,\"note\":\"xpol_null\"},\n"
            "{\"xmit_ar_db\":3,\"recr_ar_db\":3,\"senses\":\"opposite\",\"tilt_deg\":90,"
            "\"min_loss_pct\":11.040924,\"max_loss_pct\":1.9537166e-15,"
            "\"loss_pct\":1.9537166e-15,\"mean_loss_pct\":5.520462,\"note\":\"xpol_null\"}\n]}\n")
      << percent.describe();
  EXPECT_EQ(percent.exitCode, 0);
}

// A zero factor is a value in every unit: -inf dB (JSON null, the row a
// null), 0 as a ratio and in percent; status 0 throughout. (Status 3 needs a
// NaN factor, which no grid gives.)
TEST(SweepTilt, AZeroFactorIsANullInEveryUnit) {
  // 9.542425 dB is an axial ratio of 3. Two such antennas of opposite senses have a best factor of
  // 1 - 0.6^2 = 0.64, or -1.938 dB, and at 90 degrees the factor comes out as exactly 0. The 3 dB
  // pair of the test above stops at 1.95e-17, so it would not exercise the infinite value.
  const std::vector<std::string> pair = {"-x", "9.542425", "-r",     "9.542425",
                                         "-s", "opposite", "--tilt", "0:90:90"};
  // Works on a copy of the pair's arguments, so the options of one run do not carry over into the
  // next.
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = pair;
    args.insert(args.end(), more.begin(), more.end());
    return runSweep(args);
  };
  Outcome db = with({"-f", "json"});
  EXPECT_EQ(db.exitCode, 0) << db.describe();
  // max_loss_db is null in both rows, since the bound does not depend on the tilt, while loss_db
  // is null in the 90 degree row alone. JSON has no way to write an infinity, so the note tells
  // this null from an absent value.
  EXPECT_EQ(
      db.out,
      "{\"rows\":[\n"
      "{\"xmit_ar_db\":9.542425,\"recr_ar_db\":9.542425,\"senses\":\"opposite\",\"tilt_deg\":0,"
      "\"min_loss_db\":-1.9382004,\"max_loss_db\":null,\"loss_db\":-1.9382004,"
      "\"note\":\"xpol_null\"},\n"
      "{\"xmit_ar_db\":9.542425,\"recr_ar_db\":9.542425,\"senses\":\"opposite\",\"tilt_deg\":90,"
      "\"min_loss_db\":-1.9382004,\"max_loss_db\":null,\"loss_db\":null,"
      "\"note\":\"xpol_null\"}\n]}\n");
  EXPECT_EQ(db.err, "");
  Outcome csv = with({"-f", "csv"});
  EXPECT_EQ(csv.exitCode, 0) << csv.describe();
  // CSV can spell the infinity, so the fields that are null in JSON read -inf here.
  EXPECT_EQ(csv.out,
            "xmit_ar_db,recr_ar_db,senses,tilt_deg,min_loss_db,max_loss_db,loss_db,note\n"
            "9.542425,9.542425,opposite,0,-1.9382004,-inf,-1.9382004,xpol_null\n"
            "9.542425,9.542425,opposite,90,-1.9382004,-inf,-inf,xpol_null\n");
  Outcome ratio = with({"--units", "ratio"});
  EXPECT_EQ(ratio.exitCode, 0) << ratio.describe();
  // As a ratio the null is an ordinary 0 and needs no special spelling; the note stays, so a
  // reader can find nulls the same way in each unit.
  EXPECT_EQ(ratio.out,
            "xmit_ar_db,recr_ar_db,senses,tilt_deg,min_loss_ratio,max_loss_ratio,loss_ratio,note\n"
            "9.542425,9.542425,opposite,0,0.64,0,0.64,xpol_null\n"
            "9.542425,9.542425,opposite,90,0.64,0,0,xpol_null\n");
  EXPECT_EQ(ratio.err, "");
  Outcome percent = with({"--units", "percent", "--summary"});
  EXPECT_EQ(percent.exitCode, 0) << percent.describe();
  // With CSV rows the summary goes to standard error, which keeps standard output a clean table.
  // The null row is left out of best and worst, so both name tilt 0 with 64 percent, and it gets a
  // line of its own with an empty loss and tilt 90. It still counts among the 2 rows, and
  // degenerate_rows stays 0.
  EXPECT_EQ(
      percent.err,
      "case,senses,loss_pct,xmit_ar_db,recr_ar_db,tilt_deg,rows_at_extreme,rows,degenerate_rows\n"
      "best,opposite,64,9.542425,9.542425,0,1,2,0\n"
      "worst,opposite,64,9.542425,9.542425,0,1,2,0\n"
      "xpol_null,opposite,,9.542425,9.542425,90,1,2,0\n");
}

// Every list row gives one row per tilt, its carried-through columns with
// it; the tilt is written as given.
TEST(SweepTilt, AListRowRepeatsForEveryTilt) {
  // The lower-case r of the second row has to come out as RHCP, like the full name in the first.
  const std::string list =
      "link,xmit_ar_db,recr_ar_db,xmit_sense,recr_sense\nup,3,3,RHCP,LHCP\ndown,1.5,3,r,r\n";
  Outcome swept = runSweep({"-i", "-", "--tilt", "0.0:90:45.0", "--mean"}, list);
  // Two list rows and three tilts make six rows, with the tilt varying fastest, so the rows of one
  // link stay together. The tilts carry the decimals of the range as typed: 0.0 and 45.0 turn the
  // stop of 90 into 90.0.
  EXPECT_EQ(swept.out,
            "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,tilt_deg,min_loss_db,max_loss_db,loss_db,"
            "mean_loss_db,note,link\n"
            "3,3,RHCP,LHCP,0.0,-9.569945,-167.09138,-9.569945,-12.580246,xpol_null,up\n"
            "3,3,RHCP,LHCP,45.0,-9.569945,-167.09138,-12.580246,-12.580246,xpol_null,up\n"
            "3,3,RHCP,LHCP,90.0,-9.569945,-167.09138,-167.09138,-12.580246,xpol_null,up\n"
            "1.5,3,RHCP,RHCP,0.0,-0.030270686,-0.28614983,-0.030270686,-0.15632604,,down\n"
            "1.5,3,RHCP,RHCP,45.0,-0.030270686,-0.28614983,-0.15632604,-0.15632604,,down\n"
            "1.5,3,RHCP,RHCP,90.0,-0.030270686,-0.28614983,-0.28614983,-0.15632604,,down\n")
      << swept.describe();
  EXPECT_EQ(swept.exitCode, 0);
  // One tilt instead of a range, so the row count stays that of the list and the summary has a
  // single row for each sense.
  Outcome single = runSweep({"-i", "-", "--tilt", "30", "-f", "table", "--summary"}, list);
  EXPECT_EQ(single.out,
            "link         Xmit AR (dB)     Recr AR (dB)  Xmit Sense  Recr Sense  Tilt (deg)"
            "  Min Loss (dB)  Max Loss (dB)  Loss (dB)  Note\n"
            "up                      3                3  RHCP        LHCP                30"
            "          -9.57        -167.09     -10.82  xpol_null\n"
            "down                  1.5                3  RHCP        RHCP                30"
            "          -0.03          -0.29      -0.09\n"
            "\n"
            "Summary, same senses: 1 row\n"
            "  Best case  (loss nearest 0 dB):        -0.09 dB at line 3 (link down), xmit 1.5 dB,"
            " recr 3 dB, tilt 30 deg\n"
            "  Worst case (most negative loss):       -0.09 dB at line 3 (link down), xmit 1.5 dB,"
            " recr 3 dB, tilt 30 deg\n"
            "\n"
            "Summary, opposite senses: 1 row\n"
            "  Best case  (loss nearest 0 dB):       -10.82 dB at line 2 (link up), xmit 3 dB,"
            " recr 3 dB, tilt 30 deg\n"
            "  Worst case (most negative loss):      -10.82 dB at line 2 (link up), xmit 3 dB,"
            " recr 3 dB, tilt 30 deg\n")
      << single.describe();
}

// The worst case of a tilt sweep, in the JSON document: at 90 degrees of
// the resolved pair, the 90 degrees of the null pair named as a null.
TEST(SweepTilt, TheSummaryNamesTheTiltOfTheWorstCase) {
  // Receive ratios 3 and 6 at the tilts 0, 30, 60 and 90 make the 8 rows the summary counts.
  Outcome o = runSweep(
      {"-x", "3", "-r", "3:6:3", "-s", "opposite", "--tilt", "0:90:30", "--summary", "-f", "json"});
  EXPECT_EQ(o.exitCode, 0) << o.describe();
  // Cuts the document at its summary, leaving the rows to the format test. Should the summary be
  // absent, substr throws on npos and the test fails.
  std::string summary = o.out.substr(o.out.find("\"summary\""));
  // The 3 against 3 dB row at 90 degrees has the lowest loss of the eight but is a null, so
  // "worst" passes over it to 3 against 6 dB at the same tilt, -16.43 dB.
  EXPECT_EQ(summary,
            "\"summary\":[\n{\"senses\":\"opposite\",\"rows\":8,\"degenerate_rows\":0,"
            "\"best\":{\"loss_db\":-6.54387,\"xmit_ar_db\":3,\"recr_ar_db\":6,\"tilt_deg\":0,"
            "\"rows_at_extreme\":1},"
            "\"worst\":{\"loss_db\":-16.428308,\"xmit_ar_db\":3,\"recr_ar_db\":6,\"tilt_deg\":90,"
            "\"rows_at_extreme\":1},"
            "\"xpol_null\":{\"xmit_ar_db\":3,\"recr_ar_db\":3,\"tilt_deg\":90,\"rows_at_extreme\":"
            "1}}\n]}\n");
}

// The chart against the tilt is well formed (xmllint), has a curve per
// receive ratio with a point per tilt, and the rows are the same as without
// it.
TEST_F(SweepTiltFiles, TheChartAgainstTheTiltIsWellFormed) {
  std::string svg = path("tilt.svg");
  // Receive ratios 2, 3 and 4 give three curves, and 0 to 180 in steps of 10 gives 19 points on
  // each; the counts below rest on these ranges.
  Outcome o = runSweep({"-x", "3", "-r", "2:4:1", "-s", "opposite", "--tilt", "0:180:10", "--svg",
                        svg, "--floor", "-50"});
  EXPECT_EQ(o.exitCode, 0) << o.describe();
  // The second run has neither --svg nor --floor: the floor limits what is drawn and must leave
  // the printed rows as they are.
  EXPECT_EQ(o.out,
            runSweep({"-x", "3", "-r", "2:4:1", "-s", "opposite", "--tilt", "0:180:10"}).out);
  std::string check = "xmllint --noout '" + svg + "' 2>&1";
  // A nonzero status also results when xmllint is not installed, so the test needs that tool on
  // the path.
  EXPECT_EQ(system(check.c_str()), 0) << "xmllint rejects " << fileContents(svg);
  std::string chart = fileContents(svg);
  // Captures the path data of each curve. The pattern expects the attributes class, stroke and d
  // in that order, so a change in how the chart writes them has to be matched here.
  std::regex curve(R"re(<path class="tilt-loss" stroke="[^"]*" d="([^"]*)")re");
  std::vector<std::string> paths;
  // The default-constructed iterator marks the end of the matches.
  for (std::sregex_iterator it(chart.begin(), chart.end(), curve), end; it != end; ++it) {
    paths.push_back((*it)[1]);
  }
  // Fatal, because the point counts below would pass unnoticed over an empty list.
  ASSERT_EQ(paths.size(), 3u) << chart;
  for (const std::string& d : paths) {
    // One move or line command per tilt: 1 M and 18 L, or more moves if a curve is broken, add up
    // to 19 as long as no point is dropped.
    EXPECT_EQ(std::count_if(d.begin(), d.end(), [](char c) { return c == 'M' || c == 'L'; }), 19);
  }
  // The 3 against 3 dB curve falls to about -167 dB at 90 degrees, far below the floor, so the
  // chart has to say that it was cut.
  EXPECT_NE(chart.find("clipped at -50 dB"), std::string::npos)
      << "3 dB against 3 dB reaches the null";
}

// ROWS and SVG stand for files in the test's directory: none may be made.
TEST_F(SweepTiltFiles, UsageErrorsWriteNothing) {
  // The row limit for a chart is checked against the full product: 101 x 101 ratios, 2 senses and
  // 91 tilts make 1856582 rows. The value 3e38 would still fit a float, yet it is refused as a
  // tilt, so the accepted range is narrower than that of the type.
  const struct {
    std::vector<std::string> args;
    // The start of the message, without the program's name.
    std::string message;
  } cases[] = {
      {{"-x", "3", "-r", "3", "--tilt", "abc"},
       "--tilt 'abc': the tilt is not a plain decimal number"},
      {{"-i", "-", "--tilt", "abc"}, "--tilt 'abc': the tilt is not a plain decimal number"},
      {{"-x", "3", "-r", "3", "--tilt", "0:90:0"}, "--tilt '0:90:0': STEP must not be 0"},
      {{"-i", "-", "--tilt", "0:90:0"}, "--tilt '0:90:0': STEP must not be 0"},
      {{"-x", "3", "-r", "3", "--tilt", "90:0:10"}, "--tilt '90:0:10': empty range"},
      {{"-x", "3", "-r", "3", "--tilt", "0:90"},
       "--tilt '0:90': expected one value or START:STOP:STEP"},
      {{"-x", "3", "-r", "3", "--tilt", "1e41"}, "--tilt '1e41': the tilt is out of range"},
      {{"-x", "3", "-r", "3", "--xmit-tilt", "3e38"},
       "--xmit-tilt '3e38': the tilt is out of range"},
      {{"-x", "3", "-r", "3", "--recr-tilt", "1e41"},
       "--recr-tilt '1e41': the tilt is out of range"},
      {{"-x", "3", "-r", "3", "--tilt", ""},
       "--tilt '': expected a tilt in degrees or START:STOP:STEP"},
      {{"-x", "3", "-r", "3", "--units", "dB"}, "--units 'dB': expected db, ratio or percent"},
      {{"-i", "-", "--units", "linear"}, "--units 'linear': expected db, ratio or percent"},
      {{"-x", "0:10:0.1", "-r", "0:10:0.1", "--tilt", "0:90:1", "--svg", "SVG"},
       "--svg: the grid has 1856582 rows, more than 1000000 can be drawn"},
      {{"-x", "0:1:1", "-r", "0:1:1", "--tilt", "0:90:30", "--svg", "SVG"},
       "--svg: a chart against the tilt has one curve per receive (or transmit) axial ratio"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    // Each case names an output file, so a run that opened it before checking its options would
    // leave it behind and be caught.
    args.insert(args.end(), {"-o", "ROWS"});
    for (std::string& a : args) {
      if (a == "ROWS" || a == "SVG") a = path(a);
    }
    // The input is a valid row, so the refusals of the list cases come from the option and not
    // from the data.
    Outcome o = runSweep(args, "3,3,R,L\n");
    SCOPED_TRACE(c.message);
    EXPECT_EQ(o.exitCode, 2) << o.describe();
    EXPECT_EQ(o.out, "");
    // Searching backwards from position 0 can match at the start alone, which makes this a test
    // for a prefix.
    EXPECT_EQ(o.err.rfind("polloss-sweep: " + c.message, 0), 0u) << o.describe();
    // The first newline must be the last character. On empty text both sides would be npos and
    // agree, but the prefix check above already fails then.
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "one line: " << o.describe();
    struct stat info {};
    // stat fails for a name that does not exist, so a nonzero result is the wanted one. Both names
    // are checked in each case, including those that do not ask for a chart.
    EXPECT_NE(stat(path("ROWS").c_str(), &info), 0) << "a file was made";
    EXPECT_NE(stat(path("SVG").c_str(), &info), 0) << "a file was made";
  }
}

}  // namespace
}  // namespace polloss_test
