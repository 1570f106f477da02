#include "sweep/sweep_row.h"

#include <gtest/gtest.h>

#include "support/float_bits.h"

#include "base/fatal_error.h"
#include "calc/loss_model.h"

namespace {

using polloss::FactorFault;
using testsupport::bitsOf;

constexpr polloss::SenseCode kRI = 0x4952;
constexpr polloss::SenseCode kLE = 0x454C;

// Where polloss ends with a math error the row carries the fault of each
// factor on its own, and never throws.
TEST(SweepRow, DegenerateFactorsBecomeFaults) {
  const struct {
    float xmit, recr;
    polloss::SenseCode sx, sr;
    FactorFault minFault, maxFault;
  } cases[] = {
      {9.542425f, 9.542425f, kRI, kLE, FactorFault::none, FactorFault::zero},
      {200, 200, kRI, kRI, FactorFault::none, FactorFault::zero},
      {800, 3, kRI, kRI, FactorFault::notANumber, FactorFault::notANumber},
      {0.0000005f, 0, kRI, kLE, FactorFault::notANumber, FactorFault::notANumber},
      {0, 0, kRI, kLE, FactorFault::notANumber, FactorFault::notANumber},
  };
  for (const auto& c : cases) {
    polloss::RowLosses losses = polloss::evaluateRow(c.xmit, c.recr, c.sx, c.sr);
    EXPECT_EQ(losses.min.fault, c.minFault) << c.xmit << "/" << c.recr;
    EXPECT_EQ(losses.max.fault, c.maxFault) << c.xmit << "/" << c.recr;
    EXPECT_TRUE(polloss::isDegenerate(losses));
  }
  // The good half of a half-degenerate row is the value polloss computes
  // before it stops: -1.938200 for 9.542425 dB with opposite senses.
  polloss::RowLosses half = polloss::evaluateRow(9.542425f, 9.542425f, kRI, kLE);
  EXPECT_EQ(bitsOf(half.min.db),
            bitsOf(polloss::factorToDb(
                polloss::computeLossFactors(9.542425f, 9.542425f, kRI, kLE).factorPlus)));
  EXPECT_NEAR(half.min.db, -1.938200f, 5e-7f);
}

TEST(SweepRow, GoodRowsAreBitForBitTheLossModel) {
  for (float xmit = -2.0f; xmit <= 12.0f; xmit += 0.375f) {
    for (float recr : {0.25f, 3.0f, 6.0f, 9.5f, 40.0f, 160.0f}) {
      for (polloss::SenseCode sr : {kRI, kLE}) {
        polloss::RowLosses losses = polloss::evaluateRow(xmit, recr, kRI, sr);
        if (polloss::isDegenerate(losses)) {
          EXPECT_THROW(polloss::computeLossBounds(xmit, recr, kRI, sr), polloss::FatalError);
          continue;
        }
        polloss::LossBounds bounds = polloss::computeLossBounds(xmit, recr, kRI, sr);
        EXPECT_EQ(bitsOf(losses.min.db), bitsOf(bounds.minLossDb)) << xmit << "/" << recr;
        EXPECT_EQ(bitsOf(losses.max.db), bitsOf(bounds.maxLossDb)) << xmit << "/" << recr;
      }
    }
  }
}

}  // namespace
