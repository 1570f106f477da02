// The path's own log10, 10^x, x^y, cos of degrees, sin and tanh: their
// special values, the cases whose true value is a double (which must come
// out exact), and their accuracy on a million random arguments each against
// libquadmath's 113-bit functions: the rate of correctly rounded results and
// the largest error in ulps, printed and bounded.
#include "calc/portable_math.h"

#include <quadmath.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace pm = polloss::portable;

__extension__ using Quad = __float128;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Bit equality, so that +0 and -0 differ and NaN equals NaN.
::testing::AssertionResult sameBits(double got, double expected) {
  if (std::isnan(got) && std::isnan(expected)) return ::testing::AssertionSuccess();
  if (std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(expected)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << std::hexfloat << got << " where " << expected << " was expected";
}

struct Case {
  const char* call;
  double got;
  double expected;
};

void expectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_TRUE(sameBits(c.got, c.expected)) << c.call;
}

TEST(PortableMath, SpecialValues) {
  expectCases({
      {"log10(+0)", pm::log10(0.0), -kInf},
      {"log10(-0)", pm::log10(-0.0), -kInf},
      {"log10(-1)", pm::log10(-1), kNaN},
      {"log10(-inf)", pm::log10(-kInf), kNaN},
      {"log10(NaN)", pm::log10(kNaN), kNaN},
      {"log10(+inf)", pm::log10(kInf), kInf},
      {"log10(1)", pm::log10(1), 0.0},
      {"log10(min subnormal)", pm::log10(0x1p-1074), -323.3062153431158},
      {"log10(max)", pm::log10(std::numeric_limits<double>::max()), 308.25471555991675},
      {"exp10(NaN)", pm::exp10(kNaN), kNaN},
      {"exp10(+inf)", pm::exp10(kInf), kInf},
      {"exp10(-inf)", pm::exp10(-kInf), 0.0},
      {"exp10(-0)", pm::exp10(-0.0), 1.0},
      {"exp10(308.26)", pm::exp10(308.26), kInf},
      {"exp10(-400)", pm::exp10(-400), 0.0},
      {"exp10(-323.5)", pm::exp10(-323.5), 0x1p-1074},
      {"pow(2, 0)", pm::pow(2, 0), 1.0},
      {"pow(NaN, 0)", pm::pow(kNaN, 0), 1.0},
      {"pow(1, NaN)", pm::pow(1, kNaN), 1.0},
      {"pow(1, inf)", pm::pow(1, kInf), 1.0},
      {"pow(NaN, 2)", pm::pow(kNaN, 2), kNaN},
      {"pow(2, NaN)", pm::pow(2, kNaN), kNaN},
      {"pow(-2, 2)", pm::pow(-2, 2), kNaN},
      {"pow(0, 3)", pm::pow(0, 3), 0.0},
      {"pow(0, -3)", pm::pow(0, -3), kInf},
      {"pow(inf, 0.5)", pm::pow(kInf, 0.5), kInf},
      {"pow(inf, -0.5)", pm::pow(kInf, -0.5), 0.0},
      {"pow(2, inf)", pm::pow(2, kInf), kInf},
      {"pow(0.5, inf)", pm::pow(0.5, kInf), 0.0},
      {"pow(2, -inf)", pm::pow(2, -kInf), 0.0},
      {"pow(2, 1024)", pm::pow(2, 1024), kInf},
      {"pow(2, -1074)", pm::pow(2, -1074), 0x1p-1074},
      {"pow(2, -1076)", pm::pow(2, -1076), 0.0},
      {"cosDegrees(inf)", pm::cosDegrees(kInf), kNaN},
      {"cosDegrees(NaN)", pm::cosDegrees(kNaN), kNaN},
      {"cosDegrees(-0)", pm::cosDegrees(-0.0), 1.0},
      {"sin(+0)", pm::sin(0.0), 0.0},
      {"sin(-0)", pm::sin(-0.0), -0.0},
      {"sin(inf)", pm::sin(kInf), kNaN},
      {"sin(NaN)", pm::sin(kNaN), kNaN},
      {"sin(1e-300)", pm::sin(1e-300), 1e-300},
      {"sin(1e22)", pm::sin(1e22), -0.8522008497671888},
      {"sin(max)", pm::sin(std::numeric_limits<double>::max()), 0.004961954789184062},
      {"tanh(+0)", pm::tanh(0.0), 0.0},
      {"tanh(-0)", pm::tanh(-0.0), -0.0},
      {"tanh(+inf)", pm::tanh(kInf), 1.0},
      {"tanh(-inf)", pm::tanh(-kInf), -1.0},
      {"tanh(NaN)", pm::tanh(kNaN), kNaN},
      {"tanh(30)", pm::tanh(30), 1.0},
      {"tanh(-1e-300)", pm::tanh(-1e-300), -1e-300},
  });
}

// Whole results: a true value that is a double lies nowhere near a midpoint,
// so these must be exact, where a libm's last bit may not be.
TEST(PortableMath, ExactCasesAreExact) {
  double power = 1;
  for (int k = 0; k <= 22; ++k) {  // 10^22 is the largest power of ten that is a double
    EXPECT_TRUE(sameBits(pm::log10(power), k)) << "log10(1e" << k << ")";
    EXPECT_TRUE(sameBits(pm::exp10(k), power)) << "exp10(" << k << ")";
    EXPECT_TRUE(sameBits(pm::pow(10, k), power)) << "pow(10, " << k << ")";
    // 10^-k as the decimal literal the compiler rounds correctly.
    const double inverse = std::stod("1e-" + std::to_string(k));
    EXPECT_TRUE(sameBits(pm::exp10(-k), inverse)) << "exp10(-" << k << ")";
    EXPECT_TRUE(sameBits(pm::log10(inverse), -k)) << "log10(1e-" << k << ")";
    power *= 10;
  }
  for (int k = -1074; k <= 1023; ++k) {
    EXPECT_TRUE(sameBits(pm::pow(2, k), std::ldexp(1.0, k))) << "pow(2, " << k << ")";
  }
  expectCases({
      {"pow(4, 0.5)", pm::pow(4, 0.5), 2},
      {"pow(9, 1.5)", pm::pow(9, 1.5), 27},
      {"pow(1e10, 0.5)", pm::pow(1e10, 0.5), 1e5},
      {"pow(64, -0.5)", pm::pow(64, -0.5), 0.125},
      {"pow(3, 40)", pm::pow(3, 40), 12157665459056928801.0},
      {"cosDegrees(0)", pm::cosDegrees(0), 1},
      {"cosDegrees(60)", pm::cosDegrees(60), 0.5},
      {"cosDegrees(90)", pm::cosDegrees(90), 0.0},
      {"cosDegrees(-90)", pm::cosDegrees(-90), 0.0},
      {"cosDegrees(120)", pm::cosDegrees(120), -0.5},
      {"cosDegrees(180)", pm::cosDegrees(180), -1},
      {"cosDegrees(4 * 45)", pm::cosDegrees(4 * 45.0), -1},
      {"cosDegrees(240)", pm::cosDegrees(240), -0.5},
      {"cosDegrees(270)", pm::cosDegrees(270), 0.0},
      {"cosDegrees(300)", pm::cosDegrees(300), 0.5},
      {"cosDegrees(360)", pm::cosDegrees(360), 1},
      {"cosDegrees(-300)", pm::cosDegrees(-300), 0.5},
      {"cosDegrees(780)", pm::cosDegrees(780), 0.5},
      {"cosDegrees(1e22)", pm::cosDegrees(1e22), pm::cosDegrees(std::fmod(1e22, 360))},
      {"cosDegrees(2^60)", pm::cosDegrees(0x1p60), pm::cosDegrees(std::fmod(0x1p60, 360))},
  });
}

// The header's worked examples.
TEST(PortableMath, WorkedExamplesOfTheHeader) {
  expectCases({
      {"log10(0.01)", pm::log10(0.01), -2},
      {"log10(2)", pm::log10(2), 0.30102999566398120},
      {"exp10(0.5)", pm::exp10(0.5), 3.1622776601683795},
      {"exp10(-1)", pm::exp10(-1), 0.1},
      {"sin(pi/6)", pm::sin(0x1.0c152382d7365p-1), 0.49999999999999994},
      {"tanh(0.5)", pm::tanh(0.5), 0.46211715726000974},
      {"tanh(-1)", pm::tanh(-1), -0.7615941559557649},
  });
  EXPECT_TRUE(sameBits(pm::pow(14.25, -0.21), 0.5723990159821460));
  EXPECT_TRUE(sameBits(pm::pow(10, 3), 1000));
}

// ---- accuracy against 113-bit references ----

// The error of got in ulps of the double nearest the reference.
double ulpsOff(double got, Quad reference) {
  const auto nearest = static_cast<double>(reference);
  int exponent = 0;
  std::frexp(nearest == 0 ? 0x1p-1022 : nearest, &exponent);
  const int ulpExponent = std::max(exponent - 53, -1074);
  const Quad error = fabsq(static_cast<Quad>(got) - reference);
  return static_cast<double>(ldexpq(error, -ulpExponent));
}

struct Accuracy {
  long count = 0;
  long correctlyRounded = 0;
  double largestUlps = 0;
  double worstArgument = 0;
};

// The sanitized build (unoptimised, every access checked) draws a tenth of
// each range; the others all of it.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kShare = 10;
#else
constexpr long kShare = 1;
#endif

// The function on `count` arguments drawn by `draw`, against `reference`.
Accuracy measured(const std::function<double(std::mt19937_64&)>& draw,
                  const std::function<double(double)>& function,
                  const std::function<Quad(double)>& reference, long count) {
  std::mt19937_64 random(20261218);
  Accuracy accuracy;
  for (long i = 0; i < count / kShare; ++i) {
    const double x = draw(random);
    const Quad exact = reference(x);
    const double got = function(x);
    accuracy.count += 1;
    if (sameBits(got, static_cast<double>(exact))) accuracy.correctlyRounded += 1;
    if (std::isinf(got) || got == 0) continue;  // an overflow or underflow: no ulp to count
    const double ulps = ulpsOff(got, exact);
    if (!(ulps <= accuracy.largestUlps)) {
      accuracy.largestUlps = ulps;
      accuracy.worstArgument = x;
    }
  }
  return accuracy;
}

// Uniform in [lo, hi).
std::function<double(std::mt19937_64&)> uniform(double lo, double hi) {
  return [lo, hi](std::mt19937_64& random) {
    return std::uniform_real_distribution<double>(lo, hi)(random);
  };
}

// 2^u with u uniform in [lo, hi), of either sign when `signed` is set.
std::function<double(std::mt19937_64&)> logUniform(double lo, double hi, bool withSign = false) {
  return [lo, hi, withSign](std::mt19937_64& random) {
    const double magnitude = std::exp2(std::uniform_real_distribution<double>(lo, hi)(random));
    return withSign && (random() & 1) != 0 ? -magnitude : magnitude;
  };
}

struct Range {
  const char* name;
  std::function<double(std::mt19937_64&)> draw;
  long count;
};

// Every range of a function: each correctly rounded but for one argument in
// 10^4 at most, and never off by more than a hair over half an ulp.
long expectAccurate(const char* function, const std::vector<Range>& ranges,
                    const std::function<double(double)>& portable,
                    const std::function<Quad(double)>& reference) {
  long total = 0;
  for (const Range& range : ranges) {
    const Accuracy a = measured(range.draw, portable, reference, range.count);
    total += a.count;
    const double rate = static_cast<double>(a.correctlyRounded) / static_cast<double>(a.count);
    std::printf(
        "%s over %s: %ld arguments, %.6f%% correctly rounded, largest error %.6f ulp (at %a)\n",
        function, range.name, a.count, 100 * rate, a.largestUlps, a.worstArgument);
    EXPECT_GE(rate, 0.9999) << function << " over " << range.name;
    EXPECT_LT(a.largestUlps, 0.5001)
        << function << " over " << range.name << " at " << std::hexfloat << a.worstArgument;
  }
  return total;
}

// cos of degrees in quad: reduced exactly to a quadrant and at most 45
// degrees first, so that a right angle gives the exact 0 the function must.
Quad quadCosDegrees(double degrees) {
  const Quad d = fabsq(fmodq(static_cast<Quad>(degrees), 360));
  const Quad quarters = roundq(d / 90);
  const Quad radians = (d - 90 * quarters) * (acosq(-1) / 180);
  Quad value = 0;
  switch (static_cast<int>(quarters) % 4) {
    case 0:
      value = cosq(radians);
      break;
    case 1:
      value = -sinq(radians);
      break;
    case 2:
      value = -cosq(radians);
      break;
    default:
      value = sinq(radians);
  }
  return value + 0;  // +0 at a right angle, as the function gives
}

TEST(PortableMathAccuracy, Log10) {
  EXPECT_GE(expectAccurate("log10",
                           {{"the path's values 1e-3 .. 1e3", logUniform(-10, 10), 400000},
                            {"0.5 .. 2", uniform(0.5, 2), 300000},
                            {"every binade, subnormals too", logUniform(-1074, 1024), 300000}},
                           pm::log10, [](double x) { return log10q(x); }),
            1000000 / kShare);
}

TEST(PortableMathAccuracy, Exp10) {
  EXPECT_GE(expectAccurate("exp10",
                           {{"-4 .. 4 (the isolation's terms)", uniform(-4, 4), 400000},
                            {"-0.01 .. 0.01", uniform(-0.01, 0.01), 200000},
                            {"-307 .. 308 (normal results)", uniform(-307, 308), 300000},
                            {"-323 .. -307 (subnormal results)", uniform(-323, -307), 100000}},
                           pm::exp10, [](double x) { return powq(10, x); }),
            1000000 / kShare);
}

TEST(PortableMathAccuracy, Pow) {
  // Two arguments from one: the exponent is drawn from the base's bits.
  const auto exponentOf = [](double x, double lo, double hi) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    return lo + (hi - lo) * static_cast<double>(bits & 0xfffff) / 0x1p20;
  };
  const auto pathPow = [exponentOf](double x) { return pm::pow(x, exponentOf(x, -0.5, 0.5)); };
  const auto pathReference = [exponentOf](double x) { return powq(x, exponentOf(x, -0.5, 0.5)); };
  long total = expectAccurate("pow(x, y in -0.5 .. 0.5)",
                              {{"x 1 .. 100 GHz", uniform(1, 100), 400000},
                               {"x in 2^-60 .. 2^60", logUniform(-60, 60), 300000},
                               {"x in 0.5 .. 2", uniform(0.5, 2), 100000}},
                              pathPow, pathReference);
  const auto widePow = [exponentOf](double x) { return pm::pow(x, exponentOf(x, -40, 40)); };
  const auto wideReference = [exponentOf](double x) { return powq(x, exponentOf(x, -40, 40)); };
  total +=
      expectAccurate("pow(x, y in -40 .. 40)",
                     {{"x in 2^-16 .. 2^16", logUniform(-16, 16), 300000}}, widePow, wideReference);
  EXPECT_GE(total, 1000000 / kShare);
}

TEST(PortableMathAccuracy, CosDegrees) {
  EXPECT_GE(expectAccurate("cosDegrees",
                           {{"-720 .. 720", uniform(-720, 720), 400000},
                            {"-1e6 .. 1e6", uniform(-1e6, 1e6), 300000},
                            {"any size", logUniform(-30, 1000, true), 300000}},
                           pm::cosDegrees, quadCosDegrees),
            1000000 / kShare);
}

TEST(PortableMathAccuracy, Sin) {
  EXPECT_GE(
      expectAccurate("sin",
                     {{"-10 .. 10", uniform(-10, 10), 400000},
                      {"-1e6 .. 1e6 (turns of a Faraday rotation)", uniform(-1e6, 1e6), 300000},
                      {"any size", logUniform(-40, 1024, true), 300000}},
                     pm::sin, [](double x) { return sinq(x); }),
      1000000 / kShare);
}

TEST(PortableMathAccuracy, Tanh) {
  EXPECT_GE(expectAccurate("tanh",
                           {{"-25 .. 25", uniform(-25, 25), 400000},
                            {"-0.1 .. 0.1", uniform(-0.1, 0.1), 300000},
                            {"2^-40 .. 2, either sign", logUniform(-40, 1, true), 300000}},
                           pm::tanh, [](double x) { return tanhq(x); }),
            1000000 / kShare);
}

}  // namespace
