// The axis of a sweep: one axial ratio or a range START:STOP:STEP of exact
// decimals. Point i is START + i*STEP computed in decimal, so 0:1:0.1 ends on
// exactly 1.0 and never drifts; each point's text then converts to a float
// exactly as polloss converts a typed number.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace polloss {

struct GridPoint {
  std::string text;  // the point's decimal text, at the scale of START and STEP
  float value;       // that text converted as polloss converts a typed number
};

struct GridAxis {
  std::vector<GridPoint> points;  // in sweep order, never empty
  bool swept = false;             // given as a range (even a range of one point)
};

// Whether `text` is a plain decimal, [+-]digits[.digits][(e|E)[+-]digits]
// with at least one digit before the exponent: the number syntax of an axis
// and of a list's fields alike ("3", "-1.5", ".5", "2e1"; not "1-2", "2D1",
// "1+1", "nan" or "").
bool isPlainDecimal(std::string_view text);

// Most points one axis may have.
constexpr std::size_t kMaxAxisPoints = 1000000;

// Parses AXIS for the option `optionName` (used in the message). A value is
// plain decimal (isPlainDecimal) that fits 18 digits, from 1e-18 to about
// 9.2e18, once START, STOP and STEP share one scale. Throws a usage SweepFailure
// naming the option and the axis text: a malformed value, STEP 0, an empty range
// (STOP beyond START against the sign of STEP), or more than `maxPoints`
// points (a smaller bound lets a caller refuse a range before any point of it
// is made).
//   "3"          -> {"3"}
//   "0:1:0.25"   -> {"0.00", "0.25", "0.50", "0.75", "1.00"}
//   "10:0:-4"    -> {"10", "6", "2"}          (STOP off the grid: not included)
//   "1e-1:3e-1:1e-1" -> {"0.1", "0.2", "0.3"}
//   "0:2:0"      -> usage error (STEP 0)      "2:1:1" -> usage error (empty)
//   "1e41"       -> usage error (out of range) "1-2"   -> usage error (not a decimal)
GridAxis parseAxis(std::string_view optionName, std::string_view axisText,
                   std::size_t maxPoints = kMaxAxisPoints);

// parseAxis for an axis of axial ratios, which are at least 0 dB (the major
// axis over the minor is at least 1): a point below 0 dB is a usage error
// too, since a grid takes its hands from its senses and no sign may stand
// for one. -0 is 0 dB. A linear antenna (isLinearWord: linear, inf) is the
// one point {"inf", +infinity}.
//   "0:6:1" -> 7 points   "-1" -> usage error   "3:-1:-1" -> usage error (-1 is below 0 dB)
//   "linear" -> {"inf"}   "Inf" -> {"inf"}

// Whether `text` names a linear antenna's axial ratio, case-insensitively:
// linear, inf, +inf or infinity (the infinite ratio of a linear antenna).
//   "linear" -> true   "INF" -> true   "1e999" -> false   "" -> false
bool isLinearWord(std::string_view text);

// The text a linear antenna's axial ratio is shown by.
inline constexpr std::string_view kLinearRatioText = "inf";
GridAxis parseRatioAxis(std::string_view optionName, std::string_view axisText,
                        std::size_t maxPoints = kMaxAxisPoints);

}  // namespace polloss
