// CSV (RFC 4180): the rows as one table, and the summary as a table of its
// own (a second table in the rows' document would break every CSV reader).
#pragma once

#include <string>
#include <string_view>

#include "sweep/format/column_table.h"
#include "sweep/sweep_row.h"
#include "sweep/sweep_summary.h"

namespace polloss {

// Text as one CSV field: quoted (quotes doubled) when it holds a comma, a
// quote, CR or LF.   a,b -> "a,b"    RI -> RI
void appendCsvField(std::string& out, std::string_view text);

// The heading: each written column's name, then a list's carried columns.
//   grid: "xmit_ar_db,recr_ar_db,senses,min_loss_db,max_loss_db,note\n"
//   grid, --tilt --mean --units ratio:
//     "xmit_ar_db,recr_ar_db,senses,tilt_deg,min_loss_ratio,max_loss_ratio,loss_ratio,
//      mean_loss_ratio,note\n"
void writeCsvHead(std::string& out, const RowLayout& layout);

// One row.
//   grid:  "3,3,opposite,-9.569945,-167.09138,xpol_null\n"
//   list:  "3,3,RHCP,LHCP,-9.569945,-167.09138,xpol_null,uplink\n"
void writeCsvRow(std::string& out, const RowLayout& layout, const SweepRow& row);

// The summary, always a document of its own, with the header
//   case,senses,loss_db,xmit_ar_db,recr_ar_db,rows_at_extreme,rows,degenerate_rows
// then a best and a worst case per relation that had rows, and an
// "xpol_null" case (loss_db empty) when it has nulls; loss_db is named for
// the unit (loss_ratio, loss_pct) and a tilt_deg column follows recr_ar_db
// with a tilt. A list's summary adds, last (positional readers of a
// grid's summary keep working), the line of each case's row and, when it
// has a key column, that row's key under the column's name:
//   "best,opposite,-9.5,3,3,1,1,1\nworst,opposite,,,,0,1,1\n"
//   list keyed by link: "...,degenerate_rows,line,link\nbest,same,-0.38,3,9.5,1,2,0,4,TTC-UP\n"
void writeCsvSummary(std::string& out, const SweepSummary& summary);

}  // namespace polloss
