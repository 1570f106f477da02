#include "web/web_bridge.h"

#include <string>
#include <utility>
#include <vector>

#include "console/fixed_field.h"
#include "sweep/output_formats.h"
#include "sweep/svg_chart.h"
#include "sweep/sweep_row.h"
#include "sweep/sweep_summary.h"
#include "web/caught_errors.h"

namespace {

// The page's thread is the module's only one.
std::string fieldText;

enum SweepText { kXmitError, kRecrError, kGridError, kCsv, kChart, kSummary, kRows, kSweepTexts };
struct SweepResult {
  std::string texts[kSweepTexts];
  double rows = 0;
  double degenerateRows = 0;
};
SweepResult lastSweep;

std::vector<polloss::SenseRelation> relationsOf(int senses) {
  using polloss::SenseRelation;
  if (senses == 1) return {SenseRelation::same};
  if (senses == 2) return {SenseRelation::opposite};
  return {SenseRelation::same, SenseRelation::opposite};
}

// polloss-sweep's grid order: a block per relation, the transmit ratio
// varying slowest; every row to the CSV, the summary and the chart.
void runGrid(polloss::ChartGrid& grid, std::size_t tableRows, SweepResult& result) {
  using namespace polloss;
  const RowLayout csv = makeRowLayout(OutputFormat::csv, false, {}, 0, 0);
  std::string& csvText = result.texts[kCsv];
  writeHead(csvText, csv);
  if (tableRows == 0) result.texts[kRows] = csvText;
  SweepSummary summary;
  std::size_t count = 0;
  for (SenseRelation relation : grid.relations) {
    for (const GridPoint& x : grid.xmit.points) {
      for (const GridPoint& r : grid.recr.points) {
        const SweepRow row{x.text, r.text, relation, false, Hand::right, Hand::right, {},
                           evaluateRow(x.value, r.value, relation)};
        writeRow(csvText, csv, row, count == 0);
        if (count + 1 == tableRows) result.texts[kRows] = csvText;
        addToSummary(summary, row);
        grid.losses.push_back(row.losses);
        if (isDegenerate(row.losses)) ++result.degenerateRows;
        ++count;
      }
    }
  }
  writeRowsEnd(csvText, csv, count > 0);
  if (count < tableRows) result.texts[kRows] = csvText;
  writeSummary(result.texts[kSummary], OutputFormat::csv, summary, true);
  result.texts[kChart] = renderSweepChart(grid);
  result.rows = static_cast<double>(count);
}

}  // namespace

extern "C" {

const char* polloss_web_fixed_field(float value, int width, int decimals) {
  if (decimals < 0 || decimals > 12 || width < decimals + 3 || width > 20) return "";
  fieldText = polloss::formatFixed(value, width, decimals);
  return fieldText.c_str();
}

int polloss_web_math_number(float factor) { return web::mathErrorOf(factor).number; }

const char* polloss_web_math_text(float factor) { return web::mathErrorOf(factor).text; }

int polloss_web_is_null(float factorPlus, float factorMinus) {
  return polloss::isCrossPolarNull(polloss::LossFactors{factorPlus, factorMinus}) ? 1 : 0;
}

int polloss_web_sweep(const char* xmitAxis, const char* recrAxis, int senses, int tableRows) {
  lastSweep = SweepResult{};
  polloss::ChartGrid grid{};
  lastSweep.texts[kXmitError] = web::readAxis("--xmit", xmitAxis, grid.xmit);
  lastSweep.texts[kRecrError] = web::readAxis("--recr", recrAxis, grid.recr);
  if (!lastSweep.texts[kXmitError].empty() || !lastSweep.texts[kRecrError].empty()) return 0;
  grid.relations = relationsOf(senses);
  const double rows = static_cast<double>(grid.xmit.points.size()) *
                      static_cast<double>(grid.recr.points.size()) *
                      static_cast<double>(grid.relations.size());
  if (rows > POLLOSS_WEB_MAX_ROWS) {
    lastSweep.texts[kGridError] = "the grid has " + std::to_string(static_cast<long long>(rows)) +
                                  " rows; the page sweeps at most " +
                                  std::to_string(POLLOSS_WEB_MAX_ROWS) +
                                  " (polloss-sweep takes larger grids)";
    return 0;
  }
  grid.losses.reserve(static_cast<std::size_t>(rows));
  runGrid(grid, tableRows < 0 ? 0 : static_cast<std::size_t>(tableRows), lastSweep);
  return 1;
}

const char* polloss_web_sweep_text(int which) {
  if (which < 0 || which >= kSweepTexts) return "";
  return lastSweep.texts[which].c_str();
}

double polloss_web_sweep_count(int which) {
  return which == 0 ? lastSweep.rows : which == 1 ? lastSweep.degenerateRows : 0;
}

}  // extern "C"
