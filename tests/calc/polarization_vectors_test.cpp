// Jones vectors and Stokes parameters of polarization states: the two
// handedness conventions, the physics of the time convention, round trips,
// scale and phase, faults, and the loss as the coupling of two vectors.
#include "calc/polarization_vectors.h"

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>

#include <gtest/gtest.h>

#include "support/float_bits.h"

namespace {

using polloss::Hand;
using polloss::Handedness;
using polloss::JonesVector;
using polloss::PolarizationState;
using polloss::StateOfVector;
using polloss::StokesVector;
using polloss::VectorFault;
using testsupport::bitsOf;
using Complex = std::complex<double>;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kHalfRoot = std::sqrt(0.5);

void expectJones(const JonesVector& actual, const JonesVector& expected) {
  EXPECT_EQ(actual.x, expected.x);
  EXPECT_EQ(actual.y, expected.y);
}

void expectStokes(const StokesVector& actual, const StokesVector& expected) {
  EXPECT_EQ(actual.s0, expected.s0);
  EXPECT_EQ(actual.s1, expected.s1);
  EXPECT_EQ(actual.s2, expected.s2);
  EXPECT_EQ(actual.s3, expected.s3);
}

// The field E(t) = Re{J e^(jwt)} at the phase wt.
std::complex<double> fieldAt(const JonesVector& jones, double phase) {
  const Complex turn = std::polar(1.0, phase);
  return {(jones.x * turn).real(), (jones.y * turn).real()};
}

// +1 when the field turns from x towards y as time goes on (clockwise seen
// looking along z, the direction of propagation: IEEE's right hand), -1 the
// other way: the sign of E(0) x E(dt), sampled.
int turnOf(const JonesVector& jones) {
  const Complex now = fieldAt(jones, 0);
  const Complex later = fieldAt(jones, 0.1);
  const double cross = now.real() * later.imag() - now.imag() * later.real();
  return cross > 0 ? 1 : -1;
}

// The direction of the field's largest excursion over a period, in degrees
// modulo 180: the major axis, sampled every 0.01 degree of phase.
double majorAxisOf(const JonesVector& jones) {
  double longest = -1;
  double angle = 0;
  for (int step = 0; step < 18000; ++step) {
    const Complex field = fieldAt(jones, step * std::numbers::pi / 18000);
    if (std::abs(field) > longest) {
      longest = std::abs(field);
      angle = std::atan2(field.imag(), field.real()) * 180 / std::numbers::pi;
    }
  }
  return angle;
}

// Which vector is right-hand circular in each convention, and the sign of
// s3: the table of polarization_vectors.h and docs/polarization.md.
TEST(PolarizationVectors, TheConventionsSelfTestTable) {
  struct Row {
    Handedness handedness;
    Hand hand;
    JonesVector jones;
    int turn;  // +1: from x towards y (IEEE right-hand)
  };
  const Row rows[] = {
      {Handedness::ieee, Hand::right, {kHalfRoot, Complex(0, -kHalfRoot)}, 1},
      {Handedness::ieee, Hand::left, {kHalfRoot, Complex(0, kHalfRoot)}, -1},
      {Handedness::optics, Hand::right, {kHalfRoot, Complex(0, kHalfRoot)}, -1},
      {Handedness::optics, Hand::left, {kHalfRoot, Complex(0, -kHalfRoot)}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << (row.handedness == Handedness::ieee ? "ieee " : "optics ")
                                    << (row.hand == Hand::right ? "right" : "left"));
    const PolarizationState circular{0, 0, row.hand};
    expectJones(polloss::jonesOf(circular, row.handedness), row.jones);
    EXPECT_EQ(turnOf(row.jones), row.turn);
    // s3 > 0 is right-hand in either convention.
    const double s3 = polloss::stokesOfJones(row.jones, row.handedness).s3;
    EXPECT_NEAR(s3, row.hand == Hand::right ? 1 : -1, 1e-15);
    expectStokes(polloss::stokesOf(circular), {1, 0, 0, row.hand == Hand::right ? 1.0 : -1.0});
    const StateOfVector back = polloss::stateOfJones(row.jones, row.handedness);
    EXPECT_EQ(back.fault, VectorFault::none);
    EXPECT_EQ(back.state.axialRatioDb, 0.0f);
    EXPECT_EQ(back.state.hand, row.hand);
  }
  EXPECT_EQ(polloss::handNamedIn(Hand::right, Handedness::ieee, Handedness::optics), Hand::left);
  EXPECT_EQ(polloss::handNamedIn(Hand::left, Handedness::ieee, Handedness::optics), Hand::right);
  EXPECT_EQ(polloss::handNamedIn(Hand::left, Handedness::optics, Handedness::optics), Hand::left);
  EXPECT_EQ(polloss::handNamedIn(Hand::none, Handedness::optics, Handedness::ieee), Hand::none);
}

// The vector of an elliptical state turns its field in the hand named and
// has its largest excursion along the tilt.
TEST(PolarizationVectors, TheFieldTurnsByTheHandAlongTheTilt) {
  const PolarizationState states[] = {
      {3, 30, Hand::right}, {3, 30, Hand::left}, {10, -60, Hand::right}, {1, 100, Hand::left}};
  for (const PolarizationState& state : states) {
    SCOPED_TRACE(testing::Message() << state.axialRatioDb << "@" << state.tiltDeg);
    const JonesVector ieee = polloss::jonesOf(state, Handedness::ieee);
    EXPECT_EQ(turnOf(ieee), state.hand == Hand::right ? 1 : -1);
    EXPECT_EQ(turnOf(polloss::jonesOf(state, Handedness::optics)), -turnOf(ieee));
    EXPECT_NEAR(std::remainder(majorAxisOf(ieee) - state.tiltDeg, 180.0), 0, 0.02);
  }
}

TEST(PolarizationVectors, StokesOfJonesVectors) {
  struct Case {
    JonesVector jones;
    Handedness handedness;
    StokesVector stokes;
  };
  const Case cases[] = {
      {{1, Complex(0, -1)}, Handedness::ieee, {2, 0, 0, 2}},
      {{1, Complex(0, -1)}, Handedness::optics, {2, 0, 0, -2}},
      {{1, 1}, Handedness::ieee, {2, 0, 2, 0}},
      {{3, 0}, Handedness::ieee, {9, 9, 0, 0}},
      {{0, Complex(0, 2)}, Handedness::ieee, {4, -4, 0, 0}},
      {{Complex(1, 1), Complex(1, -1)}, Handedness::ieee, {4, 0, 0, 4}},
  };
  for (const Case& c : cases) {
    expectStokes(polloss::stokesOfJones(c.jones, c.handedness), c.stokes);
  }
  EXPECT_TRUE(std::isnan(polloss::stokesOfJones({kNaN, 1}).s0));
}

TEST(PolarizationVectors, ExactOnTheAxes) {
  expectJones(polloss::jonesOf({kInf, 0, Hand::none}), {1, 0});
  expectJones(polloss::jonesOf({kInf, 90, Hand::none}), {0, 1});
  expectJones(polloss::jonesOf({kInf, -90, Hand::none}), {0, -1});
  expectJones(polloss::jonesOf({kInf, 180, Hand::left}), {-1, 0});
  expectJones(polloss::jonesOf({0, 90, Hand::right}), {Complex(0, kHalfRoot), kHalfRoot});
  expectStokes(polloss::stokesOf({kInf, 0, Hand::none}), {1, 1, 0, 0});
  expectStokes(polloss::stokesOf({kInf, 45, Hand::none}), {1, 0, 1, 0});
  expectStokes(polloss::stokesOf({kInf, 90, Hand::right}), {1, -1, 0, 0});
  expectStokes(polloss::stokesOf({kInf, -45, Hand::none}), {1, 0, -1, 0});
  expectStokes(polloss::stokesOf({kInf, 405, Hand::none}), {1, 0, 1, 0});
  expectStokes(polloss::stokesOf({0, 0, Hand::left}), {1, 0, 0, -1});
  struct Case {
    StokesVector stokes;
    PolarizationState state;
  };
  const Case cases[] = {
      {{1, 0, 0, 1}, {0, 0, Hand::right}},      {{2, 0, 2, 0}, {kInf, 45, Hand::none}},
      {{1, -1, 0, 0}, {kInf, 90, Hand::none}},  {{1, -1, -0.0, 0}, {kInf, 90, Hand::none}},
      {{1, 0, -1, 0}, {kInf, -45, Hand::none}}, {{1, 1, -0.0, 0}, {kInf, 0, Hand::none}},
      {{10, 0, 0, -5}, {0, 0, Hand::left}},     {{5, 4, 0, 3}, {9.542425f, 0, Hand::right}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.stokes.s0 << " " << c.stokes.s1 << " " << c.stokes.s2 << " " << c.stokes.s3);
    const StateOfVector read = polloss::stateOfStokes(c.stokes);
    EXPECT_EQ(read.fault, VectorFault::none);
    EXPECT_EQ(bitsOf(read.state.axialRatioDb), bitsOf(c.state.axialRatioDb));
    EXPECT_EQ(bitsOf(read.state.tiltDeg), bitsOf(c.state.tiltDeg));
    EXPECT_EQ(read.state.hand, c.state.hand);
  }
}

// A float and its neighbours: the round trips below rest on double
// computations, then one rounding to float.
void expectWithinAnUlp(float actual, float expected) {
  EXPECT_TRUE(actual == expected || actual == std::nextafter(expected, kInf) ||
              actual == std::nextafter(expected, -kInf))
      << actual << " vs " << expected;
}

// The tilt read back, modulo 180 degrees, within a float step of the tilt.
void expectSameTilt(float actual, float expected, double slack = 0) {
  const double turn = std::remainder(static_cast<double>(actual) - expected, 180.0);
  EXPECT_LE(std::fabs(turn), 2e-5 * std::fmax(std::fabs(expected), 1.0) + slack)
      << actual << " vs " << expected;
}

TEST(PolarizationVectors, StatesSurviveARoundTrip) {
  const float ratios[] = {1e-9f, 1e-6f, 0.01f, 0.5f, 3, 9.542425f, 20, 40, 100, 300, 700};
  const float tilts[] = {-89.5f, -45, -10, 0, 12.5f, 33.3f, 45, 60, 90};
  for (float ratio : ratios) {
    for (float tilt : tilts) {
      for (Hand hand : {Hand::right, Hand::left}) {
        const PolarizationState state{ratio, tilt, hand};
        SCOPED_TRACE(testing::Message()
                     << ratio << "@" << tilt << " hand " << static_cast<int>(hand));
        // A unit Jones vector holds a near-circular ellipse in the difference
        // of two components near sqrt(1/2), each carrying 2^-53 of rounding:
        // the axial ratio (about 0.23 dB per unit of that difference) and
        // the tilt keep an absolute accuracy of about 1e-15 dB and
        // 3e-14 / ratio degrees.
        for (Handedness handedness : {Handedness::ieee, Handedness::optics}) {
          const StateOfVector viaJones =
              polloss::stateOfJones(polloss::jonesOf(state, handedness), handedness);
          ASSERT_EQ(viaJones.fault, VectorFault::none);
          EXPECT_NEAR(viaJones.state.axialRatioDb, ratio, std::fmax(ratio * 0x1p-23, 1e-14));
          expectSameTilt(viaJones.state.tiltDeg, tilt, 1e-13 / ratio);
          EXPECT_EQ(viaJones.state.hand, hand);
        }
        const StateOfVector viaStokes = polloss::stateOfStokes(polloss::stokesOf(state));
        ASSERT_EQ(viaStokes.fault, VectorFault::none);
        expectWithinAnUlp(viaStokes.state.axialRatioDb, ratio);
        expectSameTilt(viaStokes.state.tiltDeg, tilt);
        EXPECT_EQ(viaStokes.state.hand, hand);
      }
    }
  }
  // Linear and circular states come back exactly.
  for (float tilt : {0.0f, 45.0f, 90.0f, -45.0f}) {
    const StateOfVector linear = polloss::stateOfJones(polloss::jonesOf({kInf, tilt, Hand::none}));
    EXPECT_EQ(linear.state.axialRatioDb, kInf);
    EXPECT_EQ(linear.state.tiltDeg, tilt);
    EXPECT_EQ(linear.state.hand, Hand::none);
    const StateOfVector circular = polloss::stateOfJones(polloss::jonesOf({0, tilt, Hand::left}));
    EXPECT_EQ(circular.state.axialRatioDb, 0.0f);
    EXPECT_EQ(circular.state.tiltDeg, 0.0f);
    EXPECT_EQ(circular.state.hand, Hand::left);
  }
}

TEST(PolarizationVectors, AnyLengthAndPhaseGiveOneState) {
  const PolarizationState state{4.5f, 25, Hand::right};
  const JonesVector unit = polloss::jonesOf(state);
  const StateOfVector expected = polloss::stateOfJones(unit);
  const Complex factors[] = {2.0,   -1.0,   Complex(0, 1), std::polar(3.0, 1.234),
                             1e300, 1e-300, 0x1p-1000,     Complex(-1e-200, 1e-200)};
  for (const Complex& factor : factors) {
    SCOPED_TRACE(factor);
    const StateOfVector scaled = polloss::stateOfJones({unit.x * factor, unit.y * factor});
    ASSERT_EQ(scaled.fault, VectorFault::none);
    expectWithinAnUlp(scaled.state.axialRatioDb, expected.state.axialRatioDb);
    expectWithinAnUlp(scaled.state.tiltDeg, expected.state.tiltDeg);
    EXPECT_EQ(scaled.state.hand, Hand::right);
  }
  // Subnormal components, exact: right-hand circular.
  const double tiny = 3 * std::numeric_limits<double>::denorm_min();
  const StateOfVector subnormal = polloss::stateOfJones({tiny, Complex(0, -tiny)});
  EXPECT_EQ(subnormal.state.axialRatioDb, 0.0f);
  EXPECT_EQ(subnormal.state.hand, Hand::right);
  // Stokes parameters of any scale, and with an unpolarized part.
  const StokesVector stokes = polloss::stokesOf(state);
  for (double scale : {1e300, 1e-300, 3.0}) {
    for (double extra : {0.0, 0.5}) {
      const StateOfVector read = polloss::stateOfStokes(
          {(stokes.s0 + extra) * scale, stokes.s1 * scale, stokes.s2 * scale, stokes.s3 * scale});
      ASSERT_EQ(read.fault, VectorFault::none) << scale << " " << extra;
      expectWithinAnUlp(read.state.axialRatioDb, expected.state.axialRatioDb);
      expectWithinAnUlp(read.state.tiltDeg, expected.state.tiltDeg);
    }
  }
}

TEST(PolarizationVectors, VectorsWithoutAState) {
  const double inf = std::numeric_limits<double>::infinity();
  struct JonesCase {
    JonesVector jones;
    VectorFault fault;
  };
  const JonesCase jonesCases[] = {
      {{kNaN, 1}, VectorFault::notFinite},
      {{1, Complex(0, inf)}, VectorFault::notFinite},
      {{0, 0}, VectorFault::noPolarization},
      {{0, Complex(0, -0.0)}, VectorFault::noPolarization},
      {{0, std::numeric_limits<double>::denorm_min()}, VectorFault::none},
  };
  for (const JonesCase& c : jonesCases) {
    EXPECT_EQ(polloss::stateOfJones(c.jones).fault, c.fault) << c.jones.x << " " << c.jones.y;
  }
  struct StokesCase {
    StokesVector stokes;
    VectorFault fault;
  };
  const StokesCase stokesCases[] = {
      {{1, 0, 0, kNaN}, VectorFault::notFinite},
      {{inf, 1, 0, 0}, VectorFault::notFinite},
      {{0, 0, 0, 0}, VectorFault::noPolarization},
      {{1, 0, 0, 0}, VectorFault::noPolarization},  // unpolarized
      {{0, 1, 0, 0}, VectorFault::overPolarized},   // s0 left out
      {{1, 0, 0, 2}, VectorFault::overPolarized},
      {{-1, 0, 0, 1}, VectorFault::overPolarized},
      {{1 - 2e-6, 0, 1, 0}, VectorFault::overPolarized},
      {{1 - 5e-7, 0, 1, 0}, VectorFault::none},  // single-precision rounding
      {{2, 0, 1, 0}, VectorFault::none},         // half polarized
  };
  for (const StokesCase& c : stokesCases) {
    const StokesVector& s = c.stokes;
    const StateOfVector read = polloss::stateOfStokes(s);
    EXPECT_EQ(read.fault, c.fault) << s.s0 << " " << s.s1 << " " << s.s2 << " " << s.s3;
    if (c.fault != VectorFault::none) {
      EXPECT_EQ(read.state.hand, Hand::none);
    }
  }
  // A state with a fault has no vector.
  EXPECT_TRUE(std::isnan(polloss::jonesOf({3, 0, Hand::none}).x.real()));
  EXPECT_TRUE(std::isnan(polloss::stokesOf({-3, 0, Hand::right}).s3));
}

// [1, 1]/sqrt2, linear at 45 degrees, against [1, 0], horizontal: 3.0103 dB.
TEST(PolarizationVectors, TwoLinearJonesVectorsAt45Degrees) {
  const StateOfVector diagonal = polloss::stateOfJones({kHalfRoot, kHalfRoot});
  const StateOfVector horizontal = polloss::stateOfJones({1, 0});
  ASSERT_EQ(diagonal.fault, VectorFault::none);
  EXPECT_EQ(diagonal.state.tiltDeg, 45.0f);
  EXPECT_TRUE(polloss::isLinear(diagonal.state));
  const float factor = polloss::factorBetween(diagonal.state, horizontal.state);
  EXPECT_EQ(factor, 0.5f);
  EXPECT_EQ(bitsOf(polloss::factorToDbQuiet(factor)), bitsOf(-3.0103f));
}

// The loss between two states is the power coupling |<J_xmit, J_recr>|^2 of
// their unit Jones vectors in the link frame, hands and all: the model's
// same-sense rule is the physics of two vectors of one hand. The float model
// rounds each linear ratio and rho to float: about 1e-7 of the factor, and
// near a null, where the factor is the square of a small amplitude, a few
// 2^-24 of that amplitude (2^-21 sqrt(F) in all).
TEST(PolarizationVectors, TheLossIsTheCouplingOfTwoJonesVectors) {
  std::mt19937_64 random(20240601);
  std::uniform_real_distribution<float> ratio(0, 30);
  std::uniform_real_distribution<float> tilt(-180, 180);
  int compared = 0;
  for (int i = 0; i < 4000; ++i) {
    const Hand handX = (i & 1) != 0 ? Hand::right : Hand::left;
    const Hand handR = (i & 2) != 0 ? Hand::right : Hand::left;
    PolarizationState xmit{ratio(random), tilt(random), handX};
    PolarizationState recr{ratio(random), tilt(random), handR};
    if (i % 10 == 0) xmit = {kInf, xmit.tiltDeg, Hand::none};
    if (i % 7 == 0) recr.axialRatioDb = 0;
    for (Handedness handedness : {Handedness::ieee, Handedness::optics}) {
      const JonesVector a = polloss::jonesOf(xmit, handedness);
      const JonesVector b = polloss::jonesOf(recr, handedness);
      const double coupling = std::norm(std::conj(a.x) * b.x + std::conj(a.y) * b.y);
      if (coupling < 1e-12) continue;
      EXPECT_NEAR(polloss::factorBetween(xmit, recr), coupling,
                  coupling * 1e-6 + 0x1p-21 * std::sqrt(coupling))
          << xmit.axialRatioDb << "@" << xmit.tiltDeg << " / " << recr.axialRatioDb << "@"
          << recr.tiltDeg;
      ++compared;
    }
  }
  EXPECT_GT(compared, 7000);
}

}  // namespace
