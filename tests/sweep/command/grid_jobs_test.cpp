/*
 * Sweeps one grid on a single thread and keeps its bytes and totals as the reference, then sweeps
 * it again with several job counts and holds each run to that reference. Output arrives in two
 * parts, the bytes handed to the sink and a remainder left in the caller's string, and they must
 * be joined in that order before comparing.
 */
#include "sweep/command/grid_jobs.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// sweepGrid's bytes, sink calls and totals, on any number of threads. The
// grid holds zero factors (9.542425 dB against itself, opposite senses):
// nulls, counted alike on every thread count, and no degenerate row.
TEST(GridJobs, AGridOnJobsIsTheGridOfOneThread) {
  const std::vector<polloss::SenseRelation> both = {polloss::SenseRelation::same,
                                                    polloss::SenseRelation::opposite};
  // Both axes start at exactly 9.542425, so the pair that cancels is a grid point.
  polloss::GridSpec grid = polloss::parseGrid("9.542425:0:-0.05", "9.542425:40:0.125", both);
  ASSERT_GT(grid.rows(), 8 * polloss::kGridChunkRows);
  polloss::RowLayout layout = polloss::gridLayout(grid, polloss::OutputFormat::json);
  auto collect = [](void* context, std::string& bytes) {
    *static_cast<std::string*>(context) += bytes;
    bytes.clear();
  };
  std::string expected;
  polloss::GridTotals one;
  std::string rest;
  polloss::sweepGrid(grid, layout, true, rest, polloss::ByteSink{collect, &expected}, 100000, one);
  expected += rest;
  for (unsigned jobs : {1u, 2u, 3u, 7u}) {
    std::string written;
    polloss::GridTotals totals;
    std::string out;
    polloss::sweepGridOnJobs(grid, layout, true, jobs, out, polloss::ByteSink{collect, &written},
                             100000, totals);
    written += out;
    EXPECT_EQ(written, expected) << jobs << " jobs";
    EXPECT_EQ(totals.degenerateRows, one.degenerateRows);
    // Rows that print null have their entry here too.
    EXPECT_EQ(totals.losses.size(), grid.rows());
    std::string summary;
    std::string oneSummary;
    polloss::writeSummary(summary, polloss::OutputFormat::csv, totals.summary, true);
    polloss::writeSummary(oneSummary, polloss::OutputFormat::csv, one.summary, true);
    EXPECT_EQ(summary, oneSummary);
  }
  // Without a null in the grid, the comparisons above would pass without covering one.
  EXPECT_EQ(one.degenerateRows, 0);
  EXPECT_GT(one.summary.opposite.null.occurrences, 0);
  EXPECT_NE(expected.find("\"max_loss_db\":null"), std::string::npos) << "a zero factor's -inf";
}

}  // namespace
