// A grid sweep as values: its axes, its sense relations, and its rows in the
// order every output has them. Values only: sweep/format/grid_sweep.h turns
// the rows into bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "sweep/decimal_range.h"
#include "sweep/path_columns.h"
#include "sweep/quantile_list.h"
#include "sweep/result_columns.h"
#include "sweep/sweep_row.h"

namespace polloss {

struct GridSpec {
  GridAxis xmit;
  GridAxis recr;
  std::vector<SenseRelation> relations;  // in output order, each once
  GridAxis tilt = {};                    // --tilt; no points: no tilt column
  ResultColumns columns = {};            // the unit and the mean; columns.tilt follows `tilt`
  // --xmit-tilt and --recr-tilt (columns.antennaTilts): each antenna's tilt
  // in the link frame, both given a point ("0") when either axis is.
  GridAxis xmitTilt = {};
  GridAxis recrTilt = {};
  // The path's axes (columns.path), varying fastest of all, after the tilts.
  PathAxes path = {};
  // The tilt points of each pair: --tilt's, or every pair of antenna tilts.
  std::size_t tiltsPerPair() const {
    if (columns.antennaTilts) return xmitTilt.points.size() * recrTilt.points.size();
    return std::max<std::size_t>(tilt.points.size(), 1);
  }
  std::size_t pathPoints() const { return columns.path ? path.points() : 1; }
  unsigned long long rows() const {
    return static_cast<unsigned long long>(xmit.points.size()) * recr.points.size() *
           relations.size() * tiltsPerPair() * pathPoints();
  }
};

// The antenna tilt axes of --xmit-tilt and --recr-tilt, either text empty
// (then that antenna's tilt is 0); sets columns.antennaTilts (and tilt).
// Throws a usage SweepFailure as parseAxis does, or when --tilt was given
// too (the relative tilt is one or the other).
//   "0:90:45", "" -> xmitTilt 3 points, recrTilt {"0"}
void takeAntennaTilts(GridSpec& grid, std::string_view xmitTiltAxis, std::string_view recrTiltAxis);

// The axes of --xmit and --recr (and --tilt, unless empty); throws a usage
// SweepFailure as parseRatioAxis (and parseAxis for the tilt) does. The
// columns follow the tilt (withTilt).
//   "3", "0:2:1", {same}             -> 3 rows
//   "3", "3", {same, opposite}, "0:90:45" -> 6 rows, columns.tilt
//   "-1", "3", {same}                -> usage error (below 0 dB)
GridSpec parseGrid(std::string_view xmitAxis, std::string_view recrAxis,
                   std::vector<SenseRelation> relations, std::string_view tiltAxis = {},
                   ResultColumns columns = {});

// The tilt axis of --tilt (degrees), for a grid or a list.
GridAxis parseTiltAxis(std::string_view tiltAxis);

// The columns a sweep with this tilt axis carries: the one place a tilt
// axis turns the tilt's columns on (an axis without points: off).
ResultColumns withTilt(ResultColumns columns, const GridAxis& tilt);

// The grid's rows [begin, end), numbered from 0 in output order: a block of
// same senses, then opposite, the transmit ratio varying slowest and the
// tilt fastest (with antenna tilts: the transmit tilt, then the receive tilt
// fastest). Calls visit(row, index) for each; the row's views point
// into `grid`. The model's terms of a pair are computed once for all of its
// tilts in the range, which may begin or end among them.
//   grid 3 x 0:2:1, same, rows 1..3 -> (3, 1, same) 1, (3, 2, same) 2
// A template, so that the visit is inlined into this loop, which every
// grid row of every sweep goes through.
template <typename Visit>
void forEachPathGridRow(const GridSpec& grid, unsigned long long begin, unsigned long long end,
                        Visit visit);

template <typename Visit>
void forEachGridRow(const GridSpec& grid, unsigned long long begin, unsigned long long end,
                    Visit visit) {
  if (begin >= end) return;
  if (grid.columns.path) {
    forEachPathGridRow(grid, begin, end, visit);
    return;
  }
  const ResultColumns& columns = grid.columns;
  const std::size_t xCount = grid.xmit.points.size();
  const std::size_t rCount = grid.recr.points.size();
  const std::size_t tCount = columns.tilt ? grid.tiltsPerPair() : 1;
  const std::size_t rtCount = grid.recrTilt.points.size();
  // The row's place: relation, transmit point, receive point, tilt point.
  const unsigned long long pairs = static_cast<unsigned long long>(xCount) * rCount;
  const unsigned long long pair = begin / tCount;
  auto relation = static_cast<std::size_t>(pair / pairs);
  auto x = static_cast<std::size_t>(pair % pairs / rCount);
  auto r = static_cast<std::size_t>(pair % rCount);
  auto t = static_cast<std::size_t>(begin % tCount);
  LossValue quantiles[kMaxQuantiles];
  for (unsigned long long i = begin; i < end;) {
    const GridPoint& xp = grid.xmit.points[x];
    const GridPoint& rp = grid.recr.points[r];
    SenseRelation sense = grid.relations[relation];
    PairTerms terms = pairTermsOf(xp.value, rp.value, sense, columns);
    SweepRow row{xp.text, rp.text, sense, false, Hand::right, Hand::right, {}, {}};
    if (!columns.quantiles.empty()) row.quantiles = quantileValuesOf(terms, columns, quantiles);
    for (; t < tCount && i < end; ++t, ++i) {
      if (columns.antennaTilts) {
        const GridPoint& xt = grid.xmitTilt.points[t / rtCount];
        const GridPoint& rt = grid.recrTilt.points[t % rtCount];
        row.losses = rowLossesAt(terms, columns, antennaRelativeTilt(xt.value, rt.value, columns));
        row.xmitTiltText = xt.text;
        row.recrTiltText = rt.text;
      } else if (columns.tilt) {
        row.losses = rowLossesAt(terms, columns, grid.tilt.points[t].value);
        row.tiltText = grid.tilt.points[t].text;
      } else {
        row.losses = rowLossesAt(terms, columns, 0);
      }
      visit(row, i);
    }
    t = 0;
    if (++r == rCount) {
      r = 0;
      if (++x == xCount) {
        x = 0;
        ++relation;
      }
    }
  }
}

// The tilts of a grid's tilt point t: the relative tilt the loss is at, and
// each antenna's in the link frame (with --tilt the transmitter's is the
// tilt and the receiver's 0; without a tilt both 0); their texts into the row.
struct GridTilts {
  float relative;
  float xmit;
  float recr;
};
GridTilts gridTiltsAt(const GridSpec& grid, std::size_t t, SweepRow& row);

// The two antennas of a grid row as states: right-hand, the receiver
// left-hand for opposite senses, a linear one without a hand.
PolarizationState gridXmitState(float db, float tiltDeg);
PolarizationState gridRecrState(float db, float tiltDeg, SenseRelation relation);

// forEachGridRow for a grid with a path: every row computed whole, the path
// point varying fastest. A loop of its own, so that a grid without a path
// goes through the one above as it did.
template <typename Visit>
void forEachPathGridRow(const GridSpec& grid, unsigned long long begin, unsigned long long end,
                        Visit visit) {
  const ResultColumns& columns = grid.columns;
  const unsigned long long rCount = grid.recr.points.size();
  const unsigned long long pairs = grid.xmit.points.size() * rCount;
  const unsigned long long pCount = grid.pathPoints();
  const unsigned long long perPair = (columns.tilt ? grid.tiltsPerPair() : 1) * pCount;
  LossValue quantiles[kMaxQuantiles];
  PathRow path;
  for (unsigned long long i = begin; i < end; ++i) {
    const unsigned long long pair = i / perPair;
    const GridPoint& xp = grid.xmit.points[pair % pairs / rCount];
    const GridPoint& rp = grid.recr.points[pair % rCount];
    const SenseRelation sense = grid.relations[pair / pairs];
    const PairTerms terms = pairTermsOf(xp.value, rp.value, sense, columns);
    SweepRow row{xp.text, rp.text, sense, false, Hand::right, Hand::right, {}, {}};
    if (!columns.quantiles.empty()) row.quantiles = quantileValuesOf(terms, columns, quantiles);
    const GridTilts tilts = gridTiltsAt(grid, (i % perPair) / pCount, row);
    row.losses = rowLossesAt(terms, columns, tilts.relative);
    const EngineerPath at = pathAt(grid.path, i % pCount, path.texts);
    computePathRow(path, gridXmitState(xp.value, tilts.xmit),
                   gridRecrState(rp.value, tilts.recr, sense), at, columns.unit);
    visit(PathSweepRow{row, &path}, i);
  }
}

}  // namespace polloss
