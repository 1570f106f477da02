// polloss-sweep run as a user runs it: its options, its output files, its
// list input, its chart and its exit statuses.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "process/run_sweep.h"

namespace polloss_test {
namespace {

// A directory of its own for the files a test makes, removed afterwards.
class SweepFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeTempDirectory("polloss-sweep");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    for (const std::string& file : made_) unlink(file.c_str());
    rmdir(dir_.c_str());
  }
  std::string path(const std::string& name) {
    made_.push_back(dir_ + "/" + name);
    return made_.back();
  }
  static void write(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }
  std::string dir_;
  std::vector<std::string> made_;
};

// 9.542425 dB against itself with opposite senses has a zero factor: where
// polloss stops with a math error the sweep writes the limit, -inf dB, as a
// null, and every row is computed (status 0). Status 3 is left for a NaN
// factor, which no grid or list the sweep reads can give (its axial ratios
// and tilts are finite or linear); the format tests show it from rows made
// by hand.
const std::string kSmallGridCsv =
    "xmit_ar_db,recr_ar_db,senses,min_loss_db,max_loss_db,note\n"
    "3.000000,9.542425,same,-0.3816811,-1.8705807,\n"
    "9.542425,9.542425,same,0,-4.436975,\n"
    "3.000000,9.542425,opposite,-4.559851,-10.750279,\n"
    "9.542425,9.542425,opposite,-1.9382004,-inf,xpol_null\n";

TEST(SweepCommand, AGridToAPipeIsCsvAndAZeroFactorIsANullWithStatusZero) {
  Outcome o = runSweep({"--xmit", "3:9.542425:6.542425", "--recr", "9.542425"});
  EXPECT_EQ(o.out, kSmallGridCsv) << o.describe();
  EXPECT_EQ(o.err, "") << o.describe();
  EXPECT_EQ(o.exitCode, 0) << o.describe();
}

TEST(SweepCommand, EachFormatAndTheSummaryReachStandardOutput) {
  const struct {
    std::vector<std::string> args;
    std::string out;
    std::string err;
  } cases[] = {
      {{"-x", "3", "-r", "3", "-s", "opposite", "-f", "table"},
       "Xmit AR (dB)  Recr AR (dB)  Senses    Min Loss (dB)  Max Loss (dB)  Note\n"
       "           3             3  opposite          -9.57        -167.09  xpol_null\n",
       ""},
      {{"-x", "3", "-r", "3", "-s", "opposite", "-f", "json"},
       "{\"rows\":[\n{\"xmit_ar_db\":3,\"recr_ar_db\":3,\"senses\":\"opposite\","
       "\"min_loss_db\":-9.569945,\"max_loss_db\":-167.09138,\"note\":\"xpol_null\"}\n]}\n",
       ""},
      // CSV stays one table: the summary is a table of its own, on
      // standard error unless --summary-file gives it a place.
      {{"-x", "3", "-r", "3", "--senses=same", "--summary"},
       "xmit_ar_db,recr_ar_db,senses,min_loss_db,max_loss_db,note\n"
       "3,3,same,-2.588597e-07,-0.50809747,\n",
       "case,senses,loss_db,xmit_ar_db,recr_ar_db,rows_at_extreme,rows,degenerate_rows\n"
       "best,same,-2.588597e-07,3,3,1,1,0\n"
       "worst,same,-0.50809747,3,3,1,1,0\n"},
      {{"-x", "3", "-r", "3", "--summary-file", "-", "-o", "/dev/null", "-f", "json"},
       "{\"summary\":[\n{\"senses\":\"same\",\"rows\":1,\"degenerate_rows\":0,"
       "\"best\":{\"min_loss_db\":-2.588597e-07,\"xmit_ar_db\":3,\"recr_ar_db\":3,"
       "\"rows_at_extreme\":1},\"worst\":{\"max_loss_db\":-0.50809747,\"xmit_ar_db\":3,"
       "\"recr_ar_db\":3,\"rows_at_extreme\":1},\"xpol_null\":null},\n"
       "{\"senses\":\"opposite\",\"rows\":1,\"degenerate_rows\":0,"
       "\"best\":{\"min_loss_db\":-9.569945,\"xmit_ar_db\":3,\"recr_ar_db\":3,"
       "\"rows_at_extreme\":1},\"worst\":null,"
       "\"xpol_null\":{\"xmit_ar_db\":3,\"recr_ar_db\":3,\"rows_at_extreme\":1}}\n]}\n",
       ""},
  };
  for (const auto& c : cases) {
    Outcome o = runSweep(c.args);
    EXPECT_EQ(o.out, c.out) << o.describe();
    EXPECT_EQ(o.err, c.err) << o.describe();
    EXPECT_EQ(o.exitCode, 0) << o.describe();
  }
}

TEST(SweepCommand, HelpVersionAndUsageErrors) {
  Outcome help = runSweep({"--help"});
  EXPECT_EQ(help.exitCode, 0) << help.describe();
  EXPECT_EQ(help.out.rfind("Usage: polloss-sweep --xmit AXIS --recr AXIS", 0), 0u);
  EXPECT_NE(help.out.find("polloss-sweep --xmit 0:2:0.1 --recr 0:10:0.1 --senses same --summary"),
            std::string::npos);
  Outcome version = runSweep({"--version"});
  EXPECT_EQ(version.exitCode, 0) << version.describe();
  EXPECT_TRUE(std::regex_match(version.out, std::regex("polloss-sweep [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << version.describe();

  const struct {
    std::vector<std::string> args;
    std::string named;  // the bad argument, as the message shows it
  } usage[] = {
      {{"--xmit", "0:2:0", "--recr", "1"}, "--xmit '0:2:0': STEP must not be 0"},
      {{"--xmit", "5:1:1", "--recr", "1"}, "--xmit '5:1:1': empty range"},
      {{"--frobnicate"}, "--frobnicate: unknown option"},
      {{"--xmit", "1"}, "--recr is missing"},
      {{"-x", "1", "-r", "1", "-f", "yaml"}, "--format 'yaml'"},
      {{"--s", "same"},
       "--s: ambiguous option (could be --senses, --signed-ratios, --svg, --summary, "
       "--summary-file)"},
      {{"--xmit", "1e41", "--recr", "1"}, "--xmit '1e41': the axial ratio is out of range"},
  };
  for (const auto& c : usage) {
    Outcome o = runSweep(c.args);
    EXPECT_EQ(o.exitCode, 2) << o.describe();
    EXPECT_EQ(o.out, "") << o.describe();
    EXPECT_EQ(o.err.rfind("polloss-sweep: " + c.named, 0), 0u) << o.describe();
    EXPECT_NE(o.err.find("--help"), std::string::npos) << o.describe();
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "one line: " << o.describe();
  }
}

TEST_F(SweepFiles, AListFromAFileOrStandardInputWritesOneRowPerRow) {
  const std::string list =
      "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense\r\n3,3,RI,LE\r\n2,1,LE,RI\r\n10,3,LE,LE\r\n";
  const std::string expected =
      "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,min_loss_db,max_loss_db,note\n"
      "3,3,RHCP,LHCP,-9.569945,-167.09138,xpol_null\n"
      "2,1,LHCP,RHCP,-15.354175,-24.934935,\n"
      "10,3,LHCP,LHCP,-0.42355496,-1.9708045,\n";
  std::string file = path("pairs.csv");
  write(file, list);
  Outcome fromFile = runSweep({"--input", file});
  EXPECT_EQ(fromFile.out, expected) << fromFile.describe();
  EXPECT_EQ(fromFile.exitCode, 0) << fromFile.describe();
  Outcome fromStdin = runSweep({"-i", "-"}, list);
  EXPECT_EQ(fromStdin.out, expected) << fromStdin.describe();
  EXPECT_EQ(fromStdin.exitCode, 0) << fromStdin.describe();
}

// --key: the table shows the key column first, as wide as its values, and
// the summary names each case's row by line and key in the table and in
// the CSV summary on standard error; a column the list does not carry is a
// usage error that leaves no file behind.
TEST_F(SweepFiles, TheKeyColumnLeadsTheTableAndNamesTheSummarysRows) {
  const std::string list =
      "site,xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,link\n"
      "north,3,3,R,L,TTC-DL-PRIMARY-LONG\n"
      "south,40,40,R,R,UP-2\n";
  Outcome table = runSweep({"-i", "-", "-f", "table", "--summary", "--key", "link"}, list);
  EXPECT_EQ(
      table.out,
      "link                 site         Xmit AR (dB)     Recr AR (dB)  Xmit Sense  Recr Sense"
      "  Min Loss (dB)  Max Loss (dB)  Note\n"
      "TTC-DL-PRIMARY-LONG  north                   3                3  RHCP        LHCP"
      "                -9.57        -167.09  xpol_null\n"
      "UP-2                 south                  40               40  RHCP        RHCP"
      "                 0.00         -33.98\n"
      "\n"
      "Summary, same senses: 1 row\n"
      "  Best case  (min loss nearest 0 dB):     0.00 dB at line 3 (link UP-2), xmit 40 dB,"
      " recr 40 dB\n"
      "  Worst case (most negative max loss):  -33.98 dB at line 3 (link UP-2), xmit 40 dB,"
      " recr 40 dB\n"
      "\n"
      "Summary, opposite senses: 1 row\n"
      "  Best case  (min loss nearest 0 dB):    -9.57 dB at line 2 (link TTC-DL-PRIMARY-LONG),"
      " xmit 3 dB, recr 3 dB\n"
      "  Worst case (most negative max loss):    none (every value degenerate or a null)\n"
      "  Cross-polar null (max loss below the model's resolution) at line 2"
      " (link TTC-DL-PRIMARY-LONG), xmit 3 dB, recr 3 dB\n")
      << table.describe();
  EXPECT_EQ(table.exitCode, 0) << table.describe();

  Outcome csv = runSweep({"-i", "-", "--summary", "--units", "percent"}, list);
  EXPECT_EQ(csv.out,
            "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,min_loss_pct,max_loss_pct,note,site,link\n"
            "3,3,RHCP,LHCP,11.040924,1.9537166e-15,xpol_null,north,TTC-DL-PRIMARY-LONG\n"
            "40,40,RHCP,RHCP,100,0.039991975,,south,UP-2\n")
      << csv.describe();
  EXPECT_EQ(csv.err,
            "case,senses,loss_pct,xmit_ar_db,recr_ar_db,rows_at_extreme,rows,degenerate_rows,"
            "line,site\n"
            "best,same,100,40,40,1,1,0,3,south\n"
            "worst,same,0.039991975,40,40,1,1,0,3,south\n"
            "best,opposite,11.040924,3,3,1,1,0,2,north\n"
            "worst,opposite,,,,0,1,0,,\n"
            "xpol_null,opposite,,3,3,1,1,0,2,north\n")
      << csv.describe();

  std::string rows = path("rows.csv");
  Outcome unknown = runSweep({"-i", "-", "--key", "band", "-o", rows}, list);
  EXPECT_EQ(unknown.err,
            "polloss-sweep: --key 'band': the list has no such column (it carries site, link)"
            " (try 'polloss-sweep --help')\n")
      << unknown.describe();
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_NE(access(rows.c_str(), F_OK), 0) << "no file left behind";
  Outcome none = runSweep({"-i", "-", "--key", "site"}, "3,3,R,L\n");
  EXPECT_EQ(none.exitCode, 2) << none.describe();
  EXPECT_NE(none.err.find("it carries none besides the four"), std::string::npos)
      << none.describe();
}

// --svg with --input: one band per row, well formed for xmllint, labelled by
// the key; beyond the chart's row limit, or with a range of tilts, a usage
// error that leaves no file behind.
TEST_F(SweepFiles, AListsChartHasABandPerRowAndALimit) {
  const std::string list =
      "link,xmit_ar_db,recr_ar_db,xmit_sense,recr_sense\n"
      "up,3,3,R,L\ndown,1.5,3,R,R\nside,6,0,L,L\n";
  std::string chart = path("chart.svg");
  std::string rows = path("rows.csv");
  Outcome drawn =
      runSweep({"-i", "-", "-o", rows, "--svg", chart, "--tilt", "45", "--floor", "-60"}, list);
  EXPECT_EQ(drawn.exitCode, 0) << drawn.describe();
  std::string svg = fileContents(chart);
  std::regex label(R"(class="label" text-anchor="end">([^<]*)</text>)");
  std::vector<std::string> labels;
  for (std::sregex_iterator it(svg.begin(), svg.end(), label), end; it != end; ++it) {
    labels.push_back((*it)[1]);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"up", "down", "side"})) << svg;
  EXPECT_NE(svg.find("the marker: the loss at 45 deg"), std::string::npos);
  EXPECT_NE(svg.find("clipped at -60 dB"), std::string::npos) << "the null's bound on the floor";
  std::string check = "xmllint --noout '" + chart + "' 2>&1";
  EXPECT_EQ(system(check.c_str()), 0) << "xmllint rejects " << svg;

  std::string many = "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense\n";
  for (int i = 0; i < 201; ++i) many += std::to_string(i % 10) + ",3,R,R\n";
  std::string tooMany = path("too-many.svg");
  std::string tooManyRows = path("too-many.csv");
  Outcome refused = runSweep({"-i", "-", "-o", tooManyRows, "--svg", tooMany, "-k"}, many);
  EXPECT_EQ(refused.exitCode, 2) << refused.describe();
  EXPECT_EQ(refused.err,
            "polloss-sweep: --svg: the list has more than 200 rows, more than its chart can draw"
            " (leave out --svg, or split the list) (try 'polloss-sweep --help')\n");
  EXPECT_NE(access(tooMany.c_str(), F_OK), 0) << "no chart left behind";
  EXPECT_NE(access(tooManyRows.c_str(), F_OK), 0) << "no rows left behind";
  many.resize(many.rfind("0,3,R,R\n"));
  Outcome limit = runSweep({"-i", "-", "-o", tooManyRows, "--svg", tooMany}, many);
  EXPECT_EQ(limit.exitCode, 0) << "200 rows are drawn: " << limit.describe();

  Outcome tilts = runSweep({"-i", "-", "-o", rows, "--svg", chart, "--tilt", "0:90:45"}, list);
  EXPECT_EQ(tilts.exitCode, 2) << tilts.describe();
  EXPECT_NE(tilts.err.find("a list's chart marks one tilt"), std::string::npos) << tilts.describe();
}

TEST(SweepCommand, UnreadableRowsAreAllReportedAndStopEverythingUnlessKeepGoing) {
  const std::string list = "3,3,RI,LE\n3,abc,RI,LE\n2,1,LE,RI\n3,3,RI,up\n";
  const std::string problems =
      "polloss-sweep: standard input:2: bad number 'abc' in column recr_ar_db\n"
      "polloss-sweep: standard input:4: bad sense 'up' in column recr_sense (expected R, RH, "
      "RHCP, RI or RIGHT, L, LH, LHCP, LE or LEFT, or linear; V or H where the list has an "
      "xmit_tilt_deg or recr_tilt_deg column)\n";
  Outcome strict = runSweep({"-i", "-"}, list);
  EXPECT_EQ(strict.exitCode, 1) << strict.describe();
  EXPECT_EQ(strict.out, "") << strict.describe();
  EXPECT_EQ(strict.err, problems +
                            "polloss-sweep: standard input: 2 unreadable records: nothing written "
                            "(--keep-going writes the others)\n");

  Outcome lenient = runSweep({"-i", "-", "--keep-going"}, list);
  EXPECT_EQ(lenient.exitCode, 1) << lenient.describe();
  EXPECT_EQ(lenient.out,
            "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,min_loss_db,max_loss_db,note\n"
            "3,3,RHCP,LHCP,-9.569945,-167.09138,xpol_null\n"
            "2,1,LHCP,RHCP,-15.354175,-24.934935,\n");
  EXPECT_EQ(lenient.err, problems);

  // Many bad lines: the first few reported, the rest counted.
  std::string many;
  for (int i = 0; i < 50; ++i) many += "3,3,R,?\n";
  Outcome capped = runSweep({"-i", "-"}, many);
  EXPECT_EQ(capped.exitCode, 1);
  EXPECT_EQ(std::count(capped.err.begin(), capped.err.end(), '\n'), 22) << capped.err;
  EXPECT_NE(capped.err.find("standard input: 30 more unreadable records not shown\n"),
            std::string::npos)
      << capped.err;

  Outcome missing = runSweep({"-i", "/nonexistent/pairs.csv"});
  EXPECT_EQ(missing.exitCode, 1) << missing.describe();
  EXPECT_EQ(missing.err,
            "polloss-sweep: cannot open /nonexistent/pairs.csv: No such file or directory\n");
}

TEST_F(SweepFiles, OutputFileTakesTheRowsAndAFailedCreateIsAnIoError) {
  std::string out = path("grid.csv");
  Outcome o = runSweep({"-x", "3:9.542425:6.542425", "-r", "9.542425", "-o", out});
  EXPECT_EQ(o.exitCode, 0) << o.describe();
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(fileContents(out), kSmallGridCsv);

  Outcome bad = runSweep({"-x", "3", "-r", "3", "-o", dir_ + "/no/such/dir.csv"});
  EXPECT_EQ(bad.exitCode, 1) << bad.describe();
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(bad.err.find("cannot create"), std::string::npos) << bad.describe();
}

// The chart is well formed XML (xmllint), has one point per row on each
// curve, and draws the zero factor's -inf on the marked floor: no gap (a
// gap needs a NaN, which only a row made by hand has: svg_chart_test.cpp).
TEST_F(SweepFiles, TheChartIsWellFormedWithAPointPerRowAndTheNullOnTheFloor) {
  std::string svg = path("chart.svg");
  Outcome o = runSweep({"--xmit", "9.542425", "--recr", "9.502425:9.582425:0.01", "--senses",
                        "opposite", "--svg", svg});
  EXPECT_EQ(o.exitCode, 0) << o.describe();
  EXPECT_EQ(o.err, "");
  std::string rows = o.out.substr(o.out.find('\n') + 1);
  long rowCount = std::count(rows.begin(), rows.end(), '\n');
  EXPECT_EQ(rowCount, 9);

  std::string check = "xmllint --noout '" + svg + "' 2>&1";
  EXPECT_EQ(system(check.c_str()), 0) << "xmllint rejects " << fileContents(svg);

  std::string chart = fileContents(svg);
  std::regex curve("<path class=\"(min-loss|max-loss)\" stroke=\"[^\"]*\" d=\"([^\"]*)\"/>");
  std::vector<std::pair<std::string, std::string>> curves;
  for (std::sregex_iterator it(chart.begin(), chart.end(), curve), end; it != end; ++it) {
    curves.emplace_back((*it)[1], (*it)[2]);
  }
  ASSERT_EQ(curves.size(), 2u) << chart;
  auto count = [](const std::string& d, const std::string& letters) {
    return static_cast<long>(std::count_if(
        d.begin(), d.end(), [&](char c) { return letters.find(c) != std::string::npos; }));
  };
  EXPECT_EQ(count(curves[0].second, "ML"), rowCount);  // minimum loss: no gap
  EXPECT_EQ(count(curves[1].second, "ML"), rowCount);  // the -inf point on the floor
  EXPECT_EQ(count(curves[1].second, "M"), 1);
  EXPECT_NE(chart.find("class=\"floor\""), std::string::npos) << chart;
  EXPECT_NE(chart.find("max -inf dB (a cross-polar null)</title>"), std::string::npos) << chart;
}

// Standard output on a pseudo-terminal (output processing off, so the bytes
// arrive as written): what the command writes there, and its exit status.
struct TerminalRun {
  std::string out;
  int exitCode = -1;
};

TerminalRun runOnTerminal(std::vector<std::string> args) {
  args.insert(args.begin(), sweepBinary());
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  termios mode{};
  cfmakeraw(&mode);
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, &mode, nullptr);
  if (pid == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  TerminalRun run;
  if (pid < 0) return run;
  char buffer[4096];
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 10000) <= 0) break;  // a deadline: the test fails, it does not hang
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO once the child has closed the terminal
    run.out.append(buffer, static_cast<std::size_t>(n));
  }
  close(master);
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

TEST_F(SweepFiles, ATerminalGetsATableAndAFileCsvByDefault) {
  TerminalRun table = runOnTerminal({"-x", "3", "-r", "3", "-s", "opposite"});
  EXPECT_EQ(table.exitCode, 0);
  EXPECT_EQ(table.out,
            "Xmit AR (dB)  Recr AR (dB)  Senses    Min Loss (dB)  Max Loss (dB)  Note\n"
            "           3             3  opposite          -9.57        -167.09  xpol_null\n");
  std::string file = path("rows.csv");
  TerminalRun toFile = runOnTerminal({"-x", "3", "-r", "3", "-s", "opposite", "-o", file});
  EXPECT_EQ(toFile.exitCode, 0);
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(fileContents(file),
            "xmit_ar_db,recr_ar_db,senses,min_loss_db,max_loss_db,note\n"
            "3,3,opposite,-9.569945,-167.09138,xpol_null\n");
}

// On a terminal, standard output and standard error are one file: an output
// named /dev/stderr is that terminal, where rows and messages go, and is
// refused; a chart named for a file of its own is drawn.
TEST_F(SweepFiles, AnOutputThatIsTheTerminalOfTheStreamsIsRefused) {
  TerminalRun named = runOnTerminal({"-x", "3", "-r", "0:1:1", "--svg", "/dev/stderr"});
  EXPECT_EQ(named.exitCode, 2);
  EXPECT_EQ(named.out,
            "polloss-sweep: --svg '/dev/stderr' is the same file as standard output and standard "
            "error (try 'polloss-sweep --help')\n");
  std::string chart = path("c.svg");
  TerminalRun apart = runOnTerminal({"-x", "3", "-r", "0:1:1", "-s", "same", "--svg", chart});
  EXPECT_EQ(apart.exitCode, 0);
  EXPECT_EQ(apart.out.rfind("Xmit AR (dB)", 0), 0u) << apart.out;
  EXPECT_EQ(fileContents(chart).rfind("<?xml", 0), 0u);
}

}  // namespace
}  // namespace polloss_test
