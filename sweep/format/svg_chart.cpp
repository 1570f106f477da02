/*
 * Draws losses as SVG text in two forms: renderSweepChart gives a panel per sense relation with
 * curves over a swept axis, and renderListChart gives one bar per listed row. For the first,
 * layoutOf picks the x axis and the curves, lossAt finds each loss in the grid's flat array, and a
 * Frame turns values into pixels for the drawing functions. For the second, listRange and listX do
 * that work. Both append to one string in painting order, so what is written later covers what
 * came before, and both take their loss range from widenRange and niceTicks.
 */
#include "sweep/format/svg_chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

#include "sweep/format/column_table.h"

namespace polloss {

namespace {

constexpr double kWidth = 980;
constexpr double kLeft = 84;
constexpr double kPlotWidth = 600;
// In pixels, the legend starts at 84 + 600 + 32 = 716, which leaves 264 of the 980 for its samples
// and text.
constexpr double kLegendX = kLeft + kPlotWidth + 32;
constexpr double kTop = 92;
constexpr double kPanelHeight = 300;
constexpr double kPanelGap = 96;
constexpr double kBottom = 70;
constexpr std::size_t kMarkerLimit = 40;   // points per curve that still get dots
constexpr std::size_t kHoverLimit = 1000;  // points per curve that still get a <title>
// Bounds the tick loops whatever the range and step are; counting from zero, it lets through 51
// ticks at most.
constexpr double kMaxTicks = 50;
// The envelope of a tilt chart: the pair's bounds, finer dashes than a curve.
// (A style attribute: the style sheet's rules for paths would win over
// presentation attributes.)
constexpr std::string_view kEnvelopeDash = R"( style="stroke-dasharray:2 3;stroke-width:1.2")";

// Indexed by a curve's position in Layout::chosen, which chooseCurves keeps within
// kMaxChartCurves. A list chart uses the first two, for same and opposite senses.
constexpr const char* kColours[kMaxChartCurves] = {"#1f5fa8", "#c0392b", "#2e8b57", "#8e44ad",
                                                   "#d35400", "#16829a", "#7f5539", "#c2185b",
                                                   "#555555", "#8a8a00", "#283593", "#4e7d2a"};

// Fixed notation through to_chars, which ignores the locale, so the decimal sign is a point as SVG
// coordinates need.
std::string number(double value, int decimals) {
  char digits[48];
  auto [stop, error] =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
  std::string shown(digits, stop);
  // Text made only of '-', '0' and '.' is a value that rounded to zero, and it loses its sign:
  // -0.004 with two decimals gives "-0.00" and is returned as "0.00".
  if (shown.find_first_not_of("-0.") == std::string::npos)
    return decimals > 0 ? shown.substr(shown[0] == '-' ? 1 : 0) : "0";
  return shown;
}

std::string px(double value) { return number(value, 2); }

// Works one character at a time in a single pass, so the '&' of an entity written here is not
// escaped again. The bytes of multi-byte UTF-8 characters match none of the cases and pass through
// unchanged.
std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// An axis: the range it covers, the distance between ticks and the decimals their labels need.
// `low` and `high` need not be multiples of `step`, because a given floor or the data's own ends
// may replace them, so the drawing code looks for the first multiple inside the range.
struct Ticks {
  double low;
  double high;
  double step;
  int decimals;
};

// Round steps of 1, 2 or 5 times a power of ten, about `target` of them.
// The round step (1, 2 or 5 times a power of ten) nearest above `raw`.
double roundStep(double raw) {
  // Written as a negated comparison so that NaN is caught along with zero and negative values;
  // these and infinity have no usable logarithm and get a step of 1.
  if (!(raw > 0) || !std::isfinite(raw)) return 1;
  double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  double fraction = raw / magnitude;
  // The fraction lies between 1 and 10 and is rounded up: 3.4 gives 5, and 0.07 is 7 times 0.01,
  // which gives 10 times 0.01, or 0.1.
  return (fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10) * magnitude;
}

// Chooses a round step that cuts the range into about `target` parts, and with `widen` moves both
// ends out to multiples of it. From -9.57 to -0.3 with a target of 6, the raw step 1.545 becomes 2
// and the range becomes -10 to 0. The result has high above low, which the pixel mappings rely on
// when they divide by the difference.
Ticks niceTicks(double low, double high, int target, bool widen) {
  // A range that is empty, or too narrow for its size, is opened by at least 1 on each side: 5 to
  // 5 becomes 4 to 6.
  if (!(high - low > 1e-9 * std::max(1.0, std::fabs(low)))) {
    double margin = std::max(1.0, std::fabs(low) * 1e-3);
    low -= margin;
    high += margin;
  }
  double step = roundStep((high - low) / target);
  if (widen) {
    // The 1e-9 keeps an end that is already a multiple from moving out a whole step because the
    // division came out a hair off.
    low = std::floor(low / step + 1e-9) * step;
    high = std::ceil(high / step - 1e-9) * step;
  }
  // Enough decimals to show the step exactly: 0.05 has a logarithm of about -1.3, whose floor -2
  // gives two decimals, while 20 gives none. The 1e-9 keeps a logarithm just under a whole number
  // from adding a decimal.
  int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
  return Ticks{low, high, step, decimals};
}

// Maps the values of one panel to pixels. SVG's y grows downward, so yOf measures from the high
// end: with top 92 and a range of -10 to 0, a loss of -2.5 lands at 92 + 0.25 * 300 = 167.
struct Frame {
  double top;
  Ticks x;
  Ticks y;
  double xOf(double value) const { return kLeft + (value - x.low) / (x.high - x.low) * kPlotWidth; }
  double yOf(double value) const {
    return top + (y.high - value) / (y.high - y.low) * kPanelHeight;
  }
};

// Which axis of the grid plays which part. The pointers refer into the ChartGrid given to
// layoutOf, so that grid must outlive the layout. A curve has two numbers: its position in
// `chosen`, which selects the colour, and the index stored there, which selects the point of
// `other`.
struct Layout {
  const ChartGrid* grid;
  bool alongRecr;                   // x is the receive axial ratio (with a tilt: the curves are)
  bool alongTilt;                   // x is the tilt; one curve per point of `other`
  const GridAxis* swept;            // along x
  const GridAxis* other;            // one curve per chosen point
  std::vector<std::size_t> chosen;  // indices into other->points
};

// Reads the flat array in which the relation changes slowest, then the transmit ratio, the receive
// ratio and the tilt. With 2 transmit and 3 receive values and no tilt, relation 1 with the last
// of each is ((1 * 2 + 1) * 3 + 2) * 1 = 11, the last of 12 entries.
const RowLosses& lossAt(const Layout& layout, std::size_t relation, std::size_t curve,
                        std::size_t along) {
  const ChartGrid& grid = *layout.grid;
  std::size_t xmitCount = grid.xmit.points.size();
  std::size_t recrCount = grid.recr.points.size();
  // A tilt axis without points counts as one, or the product would turn each index into 0.
  std::size_t tiltCount = std::max<std::size_t>(grid.tilt.points.size(), 1);
  std::size_t xi = layout.alongRecr ? curve : along;
  std::size_t ri = layout.alongRecr ? along : curve;
  std::size_t ti = 0;
  // With a tilt along x the curves take one ratio and the other stays at index 0, so that other
  // ratio must have a single value, which chartProblem checks.
  if (layout.alongTilt) {
    ti = along;
    xi = layout.alongRecr ? 0 : curve;
    ri = layout.alongRecr ? curve : 0;
  }
  return grid.losses[((relation * xmitCount + xi) * recrCount + ri) * tiltCount + ti];
}

// Within float precision of a round step (the points are float values).
bool isRound(double value) {
  // The value is lowered slightly before it is rounded up, because a float 0.2 is a little more
  // than 0.2 and would otherwise go on to 0.5. A round value then comes back to itself within the
  // tolerance.
  return value > 0 && std::fabs(roundStep(value * (1 - 1e-6)) - value) <= 1e-6 * value;
}

// The tolerance grows with the quotient, as the float error does: 0.6 over 0.2 may come out as
// 3.0000001 and still counts.
bool isMultiple(double value, double step) {
  double q = value / step;
  return std::fabs(q - std::round(q)) <= 1e-6 * std::max(1.0, std::fabs(q));
}

// Every `stride`-th point from the first whose value is a multiple of the
// round value stride * step, when that leaves at most kMaxChartCurves.
std::vector<std::size_t> roundCurves(const GridAxis& axis, std::size_t stride) {
  const std::vector<GridPoint>& p = axis.points;
  // The spacing is taken from the first two points alone, so the axis must have at least two and
  // is treated as evenly spaced. chooseCurves calls this only for axes with more than
  // kMaxChartCurves points.
  double step =
      std::fabs(static_cast<double>(p[1].value) - p[0].value) * static_cast<double>(stride);
  std::vector<std::size_t> chosen;
  if (!isRound(step)) return chosen;
  // A multiple of the step, if there is one, lies among the first `stride` points, so the search
  // ends there and the first match fixes the whole series.
  for (std::size_t first = 0; first < stride && first < p.size(); ++first) {
    if (!isMultiple(p[first].value, step)) continue;
    for (std::size_t i = first; i < p.size(); i += stride) chosen.push_back(i);
    break;
  }
  if (chosen.size() > kMaxChartCurves || chosen.size() < 2) chosen.clear();
  return chosen;
}

// All points when they are few; else points at round values (every 0.2 dB
// of a 0.1 dB grid, ...); else points evenly picked, the first and the last
// among them.
std::vector<std::size_t> chooseCurves(const GridAxis& axis) {
  std::size_t count = axis.points.size();
  std::vector<std::size_t> chosen;
  if (count <= kMaxChartCurves) {
    for (std::size_t i = 0; i < count; ++i) chosen.push_back(i);
    return chosen;
  }
  // The smallest stride that works wins, which keeps the most curves. For 0 to 3 dB in steps of
  // 0.1, stride 2 would leave 16 curves, 3 and 4 give spacings that are not round, and 5 gives
  // seven curves 0.5 dB apart.
  for (std::size_t stride = 2; stride <= count / 2; ++stride) {
    chosen = roundCurves(axis, stride);
    if (!chosen.empty()) return chosen;
  }
  for (std::size_t k = 0; k < kMaxChartCurves; ++k) {
    // Adding half the divisor rounds to the nearest index, and the ends come out as 0 and count -
    // 1. With a limit of 12 curves and 30 points, k = 1 gives (29 + 5) / 11 = 3.
    chosen.push_back((k * (count - 1) + (kMaxChartCurves - 1) / 2) / (kMaxChartCurves - 1));
  }
  return chosen;
}

// The body is escaped here, so callers pass plain text and must not escape it first. The
// attributes go in as they are and must already be valid markup.
void text(std::string& out, double x, double y, std::string_view body,
          std::string_view attributes) {
  out += "<text x=\"" + px(x) + "\" y=\"" + px(y) + "\"";
  if (!attributes.empty()) {
    out += ' ';
    out += attributes;
  }
  out += '>';
  out += escaped(body);
  out += "</text>\n";
}

void line(std::string& out, double x1, double y1, double x2, double y2, std::string_view style) {
  out += "<line x1=\"" + px(x1) + "\" y1=\"" + px(y1) + "\" x2=\"" + px(x2) + "\" y2=\"" + px(y2) +
         "\" " + std::string(style) + "/>\n";
}

void drawAxes(std::string& out, const Frame& frame, std::string_view xLabel) {
  double bottom = frame.top + kPanelHeight;
  // Ticks are whole multiples k of the step that fall within the range. The 1e-4 keeps one at the
  // very edge: a low end of 0.200000003 with a step of 0.1 would otherwise start at 3 instead of
  // 2.
  double first = std::ceil(frame.x.low / frame.x.step - 1e-4);
  double last = std::floor(frame.x.high / frame.x.step + 1e-4);
  // Counts in k and multiplies, rather than adding the step each time, so rounding errors do not
  // build up along the axis.
  for (double k = first; k <= last && k - first <= kMaxTicks; ++k) {
    double value = k * frame.x.step;
    double x = frame.xOf(value);
    line(out, x, frame.top, x, bottom, "class=\"grid\"");
    line(out, x, bottom, x, bottom + 5, "class=\"axis\"");
    text(out, x, bottom + 20, number(value, frame.x.decimals), "text-anchor=\"middle\"");
  }
  first = std::ceil(frame.y.low / frame.y.step - 1e-4);
  last = std::floor(frame.y.high / frame.y.step + 1e-4);
  for (double k = first; k <= last && k - first <= kMaxTicks; ++k) {
    double value = k * frame.y.step;
    double y = frame.yOf(value);
    line(out, kLeft, y, kLeft + kPlotWidth, y, "class=\"grid\"");
    line(out, kLeft - 5, y, kLeft, y, "class=\"axis\"");
    // The y of an SVG text is its baseline, so 4.5 pixels down puts the 13-pixel label level with
    // its tick.
    text(out, kLeft - 9, y + 4.5, number(value, frame.y.decimals), "text-anchor=\"end\"");
  }
  out += "<rect x=\"" + px(kLeft) + "\" y=\"" + px(frame.top) + "\" width=\"" + px(kPlotWidth) +
         "\" height=\"" + px(kPanelHeight) + "\" class=\"frame\"/>\n";
  text(out, kLeft + kPlotWidth / 2, bottom + 44, xLabel, "text-anchor=\"middle\"");
  double middle = frame.top + kPanelHeight / 2;
  // Turned by -90 degrees around its own anchor point, so the label reads upward and stays centred
  // on the panel.
  text(out, 24, middle, "Loss (dB)",
       R"(text-anchor="middle" transform="rotate(-90 24 )" + px(middle) + ")\"");
}

// A loss turned into pixels. `y` has a meaning only when `finite` is set, so the drawing code
// tests that first; a clipped point is always finite too.
struct CurvePoint {
  double x;
  double y;
  bool finite;
  bool clipped;  // below the floor: drawn on it
};

// Fills the area between two curves with one polygon for each run of points where both are finite,
// so a gap in either splits the band. Both vectors must have the same length and share their x
// positions. A run of one point has no area and is passed over.
void drawBand(std::string& out, const std::vector<CurvePoint>& low,
              const std::vector<CurvePoint>& high, const char* colour, double opacity) {
  std::size_t n = low.size();
  for (std::size_t start = 0; start < n;) {
    if (!low[start].finite || !high[start].finite) {
      ++start;
      continue;
    }
    std::size_t end = start;
    while (end < n && low[end].finite && high[end].finite) ++end;
    if (end - start > 1) {
      out += R"(<polygon class="band" fill=")" + std::string(colour) + "\" fill-opacity=\"" +
             number(opacity, 2) + "\" points=\"";
      for (std::size_t i = start; i < end; ++i) out += px(low[i].x) + "," + px(low[i].y) + " ";
      // Returns along the other curve from end - 1 down to start, which closes the outline without
      // crossing it.
      for (std::size_t i = end; i-- > start;) out += px(high[i].x) + "," + px(high[i].y) + " ";
      // The last pair left a space behind, which becomes the closing quote of the attribute.
      out.back() = '"';
      out += "/>\n";
    }
    start = end;
  }
}

// One path for the whole curve. A point that is not finite lifts the pen, so the next finite one
// starts with M: two points, a gap and one point give "M L M". That last point draws no line,
// which is why drawPoints marks points that stand alone.
void drawCurve(std::string& out, const std::vector<CurvePoint>& points, const char* colour,
               std::string_view kind, std::string_view attributes = "") {
  std::string d;
  bool open = false;
  for (const CurvePoint& p : points) {
    if (!p.finite) {
      open = false;
      continue;
    }
    if (!d.empty()) d += ' ';
    d += open ? "L" : "M";
    d += px(p.x) + "," + px(p.y);
    open = true;
  }
  out += "<path class=\"" + std::string(kind) + "\" stroke=\"" + colour + "\" d=\"" + d + "\"" +
         std::string(attributes) + "/>\n";
}

std::string lossText(const LossValue& loss) {
  if (loss.fault == FactorFault::zero) return "-inf";
  if (loss.fault == FactorFault::notANumber) return "nan";
  return number(loss.db, 2);
}

// What a browser shows on hovering over a point.
std::string tiltHoverTitle(const Layout& layout, std::size_t curve, std::size_t along,
                           const RowLosses& losses) {
  const GridPoint& other = layout.other->points[curve];
  const ChartGrid& grid = *layout.grid;
  // With a tilt along x, alongRecr says that the curves run over the receive ratio, so the
  // transmit ratio is the axis with one value; otherwise the roles are exchanged.
  const GridPoint& xmit = layout.alongRecr ? grid.xmit.points.front() : other;
  const GridPoint& recr = layout.alongRecr ? other : grid.recr.points.front();
  std::string title = "xmit " + xmit.text + " dB, recr " + recr.text + " dB, tilt " +
                      layout.swept->points[along].text + " deg: " + lossText(losses.atTilt) +
                      " dB (min " + lossText(losses.min) + ", max " + lossText(losses.max) + ")";
  if (losses.tiltNull) title += " (a cross-polar null)";
  return title;
}

std::string hoverTitle(const Layout& layout, std::size_t curve, std::size_t along,
                       const RowLosses& losses) {
  if (layout.alongTilt) return tiltHoverTitle(layout, curve, along, losses);
  const GridPoint& swept = layout.swept->points[along];
  const GridPoint& other = layout.other->points[curve];
  // Here alongRecr describes the x axis, so the swept point is the receive ratio when it is set,
  // which is the reverse of its use in tiltHoverTitle.
  const GridPoint& xmit = layout.alongRecr ? other : swept;
  const GridPoint& recr = layout.alongRecr ? swept : other;
  std::string title = "xmit " + xmit.text + " dB, recr " + recr.text + " dB: min " +
                      lossText(losses.min) + " dB, max " + lossText(losses.max) + " dB";
  if (losses.null) title += " (a cross-polar null)";
  return title;
}

// The value beside a point drawn alone.
void labelValue(std::string& out, const Layout& layout, const CurvePoint& p,
                const RowLosses& losses, bool isMin) {
  // The tilt is tested first, so isMin has no effect on a tilt chart.
  const LossValue& loss = layout.alongTilt ? losses.atTilt : isMin ? losses.min : losses.max;
  std::string_view what = layout.alongTilt ? "" : isMin ? " (min)" : " (max)";
  text(out, p.x + 8, p.y + 4.5, lossText(loss) + " dB" + std::string(what), "class=\"value\"");
}

// A dot per point: visible on a short curve, an invisible hover target on
// a longer one, none beyond kHoverLimit. A point alone gets its value.
void drawPoints(std::string& out, const Layout& layout, std::size_t panel, std::size_t c,
                const std::vector<CurvePoint>& points, bool isMin) {
  std::size_t n = points.size();
  bool visible = n <= kMarkerLimit;
  for (std::size_t i = 0; i < n; ++i) {
    const CurvePoint& p = points[i];
    if (!p.finite) continue;
    // Alone means no finite neighbour on either side, with the ends of the curve counting as gaps.
    // The path shows nothing for such a point, so it gets a visible dot however long the curve is.
    bool alone = (i == 0 || !points[i - 1].finite) && (i + 1 == n || !points[i + 1].finite);
    if (!visible && !alone && n > kHoverLimit) continue;
    const RowLosses& losses = lossAt(layout, panel, layout.chosen[c], i);
    bool dot = visible || alone;
    // Between kMarkerLimit and kHoverLimit points the circle is larger and has a fill opacity of
    // 0, which, unlike a fill of none, still catches the pointer and shows the title.
    out += "<circle cx=\"" + px(p.x) + "\" cy=\"" + px(p.y) + "\" r=\"" + (dot ? "2.6" : "4") +
           "\" fill=\"" + kColours[c] + "\"" + (dot ? "" : " fill-opacity=\"0\"") +
           (p.clipped ? " class=\"clipped\"" : "") + "><title>" +
           escaped(hoverTitle(layout, layout.chosen[c], i, losses)) + "</title></circle>\n";
    if (alone && n == 1) labelValue(out, layout, p, losses, isMin);
  }
}

// The deeper bound of a null row is rounding noise: left out of the range,
// as is a loss at a tilt that is a null.
void widenRange(const RowLosses& losses, bool tilt, double& low, double& high, bool& any) {
  // The addresses tell the three values apart: the loss at the tilt follows its own rules, while
  // the two bounds share the noise test below.
  for (const LossValue* v : {&losses.min, &losses.max, &losses.atTilt}) {
    if (v->fault != FactorFault::none || (v == &losses.atTilt && (!tilt || losses.tiltNull))) {
      continue;
    }
    bool bound = v != &losses.atTilt;
    // In a null row the lower of the two bounds is dropped: with -9.57 and -167.09, only -9.57
    // widens the range, and the axis is not stretched to show a meaningless depth.
    bool noise = bound && losses.null && v->db == std::min(losses.min.db, losses.max.db);
    if (noise || !std::isfinite(v->db)) continue;
    // The first value replaces the starting zeros instead of being compared with them, so losses
    // of -8 and -3 give the range -8 to -3 and not -8 to 0.
    low = any ? std::min(low, static_cast<double>(v->db)) : v->db;
    high = any ? std::max(high, static_cast<double>(v->db)) : v->db;
    any = true;
  }
}

// The loss axis: from just below the deepest loss that is not a null (or
// from the floor given) to just above the highest.
Ticks yRangeOf(const Layout& layout, std::size_t relation) {
  double low = 0;
  double high = 0;
  bool any = false;
  for (std::size_t curve : layout.chosen) {
    for (std::size_t along = 0; along < layout.swept->points.size(); ++along) {
      widenRange(lossAt(layout, relation, curve, along), layout.alongTilt, low, high, any);
    }
  }
  // With nothing to measure, a range of -1 to 0 still gives the panel a usable axis.
  if (!any) low = -1, high = 0;
  if (!layout.grid->floorDb) return niceTicks(low, high, 6, true);
  double floor = *layout.grid->floorDb;
  Ticks ticks = niceTicks(floor, std::max(high, floor + 1), 6, true);
  // Widening may have moved the low end below the floor, so it is put back: a floor of -32 with a
  // high of 0 gets a step of 10 and a low of -40, then -32 again, with ticks from -30 up. Clipped
  // points then lie exactly on the bottom edge.
  ticks.low = floor;
  return ticks;
}

// A loss below the axis is drawn on its bottom edge and flagged. This also happens without a given
// floor, because widenRange leaves the deep bound of a null out of the range. A faulty value is
// not clipped but becomes a gap.
CurvePoint pointOf(const Frame& frame, double x, const LossValue& loss) {
  bool finite = loss.fault == FactorFault::none;
  bool clipped = finite && loss.db < frame.y.low;
  return {x, frame.yOf(clipped ? frame.y.low : loss.db), finite, clipped};
}

void drawFloor(std::string& out, const Frame& frame) {
  double y = frame.yOf(frame.y.low);
  line(out, kLeft, y, kLeft + kPlotWidth, y, "class=\"floor\"");
  text(out, kLeft + kPlotWidth - 6, y - 6,
       "clipped at " + number(frame.y.low, frame.y.decimals) +
           " dB: nulls and deeper losses are drawn on this line",
       R"(class="note" text-anchor="end")");
}

// A tilt chart's curve: the loss against the tilt (solid), between the
// pair's two bounds (its envelope, two short-dashed lines). Returns whether
// some value was clipped.
bool drawTiltCurve(std::string& out, const Layout& layout, std::size_t panel, std::size_t c,
                   const Frame& frame) {
  std::vector<CurvePoint> loss;
  std::vector<CurvePoint> low;
  std::vector<CurvePoint> high;
  bool clipped = false;
  for (std::size_t along = 0; along < layout.swept->points.size(); ++along) {
    const RowLosses& losses = lossAt(layout, panel, layout.chosen[c], along);
    double x = frame.xOf(layout.swept->points[along].value);
    loss.push_back(pointOf(frame, x, losses.atTilt));
    low.push_back(pointOf(frame, x, losses.min));
    high.push_back(pointOf(frame, x, losses.max));
    clipped |= loss.back().clipped || low.back().clipped || high.back().clipped;
  }
  const char* colour = kColours[c];
  // The envelope goes in first, so the curve at the tilt and its dots lie on top of it.
  drawCurve(out, low, colour, "min-bound", kEnvelopeDash);
  drawCurve(out, high, colour, "max-bound", kEnvelopeDash);
  drawCurve(out, loss, colour, "tilt-loss");
  drawPoints(out, layout, panel, c, loss, true);
  return clipped;
}

// Returns whether some value was clipped.
bool drawPanel(std::string& out, const Layout& layout, std::size_t panel, const Ticks& xTicks,
               std::string_view xLabel) {
  // The loss range is worked out for each panel, so the two panels may have different scales,
  // while the x axis is common. The second panel starts at 92 + 300 + 96 = 488.
  Frame frame{kTop + static_cast<double>(panel) * (kPanelHeight + kPanelGap), xTicks,
              yRangeOf(layout, panel)};
  SenseRelation relation = layout.grid->relations[panel];
  text(out, kLeft, frame.top - 12,
       relation == SenseRelation::same ? "Same senses (RHCP\u2013RHCP)"
                                       : "Opposite senses (RHCP\u2013LHCP)",
       "class=\"panel\"");
  drawAxes(out, frame, xLabel);
  bool family = layout.chosen.size() > 1;
  bool clipped = false;
  for (std::size_t c = 0; c < layout.chosen.size(); ++c) {
    if (layout.alongTilt) {
      clipped |= drawTiltCurve(out, layout, panel, c, frame);
      continue;
    }
    std::vector<CurvePoint> low;
    std::vector<CurvePoint> high;
    for (std::size_t along = 0; along < layout.swept->points.size(); ++along) {
      const RowLosses& losses = lossAt(layout, panel, layout.chosen[c], along);
      double x = frame.xOf(layout.swept->points[along].value);
      low.push_back(pointOf(frame, x, losses.min));
      high.push_back(pointOf(frame, x, losses.max));
      clipped |= low.back().clipped || high.back().clipped;
    }
    const char* colour = kColours[c];
    // Bands of a family overlap, so each is much fainter than the band of a single curve.
    drawBand(out, low, high, colour, family ? 0.05 : 0.18);
    drawCurve(out, low, colour, "min-loss");
    drawCurve(out, high, colour, "max-loss");
    drawPoints(out, layout, panel, c, low, true);
    drawPoints(out, layout, panel, c, high, false);
  }
  // Waits until the curves are done, since only then is it known whether a value was clipped, and
  // the line is drawn once per panel.
  if (clipped) drawFloor(out, frame);
  return clipped;
}

bool anyDegenerate(const ChartGrid& grid) {
  return std::any_of(grid.losses.begin(), grid.losses.end(),
                     [](const RowLosses& losses) { return isDegenerate(losses); });
}

void drawLegend(std::string& out, const Layout& layout, std::string_view otherName) {
  double y = kTop + 6;
  // One curve: the samples take its colour; a family: a neutral one.
  const char* first = layout.chosen.size() > 1 ? "#444444" : kColours[0];
  // Draws one sample with its label and moves `y`, captured by reference, down to the next line;
  // the rest of the legend carries on from the same `y`.
  auto styleEntry = [&](std::string_view style, std::string_view label) {
    line(out, kLegendX, y, kLegendX + 30, y,
         "stroke=\"" + std::string(first) + R"(" stroke-width="2" )" + std::string(style));
    text(out, kLegendX + 38, y + 4.5, label, "");
    y += 22;
  };
  if (layout.alongTilt) {
    styleEntry("", "loss at the tilt");
    styleEntry(R"(stroke-dasharray="2 3")", "minimum and maximum");
  } else {
    styleEntry("", "minimum loss");
    styleEntry("stroke-dasharray=\"7 4\"", "maximum loss");
    out += "<rect x=\"" + px(kLegendX) + "\" y=\"" + px(y - 7) +
           R"(" width="30" height="14" fill=")" + first + "\" fill-opacity=\"0.18\"/>\n";
    text(out, kLegendX + 38, y + 4.5, "between them", "");
    y += 22;
  }
  if (anyDegenerate(*layout.grid)) {
    text(out, kLegendX, y + 4.5, "gaps: degenerate points", "class=\"note\"");
    y += 22;
  }
  // A single curve needs no key, because the subtitle already gives its ratio.
  if (layout.chosen.size() <= 1) return;
  y += 10;
  text(out, kLegendX, y + 4.5, std::string(otherName) + " (dB):", "class=\"heading\"");
  y += 22;
  for (std::size_t c = 0; c < layout.chosen.size(); ++c) {
    line(out, kLegendX, y, kLegendX + 30, y,
         "stroke=\"" + std::string(kColours[c]) + R"(" stroke-width="3")");
    text(out, kLegendX + 38, y + 4.5, layout.other->points[layout.chosen[c]].text, "");
    y += 20;
  }
  if (layout.chosen.size() < layout.other->points.size()) {
    text(out, kLegendX, y + 6,
         std::to_string(layout.chosen.size()) + " of " +
             std::to_string(layout.other->points.size()) + " values shown",
         "class=\"note\"");
  }
}

// The swept axis along x, and the curves over the other: a tilt swept puts
// the tilt along x and one curve per receive axial ratio (per transmit one
// when only that is a range).
Layout layoutOf(const ChartGrid& grid) {
  Layout layout;
  layout.grid = &grid;
  // The receive ratio is preferred: it is chosen when it is a range, and also when both ratios are
  // single values. Only a transmit range with one receive value turns this off.
  layout.alongRecr = grid.recr.points.size() > 1 || grid.xmit.points.size() == 1;
  layout.alongTilt = grid.tilt.swept;
  if (layout.alongTilt) {
    layout.swept = &grid.tilt;
    layout.other = layout.alongRecr ? &grid.recr : &grid.xmit;
  } else {
    layout.swept = layout.alongRecr ? &grid.recr : &grid.xmit;
    layout.other = layout.alongRecr ? &grid.xmit : &grid.recr;
  }
  layout.chosen = chooseCurves(*layout.other);
  return layout;
}

// Degrees tick best at divisors of 90 once the range is wide.
void preferDegreeSteps(Ticks& ticks, double span) {
  // Takes the first step that leaves at most 8 intervals: for a span of 180, 15 would give 12 and
  // 30 gives 6, so 30 is used. If none fits, the ticks stay as they were.
  for (double step : {15.0, 30.0, 45.0, 90.0, 180.0, 360.0}) {
    if (span / step <= 8) {
      ticks.step = step;
      ticks.decimals = 0;
      return;
    }
  }
}

Ticks xTicksOf(const GridAxis& swept, bool degrees) {
  double low = swept.points.front().value;
  double high = low;
  // The points are scanned for their extremes, so the axis is right even when they are not in
  // rising order.
  for (const GridPoint& p : swept.points) {
    low = std::min(low, static_cast<double>(p.value));
    high = std::max(high, static_cast<double>(p.value));
  }
  // A single value is placed inside an axis of its own: 3 gives 2 to 4 with a step of 0.5.
  if (!(high - low > 1e-9)) return niceTicks(low - 1, high + 1, 4, true);
  Ticks ticks = niceTicks(low, high, 8, false);
  // The upper limit is 8 * 360, the widest span for which one of the degree steps fits.
  if (degrees && high - low >= 45 && high - low <= 2880) preferDegreeSteps(ticks, high - low);
  // The axis ends exactly at the data, so curves reach both edges, even if niceTicks opened up a
  // range it found too narrow.
  ticks.low = low;
  ticks.high = high;
  return ticks;
}

std::string titleOf(const Layout& layout) {
  if (layout.alongTilt) return "Polarization loss against the tilt between the major axes";
  return "Polarization loss against the " + std::string(layout.alongRecr ? "receive" : "transmit") +
         " axial ratio";
}

// "Transmit axial ratio 3 dB", or "One curve pair per transmit axial ratio,
// 0 to 2 dB (12 of 21 shown)"; a tilt chart names its fixed ratio first.
std::string subtitleOf(const Layout& layout, std::string_view otherName) {
  const GridAxis& other = *layout.other;
  std::string subtitle;
  if (layout.alongTilt) {
    bool fixedXmit = layout.alongRecr;
    const GridAxis& fixed = fixedXmit ? layout.grid->xmit : layout.grid->recr;
    subtitle = std::string(fixedXmit ? "Transmit" : "Receive") + " axial ratio " +
               fixed.points.front().text + " dB, ";
  }
  bool lower = !subtitle.empty();
  if (other.points.size() == 1) {
    std::string name(otherName);
    // Lowers the first letter by ASCII arithmetic, which is enough because otherName is one of two
    // fixed texts that begin with a capital.
    if (lower) name[0] = static_cast<char>(name[0] - 'A' + 'a');
    return subtitle + name + " " + other.points.front().text + " dB";
  }
  // For a tilt chart this gives, for example, "Receive axial ratio 1 dB, one curve per transmit
  // axial ratio, 0 to 3 dB (7 of 31 shown)".
  subtitle += std::string(lower ? "one curve" : "One curve pair") + " per " +
              std::string(otherName == "Transmit axial ratio" ? "transmit" : "receive") +
              " axial ratio, " + other.points.front().text + " to " + other.points.back().text +
              " dB";
  if (layout.chosen.size() < other.points.size()) {
    subtitle += " (" + std::to_string(layout.chosen.size()) + " of " +
                std::to_string(other.points.size()) + " shown)";
  }
  return subtitle;
}

}  // namespace

std::string renderSweepChart(const ChartGrid& grid) {
  Layout layout = layoutOf(grid);
  // Names the ratio that the curves run over. Without a tilt that is the one not on the x axis;
  // with a tilt alongRecr itself marks the curves, so the two flags being equal means the receive
  // ratio in both cases.
  std::string_view otherName =
      layout.alongRecr == layout.alongTilt ? "Receive axial ratio" : "Transmit axial ratio";
  Ticks xTicks = xTicksOf(*layout.swept, layout.alongTilt);
  std::size_t panels = grid.relations.size();
  // Needs at least one relation, as panels - 1 is unsigned. Two panels give 92 + 600 + 96 + 70 =
  // 858 pixels.
  double height = kTop + static_cast<double>(panels) * kPanelHeight +
                  static_cast<double>(panels - 1) * kPanelGap + kBottom;
  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" + px(kWidth) + "\" height=\"" +
         px(height) + "\" viewBox=\"0 0 " + px(kWidth) + " " + px(height) + "\">\n";
  out +=
      "<style>text{font-family:DejaVu Sans,Arial,Helvetica,sans-serif;font-size:13px;fill:#222}"
      ".title{font-size:18px;font-weight:bold}.subtitle{font-size:14px}"
      ".panel,.heading{font-weight:bold}.note{font-style:italic;fill:#555}"
      ".grid{stroke:#ddd;stroke-width:1}.axis{stroke:#333;stroke-width:1}"
      ".frame{fill:none;stroke:#333;stroke-width:1}"
      "path{fill:none;stroke-width:1.8;stroke-linejoin:round}"
      "path.max-loss{stroke-dasharray:7 4}.band{mix-blend-mode:multiply}"
      ".floor{stroke:#b03030;stroke-width:1;stroke-dasharray:2 3}"
      "circle.clipped{stroke:#b03030;stroke-width:1}.value{font-size:12px}</style>\n";
  // The white background comes before the other shapes, or it would cover them.
  out += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
  text(out, kLeft, 30, titleOf(layout), "class=\"title\"");
  text(out, kLeft, 54, subtitleOf(layout, otherName), "class=\"subtitle\"");
  std::string xLabel = layout.alongTilt   ? "Tilt between the major axes (deg)"
                       : layout.alongRecr ? "Receive axial ratio (dB)"
                                          : "Transmit axial ratio (dB)";
  for (std::size_t panel = 0; panel < panels; ++panel) {
    drawPanel(out, layout, panel, xTicks, xLabel);
  }
  drawLegend(out, layout, otherName);
  out += "</svg>\n";
  return out;
}

namespace {

// The plot ends at 260 + 640 = 900, which leaves 80 of the 980 pixels as a right margin.
constexpr double kListLeft = 260;  // the labels' column, right-aligned against the plot
constexpr double kListPlotWidth = 640;
constexpr double kListRowHeight = 20;
constexpr std::size_t kLabelCharacters = 32;  // a longer label is cut and ends in "…"

// The label, cut after kLabelCharacters characters of UTF-8.
std::string cutLabel(std::string_view label) {
  std::size_t kept = 0;
  for (std::size_t at = 0; at < label.size(); ++at) {
    // Continuation bytes of UTF-8 have the form 10xxxxxx and are not counted, so the limit is in
    // characters and a cut never falls inside one.
    if ((static_cast<unsigned char>(label[at]) & 0xC0) == 0x80) continue;
    // The count is compared before it goes up, so the cut comes at the start of the 33rd character
    // and a label of exactly 32 stays whole.
    if (kept++ == kLabelCharacters) return std::string(label.substr(0, at)) + "\xE2\x80\xA6";
  }
  return std::string(label);
}

// Whether the rows have a loss at a tilt: one for all, or each its own.
bool marksTilt(const ListChart& chart) { return chart.rowTilts || !chart.tiltText.empty(); }

// The tilt a row's marker is at.
const std::string& tiltOf(const ListChart& chart, const ListChartRow& row) {
  return chart.rowTilts ? row.tiltText : chart.tiltText;
}

// The loss axis of a list: every row's bounds but a null's noise (and the
// loss at the tilt), or from the floor given.
Ticks listRange(const ListChart& chart) {
  double low = 0;
  double high = 0;
  bool any = false;
  for (const ListChartRow& row : chart.rows) {
    widenRange(row.losses, marksTilt(chart), low, high, any);
  }
  if (!any) low = -1, high = 0;
  if (!chart.floorDb) return niceTicks(low, high, 8, true);
  double floor = *chart.floorDb;
  Ticks ticks = niceTicks(floor, std::max(high, floor + 1), 8, true);
  // As in yRangeOf, the floor is restored after widening, so deeper losses end exactly at it.
  ticks.low = floor;
  return ticks;
}

std::string listHoverTitle(const ListChart& chart, const ListChartRow& row) {
  std::string title = (chart.keyName.empty() ? "" : row.label + ", ") + "line " +
                      std::to_string(row.line) + ", " + std::string(relationName(row.relation)) +
                      " senses: min " + lossText(row.losses.min) + " dB, max " +
                      lossText(row.losses.max) + " dB";
  if (marksTilt(chart)) {
    title += ", at " + tiltOf(chart, row) + " deg " + lossText(row.losses.atTilt) + " dB";
  }
  if (row.losses.null) title += " (a cross-polar null)";
  return title;
}

// The clamp keeps bars and markers inside the plot: on an axis from -30 to 0, -15 lies at 580, and
// -40 lands on the left edge at 260 just as -30 does.
double listX(const Ticks& x, double db) {
  double clamped = std::clamp(db, x.low, x.high);
  return kListLeft + (clamped - x.low) / (x.high - x.low) * kListPlotWidth;
}

// One row: its label, its band from the maximum to the minimum loss (the
// end past the floor marked), its marker. Returns whether it was clipped.
bool drawListRow(std::string& out, const ListChart& chart, const ListChartRow& row, const Ticks& x,
                 double y) {
  // Escaped here because it is written straight into the markup, while the label below goes
  // through text(), which escapes it. As the title of the group, it shows for any shape in the
  // row.
  std::string title = escaped(listHoverTitle(chart, row));
  out += "<g class=\"list-row\"><title>" + title + "</title>\n";
  text(out, kListLeft - 8, y + 4.5, cutLabel(row.label), R"(class="label" text-anchor="end")");
  const RowLosses& l = row.losses;
  bool clipped = false;
  if (l.min.fault == FactorFault::none && l.max.fault == FactorFault::none) {
    // Sorts the two bounds rather than relying on which is lower, so the bar's width cannot be
    // negative.
    double deep = std::min(l.min.db, l.max.db);
    double shallow = std::max(l.min.db, l.max.db);
    clipped = deep < x.low;
    double from = listX(x, deep);
    // At least 1.5 pixels wide, so a row whose bounds are equal, or both clipped, can still be
    // seen.
    double to = std::max(listX(x, shallow), from + 1.5);
    out += R"(<rect class="band" x=")" + px(from) + "\" y=\"" + px(y - 6) + "\" width=\"" +
           px(to - from) + R"(" height="12" fill=")" +
           (row.relation == SenseRelation::same ? kColours[0] : kColours[1]) + "\"/>\n";
    if (clipped) line(out, from, y - 8, from, y + 8, "class=\"floor\"");
  } else {
    text(out, kListLeft + 6, y + 4.5, "degenerate (nan)", "class=\"note\"");
  }
  // Tested apart from the bounds, so a row without a bar can still have its marker.
  if (marksTilt(chart) && l.atTilt.fault == FactorFault::none) {
    out += R"(<circle class="tilt-loss" cx=")" + px(listX(x, l.atTilt.db)) + "\" cy=\"" + px(y) +
           "\" r=\"4\"/>\n";
    clipped |= l.atTilt.db < x.low;
  }
  out += "</g>\n";
  return clipped;
}

void drawListAxis(std::string& out, const Ticks& x, double top, double bottom) {
  double first = std::ceil(x.low / x.step - 1e-4);
  double last = std::floor(x.high / x.step + 1e-4);
  for (double k = first; k <= last && k - first <= kMaxTicks; ++k) {
    double at = listX(x, k * x.step);
    line(out, at, top, at, bottom, "class=\"grid\"");
    text(out, at, bottom + 18, number(k * x.step, x.decimals), "text-anchor=\"middle\"");
  }
  out += R"(<rect class="frame" x=")" + px(kListLeft) + "\" y=\"" + px(top) + "\" width=\"" +
         px(kListPlotWidth) + "\" height=\"" + px(bottom - top) + "\"/>\n";
  text(out, kListLeft + kListPlotWidth / 2, bottom + 40, "Loss (dB)", "text-anchor=\"middle\"");
}

}  // namespace

// Draws all rows on one common loss axis, which must be known before the first bar is placed. The
// axis goes in ahead of the rows so that bars cover the grid lines, and the clipping note comes
// after them because drawListRow reports it.
std::string renderListChart(const ListChart& chart) {
  Ticks x = listRange(chart);
  double top = 100;
  // An empty list keeps the height of one row, so the frame does not collapse to a line.
  double bottom =
      top + kListRowHeight * static_cast<double>(std::max<std::size_t>(chart.rows.size(), 1));
  // The 110 pixels below the plot hold the tick labels, the axis title, the legend and, lowest at
  // bottom + 90, the clipping note.
  double height = bottom + 110;
  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" + px(kWidth) + "\" height=\"" +
         px(height) + "\" viewBox=\"0 0 " + px(kWidth) + " " + px(height) + "\">\n";
  out +=
      "<style>text{font-family:DejaVu Sans,Arial,Helvetica,sans-serif;font-size:13px;fill:#222}"
      ".title{font-size:18px;font-weight:bold}.subtitle{font-size:14px}"
      ".note{font-style:italic;fill:#555}.grid{stroke:#ddd;stroke-width:1}"
      ".frame{fill:none;stroke:#333;stroke-width:1}.band{fill-opacity:0.55}"
      ".floor{stroke:#b03030;stroke-width:2}"
      "circle.tilt-loss{fill:#fff;stroke:#222;stroke-width:1.5}</style>\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
  text(out, 24, 30, "Polarization loss of each listed pair", "class=\"title\"");
  std::string subtitle = std::to_string(chart.rows.size()) +
                         (chart.rows.size() == 1 ? " row" : " rows") + ", minimum to maximum loss";
  if (chart.rowTilts) {
    subtitle += "; the marker: the loss at the row's own tilt";
  } else if (!chart.tiltText.empty()) {
    subtitle += "; the marker: the loss at " + chart.tiltText + " deg";
  }
  text(out, 24, 54, subtitle, "class=\"subtitle\"");
  text(out, kListLeft - 8, top - 10, chart.keyName.empty() ? "line" : chart.keyName,
       R"(class="note" text-anchor="end")");
  drawListAxis(out, x, top, bottom);
  bool clipped = false;
  for (std::size_t i = 0; i < chart.rows.size(); ++i) {
    // The added half puts each row on the centre of its 20-pixel strip: the first at 110, the next
    // at 130.
    clipped |= drawListRow(out, chart, chart.rows[i], x,
                           top + kListRowHeight * (static_cast<double>(i) + 0.5));
  }
  double legend = bottom + 66;
  out += R"(<rect x="24" y=")" + px(legend - 6) + R"(" width="24" height="12" fill=")" +
         kColours[0] + "\" fill-opacity=\"0.55\"/>\n";
  text(out, 54, legend + 4.5, "same senses", "");
  out += R"(<rect x="160" y=")" + px(legend - 6) + R"(" width="24" height="12" fill=")" +
         kColours[1] + "\" fill-opacity=\"0.55\"/>\n";
  text(out, 190, legend + 4.5, "opposite senses", "");
  if (clipped) {
    text(out, kListLeft, legend + 24,
         "clipped at " + number(x.low, x.decimals) +
             " dB: nulls and deeper losses end at the left edge, marked red",
         "class=\"note\"");
  }
  out += "</svg>\n";
  return out;
}

// An empty result means that the grid can be drawn. The texts are literals, so the returned view
// stays valid.
std::string_view chartProblem(const GridSpec& grid) {
  // The loss array is read by relation, two ratios and tilt only, so it has no place for several
  // path points.
  if (grid.pathPoints() > 1) {
    return "a chart does not draw the path: give one value of each path option";
  }
  if (grid.columns.antennaTilts) {
    return "a chart has one tilt axis: give --tilt rather than --xmit-tilt and --recr-tilt";
  }
  if (grid.tilt.swept && grid.xmit.points.size() > 1 && grid.recr.points.size() > 1) {
    return "a chart against the tilt has one curve per receive (or transmit) axial ratio: give "
           "one --xmit or one --recr";
  }
  return {};
}

// The losses must be in the order lossAt reads them, with the tilt changing fastest and the
// relation slowest, and there must be one for each combination.
ChartGrid chartOf(const GridSpec& grid, std::vector<RowLosses> losses,
                  std::optional<double> floorDb) {
  return ChartGrid{grid.xmit, grid.recr, grid.relations, std::move(losses), floorDb, grid.tilt};
}

}  // namespace polloss
