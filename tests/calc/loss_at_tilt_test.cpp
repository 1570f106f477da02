// The factor at a tilt between the major axes and the orientation average,
// checked against the bounds, against their symmetries and against an
// independent coupling of two Jones vectors.
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "support/fatal_error_of.h"
#include "support/float_bits.h"

#include "base/fatal_error.h"
#include "calc/loss_model.h"

namespace {

using polloss::computePolarizationTerms;
using polloss::factorAtTilt;
using polloss::LossFactors;
using polloss::PolarizationTerms;
using polloss::SenseCode;
using testsupport::bitsOf;

constexpr SenseCode kRI = 0x4952;
constexpr SenseCode kLE = 0x454C;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Pair {
  float xmitDb;
  float recrDb;
  SenseCode senseXmit;
  SenseCode senseRecr;
};

// Ordinary pairs, negative axial ratios (p < 0), the cross-polar nulls of
// equal ratios and opposite senses, and every degenerate kind of bound.
const Pair kPairs[] = {
    {3, 3, kRI, kRI},
    {3, 3, kRI, kLE},                  // maxLoss -167.09: a near null
    {40, 40, kRI, kLE},                // -157.69
    {0.001f, 0.001f, kRI, kLE},        // -234.34
    {1, 2, kRI, kLE},
    {10, 3, kLE, kLE},
    {10, 3, kLE, kRI},
    {-3, 6, kRI, kRI},                 // p < 0: factorPlus is the smaller bound
    {-3, 6, kRI, kLE},
    {0, 6, kRI, kLE},                  // p = 0: every tilt gives the same factor
    {160, 3, kRI, kRI},                // rho exactly 1
    {9.542425f, 9.542425f, kRI, kLE},  // factorMinus exactly 0
    {200, 200, kRI, kRI},              // both rho 1: factorMinus exactly 0
    {800, 3, kRI, kRI},                // factorPlus NaN
    {0.0000005f, 0, kRI, kLE},         // rho 0 inverted: both NaN
};

// The same float, NaN included: a NaN's payload is not part of the contract.
void expectSameFloat(float actual, float expected) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << actual;
  } else {
    EXPECT_EQ(bitsOf(actual), bitsOf(expected)) << actual << " vs " << expected;
  }
}

TEST(LossAtTilt, EveryMultipleOfNinetyDegreesGivesTheBoundBitForBit) {
  // Far out, fmod is still exact: 94371840 = 180 * 2^19 and
  // 23592870 = 90 * (2^18 - 1) are floats.
  const float aligned[] = {0, -0.0f, 180, -180, 360, 540, -720, 94371840.0f};
  const float crossed[] = {90, -90, 270, -270, 450, 630, -990, 23592870.0f};
  for (const Pair& c : kPairs) {
    SCOPED_TRACE(testing::Message() << c.xmitDb << "/" << c.recrDb << " " << std::hex
                                    << c.senseXmit << "/" << c.senseRecr);
    PolarizationTerms terms = computePolarizationTerms(c.xmitDb, c.recrDb, c.senseXmit, c.senseRecr);
    LossFactors bounds = polloss::computeLossFactors(c.xmitDb, c.recrDb, c.senseXmit, c.senseRecr);
    for (float tilt : aligned) {
      SCOPED_TRACE(tilt);
      expectSameFloat(factorAtTilt(terms, tilt), bounds.factorPlus);
    }
    for (float tilt : crossed) {
      SCOPED_TRACE(tilt);
      expectSameFloat(factorAtTilt(terms, tilt), bounds.factorMinus);
    }
  }
}

TEST(LossAtTilt, LossInDbAtTheQuadrantsIsTheBoundOrItsMathError) {
  for (const Pair& c : kPairs) {
    SCOPED_TRACE(testing::Message() << c.xmitDb << "/" << c.recrDb);
    LossFactors bounds = polloss::computeLossFactors(c.xmitDb, c.recrDb, c.senseXmit, c.senseRecr);
    const float tilts[] = {0, 90, -270};
    const float factors[] = {bounds.factorPlus, bounds.factorMinus, bounds.factorMinus};
    for (int i = 0; i < 3; ++i) {
      auto atTilt = [&] {
        return polloss::computeLossAtTilt(c.xmitDb, c.recrDb, c.senseXmit, c.senseRecr, tilts[i]);
      };
      switch (polloss::factorFaultOf(factors[i])) {
        case polloss::FactorFault::none:
          EXPECT_EQ(bitsOf(atTilt()), bitsOf(polloss::factorToDb(factors[i]))) << tilts[i];
          break;
        case polloss::FactorFault::zero:
          EXPECT_EQ(testsupport::mathErrorOf(atTilt).number, 6202) << tilts[i];
          break;
        case polloss::FactorFault::notANumber:
          EXPECT_EQ(testsupport::mathErrorOf(atTilt).number, 6201) << tilts[i];
          break;
      }
    }
  }
  // The printed example: 3 dB / 3 dB opposite senses, its bounds.
  EXPECT_EQ(bitsOf(polloss::computeLossAtTilt(3, 3, kRI, kLE, 0)),
            bitsOf(polloss::computeLossBounds(3, 3, kRI, kLE).minLossDb));
  EXPECT_EQ(bitsOf(polloss::computeLossAtTilt(3, 3, kRI, kLE, 90)),
            bitsOf(polloss::computeLossBounds(3, 3, kRI, kLE).maxLossDb));
}

TEST(LossAtTilt, TheFactorIsEvenAndHasAPeriodOf180Degrees) {
  const float tilts[] = {0.1f, 1e-30f, 12.5f, 30, 44.99f, 45, 45.01f, 60, 89.9f, 89.999f, 123.456f,
                         1000.25f, -7.75f, 179.9f};
  for (const Pair& c : kPairs) {
    PolarizationTerms terms = computePolarizationTerms(c.xmitDb, c.recrDb, c.senseXmit, c.senseRecr);
    for (float tilt : tilts) {
      SCOPED_TRACE(testing::Message() << c.xmitDb << "/" << c.recrDb << " at " << tilt);
      const float f = factorAtTilt(terms, tilt);
      expectSameFloat(factorAtTilt(terms, -tilt), f);
      // Only tilts whose shifted value is itself a float: rounded neither in
      // double (the sum less the shift gives the tilt back) nor in float.
      for (double shift : {180.0, -180.0, 360.0, 1800.0}) {
        const double sum = tilt + shift;
        if (sum - shift == tilt && static_cast<float>(sum) == sum) {
          expectSameFloat(factorAtTilt(terms, static_cast<float>(sum)), f);
        }
      }
      const double mirrored = 180.0 - tilt;
      if (180.0 - mirrored == tilt && static_cast<float>(mirrored) == mirrored) {
        expectSameFloat(factorAtTilt(terms, static_cast<float>(mirrored)), f);
      }
    }
  }
}

TEST(LossAtTilt, ATiltWithNoAngleGivesNaNAndTheDomainError) {
  PolarizationTerms terms = computePolarizationTerms(3, 3, kRI, kLE);
  for (float tilt : {kNaN, kInf, -kInf}) {
    EXPECT_TRUE(std::isnan(factorAtTilt(terms, tilt))) << tilt;
    polloss::MathError error = testsupport::mathErrorOf(
        [&] { polloss::computeLossAtTilt(3, 3, kRI, kLE, tilt); });
    EXPECT_EQ(error.number, 6201) << tilt;
  }
  // The largest float is a multiple of 180: it has an angle, aligned.
  EXPECT_EQ(bitsOf(factorAtTilt(terms, std::numeric_limits<float>::max())),
            bitsOf(polloss::lossFactorsOf(terms).factorPlus));
}

// The tilt factor at tilt degrees, as the float result of the test's double
// value: of two floats around `value` the function may give the nearer, or
// either one when value lies within `relative` of the midpoint.
void expectRoundedFrom(float actual, double value, double relative) {
  const auto nearest = static_cast<float>(value);
  const double slack = std::fabs(value) * relative;
  const auto below = static_cast<float>(value - slack);
  const auto above = static_cast<float>(value + slack);
  EXPECT_TRUE(actual == nearest || actual == below || actual == above)
      << actual << " is not " << value << " rounded to float";
}

TEST(LossAtTilt, MeanFactorLiesBetweenTheBoundsAndIsTheMeanOverAUniformGrid) {
  // 1440 tilts k/8 degrees (every one a float) over one period of 180
  // degrees. F is a constant plus a cos(2 tilt) term, and an equally spaced
  // grid over a period averages that term to exactly 0, so the grid mean is
  // the mean factor. Both divide by the same rounded normProduct; each F is
  // then rounded to float (2^-24 relative of at most twice the mean), and so
  // is the mean factor: tolerance 2^-22 relative.
  constexpr int kSteps = 1440;
  for (const Pair& c : kPairs) {
    SCOPED_TRACE(testing::Message() << c.xmitDb << "/" << c.recrDb << " " << std::hex
                                    << c.senseXmit << "/" << c.senseRecr);
    PolarizationTerms terms = computePolarizationTerms(c.xmitDb, c.recrDb, c.senseXmit, c.senseRecr);
    LossFactors bounds = polloss::lossFactorsOf(terms);
    const float mean = polloss::meanFactor(terms);
    if (std::isnan(bounds.factorPlus) || std::isnan(bounds.factorMinus)) {
      EXPECT_TRUE(std::isnan(mean));
      continue;
    }
    EXPECT_GE(mean, std::fmin(bounds.factorPlus, bounds.factorMinus));
    EXPECT_LE(mean, std::fmax(bounds.factorPlus, bounds.factorMinus));
    double sum = 0;
    for (int k = 0; k < kSteps; ++k) sum += factorAtTilt(terms, static_cast<float>(k) / 8);
    EXPECT_NEAR(sum / kSteps, mean, std::ldexp(static_cast<double>(mean), -22));
  }
  EXPECT_EQ(polloss::meanFactor(computePolarizationTerms(200, 200, kRI, kRI)), 0.5f);
  EXPECT_TRUE(std::isnan(polloss::meanFactor(computePolarizationTerms(800, 3, kRI, kRI))));
  EXPECT_EQ(testsupport::mathErrorOf([] { polloss::computeMeanLoss(800, 3, kRI, kRI); }).number,
            6201);
  EXPECT_EQ(bitsOf(polloss::computeMeanLoss(3, 3, kRI, kLE)),
            bitsOf(polloss::factorToDb(polloss::meanFactor(computePolarizationTerms(3, 3, kRI, kLE)))));
}

// The power coupling of two antennas computed from Jones vectors in the
// linear x/y basis, all in double, with none of the model's algebra: an
// ellipse of rho has half-axes 1 + rho along its major axis and 1 - rho along
// the minor one, a quarter period later for sense +1 and earlier for -1 (a
// rho above 1, the model's inverted rho, makes 1 - rho negative and so turns
// the sense by itself). The receiver's ellipse is turned by the tilt.
// Unnormalised vectors: the result is |<t, r>|^2 / (|t|^2 |r|^2).
double jonesCoupling(double rhoXmit, double rhoRecr, int senseRecr, double tiltDeg) {
  using Complex = std::complex<double>;
  const Complex xmit[2] = {1 + rhoXmit, Complex(0, 1 - rhoXmit)};
  const Complex major = 1 + rhoRecr;
  const Complex minor(0, senseRecr * (1 - rhoRecr));
  // The angle in long double: tilt * pi / 180 in double is off by up to
  // 1e-16 radians, a relative 1e-9 of cos near 90 degrees minus one float.
  const long double radians = tiltDeg * std::numbers::pi_v<long double> / 180;
  const auto cosine = static_cast<double>(std::cos(radians));
  const auto sine = static_cast<double>(std::sin(radians));
  const Complex recr[2] = {major * cosine - minor * sine, major * sine + minor * cosine};
  const Complex inner = std::conj(xmit[0]) * recr[0] + std::conj(xmit[1]) * recr[1];
  const double powerXmit = std::norm(xmit[0]) + std::norm(xmit[1]);
  const double powerRecr = std::norm(recr[0]) + std::norm(recr[1]);
  return std::norm(inner) / (powerXmit * powerRecr);
}

TEST(LossAtTilt, AgreesWithTheCouplingOfTwoJonesVectors) {
  // The model divides by its normProduct rounded to float; the Jones value
  // is scaled by the same rounding so that both are one quotient, which the
  // model then rounds to float. Agreement: within 1e-9 relative before that
  // last rounding. Every factor compared is above 1e-12: the Jones sum loses
  // about 1e-16 / sqrt(F) relative to cancellation next to a null, so only
  // the deepest points next to the nulls are left out (the nulls themselves
  // are the bounds, checked above bit for bit).
  const Pair pairs[] = {{3, 3, kRI, kRI},   {3, 3, kRI, kLE},    {1, 2, kRI, kLE},
                        {2, 1, kLE, kRI},   {10, 3, kLE, kLE},   {10, 3, kLE, kRI},
                        {-3, 6, kRI, kRI},  {-3, 6, kRI, kLE},   {0.5f, 25, kRI, kRI},
                        {0.5f, 25, kRI, kLE}, {30, 12, kRI, kLE}, {6, 0, kRI, kLE}};
  const float tilts[] = {0.001f, 0.5f, 10, 22.5f, 30, 45, 60, 75, 89, 89.9f, 89.999f, 90.001f,
                         100, 179.999f, -33.3f, 725};
  int compared = 0;
  for (const Pair& c : pairs) {
    PolarizationTerms terms = computePolarizationTerms(c.xmitDb, c.recrDb, c.senseXmit, c.senseRecr);
    const double x = terms.rhoXmit;
    const double r = terms.rhoRecr;
    const double normScale = (x * x + 1) * (r * r + 1) / terms.normProduct;
    for (float tilt : tilts) {
      SCOPED_TRACE(testing::Message() << c.xmitDb << "/" << c.recrDb << " " << std::hex
                                      << c.senseXmit << "/" << c.senseRecr << std::dec << " at "
                                      << tilt);
      const double jones = jonesCoupling(x, r, 1, tilt) * normScale;
      if (jones < 1e-12) continue;
      expectRoundedFrom(factorAtTilt(terms, tilt), jones, 1e-9);
      ++compared;
    }
  }
  EXPECT_GT(compared, 150);  // the 1e-12 floor leaves out only a few near-nulls
}

// The sense rule is the physics of opposite senses: inverting one rho turns
// that antenna's sense. Jones vectors from the rho values before the rule,
// with the receiver's sense turned by hand (whichever antenna the model
// inverts), agree with the model up to its float rounding of the inverted
// rho, which moves a factor away from the nulls by a few 2^-24 relative:
// tolerance 1e-6 relative.
TEST(LossAtTilt, OppositeSensesAreTheJonesCouplingOfOppositeHandedness) {
  const float ratios[][2] = {{1, 2}, {10, 3}, {3, 10}, {-3, 6}, {30, 12}, {6, 6}, {0.5f, 25}};
  const float tilts[] = {0, 20, 45, 70, 90, 135};
  for (const auto& ratio : ratios) {
    PolarizationTerms same = computePolarizationTerms(ratio[0], ratio[1], kRI, kRI);
    PolarizationTerms opposite = computePolarizationTerms(ratio[0], ratio[1], kRI, kLE);
    for (float tilt : tilts) {
      SCOPED_TRACE(testing::Message() << ratio[0] << "/" << ratio[1] << " at " << tilt);
      const double jones = jonesCoupling(same.rhoXmit, same.rhoRecr, -1, tilt);
      if (jones < 1e-3) continue;
      EXPECT_NEAR(factorAtTilt(opposite, tilt), jones, jones * 1e-6);
      // With equal senses the same vectors give the same-sense model.
      const double equal = jonesCoupling(same.rhoXmit, same.rhoRecr, 1, tilt);
      EXPECT_NEAR(factorAtTilt(same, tilt), equal, equal * 1e-6);
    }
  }
}

}  // namespace
