/*
 * Sends each step of writing a sweep to the table, CSV or JSON writer that the format names, so a
 * caller need not branch on it. One RowLayout, built by makeRowLayout, goes through the head, the
 * rows and the closing calls, while writeSummary takes the format itself. Table and CSV rows need
 * no closing, so writeRowsEnd and writeTail add bytes only for JSON.
 */
#include "sweep/format/output_formats.h"

#include <utility>

#include "sweep/format/csv_format.h"
#include "sweep/format/json_format.h"
#include "sweep/format/table_format.h"

namespace polloss {

RowLayout makeRowLayout(OutputFormat format, bool list, std::vector<std::string> extraNames,
                        std::size_t xmitWidth, std::size_t recrWidth, ResultColumns columns,
                        std::size_t tiltWidth) {
  RowLayout layout;
  layout.format = format;
  layout.list = list;
  layout.extraNames = std::move(extraNames);
  layout.columns = columns;
  // Without carried columns there is nothing to key on, and the layout keeps its default key.
  if (!layout.extraNames.empty()) layout.key = 0;
  nameQuantiles(layout);
  fitTable(layout, xmitWidth, recrWidth, tiltWidth);
  return layout;
}

void writeHead(std::string& out, const RowLayout& layout) {
  switch (layout.format) {
    case OutputFormat::table:
      writeTableHead(out, layout);
      return;
    case OutputFormat::csv:
      writeCsvHead(out, layout);
      return;
    case OutputFormat::json:
      writeJsonHead(out);
      return;
  }
}

bool writeRow(std::string& out, const RowLayout& layout, const SweepRow& row, bool first) {
  switch (layout.format) {
    case OutputFormat::table:
      // Only the table can cut a field to fit, so the other two formats report false.
      return writeTableRow(out, layout, row);
    case OutputFormat::csv:
      writeCsvRow(out, layout, row);
      return false;
    case OutputFormat::json:
      writeJsonRow(out, layout, row, first);
      return false;
  }
  return false;
}

void writeRowsEnd(std::string& out, const RowLayout& layout, bool anyRow) {
  if (layout.format == OutputFormat::json) writeJsonRowsEnd(out, anyRow);
}

void writeSummary(std::string& out, OutputFormat format, const SweepSummary& summary,
                  bool standalone) {
  switch (format) {
    case OutputFormat::table:
      writeTableSummary(out, summary, standalone);
      return;
    case OutputFormat::csv:
      writeCsvSummary(out, summary);
      return;
    case OutputFormat::json:
      writeJsonSummary(out, summary, standalone);
      return;
  }
}

void writeTail(std::string& out, const RowLayout& layout) {
  if (layout.format == OutputFormat::json) writeJsonTail(out);
}

}  // namespace polloss
