/*
 * Holds the sweep's columns to what the writers put out: value texts in each unit, names and
 * headings, and the names a carried column may not take. Most tests build a layout with
 * makeRowLayout, write a head, a row or a summary into a string, and compare the names found there
 * with literals or with the list from writtenColumns. The last two tests belong together: one
 * gathers the names written beside a carried column and looks each of them up in that list, the
 * other gives findNameClash layouts whose carried names repeat such names.
 */
#include "sweep/format/column_table.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sweep/format/json_format.h"
#include "sweep/format/output_formats.h"
#include "sweep/format/table_format.h"
#include "sweep/sweep_summary.h"

namespace {

using polloss::FactorFault;
using polloss::LossValue;
using polloss::OutputFormat;
using polloss::ResultColumns;
using polloss::ResultUnit;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Each factor becomes a value in its unit once and then passes through three writers. For 0.5 in
// dB, CSV and JSON get the short text -3.0103, while the table gets two decimals padded to seven
// characters. JSON has no number for infinity or NaN, so it gets null where the others write -inf
// or nan.
TEST(ColumnTable, ValuesAsTextInEachUnit) {
  // The largest float below 1, one step of 2^-24 down. Its text must not round up to 1 or 100: 100
  // times it is 99.999994, and of the floats around that, 99.9999924 is nearer than 100, hence the
  // text 99.99999.
  const float belowOne = 1.0f - 0x1p-24f;
  // A zero factor is -inf only in dB; as a ratio or percentage it is a plain 0, and negative zero
  // loses its sign. 0.64f lies slightly under 0.64, yet its percentage reads 64, the float nearest
  // to 63.9999986.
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
    // The two append functions add to the end of their string, so each case starts with empty
    // ones.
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
    // Exact in a double: a float's 24 significant bits times 100, which needs 7, take at most 31
    // of the 53 available. The distances below are therefore measured from the true product and
    // not from a rounded one.
    double exact = 100.0 * factor;
    // The float read back is compared with its neighbour on either side, here the one towards zero
    // and next the one away from it. If neither is closer to the exact product, no float is; a tie
    // passes.
    EXPECT_LE(std::fabs(read - exact), std::fabs(std::nextafter(read, 0.0f) - exact)) << text;
    EXPECT_LE(std::fabs(read - exact), std::fabs(std::nextafter(read, 1e30f) - exact)) << text;
  }
}

// Every unit's names and headings, in the order of the columns.
TEST(ColumnTable, NamesAndHeadingsFollowTheUnit) {
  const struct {
    // The members are the unit, the tilt and the mean. A tilt adds tilt_deg after the senses and a
    // loss column after the maximum; a mean adds its own column just before the note. The axis and
    // tilt names keep their unit whatever the losses are given in.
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
  // The widths passed are 1, narrower than the headings, and the headings still come out whole. In
  // percent a loss column is 14 wide with its heading to the right, so the 13 characters of "Mean
  // Loss (%)" get one space on top of the gap of two.
  polloss::writeHead(table, polloss::makeRowLayout(polloss::OutputFormat::table, false, {}, 1, 1,
                                                   {ResultUnit::percent, true, true}, 1));
  EXPECT_EQ(table,
            "Xmit AR (dB)  Recr AR (dB)  Senses    Tilt (deg)    Min Loss (%)    Max Loss (%)  "
            "      Loss (%)   Mean Loss (%)  Note\n");
}

// What the table says a run writes is what its heading and its rows hold:
// the CSV heading, and the keys of a JSON row, in order, for grids and
// lists with every choice that adds a column.
TEST(ColumnTable, WrittenColumnsAreTheHeadingAndTheKeysOfARow) {
  const struct {
    bool list;
    ResultColumns columns;
    std::vector<std::string> names;
    // Matches names by position: the option that accounts for the column, or an empty text for the
    // axes, the bounds and the note. Senses come from --xmit and --recr in a grid, but from
    // --input in a list, where they are two columns.
    std::vector<std::string> options;
  } cases[] = {
      {false,
       {},
       {"xmit_ar_db", "recr_ar_db", "senses", "min_loss_db", "max_loss_db", "note"},
       {"", "", "--xmit and --recr", "", "", ""}},
      {false,
       {ResultUnit::percent, true, true},
       {"xmit_ar_db", "recr_ar_db", "senses", "tilt_deg", "min_loss_pct", "max_loss_pct",
        "loss_pct", "mean_loss_pct", "note"},
       {"", "", "--xmit and --recr", "--tilt", "", "", "--tilt", "--mean", ""}},
      {true,
       {ResultUnit::ratio, false, true},
       {"xmit_ar_db", "recr_ar_db", "xmit_sense", "recr_sense", "min_loss_ratio",
        "max_loss_ratio", "mean_loss_ratio", "note"},
       {"", "", "--input", "--input", "", "", "--mean", ""}},
      {true,
       {ResultUnit::db, true, false},
       {"xmit_ar_db", "recr_ar_db", "xmit_sense", "recr_sense", "tilt_deg", "min_loss_db",
        "max_loss_db", "loss_db", "note"},
       {"", "", "--input", "--input", "--tilt", "", "", "--tilt", ""}},
  };
  for (const auto& c : cases) {
    // The name before the note tells the cases apart: max_loss_db, mean_loss_pct, mean_loss_ratio
    // and loss_db.
    SCOPED_TRACE(c.names[c.names.size() - 2]);
    std::vector<std::string> names;
    std::vector<std::string> options;
    for (const polloss::WrittenColumn& written : polloss::writtenColumns(
             polloss::makeRowLayout(OutputFormat::csv, c.list, {"link"}, 8, 8, c.columns, 8))) {
      names.emplace_back(written.name);
      options.emplace_back(written.option);
    }
    // The carried column link is part of the layout but not of this list, which is why the heading
    // and the keys below get it added by hand at their end.
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(options, c.options);

    std::string heading;
    std::string keys;
    for (const std::string& name : c.names) {
      heading += name + ",";
      keys += "\"" + name + "\":";
    }
    std::string csv;
    polloss::writeHead(csv, polloss::makeRowLayout(OutputFormat::csv, c.list, {"link"}, 8, 8,
                                                   c.columns, 8));
    EXPECT_EQ(csv, heading + "link\n");

    polloss::RowLayout json =
        polloss::makeRowLayout(OutputFormat::json, c.list, {"link"}, 8, 8, c.columns, 8);
    const std::vector<std::string> extras = {"up"};
    // Ratios of 3 and 4 dB with the same sense give a row with values. A degenerate row would have
    // one more member, whose keys would turn up among those found and break the comparison.
    polloss::SweepRow row{"3",     "4",    polloss::SenseRelation::same, c.list,
                          polloss::Hand::right, polloss::Hand::right, extras,
                          polloss::evaluateRow(3, 4, polloss::SenseRelation::same)};
    // Set for every case, though only the layouts with a tilt write it; the expected keys of the
    // others would not match if it appeared there.
    row.tiltText = "45";
    std::string document;
    polloss::writeRow(document, json, row, true);
    // The keys in order: every "name": in the row, the carried one last.
    std::string found;
    std::size_t from = 0;
    // Walks the row from one quoted text to the next. In "senses":"same" the first text is
    // followed by a colon and is kept with its quotes and colon, nine characters; the second is
    // not and is passed over. This holds only while no text in the row contains an escaped quote.
    for (std::size_t at = document.find('"', from); at != std::string::npos;
         at = document.find('"', from)) {
      std::size_t close = document.find('"', at + 1);
      if (document.compare(close + 1, 1, ":") == 0) found += document.substr(at, close - at + 2);
      from = close + 1;
    }
    EXPECT_EQ(found, keys + "\"link\":") << document;
  }
}

// Within a unit no two columns share a name or a heading (the path's
// cells among them: its groups are named by their cells, as the quantiles
// are by the layout), and a word column's width in the table is its
// longest text.
TEST(ColumnTable, NamesAreDistinctAndWordsFitTheirWidth) {
  for (std::size_t unit = 0; unit < 3; ++unit) {
    // New sets for each unit, because names such as tilt_deg and note are the same in all three
    // and would otherwise count as repeated.
    std::set<std::string_view> names;
    std::set<std::string_view> headings;
    for (const polloss::Column& column : polloss::kColumns) {
      // One entry of this kind stands for several cells, so the cells' names are checked and the
      // entry's own are left out.
      if (column.kind == polloss::ValueKind::path) {
        for (const polloss::PathColumn& cell : polloss::pathColumnsOf(column.id)) {
          EXPECT_TRUE(names.insert(cell.names[unit]).second) << cell.names[unit];
          EXPECT_TRUE(headings.insert(cell.headings[unit]).second) << cell.headings[unit];
        }
        continue;
      }
      EXPECT_TRUE(names.insert(column.names[unit]).second) << column.names[unit];
      EXPECT_TRUE(headings.insert(column.headings[unit]).second) << column.headings[unit];
    }
  }
  const struct {
    polloss::ColumnId id;
    std::vector<std::string_view> texts;
  } words[] = {
      {polloss::ColumnId::senses,
       {polloss::relationName(polloss::SenseRelation::same),
        polloss::relationName(polloss::SenseRelation::opposite)}},
      {polloss::ColumnId::xmitSense,
       {polloss::handName(polloss::Hand::right), polloss::handName(polloss::Hand::left),
        polloss::handName(polloss::Hand::none)}},
      {polloss::ColumnId::note,
       {polloss::noteName(polloss::RowNote::none), polloss::noteName(polloss::RowNote::null),
        polloss::noteName(polloss::RowNote::degenerate)}},
  };
  for (const auto& w : words) {
    std::size_t longest = 0;
    for (std::string_view text : w.texts) longest = std::max(longest, text.size());
    // Equality, not just an upper bound: a smaller width would let a word push the columns after
    // it aside, a larger one would leave blank space. For the senses it is the 8 of "opposite",
    // for the note the 10 of "degenerate".
    EXPECT_EQ(polloss::columnOf(w.id).widest, longest) << polloss::columnOf(w.id).names[0];
  }
}

// The keys of every JSON object in `document` that holds the key `member`
// itself (not in an object within it).
std::set<std::string> keysBeside(const std::string& document, const std::string& member) {
  std::set<std::string> keys;
  // The innermost object is last. Arrays are not tracked, as they have no keys of their own. For
  // {"a":1,"b":{"c":2},"link":"up"} and the member link the result is a, b and link, without c.
  std::vector<std::set<std::string>> open;  // the keys of each object not yet closed
  for (std::size_t at = 0; at < document.size(); ++at) {
    char c = document[at];
    if (c == '{') open.emplace_back();
    if (c == '}' && !open.empty()) {
      // Decided when the object closes, since the member may come after the other keys.
      if (open.back().contains(member)) keys.insert(open.back().begin(), open.back().end());
      open.pop_back();
    }
    if (c != '"') continue;
    // Finds the closing quote, stepping over a backslash together with the character it escapes.
    // The text must be well-formed JSON, because only a closing quote ends the search.
    std::size_t end = at + 1;
    while (document[end] != '"') end += document[end] == '\\' ? 2 : 1;
    if (document.compare(end + 1, 1, ":") == 0 && !open.empty()) {
      open.back().insert(document.substr(at + 1, end - at - 1));
    }
    // Continues after the whole text, so that braces and quotes inside a value are not taken for
    // structure.
    at = end;
  }
  return keys;
}

// Splits a heading line into its names. A name counts only when a comma or newline follows it, so
// the line must keep its newline: "a,b\n" gives a and b, "a,b" only a. Quoted names are not
// handled.
std::set<std::string> headingNames(const std::string& line) {
  std::set<std::string> names;
  std::size_t from = 0;
  for (std::size_t comma; (comma = line.find_first_of(",\n", from)) != std::string::npos;
       from = comma + 1) {
    names.insert(line.substr(from, comma - from));
  }
  return names;
}

// writtenColumns holds every name a carried column could sit beside: the
// members of a degenerate JSON row, and the fields of the summary's CSV
// table and of its JSON cases, as the writers write them, in each unit,
// with and without a tilt.
TEST(ColumnTable, WrittenColumnsHoldEveryNameBesideACarriedColumn) {
  for (ResultUnit unit : {ResultUnit::db, ResultUnit::ratio, ResultUnit::percent}) {
    for (bool tilt : {false, true}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(unit)) + (tilt ? " tilt" : ""));
      ResultColumns columns{unit, tilt, true};
      polloss::RowLayout json =
          polloss::makeRowLayout(OutputFormat::json, true, {"link"}, 8, 8, columns, 8);
      polloss::RowLayout csv =
          polloss::makeRowLayout(OutputFormat::csv, true, {"link"}, 8, 8, columns, 8);
      // The union of both formats, as some names belong to one alone: degenerate is a member of
      // JSON rows. The second argument asks for the summary's names too.
      std::set<std::string> listed;
      for (const auto& w : polloss::writtenColumns(json, true)) listed.emplace(w.name);
      for (const auto& w : polloss::writtenColumns(csv, true)) listed.emplace(w.name);
      // The carried column appears in the written text but is not one of the listed names, so it
      // is added here.
      listed.insert("link");

      const std::vector<std::string> extras = {"up"};
      polloss::SweepRow row{
          "3",
          "4",
          polloss::SenseRelation::same,
          true,
          polloss::Hand::right,
          polloss::Hand::right,
          extras,
          // Only a NaN axial ratio leaves a row without a value.
          polloss::evaluateRow(NAN, 4, polloss::SenseRelation::same)};
      row.tiltText = "45";
      row.key = "up";
      row.line = 2;
      // Without a degenerate row the writer would leave out the very member this part is meant to
      // find.
      ASSERT_TRUE(polloss::isDegenerate(row.losses));
      std::string document;
      polloss::writeRow(document, json, row, true);
      ASSERT_NE(document.find("\"degenerate\":"), std::string::npos) << document;

      polloss::SweepSummary summary;
      summary.columns = columns;
      summary.list = true;
      summary.keyName = "link";
      // The same row gets real losses before it goes into the summary. Only the names matter, so
      // the minimum does as the loss at the tilt.
      row.losses = polloss::evaluateRow(3, 4, polloss::SenseRelation::same);
      if (tilt) row.losses.atTilt = row.losses.min;
      polloss::addToSummary(summary, row);
      std::string csvSummary;
      polloss::writeSummary(csvSummary, OutputFormat::csv, summary, true);
      std::string jsonSummary;
      polloss::writeSummary(jsonSummary, OutputFormat::json, summary, true);

      std::set<std::string> written = keysBeside(document, "link");
      // The first line alone, with the newline that headingNames needs to take the last name.
      for (const std::string& name :
           headingNames(csvSummary.substr(0, csvSummary.find('\n') + 1))) {
        written.insert(name);
      }
      for (const std::string& key : keysBeside(jsonSummary, "link")) written.insert(key);
      // These three names show that the texts were really read. With nothing collected, the loop
      // after them would pass without checking a thing.
      EXPECT_EQ(written.count("degenerate"), 1u) << document;
      EXPECT_EQ(written.count("rows_at_extreme"), 1u) << jsonSummary;
      EXPECT_EQ(written.count("case"), 1u) << csvSummary;
      // One direction only: the list may hold names that were not written here, but not the other
      // way round.
      for (const std::string& name : written) EXPECT_EQ(listed.count(name), 1u) << name;
    }
  }
}

// A carried column may not have the name of a column written beside it,
// whatever its case, a loss in any unit; the summary's fields sit beside
// the key column alone, and only in CSV and JSON.
TEST(ColumnTable, ACarriedColumnNamedLikeAWrittenOneClashes) {
  const struct {
    std::vector<std::string> carried;
    // Index into carried of the key column. It decides the summary cases: line clashes when it is
    // the key, and not when link is.
    std::size_t key;
    OutputFormat format;
    ResultColumns columns;
    bool summary;
    // True when the list has its own tilt_deg column; the clash then names that column as the
    // cause in place of --tilt.
    bool rowTilt;
    // The written name is the one this run uses, not the one that was carried: loss_pct in a dB
    // run gives loss_pct>loss_db.
    std::string clash;  // "" for none; else "carried>written@option"
  } cases[] = {
      {{"link", "Loss_DB"},
       0,
       OutputFormat::csv,
       {ResultUnit::db, true, false},
       false,
       false,
       "Loss_DB>loss_db@--tilt"},
      {{"link", "loss_pct"},
       0,
       OutputFormat::csv,
       {ResultUnit::db, true, false},
       false,
       false,
       "loss_pct>loss_db@--tilt"},
      {{"link", "loss_db"}, 0, OutputFormat::csv, {}, false, false, ""},
      {{"loss_db"},
       0,
       OutputFormat::csv,
       {ResultUnit::db, true, false},
       false,
       true,
       "loss_db>loss_db@the list's tilt_deg column"},
      {{"TILT_DEG"},
       0,
       OutputFormat::table,
       {ResultUnit::ratio, true, false},
       false,
       false,
       "TILT_DEG>tilt_deg@--tilt"},
      {{"min_loss_pct"}, 0, OutputFormat::csv, {}, false, false, "min_loss_pct>min_loss_db@"},
      {{"Note"}, 0, OutputFormat::json, {}, false, false, "Note>note@"},
      {{"a", "mean_loss_ratio"},
       0,
       OutputFormat::csv,
       {ResultUnit::percent, false, true},
       false,
       false,
       "mean_loss_ratio>mean_loss_pct@--mean"},
      {{"Degenerate"},
       0,
       OutputFormat::json,
       {},
       false,
       false,
       "Degenerate>degenerate@--format json"},
      {{"degenerate"}, 0, OutputFormat::csv, {}, false, false, ""},
      {{"senses"}, 0, OutputFormat::csv, {}, false, false, ""},
      {{"xmit_sense"}, 0, OutputFormat::csv, {}, false, false, "xmit_sense>xmit_sense@--input"},
      {{"link", "line"}, 1, OutputFormat::csv, {}, true, false, "line>line@--summary"},
      {{"link", "line"}, 0, OutputFormat::csv, {}, true, false, ""},
      {{"Case"}, 0, OutputFormat::json, {}, true, false, "Case>case@--summary"},
      {{"senses"}, 0, OutputFormat::csv, {}, true, false, "senses>senses@--summary"},
      {{"loss_ratio"}, 0, OutputFormat::csv, {}, true, false, "loss_ratio>loss_db@--summary"},
      {{"rows"}, 0, OutputFormat::table, {}, true, false, ""},
      {{"rows_at_extreme"},
       0,
       OutputFormat::json,
       {},
       true,
       false,
       "rows_at_extreme>rows_at_extreme@--summary"},
  };
  for (const auto& c : cases) {
    polloss::RowLayout layout =
        polloss::makeRowLayout(c.format, true, c.carried, 8, 8, c.columns, 8);
    // makeRowLayout takes neither of these two, so they are set on the finished layout before the
    // search.
    layout.key = c.key;
    layout.rowTilt = c.rowTilt;
    std::optional<polloss::NameClash> clash = polloss::findNameClash(layout, c.summary);
    std::string shown = clash ? c.carried[clash->carried] + ">" + std::string(clash->written) +
                                    "@" + std::string(clash->option)
                              : "";
    // The name under test is the last carried one in each case, so it labels a failure.
    EXPECT_EQ(shown, c.clash) << c.carried.back();
  }
}

}  // namespace
