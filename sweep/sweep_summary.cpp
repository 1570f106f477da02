#include "sweep/sweep_summary.h"

#include "console/fixed_field.h"

namespace polloss {

namespace {

void consider(Extreme& extreme, const LossValue& loss, bool better, const SweepRow& row) {
  if (loss.fault != FactorFault::none) return;
  if (extreme.found && loss.db == extreme.db) {
    ++extreme.occurrences;
    return;
  }
  if (extreme.found && !better) return;
  extreme.found = true;
  extreme.db = loss.db;
  extreme.xmitText = row.xmitText;
  extreme.recrText = row.recrText;
  extreme.occurrences = 1;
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

void writeTableExtreme(std::string& out, std::string_view label, const Extreme& extreme) {
  out += label;
  if (!extreme.found) {
    out += "   none (every value degenerate or a null)\n";
    return;
  }
  out += formatFixed(extreme.db, 7, 2);
  out += " dB at xmit ";
  out += extreme.xmitText;
  out += " dB, recr ";
  out += extreme.recrText;
  out += " dB";
  appendMoreRows(out, extreme.occurrences);
  out += '\n';
}

void writeTable(std::string& out, const Entry& entry, bool blankLine) {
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
  writeTableExtreme(out, "  Best case  (min loss nearest 0 dB):  ", s.best);
  writeTableExtreme(out, "  Worst case (most negative max loss): ", s.worst);
  if (s.null.found) {
    out += "  Cross-polar null (max loss below the model's resolution) at xmit ";
    out += s.null.xmitText;
    out += " dB, recr ";
    out += s.null.recrText;
    out += " dB";
    appendMoreRows(out, s.null.occurrences);
    out += '\n';
  }
}

void writeCsvExtreme(std::string& out, std::string_view label, const Entry& entry,
                     const Extreme& extreme) {
  out += label;
  out += ',';
  out += relationName(entry.relation);
  out += ',';
  if (extreme.found) {
    if (&extreme != &entry.summary->null) appendShortest(out, extreme.db);
    out += ',';
    out += extreme.xmitText;
    out += ',';
    out += extreme.recrText;
  } else {
    out += ",,";
  }
  out += ',';
  out += std::to_string(extreme.occurrences);
  out += ',';
  out += std::to_string(entry.summary->rows);
  out += ',';
  out += std::to_string(entry.summary->degenerateRows);
  out += '\n';
}

void writeJsonExtreme(std::string& out, std::string_view lossName, const Extreme& extreme) {
  if (!extreme.found) {
    out += "null";
    return;
  }
  out += '{';
  if (!lossName.empty()) {
    appendJsonString(out, lossName);
    out += ':';
    appendShortest(out, extreme.db);
    out += ',';
  }
  out += "\"xmit_ar_db\":";
  out += extreme.xmitText;
  out += ",\"recr_ar_db\":";
  out += extreme.recrText;
  out += ",\"rows_at_extreme\":";
  out += std::to_string(extreme.occurrences);
  out += '}';
}

void writeJson(std::string& out, const Entry& entry) {
  const RelationSummary& s = *entry.summary;
  out += "{\"senses\":";
  appendJsonString(out, relationName(entry.relation));
  out += ",\"rows\":";
  out += std::to_string(s.rows);
  out += ",\"degenerate_rows\":";
  out += std::to_string(s.degenerateRows);
  out += ",\"best\":";
  writeJsonExtreme(out, "min_loss_db", s.best);
  out += ",\"worst\":";
  writeJsonExtreme(out, "max_loss_db", s.worst);
  out += ",\"";
  out += noteName(RowNote::null);
  out += "\":";
  writeJsonExtreme(out, "", s.null);
  out += '}';
}

}  // namespace

void addToSummary(SweepSummary& summary, const SweepRow& row) {
  RelationSummary& s = row.relation == SenseRelation::same ? summary.same : summary.opposite;
  ++s.rows;
  const RowLosses& losses = row.losses;
  if (isDegenerate(losses)) ++s.degenerateRows;
  consider(s.best, losses.min, losses.min.db > s.best.db, row);
  if (!losses.null) {
    consider(s.worst, losses.max, losses.max.db < s.worst.db, row);
  } else if (s.null.found) {
    ++s.null.occurrences;
  } else {
    s.null = Extreme{true, 0, std::string(row.xmitText), std::string(row.recrText), 1};
  }
}

void writeSummary(std::string& out, OutputFormat format, const SweepSummary& summary,
                  bool standalone) {
  Entry entries[2];
  int count = 0;
  if (summary.same.rows > 0) entries[count++] = {SenseRelation::same, &summary.same};
  if (summary.opposite.rows > 0) entries[count++] = {SenseRelation::opposite, &summary.opposite};
  switch (format) {
    case OutputFormat::table:
      for (int i = 0; i < count; ++i) writeTable(out, entries[i], i > 0 || !standalone);
      return;
    case OutputFormat::csv:
      out += "case,senses,loss_db,xmit_ar_db,recr_ar_db,rows_at_extreme,rows,degenerate_rows\n";
      for (int i = 0; i < count; ++i) {
        const RelationSummary& s = *entries[i].summary;
        writeCsvExtreme(out, "best", entries[i], s.best);
        writeCsvExtreme(out, "worst", entries[i], s.worst);
        if (s.null.found) writeCsvExtreme(out, noteName(RowNote::null), entries[i], s.null);
      }
      return;
    case OutputFormat::json:
      out += standalone ? "{\"summary\":[" : ",\n\"summary\":[";
      for (int i = 0; i < count; ++i) {
        if (i > 0) out += ',';
        out += '\n';
        writeJson(out, entries[i]);
      }
      out += count > 0 ? "\n]" : "]";
      if (standalone) out += "}\n";
      return;
  }
}

}  // namespace polloss
