// The extremes of a sweep, for each sense relation: the best case (the
// minimum loss nearest 0 dB, the largest minLossDb), the worst case (the
// most negative maximum loss that is not a cross-polar null), and the nulls
// (rows whose maximum loss is below the model's resolution, see
// isCrossPolarNull), each with the axial ratios of the first row in output
// order where it occurs. Degenerate values take no part; they are counted.
// With a tilt (--tilt) the best and worst cases are those of the loss at the
// tilt (loss nearest 0 dB, most negative loss that is not a null), the nulls
// those of that loss, and each case names its tilt too. Values are compared
// and shown in the sweep's unit (in ratio and percent a zero factor is a
// null, not a degenerate value).
// Part of the embeddable core ("summary of rows").
#pragma once

#include <string>

#include "sweep/format/output_formats.h"
#include "sweep/sweep_row.h"

namespace polloss {

struct Extreme {
  bool found = false;  // false when no row qualified
  float db = 0;
  float factor = 0;      // the factor behind db
  std::string xmitText;  // of the first row with this value
  std::string recrText;
  std::string tiltText;  // with a tilt
  long occurrences = 0;  // rows with exactly this value (nulls: every null row)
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
};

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

// The summary of every relation that had rows (same first). `standalone`:
// a document of its own (its own file, or the only output); otherwise it
// ends the rows' document. Table: a few lines per relation with the 7.2
// fields, after an empty line unless standalone. CSV: always a table of its
// own (never appended to the rows), with the header
//   case,senses,loss_db,xmit_ar_db,recr_ar_db,rows_at_extreme,rows,degenerate_rows
// and an "xpol_null" case (loss_db empty) when a relation has nulls; loss_db
// is named for the unit (loss_ratio, loss_pct) and a tilt_deg column follows
// recr_ar_db with a tilt. JSON:
// ,"summary":[...] inside the rows' document (call before writeTail), or
// {"summary":[...]} standalone.
void writeSummary(std::string& out, OutputFormat format, const SweepSummary& summary,
                  bool standalone);

}  // namespace polloss
