#include "sweep/grid_rows.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/float_bits.h"
#include "sweep/sweep_failure.h"

namespace {

using polloss::SenseRelation;
using polloss::SweepRow;
using testsupport::bitsOf;

// A row as the test compares it: its index, texts, relation and loss bits.
struct Seen {
  unsigned long long index;
  std::string xmit, recr, tilt;
  SenseRelation relation;
  std::uint32_t min, max, atTilt, mean;
  bool operator==(const Seen&) const = default;
};

std::vector<Seen> rowsOf(const polloss::GridSpec& grid, unsigned long long begin,
                         unsigned long long end) {
  std::vector<Seen> seen;
  polloss::forEachGridRow(grid, begin, end, [&](const SweepRow& row, unsigned long long i) {
    seen.push_back({i, std::string(row.xmitText), std::string(row.recrText),
                    std::string(row.tiltText), row.relation, bitsOf(row.losses.min.factor),
                    bitsOf(row.losses.max.factor), bitsOf(row.losses.atTilt.factor),
                    bitsOf(row.losses.mean.factor)});
  });
  return seen;
}

// Same senses first, the transmit ratio slowest, the tilt fastest; each row
// the values of its own pair and tilt.
TEST(GridRows, RowsComeInOutputOrderWithTheirOwnValues) {
  polloss::GridSpec grid =
      polloss::parseGrid("1:2:1", "3:5:2", {SenseRelation::same, SenseRelation::opposite},
                         "0:90:45", {polloss::ResultUnit::ratio, false, true});
  ASSERT_TRUE(grid.columns.tilt);
  ASSERT_EQ(grid.rows(), 24u);
  std::vector<Seen> all = rowsOf(grid, 0, grid.rows());
  ASSERT_EQ(all.size(), 24u);
  std::size_t i = 0;
  for (SenseRelation relation : grid.relations) {
    for (const polloss::GridPoint& x : grid.xmit.points) {
      for (const polloss::GridPoint& r : grid.recr.points) {
        polloss::PairTerms pair = polloss::pairTermsOf(x.value, r.value, relation, grid.columns);
        for (const polloss::GridPoint& t : grid.tilt.points) {
          polloss::RowLosses losses = polloss::rowLossesAt(pair, grid.columns, t.value);
          Seen expected{i,
                        x.text,
                        r.text,
                        t.text,
                        relation,
                        bitsOf(losses.min.factor),
                        bitsOf(losses.max.factor),
                        bitsOf(losses.atTilt.factor),
                        bitsOf(losses.mean.factor)};
          EXPECT_EQ(all[i], expected) << i;
          ++i;
        }
      }
    }
  }
  EXPECT_EQ(all[5].xmit, "1");
  EXPECT_EQ(all[5].recr, "5");
  EXPECT_EQ(all[5].tilt, "90");
  EXPECT_EQ(all[12].relation, SenseRelation::opposite);
}

// Any range, beginning or ending among a pair's tilts, is that slice of the
// whole; without a tilt there is one row per pair and no tilt text.
TEST(GridRows, AnyRangeIsThatSliceOfTheWhole) {
  const polloss::GridSpec grids[] = {
      polloss::parseGrid("0:2:1", "1:3:1", {SenseRelation::same, SenseRelation::opposite},
                         "0:60:30"),
      polloss::parseGrid("0:2:1", "1:3:1", {SenseRelation::opposite}),
  };
  for (const polloss::GridSpec& grid : grids) {
    std::vector<Seen> all = rowsOf(grid, 0, grid.rows());
    ASSERT_EQ(all.size(), grid.rows());
    for (unsigned long long begin = 0; begin <= grid.rows(); ++begin) {
      for (unsigned long long end = begin; end <= grid.rows(); ++end) {
        std::vector<Seen> slice(all.begin() + static_cast<long>(begin),
                                all.begin() + static_cast<long>(end));
        ASSERT_EQ(rowsOf(grid, begin, end), slice) << begin << ".." << end;
      }
    }
    EXPECT_EQ(all.back().tilt.empty(), !grid.columns.tilt);
  }
}

TEST(GridRows, TheTiltAxisAloneTurnsTheTiltOn) {
  EXPECT_FALSE(polloss::parseGrid("3", "3", {SenseRelation::same}).columns.tilt);
  EXPECT_TRUE(polloss::parseGrid("3", "3", {SenseRelation::same}, "45").columns.tilt);
  polloss::ResultColumns asked{polloss::ResultUnit::percent, true, true};
  EXPECT_FALSE(polloss::withTilt(asked, polloss::GridAxis{}).tilt);
  polloss::ResultColumns kept = polloss::withTilt(asked, polloss::parseTiltAxis("0:90:45"));
  EXPECT_TRUE(kept.tilt);
  EXPECT_EQ(kept.unit, polloss::ResultUnit::percent);
  EXPECT_TRUE(kept.mean);
}

// An axial ratio is at least 0 dB: a grid whose axis reaches below it is a
// usage error naming the option, its axis and the first point below 0 dB;
// -0 is 0 dB.
TEST(GridRows, AnAxisBelowZeroDecibelsIsRefused) {
  const struct {
    const char* xmit;
    const char* recr;
    const char* message;  // "" for a grid that is taken
  } cases[] = {
      {"-1", "3", "--xmit '-1': -1 dB is below 0 dB, and an axial ratio is at least 0 dB"},
      {"3", "-2:2:1", "--recr '-2:2:1': -2 dB is below 0 dB"},
      {"3", "2:-0.5:-0.5", "--recr '2:-0.5:-0.5': -0.5 dB is below 0 dB"},
      {"-1e-3", "3", "--xmit '-1e-3': -0.001 dB is below 0 dB"},
      {"-0", "3", ""},
      {"3", "2:0:-0.5", ""},
  };
  for (const auto& c : cases) {
    try {
      polloss::parseGrid(c.xmit, c.recr, {SenseRelation::same});
      EXPECT_EQ(std::string(c.message), "") << c.xmit << " " << c.recr << ": taken";
    } catch (const polloss::SweepFailure& failure) {
      EXPECT_EQ(failure.exitStatus, polloss::kSweepUsage);
      EXPECT_NE(std::string(c.message), "") << failure.message;
      EXPECT_EQ(failure.message.rfind(c.message, 0), 0u) << failure.message;
    }
  }
}

}  // namespace

namespace {

// Each antenna's tilt axis: the receive tilt fastest, the loss at their
// relative tilt in the link frame (or with the receiver's data-sheet tilt),
// every slice of the grid the same rows; --tilt beside them is refused.
TEST(GridRows, AntennaTiltAxesGiveTheLossAtTheirDifference) {
  polloss::GridSpec grid = polloss::parseGrid("linear", "3", {SenseRelation::same});
  polloss::takeAntennaTilts(grid, "0:90:45", "0:30:30");
  ASSERT_TRUE(grid.columns.antennaTilts);
  ASSERT_EQ(grid.rows(), 6u);
  std::vector<std::string> tilts;
  std::vector<float> losses;
  polloss::forEachGridRow(grid, 0, grid.rows(), [&](const SweepRow& row, unsigned long long) {
    tilts.push_back(std::string(row.xmitTiltText) + "/" + std::string(row.recrTiltText));
    losses.push_back(row.losses.atTilt.factor);
    EXPECT_EQ(row.xmitText, "inf");
  });
  EXPECT_EQ(tilts, (std::vector<std::string>{"0/0", "0/30", "45/0", "45/30", "90/0", "90/30"}));
  const polloss::PairTerms pair =
      polloss::pairTermsOf(INFINITY, 3, SenseRelation::same, grid.columns);
  const float relative[] = {0, -30, 45, 15, 90, 60};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(bitsOf(losses[i]), bitsOf(polloss::factorAtTilt(pair.terms, relative[i]))) << i;
  }
  // A slice starting among a pair's tilts has the same rows.
  std::vector<float> tail;
  polloss::forEachGridRow(grid, 3, 6, [&](const SweepRow& row, unsigned long long) {
    tail.push_back(row.losses.atTilt.factor);
  });
  EXPECT_EQ(tail, std::vector<float>(losses.begin() + 3, losses.end()));

  polloss::GridSpec sheet = polloss::parseGrid("linear", "linear", {SenseRelation::same});
  sheet.columns.dataSheetReceiver = true;
  polloss::takeAntennaTilts(sheet, "45", "45");
  polloss::forEachGridRow(sheet, 0, 1, [&](const SweepRow& row, unsigned long long) {
    EXPECT_EQ(row.losses.atTilt.factor, 0) << "two data-sheet tilts of 45 degrees are crossed";
  });

  polloss::GridSpec both = polloss::parseGrid("3", "3", {SenseRelation::same}, "10");
  try {
    polloss::takeAntennaTilts(both, "", "5");
    ADD_FAILURE() << "--tilt and --recr-tilt together";
  } catch (const polloss::SweepFailure& failure) {
    EXPECT_EQ(failure.exitStatus, polloss::kSweepUsage);
  }
}

TEST(GridRows, ALinearAxisIsOnePointOfInfinity) {
  for (const char* word : {"linear", "Linear", "inf", "INFINITY", "+inf"}) {
    polloss::GridAxis axis = polloss::parseRatioAxis("--xmit", word);
    ASSERT_EQ(axis.points.size(), 1u) << word;
    EXPECT_EQ(axis.points[0].text, "inf");
    EXPECT_TRUE(std::isinf(axis.points[0].value) && axis.points[0].value > 0);
  }
  EXPECT_THROW(polloss::parseRatioAxis("--xmit", "0:linear:1"), polloss::SweepFailure);
  EXPECT_THROW(polloss::parseRatioAxis("--xmit", "-inf"), polloss::SweepFailure);
}

}  // namespace
