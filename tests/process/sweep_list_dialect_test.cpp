// polloss-sweep's lists as engineers' files hold them, run as a user runs
// them: a carried column named like an output column, a header of the
// file's own names, semicolons, a trailing empty column, cp1252 text, a
// tilt per row and axial ratios that carry their hand in their sign. The
// exact bytes and statuses, and the numbers against polloss itself.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include <sstream>
#include <string>
#include <vector>

#include "console/fixed_field.h"
#include "process/run_sweep.h"

namespace polloss_test {
namespace {

// std::getline drops each '\n', so a final newline adds no empty last line: "a\nb\n" gives two
// lines. A '\r' would stay in its line, and empty text gives an empty vector, on which the
// callers' at(0) throws.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Any failure of stat counts as absent, not just a missing name, so a path that cannot be reached
// also reads as false.
bool exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// The tail of a usage error, status 2. Its newline is part of the text, so comparing the whole of
// err with prefix, message and this hint also proves that nothing else was printed. Refusals of
// the list's contents, status 1, are compared without it.
constexpr char kHelpHint[] = " (try 'polloss-sweep --help')\n";

// A usage error about what the list may carry writes nothing: no rows, no
// file, status 2, one line naming the column and the option.
TEST(SweepListDialect, AnOutputColumnsNameIsRefusedAndNothingWritten) {
  std::string dir = makeTempDirectory("polloss-dialect");
  ASSERT_FALSE(dir.empty());
  // Each case holds just the arguments that differ, the list given on standard input, and the
  // message without its program prefix and help hint, which the loop adds.
  const struct {
    std::vector<std::string> args;
    std::string input;
    std::string message;
  } cases[] = {
      {{"--tilt", "0", "-f", "json"},
       "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,loss_db\n3,3,R,R,7\n",
       "--input: header column 'loss_db' has the name of an output column, loss_db, which --tilt "
       "adds (names are compared without case: rename the column)"},
      {{"-f", "csv", "--units", "percent"},
       "link,xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,Max_Loss_dB\nup,3,3,R,R,7\n",
       "--input: header column 'Max_Loss_dB' has the name of an output column, max_loss_pct, "
       "which every run writes (names are compared without case: rename the column)"},
      {{"-f", "json", "--keep-going"},
       "link,xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,degenerate\nup,3,3,R,R,7\n",
       "--input: header column 'degenerate' has the name of an output column, degenerate, which "
       "--format json adds (names are compared without case: rename the column)"},
      {{"--summary", "--key", "Line"},
       "link,Line,xmit_ar_db,recr_ar_db,xmit_sense,recr_sense\nup,1,3,3,R,R\n",
       "--input: header column 'Line' has the name of an output column, line, which --summary "
       "adds (names are compared without case: rename the column)"},
      {{"-f", "csv"},
       "link,xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,tilt_deg,loss_db\nup,3,3,R,R,5,7\n",
       "--input: header column 'loss_db' has the name of an output column, loss_db, which the "
       "list's tilt_deg column adds (names are compared without case: rename the column)"},
      {{"--tilt", "30"},
       "link,xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,tilt_deg\nup,3,3,R,R,5\n",
       "--tilt: the list gives each row its own tilt in its tilt_deg column (leave out --tilt, or "
       "the column)"},
      {{"--tilt", "30", "--columns", "tilt_deg=Angle"},
       "link,xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,angle\nup,3,3,R,R,5\n",
       "--tilt: the list gives each row its own tilt in its Angle column (leave out --tilt, or "
       "the column)"},
  };
  for (const auto& c : cases) {
    // All cases name the same output path. A case that did write the file would make the existence
    // check fail for the cases after it too, so the first failure is the one to look at.
    std::string out = dir + "/out";
    std::vector<std::string> args = {"-i", "-", "-o", out};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Outcome o = runSweep(args, c.input);
    EXPECT_EQ(o.exitCode, 2) << o.describe();
    EXPECT_EQ(o.err, "polloss-sweep: " + c.message + kHelpHint);
    EXPECT_EQ(o.out, "");
    EXPECT_FALSE(exists(out)) << c.message;
  }
  // The same names are carried where the run does not write them.
  Outcome carried = runSweep({"-i", "-", "-f", "csv"},
                             "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,loss_db,line\n"
                             "3,3,R,R,7,9\n");
  // With neither --tilt nor --summary, loss_db and line are not output columns of this run. Their
  // values 7 and 9 come back unchanged, after the columns the run writes itself.
  EXPECT_EQ(carried.exitCode, 0) << carried.describe();
  EXPECT_EQ(
      carried.out,
      "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,min_loss_db,max_loss_db,note,loss_db,line\n"
      "3,3,RHCP,RHCP,-2.588597e-07,-0.50809747,,7,9\n");
  // The path is quoted for the shell, and system gives 0 only when the removal worked, so a
  // directory left behind fails the test.
  EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
}

// A header of the file's own names is one message, not one per line; with
// --columns the same file reads, in any delimiter, its trailing empty
// column dropped, its cp1252 text in UTF-8.
TEST(SweepListDialect, AFileOfItsOwnNamesIsOneMessageThenMapped) {
  // Lines end in CRLF and each has a semicolon too many, which makes the empty last column. \x96,
  // \x93 and \x94 are the cp1252 dash and quotes. The literal is split after \x93 because a hex
  // escape takes every hex digit that follows, and the d of "down" is one.
  std::string file =
      "link;gs_ar;sat_ar;gs_pol;sat_pol;\r\n"
      "TTC\x96UL;3;1.5;R;L;\r\n"
      "\x93"
      "down\x94;0;2;l;l;\r\n";
  // The header is plain ASCII and is refused first, so the cp1252 bytes in the rows below cause no
  // message here although no encoding is given.
  Outcome refused = runSweep({"-i", "-"}, file);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "polloss-sweep: standard input:1: header not recognised: it names link, gs_ar, "
            "sat_ar, gs_pol, sat_pol; a list needs xmit_ar_db, recr_ar_db, xmit_sense, "
            "recr_sense (--columns xmit_ar_db=NAME,recr_ar_db=NAME,xmit_sense=NAME,"
            "recr_sense=NAME maps the file's own names)\n"
            "polloss-sweep: standard input: 1 unreadable record: nothing written (--keep-going "
            "writes the others)\n");

  // Only the four required columns are mapped. link is left out because it is a carried column and
  // keeps the file's own name.
  const std::string mapped =
      "xmit_ar_db=gs_ar,recr_ar_db=sat_ar,xmit_sense=gs_pol,recr_sense=sat_pol";
  // What the same list gives written plainly: UTF-8, commas, the list's names.
  Outcome plain = runSweep({"-i", "-", "-f", "csv"},
                           "link,xmit_ar_db,recr_ar_db,xmit_sense,recr_sense\n"
                           "TTC\xE2\x80\x93UL,3,1.5,R,L\n"
                           "\xE2\x80\x9C"
                           "down\xE2\x80\x9D,0,2,l,l\n");
  ASSERT_EQ(plain.exitCode, 0) << plain.describe();
  const std::string& expected = plain.out;
  // The plain run's output is the yardstick for the mapped runs, so a few of its properties are
  // pinned first: a header and two rows, senses written out as RHCP and LHCP, and the carried link
  // moved to the end with its UTF-8 quotes whole.
  std::vector<std::string> lines = linesOf(expected);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0],
            "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,min_loss_db,max_loss_db,note,link");
  EXPECT_TRUE(lines[1].starts_with("3,1.5,RHCP,LHCP,")) << lines[1];
  EXPECT_TRUE(
      lines[2].ends_with(",\xE2\x80\x9C"
                         "down\xE2\x80\x9D"))
      << lines[2];
  // The first pass adds no option and leaves the semicolon to be found by the sweep; the second
  // names it. Both must match the plain list's output byte for byte, so a trailing column that was
  // kept, or a stray '\r', would show.
  for (const std::vector<std::string>& dialect :
       {std::vector<std::string>{}, {"--delimiter", ";"}}) {
    std::vector<std::string> args = {"-i",        "-",    "-f",         "csv",
                                     "--columns", mapped, "--encoding", "cp1252"};
    args.insert(args.end(), dialect.begin(), dialect.end());
    Outcome o = runSweep(args, file);
    EXPECT_EQ(o.exitCode, 0) << o.describe();
    EXPECT_EQ(o.out, expected);
  }
  // Read as UTF-8, the cp1252 dash is refused at its line, saying how to read it.
  Outcome utf8 = runSweep({"-i", "-", "-f", "csv", "--columns", mapped}, file);
  EXPECT_EQ(utf8.exitCode, 1);
  EXPECT_EQ(linesOf(utf8.err).at(0),
            "polloss-sweep: standard input:2: column link is not UTF-8 text (--encoding latin-1 "
            "or cp1252 reads other text)");
  // A value in the column the header leaves unnamed is an error of its row.
  Outcome tail = runSweep({"-i", "-", "-f", "csv"},
                          "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,\n3,3,R,R,\n3,3,R,R,x\n");
  EXPECT_EQ(tail.exitCode, 1);
  EXPECT_EQ(linesOf(tail.err).at(0),
            "polloss-sweep: standard input:3: value 'x' in column 5, which the header leaves "
            "without a name");
}

// polloss's own fields for these passes: "xmit,recr\nCODE\nCODE\n" each.
std::vector<std::string> pollossFields(const std::string& dialogue, const std::string& label) {
  // Callers pass the passes alone; the closing "0,0" line is added here, once, after the last of
  // them.
  Invocation inv;
  inv.input = dialogue + "0,0\n";
  Outcome polloss = runPolloss(inv);
  std::vector<std::string> fields;
  // Takes the seven characters after each occurrence of the label, in the order printed, so entry
  // i belongs to pass i. The width must agree with fieldOf, since the two are compared as text,
  // padding included. A label that is never printed gives an empty vector.
  for (std::size_t at = polloss.out.find(label); at != std::string::npos;
       at = polloss.out.find(label, at + 1)) {
    fields.push_back(polloss.out.substr(at + label.size(), 7));
  }
  return fields;
}

// Rounds a CSV loss to the form polloss prints: -167.09138 becomes -167.09, which fills all seven
// characters. The value is read as a float, and std::stof throws when the text is no number, such
// as an empty field.
std::string fieldOf(const std::string& csvValue) {
  return polloss::formatFixed(std::stof(csvValue), 7, 2);
}

// Each row's own tilt gives the bits --tilt gives at that tilt; at 0 and
// 90 degrees those are polloss's minimum and maximum loss.
TEST(SweepListDialect, ARowsOwnTiltIsTheTiltOfThatRow) {
  // The values stay as typed text, so the list and the command line below receive the same
  // decimals. Three rows have tilt 0 or 90 and are also compared with polloss; 1e1 tests a tilt
  // whose typed form is not its shortest.
  const struct {
    const char* xmit;
    const char* recr;
    const char* xs;
    const char* rs;
    const char* tilt;
  } rows[] = {
      {"3", "3", "R", "L", "30"},   {"1.5", "6", "R", "R", "45"},     {"0.5", "12", "L", "R", "0"},
      {"2", "2.5", "L", "L", "90"}, {"7", "0.25", "R", "L", "-15.5"}, {"3", "3", "R", "L", "90"},
      {"4", "9", "L", "R", "180"},  {"0", "3", "R", "R", "1e1"},
  };
  std::string list = "site,xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,tilt_deg\n";
  for (const auto& r : rows) {
    list +=
        std::string("s,") + r.xmit + "," + r.recr + "," + r.xs + "," + r.rs + "," + r.tilt + "\n";
  }
  Outcome o = runSweep({"-i", "-", "-f", "csv"}, list);
  ASSERT_EQ(o.exitCode, 0) << o.describe();
  std::vector<std::string> lines = linesOf(o.out);
  // One header and one line per row; the loop below relies on this when it reads lines[i + 1].
  ASSERT_EQ(lines.size(), std::size(rows) + 1);
  EXPECT_EQ(lines[0],
            "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,tilt_deg,min_loss_db,max_loss_db,"
            "loss_db,note,site");
  // Both grow together, one entry for each row at tilt 0 or 90: ends holds the passes to type into
  // polloss, endFields the loss expected from each, tagged min or max.
  std::string ends;
  std::vector<std::string> endFields;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const auto& r = rows[i];
    std::vector<std::string> f = polloss_test::splitCsvLine(lines[i + 1]);
    ASSERT_EQ(f.size(), 10u) << lines[i + 1];
    // The same pair as a grid run of one point. A grid takes one relation, same or opposite,
    // instead of two hands, so R with L becomes opposite. The std::string makes this a comparison
    // of text, not of pointers.
    Outcome grid =
        runSweep({"-x", r.xmit, "-r", r.recr, "-s", std::string(r.xs) == r.rs ? "same" : "opposite",
                  "--tilt", r.tilt, "-f", "csv"});
    std::vector<std::string> g = polloss_test::splitCsvLine(linesOf(grid.out).at(1));
    ASSERT_EQ(g.size(), 8u);
    // Where the grid run shows the tilt as typed, 1e1, the list run must show 10; every other tilt
    // must read the same in both.
    EXPECT_EQ(f[4], g[3] == "1e1" ? "10" : g[3]) << "the tilt, as its shortest decimal";
    // A grid row has one sense column where a list row has two, so its columns sit one place
    // earlier: f[5] to f[8], minimum, maximum, loss and note, are compared with g[4] to g[7].
    for (std::size_t k = 5; k < 9; ++k) EXPECT_EQ(f[k], g[k - 1]) << lines[i + 1];
    std::string tilt = r.tilt;
    // polloss is asked only for minimum and maximum, so other tilts have nothing there to match.
    // The row 0.5,12,L,R at tilt 0 adds the pass "0.5,12", "LE", "RI" and expects its loss to be
    // the minimum.
    if (tilt == "0" || tilt == "90") {
      ends += f[0] + "," + f[1] + "\n" + (f[2] == "RHCP" ? "RI" : "LE") + "\n" +
              (f[3] == "RHCP" ? "RI" : "LE") + "\n";
      endFields.push_back((tilt == "0" ? "min " : "max ") + fieldOf(f[7]));
    }
  }
  // The same passes are run once for each label. Each pass prints one field of each kind, so index
  // i means the same pass in mins, maxs and endFields.
  std::vector<std::string> mins = pollossFields(ends, "Minimum Loss (dB) = ");
  std::vector<std::string> maxs = pollossFields(ends, "Maximum Loss (dB) = ");
  ASSERT_EQ(mins.size(), endFields.size());
  for (std::size_t i = 0; i < endFields.size(); ++i) {
    bool min = endFields[i].starts_with("min");
    EXPECT_EQ(endFields[i], (min ? "min " : "max ") + (min ? mins[i] : maxs[i]));
  }

  // The chart marks each row at its own tilt.
  std::string dir = makeTempDirectory("polloss-dialect");
  ASSERT_FALSE(dir.empty());
  // The rows go to a file so that standard output carries the chart alone.
  Outcome chart = runSweep({"-i", "-", "-o", dir + "/rows.csv", "--svg", "-"}, list);
  ASSERT_EQ(chart.exitCode, 0) << chart.describe();
  EXPECT_NE(chart.out.find("minimum to maximum loss; the marker: the loss at the row's own tilt"),
            std::string::npos);
  EXPECT_NE(chart.out.find("at -15.5 deg "), std::string::npos);
  // Counting the opening tags shows that each row has its marker, with none doubled or left out.
  std::size_t markers = 0;
  for (std::size_t at = chart.out.find("<circle class=\"tilt-loss\""); at != std::string::npos;
       at = chart.out.find("<circle class=\"tilt-loss\"", at + 1)) {
    ++markers;
  }
  EXPECT_EQ(markers, std::size(rows));
  EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
}

// A negative axial ratio is refused with the reason and the option; with
// --signed-ratios its sign is the hand, and each row is what polloss prints
// for the magnitudes and the codes of those hands.
TEST(SweepListDialect, SignedRatiosAreHandsAndRefusedWithoutTheOption) {
  // On the command line a negative ratio is a usage error, status 2 with the help hint. The same
  // mistake inside a list, further down, is an error of its row: status 1, with the line and
  // column named.
  Outcome grid = runSweep({"-x", "-1", "-r", "3", "-s", "same", "-f", "table"});
  EXPECT_EQ(grid.exitCode, 2);
  EXPECT_EQ(grid.out, "");
  EXPECT_EQ(grid.err,
            "polloss-sweep: --xmit '-1': -1 dB is below 0 dB, and an axial ratio is at least 0 "
            "dB (a list's ratios may carry their hand in the sign: --input with "
            "--signed-ratios)" +
                std::string(kHelpHint));

  // The list has no sense columns at all; under --signed-ratios the signs supply both hands.
  std::string list = "link,xmit_ar_db,recr_ar_db\n";
  const char* values[] = {"-3", "3", "-0.5", "6", "-12", "-1.25", "0.75", "-0", "9.5", "-2"};
  // Ten values give nine rows. The receiver's index steps by three from 1, modulo ten: 1, 4, 7, 0,
  // 3, 6, 9, 2, 5, so row 0 pairs -3 with 3 and row 2 pairs -0.5 with -0. The checks below repeat
  // this formula, so change them together.
  for (std::size_t i = 0; i + 1 < std::size(values); ++i) {
    list += "l" + std::to_string(i) + "," + values[i] + "," +
            values[(i * 3 + 1) % std::size(values)] + "\n";
  }
  Outcome refused =
      runSweep({"-i", "-"}, "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense\n3,-1,R,L\n");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(linesOf(refused.err).at(0),
            "polloss-sweep: standard input:2: axial ratio '-1' in column recr_ar_db is below 0 "
            "dB: an axial ratio is at least 0 dB (--signed-ratios reads a negative one as "
            "left-hand, a positive one as right-hand)");

  Outcome o = runSweep({"-i", "-", "--signed-ratios", "-f", "csv"}, list);
  ASSERT_EQ(o.exitCode, 0) << o.describe();
  std::vector<std::string> lines = linesOf(o.out);
  // Nine rows and the header make ten lines, which equals the number of values.
  ASSERT_EQ(lines.size(), std::size(values));
  EXPECT_EQ(lines[0],
            "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,min_loss_db,max_loss_db,note,link");
  // -3 and 3 are equal ratios of opposite hands, the case where the maximum loss reaches the null
  // and the note says xpol_null.
  EXPECT_EQ(lines[1], "3,3,LHCP,RHCP,-9.569945,-167.09138,xpol_null,l0");
  std::string dialogue;
  std::vector<std::string> mins;
  std::vector<std::string> maxs;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> f = polloss_test::splitCsvLine(lines[i]);
    ASSERT_EQ(f.size(), 8u);
    std::string xmit = values[i - 1];
    std::string recr = values[((i - 1) * 3 + 1) % std::size(values)];
    // The expected hand comes from the first character typed, not from a number compared with
    // zero, so -0 must be read as left-hand.
    EXPECT_EQ(f[2], xmit[0] == '-' ? "LHCP" : "RHCP") << lines[i];
    EXPECT_EQ(f[3], recr[0] == '-' ? "LHCP" : "RHCP") << lines[i];
    EXPECT_EQ(f[0][0] == '-' || f[1][0] == '-', false) << "the magnitude is shown";
    // The pass is built from the sweep's own output columns, so polloss gets the magnitudes and
    // hands as the sweep understood them.
    dialogue += f[0] + "," + f[1] + "\n" + (f[2] == "RHCP" ? "RI" : "LE") + "\n" +
                (f[3] == "RHCP" ? "RI" : "LE") + "\n";
    mins.push_back(fieldOf(f[4]));
    maxs.push_back(fieldOf(f[5]));
  }
  // Comparing whole vectors checks the count and the order as well as the values, so a pass that
  // polloss skipped would fail here.
  EXPECT_EQ(pollossFields(dialogue, "Minimum Loss (dB) = "), mins);
  EXPECT_EQ(pollossFields(dialogue, "Maximum Loss (dB) = "), maxs);
}

}  // namespace
}  // namespace polloss_test
