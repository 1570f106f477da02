// The extremes of a sweep, for each sense relation: the best case (the
// minimum loss nearest 0 dB, the largest minLossDb), the worst case (the
// most negative maximum loss that is not a cross-polar null), and the nulls
// (rows whose maximum loss is below the model's resolution, see
// isCrossPolarNull), each with the axial ratios of the first row in output
// order where it occurs. Degenerate values take no part; they are counted.
// With a tilt (--tilt) the best and worst cases are those of the loss at the
// tilt (loss nearest 0 dB, most negative loss that is not a null), the nulls
// those of that loss, and each case names its tilt too. Values are compared
// in the sweep's unit (in ratio and percent a zero factor is a null, not a
// degenerate value). Values only: each format's file writes the summary.
#pragma once

#include <string>

#include "sweep/result_columns.h"
#include "sweep/sweep_row.h"

namespace polloss {

struct Extreme {
  bool found = false;  // false when no row qualified
  float db = 0;
  float factor = 0;      // the factor behind db
  std::string xmitText;  // of the first row with this value
  std::string recrText;
  std::string tiltText;      // with a tilt
  long occurrences = 0;      // rows with exactly this value (nulls: every null row)
  long line = 0;             // a list's: the input line of that first row
  std::string key;           // a list's: that row's key column value
  std::string xmitTiltText;  // with antenna tilts: each antenna's tilt
  std::string recrTiltText;
};

struct RelationSummary {
  long rows = 0;
  long degenerateRows = 0;
  Extreme best;   // over minLossDb
  Extreme worst;  // over maxLossDb, nulls left out
  Extreme null;   // the first null row, and how many there are
};

struct SweepSummary {
  RelationSummary same;
  RelationSummary opposite;
  ResultColumns columns = {};  // the rows' unit and whether they have a tilt
  bool list = false;           // the rows came from a list: each case names its line
  std::string keyName;         // a list's key column, whose value each case names; "" if none
};

// The losses the cases are taken over: the best case over the minimum, the
// worst case and the nulls over the maximum; with a tilt, all three over
// the loss at the tilt.
//   {db, tilt false} -> best min, worst max    {db, tilt true} -> atTilt, atTilt
struct SummaryBasis {
  ResultColumn best;
  ResultColumn worst;
};
SummaryBasis summaryBasis(const ResultColumns& columns);

// Takes one row into the summary of its relation.
void addToSummary(SweepSummary& summary, const SweepRow& row);

// Takes the summary of rows that follow the rows of `summary` (a later chunk
// of one sweep, summarized with the same columns): the result is what
// addToSummary gives over both in order. An extreme equal to the earlier
// one (in the unit's terms) adds its rows and keeps the earlier ratios and
// tilt; only a strictly better one replaces it.
//   best -9.57 at (3, 3), 2 rows  +  best -9.57 at (4, 4), 1 row
//     -> best -9.57 at (3, 3), 3 rows
void mergeSummary(SweepSummary& summary, const SweepSummary& later);

// The relations that had rows, same first, each with its summary: what
// every format's summary shows.
//   rows of opposite senses only -> count 1, {opposite, &summary.opposite}
struct RelationEntry {
  SenseRelation relation;
  const RelationSummary* summary;
};
struct SummaryEntries {
  RelationEntry items[2];
  int count;
};
SummaryEntries relationsWithRows(const SweepSummary& summary);

// The extreme's value, as the rows held it.
LossValue valueOf(const Extreme& extreme);

// Where the extreme was found: a row whose texts (the two axial ratios, the
// tilt and the key) are views into `extreme`, with its line; nothing else
// of it is set.
SweepRow placeOf(const Extreme& extreme);

}  // namespace polloss
