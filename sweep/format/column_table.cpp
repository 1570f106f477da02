#include "sweep/format/column_table.h"

#include <algorithm>

#include "console/shortest_float.h"

namespace polloss {

std::string_view optionOf(AddedBy addedBy) {
  switch (addedBy) {
    case AddedBy::always:
      break;
    case AddedBy::grid:
      return "--xmit and --recr";
    case AddedBy::list:
      return "--input";
    case AddedBy::tilt:
      return "--tilt";
    case AddedBy::mean:
      return "--mean";
  }
  return "";
}

std::vector<WrittenColumn> writtenColumns(const RowLayout& layout) {
  std::vector<WrittenColumn> written;
  for (const Column& column : kColumns) {
    if (!isWritten(column, layout)) continue;
    written.push_back({nameOf(column, layout.columns.unit), optionOf(column.addedBy)});
  }
  return written;
}

char* writeLossText(char* at, const LossValue& loss) {
  std::string_view word;
  switch (loss.fault) {
    case FactorFault::none:
      return writeShortestFloat(at, loss.db);
    case FactorFault::zero:
      word = "-inf";
      break;
    case FactorFault::notANumber:
      word = "nan";
      break;
  }
  return std::copy(word.begin(), word.end(), at);
}

char* writeValueText(char* at, const LossValue& value, ResultUnit unit) {
  if (value.fault != FactorFault::none || unit == ResultUnit::db) return writeLossText(at, value);
  // + 0: never "-0".
  if (unit == ResultUnit::ratio) return writeShortestFloat(at, value.factor + 0.0f);
  return writeShortestFloat(at, roundToFloat(100.0 * value.factor) + 0.0f);
}

void appendValueText(std::string& out, const LossValue& value, ResultUnit unit) {
  char text[kShortestFloatRoom];
  out.append(text, writeValueText(text, value, unit));
}

}  // namespace polloss
