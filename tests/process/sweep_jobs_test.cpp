// polloss-sweep --jobs: the rows computed on several threads are written as
// one thread writes them. Every run below is made with 1, 2, 3 and 7 jobs
// and must give the same bytes on every descriptor and the same status.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "process/run_polloss.h"
#include "sweep/command/output_files.h"

namespace polloss_test {
namespace {

const char* const kJobCounts[] = {"1", "2", "3", "7"};

Outcome runWithJobs(std::vector<std::string> args, const char* jobs, const std::string& input = "",
                    OutputKind out = OutputKind::Pipe) {
  Invocation inv;
  args.insert(args.begin(), POLLOSS_SWEEP_BINARY);
  args.insert(args.end(), {"--jobs", jobs});
  inv.argv = args;
  inv.input = input;
  inv.in = InputKind::Pipe;
  inv.out = out;
  inv.timeoutMs = 60000;
  return runPolloss(inv);
}

// The run with one job, then the same bytes and status from every other
// count; returns the one-job outcome for checks of its own.
Outcome sameForEveryJobCount(const std::vector<std::string>& args, const std::string& input = "",
                             OutputKind out = OutputKind::Pipe) {
  Outcome one = runWithJobs(args, "1", input, out);
  for (const char* jobs : kJobCounts) {
    Outcome o = runWithJobs(args, jobs, input, out);
    std::string shown = std::string(jobs) + " jobs:";
    for (const std::string& a : args) shown += " " + a;
    EXPECT_FALSE(o.timedOut) << shown;
    EXPECT_EQ(o.exitCode, one.exitCode) << shown << "\n" << o.describe();
    EXPECT_TRUE(o.out == one.out) << shown << ": standard output differs (" << o.out.size()
                                  << " bytes against " << one.out.size() << ")";
    EXPECT_EQ(o.err, one.err) << shown;
  }
  return one;
}

// A grid of many chunks and many blocks of writes, with nulls (equal ratios of
// opposite senses), among them zero factors (9.542425 dB against itself:
// -inf, JSON null).
const std::vector<std::string> kGrid = {"-x", "9.542425:20:0.05", "-r", "9.542425:30:0.1"};

TEST(SweepJobs, AGridGivesTheSameBytesInEveryFormat) {
  for (const char* format : {"csv", "table", "json"}) {
    std::vector<std::string> args = kGrid;
    args.insert(args.end(), {"-f", format, "--summary"});
    Outcome one = sameForEveryJobCount(args);
    EXPECT_EQ(one.exitCode, 0) << format << ": zero factors are values";
    EXPECT_GT(one.out.size(), 2 * polloss::kWriteBlock) << format << ": more than one block";
    EXPECT_NE(one.out.find(std::string(format) == "json" ? "\"max_loss_db\":null" : "-inf"),
              std::string::npos)
        << format;
    EXPECT_NE((one.out + one.err).find("xpol_null"), std::string::npos) << format;
    EXPECT_EQ(one.err.find("degenerate ("), std::string::npos) << one.err;
  }
  // The summary apart (csv on standard error), standard output and error on
  // one file, and a grid of one row (one chunk, no thread started).
  sameForEveryJobCount({"-x", "0:30:0.25", "-r", "0:30:0.5", "-f", "csv", "--summary"});
  sameForEveryJobCount({"-x", "0:30:0.25", "-r", "9.542425:30:0.5", "-f", "table", "--summary"}, "",
                       OutputKind::SameFileAsStderr);
  // A tilt axis: chunks begin and end among a pair's tilts; the summary
  // names each case's tilt. With the mean, in dB and in percent.
  for (const char* units : {"db", "percent"}) {
    Outcome tilted =
        sameForEveryJobCount({"-x", "9.542425:20:0.25", "-r", "9.542425:30:0.5", "--tilt", "0:90:7",
                              "--mean", "--units", units, "-f", "json", "--summary"});
    EXPECT_GT(tilted.out.size(), 2u << 20) << units;
    EXPECT_NE(tilted.out.find("\"tilt_deg\":"), std::string::npos) << units;
  }
  Outcome single = sameForEveryJobCount({"-x", "3", "-r", "3", "-s", "opposite"});
  EXPECT_EQ(single.out,
            "xmit_ar_db,recr_ar_db,senses,min_loss_db,max_loss_db,note\n"
            "3,3,opposite,-9.569945,-167.09138,xpol_null\n");
}

// A list of many chunks: a header with a carried column, quoted fields,
// nulls (zero factors among them) and, now and then, a record that cannot be read
// (21 of them, the first 20 reported, spread between the blocks of rows).
std::string listWithProblems() {
  std::ostringstream list;
  list << "link,xmit_ar_db,recr_ar_db,xmit_sense,recr_sense\n";
  for (int i = 0; i < 40000; ++i) {
    if (i % 3203 == 500) {
      list << "bad " << i << ",3,x" << i << ",R,L\n";
    } else if (i % 5003 == 7) {
      list << "short " << i << ",3\n";
    } else if (i % 101 == 0) {
      list << "\"null, " << i << "\",3,3,RHCP,left\n";
    } else if (i % 211 == 0) {
      list << "zero " << i << ",9.542425,9.542425,R,L\n";
    } else {
      list << "link " << i << "," << i % 400 << "." << i % 7 << "," << i % 29 << ".25,"
           << (i % 3 == 0 ? "L" : "R") << ",R\n";
    }
  }
  return list.str();
}

// Standard output and error of a csv run on one file: the bytes of
// standard output that precede each line of standard error, and standard
// output alone.
struct Interleaved {
  std::string rows;
  std::vector<std::size_t> rowBytesBefore;  // for each message line
};
Interleaved splitMessages(const std::string& both) {
  Interleaved split;
  std::size_t at = 0;
  while (at < both.size()) {
    std::size_t end = both.find('\n', at);
    end = end == std::string::npos ? both.size() : end + 1;
    if (both.compare(at, 15, "polloss-sweep: ") == 0) {
      split.rowBytesBefore.push_back(split.rows.size());
    } else {
      split.rows.append(both, at, end - at);
    }
    at = end;
  }
  return split;
}

// Where one thread's writes of csv rows end: after the first row that
// brings the rows not yet written to a block (kWriteBlock).
std::vector<std::size_t> writeEnds(const std::string& rows) {
  std::vector<std::size_t> ends;
  std::size_t written = 0;
  for (std::size_t at = rows.find('\n'); at != std::string::npos; at = rows.find('\n', at + 1)) {
    if (at + 1 - written >= polloss::kWriteBlock) ends.push_back(written = at + 1);
  }
  return ends;
}

// The last write of rows at or before `rowsEnd`.
std::size_t lastWriteBefore(const std::vector<std::size_t>& ends, std::size_t rowsEnd) {
  std::size_t last = 0;
  for (std::size_t end : ends) {
    if (end <= rowsEnd) last = end;
  }
  return last;
}

TEST(SweepJobs, AListGivesTheSameBytesWithItsProblemsInPlace) {
  const std::string list = listWithProblems();
  for (const char* format : {"csv", "table", "json"}) {
    // Standard output and error on one file: each problem's line lands
    // between the same blocks of rows. (A csv summary would go to standard
    // error, refused as a second output on one file.)
    std::vector<std::string> args = {"-i", "-", "-f", format, "--keep-going"};
    if (std::string(format) != "csv") args.emplace_back("--summary");
    Outcome kept = sameForEveryJobCount(args, list, OutputKind::SameFileAsStderr);
    EXPECT_EQ(kept.exitCode, 1) << format;
    EXPECT_GT(kept.out.size(), 2 * polloss::kWriteBlock) << format << ": more than one block";
    std::size_t early = kept.out.find(
        "polloss-sweep: standard input:502: bad number 'x500' in column recr_ar_db\n");
    std::size_t late = kept.out.find(
        "polloss-sweep: standard input:35735: bad number 'x35733' in column recr_ar_db\n");
    EXPECT_NE(early, std::string::npos) << format;
    EXPECT_NE(late, std::string::npos) << format;
    EXPECT_GT(late - early, polloss::kWriteBlock) << format << ": rows written between them";
    EXPECT_NE(kept.out.find("null, 3"), std::string::npos) << format;
    if (std::string(format) == "csv") {
      // Each message comes right after the write of the rows read before
      // its record, as one thread writes them: here, after the write that
      // the row of link 35732 was part of or followed.
      Interleaved split = splitMessages(kept.out);
      std::vector<std::size_t> ends = writeEnds(split.rows);
      ASSERT_GE(ends.size(), 2u);
      ASSERT_EQ(split.rowBytesBefore.size(), 21u)
          << "20 problems and the count; zeros are no fault";
      std::size_t rowBefore = split.rows.find(",link 35732\n");
      ASSERT_NE(rowBefore, std::string::npos);
      EXPECT_EQ(split.rowBytesBefore[19], lastWriteBefore(ends, rowBefore + 12));
      EXPECT_EQ(split.rowBytesBefore[0], 0u);
      EXPECT_NE(split.rows.find("9.542425,9.542425,RHCP,LHCP,-1.9382004,-inf,xpol_null,zero 211\n"),
                std::string::npos);
    }
    EXPECT_NE(kept.out.find("zero 211"), std::string::npos) << format;
    EXPECT_EQ(kept.out.find("degenerate ("), std::string::npos) << format << ": no degenerate note";

    Outcome strict = sameForEveryJobCount({"-i", "-", "-f", format, "--summary"}, list);
    EXPECT_EQ(strict.exitCode, 1) << format;
    EXPECT_EQ(strict.out, "") << format;
    EXPECT_NE(strict.err.find("nothing written (--keep-going writes the others)"),
              std::string::npos)
        << strict.err;
  }
  // A readable list, its summary apart, and a list of one row.
  std::ostringstream readable;
  for (int i = 0; i < 20000; ++i) {
    readable << i % 40 << "." << i % 9 << "," << i % 23 << ",R," << (i % 5 == 0 ? "R" : "L")
             << "\n";
  }
  Outcome whole = sameForEveryJobCount({"-i", "-", "-f", "csv", "--summary"}, readable.str());
  EXPECT_EQ(whole.exitCode, 0) << whole.describe();
  EXPECT_EQ(std::count(whole.out.begin(), whole.out.end(), '\n'), 20001);
  // Every record with its tilts: a problem lands between the same rows.
  Outcome tilted =
      sameForEveryJobCount({"-i", "-", "-f", "csv", "-k", "--tilt", "0:90:45", "--mean"}, list,
                           OutputKind::SameFileAsStderr);
  EXPECT_NE(tilted.out.find("polloss-sweep: standard input:502: bad number"), std::string::npos);
  EXPECT_NE(tilted.out.find(",link 39999\n"), std::string::npos);
  Outcome one = sameForEveryJobCount({"-i", "-", "-f", "json"}, "3,3,R,L\n");
  EXPECT_EQ(
      one.out,
      "{\"rows\":[\n{\"xmit_ar_db\":3,\"recr_ar_db\":3,\"xmit_sense\":\"RHCP\",\"recr_sense\":"
      "\"LHCP\",\"min_loss_db\":-9.569945,\"max_loss_db\":-167.09138,\"note\":\"xpol_null\"}\n]}"
      "\n");
}

// A write that fails ends the run with the message and status of one job.
TEST(SweepJobs, AFailedWriteEndsTheRunAsWithOneJob) {
  for (const char* format : {"csv", "json"}) {
    std::vector<std::string> args = kGrid;
    args.insert(args.end(), {"-f", format, "-o", "/dev/full"});
    Outcome one = sameForEveryJobCount(args);
    EXPECT_EQ(one.exitCode, 1);
    EXPECT_EQ(one.err, "polloss-sweep: cannot write /dev/full: No space left on device\n");
    Outcome list = sameForEveryJobCount({"-i", "-", "-k", "-f", format, "-o", "/dev/full"},
                                        listWithProblems());
    EXPECT_EQ(list.exitCode, 1);
    EXPECT_NE(list.err.find("polloss-sweep: cannot write /dev/full: No space left on device\n"),
              std::string::npos)
        << list.err;
  }
}

TEST(SweepJobs, ABadJobCountIsAUsageErrorAndWritesNothing) {
  for (const char* bad : {"0", "-1", "x", "2.5", "", "257", "18446744073709551617"}) {
    std::string file = std::string(getenv("TMPDIR") != nullptr ? getenv("TMPDIR") : "/tmp") +
                       "/polloss-jobs-never.csv";
    Outcome o = runWithJobs({"-x", "3", "-r", "0:2:1", "-o", file}, bad);
    EXPECT_EQ(o.exitCode, 2) << bad << ": " << o.describe();
    EXPECT_EQ(o.out, "") << bad;
    EXPECT_EQ(o.err, std::string("polloss-sweep: --jobs '") + bad +
                         "': expected a number of threads from 1 to 256 (try 'polloss-sweep "
                         "--help')\n");
    EXPECT_NE(access(file.c_str(), F_OK), 0) << bad << ": " << file << " was made";
  }
}

}  // namespace
}  // namespace polloss_test
