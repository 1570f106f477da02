/*
 * Feeds hand-made rows through the sweep summary and pins the text it writes as table, CSV and
 * JSON. The losses are typed in rather than computed, so an expected number can be traced straight
 * to the row that holds it. Rows go one at a time through addToSummary into a SweepSummary, which
 * writeSummary then turns into text. Unit, tilt and list settings are put on the summary before
 * its first row, because they decide which value of a row counts and how the row is named. The
 * merge test splits the rows over several summaries and joins them with mergeSummary.
 */
#include "sweep/format/output_formats.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sweep/sweep_summary.h"

namespace {

using polloss::FactorFault;
using polloss::LossValue;
using polloss::OutputFormat;
using polloss::RowLosses;
using polloss::SenseRelation;
using polloss::SweepRow;

// Leaves the factor, the third member of LossValue, at its default, so these values suit summaries
// compared in dB. The ratio tests have their own helper that fills the factor in.
LossValue db(float value) { return {value, FactorFault::none}; }
// The fault is what counts here, not the 0 beside it. Read as a loss of 0 dB, it would make the
// opposite-sense row at 0 and 1 dB in rows() the best case instead of the -8.5 dB row.
const LossValue kZero{0, FactorFault::zero};

// The axial ratios are text, as the summary prints them back. In the braces given for losses, the
// order is minimum, maximum, then the flag that marks the maximum as a null.
SweepRow rowOf(const char* xmit, const char* recr, SenseRelation relation, RowLosses losses) {
  return {xmit, recr, relation, false, polloss::Hand::right, polloss::Hand::right, {}, losses};
}

// Rows chosen so that the best and the worst case are at different points,
// a tie, a null and a degenerate value have to be handled, and the largest
// minimum is not in the same row as the largest maximum.
std::vector<SweepRow> rows() {
  // Same senses: -0.25 dB is the best minimum twice, so the first row (0, 2) is named and the
  // count is 2, while -3 dB is the worst at (1, 1). Opposite senses: the best, -8.5 dB, comes from
  // a row whose maximum is a null, so a null row still competes with its minimum. The worst is -30
  // dB at (4, 3), and the two nulls are reported under the first one, (3, 3), although (4, 4) is
  // deeper.
  return {
      rowOf("0", "1", SenseRelation::same, {db(-0.5f), db(-2.0f), false}),
      rowOf("0", "2", SenseRelation::same, {db(-0.25f), db(-1.0f), false}),
      rowOf("1", "1", SenseRelation::same, {db(-0.25f), db(-3.0f), false}),
      rowOf("1", "2", SenseRelation::same, {db(-1.0f), kZero, false}),
      rowOf("0", "1", SenseRelation::opposite, {kZero, kZero, false}),
      rowOf("3", "3", SenseRelation::opposite, {db(-9.5f), db(-167.0f), true}),
      rowOf("4", "4", SenseRelation::opposite, {db(-8.5f), db(-190.0f), true}),
      rowOf("4", "3", SenseRelation::opposite, {db(-9.0f), db(-30.0f), false}),
  };
}

// With standalone false the text is a continuation of output already begun: the table opens with a
// blank line and the JSON with a comma. With true it is a document of its own.
std::string summarised(OutputFormat format, bool standalone) {
  polloss::SweepSummary summary;
  for (const SweepRow& row : rows()) polloss::addToSummary(summary, row);
  std::string out;
  polloss::writeSummary(out, format, summary, standalone);
  return out;
}

// The worst case of the opposite senses is the deepest resolved loss
// (-30 dB), not the -190 dB of rounding noise: the nulls are named apart.
TEST(SweepSummary, ExtremesTiesNullsAndDegenerateRowsInEachFormat) {
  // "(and 1 more row)" is the tie count less the row already named: two rows reach -0.25 dB, so
  // one more is mentioned. A case reached by a single row has no such note.
  EXPECT_EQ(summarised(OutputFormat::table, false),
            "\nSummary, same senses: 4 rows, 1 degenerate (their -inf and nan values left out)\n"
            "  Best case  (min loss nearest 0 dB):    -0.25 dB at xmit 0 dB, recr 2 dB"
            " (and 1 more row)\n"
            "  Worst case (most negative max loss):   -3.00 dB at xmit 1 dB, recr 1 dB\n"
            "\nSummary, opposite senses: 4 rows, 1 degenerate (their -inf and nan values left out)\n"
            "  Best case  (min loss nearest 0 dB):    -8.50 dB at xmit 4 dB, recr 4 dB\n"
            "  Worst case (most negative max loss):  -30.00 dB at xmit 4 dB, recr 3 dB\n"
            "  Cross-polar null (max loss below the model's resolution) at xmit 3 dB, recr 3 dB"
            " (and 1 more row)\n");
  // CSV gives the full count in rows_at_extreme, 2 for the tie, where the table says 1 more. The
  // loss field of xpol_null stays empty, because the depth of a null is rounding noise.
  EXPECT_EQ(summarised(OutputFormat::csv, true),
            "case,senses,loss_db,xmit_ar_db,recr_ar_db,rows_at_extreme,rows,degenerate_rows\n"
            "best,same,-0.25,0,2,2,4,1\n"
            "worst,same,-3,1,1,1,4,1\n"
            "best,opposite,-8.5,4,4,1,4,1\n"
            "worst,opposite,-30,4,3,1,4,1\n"
            "xpol_null,opposite,,3,3,2,4,1\n");
  // The fragment starts with a comma and ends at the closing bracket of the array, leaving the
  // enclosing object for the caller to close. A relation without a null still gets an xpol_null
  // member, set to null.
  EXPECT_EQ(
      summarised(OutputFormat::json, false),
      ",\n\"summary\":[\n"
      "{\"senses\":\"same\",\"rows\":4,\"degenerate_rows\":1,"
      "\"best\":{\"min_loss_db\":-0.25,\"xmit_ar_db\":0,\"recr_ar_db\":2,\"rows_at_extreme\":2},"
      "\"worst\":{\"max_loss_db\":-3,\"xmit_ar_db\":1,\"recr_ar_db\":1,\"rows_at_extreme\":1},"
      "\"xpol_null\":null},\n"
      "{\"senses\":\"opposite\",\"rows\":4,\"degenerate_rows\":1,"
      "\"best\":{\"min_loss_db\":-8.5,\"xmit_ar_db\":4,\"recr_ar_db\":4,\"rows_at_extreme\":1},"
      "\"worst\":{\"max_loss_db\":-30,\"xmit_ar_db\":4,\"recr_ar_db\":3,\"rows_at_extreme\":1},"
      "\"xpol_null\":{\"xmit_ar_db\":3,\"recr_ar_db\":3,\"rows_at_extreme\":2}}\n"
      "]");
}

TEST(SweepSummary, OnlyRelationsWithRowsAppearAndAStandaloneDocumentIsWhole) {
  polloss::SweepSummary summary;
  // The row is degenerate through its maximum alone, so its minimum of -9.5 dB still makes the
  // best case while the worst case stays unfound.
  polloss::addToSummary(summary, rowOf("3", "3", SenseRelation::opposite, {db(-9.5f), kZero, false}));
  std::string csv;
  polloss::writeSummary(csv, OutputFormat::csv, summary, true);
  // An unfound worst case keeps its CSV line, with empty loss and ratios and 0 rows at the
  // extreme. An unfound null has no line at all.
  EXPECT_EQ(csv,
            "case,senses,loss_db,xmit_ar_db,recr_ar_db,rows_at_extreme,rows,degenerate_rows\n"
            "best,opposite,-9.5,3,3,1,1,1\n"
            "worst,opposite,,,,0,1,1\n");
  std::string json;
  polloss::writeSummary(json, OutputFormat::json, summary, true);
  EXPECT_EQ(json,
            "{\"summary\":[\n{\"senses\":\"opposite\",\"rows\":1,\"degenerate_rows\":1,"
            "\"best\":{\"min_loss_db\":-9.5,\"xmit_ar_db\":3,\"recr_ar_db\":3,\"rows_at_extreme\":1},"
            "\"worst\":null,\"xpol_null\":null}\n]}\n");
  std::string table;
  polloss::writeSummary(table, OutputFormat::table, summary, true);
  // rfind with position 0 is a test for a prefix: a standalone table must start with the heading
  // itself, without the blank line that separates it from earlier output.
  EXPECT_EQ(table.rfind("Summary, opposite senses: 1 row, 1 degenerate", 0), 0u) << table;
}

// With a tilt the cases are those of the loss at the tilt, and each names
// its tilt; the noise at 90 degrees of a null is a null, not the worst case.
std::vector<SweepRow> tiltRows() {
  // min and max are the bounds of the pair and stay the same over its three tilts; only atTilt
  // changes. The null flag is therefore true for every row of 3 against 3 dB, but tiltNull only at
  // 90 degrees.
  auto at = [](const char* recr, const char* tilt, float min, float max, float atTilt, bool null,
               bool tiltNull) {
    SweepRow row{"3", recr, SenseRelation::opposite, false, polloss::Hand::right,
                 polloss::Hand::right, {}, {db(min), db(max), null}};
    row.losses.atTilt = db(atTilt);
    row.losses.tiltNull = tiltNull;
    row.tiltText = tilt;
    return row;
  };
  return {
      at("3", "0", -9.5f, -167.0f, -9.5f, true, false),
      at("3", "45", -9.5f, -167.0f, -12.5f, true, false),
      at("3", "90", -9.5f, -167.0f, -167.0f, true, true),
      at("6", "0", -4.0f, -20.0f, -4.0f, false, false),
      at("6", "45", -4.0f, -20.0f, -7.0f, false, false),
      at("6", "90", -4.0f, -20.0f, -20.0f, false, false),
  };
}

std::string tiltSummary(OutputFormat format) {
  polloss::SweepSummary summary;
  // The second field switches the summary to the loss at the tilt. Judged by the bounds instead, 6
  // dB would tie over its three tilts at -4 dB, and the null would count 3 rows instead of 1.
  summary.columns = {polloss::ResultUnit::db, true, false};
  for (const SweepRow& row : tiltRows()) polloss::addToSummary(summary, row);
  std::string out;
  polloss::writeSummary(out, format, summary, true);
  return out;
}

TEST(SweepSummary, ATiltSweepNamesTheTiltOfEachCase) {
  // The best case is the -4 dB at tilt 0 and the worst the -20 dB at tilt 90, both of the 6 dB
  // ratio. The -167 dB at tilt 90 of the 3 dB ratio is deeper but flagged, so it appears only as
  // the null.
  EXPECT_EQ(tiltSummary(OutputFormat::table),
            "Summary, opposite senses: 6 rows\n"
            "  Best case  (loss nearest 0 dB):        -4.00 dB at xmit 3 dB, recr 6 dB, tilt 0 deg\n"
            "  Worst case (most negative loss):      -20.00 dB at xmit 3 dB, recr 6 dB, tilt 90 deg\n"
            "  Cross-polar null (loss below the model's resolution) at xmit 3 dB, recr 3 dB,"
            " tilt 90 deg\n");
  EXPECT_EQ(tiltSummary(OutputFormat::csv),
            "case,senses,loss_db,xmit_ar_db,recr_ar_db,tilt_deg,rows_at_extreme,rows,degenerate_rows\n"
            "best,opposite,-4,3,6,0,1,6,0\n"
            "worst,opposite,-20,3,6,90,1,6,0\n"
            "xpol_null,opposite,,3,3,90,1,6,0\n");
  EXPECT_EQ(tiltSummary(OutputFormat::json),
            "{\"summary\":[\n{\"senses\":\"opposite\",\"rows\":6,\"degenerate_rows\":0,"
            "\"best\":{\"loss_db\":-4,\"xmit_ar_db\":3,\"recr_ar_db\":6,\"tilt_deg\":0,"
            "\"rows_at_extreme\":1},"
            "\"worst\":{\"loss_db\":-20,\"xmit_ar_db\":3,\"recr_ar_db\":6,\"tilt_deg\":90,"
            "\"rows_at_extreme\":1},"
            "\"xpol_null\":{\"xmit_ar_db\":3,\"recr_ar_db\":3,\"tilt_deg\":90,\"rows_at_extreme\":1}}\n]}\n");
}

// In ratio and percent the factors are compared (two factors may share one
// dB value) and shown; the names follow the unit.
TEST(SweepSummary, RatiosAreComparedAndShownAsFactors) {
  polloss::SweepSummary summary;
  summary.columns = {polloss::ResultUnit::ratio, false, false};
  // Every value has the same -3 dB and differs only in its factor. Compared in dB, both rows would
  // tie and the first would be named with a count of 2; compared by factor, the second row wins
  // both cases alone, with 0.75 and 0.125.
  auto value = [](float factor) { return LossValue{-3.0f, FactorFault::none, factor}; };
  polloss::addToSummary(summary, rowOf("1", "1", SenseRelation::same, {value(0.5f), value(0.25f), false}));
  polloss::addToSummary(summary, rowOf("2", "2", SenseRelation::same, {value(0.75f), value(0.125f), false}));
  std::string csv;
  polloss::writeSummary(csv, OutputFormat::csv, summary, true);
  EXPECT_EQ(csv,
            "case,senses,loss_ratio,xmit_ar_db,recr_ar_db,rows_at_extreme,rows,degenerate_rows\n"
            "best,same,0.75,2,2,1,2,0\n"
            "worst,same,0.125,2,2,1,2,0\n");
  std::string json;
  polloss::writeSummary(json, OutputFormat::json, summary, true);
  EXPECT_NE(json.find("\"best\":{\"min_loss_ratio\":0.75,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"worst\":{\"max_loss_ratio\":0.125,"), std::string::npos) << json;
  // The unit can be changed after the rows are in, because ratio and percent both compare factors.
  // Only the display differs: 0.125 becomes 12.5 %. A change from dB would not be equivalent, as
  // the extremes were picked by another value.
  summary.columns.unit = polloss::ResultUnit::percent;
  std::string table;
  polloss::writeSummary(table, OutputFormat::table, summary, true);
  EXPECT_NE(table.find("  Worst case (smallest max loss):      12.5 % at xmit 2 dB"),
            std::string::npos)
      << table;
}

// Chunks of one sweep summarized apart and merged in order give what one
// pass gives, at every place the rows can be cut: ties keep the first row
// and add their counts, a null found only in a later chunk is still found.
// The summary of `all` in one pass, and merged from three parts cut at
// every pair of places: the same document each time.
void expectMergesEqualOnePass(const std::vector<SweepRow>& all, polloss::ResultColumns columns,
                              const std::string& what) {
  // The one-pass text is the reference. Comparing JSON covers the named rows, the tie counts, the
  // row totals and the nulls in one string.
  std::string whole;
  {
    polloss::SweepSummary summary;
    summary.columns = columns;
    for (const SweepRow& row : all) polloss::addToSummary(summary, row);
    polloss::writeSummary(whole, OutputFormat::json, summary, true);
  }
  // Both cuts run from 0 to the number of rows, and cut2 may equal cut1, so the first, middle or
  // last part can be empty, or two of them at once. Merging into or from an empty summary is thus
  // covered too.
  for (std::size_t cut1 = 0; cut1 <= all.size(); ++cut1) {
    for (std::size_t cut2 = cut1; cut2 <= all.size(); ++cut2) {
      polloss::SweepSummary parts[3];
      // Each part needs the columns before its rows arrive, or it would pick its extremes by a
      // different value than the whole did.
      for (polloss::SweepSummary& part : parts) part.columns = columns;
      for (std::size_t i = 0; i < all.size(); ++i) {
        // With cuts at 2 and 5, rows 0 and 1 go to the first part, 2 to 4 to the second and the
        // rest to the third.
        polloss::addToSummary(parts[i < cut1 ? 0 : i < cut2 ? 1 : 2], all[i]);
      }
      // The parts must be merged in row order, because a tie keeps the row already held by the
      // first argument. Merging the third part before the second could name a later row.
      polloss::mergeSummary(parts[0], parts[1]);
      polloss::mergeSummary(parts[0], parts[2]);
      std::string merged;
      polloss::writeSummary(merged, OutputFormat::json, parts[0], true);
      EXPECT_EQ(merged, whole) << what << ": cut at " << cut1 << " and " << cut2;
    }
  }
}

TEST(SweepSummary, MergedChunksGiveTheSummaryOfOnePass) {
  std::vector<SweepRow> all = rows();
  // Added so that ties span cuts: this row repeats the best -0.25 dB and the worst -3 dB of the
  // same senses. The next repeats the best -8.5 dB and adds a third null, deeper but later, so (3,
  // 3) stays named. The last, at -0.125 dB, beats a best that three rows share, so the count must
  // fall back to 1 and not carry over.
  all.push_back(rowOf("5", "5", SenseRelation::same, {db(-0.25f), db(-3.0f), false}));
  all.push_back(rowOf("6", "6", SenseRelation::opposite, {db(-8.5f), db(-200.0f), true}));
  all.push_back(rowOf("7", "7", SenseRelation::same, {db(-0.125f), db(-0.5f), false}));
  expectMergesEqualOnePass(all, {}, "dB");
  // Ratios: one dB value, factors that differ, and a tie of factors.
  auto value = [](float factor) { return LossValue{-3.0f, FactorFault::none, factor}; };
  // The best factor 0.75 is shared by the second and third rows and the worst factor 0.125 by the
  // second and fourth, so both ties can fall on either side of a cut.
  expectMergesEqualOnePass(
      {rowOf("1", "1", SenseRelation::same, {value(0.5f), value(0.25f), false}),
       rowOf("2", "2", SenseRelation::same, {value(0.75f), value(0.125f), false}),
       rowOf("3", "3", SenseRelation::same, {value(0.75f), value(0.5f), false}),
       rowOf("4", "4", SenseRelation::same, {value(0.25f), value(0.125f), false})},
      {polloss::ResultUnit::ratio, false, false}, "ratio");
  expectMergesEqualOnePass(tiltRows(), {polloss::ResultUnit::db, true, false}, "tilt");
}

// A list's summary names each case's row by its line and its key column's
// value, in every format: the table before the axial ratios, CSV and JSON
// after the fields a grid's summary has (positional readers keep working).
// An unfound case names no row; a key with a comma is quoted in CSV.
polloss::SweepSummary listSummary(std::string keyName) {
  polloss::SweepSummary summary;
  summary.list = true;
  summary.keyName = std::move(keyName);
  auto listed = [](SweepRow row, long line, const char* key) {
    row.line = line;
    row.key = key;
    return row;
  };
  for (const SweepRow& row :
       {listed(rowOf("40", "40", SenseRelation::same, {db(0.0f), db(-33.98f), false}), 2, "UP-2"),
        listed(rowOf("1", "2", SenseRelation::same, {db(-0.25f), db(-0.5f), false}), 3, "UP,3"),
        listed(rowOf("3", "3", SenseRelation::opposite, {db(-9.5f), db(-167.0f), true}), 5,
               "TTC-DL-PRIMARY")}) {
    polloss::addToSummary(summary, row);
  }
  return summary;
}

std::string written(OutputFormat format, const polloss::SweepSummary& summary) {
  std::string out;
  polloss::writeSummary(out, format, summary, true);
  return out;
}

TEST(SweepSummary, AListsCasesNameTheirRowInEachFormat) {
  polloss::SweepSummary keyed = listSummary("link");
  EXPECT_EQ(written(OutputFormat::table, keyed),
            "Summary, same senses: 2 rows\n"
            "  Best case  (min loss nearest 0 dB):     0.00 dB at line 2 (link UP-2), xmit 40 dB,"
            " recr 40 dB\n"
            "  Worst case (most negative max loss):  -33.98 dB at line 2 (link UP-2), xmit 40 dB,"
            " recr 40 dB\n"
            "\nSummary, opposite senses: 1 row\n"
            "  Best case  (min loss nearest 0 dB):    -9.50 dB at line 5 (link TTC-DL-PRIMARY),"
            " xmit 3 dB, recr 3 dB\n"
            "  Worst case (most negative max loss):    none (every value degenerate or a null)\n"
            "  Cross-polar null (max loss below the model's resolution) at line 5"
            " (link TTC-DL-PRIMARY), xmit 3 dB, recr 3 dB\n");
  // In the unfound worst case the line and key fields are empty as well, so the record still has
  // as many fields as the heading.
  EXPECT_EQ(written(OutputFormat::csv, keyed),
            "case,senses,loss_db,xmit_ar_db,recr_ar_db,rows_at_extreme,rows,degenerate_rows,"
            "line,link\n"
            "best,same,0,40,40,1,2,0,2,UP-2\n"
            "worst,same,-33.98,40,40,1,2,0,2,UP-2\n"
            "best,opposite,-9.5,3,3,1,1,0,5,TTC-DL-PRIMARY\n"
            "worst,opposite,,,,0,1,0,,\n"
            "xpol_null,opposite,,3,3,1,1,0,5,TTC-DL-PRIMARY\n");
  EXPECT_EQ(written(OutputFormat::json, keyed),
            "{\"summary\":[\n"
            "{\"senses\":\"same\",\"rows\":2,\"degenerate_rows\":0,"
            "\"best\":{\"min_loss_db\":0,\"xmit_ar_db\":40,\"recr_ar_db\":40,"
            "\"rows_at_extreme\":1,\"line\":2,\"link\":\"UP-2\"},"
            "\"worst\":{\"max_loss_db\":-33.98,\"xmit_ar_db\":40,\"recr_ar_db\":40,"
            "\"rows_at_extreme\":1,\"line\":2,\"link\":\"UP-2\"},\"xpol_null\":null},\n"
            "{\"senses\":\"opposite\",\"rows\":1,\"degenerate_rows\":0,"
            "\"best\":{\"min_loss_db\":-9.5,\"xmit_ar_db\":3,\"recr_ar_db\":3,"
            "\"rows_at_extreme\":1,\"line\":5,\"link\":\"TTC-DL-PRIMARY\"},\"worst\":null,"
            "\"xpol_null\":{\"xmit_ar_db\":3,\"recr_ar_db\":3,\"rows_at_extreme\":1,"
            "\"line\":5,\"link\":\"TTC-DL-PRIMARY\"}}\n"
            "]}\n");

  // Keyed by a column whose values need quoting; a list without carried
  // columns names the line alone.
  polloss::SweepSummary byWhole = listSummary("name, long");
  std::string csv = written(OutputFormat::csv, byWhole);
  // The key column's own name becomes a CSV heading, so a name with a comma must be quoted or it
  // would split into two columns.
  EXPECT_NE(csv.find(",line,\"name, long\"\n"), std::string::npos) << csv;
  polloss::SweepSummary unkeyed = listSummary("");
  // The first 110 characters are exactly the heading (84) and the best-case line (26), newlines
  // included. A change to either text needs a new length here.
  EXPECT_EQ(written(OutputFormat::csv, unkeyed).substr(0, 110),
            "case,senses,loss_db,xmit_ar_db,recr_ar_db,rows_at_extreme,rows,degenerate_rows,line\n"
            "best,same,0,40,40,1,2,0,2\n");
  std::string table = written(OutputFormat::table, unkeyed);
  EXPECT_NE(table.find("-9.50 dB at line 5, xmit 3 dB, recr 3 dB\n"), std::string::npos) << table;
  std::string json = written(OutputFormat::json, unkeyed);
  EXPECT_NE(json.find("\"rows_at_extreme\":1,\"line\":5}"), std::string::npos) << json;
}

// The labels say what the best and worst case are in the unit shown: no
// loss is 0 dB, a ratio of 1, 100 %; the worst loss the most negative dB
// value, the smallest ratio or percentage.
TEST(SweepSummary, CaseLabelsFollowTheUnit) {
  // The trailing spaces in the labels are part of the match, so they also pin the padding that
  // lines up the values behind labels of different length.
  const struct {
    polloss::ResultColumns columns;
    const char* best;
    const char* worst;
  } cases[] = {
      {{polloss::ResultUnit::db, false, false},
       "  Best case  (min loss nearest 0 dB):  ",
       "  Worst case (most negative max loss):  "},
      {{polloss::ResultUnit::ratio, false, false},
       "  Best case  (min loss nearest 1):     ",
       "  Worst case (smallest max loss):      "},
      {{polloss::ResultUnit::percent, false, false},
       "  Best case  (min loss nearest 100 %): ",
       "  Worst case (smallest max loss):      "},
      {{polloss::ResultUnit::percent, true, false},
       "  Best case  (loss nearest 100 %):     ",
       "  Worst case (smallest loss):          "},
      {{polloss::ResultUnit::db, true, false},
       "  Best case  (loss nearest 0 dB):      ",
       "  Worst case (most negative loss):      "},
  };
  for (const auto& c : cases) {
    polloss::SweepSummary summary;
    summary.columns = c.columns;
    // One row serves all the cases because it carries both the bounds and a loss at a tilt; the
    // columns decide which is used. Its factors are left at their default, so under ratio and
    // percent only the labels are checked, not the numbers.
    SweepRow row = rowOf("1", "2", SenseRelation::same, {db(-0.5f), db(-1.0f), false});
    row.losses.atTilt = db(-0.75f);
    row.tiltText = "30";
    polloss::addToSummary(summary, row);
    std::string table = written(OutputFormat::table, summary);
    // The newline in front ties each label to the start of a line, below the summary's heading.
    EXPECT_NE(table.find(std::string("\n") + c.best), std::string::npos) << table;
    EXPECT_NE(table.find(std::string("\n") + c.worst), std::string::npos) << table;
  }
}

}  // namespace
