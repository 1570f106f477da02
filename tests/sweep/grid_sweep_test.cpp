/*
 * Checks the text a whole grid turns into, at once through gridToBytes and in pieces through
 * sweepGrid. The piecewise route needs the layout from gridLayout first; the bytes then come
 * partly through the sink and partly in out, which has to be appended last.
 */
#include "sweep/grid_sweep.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using polloss::OutputFormat;
using polloss::SenseRelation;

// The order here is the order of the rows: one relation runs through all its pairs before the next
// begins.
const std::vector<SenseRelation> kBoth = {SenseRelation::same, SenseRelation::opposite};

TEST(GridSweep, AGridBecomesTheCommandsBytes) {
  // The axis gives 3 and 3 + 6.542425 = 9.542425, so two transmit points, one receive point and
  // two relations make 4 rows.
  polloss::GridSpec grid = polloss::parseGrid("3:9.542425:6.542425", "9.542425", kBoth);
  EXPECT_EQ(grid.rows(), 4u);
  EXPECT_EQ(polloss::gridToBytes(grid, OutputFormat::csv),
            "xmit_ar_db,recr_ar_db,senses,min_loss_db,max_loss_db,note\n"
            "3.000000,9.542425,same,-0.3816811,-1.8705807,\n"
            "9.542425,9.542425,same,0,-4.436975,\n"
            "3.000000,9.542425,opposite,-4.559851,-10.750279,\n"
            "9.542425,9.542425,opposite,-1.9382004,-inf,degenerate\n");
  std::string json = polloss::gridToBytes(grid, OutputFormat::json, true);
  EXPECT_NE(json.find("\n],\n\"summary\":[\n{\"senses\":\"same\""), std::string::npos) << json;
  EXPECT_TRUE(json.ends_with("}\n]}\n")) << json;
}

// Handed out in blocks, the bytes are the same as all at once, and the
// totals count what the rows hold.
TEST(GridSweep, BlocksHandedToASinkMakeTheSameBytes) {
  polloss::GridSpec grid = polloss::parseGrid("0:9:0.5", "-1:8:0.5", kBoth);
  polloss::RowLayout layout = polloss::gridLayout(grid, OutputFormat::table);
  struct Collected {
    std::string bytes;
    int calls = 0;
  } collected;
  // Captures nothing and reaches its state through context. It empties the string after copying
  // it, so that no byte is collected twice.
  auto take = [](void* context, std::string& bytes) {
    auto* c = static_cast<Collected*>(context);
    c->bytes += bytes;
    ++c->calls;
    bytes.clear();
  };
  polloss::GridTotals totals;
  std::string out;
  polloss::sweepGrid(grid, layout, true, out, polloss::ByteSink{take, &collected}, 1000, totals);
  collected.bytes += out;
  // Without this check the comparison below would also hold if the sink were never called and
  // every byte came back in out.
  EXPECT_GT(collected.calls, 10);
  EXPECT_EQ(collected.bytes, polloss::gridToBytes(grid, OutputFormat::table));
  EXPECT_EQ(totals.losses.size(), grid.rows());
  EXPECT_EQ(totals.summary.same.rows + totals.summary.opposite.rows,
            static_cast<long>(grid.rows()));
  EXPECT_GT(totals.degenerateRows, 0) << "0/0 with opposite senses";
  EXPECT_GT(totals.summary.opposite.null.occurrences, 10) << "equal ratios, opposite senses";
}

}  // namespace
