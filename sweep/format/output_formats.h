// The three ways polloss-sweep writes its rows: an aligned table with the
// 7.2 fields polloss prints, CSV (RFC 4180) and JSON (RFC 8259, UTF-8).
// Part of the embeddable core: every writer appends bytes to a string.
//
// Embeddable core, rows to bytes: writeHead once, writeRow per SweepRow,
// writeRowsEnd, then (sweep_summary.h) writeSummary, then writeTail.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sweep/result_columns.h"
#include "sweep/sweep_row.h"

namespace polloss {

enum class OutputFormat { table, csv, json };

// The columns of one output: a grid's (a senses column) or a list's (two
// hands and the columns carried through), and the table's field widths.
struct RowLayout {
  OutputFormat format = OutputFormat::csv;
  bool list = false;
  std::vector<std::string> extraNames;  // list only
  std::size_t xmitWidth = 0;            // table: at least its heading
  std::size_t recrWidth = 0;
  ResultColumns columns = {};  // the unit, and whether tilt and mean are shown
  std::size_t tiltWidth = 0;   // table, with a tilt: at least its heading
};

// A layout whose table fields fit `xmitWidth` and `recrWidth` characters of
// axial ratio (a list's shortest float texts fit kListNumberWidth) and
// `tiltWidth` of tilt.
RowLayout makeRowLayout(OutputFormat format, bool list, std::vector<std::string> extraNames,
                        std::size_t xmitWidth, std::size_t recrWidth,
                        ResultColumns columns = {}, std::size_t tiltWidth = 0);
constexpr std::size_t kListNumberWidth = 15;  // "-1.23456789e-38"

// A carried-through column in the table is as wide as its name, at least
// kExtraMin and at most kExtraMax characters; a longer value is cut to fit
// and ends in "…" (writeRow then says so).
constexpr std::size_t kExtraMin = 8;
constexpr std::size_t kExtraMax = 24;

// A loss as CSV shows it, at `at` (kShortestFloatRoom bytes of room); returns
// its end: the shortest decimal that reads back to the same float
// (writeShortestFloat), "-inf" for a zero factor, "nan" for a NaN one.
//   -167.0914f dB -> "-167.0914"   -2.588597e-7f dB -> "-2.588597e-07"
//   zero factor -> "-inf"
char* writeLossText(char* at, const LossValue& loss);

// The loss in the table's 7-column field: formatFixed(db, 7, 2), or "-inf"
// and "nan" right-aligned ("   -inf", "    nan").
std::string lossField(const LossValue& loss);

// Text as one CSV field: quoted (quotes doubled) when it holds a comma, a
// quote, CR or LF.   a,b -> "a,b"    RI -> RI
void appendCsvField(std::string& out, std::string_view text);

// UTF-8 text as a JSON string with its quotes: '"' and '\' escaped, control
// characters as \u00XX. The text must be valid UTF-8 (every text the sweep
// writes is: numbers, fixed words, and list fields checked when read).
void appendJsonString(std::string& out, std::string_view text);

// The heading (table, csv) or the opening of the document (json). The
// tilt, when the sweep has one, follows the senses; the result columns are
// those of columnOrder, named for the unit:
//   csv grid: "xmit_ar_db,recr_ar_db,senses,min_loss_db,max_loss_db,note\n"
//   csv grid, --tilt --mean --units ratio:
//     "xmit_ar_db,recr_ar_db,senses,tilt_deg,min_loss_ratio,max_loss_ratio,loss_ratio,
//      mean_loss_ratio,note\n"
//   json:     "{\"rows\":[\n"
void writeHead(std::string& out, const RowLayout& layout);

// One row; `first` says whether it is the first row written (json commas).
// Returns true when a table field was cut to fit its column.
//   csv grid:  "3,3,opposite,-9.569945,-167.09138,xpol_null\n"
//   csv list:  "3,3,RHCP,LHCP,-9.569945,-167.09138,xpol_null,uplink\n"
//   json grid: {"xmit_ar_db":3,"recr_ar_db":3,"senses":"opposite","min_loss_db":-9.569945,
//               "max_loss_db":-167.09138,"note":"xpol_null"}
bool writeRow(std::string& out, const RowLayout& layout, const SweepRow& row, bool first);

// Closes the rows: json "\n]" (or "]" after no row); nothing for table and csv.
void writeRowsEnd(std::string& out, const RowLayout& layout, bool anyRow);

// Closes the document: json "}\n"; nothing for table and csv.
void writeTail(std::string& out, const RowLayout& layout);

}  // namespace polloss
