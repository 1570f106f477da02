// The three ways polloss-sweep writes its rows: an aligned table with the
// 7.2 fields polloss prints, CSV (RFC 4180) and JSON. Every writer appends
// to a buffer; nothing here touches a file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "sweep/sweep_row.h"

namespace polloss {

enum class OutputFormat { table, csv, json };
enum class RowShape { grid, list };  // grid: a senses column; list: the two sense texts

// Column widths of the table, at least the width of each heading.
struct TableWidths {
  std::size_t xmit = 0;
  std::size_t recr = 0;
  std::size_t xmitSense = 0;
  std::size_t recrSense = 0;
};

struct OutputLayout {
  OutputFormat format;
  RowShape shape;
  TableWidths widths;  // table only; see widenFor
};

// Widens the table columns for a row's texts (call for every row first).
void widenFor(TableWidths& widths, std::string_view xmitText, std::string_view recrText,
              std::string_view xmitSense, std::string_view recrSense);

// The shortest decimal that reads back to the same float (std::to_chars):
//   -167.0914f -> "-167.0914"   -2.588597e-7f -> "-2.588597e-07"   0 -> "0"
void appendShortest(std::string& out, float value);

// A loss as csv and the table show it: the shortest decimal, "-inf" for a
// zero factor, "nan" for a NaN one.
void appendLossText(std::string& out, const LossValue& loss);

// The loss in the table's 7-column field: formatFixed(db, 7, 2), or "-inf"
// and "nan" right-aligned ("   -inf", "    nan").
std::string lossField(const LossValue& loss);

// Text as one CSV field: quoted (quotes doubled) when it holds a comma, a
// quote, CR or LF.   a,b -> "a,b"    RI -> RI
void appendCsvField(std::string& out, std::string_view text);

// Text as a JSON string with its quotes; control characters as \u00XX.
void appendJsonString(std::string& out, std::string_view text);

// The heading (table, csv) or the opening of the document (json):
//   csv grid: "xmit_ar_db,recr_ar_db,senses,min_loss_db,max_loss_db\n"
//   json:     "{\"rows\":[\n"
void writeHead(std::string& out, const OutputLayout& layout);

// One row; `first` says whether it is the first row written (json commas).
//   csv grid:  "3,3,opposite,-9.569945,-167.0914\n"
//   table grid: "           3             3  opposite          -9.57        -167.09\n"
//   json grid: {"xmit_ar_db":3,"recr_ar_db":3,"senses":"opposite","min_loss_db":-9.569945,...}
void writeRow(std::string& out, const OutputLayout& layout, const SweepRow& row, bool first);

// Closes the rows: json "\n]" (or "]" after no row); nothing for table and csv.
void writeRowsEnd(std::string& out, const OutputLayout& layout, bool anyRow);

// Closes the document: json "}\n"; nothing for table and csv.
void writeTail(std::string& out, const OutputLayout& layout);

std::string_view relationName(SenseRelation relation);  // "same", "opposite"

}  // namespace polloss
