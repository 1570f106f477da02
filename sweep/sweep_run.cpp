#include "sweep/sweep_run.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/platform.h"
#include "sweep/csv_list.h"
#include "sweep/decimal_range.h"
#include "sweep/output_formats.h"
#include "sweep/svg_chart.h"
#include "sweep/sweep_summary.h"

namespace polloss {

namespace {

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;
constexpr std::size_t kFlushAt = 1 << 20;  // bytes held before one write

std::string systemText(int error) {
  const char* text = systemErrorText(error);
  return text != nullptr ? text : "error " + std::to_string(error);
}

// A destination of the output: its descriptor, its name for messages, and
// the bytes not yet written.
struct Sink {
  int fd;  // -1: not opened yet, everything is held
  std::string name;
  bool owned;  // opened here, so closed here
  std::string pending;
  std::vector<std::string> held;  // full buffers kept while fd is -1
};

// Room for a full buffer at once: a growing string would copy itself and
// touch twice the memory.
std::string freshBuffer() {
  std::string buffer;
  buffer.reserve(kFlushAt + (kFlushAt >> 4));
  return buffer;
}

void writeOut(Sink& sink, const std::string& bytes) {
  if (int error = writeAll(sink.fd, bytes.data(), bytes.size())) {
    raiseIoError("cannot write " + sink.name + ": " + systemText(error));
  }
}

void flush(Sink& sink) {
  for (const std::string& bytes : sink.held) writeOut(sink, bytes);
  sink.held.clear();
  writeOut(sink, sink.pending);
  sink.pending.clear();
}

void flushIfFull(Sink& sink) {
  if (sink.pending.size() < kFlushAt) return;
  if (sink.fd >= 0) {
    flush(sink);
  } else {
    sink.held.push_back(std::move(sink.pending));
    sink.pending = freshBuffer();
  }
}

Sink openSink(const std::string& path) {
  if (path.empty() || path == "-") {
    return Sink{kStandardOutput, "standard output", false, freshBuffer(), {}};
  }
  OpenResult opened = createForWriting(path.c_str());
  if (opened.fd < 0) raiseIoError("cannot create " + path + ": " + systemText(opened.error));
  return Sink{opened.fd, path, true, freshBuffer(), {}};
}

void finish(Sink& sink) {
  flush(sink);
  if (!sink.owned) return;
  if (int error = closeFile(sink.fd)) {
    raiseIoError("cannot write " + sink.name + ": " + systemText(error));
  }
}

std::string readWhole(const std::string& path) {
  bool standard = path == "-";
  int fd = kStandardInput;
  if (!standard) {
    OpenResult opened = openForReading(path.c_str());
    if (opened.fd < 0) raiseIoError("cannot open " + path + ": " + systemText(opened.error));
    fd = opened.fd;
  }
  std::string bytes;
  long size = regularFileSize(fd);
  if (size > 0) bytes.reserve(static_cast<std::size_t>(size) + 1);
  char buffer[1 << 16];
  for (;;) {
    ReadResult got = readSome(fd, buffer, sizeof buffer);
    if (got.count < 0) {
      if (!standard) closeFile(fd);
      raiseIoError("cannot read " + (standard ? std::string("standard input") : path) + ": " +
                   systemText(got.error));
    }
    if (got.count == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got.count));
  }
  if (!standard) closeFile(fd);
  return bytes;
}

void writeError(std::string_view line) {
  std::string text = "polloss-sweep: ";
  text += line;
  text += '\n';
  writeAll(kStandardError, text.data(), text.size());  // nothing to do if this fails too
}

OutputLayout layoutFor(const SweepOptions& options, RowShape shape) {
  bool toStandardOutput = options.outputPath.empty() || options.outputPath == "-";
  OutputFormat format = options.format.value_or(
      toStandardOutput && isTerminal(kStandardOutput) ? OutputFormat::table : OutputFormat::csv);
  return OutputLayout{format, shape, {}};
}

std::vector<SenseRelation> relationsOf(SenseChoice choice) {
  switch (choice) {
    case SenseChoice::same:
      return {SenseRelation::same};
    case SenseChoice::opposite:
      return {SenseRelation::opposite};
    case SenseChoice::both:
      break;
  }
  return {SenseRelation::same, SenseRelation::opposite};
}

struct Totals {
  bool degenerate = false;
  SweepSummary summary;
};

void emit(Sink& sink, const OutputLayout& layout, const SweepRow& row, bool first, Totals& totals) {
  writeRow(sink.pending, layout, row, first);
  flushIfFull(sink);
  if (isDegenerate(row.losses)) totals.degenerate = true;
  addToSummary(totals.summary, row);
}

void finishRows(Sink& sink, const OutputLayout& layout, const SweepOptions& options,
                const Totals& totals, bool anyRow) {
  writeRowsEnd(sink.pending, layout, anyRow);
  if (options.summary) writeSummary(sink.pending, layout.format, totals.summary);
  writeTail(sink.pending, layout);
}

int runGrid(const SweepOptions& options) {
  GridAxis xmit = parseAxis("--xmit", options.xmitAxis);
  GridAxis recr = parseAxis("--recr", options.recrAxis);
  std::vector<SenseRelation> relations = relationsOf(options.senses);
  unsigned long long rows =
      static_cast<unsigned long long>(xmit.points.size()) * recr.points.size() * relations.size();
  if (rows > kMaxGridRows) {
    raiseUsageError("the grid has " + std::to_string(rows) + " rows, more than " +
                    std::to_string(kMaxGridRows));
  }
  bool chart = !options.svgPath.empty();
  if (chart && rows > kMaxChartRows) {
    raiseUsageError("--svg: the grid has " + std::to_string(rows) + " rows, more than " +
                    std::to_string(kMaxChartRows) + " can be drawn");
  }
  // The chart's file is made first, so that a bad name fails before any row.
  Sink chartSink{-1, "", false, {}, {}};
  if (chart) chartSink = openSink(options.svgPath);
  Sink sink = openSink(options.outputPath);
  OutputLayout layout = layoutFor(options, RowShape::grid);
  for (const GridPoint& p : xmit.points) widenFor(layout.widths, p.text, "", "", "");
  for (const GridPoint& p : recr.points) widenFor(layout.widths, "", p.text, "", "");

  ChartGrid chartGrid{&xmit, &recr, relations, {}};
  if (chart) chartGrid.losses.reserve(static_cast<std::size_t>(rows));
  Totals totals;
  writeHead(sink.pending, layout);
  bool first = true;
  for (SenseRelation relation : relations) {
    SenseCode recrCode = relation == SenseRelation::same ? kRightHandCode : kLeftHandCode;
    for (const GridPoint& x : xmit.points) {
      for (const GridPoint& r : recr.points) {
        SweepRow row{x.text, r.text,   "",
                     "",     relation, evaluateRow(x.value, r.value, kRightHandCode, recrCode)};
        emit(sink, layout, row, first, totals);
        if (chart) chartGrid.losses.push_back(row.losses);
        first = false;
      }
    }
  }
  finishRows(sink, layout, options, totals, !first);
  finish(sink);
  if (chart) {
    chartSink.pending = renderSweepChart(chartGrid);
    finish(chartSink);
  }
  return totals.degenerate ? kSweepDegenerate : kSweepOk;
}

// The list's name in messages.
std::string listName(const SweepOptions& options) {
  return options.inputPath == "-" ? "standard input" : options.inputPath;
}

// The table's columns must fit every row before the first is written: one
// pass over the list for their widths (or its first problem).
void widenForList(const SweepOptions& options, const std::string& bytes, OutputLayout& layout) {
  ListCursor cursor = startList(bytes.data(), bytes.data() + bytes.size());
  ListRow row;
  ListProblem problem;
  std::string xmitText, recrText;
  for (;;) {
    switch (nextListRow(cursor, row, problem)) {
      case ListStep::row:
        xmitText.clear();
        appendShortest(xmitText, row.xmitDb);
        recrText.clear();
        appendShortest(recrText, row.recrDb);
        widenFor(layout.widths, xmitText, recrText, row.xmitSense, row.recrSense);
        continue;
      case ListStep::problem:
        if (!options.keepGoing) {
          raiseIoError(listName(options) + ":" + std::to_string(problem.line) + ": " +
                       problem.message);
        }
        continue;
      case ListStep::end:
        return;
    }
  }
}

// One row a record, written as it is read. Without --keep-going nothing
// reaches the output until the whole list has been read: the rows are held
// and the output is not even created when a record cannot be read.
int runList(const SweepOptions& options) {
  std::string bytes = readWhole(options.inputPath);
  OutputLayout layout = layoutFor(options, RowShape::list);
  if (layout.format == OutputFormat::table) widenForList(options, bytes, layout);

  Sink sink{-1, "", false, freshBuffer(), {}};
  if (options.keepGoing) sink = openSink(options.outputPath);
  Totals totals;
  writeHead(sink.pending, layout);
  ListCursor cursor = startList(bytes.data(), bytes.data() + bytes.size());
  ListRow in;
  ListProblem problem;
  std::string xmitText, recrText;  // the row's ratios as the shortest decimals
  bool any = false, skipped = false;
  for (ListStep step; (step = nextListRow(cursor, in, problem)) != ListStep::end;) {
    if (step == ListStep::problem) {
      std::string line =
          listName(options) + ":" + std::to_string(problem.line) + ": " + problem.message;
      if (!options.keepGoing) raiseIoError(line);
      writeError(line);
      skipped = true;
      continue;
    }
    xmitText.clear();
    appendShortest(xmitText, in.xmitDb);
    recrText.clear();
    appendShortest(recrText, in.recrDb);
    bool same = in.xmitSenseCode == in.recrSenseCode;
    SweepRow row{xmitText,
                 recrText,
                 in.xmitSense,
                 in.recrSense,
                 same ? SenseRelation::same : SenseRelation::opposite,
                 evaluateRow(in.xmitDb, in.recrDb, in.xmitSenseCode, in.recrSenseCode)};
    emit(sink, layout, row, !any, totals);
    any = true;
  }
  finishRows(sink, layout, options, totals, any);
  if (sink.fd < 0) {
    Sink opened = openSink(options.outputPath);
    opened.pending = std::move(sink.pending);
    opened.held = std::move(sink.held);
    sink = std::move(opened);
  }
  finish(sink);
  if (skipped) return kSweepIoError;
  return totals.degenerate ? kSweepDegenerate : kSweepOk;
}

void writeStandardOutput(const char* text) {
  if (int error = writeAll(kStandardOutput, text, std::strlen(text))) {
    raiseIoError("cannot write standard output: " + systemText(error));
  }
}

}  // namespace

int runSweep(const SweepOptions& options) {
  if (options.help) {
    writeStandardOutput(sweepHelpText());
    return kSweepOk;
  }
  if (options.version) {
    writeStandardOutput(sweepVersionText());
    return kSweepOk;
  }
  clearFloatingPointFlags();
  maskFloatingPointExceptions();
  return options.inputPath.empty() ? runGrid(options) : runList(options);
}

int reportSweepFailure(const SweepFailure& failure) {
  std::string line = failure.message;
  if (failure.exitStatus == kSweepUsage) line += " (try 'polloss-sweep --help')";
  writeError(line);
  return failure.exitStatus;
}

}  // namespace polloss
