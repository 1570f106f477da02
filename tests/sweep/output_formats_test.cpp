/*
 * Pins the exact bytes of the table, CSV and JSON writers for grid rows and list rows, and the
 * texts of single losses. Rows are evaluated for real by evaluateRow, so the expected strings
 * depend on its float arithmetic as well as on the formatting. The helper written drives the
 * writers in the order they need: widths first, then head, rows, end of rows and tail. The last
 * tests call the number formatting directly, with faults and extreme floats.
 */
#include "sweep/output_formats.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sweep/sweep_row.h"

namespace {

using polloss::evaluateRow;
using polloss::kLeftHandCode;
using polloss::kRightHandCode;
using polloss::OutputFormat;
using polloss::OutputLayout;
using polloss::RowShape;
using polloss::SenseRelation;
using polloss::SweepRow;

// 3 and 9.542425 dB against 9.542425 dB, both relations: the last row has a
// zero factor (rho 2 against 1/2).
std::vector<SweepRow> smallGrid() {
  std::vector<SweepRow> rows;
  for (SenseRelation relation : {SenseRelation::same, SenseRelation::opposite}) {
    // The transmitter stays right-handed, so the receiver's code alone decides the relation; it
    // has to agree with the relation stored in the row, which is what gets printed.
    polloss::SenseCode recr = relation == SenseRelation::same ? kRightHandCode : kLeftHandCode;
    // The texts are printed as given and the floats are only computed with, so both must name the
    // same ratio. The two empty texts are the senses, which the grid shape does not show.
    rows.push_back({"3.000000", "9.542425", "", "", relation,
                    evaluateRow(3.0f, 9.542425f, kRightHandCode, recr)});
    rows.push_back({"9.542425", "9.542425", "", "", relation,
                    evaluateRow(9.542425f, 9.542425f, kRightHandCode, recr)});
  }
  return rows;
}

// Returns the complete document for the rows, built from a layout with no extras beyond format and
// shape.
std::string written(OutputFormat format, RowShape shape, const std::vector<SweepRow>& rows) {
  OutputLayout layout{format, shape, {}};
  // Every row has to widen the columns before the head is written, since head and rows share the
  // same widths.
  for (const SweepRow& row : rows) {
    polloss::widenFor(layout.widths, row.xmitText, row.recrText, row.xmitSense, row.recrSense);
  }
  std::string out;
  polloss::writeHead(out, layout);
  // The last argument marks the first row, which in JSON has no comma before it; the end of the
  // rows is likewise told whether there were any.
  for (std::size_t i = 0; i < rows.size(); ++i) polloss::writeRow(out, layout, rows[i], i == 0);
  polloss::writeRowsEnd(out, layout, !rows.empty());
  polloss::writeTail(out, layout);
  return out;
}

// The same four rows in each format: the table rounds to two decimals, while CSV and JSON carry
// the shortest float text. The zero factor of the last row is -inf in the first two, but JSON has
// no infinity, so it becomes null with the reason under "degenerate".
TEST(OutputFormats, EachFormatOfASmallGridToTheByte) {
  std::vector<SweepRow> rows = smallGrid();
  EXPECT_EQ(written(OutputFormat::table, RowShape::grid, rows),
            "Xmit AR (dB)  Recr AR (dB)  Senses    Min Loss (dB)  Max Loss (dB)\n"
            "    3.000000      9.542425  same              -0.38          -1.87\n"
            "    9.542425      9.542425  same               0.00          -4.44\n"
            "    3.000000      9.542425  opposite          -4.56         -10.75\n"
            "    9.542425      9.542425  opposite          -1.94           -inf\n");
  EXPECT_EQ(written(OutputFormat::csv, RowShape::grid, rows),
            "xmit_ar_db,recr_ar_db,senses,min_loss_db,max_loss_db\n"
            "3.000000,9.542425,same,-0.3816811,-1.8705807\n"
            "9.542425,9.542425,same,0,-4.436975\n"
            "3.000000,9.542425,opposite,-4.559851,-10.750279\n"
            "9.542425,9.542425,opposite,-1.9382004,-inf\n");
  EXPECT_EQ(written(OutputFormat::json, RowShape::grid, rows),
            "{\"rows\":[\n"
            "{\"xmit_ar_db\":3.000000,\"recr_ar_db\":9.542425,\"senses\":\"same\","
            "\"min_loss_db\":-0.3816811,\"max_loss_db\":-1.8705807},\n"
            "{\"xmit_ar_db\":9.542425,\"recr_ar_db\":9.542425,\"senses\":\"same\","
            "\"min_loss_db\":0,\"max_loss_db\":-4.436975},\n"
            "{\"xmit_ar_db\":3.000000,\"recr_ar_db\":9.542425,\"senses\":\"opposite\","
            "\"min_loss_db\":-4.559851,\"max_loss_db\":-10.750279},\n"
            "{\"xmit_ar_db\":9.542425,\"recr_ar_db\":9.542425,\"senses\":\"opposite\","
            "\"min_loss_db\":-1.9382004,\"max_loss_db\":null,"
            "\"degenerate\":{\"max_loss_db\":\"zero factor\"}}\n"
            "]}\n");
}

// The sense texts are only echoed, and the codes passed to evaluateRow decide the losses. At 800
// dB the ratio would be 10^(800/20) = 10^40, above the float maximum of about 3.4e38, and both
// losses are NaN.
TEST(OutputFormats, ListRowsQuoteTheirSenseTexts) {
  std::vector<SweepRow> rows = {
      {"3", "3", "RI", "L,E", SenseRelation::opposite,
       evaluateRow(3.0f, 3.0f, kRightHandCode, kLeftHandCode)},
      {"800", "3", "q\"x", "R\tI", SenseRelation::opposite,
       evaluateRow(800.0f, 3.0f, kRightHandCode, kLeftHandCode)},
  };
  // A comma or a quote puts the field in quotes, with inner quotes doubled, but a tab does not.
  // The -167.09138 is float rounding: equal ratios of opposite sense would cancel to zero exactly,
  // and here a factor of about 2e-17 is left.
  EXPECT_EQ(written(OutputFormat::csv, RowShape::list, rows),
            "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,min_loss_db,max_loss_db\n"
            "3,3,RI,\"L,E\",-9.569945,-167.09138\n"
            "800,3,\"q\"\"x\",R\tI,nan,nan\n");
  // The tab is shown as a question mark, so one character still takes one column and the losses
  // stay aligned.
  EXPECT_EQ(written(OutputFormat::table, RowShape::list, rows),
            "Xmit AR (dB)  Recr AR (dB)  Xmit Sense  Recr Sense  Min Loss (dB)  Max Loss (dB)\n"
            "           3             3  RI          L,E                 -9.57        -167.09\n"
            "         800             3  q\"x         R?I                   nan            nan\n");
  EXPECT_EQ(written(OutputFormat::json, RowShape::list, rows),
            "{\"rows\":[\n"
            "{\"xmit_ar_db\":3,\"recr_ar_db\":3,\"xmit_sense\":\"RI\",\"recr_sense\":\"L,E\","
            "\"min_loss_db\":-9.569945,\"max_loss_db\":-167.09138},\n"
            "{\"xmit_ar_db\":800,\"recr_ar_db\":3,\"xmit_sense\":\"q\\\"x\","
            "\"recr_sense\":\"R\\u0009I\",\"min_loss_db\":null,\"max_loss_db\":null,"
            "\"degenerate\":{\"min_loss_db\":\"NaN factor\",\"max_loss_db\":\"NaN factor\"}}\n"
            "]}\n");
}

// An empty list must still give JSON that parses and a CSV header; the line break that follows a
// last row is left out.
TEST(OutputFormats, NoRowsStillMakeAWholeDocument) {
  EXPECT_EQ(written(OutputFormat::json, RowShape::list, {}), "{\"rows\":[\n]}\n");
  EXPECT_EQ(written(OutputFormat::csv, RowShape::list, {}),
            "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,min_loss_db,max_loss_db\n");
}

TEST(OutputFormats, LossTextsAndFields) {
  using polloss::FactorFault;
  // The fault decides before the number does: a stored 0 with a zero factor reads -inf, not 0. The
  // field is seven characters wide and drops the minus sign of a loss that rounds to zero.
  // -448.53467 dB is the smallest positive float, 2^-149, taken as a factor, and it still fits the
  // field.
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
    std::string text;
    polloss::appendLossText(text, c.loss);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(polloss::lossField(c.loss), c.field) << c.text;
  }
}

// Every shortest text reads back to the very float it came from.
TEST(OutputFormats, ShortestTextsReadBackExactly) {
  // Edges of the float range: 1e-45f becomes the smallest subnormal, -3.4028235e38f is the lowest
  // finite float, and 16777217 (2^24 + 1) has no float of its own, so the value tested is
  // 16777216.
  const float values[] = {-167.09138f, -0.1f,      1e-45f,     -3.4028235e38f,
                          0.3f,        -9.569945f, 16777217.0f};
  for (float value : values) {
    std::string text;
    polloss::appendShortest(text, value);
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
  }
}

}  // namespace
