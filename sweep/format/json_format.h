// JSON (RFC 8259, UTF-8): one document, {"rows":[...]}, each row an object
// of its written columns, the summary a member after the rows or a
// document of its own.
#pragma once

#include <string>
#include <string_view>

#include "sweep/format/column_table.h"
#include "sweep/sweep_row.h"
#include "sweep/sweep_summary.h"

namespace polloss {

// UTF-8 text as a JSON string with its quotes: '"' and '\' escaped, control
// characters as \u00XX. The text must be valid UTF-8 (every text the sweep
// writes is: numbers, fixed words, and list fields checked when read).
void appendJsonString(std::string& out, std::string_view text);

// A value as JSON shows it: its CSV text (appendValueText), or null for a
// fault.   ratio 0.5 -> 0.5    zero factor in dB -> null
void appendJsonValue(std::string& out, const LossValue& value, ResultUnit unit);

// The document's opening: {"rows":[ and a line end.
void writeJsonHead(std::string& out);

// One row, after the row before it unless `first`: each written column by
// its name (numbers bare, words and notes as strings, a note of none and a
// degenerate value as null), a "degenerate" member naming each degenerate
// value's fault, then a list's carried columns.
//   {"xmit_ar_db":3,"recr_ar_db":3,"senses":"opposite","min_loss_db":-9.569945,
//    "max_loss_db":-167.09138,"note":"xpol_null"}
void writeJsonRow(std::string& out, const RowLayout& layout, const SweepRow& row, bool first);

// Closes the rows: "\n]" (or "]" after no row).
void writeJsonRowsEnd(std::string& out, bool anyRow);

// Closes the document: "}\n".
void writeJsonTail(std::string& out);

// The summary: ,"summary":[...] inside the rows' document (before
// writeJsonTail), or {"summary":[...]} standalone. One object per relation
// that had rows, each case with the loss it was taken over (named as its
// column is), its place and its count; a list's case then its row's
// "line" and, with a key column, the key's value under the column's name.
//   {"senses":"opposite","rows":1,"degenerate_rows":1,"best":{"min_loss_db":-9.5,
//    "xmit_ar_db":3,"recr_ar_db":3,"rows_at_extreme":1},"worst":null,"xpol_null":null}
void writeJsonSummary(std::string& out, const SweepSummary& summary, bool standalone);

}  // namespace polloss
