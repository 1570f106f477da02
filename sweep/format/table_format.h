// The aligned table: each written column under its heading, right-aligned
// numbers and losses (dB in the 7.2 fields polloss prints), left-aligned
// words; the summary as a few lines of text per relation.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "sweep/format/column_table.h"
#include "sweep/sweep_row.h"
#include "sweep/sweep_summary.h"

namespace polloss {

// A list's carried-through columns come first in the table, its key column
// first of all. Each is as wide as its name and its values in the first
// rows (fitCarried), at least kExtraMin and at most kExtraMax characters,
// the key kKeyMax: a key names its row, and 32 characters hold a link or
// site name whole while the rest of a list row still fits about 150
// columns. A longer value is cut to fit and ends in "…" (writeTableRow
// then says so); CSV and JSON keep it whole.
constexpr std::size_t kExtraMin = 8;
constexpr std::size_t kExtraMax = 24;
constexpr std::size_t kKeyMax = 32;

// Sets each column's width in `layout`: its heading, or its widest value
// (the axial ratios' and the tilt's texts fit the widths given).
//   xmit 8 -> "Xmit AR (dB)" 12    min loss in dB -> "Min Loss (dB)" 13
void fitTable(RowLayout& layout, std::size_t xmitWidth, std::size_t recrWidth,
              std::size_t tiltWidth);

// Widens the carried columns to a row's values, within their bounds: for
// the rows read before the heading is written.
//   {"link"} widths {8}, values {"TTC-DL-PRIMARY"} -> {14}
void fitCarried(RowLayout& layout, std::span<const std::string> extras);

// Makes the carried column `name` the key (first in the table, and kKeyMax
// wide at most); false when the list carries no such column.
//   {"site", "link"}, "link" -> key 1, true    "band" -> false
bool chooseKey(RowLayout& layout, std::string_view name);

// A value in the table: dB the 7.2 field polloss prints, ratio and percent
// their CSV text; a fault as "-inf" or "nan". Not padded.
std::string tableValue(const LossValue& value, ResultUnit unit);

// The loss in the table's 7-column field: formatFixed(db, 7, 2), or "-inf"
// and "nan" right-aligned ("   -inf", "    nan").
std::string lossField(const LossValue& loss);

// The heading line; the blanks that would end it are left out.
//   "Xmit AR (dB)  Recr AR (dB)  Senses    Min Loss (dB)  Max Loss (dB)  Note\n"
void writeTableHead(std::string& out, const RowLayout& layout);

// One line; returns true when a carried field was cut to fit its column.
//   "    3.000000      9.542425  same              -0.38          -1.87\n"
bool writeTableRow(std::string& out, const RowLayout& layout, const SweepRow& row);

// The summary of every relation that had rows (same first): a few lines
// each, after an empty line unless `standalone` (its own file, or the only
// output) and it is the first.
//   "Summary, opposite senses: 6 rows\n"
//   "  Best case  (loss nearest 0 dB):        -4.00 dB at xmit 3 dB, recr 6 dB, tilt 0 deg\n"
void writeTableSummary(std::string& out, const SweepSummary& summary, bool standalone);

}  // namespace polloss
