#include "sweep/sweep_summary.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using polloss::FactorFault;
using polloss::LossValue;
using polloss::OutputFormat;
using polloss::RowLosses;
using polloss::SenseRelation;
using polloss::SweepRow;

LossValue db(float value) { return {value, FactorFault::none}; }
const LossValue kZero{0, FactorFault::zero};

// Rows chosen so that the best and the worst case are at different points,
// a tie and a degenerate value have to be handled, and the largest minimum
// is not in the same row as the largest maximum.
std::vector<SweepRow> rows() {
  return {
      {"0", "1", "", "", SenseRelation::same, {db(-0.5f), db(-2.0f)}},
      {"0", "2", "", "", SenseRelation::same, {db(-0.25f), db(-1.0f)}},
      {"1", "1", "", "", SenseRelation::same, {db(-0.25f), db(-3.0f)}},
      {"1", "2", "", "", SenseRelation::same, {db(-1.0f), kZero}},
      {"0", "1", "", "", SenseRelation::opposite, {kZero, kZero}},
  };
}

std::string summarised(OutputFormat format) {
  polloss::SweepSummary summary;
  for (const SweepRow& row : rows()) polloss::addToSummary(summary, row);
  std::string out;
  polloss::writeSummary(out, format, summary);
  return out;
}

TEST(SweepSummary, ExtremesTiesAndDegenerateRowsInEachFormat) {
  EXPECT_EQ(summarised(OutputFormat::table),
            "\nSummary, same senses: 4 rows, 1 degenerate (their -inf and nan values left out)\n"
            "  Best case  (min loss nearest 0 dB):    -0.25 dB at xmit 0 dB, recr 2 dB"
            " (and 1 more row)\n"
            "  Worst case (most negative max loss):   -3.00 dB at xmit 1 dB, recr 1 dB\n"
            "\nSummary, opposite senses: 1 row, 1 degenerate (their -inf and nan values left out)\n"
            "  Best case  (min loss nearest 0 dB):     none (every value degenerate)\n"
            "  Worst case (most negative max loss):    none (every value degenerate)\n");
  EXPECT_EQ(summarised(OutputFormat::csv),
            "\ncase,senses,loss_db,xmit_ar_db,recr_ar_db,rows_at_extreme,rows,degenerate_rows\n"
            "best,same,-0.25,0,2,2,4,1\n"
            "worst,same,-3,1,1,1,4,1\n"
            "best,opposite,,,,0,1,1\n"
            "worst,opposite,,,,0,1,1\n");
  EXPECT_EQ(
      summarised(OutputFormat::json),
      ",\n\"summary\":[\n"
      "{\"senses\":\"same\",\"rows\":4,\"degenerate_rows\":1,"
      "\"best\":{\"min_loss_db\":-0.25,\"xmit_ar_db\":0,\"recr_ar_db\":2,\"rows_at_extreme\":2},"
      "\"worst\":{\"max_loss_db\":-3,\"xmit_ar_db\":1,\"recr_ar_db\":1,\"rows_at_extreme\":1}},\n"
      "{\"senses\":\"opposite\",\"rows\":1,\"degenerate_rows\":1,\"best\":null,\"worst\":null}\n"
      "]");
}

TEST(SweepSummary, OnlyRelationsWithRowsAppear) {
  polloss::SweepSummary summary;
  polloss::addToSummary(summary,
                        {"3", "3", "", "", SenseRelation::opposite, {db(-9.5f), db(-167.0f)}});
  std::string out;
  polloss::writeSummary(out, OutputFormat::csv, summary);
  EXPECT_EQ(out,
            "\ncase,senses,loss_db,xmit_ar_db,recr_ar_db,rows_at_extreme,rows,degenerate_rows\n"
            "best,opposite,-9.5,3,3,1,1,0\n"
            "worst,opposite,-167,3,3,1,1,0\n");
}

}  // namespace
