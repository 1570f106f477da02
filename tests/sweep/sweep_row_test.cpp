#include "sweep/sweep_row.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calc/loss_model.h"

namespace {

using polloss::FactorFault;
using polloss::SenseRelation;

// Where polloss ends with a math error, or its model gives NaN, the row
// holds the physical limit: a zero factor is -inf dB, a value and a null;
// a NaN axial ratio alone is degenerate. Never throws.
TEST(SweepRow, LimitsAndZeroFactorsAreValues) {
  constexpr float kInf = INFINITY;
  const struct {
    float xmit, recr;
    SenseRelation relation;
    float minDb, maxDb;
    polloss::RowNote note;
  } cases[] = {
      {9.542425f, 9.542425f, SenseRelation::opposite, -1.9382002f, -kInf, polloss::RowNote::null},
      {200, 200, SenseRelation::same, 0, -kInf, polloss::RowNote::null},
      {kInf, kInf, SenseRelation::opposite, 0, -kInf, polloss::RowNote::null},
      {800, 3, SenseRelation::same, -1.7643486f, -4.764349f, polloss::RowNote::none},
      {kInf, 3, SenseRelation::opposite, -1.7643486f, -4.764349f, polloss::RowNote::none},
      {0.0000005f, 0, SenseRelation::opposite, -kInf, -kInf, polloss::RowNote::null},
      {0, 0, SenseRelation::opposite, -kInf, -kInf, polloss::RowNote::null},
      {kInf, 0, SenseRelation::opposite, -3.0103f, -3.0103f, polloss::RowNote::none},
  };
  for (const auto& c : cases) {
    polloss::RowLosses losses = polloss::evaluateRow(c.xmit, c.recr, c.relation);
    SCOPED_TRACE(std::to_string(c.xmit) + "/" + std::to_string(c.recr));
    EXPECT_EQ(losses.min.fault, FactorFault::none);
    EXPECT_EQ(losses.max.fault, FactorFault::none);
    EXPECT_FLOAT_EQ(losses.min.db, c.minDb);
    EXPECT_FLOAT_EQ(losses.max.db, c.maxDb);
    EXPECT_EQ(polloss::noteOf(losses), c.note);
  }
  polloss::RowLosses nan = polloss::evaluateRow(NAN, 3, SenseRelation::same);
  EXPECT_EQ(nan.min.fault, FactorFault::notANumber);
  EXPECT_EQ(polloss::noteOf(nan), polloss::RowNote::degenerate);
  EXPECT_FALSE(nan.null) << "a degenerate row is not also a null";
}

// The relation the model takes from two hands: a linear antenna's is
// ignored.
TEST(SweepRow, ALinearHandIsTheSameAsAny) {
  using polloss::Hand;
  EXPECT_EQ(polloss::relationOf(Hand::right, Hand::right), SenseRelation::same);
  EXPECT_EQ(polloss::relationOf(Hand::right, Hand::left), SenseRelation::opposite);
  EXPECT_EQ(polloss::relationOf(Hand::none, Hand::left), SenseRelation::same);
  EXPECT_EQ(polloss::relationOf(Hand::right, Hand::none), SenseRelation::same);
}

// A null is a cancellation the float model cannot resolve: equal axial
// ratios of opposite senses, wherever the grid puts them, and nothing a
// real difference of the ratios makes.
TEST(SweepRow, CrossPolarNullsAreThoseBelowTheModelsResolution) {
  const struct {
    float xmit, recr;
    SenseRelation relation;
    bool null;
  } cases[] = {
      {3, 3, SenseRelation::opposite, true},  // -167.09 dB of rounding noise
      {0.5f, 0.5f, SenseRelation::opposite, true},
      {1.7f, 1.7f, SenseRelation::opposite, true},
      {12.25f, 12.25f, SenseRelation::opposite, true},
      {3, -3, SenseRelation::opposite, true},       // p near -1: the minimum bound
      {3, 3.001f, SenseRelation::opposite, false},  // a resolved loss
      {3, 3.1f, SenseRelation::opposite, false},
      {3, 3, SenseRelation::same, false},
      {40, 40, SenseRelation::same, false},
  };
  for (const auto& c : cases) {
    polloss::RowLosses losses = polloss::evaluateRow(c.xmit, c.recr, c.relation);
    EXPECT_EQ(losses.null, c.null) << c.xmit << "/" << c.recr << " max " << losses.max.db;
  }
  // The threshold itself: (1 - p) / (1 + p) at 2^-23 either side.
  EXPECT_TRUE(polloss::isCrossPolarNull({1.0f, 0x1p-46f}));
  EXPECT_FALSE(polloss::isCrossPolarNull({1.0f, 0x1.2p-46f}));
  EXPECT_TRUE(polloss::isCrossPolarNull({0x1p-46f, 1.0f}));
  EXPECT_TRUE(polloss::isCrossPolarNull({1.0f, 0.0f})) << "a zero factor is the complete null";
  EXPECT_FALSE(polloss::isCrossPolarNull({1.0f, NAN}));
}

}  // namespace
