#include "sweep/format/grid_sweep.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using polloss::OutputFormat;
using polloss::SenseRelation;

const std::vector<SenseRelation> kBoth = {SenseRelation::same, SenseRelation::opposite};

TEST(GridSweep, AGridBecomesTheCommandsBytes) {
  polloss::GridSpec grid = polloss::parseGrid("3:9.542425:6.542425", "9.542425", kBoth);
  EXPECT_EQ(grid.rows(), 4u);
  EXPECT_EQ(polloss::gridToBytes(grid, OutputFormat::csv),
            "xmit_ar_db,recr_ar_db,senses,min_loss_db,max_loss_db,note\n"
            "3.000000,9.542425,same,-0.3816811,-1.8705807,\n"
            "9.542425,9.542425,same,0,-4.436975,\n"
            "3.000000,9.542425,opposite,-4.559851,-10.750279,\n"
            "9.542425,9.542425,opposite,-1.9382004,-inf,xpol_null\n");
  std::string json = polloss::gridToBytes(grid, OutputFormat::json, true);
  EXPECT_NE(json.find("\n],\n\"summary\":[\n{\"senses\":\"same\""), std::string::npos) << json;
  EXPECT_TRUE(json.ends_with("}\n]}\n")) << json;
}

// Handed out in blocks, the bytes are the same as all at once, and the
// totals count what the rows hold.
TEST(GridSweep, BlocksHandedToASinkMakeTheSameBytes) {
  polloss::GridSpec grid = polloss::parseGrid("0:9:0.5", "0:8.5:0.5", kBoth);
  polloss::RowLayout layout = polloss::gridLayout(grid, OutputFormat::table);
  struct Collected {
    std::string bytes;
    int calls = 0;
  } collected;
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
  EXPECT_GT(collected.calls, 10);
  EXPECT_EQ(collected.bytes, polloss::gridToBytes(grid, OutputFormat::table));
  EXPECT_EQ(totals.losses.size(), grid.rows());
  EXPECT_EQ(totals.summary.same.rows + totals.summary.opposite.rows,
            static_cast<long>(grid.rows()));
  EXPECT_EQ(totals.degenerateRows, 0) << "0/0 with opposite senses: -inf, a value";
  EXPECT_GT(totals.summary.opposite.null.occurrences, 10) << "equal ratios, opposite senses";
}

// Rows computed in chunks cut anywhere, joined with appendRows and
// addTotals, are the rows, sink calls and totals of one pass: the promise
// that lets the command compute chunks on several threads.
TEST(GridSweep, ChunksCutAnywhereJoinToOnePass) {
  // Without a tilt, and with a tilt and every column in percent: a chunk
  // may begin or end among a pair's tilts.
  const polloss::GridSpec grids[] = {
      polloss::parseGrid("9.542425:0:-0.5", "9.542425:0:-0.25", kBoth),
      polloss::parseGrid("9.542425:0:-1.5", "9.542425:0:-0.75", kBoth, "0:90:22.5",
                         polloss::ResultColumns{polloss::ResultUnit::percent, true, true}),
  };
  const OutputFormat formats[] = {OutputFormat::csv, OutputFormat::table, OutputFormat::json};
  for (std::size_t run = 0; run < 6; ++run) {
    const polloss::GridSpec& grid = grids[run / 3];
    OutputFormat format = formats[run % 3];
    polloss::RowLayout layout = polloss::gridLayout(grid, format);
    struct Taken {
      std::vector<std::size_t> sizes;  // of `out` at each call
    };
    auto take = [](void* context, std::string& bytes) {
      static_cast<Taken*>(context)->sizes.push_back(bytes.size());
      bytes.erase(0, bytes.size() / 2);  // a sink may keep some of the bytes
    };
    Taken onePass;
    polloss::GridTotals wholeTotals;
    std::string whole;
    polloss::sweepGrid(grid, layout, true, whole, polloss::ByteSink{take, &onePass}, 700,
                       wholeTotals);
    for (unsigned long long step : {1ull, 7ull, 100ull, 4096ull}) {
      Taken chunked;
      polloss::GridTotals totals;
      totals.summary.columns = layout.columns;
      std::string out;
      polloss::writeHead(out, layout);
      polloss::RowChunk chunk;
      for (unsigned long long begin = 0; begin < grid.rows(); begin += step) {
        polloss::clearChunk(chunk, layout.columns);
        polloss::sweepGridRows(grid, layout, true, begin, std::min(begin + step, grid.rows()),
                               chunk);
        // In two pieces, as the list does around a problem between rows.
        std::size_t half = chunk.rowEnds.size() / 2;
        polloss::appendRows(out, chunk, 0, half, polloss::ByteSink{take, &chunked}, 700);
        polloss::appendRows(out, chunk, half, chunk.rowEnds.size(),
                            polloss::ByteSink{take, &chunked}, 700);
        polloss::addTotals(totals, chunk.totals);
      }
      SCOPED_TRACE("grid " + std::to_string(run / 3) + ", format " + std::to_string(run % 3) +
                   ", chunks of " + std::to_string(step) + " rows");
      EXPECT_EQ(out, whole);
      EXPECT_EQ(chunked.sizes, onePass.sizes);
      EXPECT_EQ(totals.degenerateRows, wholeTotals.degenerateRows);
      std::string summary;
      std::string wholeSummary;
      polloss::writeSummary(summary, format, totals.summary, true);
      polloss::writeSummary(wholeSummary, format, wholeTotals.summary, true);
      EXPECT_EQ(summary, wholeSummary);
      ASSERT_EQ(totals.losses.size(), wholeTotals.losses.size());
      for (std::size_t i = 0; i < totals.losses.size(); ++i) {
        const polloss::RowLosses& a = totals.losses[i];
        const polloss::RowLosses& b = wholeTotals.losses[i];
        ASSERT_EQ(std::bit_cast<std::uint32_t>(a.min.db), std::bit_cast<std::uint32_t>(b.min.db)) << i;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(a.atTilt.factor),
                  std::bit_cast<std::uint32_t>(b.atTilt.factor)) << i;
      }
    }
    EXPECT_GT(onePass.sizes.size(), 20u);
    // A zero factor is a value in every unit: -inf dB, 0 %.
    EXPECT_EQ(wholeTotals.degenerateRows, 0);
    EXPECT_GT(wholeTotals.summary.opposite.null.occurrences, 1);
  }
}

}  // namespace
