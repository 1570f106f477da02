/*
 * Draws sweep charts and reads their SVG text back to see what was plotted. Axes parsed from range
 * strings go through gridOf, which evaluates a loss row for each grid point, then through
 * renderSweepChart; curvesOf turns the resulting paths into counts of points and pieces. Captions,
 * tick labels and the gap note are looked for as substrings, so their exact wording matters here.
 */
#include "sweep/svg_chart.h"

#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sweep/decimal_range.h"

namespace {

using polloss::ChartGrid;
using polloss::GridAxis;
using polloss::SenseRelation;

struct Curve {
  std::string kind;
  int points;    // M and L commands
  // An unbroken curve has one; each gap inside it starts another.
  int segments;  // M commands
};

std::vector<Curve> curvesOf(const std::string& svg) {
  std::vector<Curve> curves;
  // The attributes must come in this order, class, stroke, d; a path written otherwise is skipped
  // and shows up only as a wrong curve count.
  std::regex path("<path class=\"(min-loss|max-loss)\" stroke=\"[^\"]*\" d=\"([^\"]*)\"/>");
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

// The grid keeps pointers to both axes, so they must outlive it. Losses are laid out by relation,
// then transmit, then receive value: with 21 by 10 points, the second relation's rows begin at
// index 210.
ChartGrid gridOf(const GridAxis& xmit, const GridAxis& recr, std::vector<SenseRelation> relations) {
  ChartGrid grid{&xmit, &recr, relations, {}};
  for (SenseRelation relation : relations) {
    polloss::SenseCode recrCode =
        relation == SenseRelation::same ? polloss::kRightHandCode : polloss::kLeftHandCode;
    for (const auto& x : xmit.points) {
      for (const auto& r : recr.points) {
        grid.losses.push_back(
            polloss::evaluateRow(x.value, r.value, polloss::kRightHandCode, recrCode));
      }
    }
  }
  return grid;
}

// 9.542425 dB against itself with opposite senses has a zero factor: the
// maximum-loss curve breaks there, the minimum-loss curve does not.
TEST(SvgChart, OnePointPerRowAndAGapAtTheDegenerateOne) {
  GridAxis xmit = polloss::parseAxis("--xmit", "9.542425");
  // The zero factor is the fifth of nine points, 9.502425 + 4 x 0.01, which leaves four on each
  // side: eight points in two pieces.
  GridAxis recr = polloss::parseAxis("--recr", "9.502425:9.582425:0.01");
  ASSERT_EQ(recr.points.size(), 9u);
  std::string svg = polloss::renderSweepChart(gridOf(xmit, recr, {SenseRelation::opposite}));
  std::vector<Curve> curves = curvesOf(svg);
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0].kind, "min-loss");
  EXPECT_EQ(curves[0].points, 9);
  EXPECT_EQ(curves[0].segments, 1);
  EXPECT_EQ(curves[1].kind, "max-loss");
  EXPECT_EQ(curves[1].points, 8);
  EXPECT_EQ(curves[1].segments, 2);
  EXPECT_NE(svg.find("gaps: degenerate points"), std::string::npos);
  EXPECT_NE(svg.find("Transmit axial ratio 9.542425 dB"), std::string::npos);
}

TEST(SvgChart, AFamilyOfAtMostADozenCurvesSaysHowManyAreShown) {
  GridAxis xmit = polloss::parseAxis("--xmit", "0:2:0.1");
  GridAxis recr = polloss::parseAxis("--recr", "1:10:1");
  std::string svg =
      polloss::renderSweepChart(gridOf(xmit, recr, {SenseRelation::same, SenseRelation::opposite}));
  std::vector<Curve> curves = curvesOf(svg);
  // Two panels, twelve transmit values, a min and a max curve each.
  ASSERT_EQ(curves.size(), 2u * 12u * 2u);
  // In the opposite panel transmit 2.0 meets receive 2, a cross-polar null, yet ten points are
  // expected: being a null does not by itself break a curve.
  for (const Curve& curve : curves) EXPECT_EQ(curve.points, 10);
  EXPECT_NE(svg.find("(12 of 21 shown)"), std::string::npos);
  EXPECT_NE(svg.find(">0.0</text>"), std::string::npos);  // first and last always shown
  EXPECT_NE(svg.find(">2.0</text>"), std::string::npos);
  EXPECT_NE(svg.find("Same senses"), std::string::npos);
  EXPECT_NE(svg.find("Opposite senses"), std::string::npos);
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

}  // namespace
