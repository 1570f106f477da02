/*
 * Feeds hand-made rows through addToSummary and checks, for each sense relation, the row counts,
 * the best and worst cases and the nulls. The losses are invented rather than computed, so every
 * tie, fault and null is placed on purpose. Extremes are compared as text made by shown, which
 * lets one failed check print value, place and count together. The last test cuts one list of rows
 * in two and expects mergeSummary to rebuild the summary of a single pass.
 */
#include "sweep/sweep_summary.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using polloss::Extreme;
using polloss::FactorFault;
using polloss::LossValue;
using polloss::ResultColumn;
using polloss::ResultColumns;
using polloss::ResultUnit;
using polloss::RowLosses;
using polloss::SenseRelation;
using polloss::SweepRow;
using polloss::SweepSummary;

LossValue db(float value) { return {value, FactorFault::none, 0}; }
// The dB value is the same in every such row, so a summary that compared dB where it should
// compare factors would see only ties and settle on the first row.
LossValue factor(float value) { return {-3.0f, FactorFault::none, value}; }
// The fault is what makes a row degenerate. Its 0 dB lies above the other dB values used here, so
// it would win as best if faulted values were not passed over.
const LossValue kZero{0, FactorFault::zero};

// Both hands are right even for opposite rows: the summary has to group by the relation field, not
// by the hands.
SweepRow rowOf(const char* xmit, const char* recr, SenseRelation relation, RowLosses losses,
               const char* tilt = "") {
  SweepRow row{xmit, recr, relation, false, polloss::Hand::right, polloss::Hand::right, {}, losses};
  row.tiltText = tilt;
  return row;
}

// An extreme as one line: whether found, its value, where, how many rows.
std::string shown(const Extreme& e) {
  if (!e.found) return "none";
  // Extreme's last two strings, empty in the initializers below, are left out of this text and so
  // are not compared.
  return std::to_string(e.db) + "/" + std::to_string(e.factor) + " at " + e.xmitText + "," +
         e.recrText + "," + e.tiltText + " x" + std::to_string(e.occurrences) + " line " +
         std::to_string(e.line) + " " + e.key;
}

// A list's row: its line and its key's value.
SweepRow listed(SweepRow row, long line, const char* key) {
  row.line = line;
  row.key = key;
  return row;
}

SweepSummary summaryOf(const std::vector<SweepRow>& rows, ResultColumns columns) {
  SweepSummary summary;
  // Set before the first row is added, since the columns decide which values are compared.
  summary.columns = columns;
  for (const SweepRow& row : rows) polloss::addToSummary(summary, row);
  return summary;
}

TEST(SweepSummaryValues, TheBasisIsTheBoundsOrTheLossAtTheTilt) {
  // The mean column is on here and leaves the basis alone; only the tilt moves it off the bounds.
  polloss::SummaryBasis bounds = polloss::summaryBasis({ResultUnit::ratio, false, true});
  EXPECT_EQ(bounds.best, ResultColumn::min);
  EXPECT_EQ(bounds.worst, ResultColumn::max);
  polloss::SummaryBasis tilt = polloss::summaryBasis({ResultUnit::db, true, false});
  EXPECT_EQ(tilt.best, ResultColumn::atTilt);
  EXPECT_EQ(tilt.worst, ResultColumn::atTilt);
}

// The best minimum, the worst maximum that is not a null, the first null;
// ties counted at the first row; degenerate values counted, never chosen.
TEST(SweepSummaryValues, ExtremesAndCountsOfEachRelation) {
  // Same senses: the minimum -0.25 occurs at 0/2 and again at 1/1, so best is 0/2 with a count of
  // 2; the worst maximum is -3.0, and the zero fault at 1/2 only adds to degenerateRows.
  SweepSummary summary = summaryOf(
      {
          rowOf("0", "1", SenseRelation::same, {db(-0.5f), db(-2.0f), false}),
          rowOf("0", "2", SenseRelation::same, {db(-0.25f), db(-1.0f), false}),
          rowOf("1", "1", SenseRelation::same, {db(-0.25f), db(-3.0f), false}),
          rowOf("1", "2", SenseRelation::same, {db(-1.0f), kZero, false}),
          rowOf("3", "3", SenseRelation::opposite, {db(-9.5f), db(-167.0f), true}),
          rowOf("4", "4", SenseRelation::opposite, {db(-8.5f), db(-190.0f), true}),
      },
      {});
  EXPECT_EQ(summary.same.rows, 4);
  EXPECT_EQ(summary.same.degenerateRows, 1);
  EXPECT_EQ(shown(summary.same.best), shown({true, -0.25f, 0, "0", "2", "", 2, 0, "", "", ""}));
  EXPECT_EQ(shown(summary.same.worst), shown({true, -3.0f, 0, "1", "1", "", 1, 0, "", "", ""}));
  EXPECT_EQ(shown(summary.same.null), "none");
  EXPECT_EQ(summary.opposite.rows, 2);
  EXPECT_EQ(shown(summary.opposite.best), shown({true, -8.5f, 0, "4", "4", "", 1, 0, "", "", ""}));
  EXPECT_EQ(shown(summary.opposite.worst), "none") << "both maxima are nulls";
  // A null keeps its place and count but not its loss: the value stays 0 although the row held
  // -167 dB.
  EXPECT_EQ(shown(summary.opposite.null), shown({true, 0, 0, "3", "3", "", 2, 0, "", "", ""}));

  polloss::SummaryEntries entries = polloss::relationsWithRows(summary);
  ASSERT_EQ(entries.count, 2);
  EXPECT_EQ(entries.items[0].relation, SenseRelation::same);
  // The entries point into the summary they were made from, so it must outlive them; the next call
  // passes a temporary, and only the count and relation are read after it.
  EXPECT_EQ(entries.items[1].summary, &summary.opposite);
  entries = polloss::relationsWithRows(
      summaryOf({rowOf("3", "3", SenseRelation::opposite, {db(-1), db(-2), false})}, {}));
  ASSERT_EQ(entries.count, 1);
  EXPECT_EQ(entries.items[0].relation, SenseRelation::opposite);
}

// With a tilt the cases and nulls are those of the loss at the tilt, each
// at its tilt; in ratio the factors are compared, not the dB values.
TEST(SweepSummaryValues, TiltsAndRatiosChooseWhatIsCompared) {
  // Every row has the same bounds, marked as a null, so a summary that used them by mistake would
  // report a best of -1 and four nulls instead of one.
  auto at = [](const char* recr, const char* tilt, float atTilt, bool tiltNull) {
    SweepRow row = rowOf("3", recr, SenseRelation::opposite, {db(-1), db(-200), true}, tilt);
    row.losses.atTilt = db(atTilt);
    row.losses.tiltNull = tiltNull;
    return row;
  };
  SweepSummary tilted = summaryOf({at("3", "0", -9.5f, false), at("3", "90", -167.0f, true),
                                   at("6", "0", -4.0f, false), at("6", "90", -20.0f, false)},
                                  {ResultUnit::db, true, false});
  EXPECT_EQ(shown(tilted.opposite.best), shown({true, -4.0f, 0, "3", "6", "0", 1, 0, "", "", ""}));
  // The -167 dB at 3/90 is deeper but is a null at that tilt, so the worst case is the -20 dB at
  // 6/90.
  EXPECT_EQ(shown(tilted.opposite.worst), shown({true, -20.0f, 0, "3", "6", "90", 1, 0, "", "", ""}));
  EXPECT_EQ(shown(tilted.opposite.null), shown({true, 0, 0, "3", "3", "90", 1, 0, "", "", ""}));

  SweepSummary ratios =
      summaryOf({rowOf("1", "1", SenseRelation::same, {factor(0.5f), factor(0.25f), false}),
                 rowOf("2", "2", SenseRelation::same, {factor(0.75f), factor(0.125f), false})},
                {ResultUnit::ratio, false, false});
  EXPECT_EQ(shown(ratios.same.best), shown({true, -3.0f, 0.75f, "2", "2", "", 1, 0, "", "", ""}));
  EXPECT_EQ(shown(ratios.same.worst), shown({true, -3.0f, 0.125f, "2", "2", "", 1, 0, "", "", ""}));
  SweepRow place = polloss::placeOf(ratios.same.best);
  EXPECT_EQ(place.xmitText, "2");
  EXPECT_EQ(place.recrText, "2");
  EXPECT_EQ(polloss::valueOf(ratios.same.best).factor, 0.75f);
}

// Summaries of consecutive parts, merged in order, are the summary of one
// pass at every place the rows can be cut: a tie keeps the earlier place.
TEST(SweepSummaryValues, MergedPartsAreOnePass) {
  const std::vector<SweepRow> all = {
      listed(rowOf("0", "1", SenseRelation::same, {db(-0.5f), db(-2.0f), false}), 2, "up-a"),
      listed(rowOf("0", "2", SenseRelation::same, {db(-0.25f), db(-3.0f), false}), 3, "up-b"),
      listed(rowOf("3", "3", SenseRelation::opposite, {db(-9.5f), db(-167.0f), true}), 5, "dl-a"),
      listed(rowOf("1", "1", SenseRelation::same, {db(-0.25f), db(-3.0f), false}), 6, "up-c"),
      listed(rowOf("1", "2", SenseRelation::same, {kZero, kZero, false}), 7, "up-d"),
      listed(rowOf("4", "4", SenseRelation::opposite, {db(-8.5f), db(-30.0f), false}), 9, "dl-b"),
  };
  SweepSummary whole = summaryOf(all, {});
  for (std::size_t cut = 0; cut <= all.size(); ++cut) {
    SweepSummary first = summaryOf({all.begin(), all.begin() + static_cast<long>(cut)}, {});
    polloss::mergeSummary(first, summaryOf({all.begin() + static_cast<long>(cut), all.end()}, {}));
    for (auto part : {&SweepSummary::same, &SweepSummary::opposite}) {
      const polloss::RelationSummary& a = first.*part;
      const polloss::RelationSummary& b = whole.*part;
      EXPECT_EQ(a.rows, b.rows) << cut;
      EXPECT_EQ(a.degenerateRows, b.degenerateRows) << cut;
      EXPECT_EQ(shown(a.best), shown(b.best)) << cut;
      EXPECT_EQ(shown(a.worst), shown(b.worst)) << cut;
      EXPECT_EQ(shown(a.null), shown(b.null)) << cut;
    }
  }
  // Pins the single pass to known values; the loop above only shows that the two ways agree.
  EXPECT_EQ(shown(whole.same.worst), shown({true, -3.0f, 0, "0", "2", "", 2, 3, "up-b", "", ""}));
  EXPECT_EQ(shown(whole.opposite.null), shown({true, 0, 0, "3", "3", "", 1, 5, "dl-a", "", ""}));
  SweepRow place = polloss::placeOf(whole.opposite.worst);
  EXPECT_EQ(place.line, 9);
  EXPECT_EQ(place.key, "dl-b");
}

}  // namespace
