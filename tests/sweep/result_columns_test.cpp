#include "sweep/result_columns.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "calc/loss_model.h"
#include "support/float_bits.h"

namespace {

using polloss::FactorFault;
using polloss::LossValue;
using polloss::ResultColumns;
using polloss::ResultUnit;
using polloss::RowLosses;
using polloss::SenseRelation;
using testsupport::bitsOf;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Pair {
  float xmit, recr;
  SenseRelation relation;
};

// Ordinary pairs, the cross-polar null, an exact zero factor (rho 2 against
// 1/2), both rho exactly 1, and NaN factors.
const Pair kPairs[] = {
    {3, 3, SenseRelation::same},          {3, 3, SenseRelation::opposite},
    {1.5f, 6, SenseRelation::opposite},   {9.542425f, 9.542425f, SenseRelation::opposite},
    {200, 200, SenseRelation::same},      {800, 3, SenseRelation::same},
    {0, 0, SenseRelation::opposite},      {-2, 4, SenseRelation::same},
};

// The bounds' columns in dB are evaluateRow's to the bit, and a tilt at a
// multiple of 90 degrees gives the bound itself, fault and all.
TEST(ResultColumns, BoundsAndRightAngleTiltsAreTheRowsOwnValues) {
  ResultColumns dbWithTilt{ResultUnit::db, true, true};
  for (const Pair& p : kPairs) {
    RowLosses plain = polloss::evaluateRow(p.xmit, p.recr, p.relation);
    polloss::PairTerms pair = polloss::pairTermsOf(p.xmit, p.recr, p.relation, dbWithTilt);
    for (float tilt : {0.0f, 90.0f, 180.0f, -90.0f, 270.0f}) {
      RowLosses row = polloss::rowLossesAt(pair, dbWithTilt, tilt);
      EXPECT_EQ(bitsOf(row.min.db), bitsOf(plain.min.db)) << p.xmit << "/" << p.recr;
      EXPECT_EQ(bitsOf(row.max.db), bitsOf(plain.max.db)) << p.xmit << "/" << p.recr;
      EXPECT_EQ(row.min.fault, plain.min.fault);
      EXPECT_EQ(row.max.fault, plain.max.fault);
      EXPECT_EQ(row.null, plain.null);
      const LossValue& bound = std::fmod(std::fabs(tilt), 180.0f) == 0 ? row.min : row.max;
      EXPECT_EQ(bitsOf(row.atTilt.factor), bitsOf(bound.factor)) << p.xmit << " tilt " << tilt;
      EXPECT_EQ(row.atTilt.fault, bound.fault) << p.xmit << " tilt " << tilt;
    }
  }
}

// Each value is the model's own function of the pair's terms, converted by
// the model's own dB conversion.
TEST(ResultColumns, TiltAndMeanAreTheModelsFactors) {
  ResultColumns columns{ResultUnit::db, true, true};
  for (const Pair& p : kPairs) {
    polloss::SenseCode recr = p.relation == SenseRelation::same ? 0x4952 : 0x454C;
    polloss::PolarizationTerms terms = polloss::computePolarizationTerms(p.xmit, p.recr, 0x4952, recr);
    polloss::PairTerms pair = polloss::pairTermsOf(p.xmit, p.recr, p.relation, columns);
    for (float tilt : {12.5f, 30.0f, 45.0f, -61.0f, 1000.25f}) {
      RowLosses row = polloss::rowLossesAt(pair, columns, tilt);
      float factor = polloss::factorAtTilt(terms, tilt);
      EXPECT_EQ(bitsOf(row.atTilt.factor), bitsOf(factor));
      if (row.atTilt.fault == FactorFault::none) {
        EXPECT_EQ(bitsOf(row.atTilt.db), bitsOf(polloss::factorToDbQuiet(factor)));
      }
      EXPECT_EQ(bitsOf(row.mean.factor), bitsOf(polloss::meanFactor(terms)));
    }
  }
}

// Which values are faults, and which rows and tilts are nulls, per unit.
TEST(ResultColumns, FaultsAndNullsDependOnTheUnit) {
  const struct {
    Pair pair;
    float tilt;
    ResultUnit unit;
    FactorFault maxFault, tiltFault;
    bool null, tiltNull, degenerate;
  } cases[] = {
      // A null to the model's resolution: the tilt at 90 is the null itself,
      // a degree off it is a real (deep) loss.
      {{3, 3, SenseRelation::opposite}, 90, ResultUnit::db, FactorFault::none, FactorFault::none, true, true, false},
      {{3, 3, SenseRelation::opposite}, 89, ResultUnit::db, FactorFault::none, FactorFault::none, true, false, false},
      {{3, 3, SenseRelation::opposite}, 90, ResultUnit::ratio, FactorFault::none, FactorFault::none, true, true, false},
      // An exact zero: degenerate in dB, a null (0) in ratio and percent.
      {{9.542425f, 9.542425f, SenseRelation::opposite}, 90, ResultUnit::db, FactorFault::zero, FactorFault::zero, false, false, true},
      {{9.542425f, 9.542425f, SenseRelation::opposite}, 45, ResultUnit::db, FactorFault::zero, FactorFault::none, false, false, true},
      {{9.542425f, 9.542425f, SenseRelation::opposite}, 90, ResultUnit::ratio, FactorFault::none, FactorFault::none, true, true, false},
      {{9.542425f, 9.542425f, SenseRelation::opposite}, -270, ResultUnit::percent, FactorFault::none, FactorFault::none, true, true, false},
      {{9.542425f, 9.542425f, SenseRelation::opposite}, 45, ResultUnit::percent, FactorFault::none, FactorFault::none, true, false, false},
      // NaN stays degenerate in every unit.
      {{800, 3, SenseRelation::same}, 30, ResultUnit::ratio, FactorFault::notANumber, FactorFault::notANumber, false, false, true},
      {{1.5f, 6, SenseRelation::opposite}, 60, ResultUnit::percent, FactorFault::none, FactorFault::none, false, false, false},
  };
  for (const auto& c : cases) {
    ResultColumns columns{c.unit, true, false};
    RowLosses row = polloss::rowLossesAt(
        polloss::pairTermsOf(c.pair.xmit, c.pair.recr, c.pair.relation, columns), columns, c.tilt);
    SCOPED_TRACE(std::to_string(c.pair.xmit) + " tilt " + std::to_string(c.tilt) + " unit " +
                 std::to_string(static_cast<int>(c.unit)));
    EXPECT_EQ(row.max.fault, c.maxFault);
    EXPECT_EQ(row.atTilt.fault, c.tiltFault);
    EXPECT_EQ(row.null, c.null);
    EXPECT_EQ(row.tiltNull, c.tiltNull);
    EXPECT_EQ(polloss::isDegenerate(row), c.degenerate);
  }
}

}  // namespace
