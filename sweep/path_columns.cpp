/*
 * Turns the path options' texts into axes and a direction, and a point's index back into the
 * numbers and texts of one path. parsePathAxes checks the points once, so pathAt converts the same
 * texts again without checking. Both rely on PathInput, kPathOptions and the axes sharing one
 * order. pathAt hands out views of the axes' texts, so the axes must outlive them.
 */
#include "sweep/path_columns.h"

#include <algorithm>

#include <fast_float/fast_float.h>

#include "sweep/sweep_failure.h"

namespace polloss {

namespace {

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

std::string_view trimmedBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Only `text` is folded, so `word` must be in lower case. The sizes are compared first because
// std::equal reads as many characters of `word` as `text` has.
bool isWord(std::string_view text, std::string_view word) {
  return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(),
                                                  [](char a, char b) { return folded(a) == b; });
}

// A grid point's decimal text as a double, correctly rounded: the text is
// plain, so it reads. fast_float, which every build has (the browser's
// library has no std::from_chars for double).
double doubleOf(std::string_view text) {
  double value = 0;
  fast_float::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

std::string_view pathNumberProblem(PathInput input, double value) {
  // The test is negated so that a NaN, which compares false with everything, is refused as well;
  // `value <= 0` would let it through.
  if (input == PathInput::frequency && !(value > 0)) return "the frequency is above 0 GHz";
  if (input == PathInput::tec && !(value >= 0)) return "the electron content is 0 TECU or more";
  return "";
}

bool directionOf(std::string_view text, LinkDirection& direction) {
  text = trimmedBlanks(text);
  if (isWord(text, kDirectionNames[0])) {
    direction = LinkDirection::up;
    return true;
  }
  if (isWord(text, kDirectionNames[1])) {
    direction = LinkDirection::down;
    return true;
  }
  return false;
}

void computePathRow(PathRow& row, const PolarizationState& xmit, const PolarizationState& recr,
                    const EngineerPath& path, ResultUnit unit) {
  row.budget = linkPathBudgetOf(xmit, recr, path);
  row.copolar = resultValueOf(row.budget.link.copolarFactor, unit);
}

bool parsePathAxes(const std::array<std::string, kPathInputCount>& texts, PathAxes& path) {
  std::string missing;
  std::string given;
  for (std::size_t i = 0; i < kPathInputCount; ++i) {
    std::string& list = texts[i].empty() ? missing : given;
    list += (list.empty() ? "" : ", ") + std::string(kPathOptions[i]);
  }
  // No path at all is not an error: the grid then has none, and `path` is left untouched.
  if (given.empty()) return false;
  if (!missing.empty()) {
    raiseUsageError("a path needs all seven of its options: given " + given + ", missing " +
                    missing + " (--rain-atten 0 is a clear sky, --tec 0 no rotation)");
  }
  for (std::size_t i = 0; i < kPathNumberCount; ++i) {
    path.axes[i] = parseAxis(kPathOptions[i], texts[i]);
    for (const GridPoint& point : path.axes[i].points) {
      // The axis number doubles as the PathInput, so the numbers must stay first in the enum, with
      // the direction after them.
      std::string_view problem = pathNumberProblem(static_cast<PathInput>(i), doubleOf(point.text));
      if (!problem.empty()) {
        raiseUsageError(std::string(kPathOptions[i]) + " '" + point.text +
                        "': " + std::string(problem));
      }
    }
  }
  const std::string& direction = texts[kPathNumberCount];
  if (!directionOf(direction, path.direction)) {
    raiseUsageError("--direction '" + direction + "': expected up or down");
  }
  return true;
}

EngineerPath pathAt(const PathAxes& axes, std::size_t index,
                    std::array<std::string_view, kPathInputCount>& texts) {
  double values[kPathNumberCount];
  // Peels the index apart like a number's digits, from the last axis up. With 2 frequencies, 4
  // electron contents and one point on the other axes, index 6 gives content 6 % 4 = 2, carries 6
  // / 4 = 1, and so gives frequency 1. An axis without points would divide by zero.
  for (std::size_t i = kPathNumberCount; i-- > 0;) {
    const std::vector<GridPoint>& points = axes.axes[i].points;
    const GridPoint& point = points[index % points.size()];
    index /= points.size();
    values[i] = doubleOf(point.text);
    texts[i] = point.text;
  }
  texts[kPathNumberCount] = kDirectionNames[static_cast<std::size_t>(axes.direction)];
  return EngineerPath{values[0], values[1], values[2],     values[3],
                      values[4], values[5], axes.direction};
}

}  // namespace polloss
