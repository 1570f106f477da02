#include "sweep/format/svg_chart.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sweep/decimal_range.h"
#include "sweep/format/grid_sweep.h"
#include "sweep/sweep_row.h"

namespace {

using polloss::ChartGrid;
using polloss::GridAxis;
using polloss::SenseRelation;

struct Curve {
  std::string kind;
  int points;    // M and L commands
  int segments;  // M commands
};

// The curves whose class `path` names: class in group 1, path data in group 2.
std::vector<Curve> curvesMatching(const std::string& svg, const std::regex& path) {
  std::vector<Curve> curves;
  for (std::sregex_iterator it(svg.begin(), svg.end(), path), end; it != end; ++it) {
    std::string d = (*it)[2];
    Curve curve{(*it)[1], 0, 0};
    for (char c : d) {
      if (c == 'M') ++curve.segments;
      if (c == 'M' || c == 'L') ++curve.points;
    }
    curves.push_back(curve);
  }
  return curves;
}

std::vector<Curve> curvesOf(const std::string& svg) {
  static const std::regex path(
      "<path class=\"(min-loss|max-loss)\" stroke=\"[^\"]*\" d=\"([^\"]*)\"/>");
  return curvesMatching(svg, path);
}

ChartGrid gridOf(const GridAxis& xmit, const GridAxis& recr,
                 const std::vector<SenseRelation>& relations,
                 std::optional<double> floorDb = std::nullopt) {
  ChartGrid grid{xmit, recr, relations, {}, floorDb};
  for (SenseRelation relation : relations) {
    for (const auto& x : xmit.points) {
      for (const auto& r : recr.points) {
        grid.losses.push_back(polloss::evaluateRow(x.value, r.value, relation));
      }
    }
  }
  return grid;
}

// The lowest tick label of a panel: the y axis's labels are right-aligned.
std::vector<double> yLabels(const std::string& svg) {
  std::vector<double> labels;
  std::regex label(R"(<text x="[0-9.]+" y="[0-9.]+" text-anchor="end">(-?[0-9.]+)</text>)");
  for (std::sregex_iterator it(svg.begin(), svg.end(), label), end; it != end; ++it) {
    labels.push_back(std::stod((*it)[1]));
  }
  return labels;
}

// 9.542425 dB against itself with opposite senses has a zero factor: a
// value (-inf dB, a null) drawn on the marked floor, so the maximum-loss
// curve keeps every point. Only a NaN (a row made by hand: no input the sweep
// reads gives one) breaks a curve, and the legend says so.
TEST(SvgChart, OnePointPerRowTheZeroOnTheFloorAndAGapAtANan) {
  GridAxis xmit = polloss::parseAxis("--xmit", "9.542425");
  GridAxis recr = polloss::parseAxis("--recr", "9.502425:9.582425:0.01");
  ASSERT_EQ(recr.points.size(), 9u);
  ChartGrid grid = gridOf(xmit, recr, {SenseRelation::opposite});
  ASSERT_EQ(grid.losses[4].max.db, -std::numeric_limits<float>::infinity());
  std::string svg = polloss::renderSweepChart(grid);
  std::vector<Curve> curves = curvesOf(svg);
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0].kind, "min-loss");
  EXPECT_EQ(curves[0].points, 9);
  EXPECT_EQ(curves[0].segments, 1);
  EXPECT_EQ(curves[1].kind, "max-loss");
  EXPECT_EQ(curves[1].points, 9);
  EXPECT_EQ(curves[1].segments, 1);
  EXPECT_NE(svg.find("class=\"floor\""), std::string::npos);
  EXPECT_NE(svg.find("max -inf dB (a cross-polar null)</title>"), std::string::npos);
  EXPECT_EQ(svg.find("gaps: degenerate points"), std::string::npos);
  EXPECT_NE(svg.find("Transmit axial ratio 9.542425 dB"), std::string::npos);

  grid.losses[4].max = polloss::LossValue{0, polloss::FactorFault::notANumber};
  svg = polloss::renderSweepChart(grid);
  curves = curvesOf(svg);
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0].points, 9);
  EXPECT_EQ(curves[0].segments, 1);
  EXPECT_EQ(curves[1].points, 8);
  EXPECT_EQ(curves[1].segments, 2);
  EXPECT_NE(svg.find("gaps: degenerate points"), std::string::npos);
}

TEST(SvgChart, AFamilyOfAtMostADozenCurvesSaysHowManyAreShown) {
  GridAxis xmit = polloss::parseAxis("--xmit", "0:2:0.1");
  GridAxis recr = polloss::parseAxis("--recr", "1:10:1");
  std::string svg =
      polloss::renderSweepChart(gridOf(xmit, recr, {SenseRelation::same, SenseRelation::opposite}));
  std::vector<Curve> curves = curvesOf(svg);
  // Two panels, the transmit values at round steps of 0.2 dB, a min and a
  // max curve each.
  ASSERT_EQ(curves.size(), 2u * 11u * 2u);
  for (const Curve& curve : curves) EXPECT_EQ(curve.points, 10);
  EXPECT_NE(svg.find("(11 of 21 shown)"), std::string::npos) << svg.substr(0, 2000);
  for (const char* value : {">0.0</text>", ">0.2</text>", ">1.0</text>", ">2.0</text>"}) {
    EXPECT_NE(svg.find(value), std::string::npos) << value;
  }
  EXPECT_EQ(svg.find(">0.1</text>"), std::string::npos);
  EXPECT_NE(svg.find("Same senses (RHCP\u2013RHCP)"), std::string::npos);
  EXPECT_NE(svg.find("Opposite senses (RHCP\u2013LHCP)"), std::string::npos);
  // A value on hover for every point.
  EXPECT_NE(svg.find("<title>xmit 0.2 dB, recr 3 dB: min "), std::string::npos);
}

TEST(SvgChart, OnlyTheTransmitRatioSweptRunsAlongX) {
  GridAxis xmit = polloss::parseAxis("--xmit", "0:20:5");
  GridAxis recr = polloss::parseAxis("--recr", "3");
  std::string svg = polloss::renderSweepChart(gridOf(xmit, recr, {SenseRelation::same}));
  EXPECT_NE(svg.find("Transmit axial ratio (dB)</text>"), std::string::npos);
  EXPECT_NE(svg.find("Receive axial ratio 3 dB"), std::string::npos);
  std::vector<Curve> curves = curvesOf(svg);
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0].points, 5);
}

// Equal ratios of opposite senses are nulls of rounding noise: the loss
// axis stops just below the deepest real loss, and the nulls sit on the
// marked floor; --floor moves it.
TEST(SvgChart, NullsAreClippedAtAFloorJustBelowTheRealLosses) {
  GridAxis xmit = polloss::parseAxis("--xmit", "3");
  GridAxis recr = polloss::parseAxis("--recr", "0:6:0.5");
  std::string svg = polloss::renderSweepChart(gridOf(xmit, recr, {SenseRelation::opposite}));
  std::vector<double> labels = yLabels(svg);
  ASSERT_FALSE(labels.empty());
  // The deepest real loss of this grid is about -25 dB (3 against 2.5 or 3.5 dB).
  EXPECT_GE(labels.front(), -40) << svg;
  EXPECT_NE(svg.find("clipped at "), std::string::npos);
  EXPECT_NE(svg.find("class=\"clipped\"><title>xmit 3 dB, recr 3.0 dB"), std::string::npos);

  std::string floored =
      polloss::renderSweepChart(gridOf(xmit, recr, {SenseRelation::opposite}, -200.0));
  EXPECT_EQ(yLabels(floored).front(), -200);
  EXPECT_EQ(floored.find("clipped at "), std::string::npos) << "-167 dB is above -200 dB";
}

// One pair of values: each dot says its value.
TEST(SvgChart, ASinglePointIsLabelled) {
  std::string svg = polloss::renderSweepChart(gridOf(
      polloss::parseAxis("--xmit", "3"), polloss::parseAxis("--recr", "3"), {SenseRelation::same}));
  EXPECT_NE(svg.find(">0.00 dB (min)</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">-0.51 dB (max)</text>"), std::string::npos) << svg;
}

// Axial ratios far beyond any antenna still give a chart with finite
// coordinates.
TEST(SvgChart, HugeAxialRatiosStillGiveFiniteCoordinates) {
  std::string svg = polloss::renderSweepChart(gridOf(polloss::parseAxis("--xmit", "1e16:3e16:1e16"),
                                                     polloss::parseAxis("--recr", "1e16"),
                                                     {SenseRelation::same}));
  EXPECT_EQ(svg.find("nan"), std::string::npos);
  // Every coordinate finite; the hover text may name a null's -inf dB.
  EXPECT_EQ(svg.find("=\"-inf"), std::string::npos);
  EXPECT_EQ(svg.find("=\"inf"), std::string::npos);
  EXPECT_NE(svg.find("max -inf dB (a cross-polar null)"), std::string::npos);
}

// A sweep's own rows against a swept tilt.
polloss::GridSpec tiltGrid(const char* xmit, const char* recr, const char* tilt,
                           std::vector<SenseRelation> relations) {
  return polloss::parseGrid(xmit, recr, std::move(relations), tilt);
}

std::vector<polloss::RowLosses> tiltLosses(const polloss::GridSpec& grid) {
  polloss::GridTotals totals;
  std::string rows;
  polloss::sweepGrid(grid, polloss::gridLayout(grid, polloss::OutputFormat::csv), true, rows,
                     polloss::ByteSink{[](void*, std::string&) {}, nullptr},
                     static_cast<std::size_t>(-1), totals);
  return std::move(totals.losses);
}

// A chart against a swept tilt, from the sweep's own rows.
std::string tiltChart(const char* xmit, const char* recr, const char* tilt,
                      std::vector<SenseRelation> relations,
                      std::optional<double> floorDb = std::nullopt) {
  polloss::GridSpec grid = tiltGrid(xmit, recr, tilt, std::move(relations));
  return polloss::renderSweepChart(polloss::chartOf(grid, tiltLosses(grid), floorDb));
}

std::vector<Curve> tiltCurvesOf(const std::string& svg) {
  static const std::regex path(
      R"re(<path class="(tilt-loss|min-bound|max-bound)" stroke="[^"]*" d="([^"]*)")re");
  return curvesMatching(svg, path);
}

// One curve per receive ratio and panel, each with a point per tilt, and
// the pair's two bounds as its envelope; the bound-pair chart's curves are
// not drawn.
TEST(SvgChart, ATiltSweepDrawsTheLossAgainstTheTiltWithItsBounds) {
  std::string svg =
      tiltChart("3", "0:6:2", "0:90:5", {SenseRelation::same, SenseRelation::opposite});
  std::vector<Curve> curves = tiltCurvesOf(svg);
  ASSERT_EQ(curves.size(), 2u * 4u * 3u) << svg;
  for (std::size_t i = 0; i < curves.size(); i += 3) {
    EXPECT_EQ(curves[i].kind, "min-bound");
    EXPECT_EQ(curves[i + 1].kind, "max-bound");
    EXPECT_EQ(curves[i + 2].kind, "tilt-loss");
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(curves[i + k].points, 19) << "a point per tilt";
      EXPECT_EQ(curves[i + k].segments, 1);
    }
  }
  EXPECT_TRUE(curvesOf(svg).empty()) << "no min-loss/max-loss pair of the ratio chart";
  EXPECT_NE(svg.find(">Polarization loss against the tilt between the major axes<"),
            std::string::npos);
  EXPECT_NE(svg.find(">Transmit axial ratio 3 dB, one curve per receive axial ratio, 0 to 6 dB<"),
            std::string::npos);
  EXPECT_NE(svg.find(">Tilt between the major axes (deg)<"), std::string::npos);
  EXPECT_NE(svg.find("<title>xmit 3 dB, recr 2 dB, tilt 45 deg: "), std::string::npos);
  // Ticks at divisors of 90 degrees.
  for (const char* tick : {">0<", ">15<", ">30<", ">45<", ">90<"}) {
    EXPECT_NE(svg.find(std::string("text-anchor=\"middle\"") + tick), std::string::npos) << tick;
  }
}

// The exact zeros of 9.542425 dB against itself (the maximum everywhere,
// the loss at 90 degrees) are values drawn on the floor; a NaN made by hand
// leaves a gap in the loss. The null of 3 dB against 3 dB is drawn on the
// floor, which is marked, and does not set the axis.
TEST(SvgChart, ATiltChartsGapsNullsAndFloor) {
  std::string zeros = tiltChart("9.542425", "9.542425", "0:180:45", {SenseRelation::opposite});
  std::vector<Curve> curves = tiltCurvesOf(zeros);
  ASSERT_EQ(curves.size(), 3u) << zeros;
  EXPECT_EQ(curves[1].points, 5) << "the maximum is -inf everywhere: on the floor";
  EXPECT_EQ(curves[1].segments, 1);
  EXPECT_EQ(curves[2].points, 5) << "5 tilts, the one at 90 degrees on the floor";
  EXPECT_EQ(curves[2].segments, 1);
  EXPECT_NE(zeros.find("class=\"floor\""), std::string::npos);
  EXPECT_NE(zeros.find("tilt 90 deg: -inf dB (min -1.94, max -inf) (a cross-polar null)</title>"),
            std::string::npos);
  EXPECT_EQ(zeros.find("gaps: degenerate points"), std::string::npos);

  polloss::GridSpec grid = tiltGrid("9.542425", "9.542425", "0:180:45", {SenseRelation::opposite});
  std::vector<polloss::RowLosses> losses = tiltLosses(grid);
  ASSERT_EQ(losses.size(), 5u);
  losses[2].atTilt = polloss::LossValue{0, polloss::FactorFault::notANumber};
  std::string gap =
      polloss::renderSweepChart(polloss::chartOf(grid, std::move(losses), std::nullopt));
  curves = tiltCurvesOf(gap);
  ASSERT_EQ(curves.size(), 3u) << gap;
  EXPECT_EQ(curves[2].points, 4) << "5 tilts, the one at 90 degrees NaN";
  EXPECT_EQ(curves[2].segments, 2);
  EXPECT_NE(gap.find("gaps: degenerate points"), std::string::npos);

  std::string null = tiltChart("3", "3", "0:90:1", {SenseRelation::opposite});
  EXPECT_NE(null.find("class=\"floor\""), std::string::npos) << null;
  std::vector<double> labels = yLabels(null);
  ASSERT_FALSE(labels.empty());
  EXPECT_GT(*std::min_element(labels.begin(), labels.end()), -100) << "the null sets no axis";
  EXPECT_NE(null.find("(a cross-polar null)</title>"), std::string::npos);

  std::string floored = tiltChart("3", "3", "0:90:1", {SenseRelation::opposite}, -25.0);
  labels = yLabels(floored);
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(*std::min_element(labels.begin(), labels.end()), -25);
}

// A list's chart: a group per row in file order, a band per row that has
// finite bounds, a marker per row with a tilt, the null's deeper bound on
// the floor (marked), labels cut and escaped.
std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

TEST(ListChart, OneBandPerRowInFileOrder) {
  using polloss::ListChart;
  using polloss::ListChartRow;
  const polloss::LossValue kNan{0, polloss::FactorFault::notANumber};
  auto rowOf = [](std::string label, long line, float xmit, float recr, SenseRelation relation) {
    ListChartRow row;
    row.label = std::move(label);
    row.line = line;
    row.relation = relation;
    row.losses = polloss::evaluateRow(xmit, recr, relation);
    return row;
  };
  ListChartRow degenerate = rowOf("bad", 4, 3, 6, SenseRelation::same);
  degenerate.losses.max = kNan;
  const struct {
    std::string name;
    ListChart chart;
    std::size_t bands;
    std::size_t markers;
    bool clipped;
    std::vector<std::string> inOrder;  // texts that must appear in this order
  } cases[] = {
      {"a null and a resolved pair",
       {{rowOf("up", 2, 3, 3, SenseRelation::opposite),
         rowOf("down", 3, 1.5f, 3, SenseRelation::same)},
        "link",
        "",
        std::nullopt},
       2,
       0,
       true,
       {">up</text>", ">down</text>", "clipped at "}},
      {"a tilt marks each row; a degenerate row has no band",
       {{rowOf("a<b&c", 2, 1, 2, SenseRelation::same), degenerate}, "link", "30", std::nullopt},
       1,
       2,
       false,
       {">a&lt;b&amp;c</text>", "at 30 deg", ">bad</text>", "degenerate (nan)"}},
      {"a floor above the losses clips them; a long label is cut",
       {{rowOf(std::string(40, 'k'), 7, 1, 2, SenseRelation::same)}, "", "", -0.1},
       1,
       0,
       true,
       {"<title>line 7, same senses", ">" + std::string(32, 'k') + "\xE2\x80\xA6</text>",
        "clipped at -0.1 dB"}},
  };
  for (const auto& c : cases) {
    std::string svg = polloss::renderListChart(c.chart);
    EXPECT_TRUE(svg.starts_with("<?xml")) << c.name;
    EXPECT_TRUE(svg.ends_with("</svg>\n")) << c.name;
    EXPECT_EQ(occurrences(svg, "<g class=\"list-row\">"), c.chart.rows.size()) << c.name;
    EXPECT_EQ(occurrences(svg, "<rect class=\"band\""), c.bands) << c.name;
    EXPECT_EQ(occurrences(svg, "<circle class=\"tilt-loss\""), c.markers) << c.name;
    EXPECT_EQ(svg.find("class=\"floor\"") != std::string::npos, c.clipped) << c.name;
    std::size_t at = 0;
    for (const std::string& text : c.inOrder) {
      std::size_t found = svg.find(text, at);
      EXPECT_NE(found, std::string::npos) << c.name << ": " << text << "\n" << svg;
      if (found != std::string::npos) at = found;
    }
  }
}

}  // namespace
