// The path between the antennas in a sweep's rows: the engineer's inputs
// (frequency in GHz, elevation, time percentage, rain attenuation,
// electron content in TECU, field in microtesla, up or down) as a grid's
// axes or a list's columns, and the link's budget each row carries
// (calc/link_path.h computes it, for the page too). Values only: their
// names and texts are sweep/format/column_table.h.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "calc/link_path.h"
#include "sweep/decimal_range.h"
#include "sweep/result_columns.h"
#include "sweep/sweep_row.h"

namespace polloss {

// The inputs, in the order of their columns and options.
enum class PathInput { frequency, elevation, percentage, attenuation, tec, field, direction };
inline constexpr std::size_t kPathInputCount = 7;
inline constexpr std::size_t kPathNumberCount = 6;  // all but the direction

// The option of each input in a grid.
inline constexpr std::string_view kPathOptions[kPathInputCount] = {
    "--freq-ghz", "--elevation", "--percent", "--rain-atten", "--tec", "--bfield", "--direction"};

// The words of the direction, as an option's value or a list's field, in
// any case; shown as written here.
inline constexpr std::string_view kDirectionNames[] = {"up", "down"};

// A path value's text and double, as read: the typed decimal read as a
// double (std::from_chars, correctly rounded, as a page reads it).
struct PathNumber {
  double value = 0;
  std::string text;
};

// What makes a number unusable as a path input: a frequency that is not
// above 0, an electron content below 0 (the rotation's domain; everything
// else outside P.618's validity leaves only the rain out). "" when it is.
//   frequency, 0 -> "the frequency is above 0 GHz"   tec, -1 -> "... 0 TECU or more"
std::string_view pathNumberProblem(PathInput input, double value);

// The direction a word names (up or down, any case, blanks around); false
// for any other text.
bool directionOf(std::string_view text, LinkDirection& direction);

// A row's path: its inputs' texts and the budget of the row's antennas over
// it, with the co-polar loss in the run's unit.
struct PathRow {
  std::array<std::string_view, kPathInputCount> texts;
  LinkPathBudget budget;
  LossValue copolar;
};

// The budget of two antennas over a path, and its co-polar loss as a value
// of the unit (resultValueOf of the co-polar factor).
//   linear at 0 both, 1.6 GHz, 30 deg, 0.01 %, 0 dB, 30 TECU, 62.83 uT, up,
//   dB -> rotation 1.737642 rad, rain left out (frequency), co-polar -15.59 dB
void computePathRow(PathRow& row, const PolarizationState& xmit, const PolarizationState& recr,
                    const EngineerPath& path, ResultUnit unit);

// A grid's path: one axis per number (the options' decimal ranges) and one
// direction; empty axes when the grid has no path.
struct PathAxes {
  std::array<GridAxis, kPathNumberCount> axes;
  LinkDirection direction = LinkDirection::up;
  std::size_t points() const {
    std::size_t count = 1;
    for (const GridAxis& axis : axes) count *= axis.points.size();
    return count;
  }
};

// The grid's path from the options' texts (one per input, "" when not
// given): none when none is given; else all seven are needed. Throws a
// usage SweepFailure naming the missing options, a bad value (parseAxis's
// errors, a point outside pathNumberProblem's domain, a direction that is
// neither up nor down).
//   all "" -> false
//   {"1.6", "30", "0.01", "0", "0:30:10", "62.83", "up"} -> true, 4 points
//   {"1.6", "", ...} -> usage error: --freq-ghz needs --elevation, ...
bool parsePathAxes(const std::array<std::string, kPathInputCount>& texts, PathAxes& path);

// The path of point `index` (the last number varying fastest), its
// texts into texts.
EngineerPath pathAt(const PathAxes& axes, std::size_t index,
                    std::array<std::string_view, kPathInputCount>& texts);

}  // namespace polloss
