// The extremes of a sweep, for each sense relation: the best case (the
// minimum loss nearest 0 dB, the largest minLossDb) and the worst case (the
// most negative maximum loss), with the axial ratios of the first row in
// output order where each occurs. Degenerate values take no part; they are
// counted instead.
#pragma once

#include <string>

#include "sweep/output_formats.h"
#include "sweep/sweep_row.h"

namespace polloss {

struct Extreme {
  bool found = false;  // false when every value was degenerate
  float db = 0;
  std::string xmitText;  // of the first row with this value
  std::string recrText;
  long occurrences = 0;  // rows with exactly this value
};

struct RelationSummary {
  long rows = 0;
  long degenerateRows = 0;
  Extreme best;   // over minLossDb
  Extreme worst;  // over maxLossDb
};

struct SweepSummary {
  RelationSummary same;
  RelationSummary opposite;
};

// Takes one row into the summary of its relation.
void addToSummary(SweepSummary& summary, const SweepRow& row);

// Ends the output with the summary of every relation that had rows (same
// first). Table: after an empty line, a few lines per relation with the
// 7.2 fields; csv: after an empty line, a second table with the header
//   case,senses,loss_db,xmit_ar_db,recr_ar_db,rows_at_extreme,rows,degenerate_rows
// json: ,"summary":[...] inside the document (call before writeTail).
void writeSummary(std::string& out, OutputFormat format, const SweepSummary& summary);

}  // namespace polloss
