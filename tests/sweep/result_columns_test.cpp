#include "sweep/result_columns.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc/loss_model.h"
#include "support/float_bits.h"
#include "sweep/format/output_formats.h"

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

TEST(ResultColumns, ValuesAsTextInEachUnit) {
  const float belowOne = 1.0f - 0x1p-24f;
  const struct {
    float factor;
    ResultUnit unit;
    const char* csv;
    const char* json;
    const char* table;
  } cases[] = {
      {0.5f, ResultUnit::db, "-3.0103", "-3.0103", "  -3.01"},
      {0.5f, ResultUnit::ratio, "0.5", "0.5", "0.5"},
      {0.5f, ResultUnit::percent, "50", "50", "50"},
      {belowOne, ResultUnit::ratio, "0.99999994", "0.99999994", "0.99999994"},
      {belowOne, ResultUnit::percent, "99.99999", "99.99999", "99.99999"},
      {0.64f, ResultUnit::ratio, "0.64", "0.64", "0.64"},
      {0.64f, ResultUnit::percent, "64", "64", "64"},
      {1.953717e-17f, ResultUnit::ratio, "1.953717e-17", "1.953717e-17", "1.953717e-17"},
      {0.0f, ResultUnit::db, "-inf", "null", "-inf"},
      {0.0f, ResultUnit::ratio, "0", "0", "0"},
      {-0.0f, ResultUnit::percent, "0", "0", "0"},
      {kNaN, ResultUnit::db, "nan", "null", "nan"},
      {kNaN, ResultUnit::ratio, "nan", "null", "nan"},
      {kNaN, ResultUnit::percent, "nan", "null", "nan"},
  };
  for (const auto& c : cases) {
    LossValue value = polloss::resultValueOf(c.factor, c.unit);
    std::string csv;
    std::string json;
    polloss::appendValueText(csv, value, c.unit);
    polloss::appendJsonValue(json, value, c.unit);
    EXPECT_EQ(csv, c.csv) << c.factor;
    EXPECT_EQ(json, c.json) << c.factor;
    EXPECT_EQ(polloss::tableValue(value, c.unit), c.table) << c.factor;
  }
  // A percentage is the float nearest to 100 times the factor.
  for (float factor : {0.1f, 0.3f, 1e-20f, 0.6666667f, 0x1p-149f, belowOne}) {
    std::string text;
    polloss::appendValueText(text, polloss::resultValueOf(factor, ResultUnit::percent),
                             ResultUnit::percent);
    float read = std::strtof(text.c_str(), nullptr);
    double exact = 100.0 * factor;
    EXPECT_LE(std::fabs(read - exact), std::fabs(std::nextafter(read, 0.0f) - exact)) << text;
    EXPECT_LE(std::fabs(read - exact), std::fabs(std::nextafter(read, 1e30f) - exact)) << text;
  }
}

// Every unit's names and headings, in the order of the columns.
TEST(ResultColumns, NamesAndHeadingsFollowTheUnit) {
  const struct {
    ResultColumns columns;
    const char* csvHead;
  } cases[] = {
      {{ResultUnit::db, false, false}, "xmit_ar_db,recr_ar_db,senses,min_loss_db,max_loss_db,note\n"},
      {{ResultUnit::db, false, true},
       "xmit_ar_db,recr_ar_db,senses,min_loss_db,max_loss_db,mean_loss_db,note\n"},
      {{ResultUnit::ratio, true, true},
       "xmit_ar_db,recr_ar_db,senses,tilt_deg,min_loss_ratio,max_loss_ratio,loss_ratio,"
       "mean_loss_ratio,note\n"},
      {{ResultUnit::percent, true, false},
       "xmit_ar_db,recr_ar_db,senses,tilt_deg,min_loss_pct,max_loss_pct,loss_pct,note\n"},
  };
  for (const auto& c : cases) {
    std::string head;
    polloss::writeHead(head, polloss::makeRowLayout(polloss::OutputFormat::csv, false, {}, 1, 1,
                                                    c.columns, 1));
    EXPECT_EQ(head, c.csvHead);
  }
  std::string table;
  polloss::writeHead(table, polloss::makeRowLayout(polloss::OutputFormat::table, false, {}, 1, 1,
                                                   {ResultUnit::percent, true, true}, 1));
  EXPECT_EQ(table,
            "Xmit AR (dB)  Recr AR (dB)  Senses    Tilt (deg)    Min Loss (%)    Max Loss (%)  "
            "      Loss (%)   Mean Loss (%)  Note\n");
}

}  // namespace
