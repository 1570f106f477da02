// The three ways polloss-sweep writes its rows and their summary: an aligned
// table with the 7.2 fields polloss prints (table_format.h), CSV (RFC 4180,
// csv_format.h) and JSON (RFC 8259, UTF-8, json_format.h), chosen by the
// layout's format. Every writer appends bytes to a string.
//
// Rows to bytes: writeHead once, writeRow per SweepRow, writeRowsEnd, then
// writeSummary, then writeTail.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sweep/format/column_table.h"
#include "sweep/sweep_row.h"
#include "sweep/sweep_summary.h"

namespace polloss {

// A layout whose table fields fit `xmitWidth` and `recrWidth` characters of
// axial ratio (a list's shortest float texts fit kListNumberWidth) and
// `tiltWidth` of tilt. A list's first carried column is its key
// (chooseKey, table_format.h, names another).
RowLayout makeRowLayout(OutputFormat format, bool list, std::vector<std::string> extraNames,
                        std::size_t xmitWidth, std::size_t recrWidth, ResultColumns columns = {},
                        std::size_t tiltWidth = 0);
constexpr std::size_t kListNumberWidth = 15;  // "-1.23456789e-38"

// The heading (table, csv) or the opening of the document (json). The
// columns are those the layout writes, in the table's order:
//   csv grid: "xmit_ar_db,recr_ar_db,senses,min_loss_db,max_loss_db,note\n"
//   json:     "{\"rows\":[\n"
void writeHead(std::string& out, const RowLayout& layout);

// One row; `first` says whether it is the first row written (json commas).
// Returns true when a table field was cut to fit its column.
//   csv grid:  "3,3,opposite,-9.569945,-167.09138,xpol_null\n"
//   json grid: {"xmit_ar_db":3,"recr_ar_db":3,"senses":"opposite","min_loss_db":-9.569945,
//               "max_loss_db":-167.09138,"note":"xpol_null"}
bool writeRow(std::string& out, const RowLayout& layout, const SweepRow& row, bool first);

// Closes the rows: json "\n]" (or "]" after no row); nothing for table and csv.
void writeRowsEnd(std::string& out, const RowLayout& layout, bool anyRow);

// The summary in `format`. `standalone`: a document of its own (its own
// file, or the only output); otherwise it ends the rows' document (json:
// call before writeTail). CSV is always a table of its own.
void writeSummary(std::string& out, OutputFormat format, const SweepSummary& summary,
                  bool standalone);

// Closes the document: json "}\n"; nothing for table and csv.
void writeTail(std::string& out, const RowLayout& layout);

}  // namespace polloss
