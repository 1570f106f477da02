/*
 * Exposes number reading, fixed formatting, the loss model and the grid sweep as plain C
 * functions. Formatting and sweeping run as callbacks under ranWithinMemory, take their arguments
 * through a context struct, and leave their results in two file-level objects. The pointers to a
 * formatted field or a sweep text point into those objects, so a later format or sweep makes the
 * earlier ones stale. A sweep comes first; its texts and counts are then fetched by number from
 * what it left.
 */
#include "web/web_bridge.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/loss_model.h"
#include "console/fixed_field.h"
#include "sweep/format/grid_sweep.h"
#include "sweep/format/svg_chart.h"
#include "web/caught_errors.h"
#include "web/text_arguments.h"

namespace {

// The page's thread is the module's only one.
std::string fieldText;

// These values are the numbers polloss_web_sweep_text takes, so reordering them changes what
// callers receive. A new text goes before kSweepTexts, which sizes the array.
enum SweepText { kXmitError, kRecrError, kGridError, kCsv, kChart, kSummary, kTiltError, kSweepTexts };
struct SweepResult {
  std::array<std::string, kSweepTexts> texts;
  double rows = 0;
  double degenerateRows = 0;
};
SweepResult lastSweep;

std::vector<polloss::SenseRelation> relationsOf(int senses) {
  using polloss::SenseRelation;
  if (senses == 1) return {SenseRelation::same};
  if (senses == 2) return {SenseRelation::opposite};
  // Any other number, 0 included, sweeps both relations.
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
  // The losses are moved out here, so nothing after this line may read them; the degenerate row
  // count is a separate member and stays usable.
  result.texts[kChart] = renderSweepChart(chartOf(grid, std::move(totals.losses), std::nullopt));
  result.rows = static_cast<double>(grid.rows());
  result.degenerateRows = static_cast<double>(totals.degenerateRows);
}

// polloss_web_fixed_field's work, run where running out of memory is caught.
struct FieldCall {
  float value;
  int width;
  int decimals;
};

void writeField(void* context) {
  const auto& call = *static_cast<const FieldCall*>(context);
  fieldText = polloss::formatFixed(call.value, call.width, call.decimals);
}

// polloss_web_sweep's work, likewise.
struct SweepCall {
  std::string_view xmit;
  std::string_view recr;
  std::string_view tilt;
  int senses;
  bool swept;
};

void runSweep(void* context) {
  auto& call = *static_cast<SweepCall*>(context);
  polloss::GridSpec grid{};
  // Each axis on its own, so that every field can show what is wrong.
  lastSweep.texts[kXmitError] = web::readAxis("--xmit", call.xmit, grid.xmit);
  lastSweep.texts[kRecrError] = web::readAxis("--recr", call.recr, grid.recr);
  // An empty tilt text means that no tilt axis was given: grid.tilt keeps its initial value and no
  // error is set.
  if (!call.tilt.empty()) {
    lastSweep.texts[kTiltError] = web::readAxis("--tilt", call.tilt, grid.tilt);
  }
  if (!lastSweep.texts[kXmitError].empty() || !lastSweep.texts[kRecrError].empty() ||
      !lastSweep.texts[kTiltError].empty()) {
    return;
  }
  grid.columns = polloss::withTilt({}, grid.tilt);
  grid.relations = relationsOf(call.senses);
  if (!polloss::chartProblem(grid).empty()) {
    lastSweep.texts[kGridError] = std::string(polloss::chartProblem(grid));
    return;
  }
  // Refused before runGrid, which would build the whole CSV in memory.
  if (grid.rows() > POLLOSS_WEB_MAX_ROWS) {
    lastSweep.texts[kGridError] = "the grid has " + std::to_string(grid.rows()) +
                                  " rows; the page sweeps at most " +
                                  std::to_string(POLLOSS_WEB_MAX_ROWS) +
                                  " (polloss-sweep takes larger grids)";
    return;
  }
  runGrid(grid, lastSweep);
  // Reached only when runGrid returns; a failed allocation leaves by exception, and
  // polloss_web_sweep then returns -1.
  call.swept = true;
}

}  // namespace

extern "C" {

int polloss_web_read_number(const char* text, size_t length, float* value) {
  const web::NumberText number = web::readNumberText(std::string_view(text, length));
  // On any other reading *value keeps what the caller had there, so the result must be checked
  // first.
  if (number.reading == web::Reading::ok) *value = number.value;
  return static_cast<int>(number.reading);
}

const char* polloss_web_reading_text(int reading) {
  return web::readingText(static_cast<web::Reading>(reading));
}

const char* polloss_web_fixed_field(float value, int width, int decimals) {
  // With 4 decimals the width may be 7 to 20. A refused pair gives an empty string, while null
  // means that memory ran out.
  if (decimals < 0 || decimals > 12 || width < decimals + 3 || width > 20) return "";
  FieldCall call{value, width, decimals};
  if (!web::ranWithinMemory(writeField, &call)) return nullptr;
  return fieldText.c_str();
}

int polloss_web_math_number(float factor) { return web::mathErrorOf(factor).number; }

const char* polloss_web_math_text(float factor) { return web::mathErrorOf(factor).text; }

void polloss_web_model_factors(float xmitDb, float recrDb, int sameSense, float* factorPlus,
                               float* factorMinus) {
  constexpr polloss::SenseCode kRight = polloss::kRightSenseCode;
  constexpr polloss::SenseCode kLeft = polloss::kLeftSenseCode;
  // The transmitter is held at right, so the receiver's code alone carries the relation.
  const polloss::LossFactors factors =
      polloss::computeLossFactors(xmitDb, recrDb, kRight, sameSense != 0 ? kRight : kLeft);
  *factorPlus = factors.factorPlus;
  *factorMinus = factors.factorMinus;
}

int polloss_web_is_null(float factorPlus, float factorMinus) {
  return polloss::isCrossPolarNull(polloss::LossFactors{factorPlus, factorMinus}) ? 1 : 0;
}

int polloss_web_sweep(const char* xmitAxis, size_t xmitLength, const char* recrAxis,
                      size_t recrLength, const char* tiltAxis, size_t tiltLength, int senses) {
  // Cleared first, because runSweep writes the tilt error only when a tilt is given: an old one
  // would otherwise stop a good sweep.
  lastSweep = SweepResult{};
  SweepCall call{{xmitAxis, xmitLength}, {recrAxis, recrLength}, {tiltAxis, tiltLength}, senses,
                 false};
  if (!web::ranWithinMemory(runSweep, &call)) {
    // What was built before the allocation failed goes, and frees its memory.
    lastSweep = SweepResult{};
    return -1;
  }
  // 0 means that an error text was set; the number it is stored under tells whether an axis or the
  // grid as a whole was refused.
  return call.swept ? 1 : 0;
}

const char* polloss_web_sweep_text(int which) {
  if (which < 0 || which >= kSweepTexts) return "";
  return lastSweep.texts[static_cast<std::size_t>(which)].c_str();
}

double polloss_web_sweep_count(int which) {
  // Numbers other than 0 and 1 give 0, which is also what both counts hold after a refused sweep.
  return which == 0 ? lastSweep.rows : which == 1 ? lastSweep.degenerateRows : 0;
}

}  // extern "C"
