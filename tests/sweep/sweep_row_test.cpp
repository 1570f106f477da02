#include "sweep/sweep_row.h"

#include <gtest/gtest.h>

#include "calc/loss_model.h"

namespace {

using polloss::FactorFault;
using polloss::SenseRelation;

// Where polloss ends with a math error the row carries the fault of each
// factor on its own, and never throws.
TEST(SweepRow, DegenerateFactorsBecomeFaults) {
  const struct {
    float xmit, recr;
    SenseRelation relation;
    FactorFault minFault, maxFault;
  } cases[] = {
      {9.542425f, 9.542425f, SenseRelation::opposite, FactorFault::none, FactorFault::zero},
      {200, 200, SenseRelation::same, FactorFault::none, FactorFault::zero},
      {800, 3, SenseRelation::same, FactorFault::notANumber, FactorFault::notANumber},
      {0.0000005f, 0, SenseRelation::opposite, FactorFault::notANumber, FactorFault::notANumber},
      {0, 0, SenseRelation::opposite, FactorFault::notANumber, FactorFault::notANumber},
  };
  for (const auto& c : cases) {
    polloss::RowLosses losses = polloss::evaluateRow(c.xmit, c.recr, c.relation);
    EXPECT_EQ(losses.min.fault, c.minFault) << c.xmit << "/" << c.recr;
    EXPECT_EQ(losses.max.fault, c.maxFault) << c.xmit << "/" << c.recr;
    EXPECT_EQ(polloss::noteOf(losses), polloss::RowNote::degenerate);
    EXPECT_FALSE(losses.null) << "a degenerate row is not also a null";
  }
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
      {3, 3, SenseRelation::opposite, true},         // -167.09 dB of rounding noise
      {0.5f, 0.5f, SenseRelation::opposite, true},
      {1.7f, 1.7f, SenseRelation::opposite, true},
      {12.25f, 12.25f, SenseRelation::opposite, true},
      {3, -3, SenseRelation::opposite, true},        // p near -1: the minimum bound
      {3, 3.001f, SenseRelation::opposite, false},   // a resolved loss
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
  EXPECT_FALSE(polloss::isCrossPolarNull({1.0f, 0.0f}));
}

}  // namespace
