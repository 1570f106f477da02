#include "sweep/result_columns.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "calc/loss_model.h"
#include "calc/orientation_distribution.h"
#include "calc/physical_limits.h"
#include "support/float_bits.h"
#include "sweep/quantile_list.h"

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
    {3, 3, SenseRelation::same},        {3, 3, SenseRelation::opposite},
    {1.5f, 6, SenseRelation::opposite}, {9.542425f, 9.542425f, SenseRelation::opposite},
    {200, 200, SenseRelation::same},    {800, 3, SenseRelation::same},
    {0, 0, SenseRelation::opposite},    {-2, 4, SenseRelation::same},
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
    // The library's terms: polloss's own wherever those have no NaN.
    polloss::PolarizationTerms terms = polloss::limitTermsOf(p.xmit, p.recr, 0x4952, recr);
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
      {{3, 3, SenseRelation::opposite},
       90,
       ResultUnit::db,
       FactorFault::none,
       FactorFault::none,
       true,
       true,
       false},
      {{3, 3, SenseRelation::opposite},
       89,
       ResultUnit::db,
       FactorFault::none,
       FactorFault::none,
       true,
       false,
       false},
      {{3, 3, SenseRelation::opposite},
       90,
       ResultUnit::ratio,
       FactorFault::none,
       FactorFault::none,
       true,
       true,
       false},
      // An exact zero: a value (-inf dB, 0) and a null in every unit.
      {{9.542425f, 9.542425f, SenseRelation::opposite},
       90,
       ResultUnit::db,
       FactorFault::none,
       FactorFault::none,
       true,
       true,
       false},
      {{9.542425f, 9.542425f, SenseRelation::opposite},
       45,
       ResultUnit::db,
       FactorFault::none,
       FactorFault::none,
       true,
       false,
       false},
      // Crossed perfect circular antennas: every factor 0, at every tilt.
      {{0, 0, SenseRelation::opposite},
       30,
       ResultUnit::db,
       FactorFault::none,
       FactorFault::none,
       true,
       true,
       false},
      {{0, 0, SenseRelation::opposite},
       30,
       ResultUnit::percent,
       FactorFault::none,
       FactorFault::none,
       true,
       true,
       false},
      {{9.542425f, 9.542425f, SenseRelation::opposite},
       90,
       ResultUnit::ratio,
       FactorFault::none,
       FactorFault::none,
       true,
       true,
       false},
      {{9.542425f, 9.542425f, SenseRelation::opposite},
       -270,
       ResultUnit::percent,
       FactorFault::none,
       FactorFault::none,
       true,
       true,
       false},
      {{9.542425f, 9.542425f, SenseRelation::opposite},
       45,
       ResultUnit::percent,
       FactorFault::none,
       FactorFault::none,
       true,
       false,
       false},
      // Where the float model gives NaN, the limit: 800 dB is linear.
      {{800, 3, SenseRelation::same},
       30,
       ResultUnit::ratio,
       FactorFault::none,
       FactorFault::none,
       false,
       false,
       false},
      // Only a NaN input is degenerate, in every unit.
      {{NAN, 3, SenseRelation::same},
       30,
       ResultUnit::ratio,
       FactorFault::notANumber,
       FactorFault::notANumber,
       false,
       false,
       true},
      {{3, NAN, SenseRelation::same},
       30,
       ResultUnit::db,
       FactorFault::notANumber,
       FactorFault::notANumber,
       false,
       false,
       true},
      {{1.5f, 6, SenseRelation::opposite},
       60,
       ResultUnit::percent,
       FactorFault::none,
       FactorFault::none,
       false,
       false,
       false},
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

// The quantile columns are the model's quantiles of the pair, in the unit,
// with its bounds at q = 0 and 1 and its mean at 1/2, bit for bit.
TEST(ResultColumns, QuantilesAreTheModelsAndMeetTheBoundsAndTheMean) {
  const Pair pairs[] = {{3, 3, SenseRelation::opposite},
                        {INFINITY, 3, SenseRelation::same},
                        {INFINITY, INFINITY, SenseRelation::same},
                        {0, 0, SenseRelation::opposite},
                        {10, 10, SenseRelation::same},
                        {1.5f, 6, SenseRelation::opposite}};
  const float qs[] = {0, 0.01f, 0.5f, 0.99f, 1};
  for (ResultUnit unit : {ResultUnit::db, ResultUnit::ratio, ResultUnit::percent}) {
    for (const Pair& p : pairs) {
      ResultColumns columns{unit, false, true, qs};
      polloss::PairTerms pair = polloss::pairTermsOf(p.xmit, p.recr, p.relation, columns);
      polloss::LossValue values[polloss::kMaxQuantiles];
      std::span<const polloss::LossValue> got = polloss::quantileValuesOf(pair, columns, values);
      SCOPED_TRACE(std::to_string(p.xmit) + "/" + std::to_string(p.recr));
      ASSERT_EQ(got.size(), std::size(qs));
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(bitsOf(got[i].factor), bitsOf(polloss::quantileFactor(pair.terms, qs[i])));
        EXPECT_EQ(got[i].fault, FactorFault::none);
      }
      EXPECT_EQ(bitsOf(got[0].db), bitsOf(std::min(pair.base.min.db, pair.base.max.db)));
      EXPECT_EQ(bitsOf(got[4].db), bitsOf(std::max(pair.base.min.db, pair.base.max.db)));
      EXPECT_EQ(bitsOf(got[2].db), bitsOf(pair.base.mean.db));
    }
  }
}

// Each antenna's tilt gives the library's relative tilt: the difference in
// the link frame, the receiver's negated from its data sheet's frame.
TEST(ResultColumns, AntennaTiltsGiveTheLinkFramesRelativeTilt) {
  const struct {
    float xmit, recr;
    bool dataSheet;
    float relative;
  } cases[] = {
      {30, 10, false, 20}, {30, 10, true, 40}, {10, 250, false, -60},
      {45, 45, true, 90},  {90, 0, false, 90}, {0, 0, true, 0},
  };
  for (const auto& c : cases) {
    ResultColumns columns;
    columns.antennaTilts = true;
    columns.dataSheetReceiver = c.dataSheet;
    float relative = polloss::antennaRelativeTilt(c.xmit, c.recr, columns);
    EXPECT_EQ(relative, c.relative)
        << c.xmit << ", " << c.recr << (c.dataSheet ? " data sheet" : "");
  }
}

}  // namespace
