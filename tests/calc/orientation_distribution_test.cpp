// The loss over a uniformly random relative tilt: its quantiles, the
// probability of a worse loss, the median, against the bounds, the closed
// form and a Monte Carlo sample of the model itself.
#include "calc/orientation_distribution.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "support/float_bits.h"

#include "calc/physical_limits.h"

namespace {

using polloss::factorAtTilt;
using polloss::LossFactors;
using polloss::PolarizationTerms;
using polloss::probabilityBelowFactor;
using polloss::quantileFactor;
using polloss::SenseCode;
using testsupport::bitsOf;

constexpr SenseCode kRI = 0x4952;
constexpr SenseCode kLE = 0x454C;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Pair {
  float xmitDb;
  float recrDb;
  SenseCode senseRecr;
};

// Ordinary pairs, a near null, p < 0 (a negative axial ratio), p = 0, and
// the physical limits: two linear antennas, linear against 3 dB, two
// opposite circular antennas, a circular one against -3 dB of opposite
// sense, and factorMinus exactly 0.
const Pair kPairs[] = {
    {3, 3, kRI},    {3, 3, kLE},
    {40, 40, kLE},  {1, 2, kLE},
    {10, 3, kRI},   {10, 3, kLE},
    {-3, 6, kRI},   {-3, 6, kLE},
    {0, 6, kLE},    {kInf, kInf, kRI},
    {kInf, 3, kLE}, {0, 0, kLE},
    {0, -3, kLE},   {9.542425f, 9.542425f, kLE},
};

PolarizationTerms termsOf(const Pair& pair) {
  return polloss::limitTermsOf(pair.xmitDb, pair.recrDb, kRI, pair.senseRecr);
}

struct Range {
  float lo;
  float hi;
};

Range rangeOf(const PolarizationTerms& terms) {
  const LossFactors bounds = polloss::lossFactorsOf(terms);
  return {std::fmin(bounds.factorPlus, bounds.factorMinus),
          std::fmax(bounds.factorPlus, bounds.factorMinus)};
}

#define TRACE_PAIR(c)                                                                   \
  SCOPED_TRACE(testing::Message() << (c).xmitDb << "/" << (c).recrDb << " " << std::hex \
                                  << (c).senseRecr)

TEST(OrientationDistribution, TheEndsAreTheBoundsBitForBit) {
  for (const Pair& c : kPairs) {
    TRACE_PAIR(c);
    const PolarizationTerms terms = termsOf(c);
    const Range range = rangeOf(terms);
    EXPECT_EQ(bitsOf(quantileFactor(terms, 0)), bitsOf(range.lo));
    EXPECT_EQ(bitsOf(quantileFactor(terms, 1)), bitsOf(range.hi));
    // No loss is worse than the worse bound, every one is worse than the
    // better bound (but for a constant loss), in factors and in dB.
    EXPECT_EQ(probabilityBelowFactor(terms, range.lo), 0.0f);
    EXPECT_EQ(polloss::probabilityWorseThanDb(terms, polloss::factorToDbQuiet(range.lo)), 0.0f);
    if (range.lo < range.hi) {
      EXPECT_EQ(probabilityBelowFactor(terms, range.hi), 1.0f);
      EXPECT_EQ(polloss::probabilityWorseThanDb(terms, polloss::factorToDbQuiet(range.hi)), 1.0f);
    }
  }
}

TEST(OrientationDistribution, TheMedianIsTheMeanAndHalvesTheOrientations) {
  for (const Pair& c : kPairs) {
    TRACE_PAIR(c);
    const PolarizationTerms terms = termsOf(c);
    const float median = polloss::medianFactor(terms);
    EXPECT_EQ(bitsOf(median), bitsOf(polloss::meanFactor(terms)));
    EXPECT_EQ(bitsOf(quantileFactor(terms, 0.5f)), bitsOf(median));
    const Range range = rangeOf(terms);
    // A, B cos(2 tau) and the arcsine law: F = A splits [lo, hi] in half of
    // the orientations; A carries the float roundings of the mean and of
    // the bounds.
    if (range.lo < range.hi) {
      EXPECT_NEAR(probabilityBelowFactor(terms, median), 0.5, 1e-6);
    }
  }
}

// The probability at the quantile is q again, to the resolution of the
// quantile: its tilt is a float (a step of up to 3.8e-6 degree, 4.3e-8 of
// probability) and its factor is rounded to float, which moves the
// probability by that rounding times dP/dF = 2 / (pi (hi - lo) sin(pi q)).
TEST(OrientationDistribution, QuantileAndProbabilityAreInverses) {
  const float qs[] = {0.001f, 0.01f, 0.1f, 0.2f, 1.0f / 3, 0.5f, 0.6f, 0.9f, 0.99f, 0.999f};
  int compared = 0;
  for (const Pair& c : kPairs) {
    TRACE_PAIR(c);
    const PolarizationTerms terms = termsOf(c);
    const Range range = rangeOf(terms);
    if (!(range.lo < range.hi)) continue;
    for (float q : qs) {
      const float factor = quantileFactor(terms, q);
      const double slope =
          2 / (std::numbers::pi * (range.hi - range.lo) * std::sin(std::numbers::pi * q));
      const double tolerance = 1e-7 + slope * factor * 0x1p-22;
      EXPECT_NEAR(probabilityBelowFactor(terms, factor), q, tolerance) << q;
      ++compared;
    }
  }
  EXPECT_GT(compared, 100);
}

TEST(OrientationDistribution, QuantilesRiseWithTheProbability) {
  for (const Pair& c : kPairs) {
    TRACE_PAIR(c);
    const PolarizationTerms terms = termsOf(c);
    float previous = quantileFactor(terms, 0);
    for (int k = 1; k <= 4096; ++k) {
      const float factor = quantileFactor(terms, static_cast<float>(k) / 4096);
      EXPECT_GE(factor, previous) << k;
      previous = factor;
    }
  }
}

// The quantile is the factor at a float tilt 90 (1 - q): rounding that tilt
// moves it by up to half a float step, 2^-18 degree below 128 degrees, which
// moves sin^2 by sin(pi q) times that step in radians.
TEST(OrientationDistribution, TwoLinearAntennasFollowTheClosedForm) {
  const PolarizationTerms terms = polloss::limitTermsOf(kInf, kInf, kRI, kRI);
  const double halfStep = 0x1p-18 * std::numbers::pi / 180;
  for (float q : {0.001f, 0.01f, 0.25f, 0.5f, 0.8f, 0.999f}) {
    const double angle = std::numbers::pi / 2 * q;
    const double expected = std::sin(angle) * std::sin(angle);
    EXPECT_NEAR(quantileFactor(terms, q), expected,
                expected * 0x1p-22 + std::sin(2 * angle) * halfStep)
        << q;
  }
  for (float factor : {1e-6f, 0.01f, 0.25f, 0.5f, 0.9f}) {
    const double expected =
        2 / std::numbers::pi * std::asin(std::sqrt(static_cast<double>(factor)));
    EXPECT_NEAR(probabilityBelowFactor(terms, factor), expected, expected * 0x1p-22) << factor;
  }
  EXPECT_EQ(probabilityBelowFactor(terms, 0.5f), 0.5f);
  EXPECT_NEAR(polloss::probabilityWorseThanDb(terms, -20), 2 / std::numbers::pi * std::asin(0.1),
              1e-7);
  EXPECT_EQ(polloss::probabilityWorseThanDb(terms, -kInf), 0.0f);
  EXPECT_EQ(polloss::probabilityWorseThanDb(terms, 0), 1.0f);
  EXPECT_EQ(polloss::probabilityWorseThanDb(terms, 3), 1.0f);
}

TEST(OrientationDistribution, LimitsConstantsAndNaN) {
  // Two opposite circular antennas: -inf dB at every orientation.
  const PolarizationTerms null = polloss::limitTermsOf(0, 0, kRI, kLE);
  for (float q : {0.0f, 0.3f, 0.5f, 1.0f}) {
    EXPECT_EQ(bitsOf(quantileFactor(null, q)), bitsOf(0.0f)) << q;
  }
  EXPECT_EQ(polloss::probabilityWorseThanDb(null, -kInf), 0.0f);
  EXPECT_EQ(polloss::probabilityWorseThanDb(null, -300), 1.0f);
  EXPECT_EQ(probabilityBelowFactor(null, 0), 0.0f);
  EXPECT_EQ(probabilityBelowFactor(null, std::numeric_limits<float>::denorm_min()), 1.0f);

  // p = 0 (a circular antenna): one loss at every orientation.
  const PolarizationTerms constant = polloss::limitTermsOf(0, 6, kRI, kLE);
  const float only = polloss::lossFactorsOf(constant).factorPlus;
  for (float q : {0.0f, 0.1f, 0.5f, 0.7f, 1.0f}) {
    EXPECT_EQ(bitsOf(quantileFactor(constant, q)), bitsOf(only)) << q;
  }
  EXPECT_EQ(probabilityBelowFactor(constant, only), 0.0f);
  EXPECT_EQ(probabilityBelowFactor(constant, std::nextafter(only, 1.0f)), 1.0f);
  EXPECT_EQ(probabilityBelowFactor(constant, std::nextafter(only, 0.0f)), 0.0f);

  // p < 0: the plus factor is the worse bound.
  const PolarizationTerms negative = polloss::limitTermsOf(-3, 6, kRI, kRI);
  EXPECT_EQ(bitsOf(quantileFactor(negative, 0)),
            bitsOf(polloss::lossFactorsOf(negative).factorPlus));

  const PolarizationTerms terms = polloss::computePolarizationTerms(3, 3, kRI, kLE);
  for (float q : {-0.1f, 1.1f, kNaN, kInf}) {
    EXPECT_TRUE(std::isnan(quantileFactor(terms, q))) << q;
  }
  EXPECT_TRUE(std::isnan(probabilityBelowFactor(terms, kNaN)));
  EXPECT_TRUE(std::isnan(polloss::probabilityWorseThanDb(terms, kNaN)));
  const PolarizationTerms none = polloss::limitTermsOf(kNaN, 3, kRI, kRI);
  EXPECT_TRUE(std::isnan(quantileFactor(none, 0.3f)));
  EXPECT_TRUE(std::isnan(polloss::medianFactor(none)));
  EXPECT_TRUE(std::isnan(probabilityBelowFactor(none, 0.5f)));
  EXPECT_TRUE(std::isnan(polloss::probabilityWorseThanDb(none, -3)));
}

// The model sampled at 200 000 uniformly random tilts (a fixed seed): the
// fraction of losses worse than a level is the probability within five
// standard errors sqrt(q (1 - q) / n), and the sample mean is the mean
// factor within five of its standard errors, |B| / sqrt(2 n).
TEST(OrientationDistribution, AMonteCarloSampleOfTheModelAgrees) {
  constexpr int kSamples = 200000;
  std::mt19937_64 random(424242);
  std::uniform_real_distribution<double> tilt(0, 180);
  const Pair pairs[] = {{3, 3, kLE}, {10, 3, kRI}, {1, 2, kLE}, {kInf, kInf, kRI}, {-3, 6, kLE}};
  for (const Pair& c : pairs) {
    TRACE_PAIR(c);
    const PolarizationTerms terms = termsOf(c);
    std::vector<float> factors(kSamples);
    double sum = 0;
    for (float& factor : factors) {
      factor = factorAtTilt(terms, static_cast<float>(tilt(random)));
      sum += factor;
    }
    for (float q : {0.02f, 0.25f, 0.5f, 0.75f, 0.98f}) {
      const float level = quantileFactor(terms, q);
      const float levelDb = polloss::factorToDbQuiet(level);
      long below = 0;
      long worse = 0;
      for (float factor : factors) {
        below += factor < level ? 1 : 0;
        worse += polloss::factorToDbQuiet(factor) < levelDb ? 1 : 0;
      }
      const double error = 5 * std::sqrt(q * (1 - q) / kSamples);
      EXPECT_NEAR(static_cast<double>(below) / kSamples, probabilityBelowFactor(terms, level),
                  error)
          << q;
      EXPECT_NEAR(static_cast<double>(worse) / kSamples,
                  polloss::probabilityWorseThanDb(terms, levelDb), error)
          << q;
      EXPECT_NEAR(static_cast<double>(below) / kSamples, q, error) << q;
    }
    const Range range = rangeOf(terms);
    const double halfWidth = (range.hi - range.lo) / 2.0;
    EXPECT_NEAR(sum / kSamples, polloss::meanFactor(terms),
                5 * halfWidth / std::sqrt(2.0 * kSamples));
  }
}

}  // namespace
