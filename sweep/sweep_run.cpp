/*
 * Carries out one run: it picks the output format, takes either a grid or a list as the source of
 * rows, and sends rows, summary and chart to their destinations. Both ways share one Run, whose
 * layout must have its format before openOutputs is called, because the format decides whether the
 * summary gets its own destination. Rows gather in a pending string that is flushed in blocks;
 * finishRows then closes the document, and only after the outputs are closed is the exit status
 * worked out. An exception on the way abandons the outputs and goes on to the caller.
 */
#include "sweep/sweep_run.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/platform.h"
#include "sweep/csv_list.h"
#include "sweep/grid_sweep.h"
#include "sweep/output_files.h"
#include "sweep/output_formats.h"
#include "sweep/svg_chart.h"
#include "sweep/sweep_summary.h"

namespace polloss {

namespace {

constexpr std::size_t kReadBlock = 1 << 16;
constexpr std::size_t kBlock = 1 << 20;  // bytes gathered before one write

void writeError(std::string_view line) {
  // The line is put together first and handed over in one call, not piece by piece.
  std::string text = "polloss-sweep: ";
  text += line;
  text += '\n';
  writeAll(kStandardError, text.data(), text.size());  // nothing to do if this fails too
}

std::string plural(long count, std::string_view one, std::string_view many) {
  // A count of 1 gives "1 row has"; 0 and 2 take the plural, "0 rows have" and "2 rows have".
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// The run's outputs and what it learns while writing them.
struct Run {
  // A reference, so the options must outlive the run.
  const SweepOptions& options;
  Outputs outputs;
  RowLayout layout;
  Sink rows;
  // Stays null without --svg.
  Destination* chartTo = nullptr;
  Sink summaryOut;  // unused (no destination) when the summary ends the rows' document
  SweepSummary summary;
  long degenerateRows = 0;
  long cutRows = 0;
  // False until the first row is out; the row writer and the end of the document both depend on
  // it.
  bool anyRow = false;
};

OutputFormat formatFor(const SweepOptions& options) {
  // The terminal test applies only to standard output: with -o FILE and no format given the rows
  // are csv, even when the command is typed at a terminal.
  bool toStandardOutput = options.outputPath.empty() || options.outputPath == "-";
  return options.format.value_or(toStandardOutput && isTerminal(kStandardOutput)
                                     ? OutputFormat::table
                                     : OutputFormat::csv);
}

// The summary has a destination of its own with --summary-file, and with
// CSV rows (a second table would break every CSV reader): standard error.
bool summaryApart(const SweepOptions& options, OutputFormat format) {
  return options.summary && (!options.summaryPath.empty() || format == OutputFormat::csv);
}

void openOutputs(Run& run, int inputFd) {
  const SweepOptions& o = run.options;
  // The sinks keep the addresses of destinations, so these must not move while further ones are
  // added.
  run.rows.to = &addDestination(run.outputs, "-o", o.outputPath, kStandardOutput);
  if (!o.svgPath.empty()) run.chartTo = &addDestination(run.outputs, "--svg", o.svgPath, kStandardOutput);
  if (summaryApart(o, run.layout.format)) {
    run.summaryOut.to = &addDestination(run.outputs, "--summary-file", o.summaryPath,
                                        o.summaryPath.empty() ? kStandardError : kStandardOutput);
  }
  // Comes last, when every destination of the run is known and can be compared with the others and
  // with the input.
  checkDistinct(run.outputs, inputFd, "--input");
}

void emit(Run& run, const SweepRow& row) {
  // The last argument tells the writer whether this is the first row, so anyRow may be set only
  // after the call.
  if (writeRow(run.rows.pending, run.layout, row, !run.anyRow)) ++run.cutRows;
  run.anyRow = true;
  flushIfFull(run.rows);
  if (isDegenerate(row.losses)) ++run.degenerateRows;
  if (run.options.summary) addToSummary(run.summary, row);
}

// The rows' document closed, the summary where it goes, and notes.
void finishRows(Run& run) {
  // The order is fixed by the document: end of the rows, then a summary that shares it, then the
  // tail.
  writeRowsEnd(run.rows.pending, run.layout, run.anyRow);
  bool apart = summaryApart(run.options, run.layout.format);
  if (run.options.summary && !apart) {
    writeSummary(run.rows.pending, run.layout.format, run.summary, false);
  }
  writeTail(run.rows.pending, run.layout);
  // Rows of a list may have been held up to here; release lets them go before the final flush.
  release(run.rows);
  flushAll(run.rows);
  if (apart) {
    writeSummary(run.summaryOut.pending, run.layout.format, run.summary, true);
    flushAll(run.summaryOut);
  }
  if (run.cutRows > 0) {
    writeError("note: " + plural(run.cutRows, "row has", "rows have") +
               " fields cut to fit the table (csv and json keep them whole)");
  }
}

// Writes a message as well as choosing the status, so call it once per run, when the row counts
// are final.
int statusOf(const Run& run) {
  if (run.degenerateRows == 0) return kSweepOk;
  writeError(plural(run.degenerateRows, "row is", "rows are") +
             " degenerate (a zero or NaN polarization factor, where polloss stops with a math "
             "error): shown as -inf or nan");
  return kSweepDegenerate;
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

void checkGridSize(const SweepOptions& options, unsigned long long rows) {
  // The limits themselves are allowed: 1000000 rows can be drawn, 1000001 cannot. The check runs
  // before any output is opened, so a refused grid touches no file.
  if (rows > kMaxGridRows) {
    raiseUsageError("the grid has " + std::to_string(rows) + " rows, more than " +
                    std::to_string(kMaxGridRows));
  }
  if (!options.svgPath.empty() && rows > kMaxChartRows) {
    raiseUsageError("--svg: the grid has " + std::to_string(rows) + " rows, more than " +
                    std::to_string(kMaxChartRows) + " can be drawn");
  }
}

ResultColumns columnsOf(const SweepOptions& options) {
  // The tilt is left off here; a list run adds it through withTilt.
  return ResultColumns{options.unit, false, options.mean};
}

// The bytes argument can be ignored because sweepGrid fills run.rows.pending, the very string this
// sink flushes.
void writeOut(void* context, std::string& /*bytes*/) { flushAll(*static_cast<Sink*>(context)); }

int runGrid(Run& run) {
  const SweepOptions& options = run.options;
  GridSpec grid = parseGrid(options.xmitAxis, options.recrAxis, relationsOf(options.senses),
                            options.tiltAxis, columnsOf(options));
  checkGridSize(options, grid.rows());
  // One transmit ratio with five receive ratios is fine, one curve for each of the five; two by
  // three is refused.
  if (!options.svgPath.empty() && grid.tilt.swept && grid.xmit.points.size() > 1 &&
      grid.recr.points.size() > 1) {
    raiseUsageError("--svg: a chart against the tilt has one curve per receive (or transmit) "
                    "axial ratio: give one --xmit or one --recr");
  }
  // Replaces the whole layout but passes on the format chosen earlier, and must come before
  // openOutputs, which reads that format.
  run.layout = gridLayout(grid, run.layout.format);
  // A grid reads no file, hence -1 for the input.
  openOutputs(run, -1);
  bool chart = !options.svgPath.empty();
  GridTotals totals;
  sweepGrid(grid, run.layout, chart, run.rows.pending, ByteSink{writeOut, &run.rows}, kBlock,
            totals);
  run.anyRow = grid.rows() > 0;
  // sweepGrid counts in its own totals, not through emit, so they are copied into the run before
  // finishRows and statusOf read them.
  run.degenerateRows = totals.degenerateRows;
  run.cutRows = totals.cutRows;
  run.summary = std::move(totals.summary);
  finishRows(run);
  // The chart is drawn from the losses kept during the sweep, and written only after the rows have
  // been flushed.
  if (chart) {
    Sink out{run.chartTo, renderSweepChart(chartOf(grid, std::move(totals.losses), options.floorDb)),
             false, -1};
    flushAll(out);
  }
  closeOutputs(run.outputs);
  return statusOf(run);
}

// The list's bytes, a block at a time, and what the reader has taken.
struct ListInput {
  std::string name;
  int fd = kStandardInput;
  std::string bytes;
  // Offset of the first byte not yet consumed, never a pointer, since bytes may be reallocated.
  std::size_t taken = 0;
  // Set once a read returns nothing; tells the reader that an unfinished record will get no more
  // bytes.
  bool last = false;
};

ListInput openList(const SweepOptions& options) {
  ListInput in;
  // Standard input is the default fd, so nothing is opened.
  if (options.inputPath == "-") {
    in.name = "standard input";
    return in;
  }
  OpenResult opened = openForReading(options.inputPath.c_str());
  if (opened.fd < 0) {
    raiseIoError("cannot open " + options.inputPath + ": " + systemText(opened.error));
  }
  in.fd = opened.fd;
  in.name = options.inputPath;
  return in;
}

// Drops what was taken and reads the next block.
void readMore(ListInput& in) {
  // The unread tail moves to the front and the new block lands behind it. With 65536 bytes of
  // which 65500 were taken, 36 remain, the buffer grows to 65572, and a read of 1000 bytes trims
  // it to 1036. A record longer than one block simply makes the buffer grow. Pointers into bytes
  // are invalid afterwards.
  in.bytes.erase(0, in.taken);
  in.taken = 0;
  std::size_t had = in.bytes.size();
  in.bytes.resize(had + kReadBlock);
  ReadResult got = readSome(in.fd, in.bytes.data() + had, kReadBlock);
  // Must precede the resize, where a negative count would turn into a huge size.
  if (got.count < 0) raiseIoError("cannot read " + in.name + ": " + systemText(got.error));
  in.bytes.resize(had + static_cast<std::size_t>(got.count));
  in.last = got.count == 0;
}

// Reports one unreadable record while few have been reported.
void reportProblem(const ListInput& in, const ListProblem& problem, long count) {
  // The count includes this problem, so the first one arrives as 1.
  if (count <= kMaxReportedProblems) {
    writeError(in.name + ":" + std::to_string(problem.line) + ": " + problem.message);
  }
}

int endList(Run& run, const ListInput& in, long problems) {
  if (problems > kMaxReportedProblems) {
    writeError(in.name + ": " + plural(problems - kMaxReportedProblems, "more unreadable record", "more unreadable records") + " not shown");
  }
  // Without --keep-going a single bad record discards the output; the rows were held for this
  // reason.
  if (problems > 0 && !run.options.keepGoing) {
    writeError(in.name + ": " + plural(problems, "unreadable record", "unreadable records") +
               ": nothing written (--keep-going writes the others)");
    abandonOutputs(run.outputs);
    return kSweepIoError;
  }
  finishRows(run);
  closeOutputs(run.outputs);
  // Called even when records were skipped, so degenerate rows are still reported, but the skipped
  // records decide the exit status.
  int status = statusOf(run);
  return problems > 0 ? kSweepIoError : status;
}

// A list row's rows: one, or one per tilt point.
void emitListRow(Run& run, const ListRow& in_row, const GridAxis& tilt, std::string_view xmitText,
                 std::string_view recrText) {
  SenseRelation relation = in_row.xmitHand == in_row.recrHand ? SenseRelation::same : SenseRelation::opposite;
  const ResultColumns& columns = run.layout.columns;
  // Computed once per pair; the tilt points below reuse it.
  PairTerms pair = pairTermsOf(in_row.xmitDb, in_row.recrDb, relation, columns);
  SweepRow row{xmitText, recrText, relation, true, in_row.xmitHand, in_row.recrHand, in_row.extras, {}};
  if (!columns.tilt) {
    row.losses = rowLossesAt(pair, columns, 0);
    emit(run, row);
    return;
  }
  // One row object serves all points: only the losses and the tilt text change between calls of
  // emit.
  for (const GridPoint& t : tilt.points) {
    row.losses = rowLossesAt(pair, columns, t.value);
    row.tiltText = t.text;
    emit(run, row);
  }
}

RowLayout listLayout(const Run& run, const ListReader& reader, const GridAxis& tilt) {
  std::size_t tiltWidth = 0;
  // The column is as wide as its longest text: "0", "22.5" and "45" give 4.
  for (const GridPoint& t : tilt.points) tiltWidth = std::max(tiltWidth, t.text.size());
  return makeRowLayout(run.layout.format, true, reader.extraNames, kListNumberWidth,
                       kListNumberWidth, withTilt(columnsOf(run.options), tilt), tiltWidth);
}

// One pass: each record is read, computed and written (or held, until the
// whole list is known to be readable, without --keep-going).
int runList(Run& run) {
  GridAxis tilt;
  if (!run.options.tiltAxis.empty()) tilt = parseTiltAxis(run.options.tiltAxis);
  // Needed before the first emit, since addToSummary takes the unit and the compared columns from
  // here.
  run.summary.columns = withTilt(columnsOf(run.options), tilt);
  ListInput in = openList(run.options);
  ListReader reader;
  ListRow in_row;
  ListProblem problem;
  std::string xmitText;  // the row's ratios as the shortest decimals
  std::string recrText;
  long problems = 0;
  bool headWritten = false;
  // Set before any row is written, so that a bad record late in the list can still leave nothing
  // behind.
  run.rows.holding = !run.options.keepGoing;
  openOutputs(run, in.fd);
  for (;;) {
    const char* at = in.bytes.data() + in.taken;
    ListStep step = nextListRow(reader, at, in.bytes.data() + in.bytes.size(), in.last, in_row, problem);
    // The reader has moved at forward; saving the distance keeps the position valid when readMore
    // shifts the buffer.
    in.taken = static_cast<std::size_t>(at - in.bytes.data());
    if (step == ListStep::end) break;
    if (step == ListStep::needMore) {
      readMore(in);
      continue;
    }
    if (step == ListStep::problem) {
      reportProblem(in, problem, ++problems);
      continue;
    }
    // The head waits for the first good row, when the reader can supply the names of the extra
    // columns.
    if (!headWritten) {
      run.layout = listLayout(run, reader, tilt);
      writeHead(run.rows.pending, run.layout);
      headWritten = true;
    }
    // The strings are reused for every row, and the row only views them, so they must stay
    // unchanged until emitListRow returns.
    xmitText.clear();
    appendShortest(xmitText, in_row.xmitDb);
    recrText.clear();
    appendShortest(recrText, in_row.recrDb);
    emitListRow(run, in_row, tilt, xmitText, recrText);
  }
  // A list without a single good row still gets its head.
  if (!headWritten) {
    run.layout = listLayout(run, reader, tilt);
    writeHead(run.rows.pending, run.layout);
  }
  if (in.fd != kStandardInput) closeFile(in.fd);
  return endList(run, in, problems);
}

void writeStandardOutput(const char* text) {
  if (int error = writeAll(kStandardOutput, text, std::strlen(text))) {
    raiseIoError("cannot write standard output: " + systemText(error));
  }
}

}  // namespace

int runSweep(const SweepOptions& options) {
  // Help wins over version when both are given, and neither sets up a run.
  if (options.help) {
    writeStandardOutput(sweepHelpText());
    return kSweepOk;
  }
  if (options.version) {
    writeStandardOutput(sweepVersionText());
    return kSweepOk;
  }
  clearFloatingPointFlags();
  // With exceptions masked, a zero or NaN factor yields an infinity or NaN to be shown in its row
  // instead of a trap that ends the run.
  maskFloatingPointExceptions();
  Run run{options, {}, {}, {}, nullptr, {}, {}, 0, 0, false};
  run.layout.format = formatFor(options);
  try {
    return options.inputPath.empty() ? runGrid(run) : runList(run);
  } catch (...) {
    // Runs for every kind of exception, not just SweepFailure, and rethrows it unchanged.
    abandonOutputs(run.outputs);
    throw;
  }
}

int reportSweepFailure(const SweepFailure& failure) {
  std::string line = failure.message;
  if (failure.exitStatus == kSweepUsage) line += " (try 'polloss-sweep --help')";
  writeError(line);
  return failure.exitStatus;
}

int reportOutOfMemory() {
  // A fixed array instead of writeError, which builds a string and could need memory that is gone.
  // The length leaves out the closing zero byte.
  static constexpr char kLine[] = "polloss-sweep: out of memory\n";
  writeAll(kStandardError, kLine, sizeof kLine - 1);
  return kSweepIoError;
}

}  // namespace polloss
