#include "web/web_bridge.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/fixed_field.h"
#include "sweep/format/grid_sweep.h"
#include "sweep/format/svg_chart.h"
#include "web/caught_errors.h"

namespace {

// The page's thread is the module's only one.
std::string fieldText;

enum SweepText { kXmitError, kRecrError, kGridError, kCsv, kChart, kSummary, kTiltError, kSweepTexts };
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

// The whole CSV stays in its string: a page has no file to stream it to.
void keepAll(void* /*context*/, std::string& /*bytes*/) {}

// polloss-sweep's grid through its own embeddable core: the rows as the
// command writes them with -f csv, its summary and its chart (--svg,
// default floor).
void runGrid(const polloss::GridSpec& grid, SweepResult& result) {
  using namespace polloss;
  const RowLayout layout = gridLayout(grid, OutputFormat::csv);
  GridTotals totals;
  std::string& csv = result.texts[kCsv];
  sweepGrid(grid, layout, true, csv, ByteSink{keepAll, nullptr}, static_cast<std::size_t>(-1),
            totals);
  writeRowsEnd(csv, layout, grid.rows() > 0);
  writeTail(csv, layout);
  writeSummary(result.texts[kSummary], OutputFormat::csv, totals.summary, true);
  result.texts[kChart] = renderSweepChart(chartOf(grid, std::move(totals.losses), std::nullopt));
  result.rows = static_cast<double>(grid.rows());
  result.degenerateRows = static_cast<double>(totals.degenerateRows);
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

int polloss_web_sweep(const char* xmitAxis, const char* recrAxis, const char* tiltAxis,
                      int senses) {
  lastSweep = SweepResult{};
  polloss::GridSpec grid{};
  // Each axis on its own, so that every field can show what is wrong.
  lastSweep.texts[kXmitError] = web::readAxis("--xmit", xmitAxis, grid.xmit);
  lastSweep.texts[kRecrError] = web::readAxis("--recr", recrAxis, grid.recr);
  if (*tiltAxis != '\0') lastSweep.texts[kTiltError] = web::readAxis("--tilt", tiltAxis, grid.tilt);
  if (!lastSweep.texts[kXmitError].empty() || !lastSweep.texts[kRecrError].empty() ||
      !lastSweep.texts[kTiltError].empty()) {
    return 0;
  }
  grid.columns = polloss::withTilt({}, grid.tilt);
  grid.relations = relationsOf(senses);
  if (!polloss::chartProblem(grid).empty()) {
    lastSweep.texts[kGridError] = std::string(polloss::chartProblem(grid));
    return 0;
  }
  if (grid.rows() > POLLOSS_WEB_MAX_ROWS) {
    lastSweep.texts[kGridError] = "the grid has " + std::to_string(grid.rows()) +
                                  " rows; the page sweeps at most " +
                                  std::to_string(POLLOSS_WEB_MAX_ROWS) +
                                  " (polloss-sweep takes larger grids)";
    return 0;
  }
  runGrid(grid, lastSweep);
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
