#include "sweep/sweep_summary.h"


namespace polloss {

namespace {

// The value the summary compares: the dB value, or the factor in ratio and
// percent (both grow with the factor).
float keyOf(float db, float factor, ResultUnit unit) { return unit == ResultUnit::db ? db : factor; }

void consider(Extreme& extreme, const LossValue& loss, bool higher, const SweepRow& row,
              ResultUnit unit) {
  if (loss.fault != FactorFault::none) return;
  float key = keyOf(loss.db, loss.factor, unit);
  float held = keyOf(extreme.db, extreme.factor, unit);
  if (extreme.found && key == held) {
    ++extreme.occurrences;
    return;
  }
  if (extreme.found && (higher ? !(key > held) : !(key < held))) return;
  extreme = Extreme{true, loss.db, loss.factor, std::string(row.xmitText),
                    std::string(row.recrText), std::string(row.tiltText), 1};
}

void countNull(Extreme& null, const SweepRow& row) {
  if (null.found) {
    ++null.occurrences;
    return;
  }
  null = Extreme{true, 0, 0, std::string(row.xmitText), std::string(row.recrText),
                 std::string(row.tiltText), 1};
}

LossValue valueOf(const Extreme& extreme) {
  return LossValue{extreme.db, FactorFault::none, extreme.factor};
}

// The later extreme into the earlier one, as consider() would have taken
// its rows: an equal key adds its rows, only a strictly higher (or lower)
// one replaces the earlier.
void mergeExtreme(Extreme& extreme, const Extreme& later, bool higher, ResultUnit unit) {
  if (!later.found) return;
  float key = keyOf(later.db, later.factor, unit);
  float held = keyOf(extreme.db, extreme.factor, unit);
  if (extreme.found && key == held) {
    extreme.occurrences += later.occurrences;
    return;
  }
  if (extreme.found && (higher ? !(key > held) : !(key < held))) return;
  extreme = later;
}

void mergeRelation(RelationSummary& s, const RelationSummary& later, ResultUnit unit) {
  s.rows += later.rows;
  s.degenerateRows += later.degenerateRows;
  mergeExtreme(s.best, later.best, true, unit);
  mergeExtreme(s.worst, later.worst, false, unit);
  if (!s.null.found) {
    s.null = later.null;
  } else {
    s.null.occurrences += later.null.occurrences;
  }
}

struct Entry {
  SenseRelation relation;
  const RelationSummary* summary;
};

void appendMoreRows(std::string& out, long occurrences) {
  if (occurrences <= 1) return;
  out += " (and ";
  out += std::to_string(occurrences - 1);
  out += occurrences == 2 ? " more row)" : " more rows)";
}

// " at xmit 3 dB, recr 3 dB" and ", tilt 30 deg" with a tilt.
void appendWhere(std::string& out, const Extreme& extreme, bool tilt) {
  out += " at xmit ";
  out += extreme.xmitText;
  out += " dB, recr ";
  out += extreme.recrText;
  out += " dB";
  if (tilt) {
    out += ", tilt ";
    out += extreme.tiltText;
    out += " deg";
  }
  appendMoreRows(out, extreme.occurrences);
  out += '\n';
}

void writeTableExtreme(std::string& out, std::string_view label, const Extreme& extreme,
                       const ResultColumns& columns) {
  out += label;
  if (!extreme.found) {
    out += "   none (every value degenerate or a null)\n";
    return;
  }
  out += tableValue(valueOf(extreme), columns.unit);
  out += unitAfterValue(columns.unit);
  appendWhere(out, extreme, columns.tilt);
}

void writeTable(std::string& out, const Entry& entry, bool blankLine,
                const ResultColumns& columns) {
  const RelationSummary& s = *entry.summary;
  if (blankLine) out += '\n';
  out += "Summary, ";
  out += relationName(entry.relation);
  out += " senses: ";
  out += std::to_string(s.rows);
  out += s.rows == 1 ? " row" : " rows";
  if (s.degenerateRows > 0) {
    out += ", ";
    out += std::to_string(s.degenerateRows);
    out += " degenerate (their -inf and nan values left out)";
  }
  out += '\n';
  if (columns.tilt) {
    writeTableExtreme(out, "  Best case  (loss nearest 0 dB):      ", s.best, columns);
    writeTableExtreme(out, "  Worst case (most negative loss):     ", s.worst, columns);
  } else {
    writeTableExtreme(out, "  Best case  (min loss nearest 0 dB):  ", s.best, columns);
    writeTableExtreme(out, "  Worst case (most negative max loss): ", s.worst, columns);
  }
  if (s.null.found) {
    out += columns.tilt ? "  Cross-polar null (loss below the model's resolution)"
                        : "  Cross-polar null (max loss below the model's resolution)";
    appendWhere(out, s.null, columns.tilt);
  }
}

void writeCsvExtreme(std::string& out, std::string_view label, const Entry& entry,
                     const Extreme& extreme, const ResultColumns& columns) {
  out += label;
  out += ',';
  out += relationName(entry.relation);
  out += ',';
  if (extreme.found) {
    if (&extreme != &entry.summary->null) appendValueText(out, valueOf(extreme), columns.unit);
    out += ',';
    out += extreme.xmitText;
    out += ',';
    out += extreme.recrText;
  } else {
    out += ",,";
  }
  if (columns.tilt) {
    out += ',';
    out += extreme.tiltText;
  }
  out += ',';
  out += std::to_string(extreme.occurrences);
  out += ',';
  out += std::to_string(entry.summary->rows);
  out += ',';
  out += std::to_string(entry.summary->degenerateRows);
  out += '\n';
}

void writeJsonExtreme(std::string& out, std::string_view lossName, const Extreme& extreme,
                      const ResultColumns& columns) {
  if (!extreme.found) {
    out += "null";
    return;
  }
  out += '{';
  if (!lossName.empty()) {
    appendJsonString(out, lossName);
    out += ':';
    appendValueText(out, valueOf(extreme), columns.unit);
    out += ',';
  }
  out += "\"xmit_ar_db\":";
  out += extreme.xmitText;
  out += ",\"recr_ar_db\":";
  out += extreme.recrText;
  if (columns.tilt) {
    out += ",\"tilt_deg\":";
    out += extreme.tiltText;
  }
  out += ",\"rows_at_extreme\":";
  out += std::to_string(extreme.occurrences);
  out += '}';
}

void writeJson(std::string& out, const Entry& entry, const ResultColumns& columns) {
  const RelationSummary& s = *entry.summary;
  ResultColumn low = columns.tilt ? ResultColumn::atTilt : ResultColumn::max;
  ResultColumn high = columns.tilt ? ResultColumn::atTilt : ResultColumn::min;
  out += "{\"senses\":";
  appendJsonString(out, relationName(entry.relation));
  out += ",\"rows\":";
  out += std::to_string(s.rows);
  out += ",\"degenerate_rows\":";
  out += std::to_string(s.degenerateRows);
  out += ",\"best\":";
  writeJsonExtreme(out, columnName(high, columns.unit), s.best, columns);
  out += ",\"worst\":";
  writeJsonExtreme(out, columnName(low, columns.unit), s.worst, columns);
  out += ",\"";
  out += noteName(RowNote::null);
  out += "\":";
  writeJsonExtreme(out, "", s.null, columns);
  out += '}';
}

void writeCsvHead(std::string& out, const ResultColumns& columns) {
  out += "case,senses,loss_";
  out += unitSuffix(columns.unit);
  out += columns.tilt ? ",xmit_ar_db,recr_ar_db,tilt_deg" : ",xmit_ar_db,recr_ar_db";
  out += ",rows_at_extreme,rows,degenerate_rows\n";
}

}  // namespace

void addToSummary(SweepSummary& summary, const SweepRow& row) {
  RelationSummary& s = row.relation == SenseRelation::same ? summary.same : summary.opposite;
  ++s.rows;
  const RowLosses& losses = row.losses;
  if (isDegenerate(losses)) ++s.degenerateRows;
  ResultUnit unit = summary.columns.unit;
  bool tilt = summary.columns.tilt;
  consider(s.best, tilt ? losses.atTilt : losses.min, true, row, unit);
  if (!(tilt ? losses.tiltNull : losses.null)) {
    consider(s.worst, tilt ? losses.atTilt : losses.max, false, row, unit);
  } else {
    countNull(s.null, row);
  }
}

void mergeSummary(SweepSummary& summary, const SweepSummary& later) {
  mergeRelation(summary.same, later.same, summary.columns.unit);
  mergeRelation(summary.opposite, later.opposite, summary.columns.unit);
}

void writeSummary(std::string& out, OutputFormat format, const SweepSummary& summary,
                  bool standalone) {
  Entry entries[2];
  int count = 0;
  if (summary.same.rows > 0) entries[count++] = {SenseRelation::same, &summary.same};
  if (summary.opposite.rows > 0) entries[count++] = {SenseRelation::opposite, &summary.opposite};
  switch (format) {
    case OutputFormat::table:
      for (int i = 0; i < count; ++i) {
        writeTable(out, entries[i], i > 0 || !standalone, summary.columns);
      }
      return;
    case OutputFormat::csv:
      writeCsvHead(out, summary.columns);
      for (int i = 0; i < count; ++i) {
        const RelationSummary& s = *entries[i].summary;
        writeCsvExtreme(out, "best", entries[i], s.best, summary.columns);
        writeCsvExtreme(out, "worst", entries[i], s.worst, summary.columns);
        if (s.null.found) {
          writeCsvExtreme(out, noteName(RowNote::null), entries[i], s.null, summary.columns);
        }
      }
      return;
    case OutputFormat::json:
      out += standalone ? "{\"summary\":[" : ",\n\"summary\":[";
      for (int i = 0; i < count; ++i) {
        if (i > 0) out += ',';
        out += '\n';
        writeJson(out, entries[i], summary.columns);
      }
      out += count > 0 ? "\n]" : "]";
      if (standalone) out += "}\n";
      return;
  }
}

}  // namespace polloss
