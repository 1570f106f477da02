// The model's physical limits where it gives NaN, bit for bit the model
// elsewhere, and the cross-polar null rule.
#include "calc/physical_limits.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "support/float_bits.h"

namespace {

using polloss::computePolarizationTerms;
using polloss::factorAtTilt;
using polloss::limitTermsOf;
using polloss::LossFactors;
using polloss::lossFactorsOf;
using polloss::PolarizationTerms;
using polloss::SenseCode;
using testsupport::bitsOf;

constexpr SenseCode kRI = 0x4952;
constexpr SenseCode kLE = 0x454C;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

bool hasValue(const PolarizationTerms& terms) {
  return std::isfinite(terms.rhoXmit) && std::isfinite(terms.rhoRecr) &&
         std::isfinite(terms.normProduct);
}

void expectSameTerms(const PolarizationTerms& actual, const PolarizationTerms& expected) {
  EXPECT_EQ(bitsOf(actual.rhoXmit), bitsOf(expected.rhoXmit));
  EXPECT_EQ(bitsOf(actual.rhoRecr), bitsOf(expected.rhoRecr));
  EXPECT_EQ(bitsOf(actual.normProduct), bitsOf(expected.normProduct));
}

// Below, at and above every edge: the last rho of 0 (5.177193e-7 dB) and the
// first above it, the first rho of 1 (156.5356 dB), the clamp (200), two
// values between the clamp and overflow, and the last float whose ratio does
// not overflow (770.63678 dB); negative ratios too, whose rho is negative.
const float kModelRatios[] = {0,
                              -0.0f,
                              0x1.15f2cep-21f,
                              0x1.15f2d0p-21f,
                              0.5f,
                              3,
                              9.542425f,
                              40,
                              0x1.39123ap+7f,
                              160,
                              200,
                              250,
                              300,
                              0x1.815182p+9f,
                              -3,
                              -1e-8f,
                              -40};

TEST(PhysicalLimits, EqualTheModelBitForBitWhereverItHasAValue) {
  int compared = 0;
  for (float xmitDb : kModelRatios) {
    for (float recrDb : kModelRatios) {
      for (SenseCode senseRecr : {kRI, kLE}) {
        const PolarizationTerms model = computePolarizationTerms(xmitDb, recrDb, kRI, senseRecr);
        if (!hasValue(model)) continue;
        SCOPED_TRACE(testing::Message() << xmitDb << "/" << recrDb << " " << std::hex << senseRecr);
        expectSameTerms(limitTermsOf(xmitDb, recrDb, kRI, senseRecr), model);
        ++compared;
      }
    }
  }
  // Only the opposite pairs of two rho of 0 (and a rho of 0 beside a
  // negative ratio's) have no value.
  EXPECT_GT(compared, 540);
}

TEST(PhysicalLimits, AnOverflowingAxialRatioIsLinear) {
  // From the first float whose ratio overflows to +infinity, every axial
  // ratio gives the terms of 770.63678 dB, the last the model computes: rho 1.
  const float last = 0x1.815182p+9f;
  const float overflowing[] = {0x1.815184p+9f, 800, 1e30f, std::numeric_limits<float>::max(), kInf};
  for (float db : overflowing) {
    SCOPED_TRACE(db);
    EXPECT_TRUE(std::isnan(computePolarizationTerms(db, 3, kRI, kRI).rhoXmit));
    for (float other : {0.0f, 3.0f, 40.0f, 300.0f, kInf}) {
      for (SenseCode sense : {kRI, kLE}) {
        expectSameTerms(limitTermsOf(db, other, kRI, sense),
                        computePolarizationTerms(last, other > last ? last : other, kRI, sense));
        expectSameTerms(limitTermsOf(other, db, kRI, sense),
                        computePolarizationTerms(other > last ? last : other, last, kRI, sense));
      }
    }
  }
}

TEST(PhysicalLimits, TwoLinearAntennasGiveTheSquaredCosine) {
  const PolarizationTerms terms = limitTermsOf(kInf, kInf, kRI, kLE);
  const LossFactors bounds = lossFactorsOf(terms);
  EXPECT_EQ(bounds.factorPlus, 1.0f);
  EXPECT_EQ(bounds.factorMinus, 0.0f);
  EXPECT_EQ(polloss::meanFactor(terms), 0.5f);
  EXPECT_EQ(factorAtTilt(terms, 45), 0.5f);
  EXPECT_EQ(polloss::factorToDbQuiet(bounds.factorMinus), -kInf);
}

// Where the rho to invert is 0, the model has NaN; the limit is the
// coupling of a circular antenna with the other's rho b, b^2 / (1 + b^2),
// the same at every tilt, 0 when both are circular.
TEST(PhysicalLimits, ACircularAntennaBesideOneOfOppositeSense) {
  struct Case {
    float xmitDb;
    float recrDb;
  };
  const Case bothCircular[] = {{0, 0},
                               {0x1.15f2cep-21f, 0},
                               {0, 0x1.15f2cep-21f},
                               {-1e-8f, 0},
                               {0x1.15f2cep-21f, 0x1.15f2cep-21f}};
  for (const Case& c : bothCircular) {
    SCOPED_TRACE(testing::Message() << c.xmitDb << "/" << c.recrDb);
    EXPECT_TRUE(std::isnan(polloss::computeLossFactors(c.xmitDb, c.recrDb, kRI, kLE).factorPlus));
    const PolarizationTerms terms = limitTermsOf(c.xmitDb, c.recrDb, kRI, kLE);
    EXPECT_EQ(terms.normProduct, kInf);
    for (float tilt : {0.0f, 17.5f, 45.0f, 90.0f, -300.0f}) {
      EXPECT_EQ(bitsOf(factorAtTilt(terms, tilt)), bitsOf(0.0f)) << tilt;
    }
    EXPECT_EQ(bitsOf(polloss::meanFactor(terms)), bitsOf(0.0f));
    EXPECT_EQ(polloss::factorToDbQuiet(lossFactorsOf(terms).factorMinus), -kInf);
    // Same senses: two circular antennas of one hand match.
    EXPECT_EQ(lossFactorsOf(limitTermsOf(c.xmitDb, c.recrDb, kRI, kRI)).factorPlus, 1.0f);
  }

  // A circular antenna against one of -3 dB (rho b < 0) and opposite sense:
  // b^2 / (1 + b^2) at every tilt, which the model approaches as the circular
  // one's axial ratio falls to 0.
  const double b = computePolarizationTerms(-3, -3, kRI, kRI).rhoXmit;
  const double coupling = b * b / (1 + b * b);
  for (const Case& c : {Case{0, -3}, Case{-3, 0}}) {
    const PolarizationTerms terms = limitTermsOf(c.xmitDb, c.recrDb, kRI, kLE);
    for (float tilt : {0.0f, 30.0f, 90.0f}) {
      EXPECT_NEAR(factorAtTilt(terms, tilt), coupling, coupling * 0x1p-22) << tilt;
    }
  }
  for (float nearCircular : {1e-3f, 1e-4f}) {
    const PolarizationTerms model = computePolarizationTerms(nearCircular, -3, kRI, kLE);
    for (float tilt : {0.0f, 90.0f}) {
      EXPECT_NEAR(factorAtTilt(model, tilt), coupling, coupling * nearCircular) << tilt;
    }
  }
}

TEST(PhysicalLimits, ANaNAxialRatioStaysNaN) {
  for (SenseCode sense : {kRI, kLE}) {
    EXPECT_TRUE(std::isnan(lossFactorsOf(limitTermsOf(kNaN, 0, kRI, sense)).factorPlus));
    EXPECT_TRUE(std::isnan(lossFactorsOf(limitTermsOf(0, kNaN, kRI, sense)).factorMinus));
    EXPECT_TRUE(std::isnan(polloss::meanFactor(limitTermsOf(kNaN, kInf, kRI, sense))));
  }
}

TEST(CrossPolarNull, FactorBesideTheBestFactor) {
  struct Case {
    float factor;
    float best;
    bool null;
  };
  const auto edge = static_cast<float>(0x1p-46);  // exactly 2^-46 of a best of 1
  const Case cases[] = {
      {1.953717e-17f, 0.1104092f, true},  // 3 dB / 3 dB opposite, crossed
      {0, 1, true},                       // two linear antennas, crossed
      {0, 0, true},                       // two opposite circular antennas
      {0, std::numeric_limits<float>::denorm_min(), true},
      {edge, 1, true},
      {std::nextafter(edge, 1.0f), 1, false},
      {3e-8f, 1, false},  // -75 dB: resolved
      {0.5f, 1, false},
      {1, 1, false},
      {std::numeric_limits<float>::denorm_min(), 0, false},
      {kNaN, 1, false},
      {0, kNaN, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(polloss::isNullBeside(c.factor, c.best), c.null) << c.factor << " beside " << c.best;
  }
}

TEST(CrossPolarNull, OfAPairsBounds) {
  struct Case {
    float xmitDb;
    float recrDb;
    SenseCode senseRecr;
    bool null;
  };
  const Case cases[] = {
      {3, 3, kLE, true},
      {40, 40, kLE, true},
      {0.001f, 0.001f, kLE, true},
      {3, 3.001f, kLE, false},
      {3, 3, kRI, false},
      {0, 6, kLE, false},
      {9.542425f, 9.542425f, kLE, true},  // factorMinus exactly 0
      {200, 200, kRI, true},              // two linear antennas
      {-3, 6, kRI, false},                // p < 0: factorPlus is the smaller
      {kInf, 3, kRI, false},
      {kInf, kInf, kLE, true},
      {0, 0, kLE, true},
      {0, -3, kLE, false},
      {kNaN, 3, kRI, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.xmitDb << "/" << c.recrDb << " " << std::hex << c.senseRecr);
    const LossFactors bounds = lossFactorsOf(limitTermsOf(c.xmitDb, c.recrDb, kRI, c.senseRecr));
    EXPECT_EQ(polloss::hasCrossPolarNull(bounds), c.null);
    // Either order of the bounds.
    EXPECT_EQ(polloss::hasCrossPolarNull({bounds.factorMinus, bounds.factorPlus}), c.null);
  }
}

}  // namespace
