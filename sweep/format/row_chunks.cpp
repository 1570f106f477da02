/*
 * Keeps the rows of a chunk as one byte string plus the offset where each row ends, so a range of
 * rows can be copied out later without formatting it again. clearChunk readies a chunk, addRow
 * fills it, and appendRows copies from it. addTotals has to be called in output order, since it
 * appends the later losses.
 */
#include "sweep/format/row_chunks.h"

#include "sweep/format/output_formats.h"

namespace polloss {

void clearChunk(RowChunk& chunk, const ResultColumns& columns) {
  chunk.bytes.clear();
  chunk.rowEnds.clear();
  chunk.totals.degenerateRows = 0;
  chunk.totals.cutRows = 0;
  chunk.totals.summary = SweepSummary{};
  chunk.totals.summary.columns = columns;
  chunk.totals.losses.clear();
}

void addRow(RowChunk& chunk, const RowLayout& layout, const SweepRow& row, bool first,
            bool summarize, bool keepLosses) {
  GridTotals& totals = chunk.totals;
  if (writeRow(chunk.bytes, layout, row, first)) ++totals.cutRows;
  chunk.rowEnds.push_back(chunk.bytes.size());
  if (isDegenerate(row.losses)) ++totals.degenerateRows;
  if (summarize) addToSummary(totals.summary, row);
  if (keepLosses) totals.losses.push_back(row.losses);
}

void appendRows(std::string& out, const RowChunk& chunk, std::size_t fromRow, std::size_t toRow,
                ByteSink sink, std::size_t block) {
  std::size_t from = fromRow == 0 ? 0 : chunk.rowEnds[fromRow - 1];
  for (std::size_t row = fromRow; row < toRow; ++row) {
    std::size_t rowEnd = chunk.rowEnds[row];
    // Rows wait until `out` would reach `block`: with 10 bytes in `out`, a block of 100 and row
    // ends at 40, 95 and 120, the sink runs after the second row and the last 25 bytes are
    // appended below.
    if (out.size() + (rowEnd - from) < block) continue;
    out.append(chunk.bytes, from, rowEnd - from);
    from = rowEnd;
    sink.take(sink.context, out);
  }
  std::size_t to = toRow == 0 ? 0 : chunk.rowEnds[toRow - 1];
  out.append(chunk.bytes, from, to - from);
}

void addTotals(GridTotals& totals, GridTotals& later) {
  totals.degenerateRows += later.degenerateRows;
  totals.cutRows += later.cutRows;
  mergeSummary(totals.summary, later.summary);
  totals.losses.insert(totals.losses.end(), later.losses.begin(), later.losses.end());
}

}  // namespace polloss
