/*
 * Holds the writers of table, CSV and JSON to exact bytes: whole documents, carried columns and
 * the key, rows longer than a fixed buffer, and the texts of single floats. A document is made by
 * appending to one string in a set order: writeHead, writeRow for each row, writeRowsEnd,
 * writeTail, all with the same layout. The layout is finished before that, since chooseKey and
 * fitCarried change the order and widths that the table's head and rows must share. Losses come
 * from evaluateRow where real numbers matter and are made by hand where a particular fault or text
 * is wanted.
 */
#include "sweep/format/output_formats.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/shortest_float.h"
#include "sweep/format/table_format.h"
#include "sweep/sweep_row.h"

namespace {

using polloss::evaluateRow;
using polloss::Hand;
using polloss::OutputFormat;
using polloss::SenseRelation;
using polloss::SweepRow;

// 3 and 9.542425 dB against 9.542425 dB, both relations: the last row has a
// zero factor (rho 2 against 1/2).
std::vector<SweepRow> smallGrid() {
  std::vector<SweepRow> rows;
  // The relation is the outer loop, so both rows of the same sense come before those of the
  // opposite one, the order in which the expected documents list them.
  for (SenseRelation relation : {SenseRelation::same, SenseRelation::opposite}) {
    // The axis text and the losses are given separately. The writers copy the text as it stands,
    // so 3.000000 keeps its six decimals although the losses are computed from 3.0f.
    rows.push_back({"3.000000",
                    "9.542425",
                    relation,
                    false,
                    Hand::right,
                    Hand::right,
                    {},
                    evaluateRow(3.0f, 9.542425f, relation)});
    // At 9.542425 dB rho is 2, or 1/2 with the sense reversed. The factor's bounds are (1 + 4)^2 /
    // 25 = 1 and (1 - 4)^2 / 25 = 0.36 for the same sense, so 0 and -4.436975 dB. For opposite
    // senses they are (1 + 1)^2 / 6.25 = 0.64 and (1 - 1)^2 / 6.25 = 0, so -1.9382004 and -inf.
    rows.push_back({"9.542425",
                    "9.542425",
                    relation,
                    false,
                    Hand::right,
                    Hand::right,
                    {},
                    evaluateRow(9.542425f, 9.542425f, relation)});
  }
  return rows;
}

// Makes a whole document from the rows. `cut`, if given, becomes true when writeRow reports a
// shortened text in at least one row; it is never set back, so the caller must start it at false.
// Carried columns keep the widths they get from their names, because fitCarried is not called
// here.
std::string written(OutputFormat format, bool list, const std::vector<SweepRow>& rows,
                    std::vector<std::string> extraNames = {}, bool* cut = nullptr) {
  // A grid's axis texts here have 8 characters, as 3.000000 does; a list's come in varied lengths
  // and get the wider column.
  polloss::RowLayout layout = polloss::makeRowLayout(format, list, std::move(extraNames),
                                                     list ? polloss::kListNumberWidth : 8,
                                                     list ? polloss::kListNumberWidth : 8);
  std::string out;
  polloss::writeHead(out, layout);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The writer must know the first row, since JSON puts a comma and a newline between rows and
    // none before the first.
    bool wasCut = polloss::writeRow(out, layout, rows[i], i == 0);
    if (cut != nullptr) *cut |= wasCut;
  }
  // A JSON row does not end its own line, as a comma may have to follow it. The newline after the
  // last row is written here, and only if there was a row.
  polloss::writeRowsEnd(out, layout, !rows.empty());
  polloss::writeTail(out, layout);
  return out;
}

TEST(OutputFormats, EachFormatOfASmallGridToTheByte) {
  std::vector<SweepRow> rows = smallGrid();
  // The table rounds to two decimals, and a row without a note ends at its last number, with no
  // trailing spaces.
  EXPECT_EQ(written(OutputFormat::table, false, rows),
            "Xmit AR (dB)  Recr AR (dB)  Senses    Min Loss (dB)  Max Loss (dB)  Note\n"
            "    3.000000      9.542425  same              -0.38          -1.87\n"
            "    9.542425      9.542425  same               0.00          -4.44\n"
            "    3.000000      9.542425  opposite          -4.56         -10.75\n"
            "    9.542425      9.542425  opposite          -1.94           -inf  xpol_null\n");
  // An empty note still leaves its comma, so each row has as many fields as the heading.
  EXPECT_EQ(written(OutputFormat::csv, false, rows),
            "xmit_ar_db,recr_ar_db,senses,min_loss_db,max_loss_db,note\n"
            "3.000000,9.542425,same,-0.3816811,-1.8705807,\n"
            "9.542425,9.542425,same,0,-4.436975,\n"
            "3.000000,9.542425,opposite,-4.559851,-10.750279,\n"
            "9.542425,9.542425,opposite,-1.9382004,-inf,xpol_null\n");
  // The axis texts go in without quotes, as numbers. The infinite loss becomes null, and the note
  // tells why.
  EXPECT_EQ(written(OutputFormat::json, false, rows),
            "{\"rows\":[\n"
            "{\"xmit_ar_db\":3.000000,\"recr_ar_db\":9.542425,\"senses\":\"same\","
            "\"min_loss_db\":-0.3816811,\"max_loss_db\":-1.8705807,\"note\":null},\n"
            "{\"xmit_ar_db\":9.542425,\"recr_ar_db\":9.542425,\"senses\":\"same\","
            "\"min_loss_db\":0,\"max_loss_db\":-4.436975,\"note\":null},\n"
            "{\"xmit_ar_db\":3.000000,\"recr_ar_db\":9.542425,\"senses\":\"opposite\","
            "\"min_loss_db\":-4.559851,\"max_loss_db\":-10.750279,\"note\":null},\n"
            "{\"xmit_ar_db\":9.542425,\"recr_ar_db\":9.542425,\"senses\":\"opposite\","
            "\"min_loss_db\":-1.9382004,\"max_loss_db\":null,\"note\":\"xpol_null\"}\n"
            "]}\n");
}

// A list row: hands, a null, a degenerate row and the carried columns,
// quoted or escaped as each format needs, and cut to fit in the table.
// The carried columns' widths in the table: each its name's, widened to the
// values of the first rows, between kExtraMin and kExtraMax, the key up to
// kKeyMax; --key moves the key and its room.
TEST(OutputFormats, CarriedColumnsFitTheirValuesWithinBounds) {
  // The expected widths show the bounds: at least 8, at most 24, and at most 32 for the key. A
  // name of 30 characters fits whole because it is the key. Widths count characters and not bytes:
  // the last value has 14 bytes but 10 characters.
  const struct {
    std::vector<std::string> names;
    const char* key;  // nullptr: the default, the first
    std::vector<std::vector<std::string>> values;
    std::size_t key_index;
    std::vector<std::size_t> widths;
  } cases[] = {
      {{"link", "site"}, nullptr, {{"up", "n"}}, 0, {8, 8}},
      {{"link", "site"}, nullptr, {{"TTC-DL-PRIMARY", "n"}, {"a", "north-east-roof"}}, 0, {14, 15}},
      {{"link", "site"}, nullptr, {{std::string(40, 'k'), std::string(40, 's')}}, 0, {32, 24}},
      {{"link", "site"}, "site", {{std::string(40, 'k'), std::string(40, 's')}}, 1, {24, 32}},
      {{"a-rather-long-column-name-here"}, nullptr, {}, 0, {30}},
      {{"\xC3\xA9t\xC3\xA9"}, nullptr, {{"\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9 ok"}}, 0, {10}},
  };
  for (const auto& c : cases) {
    polloss::RowLayout layout = polloss::makeRowLayout(
        OutputFormat::table, true, c.names, polloss::kListNumberWidth, polloss::kListNumberWidth);
    // The key is chosen before the widths are fitted, so that the larger bound applies to the
    // right column: of two texts of 40 characters, the one under site then gets 32 and the other
    // 24.
    if (c.key != nullptr) {
      EXPECT_TRUE(polloss::chooseKey(layout, c.key));
    }
    // Called once for each row, and a shorter value does not narrow the column again: "a" after
    // the 14 characters of TTC-DL-PRIMARY leaves it at 14.
    for (const auto& extras : c.values) polloss::fitCarried(layout, extras);
    EXPECT_EQ(layout.key, c.key_index) << c.names[0];
    EXPECT_EQ(layout.extraWidths, c.widths) << c.names[0];
  }
  // Without carried columns there is no key to choose, so the index is kNoKey and chooseKey
  // reports failure.
  polloss::RowLayout none = polloss::makeRowLayout(OutputFormat::table, true, {}, 15, 15);
  EXPECT_EQ(none.key, polloss::kNoKey);
  EXPECT_FALSE(polloss::chooseKey(none, "link"));
}

// The key column first, then the others in their order.
TEST(OutputFormats, TheKeyColumnComesFirstInTheTableOnly) {
  // In the order of the names w, x, key and z, so "k" belongs to the key in third place.
  const std::vector<std::string> extras = {"a", "b", "k", "c"};
  SweepRow row{"3",
               "3",
               SenseRelation::same,
               true,
               Hand::right,
               Hand::right,
               extras,
               evaluateRow(3.0f, 3.0f, SenseRelation::same)};
  for (OutputFormat format : {OutputFormat::table, OutputFormat::csv}) {
    polloss::RowLayout layout =
        polloss::makeRowLayout(format, true, {"w", "x", "key", "z"}, 15, 15);
    ASSERT_TRUE(polloss::chooseKey(layout, "key"));
    std::string out;
    polloss::writeHead(out, layout);
    polloss::writeRow(out, layout, row, true);
    if (format == OutputFormat::table) {
      // Each carried column takes 8 characters and a gap of 2. The key moves to the front in both
      // the head and the row; if only one of them moved it, values would stand under the wrong
      // names.
      EXPECT_TRUE(out.starts_with("key       w         x         z            Xmit AR (dB)"))
          << out;
      EXPECT_NE(out.find("\nk         a         b         c                       3"),
                std::string::npos)
          << out;
    } else {
      // CSV readers go by the heading, so the carried columns stay after the note in the order
      // given, whichever is the key.
      EXPECT_NE(out.find(",note,w,x,key,z\n"), std::string::npos) << out;
      EXPECT_NE(out.find(",,a,b,k,c\n"), std::string::npos) << out;
    }
  }
}

TEST(OutputFormats, ListRowsShowHandsNotesAndCarriedColumns) {
  // Each text needs something different: the comma makes CSV quote the field, the quote is doubled
  // in CSV and escaped with a backslash in JSON, and the accented letters pass through as their
  // UTF-8 bytes.
  const std::vector<std::string> extras[] = {{"up,1", "ok"},
                                             {"q\"x", "\xC3\xA9t\xC3\xA9 and a long name past 24"}};
  // With equal ratios and opposite senses, rounding can leave a tiny factor in place of zero:
  // -167.09138 dB is about 2e-17. The row is still noted as a null. In the other row, 800 dB is a
  // ratio of 10^40, beyond the largest float of about 3.4e38, and the losses are finite all the
  // same.
  std::vector<SweepRow> rows = {
      {"3", "3", SenseRelation::opposite, true, Hand::right, Hand::left, extras[0],
       evaluateRow(3.0f, 3.0f, SenseRelation::opposite)},
      {"800", "3", SenseRelation::same, true, Hand::left, Hand::left, extras[1],
       evaluateRow(800.0f, 3.0f, SenseRelation::same)},
  };
  EXPECT_EQ(written(OutputFormat::csv, true, rows, {"link", "site"}),
            "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,min_loss_db,max_loss_db,note,link,site\n"
            "3,3,RHCP,LHCP,-9.569945,-167.09138,xpol_null,\"up,1\",ok\n"
            "800,3,LHCP,LHCP,-1.7643486,-4.764349,,\"q\"\"x\",\xC3\xA9t\xC3\xA9 and a long name "
            "past 24\n");
  bool cut = false;
  // The site column is 8 wide here, so its long text is cut to seven characters and an ellipsis.
  // The ellipsis takes three bytes but one place, and the numbers after it stay in line.
  EXPECT_EQ(written(OutputFormat::table, true, rows, {"link", "site"}, &cut),
            "link      site         Xmit AR (dB)     Recr AR (dB)  Xmit Sense  Recr Sense"
            "  Min Loss (dB)  Max Loss (dB)  Note\n"
            "up,1      ok                      3                3  RHCP        LHCP      "
            "          -9.57        -167.09  xpol_null\n"
            "q\"x       \xC3\xA9t\xC3\xA9 and\xE2\x80\xA6              800                3  LHCP  "
            "      LHCP      "
            "          -1.76          -4.76\n");
  // Set by the second row alone; the texts of the first one fit.
  EXPECT_TRUE(cut);
  // Only the table shortens texts: the long name is whole here, as it is in CSV.
  EXPECT_EQ(written(OutputFormat::json, true, rows, {"link", "site"}),
            "{\"rows\":[\n"
            "{\"xmit_ar_db\":3,\"recr_ar_db\":3,\"xmit_sense\":\"RHCP\",\"recr_sense\":\"LHCP\","
            "\"min_loss_db\":-9.569945,\"max_loss_db\":-167.09138,\"note\":\"xpol_null\","
            "\"link\":\"up,1\",\"site\":\"ok\"},\n"
            "{\"xmit_ar_db\":800,\"recr_ar_db\":3,\"xmit_sense\":\"LHCP\",\"recr_sense\":\"LHCP\","
            "\"min_loss_db\":-1.7643486,\"max_loss_db\":-4.764349,\"note\":null,"
            "\"link\":\"q\\\"x\",\"site\":\"\xC3\xA9t\xC3\xA9 and a long name past 24\"}\n"
            "]}\n");
}

// A CSV row is put together in a buffer of fixed size; a row whose texts
// outgrow it (an embedder may hand writeRow any texts) must come out whole,
// its other columns as a row of short texts has them.
TEST(OutputFormats, CsvRowOfTextsLongerThanItsBufferComesOutWhole) {
  const std::string xmit(700, '1');
  // 303 characters, which with the 700 of the other axis make more than a thousand before the
  // first loss.
  const std::string recr = "0." + std::string(300, '0') + "5";
  // The losses do not depend on the texts passed in, so two rows made here differ in their axis
  // texts and nowhere else.
  auto rowOf = [](std::string_view x, std::string_view r) {
    return std::vector<SweepRow>{{x,
                                  r,
                                  SenseRelation::opposite,
                                  false,
                                  Hand::right,
                                  Hand::right,
                                  {},
                                  evaluateRow(9.542425f, 9.542425f, SenseRelation::opposite)}};
  };
  const std::string shortRow = written(OutputFormat::csv, false, rowOf("3", "4"));
  const std::string head = "xmit_ar_db,recr_ar_db,senses,min_loss_db,max_loss_db,note\n3,4,";
  // Makes sure that the short row begins just as assumed. What follows this head is then exactly
  // the part after the axis texts, and it can serve as the expected end of the long row.
  ASSERT_EQ(shortRow.substr(0, head.size()), head);
  EXPECT_EQ(written(OutputFormat::csv, false, rowOf(xmit, recr)),
            "xmit_ar_db,recr_ar_db,senses,min_loss_db,max_loss_db,note\n" + xmit + "," + recr +
                "," + shortRow.substr(head.size()));
  // A zero factor among the values: the fault's text takes the same path.
  EXPECT_TRUE(shortRow.ends_with(",-inf,xpol_null\n")) << shortRow;
}

// The most quantiles a run takes, each a float's longest text, beside long
// axis texts: more than the row's buffer on the stack holds.
TEST(OutputFormats, CsvRowOfManyQuantilesComesOutWhole) {
  std::vector<float> probabilities(16);
  std::vector<polloss::LossValue> values(16);
  std::string expected;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // From 1/17 to 16/17: rising, all different, and strictly between 0 and 1.
    probabilities[i] = static_cast<float>(i + 1) / 17;
    // Small numbers with a full set of digits, a sign and an exponent make long texts. The factor
    // is 1 throughout, because a layout in dB writes the dB member.
    values[i] = {-1.23456789e-30f * static_cast<float>(i + 1), polloss::FactorFault::none, 1};
    char text[polloss::kShortestFloatRoom];
    // writeShortestFloat returns the number of characters it wrote, and the string is built from
    // that length.
    expected += "," + std::string(text, polloss::writeShortestFloat(text, values[i].db));
  }
  polloss::RowLayout layout = polloss::makeRowLayout(OutputFormat::csv, false, {}, 8, 8);
  layout.columns.quantiles = probabilities;
  // The names come from the layout's quantiles, so this call has to follow the line that sets
  // them.
  polloss::nameQuantiles(layout);
  const std::string xmit(300, '2');
  SweepRow row{xmit,
               "3",
               SenseRelation::same,
               false,
               Hand::right,
               Hand::right,
               {},
               evaluateRow(3.0f, 3.0f, SenseRelation::same)};
  row.quantiles = values;
  std::string out;
  polloss::writeRow(out, layout, row, true);
  // The quantiles stand between the maximum and the note, whose empty field accounts for the last
  // comma.
  EXPECT_EQ(out, xmit + ",3,same,-2.588597e-07,-0.50809747" + expected + ",\n");
}

// The key and result columns of CSV and JSON in the combinations the
// tests above leave out: tilt and mean with a degenerate value among
// them, ratio and percent, list rows with tilt and carried columns. The
// losses are made by hand so that every text can be checked by eye:
// dB -1.25 is factor 0.75 (75 %), and so on.
TEST(OutputFormats, KeyAndResultColumnsOfCsvAndJsonInEachCombination) {
  using polloss::FactorFault;
  using polloss::LossValue;
  using polloss::ResultColumns;
  using polloss::ResultUnit;
  // The dB value and the factor are separate picks, not conversions of each other: 0.5 would
  // really be -3.01 dB. A layout in dB writes the first, one in ratio or percent the second, so
  // the text shows which member was read.
  const LossValue v075{-1.25f, FactorFault::none, 0.75f};
  const LossValue v050{-2.5f, FactorFault::none, 0.5f};
  const LossValue v025{-3.0f, FactorFault::none, 0.25f};
  const LossValue v0625{-2.0f, FactorFault::none, 0.625f};
  // The fault decides the text here and in the next value: although the dB member is 0 in both,
  // they are written as -inf and nan, not as 0.
  const LossValue zero{0.0f, FactorFault::zero, 0.0f};
  const LossValue nan{0.0f, FactorFault::notANumber, std::numeric_limits<float>::quiet_NaN()};
  const std::vector<std::string> up = {"up"};
  const std::vector<std::string> comma = {"a,b"};
  const struct {
    const char* name;
    bool list;
    ResultColumns columns;
    std::vector<std::string> extraNames;
    // The losses are, in order, the minimum, the maximum, whether the row is a null, the loss at
    // the tilt and the mean. A tilt's text follows them where the layout has a tilt. A fault in a
    // value that is shown turns the note into "degenerate", and JSON then adds an object that
    // names the column and the reason, ahead of the carried columns.
    SweepRow row;
    std::string csv;
    std::string json;  // the row alone
  } cases[] = {
      {"grid, dB, tilt and mean, a zero factor at the tilt",
       false,
       {ResultUnit::db, true, true},
       {},
       {"1.5",
        "3",
        SenseRelation::opposite,
        false,
        Hand::right,
        Hand::right,
        {},
        {v075, v050, false, zero, v0625},
        "45"},
       "xmit_ar_db,recr_ar_db,senses,tilt_deg,min_loss_db,max_loss_db,loss_db,mean_loss_db,note\n"
       "1.5,3,opposite,45,-1.25,-2.5,-inf,-2,degenerate\n",
       "{\"xmit_ar_db\":1.5,\"recr_ar_db\":3,\"senses\":\"opposite\",\"tilt_deg\":45,"
       "\"min_loss_db\":-1.25,\"max_loss_db\":-2.5,\"loss_db\":null,\"mean_loss_db\":-2,"
       "\"note\":\"degenerate\",\"degenerate\":{\"loss_db\":\"zero factor\"}}"},
      {"list, percent, tilt, a null, a carried column",
       true,
       {ResultUnit::percent, true, false},
       {"link"},
       {"3",
        "3",
        SenseRelation::opposite,
        true,
        Hand::right,
        Hand::left,
        up,
        {v075, v050, true, v025},
        "90"},
       "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,tilt_deg,min_loss_pct,max_loss_pct,loss_pct,"
       "note,link\n"
       "3,3,RHCP,LHCP,90,75,50,25,xpol_null,up\n",
       "{\"xmit_ar_db\":3,\"recr_ar_db\":3,\"xmit_sense\":\"RHCP\",\"recr_sense\":\"LHCP\","
       "\"tilt_deg\":90,\"min_loss_pct\":75,\"max_loss_pct\":50,\"loss_pct\":25,"
       "\"note\":\"xpol_null\",\"link\":\"up\"}"},
      {"list, ratio, mean without tilt, a NaN mean, a carried column to quote",
       true,
       {ResultUnit::ratio, false, true},
       {"site"},
       {"800",
        "3",
        SenseRelation::same,
        true,
        Hand::left,
        Hand::left,
        comma,
        {v075, v050, false, {}, nan}},
       "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,min_loss_ratio,max_loss_ratio,"
       "mean_loss_ratio,note,site\n"
       "800,3,LHCP,LHCP,0.75,0.5,nan,degenerate,\"a,b\"\n",
       "{\"xmit_ar_db\":800,\"recr_ar_db\":3,\"xmit_sense\":\"LHCP\",\"recr_sense\":\"LHCP\","
       "\"min_loss_ratio\":0.75,\"max_loss_ratio\":0.5,\"mean_loss_ratio\":null,"
       "\"note\":\"degenerate\",\"degenerate\":{\"mean_loss_ratio\":\"NaN factor\"},"
       "\"site\":\"a,b\"}"},
      {"grid, percent, the bounds alone",
       false,
       {ResultUnit::percent, false, false},
       {},
       {"2", "4", SenseRelation::same, false, Hand::right, Hand::right, {}, {v075, v0625, false}},
       "xmit_ar_db,recr_ar_db,senses,min_loss_pct,max_loss_pct,note\n"
       "2,4,same,75,62.5,\n",
       "{\"xmit_ar_db\":2,\"recr_ar_db\":4,\"senses\":\"same\",\"min_loss_pct\":75,"
       "\"max_loss_pct\":62.5,\"note\":null}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same calls as in `written`, but with the case's own columns and a single row, so the row
    // is always the first and there is always one to end.
    auto document = [&](OutputFormat format) {
      polloss::RowLayout layout =
          polloss::makeRowLayout(format, c.list, c.extraNames, 8, 8, c.columns);
      std::string out;
      polloss::writeHead(out, layout);
      polloss::writeRow(out, layout, c.row, true);
      polloss::writeRowsEnd(out, layout, true);
      polloss::writeTail(out, layout);
      return out;
    };
    EXPECT_EQ(document(OutputFormat::csv), c.csv);
    EXPECT_EQ(document(OutputFormat::json), "{\"rows\":[\n" + c.json + "\n]}\n");
  }
}

TEST(OutputFormats, NoRowsStillMakeAWholeDocument) {
  // The closing bracket follows the head directly, with no blank line for the missing rows.
  EXPECT_EQ(written(OutputFormat::json, true, {}), "{\"rows\":[\n]}\n");
  EXPECT_EQ(written(OutputFormat::csv, true, {}),
            "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,min_loss_db,max_loss_db,note\n");
}

TEST(OutputFormats, LossTextsAndFields) {
  using polloss::FactorFault;
  // The field is seven characters wide with two decimals, for the faults as well. A loss of
  // -2.588597e-07, one float step below a factor of 1, shows as 0.00 without a minus sign, while
  // its text keeps the exact value.
  const struct {
    polloss::LossValue loss;
    const char* text;
    const char* field;
  } cases[] = {
      {{-167.0914f, FactorFault::none}, "-167.0914", "-167.09"},
      {{-2.588597e-7f, FactorFault::none}, "-2.588597e-07", "   0.00"},
      {{0.0f, FactorFault::none}, "0", "   0.00"},
      {{-448.53467f, FactorFault::none}, "-448.53467", "-448.53"},
      {{0.0f, FactorFault::zero}, "-inf", "   -inf"},
      {{0.0f, FactorFault::notANumber}, "nan", "    nan"},
  };
  for (const auto& c : cases) {
    char room[polloss::kShortestFloatRoom];
    const std::string text(room, polloss::writeLossText(room, c.loss));
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(polloss::lossField(c.loss), c.field) << c.text;
  }
}

// Every shortest text reads back to the very float it came from.
TEST(OutputFormats, ShortestTextsReadBackExactly) {
  // Includes the extremes: 1e-45f is the smallest float above zero, and -3.4028235e38f the lowest
  // finite one. 16777217 is 2^24 + 1, which no float holds, so the value tested is 16777216.
  const float values[] = {-167.09138f, -0.1f,      1e-45f,     -3.4028235e38f,
                          0.3f,        -9.569945f, 16777217.0f};
  for (float value : values) {
    char room[polloss::kShortestFloatRoom];
    const std::string text(room, polloss::writeShortestFloat(room, value));
    // Compared for exact equality, as a text with one digit too few would give a neighbouring
    // float. A NaN could not be tested this way, since it does not equal itself.
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
  }
}

}  // namespace
