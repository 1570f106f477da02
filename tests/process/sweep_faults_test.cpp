// polloss-sweep where runs go wrong: closed standard descriptors, two
// outputs on one file or an output on a standard stream, files that cannot
// be made or written, readers that go away, endless input, long stretches
// without a record, and memory that runs out. Nothing aborts, nothing lands
// in the wrong file, no row is dropped unsaid, and a run that fails leaves
// no part of a file it made behind.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "process/run_sweep.h"
#include "support/sanitized_build.h"

namespace polloss_test {
namespace {

// Runs a shell script in a directory of its own, where $SWEEP is the binary.
class SweepFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeTempDirectory("polloss-faults");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    std::string clean = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(system(clean.c_str()), 0);
  }
  Outcome sh(const std::string& script, const std::string& input = "") {
    Invocation inv;
    inv.timeoutMs = 30000;
    inv.argv = {"/bin/sh", "-c", "cd '" + dir_ + "' && SWEEP='" + POLLOSS_SWEEP_BINARY + "' && " + script};
    inv.input = input;
    inv.in = InputKind::Pipe;
    inv.out = OutputKind::Pipe;
    return runPolloss(inv);
  }
  std::string contents(const std::string& name) { return fileContents(dir_ + "/" + name); }
  bool exists(const std::string& name) {
    struct stat info;
    return stat((dir_ + "/" + name).c_str(), &info) == 0;
  }
  std::string dir_;
};

// With descriptor 1 or 2 closed, a file opened later would take it: the
// rows would land in the chart's file, a message in the rows' file.
TEST_F(SweepFaults, ClosedStandardDescriptorsNeverReceiveAFile) {
  Outcome chart = sh("\"$SWEEP\" -x 3 -r 0:2:1 --svg c.svg >&-");
  EXPECT_EQ(chart.exitCode, 0) << chart.describe();
  std::string svg = contents("c.svg");
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u) << svg.substr(0, 200);
  EXPECT_EQ(svg.find("xmit_ar_db"), std::string::npos) << "rows in the chart";

  Outcome kept = sh("\"$SWEEP\" -i - -k -o k.csv 2>&-", "x,1,R,L\n3,3,R,R\n");
  EXPECT_EQ(kept.exitCode, 1) << kept.describe();
  EXPECT_EQ(contents("k.csv"),
            "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,min_loss_db,max_loss_db,note\n"
            "3,3,RHCP,RHCP,-2.588597e-07,-0.50809747,\n");

  Outcome noInput = sh("\"$SWEEP\" -x 3 -r 3 -s same -o o.csv <&-");
  EXPECT_EQ(noInput.exitCode, 0) << noInput.describe();
  EXPECT_EQ(contents("o.csv"),
            "xmit_ar_db,recr_ar_db,senses,min_loss_db,max_loss_db,note\n"
            "3,3,same,-2.588597e-07,-0.50809747,\n");
}

TEST_F(SweepFaults, OutputsOnOneFileAreRefusedWhateverTheirNames) {
  const struct {
    std::string script;
    std::string message;
  } cases[] = {
      {"\"$SWEEP\" -x 3 -r 0:2:1 --svg X -o X", "--svg 'X' is the same file as -o 'X'"},
      {"mkdir d && \"$SWEEP\" -x 3 -r 1 --svg d/../Y -o ./Y", "--svg 'd/../Y' is the same file as -o './Y'"},
      {"echo old > Z && ln Z Z2 && \"$SWEEP\" -x 3 -r 1 -o Z --svg Z2", "--svg 'Z2' is the same file as -o 'Z'"},
      {"\"$SWEEP\" -x 3 -r 1 --summary-file S -o S", "--summary-file 'S' is the same file as -o 'S'"},
      {"echo 3,3,R,L > in.csv && \"$SWEEP\" -i in.csv -o ./in.csv", "-o './in.csv' is the same file as --input"},
      {"\"$SWEEP\" -x 3 -r 1 --svg /dev/stdout >rows.csv", "--svg '/dev/stdout' is the same file as -o 'standard output'"},
  };
  for (const auto& c : cases) {
    Outcome o = sh(c.script);
    EXPECT_EQ(o.exitCode, 2) << c.script << ": " << o.describe();
    EXPECT_EQ(o.err.rfind("polloss-sweep: " + c.message, 0), 0u) << c.script << ": " << o.describe();
  }
  EXPECT_FALSE(exists("X"));
  EXPECT_FALSE(exists("Y"));
  EXPECT_FALSE(exists("S"));
  EXPECT_EQ(contents("Z"), "old\n") << "an existing file is left as it was";
  EXPECT_EQ(contents("in.csv"), "3,3,R,L\n");

  Outcome discarded = sh("\"$SWEEP\" -x 3 -r 1 -o /dev/null --svg /dev/null");
  EXPECT_EQ(discarded.exitCode, 0) << "a character device may take both: " << discarded.describe();
}

// A run that fails before it writes leaves no file it made, and an
// existing file as it was.
TEST_F(SweepFaults, ARunThatFailsEarlyLeavesNoFile) {
  Outcome missingDir = sh("\"$SWEEP\" --svg left.svg -x 3 -r 1 -o /nonexistent/d/o.csv");
  EXPECT_EQ(missingDir.exitCode, 1) << missingDir.describe();
  EXPECT_FALSE(exists("left.svg"));

  Outcome badList = sh("echo kept > out.csv && \"$SWEEP\" -i - -o out.csv -f json --summary-file s.json",
                       "3,3,R,L\n3,3,R,sideways\n");
  EXPECT_EQ(badList.exitCode, 1) << badList.describe();
  EXPECT_EQ(contents("out.csv"), "kept\n");
  EXPECT_FALSE(exists("s.json"));

  Outcome badAxis = sh("\"$SWEEP\" -x 1:0:1 -r 1 -o never.csv");
  EXPECT_EQ(badAxis.exitCode, 2) << badAxis.describe();
  EXPECT_FALSE(exists("never.csv"));
}

TEST_F(SweepFaults, EveryWriteErrorEndsWithStatusOne) {
  const struct {
    std::string script;
    std::string message;
  } cases[] = {
      {"\"$SWEEP\" -x 0:10:0.01 -r 1 -o /dev/full", "cannot write /dev/full: No space left on device"},
      {"\"$SWEEP\" -x 3 -r 1 -o o.csv --svg /dev/full", "cannot write /dev/full"},
      {"\"$SWEEP\" -x 3 -r 1 -o o.csv --summary-file /dev/full", "cannot write /dev/full"},
      {"\"$SWEEP\" -i - -o /dev/full", "cannot write /dev/full"},
      {"\"$SWEEP\" -x 3 -r 1 >/dev/full", "cannot write standard output"},
  };
  for (const auto& c : cases) {
    Outcome o = sh(c.script, "3,3,R,L\n");
    EXPECT_EQ(o.exitCode, 1) << c.script << ": " << o.describe();
    EXPECT_EQ(o.err.rfind("polloss-sweep: " + c.message, 0), 0u) << c.script << ": " << o.describe();
  }
}

// /dev/zero is one endless record: refused at the record limit, within a
// small address space, instead of being read into memory.
TEST_F(SweepFaults, EndlessInputIsRefusedInBoundedMemory) {
  if (kSanitizedBuild) GTEST_SKIP() << "the sanitizers need more address space than the cap";
  Outcome o = sh("ulimit -v 100000 && \"$SWEEP\" --input /dev/zero -f csv >/dev/null");
  EXPECT_EQ(o.exitCode, 1) << o.describe();
  EXPECT_EQ(o.err,
            "polloss-sweep: /dev/zero:1: record longer than 1048576 bytes: not a list\n"
            "polloss-sweep: /dev/zero: 1 unreadable record: nothing written (--keep-going writes "
            "the others)\n");

  // A list larger than the cap on memory goes through whole: rows held
  // back for the check of the whole list wait in a scratch file.
  Outcome big = sh("ulimit -v 100000 && awk 'BEGIN { for (i = 0; i < 400000; i++) "
                   "printf \"%d.%d,3,RHCP,left,link %d\\n\", i % 40, i % 7, i }' | "
                   "\"$SWEEP\" -i - -f json | tail -n 2");
  EXPECT_EQ(big.exitCode, 0) << big.describe();
  EXPECT_TRUE(big.out.ends_with("}\n]}\n")) << big.out;
  EXPECT_NE(big.out.find("\"column5\":\"link 399999\"}"), std::string::npos) << big.out;
}

// A list is read to its real end, whatever lies between its rows: a stretch
// of more bytes than one chunk of rows may come from (256 KiB) that holds
// no record was once taken for the end, and every later row was dropped
// with status 0. The same list without the stretch gives the same bytes.
std::string withoutLines(const std::string& text) {
  std::string out = std::regex_replace(text, std::regex(R"(line[": ]+\d+)"), "line");
  return std::regex_replace(out, std::regex(R"(,\d*\n)"), ",\n");
}

TEST(SweepListEnd, RowsAfterLongStretchesWithoutARecordAreRead) {
  const std::string header = "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense\n";
  std::string crlfLines;
  for (int i = 0; i < 300000; ++i) crlfLines += "\r\n";
  const struct {
    std::string name;
    std::string list;
    std::string plain;
  } cases[] = {
      {"600000 empty lines between two rows",
       header + "1,1,R,R\n" + std::string(600000, '\n') + "5,5,R,L\n2,0,L,L\n",
       header + "1,1,R,R\n5,5,R,L\n2,0,L,L\n"},
      {"300000 empty CR LF lines before the header", crlfLines + header + "1,1,R,R\n5,5,R,L\n",
       header + "1,1,R,R\n5,5,R,L\n"},
      {"empty lines from the first byte, no header", std::string(300000, '\n') + "3,3,R,L\n",
       "3,3,R,L\n"},
  };
  for (const auto& c : cases) {
    for (const char* format : {"csv", "json", "table"}) {
      for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(c.name + ", " + format + ", " + jobs + " jobs");
        std::vector<std::string> args = {"-i", "-", "-f", format, "-j", jobs, "--summary"};
        Outcome plain = runSweep(args, c.plain);
        Outcome o = runSweep(args, c.list);
        EXPECT_EQ(o.exitCode, 0) << o.describe();
        // The summary names each case's input line, which the stretch moves.
        EXPECT_TRUE(withoutLines(o.out) == withoutLines(plain.out))
            << o.out.size() << " bytes against " << plain.out.size();
        EXPECT_EQ(withoutLines(o.err), withoutLines(plain.err));
        if (c.name.starts_with("600000") && std::string_view(format) == "csv") {
          EXPECT_NE(o.err.find("best,opposite,-5.6883917,5,5,1,1,0,600003\n"), std::string::npos)
              << o.err;
        }
      }
    }
  }
  // The plain lists are read whole: the comparison above is not of two
  // truncated runs.
  EXPECT_EQ(runSweep({"-i", "-", "-f", "csv"}, header + "1,1,R,R\n5,5,R,L\n2,0,L,L\n").out,
            "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,min_loss_db,max_loss_db,note\n"
            "1,1,RHCP,RHCP,-2.588597e-07,-0.05743808,\n"
            "5,5,RHCP,LHCP,-5.6883917,-162.89967,xpol_null\n"
            "2,0,LHCP,LHCP,-0.05668821,-0.05668821,\n");
}

// A header longer than a chunk's bytes that ends where a read of the file
// ends (five blocks of 64 KiB), so that the chunk holds nothing but the
// header; and a record past the limit after a stretch of empty lines longer
// than a chunk's bytes, which must still end the reading with its message.
TEST_F(SweepFaults, ALongHeaderAndARecordPastTheLimitAfterEmptyLines) {
  const std::string columns = ",xmit_ar_db,recr_ar_db,xmit_sense,recr_sense\n";
  const std::string site(std::size_t{5} * 65536 - columns.size(), 's');
  std::ofstream(dir_ + "/list.csv", std::ios::binary)
      << site + columns + "roof,3,3,R,L\nmast,1,1,R,R\n";
  Outcome longHeader = runSweep({"-i", dir_ + "/list.csv", "-f", "csv"});
  EXPECT_EQ(longHeader.exitCode, 0) << longHeader.describe();
  // Compared whole but not shown: the header alone is 320 KiB.
  EXPECT_TRUE(longHeader.out ==
              "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,min_loss_db,max_loss_db,note," + site +
                  "\n3,3,RHCP,LHCP,-9.569945,-167.09138,xpol_null,roof\n"
                  "1,1,RHCP,RHCP,-2.588597e-07,-0.05743808,,mast\n")
      << longHeader.out.size() << " bytes, ending "
      << longHeader.out.substr(longHeader.out.size() - std::min<std::size_t>(longHeader.out.size(), 100));
  EXPECT_EQ(longHeader.err, "");

  Outcome tooLong = runSweep({"-i", "-", "-f", "csv", "-k"},
                             "1,1,R,R\n" + std::string(800000, '\n') + "2,2,R,R," +
                                 std::string(1 << 20, 'x') + "\n3,3,R,L\n");
  EXPECT_EQ(tooLong.exitCode, 1) << tooLong.describe();
  EXPECT_EQ(tooLong.err,
            "polloss-sweep: standard input:800002: record longer than 1048576 bytes: not a list\n");
  EXPECT_EQ(tooLong.out,
            "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,min_loss_db,max_loss_db,note\n"
            "1,1,RHCP,RHCP,-2.588597e-07,-0.05743808,\n");
}

// A reader that goes away (`| head`) ends the run with a write error and
// status 1, not SIGPIPE, and leaves no file the run made: the chart and the
// summary had not been written yet, and are removed. An existing file the
// run never reached is left as it was.
TEST_F(SweepFaults, AReaderThatGoesAwayEndsWithStatusOneAndNoHalfFile) {
  const std::string list =
      "awk 'BEGIN { print \"xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,link\"; "
      "for (i = 0; i < 40000; i++) printf \"%d.%d,3,R,L,link %d\\n\", i % 20, i % 7, i }' | ";
  const struct {
    std::string script;
    std::string chart;  // what c.svg holds afterwards; "" for no file
  } cases[] = {
      {"{ \"$SWEEP\" -x 0:100:0.01 -r 0:10:1 --svg c.svg --summary-file s.csv; echo $? >status; } | "
       "head -n 2 >/dev/null",
       ""},
      {list + "{ \"$SWEEP\" -i - -f json --summary-file s.csv; echo $? >status; } | head -c 100 >/dev/null",
       ""},
      {list + "{ \"$SWEEP\" -i - -k -j 3 --summary-file s.csv; echo $? >status; } | head -n 2 >/dev/null",
       ""},
      {"echo old >c.svg && { \"$SWEEP\" -x 0:100:0.01 -r 0:10:1 --svg c.svg; echo $? >status; } | "
       "head -n 2 >/dev/null",
       "old\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Outcome o = sh("rm -f c.svg s.csv status; " + c.script);
    EXPECT_EQ(o.exitCode, 0) << o.describe();
    EXPECT_EQ(contents("status"), "1\n") << "the sweep's status, 141 when SIGPIPE ended it";
    EXPECT_EQ(o.err, "polloss-sweep: cannot write standard output: Broken pipe\n");
    EXPECT_FALSE(exists("s.csv"));
    if (c.chart.empty()) {
      EXPECT_FALSE(exists("c.svg"));
    } else {
      EXPECT_EQ(contents("c.svg"), c.chart);
    }
  }
}

// Outputs named by a path that is standard output or standard error itself
// are refused: messages or rows would land inside them (a chart holding
// "polloss-sweep: ... degenerate", malformed XML). The null device keeps
// nothing and may be anything.
TEST_F(SweepFaults, AnOutputThatIsAStandardStreamIsRefused) {
  const struct {
    std::string script;
    std::string message;
  } refused[] = {
      {"\"$SWEEP\" -x 3 -r 1 --svg /dev/stderr", "--svg '/dev/stderr' is the same file as standard error"},
      {"\"$SWEEP\" -x 3 -r 1 -o /dev/stdout --summary-file s.csv >rows.csv",
       "-o '/dev/stdout' is the same file as standard output"},
      {"\"$SWEEP\" -x 3 -r 1 -o o.csv --summary-file /proc/self/fd/1",
       "--summary-file '/proc/self/fd/1' is the same file as standard output"},
      {"\"$SWEEP\" -x 3 -r 1 -o o.csv --svg /dev/stdout 1>&2",
       "--svg '/dev/stdout' is the same file as standard output and standard error"},
      {"touch e.txt && \"$SWEEP\" -x 3 -r 1 -o o.csv --summary-file e.txt 2>>e.txt; cat e.txt >&2",
       "--summary-file 'e.txt' is the same file as standard error"},
  };
  for (const auto& c : refused) {
    Outcome o = sh("rm -f e.txt o.csv s.csv; " + c.script);
    EXPECT_EQ(o.err, "polloss-sweep: " + c.message + " (try 'polloss-sweep --help')\n")
        << c.script << ": " << o.describe();
    if (c.script.find("cat") == std::string::npos) {
      EXPECT_EQ(o.exitCode, 2) << c.script;
    }
    EXPECT_FALSE(exists("o.csv")) << c.script;
    EXPECT_FALSE(exists("s.csv")) << c.script;
  }
  const std::string accepted[] = {
      "\"$SWEEP\" -x 3 -r 1 --svg /dev/null 2>/dev/null",
      "\"$SWEEP\" -x 3 -r 1 -o /dev/null --svg /dev/stdout --summary-file /dev/stderr >/dev/null 2>/dev/null",
      "\"$SWEEP\" -x 3 -r 1 -o /dev/stdout >/dev/null",
  };
  for (const std::string& script : accepted) {
    Outcome o = sh(script);
    EXPECT_EQ(o.exitCode, 0) << script << ": " << o.describe();
    EXPECT_EQ(o.err, "") << script;
  }
}

// A run that fails after its outputs were made leaves no part of them: a
// file it made is removed, written or not, and an existing file it began
// is emptied (its old bytes went at the first write).
TEST_F(SweepFaults, AFailedRunLeavesNoPartOfAnOutput) {
  Outcome made = sh("\"$SWEEP\" -x 1:10:0.5 -r 0:2:1 -o o.csv --summary-file s.csv --svg /dev/full");
  EXPECT_EQ(made.exitCode, 1) << made.describe();
  EXPECT_EQ(made.err, "polloss-sweep: cannot write /dev/full: No space left on device\n");
  EXPECT_FALSE(exists("o.csv"));
  EXPECT_FALSE(exists("s.csv"));

  Outcome begun = sh("echo old >o.csv && echo old >s.csv && "
                     "\"$SWEEP\" -x 1:10:0.5 -r 0:2:1 -o o.csv --summary-file s.csv --svg /dev/full");
  EXPECT_EQ(begun.exitCode, 1) << begun.describe();
  EXPECT_TRUE(exists("o.csv"));
  EXPECT_EQ(contents("o.csv"), "") << "an existing file begun is emptied, not left in part";
  EXPECT_EQ(contents("s.csv"), "") << "an existing file begun is emptied, not left in part";

  // Where nothing fails, the same files are whole.
  Outcome whole = sh("\"$SWEEP\" -x 1:10:0.5 -r 0:2:1 -o o.csv --summary-file s.csv --svg /dev/null");
  EXPECT_EQ(whole.exitCode, 0) << whole.describe();
  EXPECT_TRUE(contents("o.csv").starts_with("xmit_ar_db,")) << contents("o.csv");
  EXPECT_TRUE(contents("s.csv").starts_with("case,")) << contents("s.csv");
}

// Memory that runs out at any allocation, also just after a file was made,
// leaves none of the files the run made.
TEST_F(SweepFaults, MemoryThatRunsOutLeavesNoFile) {
  if (kSanitizedBuild) GTEST_SKIP() << "the sanitizers bring their own allocator";
  const std::string run = std::string("env LD_PRELOAD='") + POLLOSS_FAILING_ALLOCATOR +
                          "' POLLOSS_ALLOCATIONS_LEFT=$N \"$SWEEP\" -x 3 -r 1 -s same -j 1 -o o.csv "
                          "--svg c.svg --summary-file s.csv; echo status $?; ls";
  bool completed = false;
  for (int allowed = 0; allowed < 1000 && !completed; ++allowed) {
    SCOPED_TRACE("allocations allowed: " + std::to_string(allowed));
    Outcome o = sh("N=" + std::to_string(allowed) + "; " + run);
    if (o.out.starts_with("status 0\n")) {
      completed = true;
      EXPECT_EQ(o.out, "status 0\nc.svg\no.csv\ns.csv\n");
    } else {
      ASSERT_EQ(o.out, "status 1\n") << o.describe();
      EXPECT_EQ(o.err, "polloss-sweep: out of memory\n");
    }
  }
  EXPECT_TRUE(completed) << "some run had enough memory";
}

// Memory that runs out anywhere ends with one line and status 1, never an
// abort.
TEST_F(SweepFaults, MemoryThatRunsOutEndsWithOneLine) {
  if (kSanitizedBuild) GTEST_SKIP() << "the sanitizers bring their own allocator";
  bool completed = false;
  for (int allowed = 0; allowed < 400 && !completed; allowed += 3) {
    SCOPED_TRACE("allocations allowed: " + std::to_string(allowed));
    Invocation inv;
    inv.argv = {"/usr/bin/env", std::string("LD_PRELOAD=") + POLLOSS_FAILING_ALLOCATOR,
                "POLLOSS_ALLOCATIONS_LEFT=" + std::to_string(allowed), POLLOSS_SWEEP_BINARY,
                "-i", "-", "-f", "json", "--summary"};
    inv.input = "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,link\n3,3,R,L,a\n2,1,L,R,b\n";
    inv.in = InputKind::Pipe;
    inv.out = OutputKind::Pipe;
    Outcome o = runPolloss(inv);
    ASSERT_EQ(o.termSignal, 0) << o.describe();
    if (o.exitCode == 0) {
      completed = true;
      EXPECT_EQ(o.err, "") << o.describe();
    } else {
      EXPECT_EQ(o.exitCode, 1) << o.describe();
      EXPECT_EQ(o.err, "polloss-sweep: out of memory\n") << o.describe();
    }
  }
  EXPECT_TRUE(completed) << "some run had enough memory";
}

// Every format as strict readers take it: Python's csv.DictReader finds
// every row whole under the header, json.load takes the documents as UTF-8
// (a non-UTF-8 record never reaches them), xmllint takes the chart.
TEST_F(SweepFaults, StrictReadersTakeEveryFormat) {
  const std::string list =
      "\xEF\xBB\xBFsite,xmit_ar_db,recr_ar_db,xmit_sense,recr_sense\n"
      "\"M\xC3\xBCnchen, roof\",3,3,RHCP,LHCP\n"
      "\"say \"\"hi\"\"\",1.5,2,left,L\n"
      "bad \xE9,1,1,R,R\n";
  const std::string script =
      "\"$SWEEP\" -i - -k -o rows.csv --summary-file summary.csv 2>/dev/null;"
      "\"$SWEEP\" -i list.csv -k -f json -o rows.json --summary 2>/dev/null;"
      "\"$SWEEP\" -x 0:6:0.5 -r 0:3:1 -o grid.csv --summary-file grid-summary.csv --svg c.svg;"
      "xmllint --noout c.svg && /usr/bin/python3 -c '\n"
      "import csv, json\n"
      "def rows(name, fields):\n"
      "    with open(name, newline=\"\", encoding=\"utf-8\") as f:\n"
      "        got = list(csv.DictReader(f, strict=True))\n"
      "    for row in got:\n"
      "        assert None not in row and None not in row.values() and len(row) == fields, row\n"
      "    return got\n"
      "listed = rows(\"rows.csv\", 8)\n"
      "assert [r[\"site\"] for r in listed] == [\"M\\u00fcnchen, roof\", \"say \\\"hi\\\"\"], "
      "listed\n"
      "assert listed[0][\"note\"] == \"xpol_null\"\n"
      "assert len(rows(\"grid.csv\", 6)) == 13 * 4 * 2\n"
      "summary = rows(\"summary.csv\", 10)\n"
      "assert len(summary) == 5 and len(rows(\"grid-summary.csv\", 8)) == 5\n"
      "assert [(r[\"line\"], r[\"site\"]) for r in summary if r[\"case\"] == \"best\"] == "
      "[(\"3\", \"say \\\"hi\\\"\"), (\"2\", \"M\\u00fcnchen, roof\")], summary\n"
      "with open(\"rows.json\", encoding=\"utf-8\") as f:\n"
      "    doc = json.load(f)\n"
      "assert len(doc[\"rows\"]) == 2 and doc[\"rows\"][1][\"site\"] == \"say \\\"hi\\\"\", doc\n"
      "assert [s[\"senses\"] for s in doc[\"summary\"]] == [\"same\", \"opposite\"]\n"
      "print(\"read\")'";
  std::ofstream(dir_ + "/list.csv", std::ios::binary) << list;
  Outcome o = sh(script, list);
  EXPECT_EQ(o.out, "read\n") << o.describe();
  EXPECT_EQ(o.exitCode, 0) << o.describe();
}

}  // namespace
}  // namespace polloss_test
