/*
 * Checks the loss between two antennas from their axial ratios and senses, down to the last
 * printed digit or the last bit. Two tables feed several tests: one of ordinary pairs with their
 * expected text, one of degenerate pairs with the math error they raise. Both are also run through
 * the separate steps, computeLossFactors, factorFaultOf and factorToDb, which must agree with
 * computeLossBounds. The last tests take factorToDb and roundToFloat alone to the edges of the
 * float range.
 */
#include "calc/loss_model.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "support/fatal_error_of.h"
#include "support/float_bits.h"

#include "base/fatal_error.h"
#include "console/fixed_field.h"

namespace {

using polloss::computeLossBounds;
using polloss::LossBounds;
using polloss::SenseCode;

constexpr SenseCode kRI = 0x4952;
constexpr SenseCode kLE = 0x454C;

// Seven significant digits, as the printed 32-bit values are given.
std::string sevenDigits(float value) {
  // The longest result has 13 characters, as in -2.588597e-07, so the buffer has room to spare. %g
  // drops trailing zeros: an exact zero prints as 0, and a negative zero would print as -0 and
  // fail the comparison.
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
  return text;
}

using testsupport::bitsOf;

struct LossCase {
  float xmitDb;
  float recrDb;
  SenseCode senseXmit;
  SenseCode senseRecr;
  const char* minLoss;  // %.7g of the 32-bit result
  const char* minShown;
  // Belongs to the minus factor, as minLoss does to the plus factor. It is not the larger loss in
  // every row: -3/6 with equal senses gives -1.09 first and -0.10 here.
  const char* maxLoss;
  const char* maxShown;
};

// Opposite senses invert one rho. For 0/6 the ratio 1.995 gives rho 0.332, inverted 3.009, and a
// factor of 1 / (1 + 9.06) = 0.0994, or -10.02 dB. The other rho is 0, so both bounds are equal.
// The row 6/0 shows that the 0 dB antenna is not the one inverted in either order.
const LossCase kComputationTable[] = {
    {3, 3, kRI, kRI, "-2.588597e-07", "   0.00", "-0.5080975", "  -0.51"},
    {3, 3, kRI, kLE, "-9.569945", "  -9.57", "-167.0914", "-167.09"},
    {0, 6, kRI, kLE, "-10.02478", " -10.02", "-10.02478", " -10.02"},
    {6, 0, kRI, kLE, "-10.02478", " -10.02", "-10.02478", " -10.02"},
    {0, 6, kRI, kRI, "-0.4548308", "  -0.45", "-0.4548308", "  -0.45"},
    {40, 40, kRI, kRI, "0", "   0.00", "-33.98027", " -33.98"},
    {40, 40, kRI, kLE, "-0.001737037", "   0.00", "-157.6943", "-157.69"},
    {1, 2, kRI, kLE, "-15.35417", " -15.35", "-24.93493", " -24.93"},
    {2, 1, kLE, kRI, "-15.35417", " -15.35", "-24.93493", " -24.93"},
    {10, 3, kLE, kLE, "-0.423555", "  -0.42", "-1.970804", "  -1.97"},
    {10, 3, kLE, kRI, "-4.37961", "  -4.38", "-10.3188", " -10.32"},
    {-3, 6, kRI, kRI, "-1.088095", "  -1.09", "-0.09998701", "  -0.10"},
    {-3, 6, kRI, kLE, "-16.42831", " -16.43", "-6.54387", "  -6.54"},
    {6, 6, kRI, kLE, "-4.459008", "  -4.46", "-167.5237", "-167.52"},
    {20, 20, kRI, kLE, "-0.1737234", "  -0.17", "-161.3535", "-161.35"},
    {160, 3, kRI, kRI, "-1.764349", "  -1.76", "-4.764349", "  -4.76"},
    {160, 3, kRI, kLE, "-1.764349", "  -1.76", "-4.764349", "  -4.76"},
    // Ratio 1 + 2^-23: the smallest rho that can be inverted.
    {0.00000052f, 0, kRI, kLE, "-144.4944", "-144.49", "-144.4944", "-144.49"},
};

TEST(LossModel, ComputationTableToTheLastPrintedDigit) {
  for (const LossCase& c : kComputationTable) {
    SCOPED_TRACE(testing::Message() << c.xmitDb << "/" << c.recrDb << " senses " << std::hex
                                    << c.senseXmit << "/" << c.senseRecr);
    LossBounds bounds = computeLossBounds(c.xmitDb, c.recrDb, c.senseXmit, c.senseRecr);
    EXPECT_EQ(sevenDigits(bounds.minLossDb), c.minLoss);
    EXPECT_EQ(sevenDigits(bounds.maxLossDb), c.maxLoss);
    // The shown text is seven wide with two decimals, and a tiny negative loss such as
    // -2.588597e-07 must appear as 0.00 without a minus sign.
    EXPECT_EQ(polloss::formatFixed(bounds.minLossDb, 7, 2), c.minShown);
    EXPECT_EQ(polloss::formatFixed(bounds.maxLossDb, 7, 2), c.maxShown);
  }
}

// With exact arithmetic rho times its inverse is 1 and the minus factor is 0. Rounding the inverse
// to float leaves a small remainder, so the loss is large but finite: -167.09 dB is a factor of
// about 2e-17. A change in the precision or order of the steps shows up here first.
TEST(LossModel, EqualRatiosOppositeSensesGiveALargeFiniteLoss) {
  struct Shown {
    float db;
    const char* minShown;
    const char* maxShown;
  };
  const Shown cases[] = {
      {0.001f, " -78.77", "-234.34"}, {3, "  -9.57", "-167.09"}, {40, "   0.00", "-157.69"}};
  for (const Shown& c : cases) {
    LossBounds bounds = computeLossBounds(c.db, c.db, kRI, kLE);
    EXPECT_EQ(polloss::formatFixed(bounds.minLossDb, 7, 2), c.minShown) << c.db;
    EXPECT_EQ(polloss::formatFixed(bounds.maxLossDb, 7, 2), c.maxShown) << c.db;
  }
}

TEST(LossModel, EqualRatiosEqualSensesGiveOneOrOneLessAnUlp) {
  // 3 dB: factorPlus is 1 - 2^-24, whose loss is 10*log10 of it in float.
  LossBounds three = computeLossBounds(3, 3, kRI, kRI);
  float expected = polloss::roundToFloat(10.0 * std::log10(1.0 - std::ldexp(1.0, -24)));
  EXPECT_EQ(bitsOf(three.minLossDb), bitsOf(expected));
  // For these ratios the plus factor comes out as exactly 1. Comparing bits also rejects a loss of
  // -0.0.
  for (float db : {2.0f, 6.0f, 10.0f, 20.0f, 40.0f}) {
    EXPECT_EQ(bitsOf(computeLossBounds(db, db, kRI, kRI).minLossDb), bitsOf(0.0f)) << db;
  }
}

struct MathErrorCase {
  float xmitDb;
  float recrDb;
  SenseCode senseXmit;
  SenseCode senseRecr;
  int number;
  const char* text;
};

// At 200 dB the ratio is 1e10, where adding or subtracting 1 is lost in float, so rho is 1. At 800
// dB the ratio 1e40 exceeds the float range. At 0.0000005 dB it is 1 + 5.76e-8, under half the
// float spacing above 1, and rounds to 1, giving rho 0; 0.00000052 dB in the table above just
// rounds up instead.
const MathErrorCase kMathErrorCases[] = {
    {9.542425f, 9.542425f, kRI, kLE, 6202, "log10: SING error"},  // rho 2 and 1/2
    {200, 200, kRI, kRI, 6202, "log10: SING error"},              // both rho exactly 1
    {200, 200, kRI, kLE, 6202, "log10: SING error"},
    {800, 3, kRI, kRI, 6201, "log10: DOMAIN error"},         // ratio +infinity
    {0.0000005f, 0, kRI, kLE, 6201, "log10: DOMAIN error"},  // rho 0 inverted
    {0, 0.0000005f, kRI, kLE, 6201, "log10: DOMAIN error"},  // the receiver's rho 0 inverted
};

TEST(LossModel, DegenerateFactorsRaiseMathErrors) {
  for (const MathErrorCase& c : kMathErrorCases) {
    SCOPED_TRACE(testing::Message() << c.xmitDb << "/" << c.recrDb);
    polloss::MathError error = testsupport::mathErrorOf(
        [&] { computeLossBounds(c.xmitDb, c.recrDb, c.senseXmit, c.senseRecr); });
    EXPECT_EQ(error.number, c.number);
    EXPECT_STREQ(error.text, c.text);
  }
}

// The non-throwing factors name the fault that computeLossBounds raises, on
// the factor it raises it for (the plus factor first).
TEST(LossModel, FactorFaultsMatchTheMathErrors) {
  for (const MathErrorCase& c : kMathErrorCases) {
    SCOPED_TRACE(testing::Message() << c.xmitDb << "/" << c.recrDb);
    polloss::LossFactors factors =
        polloss::computeLossFactors(c.xmitDb, c.recrDb, c.senseXmit, c.senseRecr);
    polloss::FactorFault fault = polloss::factorFaultOf(factors.factorPlus);
    // The minus factor is consulted when the plus factor has no fault. The 9.542425 row needs
    // this: its plus factor is ordinary and its minus factor is 0.
    if (fault == polloss::FactorFault::none) fault = polloss::factorFaultOf(factors.factorMinus);
    EXPECT_EQ(fault,
              c.number == 6202 ? polloss::FactorFault::zero : polloss::FactorFault::notANumber);
  }
  for (const LossCase& c : kComputationTable) {
    polloss::LossFactors factors =
        polloss::computeLossFactors(c.xmitDb, c.recrDb, c.senseXmit, c.senseRecr);
    LossBounds bounds = computeLossBounds(c.xmitDb, c.recrDb, c.senseXmit, c.senseRecr);
    EXPECT_EQ(bitsOf(polloss::factorToDb(factors.factorPlus)), bitsOf(bounds.minLossDb));
    EXPECT_EQ(bitsOf(polloss::factorToDb(factors.factorMinus)), bitsOf(bounds.maxLossDb));
  }
}

// The senses travel with their antennas, and the results must match bit for bit, so the choice of
// which rho to invert may not depend on the argument order.
TEST(LossModel, SwappingTheAntennasKeepsBothResults) {
  const float pairs[][2] = {{1, 2}, {3, 10}, {-3, 6}, {0.5f, 25}, {7, 7}};
  for (const auto& pair : pairs) {
    for (SenseCode other : {kRI, kLE}) {
      LossBounds ab = computeLossBounds(pair[0], pair[1], kRI, other);
      LossBounds ba = computeLossBounds(pair[1], pair[0], other, kRI);
      EXPECT_EQ(bitsOf(ab.minLossDb), bitsOf(ba.minLossDb)) << pair[0] << "/" << pair[1];
      EXPECT_EQ(bitsOf(ab.maxLossDb), bitsOf(ba.maxLossDb)) << pair[0] << "/" << pair[1];
    }
  }
}

struct FactorCase {
  float factor;
  int error;  // 0: a value is returned
};

TEST(LossModel, FactorToDbErrorRule) {
  const float inf = std::numeric_limits<float>::infinity();
  const FactorCase cases[] = {
      {0.0f, 6202},
      {-0.0f, 6202},
      {-0.5f, 6201},
      {-inf, 6201},
      {std::numeric_limits<float>::quiet_NaN(), 6201},
      {1.0f, 0},
      {inf, 0},
      {std::numeric_limits<float>::denorm_min(), 0},
  };
  for (const FactorCase& c : cases) {
    // A returned value passes just for rows with error 0. A throw on such a row fails as well,
    // because the thrown number is compared with 0.
    try {
      float db = polloss::factorToDb(c.factor);
      EXPECT_EQ(c.error, 0) << c.factor << " gave " << db;
    } catch (const polloss::MathError& error) {
      EXPECT_EQ(error.number, c.error) << c.factor;
    }
  }
  EXPECT_EQ(polloss::factorToDb(1.0f), 0.0f);
  EXPECT_EQ(polloss::factorToDb(inf), inf);
  // The smallest float is 2^-149, and 10 * log10 of it is -448.5347. Flushing it to zero would
  // raise 6202 instead.
  EXPECT_EQ(sevenDigits(polloss::factorToDb(std::numeric_limits<float>::denorm_min())),
            "-448.5347");
}

TEST(LossModel, RoundToFloatOverflowsFromHalfAnUlpAboveTheLargestFloat) {
  const float inf = std::numeric_limits<float>::infinity();
  // The largest float is 2^128 - 2^104, so this bound lies halfway between it and 2^128. The tie
  // goes to the even side, which is infinity, while the next double towards zero still rounds to
  // the largest float.
  const double bound = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
  EXPECT_EQ(polloss::roundToFloat(bound), inf);
  EXPECT_EQ(polloss::roundToFloat(-bound), -inf);
  EXPECT_EQ(polloss::roundToFloat(std::nextafter(bound, 0.0)), std::numeric_limits<float>::max());
  EXPECT_EQ(bitsOf(polloss::roundToFloat(1.0 + std::ldexp(1.0, -24))),
            bitsOf(1.0f));  // tie to even
  // Far below the smallest float the value becomes zero but keeps its sign.
  EXPECT_EQ(bitsOf(polloss::roundToFloat(-1e-50)), bitsOf(-0.0f));
}

}  // namespace
