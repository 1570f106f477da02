#include "sweep/command/sweep_run.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/platform.h"
#include "sweep/command/grid_jobs.h"
#include "sweep/command/output_files.h"
#include "sweep/command/sweep_texts.h"
#include "sweep/csv_list.h"
#include "sweep/format/grid_sweep.h"
#include "sweep/format/output_formats.h"
#include "sweep/format/svg_chart.h"
#include "sweep/format/table_format.h"
#include "sweep/parallel_rows.h"
#include "sweep/quantile_list.h"
#include "sweep/sweep_summary.h"

namespace polloss {

namespace {

constexpr std::size_t kReadBlock = 1 << 16;

void writeError(std::string_view line) {
  std::string text = "polloss-sweep: ";
  text += line;
  text += '\n';
  writeAll(kStandardError, text.data(), text.size());  // nothing to do if this fails too
}

std::string plural(long count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// The run's outputs and what it learns while writing them.
struct Run {
  const SweepOptions& options;
  Outputs outputs;
  RowLayout layout;
  Sink rows;
  Destination* chartTo = nullptr;
  Sink summaryOut;  // unused (no destination) when the summary ends the rows' document
  SweepSummary summary;
  ListChart listChart;  // a list's chart, when --svg asks for one
  long degenerateRows = 0;
  long cutRows = 0;
  bool anyRow = false;
};

OutputFormat formatFor(const SweepOptions& options) {
  bool toStandardOutput = options.outputPath.empty() || options.outputPath == "-";
  return options.format.value_or(
      toStandardOutput && isTerminal(kStandardOutput) ? OutputFormat::table : OutputFormat::csv);
}

// The summary has a destination of its own with --summary-file, and with
// CSV rows (a second table would break every CSV reader): standard error.
bool summaryApart(const SweepOptions& options, OutputFormat format) {
  return options.summary && (!options.summaryPath.empty() || format == OutputFormat::csv);
}

void openOutputs(Run& run, int inputFd) {
  const SweepOptions& o = run.options;
  run.rows.to = &addDestination(run.outputs, "-o", o.outputPath, kStandardOutput);
  reserveBlock(run.rows);
  if (!o.svgPath.empty())
    run.chartTo = &addDestination(run.outputs, "--svg", o.svgPath, kStandardOutput);
  if (summaryApart(o, run.layout.format)) {
    run.summaryOut.to = &addDestination(run.outputs, "--summary-file", o.summaryPath,
                                        o.summaryPath.empty() ? kStandardError : kStandardOutput);
  }
  checkDistinct(run.outputs, inputFd, "--input");
}

// The rows' document closed, the summary where it goes, and notes.
void finishRows(Run& run) {
  writeRowsEnd(run.rows.pending, run.layout, run.anyRow);
  bool apart = summaryApart(run.options, run.layout.format);
  if (run.options.summary && !apart) {
    writeSummary(run.rows.pending, run.layout.format, run.summary, false);
  }
  writeTail(run.rows.pending, run.layout);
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

int statusOf(const Run& run) {
  if (run.degenerateRows == 0) return kSweepOk;
  writeError(plural(run.degenerateRows, "row is", "rows are") +
             " degenerate (a NaN polarization factor, where the model has no value): shown as "
             "nan");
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
  return ResultColumns{options.unit,      false, options.mean,
                       options.quantiles, false, options.dataSheetReceiver};
}

void writeOut(void* context, std::string& /*bytes*/) { flushAll(*static_cast<Sink*>(context)); }

unsigned jobsFor(const SweepOptions& options) {
  if (options.jobs > 0) return options.jobs;
  return std::min(onlineProcessorCount(), kMaxJobs);
}

int runGrid(Run& run) {
  const SweepOptions& options = run.options;
  GridSpec grid = parseGrid(options.xmitAxis, options.recrAxis, relationsOf(options.senses),
                            options.tiltAxis, columnsOf(options));
  takeAntennaTilts(grid, options.xmitTiltAxis, options.recrTiltAxis);
  grid.columns.path = parsePathAxes(options.pathAxes, grid.path);
  checkGridSize(options, grid.rows());
  if (!options.svgPath.empty() && !chartProblem(grid).empty()) {
    raiseUsageError("--svg: " + std::string(chartProblem(grid)));
  }
  run.layout = gridLayout(grid, run.layout.format);
  openOutputs(run, -1);
  bool chart = !options.svgPath.empty();
  GridTotals totals;
  sweepGridOnJobs(grid, run.layout, chart, jobsFor(options), run.rows.pending,
                  ByteSink{writeOut, &run.rows}, kWriteBlock, totals);
  run.anyRow = grid.rows() > 0;
  run.degenerateRows = totals.degenerateRows;
  run.cutRows = totals.cutRows;
  run.summary = std::move(totals.summary);
  finishRows(run);
  if (chart) {
    Sink out{run.chartTo,
             renderSweepChart(chartOf(grid, std::move(totals.losses), options.floorDb)), false, -1};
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
  std::size_t taken = 0;
  bool last = false;
};

ListInput openList(const SweepOptions& options) {
  ListInput in;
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
  in.bytes.erase(0, in.taken);
  in.taken = 0;
  std::size_t had = in.bytes.size();
  in.bytes.resize(had + kReadBlock);
  ReadResult got = readSome(in.fd, in.bytes.data() + had, kReadBlock);
  if (got.count < 0) raiseIoError("cannot read " + in.name + ": " + systemText(got.error));
  in.bytes.resize(had + static_cast<std::size_t>(got.count));
  in.last = got.count == 0;
}

// Reports one unreadable record while few have been reported.
void reportProblem(const ListInput& in, const ListProblem& problem, long count) {
  if (count <= kMaxReportedProblems) {
    writeError(in.name + ":" + std::to_string(problem.line) + ": " + problem.message);
  }
}

int endList(Run& run, const ListInput& in, long problems) {
  if (problems > kMaxReportedProblems) {
    writeError(in.name + ": " +
               plural(problems - kMaxReportedProblems, "more unreadable record",
                      "more unreadable records") +
               " not shown");
  }
  if (problems > 0 && !run.options.keepGoing) {
    writeError(in.name + ": " + plural(problems, "unreadable record", "unreadable records") +
               ": nothing written (--keep-going writes the others)");
    abandonOutputs(run.outputs);
    return kSweepIoError;
  }
  finishRows(run);
  if (run.chartTo != nullptr) {
    run.listChart.keyName = run.summary.keyName;
    run.listChart.rowTilts = run.layout.rowTilt;
    run.listChart.floorDb = run.options.floorDb;
    Sink out{run.chartTo, renderListChart(run.listChart), false, -1};
    flushAll(out);
  }
  closeOutputs(run.outputs);
  int status = statusOf(run);
  return problems > 0 ? kSweepIoError : status;
}

// Records of a list in one chunk: a bound on the chunk's rows and on the
// bytes of input they came from (a list's carried columns may be long).
constexpr std::size_t kListChunkRows = 1024;
constexpr std::size_t kListChunkBytes = 1 << 18;

// A chunk of a list: the records read, the problems found between them,
// then their rows' bytes.
struct ListChunk {
  std::vector<ListRow> rows;  // the first `count` are this chunk's; the rest keep their memory
  std::size_t count = 0;
  std::vector<std::pair<std::size_t, ListProblem>> problems;  // each found before record `first`
  bool anyRowBefore = false;  // an earlier chunk had a row (json's commas)
  bool headFirst = false;     // the list's first record: the head goes before it
  ResultColumns columns;      // the rows' columns, as the chunk was filled
  RowChunk out;
};

// One pass over a list, in chunks: each record is read (on the caller's
// thread), computed (on any) and written (on the caller's again), or held
// until the whole list is known to be readable, without --keep-going.
struct ListRun {
  Run& run;
  ListInput& in;
  GridAxis tilt;
  std::size_t rowsPerRecord;  // one, or one per tilt point
  ListReader reader;
  std::vector<ListChunk> chunks;
  bool headWritten = false;
  bool ended = false;
  bool anyRowRead = false;
  long problems = 0;
};

// The budget of a list row's antennas over its path, at the antennas'
// tilts in the link frame: their own, or (a relative tilt) the
// transmitter's the tilt and the receiver's 0.
void addListPath(PathRow& path, const ListRow& in_row, const ResultColumns& columns,
                 float xmitTiltDeg, float recrTiltDeg) {
  const ListPath& given = in_row.path;
  for (std::size_t i = 0; i < kPathNumberCount; ++i) {
    path.texts[i] = {given.texts[i].text, given.texts[i].length};
  }
  path.texts[kPathNumberCount] = kDirectionNames[static_cast<std::size_t>(given.values.direction)];
  PolarizationState recr{in_row.recrDb, recrTiltDeg, in_row.recrHand};
  if (columns.antennaTilts && columns.dataSheetReceiver) recr = receiverInLinkFrame(recr);
  computePathRow(path, {in_row.xmitDb, xmitTiltDeg, in_row.xmitHand}, recr, given.values,
                 columns.unit);
}

// Where a list without a path keeps its rows' path: nowhere.
struct NoPath {};

// A list row's row into the chunk, with its path where the list has one.
template <bool WithPath, typename Path>
void addListRow(RowChunk& out, const Run& run, const SweepRow& row, bool first, const Path& path) {
  const bool summary = run.options.summary;
  const bool chart = !run.options.svgPath.empty();
  if constexpr (WithPath) {
    addRow(out, run.layout, PathSweepRow{row, &path}, first, summary, chart);
  } else {
    addRow(out, run.layout, row, first, summary, chart);
  }
}

// A list row's rows: one, or one per tilt point. WithPath: each with its
// budget over the row's path (a second instance, so that a list without a
// path computes its rows as it did).
// `quantiles` is room for the row's quantile values (kMaxQuantiles).
template <bool WithPath>
void emitListRow(RowChunk& out, const Run& run, const ListRow& in_row, const GridAxis& tilt,
                 std::string_view xmitText, std::string_view recrText, bool first,
                 LossValue* quantiles) {
  SenseRelation relation = relationOf(in_row.xmitHand, in_row.recrHand);
  const ResultColumns& columns = run.layout.columns;
  PairTerms pair = pairTermsOf(in_row.xmitDb, in_row.recrDb, relation, columns);
  SweepRow row{xmitText,        recrText,        relation,      true,
               in_row.xmitHand, in_row.recrHand, in_row.extras, {}};
  row.line = in_row.line;
  if (run.layout.key != kNoKey) row.key = in_row.extras[run.layout.key];
  if (!columns.quantiles.empty()) row.quantiles = quantileValuesOf(pair, columns, quantiles);
  std::conditional_t<WithPath, PathRow, NoPath> path;
  if (columns.antennaTilts) {
    row.xmitTiltText = {in_row.xmitTiltText.text, in_row.xmitTiltText.length};
    row.recrTiltText = {in_row.recrTiltText.text, in_row.recrTiltText.length};
    const float tiltDeg = antennaRelativeTilt(in_row.xmitTiltDeg, in_row.recrTiltDeg, columns);
    row.losses = rowLossesAt(pair, columns, tiltDeg);
    if constexpr (WithPath) {
      addListPath(path, in_row, columns, in_row.xmitTiltDeg, in_row.recrTiltDeg);
    }
    addListRow<WithPath>(out, run, row, first, path);
    return;
  }
  if (!columns.tilt || run.layout.rowTilt) {
    // A row's own tilt is read only where the list has a tilt column.
    const float tiltDeg = run.layout.rowTilt ? in_row.tiltDeg : 0;
    if (run.layout.rowTilt) row.tiltText = {in_row.tiltText.text, in_row.tiltText.length};
    row.losses = rowLossesAt(pair, columns, tiltDeg);
    if constexpr (WithPath) addListPath(path, in_row, columns, tiltDeg, 0);
    addListRow<WithPath>(out, run, row, first, path);
    return;
  }
  for (const GridPoint& t : tilt.points) {
    row.losses = rowLossesAt(pair, columns, t.value);
    row.tiltText = t.text;
    if constexpr (WithPath) addListPath(path, in_row, columns, t.value, 0);
    addListRow<WithPath>(out, run, row, first, path);
    first = false;
  }
}

// Why a list's layout cannot be: --key names no carried column, --tilt
// beside the list's own tilts, or a carried column named like a column the
// run writes beside it; "" when it can.
std::string layoutProblem(const Run& run, const ListReader& reader, const RowLayout& layout,
                          bool keyFound) {
  const SweepOptions& options = run.options;
  const std::string& key = options.keyColumn;
  if (!keyFound) {
    std::string known;
    for (const std::string& name : reader.extraNames) known += (known.empty() ? "" : ", ") + name;
    return "--key '" + key + "': the list has no such column (" +
           (known.empty() ? std::string("it carries none besides the four")
                          : "it carries " + known) +
           ")";
  }
  if (reader.antennaTilts && !options.tiltAxis.empty()) {
    return textOf(SweepText::antennaTiltsTwice, {});
  }
  if (reader.rowTilt && !options.tiltAxis.empty()) {
    const std::string& mapped = reader.dialect.names[fieldIndex(ListField::tilt)];
    return textOf(SweepText::tiltTwice,
                  {mapped.empty() ? kListFieldNames[fieldIndex(ListField::tilt)] : mapped});
  }
  if (std::optional<NameClash> clash = findNameClash(layout, options.summary)) {
    const std::string& carried = layout.extraNames[clash->carried];
    if (clash->option.empty()) {
      return textOf(SweepText::nameClashEveryRun, {carried, clash->written});
    }
    return textOf(SweepText::nameClash, {carried, clash->written, clash->option});
  }
  return "";
}

// The list's layout, its carried columns as wide as the first rows' values
// need, and its tilt the rows' own where the list has a tilt column; the
// summary learns whose rows it names. Sets `problem` (layoutProblem) instead
// where it cannot be.
RowLayout listLayout(Run& run, const ListReader& reader, const GridAxis& tilt,
                     std::span<const ListRow> firstRows, std::string& problem) {
  std::size_t tiltWidth = reader.rowTilt || reader.antennaTilts ? kListNumberWidth : 0;
  for (const GridPoint& t : tilt.points) tiltWidth = std::max(tiltWidth, t.text.size());
  ResultColumns columns = withTilt(columnsOf(run.options), tilt);
  columns.tilt |= reader.rowTilt || reader.antennaTilts;
  columns.antennaTilts = reader.antennaTilts;
  columns.path = reader.path;
  RowLayout layout = makeRowLayout(run.layout.format, true, reader.extraNames, kListNumberWidth,
                                   kListNumberWidth, columns, tiltWidth);
  layout.rowTilt = reader.rowTilt;
  const std::string& key = run.options.keyColumn;
  bool keyFound = key.empty() || chooseKey(layout, key);
  problem = layoutProblem(run, reader, layout, keyFound);
  if (!problem.empty()) return layout;
  for (const ListRow& row : firstRows) fitCarried(layout, row.extras);
  run.summary.list = true;
  run.summary.columns = columns;
  if (layout.key != kNoKey) run.summary.keyName = layout.extraNames[layout.key];
  return layout;
}

void writeOrHold(void* context, std::string& /*bytes*/) {
  flushIfFull(*static_cast<Sink*>(context));
}

// The list's layout, made once its first rows are read; a usage error
// (layoutProblem) leaves the chunk empty, so that nothing of it is computed
// or written after the error. Out of line: it runs once, and kept apart it
// leaves the reading loop inlined where chunks are filled.
[[gnu::noinline]] void takeLayout(ListRun& list, ListChunk& chunk) {
  std::string why;
  RowLayout layout = listLayout(list.run, list.reader, list.tilt,
                                std::span<const ListRow>(chunk.rows.data(), chunk.count), why);
  if (!why.empty()) {
    chunk.count = 0;
    chunk.problems.clear();
    chunk.headFirst = false;
    raiseUsageError(std::move(why));
  }
  list.run.layout = std::move(layout);
}

// Reads records into `chunk` until it holds its rows, the bytes they came
// from reach the bound, or the list ends.
void loadListChunk(ListRun& list, ListChunk& chunk) {
  ListInput& in = list.in;
  chunk.count = 0;
  chunk.problems.clear();
  chunk.anyRowBefore = list.anyRowRead;
  chunk.headFirst = false;
  const std::size_t records = std::max<std::size_t>(kListChunkRows / list.rowsPerRecord, 1);
  std::size_t bytes = 0;
  ListProblem problem;
  chunk.rows.reserve(records);  // at once, not by copying as it grows
  while (!list.ended && chunk.count < records && bytes < kListChunkBytes) {
    if (chunk.count == chunk.rows.size()) chunk.rows.emplace_back();
    const char* at = in.bytes.data() + in.taken;
    ListStep step = nextListRow(list.reader, at, in.bytes.data() + in.bytes.size(), in.last,
                                chunk.rows[chunk.count], problem);
    auto taken = static_cast<std::size_t>(at - in.bytes.data());
    bytes += taken - in.taken;
    in.taken = taken;
    if (step == ListStep::end) {
      list.ended = true;
    } else if (step == ListStep::needMore) {
      readMore(in);
    } else if (step == ListStep::problem) {
      chunk.problems.emplace_back(chunk.count, problem);
    } else {
      chunk.headFirst |= !list.headWritten;
      list.headWritten = true;
      ++chunk.count;
      list.anyRowRead = true;
    }
  }
  if (chunk.headFirst) takeLayout(list, chunk);
  chunk.columns = list.run.summary.columns;
}

bool fillList(void* context, std::size_t slot) {
  auto& list = *static_cast<ListRun*>(context);
  ListChunk& chunk = list.chunks[slot];
  // A chunk that reached its byte bound with no record in it (a long run of
  // empty lines, a long header) is not the list's end: read on.
  do {
    loadListChunk(list, chunk);
    if (chunk.count > 0 || !chunk.problems.empty()) return true;
  } while (!list.ended);
  return false;
}

// A chunk's rows with their path: out of line, so that the loop of a list
// without one stays as it was.
[[gnu::noinline]] void emitPathListRows(const ListRun& list, ListChunk& chunk) {
  LossValue quantiles[kMaxQuantiles];
  for (std::size_t i = 0; i < chunk.count; ++i) {
    const ListRow& in_row = chunk.rows[i];
    emitListRow<true>(chunk.out, list.run, in_row, list.tilt,
                      std::string_view(in_row.xmitText.text, in_row.xmitText.length),
                      std::string_view(in_row.recrText.text, in_row.recrText.length),
                      i == 0 && !chunk.anyRowBefore, quantiles);
  }
}

void computeList(void* context, std::size_t slot) {
  auto& list = *static_cast<ListRun*>(context);
  ListChunk& chunk = list.chunks[slot];
  clearChunk(chunk.out, chunk.columns);
  if (chunk.columns.path) {
    emitPathListRows(list, chunk);
    return;
  }
  LossValue quantiles[kMaxQuantiles];
  for (std::size_t i = 0; i < chunk.count; ++i) {
    const ListRow& in_row = chunk.rows[i];
    emitListRow<false>(chunk.out, list.run, in_row, list.tilt,
                       std::string_view(in_row.xmitText.text, in_row.xmitText.length),
                       std::string_view(in_row.recrText.text, in_row.recrText.length),
                       i == 0 && !chunk.anyRowBefore, quantiles);
  }
}

// What the chart draws of a chunk's rows: their label, line, senses and
// losses, no more; a list too long to draw stops the run here.
void keepForChart(Run& run, const ListChunk& chunk, const std::vector<RowLosses>& losses) {
  ListChart& chart = run.listChart;
  if (chart.rows.size() + chunk.count > kMaxListChartRows) {
    raiseUsageError("--svg: the list has more than " + std::to_string(kMaxListChartRows) +
                    " rows, more than its chart can draw (leave out --svg, or split the list)");
  }
  std::size_t key = run.layout.key;
  for (std::size_t i = 0; i < chunk.count; ++i) {
    const ListRow& in_row = chunk.rows[i];
    ListChartRow row;
    row.label = key != kNoKey ? in_row.extras[key] : "line " + std::to_string(in_row.line);
    row.line = in_row.line;
    row.relation = relationOf(in_row.xmitHand, in_row.recrHand);
    if (run.layout.rowTilt) row.tiltText.assign(in_row.tiltText.text, in_row.tiltText.length);
    row.losses = losses[i];
    chart.rows.push_back(std::move(row));
  }
}

// The rows and the problems in the order they were read.
void takeList(void* context, std::size_t slot) {
  auto& list = *static_cast<ListRun*>(context);
  Run& run = list.run;
  const ListChunk& chunk = list.chunks[slot];
  if (chunk.headFirst) writeHead(run.rows.pending, run.layout);
  ByteSink sink{writeOrHold, &run.rows};
  std::size_t from = 0;
  for (const auto& [before, problem] : chunk.problems) {
    std::size_t to = before * list.rowsPerRecord;
    appendRows(run.rows.pending, chunk.out, from, to, sink, kWriteBlock);
    from = to;
    reportProblem(list.in, problem, ++list.problems);
  }
  appendRows(run.rows.pending, chunk.out, from, chunk.out.rowEnds.size(), sink, kWriteBlock);
  const GridTotals& totals = chunk.out.totals;
  if (!run.options.svgPath.empty()) keepForChart(run, chunk, totals.losses);
  run.degenerateRows += totals.degenerateRows;
  run.cutRows += totals.cutRows;
  mergeSummary(run.summary, totals.summary);
  if (chunk.count > 0) run.anyRow = true;
}

int runList(Run& run) {
  GridAxis tilt;
  if (!run.options.tiltAxis.empty()) tilt = parseTiltAxis(run.options.tiltAxis);
  if (!run.options.svgPath.empty() && tilt.points.size() > 1) {
    raiseUsageError("--svg: a list's chart marks one tilt: give one --tilt value");
  }
  if (!tilt.points.empty()) run.listChart.tiltText = tilt.points.front().text;
  run.summary.columns = withTilt(columnsOf(run.options), tilt);
  ListInput in = openList(run.options);
  run.rows.holding = !run.options.keepGoing;
  openOutputs(run, in.fd);
  unsigned jobs = jobsFor(run.options);
  std::size_t slots = slotsFor(jobs);
  std::size_t rowsPerRecord = std::max<std::size_t>(tilt.points.size(), 1);
  ListRun list{run, in, std::move(tilt), rowsPerRecord, {}, std::vector<ListChunk>(slots)};
  list.reader.dialect = run.options.dialect;
  runChunks(ChunkSteps{&list, fillList, computeList, takeList}, slots, jobs);
  if (!list.headWritten) {
    std::string problem;
    run.layout = listLayout(run, list.reader, list.tilt, {}, problem);
    if (!problem.empty()) raiseUsageError(std::move(problem));
    writeHead(run.rows.pending, run.layout);
  }
  if (in.fd != kStandardInput) closeFile(in.fd);
  return endList(run, in, list.problems);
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
  Run run{options, {}, {}, {}, nullptr, {}, {}, {}, 0, 0, false};
  run.layout.format = formatFor(options);
  try {
    return options.inputPath.empty() ? runGrid(run) : runList(run);
  } catch (...) {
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
  static constexpr char kLine[] = "polloss-sweep: out of memory\n";
  writeAll(kStandardError, kLine, sizeof kLine - 1);
  return kSweepIoError;
}

}  // namespace polloss
