/*
 * Checks polloss's C interface against the C++ model beneath it, mostly bit for bit, with some
 * results pinned as seven-digit text. The expected side comes from the model: pollossResult and
 * checkedSingle run its throwing functions and turn a MathError into a status with -inf or NaN.
 * The C call then gets the same input and is compared. Where the model ends in NaN, the comparison
 * moves to the physical limit instead. One table of ordinary and degenerate pairs feeds the
 * scalar, array, tilt and mean tests; separate tests cover random floats, null pointers, double to
 * float conversion, and the version and status texts.
 */
#include "polloss/polloss.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/float_bits.h"

#include "base/fatal_error.h"
#include "calc/loss_model.h"
#include "calc/physical_limits.h"
#include "console/number_conversion.h"

namespace {

using testsupport::bitsOf;

// The transmit side is passed as kRI throughout, so a receive code of kRI makes a same-sense pair
// and kLE an opposite one.
constexpr polloss::SenseCode kRI = 0x4952;
constexpr polloss::SenseCode kLE = 0x454C;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// NaN compares unequal even to itself, so a promised NaN can only be checked through its bits.
constexpr std::uint32_t kQuietNaNBits = 0x7fc00000;

// noexcept does not evaluate its operand, so the null pointers are never used here. Dropping
// noexcept from either declaration stops the build.
static_assert(noexcept(polloss_loss_bounds(0, 0, 0, nullptr, nullptr)));
static_assert(noexcept(polloss_loss_bounds_array(0, nullptr, nullptr, nullptr, nullptr, nullptr)));

// Seven significant digits, with trailing zeros dropped by %g: a float near 0.64 prints as "0.64",
// not "0.6400000".
std::string sevenDigits(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
  return text;
}

// One factor as polloss's throwing conversion sees it: its dB value, or the
// math error it stops with (0 for none).
struct CheckedDb {
  float db;
  int mathError;
};

// Error 6202 stands for a zero factor and becomes -inf; any other MathError is taken as a NaN
// factor. The number is kept so that callers can tell which of the two it was.
CheckedDb checkedDb(float factor) {
  try {
    return {polloss::factorToDb(factor), 0};
  } catch (const polloss::MathError& error) {
    return {error.number == 6202 ? -kInf : kNaN, error.number};
  }
}

// minDb belongs to the plus factor and maxDb to the minus factor. The single-loss helpers further
// down reuse the type with their one loss in minDb and 0 in maxDb.
struct Result {
  polloss_status status;
  float minDb;
  float maxDb;
};

// What polloss itself makes of a pair: computeLossBounds, as its dialogue
// calls it, and for a pair it stops on, the factor its error is about.
Result pollossResult(float xmitDb, float recrDb, bool same) {
  const polloss::SenseCode recrSense = same ? kRI : kLE;
  const polloss::LossFactors factors = polloss::computeLossFactors(xmitDb, recrDb, kRI, recrSense);
  const CheckedDb plus = checkedDb(factors.factorPlus);
  const CheckedDb minus = checkedDb(factors.factorMinus);
  polloss_status status = POLLOSS_OK;
  // The plus factor is judged first, so a pair with both factors bad reports the plus one: 0 / 0
  // in opposite senses has two zero factors and gives POLLOSS_ZERO_PLUS_FACTOR.
  if (plus.mathError != 0) {
    status = plus.mathError == 6202 ? POLLOSS_ZERO_PLUS_FACTOR : POLLOSS_NAN_PLUS_FACTOR;
  } else if (minus.mathError != 0) {
    status = minus.mathError == 6202 ? POLLOSS_ZERO_MINUS_FACTOR : POLLOSS_NAN_MINUS_FACTOR;
  }
  // Cross-checks the status worked out above against computeLossBounds itself. If it returns, the
  // status must be OK and both values must match; if it throws, the error must be that of the
  // first bad factor. A mismatch fails the calling test from inside this helper.
  try {
    const polloss::LossBounds bounds = polloss::computeLossBounds(xmitDb, recrDb, kRI, recrSense);
    EXPECT_EQ(status, POLLOSS_OK);
    EXPECT_EQ(bitsOf(bounds.minLossDb), bitsOf(plus.db));
    EXPECT_EQ(bitsOf(bounds.maxLossDb), bitsOf(minus.db));
  } catch (const polloss::MathError& error) {
    EXPECT_EQ(error.number, plus.mathError != 0 ? plus.mathError : minus.mathError);
  }
  // Both values are returned even when one factor is bad, because the C call still fills both
  // outputs: 9.542425 / 9.542425 opposite gives -1.9382 beside -inf.
  return {status, plus.db, minus.db};
}

// Equal bits; a NaN result must be the one quiet NaN the header promises.
void expectSameLoss(float api, float polloss) {
  if (std::isnan(polloss)) {
    EXPECT_EQ(bitsOf(api), kQuietNaNBits);
  } else {
    EXPECT_EQ(bitsOf(api), bitsOf(polloss)) << api << " vs " << polloss;
  }
}

bool isNaNStatus(polloss_status status) {
  return status == POLLOSS_NAN_PLUS_FACTOR || status == POLLOSS_NAN_MINUS_FACTOR;
}

// Where polloss's model has no value, the library gives the physical limit:
// NaN only for a NaN axial ratio; above the overflow an axial ratio is
// linear, exactly as 200 dB is to the model; otherwise (the larger of an
// opposite pair circular) the same factor at every tilt, and both zero when
// both are circular.
void expectPhysicalLimit(float xmitDb, float recrDb, bool same) {
  float plus = 1;
  float minus = 1;
  const polloss_status status = polloss_loss_factors(xmitDb, recrDb, same ? 1 : 0, &plus, &minus);
  // One NaN axial ratio is enough to make both factors NaN, and the status then names the plus
  // factor.
  if (std::isnan(xmitDb) || std::isnan(recrDb)) {
    EXPECT_EQ(status, POLLOSS_NAN_PLUS_FACTOR);
    EXPECT_TRUE(std::isnan(plus) && std::isnan(minus));
    return;
  }
  EXPECT_FALSE(std::isnan(plus) || std::isnan(minus)) << plus << " " << minus;
  EXPECT_FALSE(isNaNStatus(status));
  // Only a ratio above 200 is replaced by 200; the other keeps its value. So 800 / 3 must give the
  // same bits and status as the model gives for 200 / 3. Large negative ratios are not replaced
  // and go on to the checks below.
  if (xmitDb > 200 || recrDb > 200) {
    const Result linear =
        pollossResult(xmitDb > 200 ? 200 : xmitDb, recrDb > 200 ? 200 : recrDb, same);
    float minDb = 1;
    float maxDb = 1;
    EXPECT_EQ(polloss_loss_bounds(xmitDb, recrDb, same ? 1 : 0, &minDb, &maxDb), linear.status);
    EXPECT_EQ(bitsOf(minDb), bitsOf(linear.minDb));
    EXPECT_EQ(bitsOf(maxDb), bitsOf(linear.maxDb));
    return;
  }
  // What remains has no NaN and no ratio above 200, and must be of opposite sense. Equal plus and
  // minus factors mean that the tilt makes no difference.
  EXPECT_FALSE(same);
  EXPECT_EQ(bitsOf(plus), bitsOf(minus));
  // Only whether each rho is zero is read from these terms. With one side alone circular, the
  // checks stop at equal factors that are not NaN, and no value is expected.
  const polloss::PolarizationTerms rhos =
      polloss::computePolarizationTerms(xmitDb, recrDb, kRI, kRI);
  const bool bothCircular = rhos.rhoXmit == 0 && rhos.rhoRecr == 0;
  if (bothCircular) {
    EXPECT_EQ(plus, 0.0f);
    EXPECT_EQ(status, POLLOSS_ZERO_PLUS_FACTOR);
  }
}

void expectApiMatchesPolloss(float xmitDb, float recrDb, bool same) {
  // Hexadecimal floats print the exact value, so a failing random pair can be fed back in without
  // rounding.
  SCOPED_TRACE(testing::Message() << std::hexfloat << xmitDb << " / " << recrDb
                                  << (same ? " same" : " opposite"));
  const Result expected = pollossResult(xmitDb, recrDb, same);
  // Only the NaN statuses leave here. A zero factor is a result of the model, so its status and
  // -inf are compared with the C call below.
  if (isNaNStatus(expected.status)) {
    expectPhysicalLimit(xmitDb, recrDb, same);
    return;
  }
  float minDb = 1;
  float maxDb = 1;
  EXPECT_EQ(polloss_loss_bounds(xmitDb, recrDb, same ? 1 : 0, &minDb, &maxDb), expected.status);
  expectSameLoss(minDb, expected.minDb);
  expectSameLoss(maxDb, expected.maxDb);

  const polloss::LossFactors factors =
      polloss::computeLossFactors(xmitDb, recrDb, kRI, same ? kRI : kLE);
  float plus = 1;
  float minus = 1;
  // The factor call has to report the same status as the dB call for the same pair, although a
  // zero factor is an ordinary number here.
  EXPECT_EQ(polloss_loss_factors(xmitDb, recrDb, same ? 1 : 0, &plus, &minus), expected.status);
  EXPECT_EQ(bitsOf(plus), bitsOf(factors.factorPlus));
  EXPECT_EQ(bitsOf(minus), bitsOf(factors.factorMinus));
}

const float kMax = std::numeric_limits<float>::max();
const float kTiny = std::numeric_limits<float>::denorm_min();

// Ordinary pairs, every kind of degenerate pair, and large, tiny, negative,
// infinite and NaN ratios.
const float kPairs[][2] = {
    {3, 3},        {0, 6},        {40, 40},           {1, 2},         {10, 3},
    {-3, 6},       {160, 3},      {0.00000052f, 0},   {20, 20},       {6, 6},
    {9.542425f, 9.542425f},       {200, 200},         {800, 3},       {0.0000005f, 0},
    {0, 0},        {-0.0f, 0},    {-200, 200},        {-kInf, 200},   {-200, -200},
    {-800, 3},     {kMax, 3},     {-kMax, kMax},      {kInf, 3},      {-kInf, -kInf},
    {kNaN, 3},     {3, kNaN},     {kNaN, kNaN},       {kTiny, kTiny}, {1e-30f, -1e-30f},
    {-9.542425f, 9.542425f},      {150, 151},         {1e38f, -1e38f},
};

TEST(CApi, EveryResultIsPollossOwnOnATableOfPairs) {
  std::set<polloss_status> seen;
  for (const auto& pair : kPairs) {
    for (bool same : {true, false}) {
      // Both orders are run, since the transmit and receive ratios are separate arguments and
      // could be handled differently.
      expectApiMatchesPolloss(pair[0], pair[1], same);
      expectApiMatchesPolloss(pair[1], pair[0], same);
      seen.insert(pollossResult(pair[0], pair[1], same).status);
    }
  }
  // The table reaches every kind of pair polloss stops on (a NaN minus
  // factor comes only with a NaN plus factor, which is judged first), so
  // every physical limit is reached too.
  for (polloss_status status : {POLLOSS_OK, POLLOSS_ZERO_PLUS_FACTOR, POLLOSS_NAN_PLUS_FACTOR,
                                POLLOSS_ZERO_MINUS_FACTOR}) {
    EXPECT_TRUE(seen.count(status)) << polloss_status_text(status);
  }
}

TEST(CApi, EveryResultIsPollossOwnOverRandomFloats) {
  // The fixed seed makes mt19937 repeat its sequence on each run. The numbers that
  // uniform_real_distribution draws from it may still differ between standard libraries.
  std::mt19937 random(20261216);
  std::uniform_real_distribution<float> usual(-30.0f, 200.0f);
  for (int i = 0; i < 50000; ++i) {
    // Raw bit patterns reach NaNs, infinities, subnormals and huge values, which the usual range
    // below cannot give. The cast to 32 bits loses nothing, as mt19937 yields 32-bit values in a
    // type that may be wider, and bit_cast needs equal sizes.
    const auto anyX = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    const auto anyR = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    expectApiMatchesPolloss(anyX, anyR, (i & 1) != 0);
    expectApiMatchesPolloss(usual(random), usual(random), (i & 1) != 0);
    if (testing::Test::HasFailure()) break;  // one pair's trace is enough
  }
}

// The worked examples of the header, as it shows them.
TEST(CApi, HeaderExamples) {
  float a = 0;
  float b = 0;
  EXPECT_EQ(polloss_loss_bounds(3, 3, 1, &a, &b), POLLOSS_OK);
  EXPECT_EQ(sevenDigits(a) + " " + sevenDigits(b), "-2.588597e-07 -0.5080975");
  EXPECT_EQ(polloss_loss_bounds(3, 3, 0, &a, &b), POLLOSS_OK);
  EXPECT_EQ(sevenDigits(a) + " " + sevenDigits(b), "-9.569945 -167.0914");
  EXPECT_EQ(polloss_loss_bounds(9.542425f, 9.542425f, 0, &a, &b), POLLOSS_ZERO_MINUS_FACTOR);
  EXPECT_EQ(sevenDigits(a) + " " + sevenDigits(b), "-1.9382 -inf");
  EXPECT_EQ(polloss_loss_bounds(0, 0, 0, &a, &b), POLLOSS_ZERO_PLUS_FACTOR);
  EXPECT_EQ(sevenDigits(a) + " " + sevenDigits(b), "-inf -inf");
  // With an 800 dB transmit ratio the two losses lie exactly the receiver's 3 dB apart.
  EXPECT_EQ(polloss_loss_bounds(800, 3, 1, &a, &b), POLLOSS_OK);
  EXPECT_EQ(sevenDigits(a) + " " + sevenDigits(b), "-1.764349 -4.764349");

  EXPECT_EQ(polloss_loss_factors(3, 3, 1, &a, &b), POLLOSS_OK);
  // The plus factor falls one rounding step short of 1, which explains the first example: 10 *
  // log10(1 - 2^-24) is about -2.588597e-07 dB, not 0.
  EXPECT_EQ(bitsOf(a), bitsOf(1.0f - 0x1p-24f));
  EXPECT_EQ(sevenDigits(b), "0.8895907");
  EXPECT_EQ(polloss_loss_factors(9.542425f, 9.542425f, 0, &a, &b), POLLOSS_ZERO_MINUS_FACTOR);
  EXPECT_EQ(sevenDigits(a) + " " + sevenDigits(b), "0.64 0");
}

TEST(CApi, NullOutputsAreRefusedAndNothingIsWritten) {
  // The valid pointer of each refused call points here, so the final check proves that a call with
  // one null output leaves the other alone.
  float kept = 7;
  EXPECT_EQ(polloss_loss_bounds(3, 3, 0, nullptr, &kept), POLLOSS_NULL_POINTER);
  EXPECT_EQ(polloss_loss_bounds(3, 3, 0, &kept, nullptr), POLLOSS_NULL_POINTER);
  EXPECT_EQ(polloss_loss_factors(3, 3, 0, nullptr, &kept), POLLOSS_NULL_POINTER);
  EXPECT_EQ(polloss_loss_factors(3, 3, 0, &kept, nullptr), POLLOSS_NULL_POINTER);
  EXPECT_EQ(polloss_float_from_double(1.0, nullptr), POLLOSS_NULL_POINTER);
  EXPECT_EQ(kept, 7);
}

// Parallel arrays: index i of all three describes one pair. The flags are unsigned char because
// the array call takes a pointer to that type.
struct Arrays {
  std::vector<float> xmit;
  std::vector<float> recr;
  std::vector<unsigned char> same;
};

const unsigned char kSameFlags[] = {1, 0, 2};

// Yields 96 entries, the 32 table pairs with three flags each. Both calls of this function give
// the same order, which lets the in-place results be compared index by index.
Arrays tablePairs() {
  Arrays arrays;
  for (const auto& pair : kPairs) {
    for (const unsigned char same : kSameFlags) {  // any nonzero value means the same sense
      arrays.xmit.push_back(pair[0]);
      arrays.recr.push_back(pair[1]);
      arrays.same.push_back(same);
    }
  }
  return arrays;
}

TEST(CApi, ArrayCallGivesEachPairsResultAndCountsTheDegenerateOnes) {
  const Arrays in = tablePairs();
  const std::size_t n = in.xmit.size();
  std::vector<float> minDb(n);
  std::vector<float> maxDb(n);
  // The return value counts the pairs whose scalar status is not OK. Those pairs still get their
  // outputs written, so the loop compares every index.
  const std::size_t degenerate = polloss_loss_bounds_array(n, in.xmit.data(), in.recr.data(),
                                                           in.same.data(), minDb.data(), maxDb.data());
  std::size_t expectedDegenerate = 0;
  for (std::size_t i = 0; i < n; ++i) {
    float a = 0;
    float b = 0;
    if (polloss_loss_bounds(in.xmit[i], in.recr[i], in.same[i], &a, &b) != POLLOSS_OK) {
      ++expectedDegenerate;
    }
    EXPECT_EQ(bitsOf(minDb[i]), bitsOf(a)) << i;
    EXPECT_EQ(bitsOf(maxDb[i]), bitsOf(b)) << i;
  }
  // Without a degenerate pair in the input, the count check below could pass as 0 against 0.
  EXPECT_GT(expectedDegenerate, 0u);
  EXPECT_EQ(degenerate, expectedDegenerate);

  // In place: the results over the two input arrays.
  Arrays inPlace = tablePairs();
  // Here minDb lands on xmit and maxDb on recr, so both ratios of a pair must be read before
  // either result is stored. The separate-output results, already checked above, serve as the
  // reference.
  EXPECT_EQ(polloss_loss_bounds_array(n, inPlace.xmit.data(), inPlace.recr.data(),
                                      inPlace.same.data(), inPlace.xmit.data(),
                                      inPlace.recr.data()),
            expectedDegenerate);
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_EQ(bitsOf(inPlace.xmit[i]), bitsOf(minDb[i])) << i;
    EXPECT_EQ(bitsOf(inPlace.recr[i]), bitsOf(maxDb[i])) << i;
  }
}

TEST(CApi, ArrayCallWithNoPairsOrANullPointer) {
  // With a count of zero, null pointers are no error and the result is a plain count of 0.
  EXPECT_EQ(polloss_loss_bounds_array(0, nullptr, nullptr, nullptr, nullptr, nullptr), 0u);
  const float xmit[] = {3};
  const float recr[] = {3};
  const unsigned char same[] = {0};
  float minDb[] = {7};
  float maxDb[] = {7};
  // A null input or output gives POLLOSS_BAD_ARRAY in place of a count, and the sentinels of 7
  // show that nothing was written before the refusal.
  EXPECT_EQ(polloss_loss_bounds_array(1, xmit, recr, same, minDb, nullptr), POLLOSS_BAD_ARRAY);
  EXPECT_EQ(polloss_loss_bounds_array(1, xmit, recr, nullptr, minDb, maxDb), POLLOSS_BAD_ARRAY);
  EXPECT_EQ(polloss_loss_bounds_array(1, nullptr, recr, same, minDb, maxDb), POLLOSS_BAD_ARRAY);
  EXPECT_EQ(minDb[0], 7);
  EXPECT_EQ(maxDb[0], 7);
  EXPECT_EQ(polloss_loss_bounds_array(1, xmit, recr, same, minDb, maxDb), 0u);
  EXPECT_EQ(sevenDigits(maxDb[0]), "-167.0914");
}

// A decimal text read by polloss, and the same text read as the nearest
// double and given to polloss_float_from_double: the same float, and the
// same refusal beyond the float range.
TEST(CApi, FloatFromDoubleIsPollossReadingOfTheSameDecimal) {
  // Many of these sit on or beside a rounding edge. 16777217 is 2^24 + 1, halfway between two
  // floats, and 7.0064923216240854e-46 is about half the smallest subnormal. The 39-digit integer
  // is one below 2^128 - 2^103, the midpoint above the largest float; a double cannot hold that
  // difference, so it arrives as the midpoint itself.
  const char* const texts[] = {
      "0.1", "3", "-3.5", "9.542425", "0", "-0", "1e-50", "-1e-50",
      "1e-45", "7.0064923216240854e-46", "7.0064923216240862e-46", "1.4e-45",
      "1.00000005960464477539062500", "1.0000000596046448", "16777217", "0.30000001192092896",
      "3.4028234663852886e38", "3.4028235677973362e38", "-3.4028235677973362e38",
      "3.4028235677973366e38", "-3.4028235677973366e38",
      "340282356779733661637539395458142568447", "1e39", "-1e39", "1e300", "123456.789e-3",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const std::string_view view(text);
    double value = 0;
    const auto parsed = std::from_chars(view.data(), view.data() + view.size(), value);
    // All the texts lie within double's range, even 1e300, so an error here means a bad table
    // entry, and the test stops.
    ASSERT_EQ(parsed.ec, std::errc());
    const polloss::FloatConversion polloss =
        polloss::convertNumberToken(view.data(), view.data() + view.size());
    float result = 0;
    const polloss_status status = polloss_float_from_double(value, &result);
    if (polloss.error == polloss::ScanError::conversion) {
      EXPECT_EQ(status, POLLOSS_OUT_OF_RANGE);
      // A refused value is still written, as an infinity with the sign of the input.
      EXPECT_EQ(result, value > 0 ? kInf : -kInf);
    } else {
      EXPECT_EQ(status, POLLOSS_OK);
      EXPECT_EQ(bitsOf(result), bitsOf(polloss.value));
    }
  }
}

TEST(CApi, FloatFromDoubleRangeEdgesAndValuesNoDecimalGives) {
  float result = 0;
  // The largest double below the midpoint 0x1.ffffffp+127 still rounds down to the largest float.
  // The midpoint itself, used next, is already out of range.
  EXPECT_EQ(polloss_float_from_double(0x1.fffffefffffffp+127, &result), POLLOSS_OK);
  EXPECT_EQ(result, kMax);
  EXPECT_EQ(polloss_float_from_double(0x1.ffffffp+127, &result), POLLOSS_OUT_OF_RANGE);
  EXPECT_EQ(result, kInf);
  EXPECT_EQ(polloss_float_from_double(-0x1.ffffffp+127, &result), POLLOSS_OUT_OF_RANGE);
  EXPECT_EQ(result, -kInf);
  // An infinite double converts exactly, so it is OK; out of range is kept for finite values that
  // are too large.
  EXPECT_EQ(polloss_float_from_double(std::numeric_limits<double>::infinity(), &result),
            POLLOSS_OK);
  EXPECT_EQ(result, kInf);
  EXPECT_EQ(polloss_float_from_double(-std::numeric_limits<double>::infinity(), &result),
            POLLOSS_OK);
  EXPECT_EQ(result, -kInf);
  EXPECT_EQ(polloss_float_from_double(std::numeric_limits<double>::quiet_NaN(), &result),
            POLLOSS_OK);
  EXPECT_TRUE(std::isnan(result));
}

// A loss that polloss's throwing step gives, as the checked pair gives it:
// the value, or -inf / NaN with the status for the error it raises.
template <typename Step>
Result checkedSingle(Step step) {
  // The step is passed as a callable and run inside the try. A loss computed in the caller's
  // argument list would throw before this function was entered.
  try {
    return {POLLOSS_OK, step(), 0};
  } catch (const polloss::MathError& error) {
    return error.number == 6202 ? Result{POLLOSS_ZERO_FACTOR, -kInf, 0}
                                    : Result{POLLOSS_NAN_FACTOR, kNaN, 0};
  }
}

// Covers the quadrants in both directions, angles just off 0, 45 and 90 degrees, a huge angle, and
// non-finite ones.
const float kTilts[] = {0,    90,   180,  -90,   270,   360,  -180,  30,  -30,   45,
                        44.9f, 1e-3f, 89.99f, 135, 1e30f, kNaN, kInf, -kInf, 7.5f};

// A single loss where polloss has one, else the physical limit: the factor
// of the model's terms with their limits (calc/physical_limits.h), its dB
// and status, NaN only from a NaN input.
Result expectedSingle(const Result& polloss, float limitFactor) {
  // The limit replaces a NaN result only; a zero factor from the model passes through with its own
  // status.
  if (polloss.status != POLLOSS_NAN_FACTOR) return polloss;
  const polloss_status status = limitFactor == 0          ? POLLOSS_ZERO_FACTOR
                                : std::isnan(limitFactor) ? POLLOSS_NAN_FACTOR
                                                          : POLLOSS_OK;
  return {status, polloss::factorToDbQuiet(limitFactor), 0};
}

TEST(CApi, TiltAndMeanLossesArePollossOwnOrTheLimit) {
  for (const auto& pair : kPairs) {
    for (bool same : {true, false}) {
      SCOPED_TRACE(testing::Message() << pair[0] << " / " << pair[1] << (same ? " same" : ""));
      const polloss::SenseCode recrSense = same ? kRI : kLE;
      // Two sets of terms for the same pair: the plain model, which may hold NaN, and the one with
      // limits filled in. They do not depend on the tilt, so one of each serves the whole tilt
      // loop.
      const polloss::PolarizationTerms model =
          polloss::computePolarizationTerms(pair[0], pair[1], kRI, recrSense);
      const polloss::PolarizationTerms limits =
          polloss::limitTermsOf(pair[0], pair[1], kRI, recrSense);
      for (float tilt : kTilts) {
        SCOPED_TRACE(tilt);
        const float modelFactor = polloss::factorAtTilt(model, tilt);
        const float limitFactor = polloss::factorAtTilt(limits, tilt);
        const Result expected = expectedSingle(
            checkedSingle(
                [&] { return polloss::computeLossAtTilt(pair[0], pair[1], kRI, recrSense, tilt); }),
            limitFactor);
        float loss = 1;
        EXPECT_EQ(polloss_loss_at_tilt(pair[0], pair[1], same, tilt, &loss), expected.status);
        expectSameLoss(loss, expected.minDb);
        float factor = 1;
        EXPECT_EQ(polloss_factor_at_tilt(pair[0], pair[1], same, tilt, &factor), expected.status);
        // Here a NaN is compared by its bits too, with whatever factorAtTilt returned, whereas the
        // loss above must be the one quiet NaN.
        EXPECT_EQ(bitsOf(factor), bitsOf(std::isnan(modelFactor) ? limitFactor : modelFactor));
      }
      const float modelMean = polloss::meanFactor(model);
      const float limitMean = polloss::meanFactor(limits);
      const Result expected = expectedSingle(
          checkedSingle([&] { return polloss::computeMeanLoss(pair[0], pair[1], kRI, recrSense); }),
          limitMean);
      float loss = 1;
      EXPECT_EQ(polloss_mean_loss(pair[0], pair[1], same, &loss), expected.status);
      expectSameLoss(loss, expected.minDb);
      float factor = 1;
      EXPECT_EQ(polloss_mean_factor(pair[0], pair[1], same, &factor), expected.status);
      EXPECT_EQ(bitsOf(factor), bitsOf(std::isnan(modelMean) ? limitMean : modelMean));
    }
  }
}

// At every multiple of 90 degrees the loss at the tilt is the bound's, bit
// for bit, degenerate pairs included.
TEST(CApi, TiltLossAtQuadrantsIsTheBound) {
  for (const auto& pair : kPairs) {
    for (int same : {1, 0}) {
      float minDb = 0;
      float maxDb = 0;
      polloss_loss_bounds(pair[0], pair[1], same, &minDb, &maxDb);
      // Even multiples of 90 degrees give the plus bound; 900 is five half turns. The statuses are
      // ignored, as the single-loss calls use their own codes for zero and NaN factors.
      for (float tilt : {0.0f, 180.0f, -180.0f, 360.0f, -0.0f, 900.0f}) {
        float loss = 1;
        polloss_loss_at_tilt(pair[0], pair[1], same, tilt, &loss);
        EXPECT_EQ(bitsOf(loss), bitsOf(minDb)) << pair[0] << "/" << pair[1] << " at " << tilt;
      }
      // Odd multiples give the minus bound. A cosine of 90 degrees taken through rounded radians
      // is not exactly zero, which could turn the -inf of 9.542425 / 9.542425 opposite into a
      // finite loss, so the quadrants must come out exact.
      for (float tilt : {90.0f, -90.0f, 270.0f, -270.0f, 450.0f}) {
        float loss = 1;
        polloss_loss_at_tilt(pair[0], pair[1], same, tilt, &loss);
        EXPECT_EQ(bitsOf(loss), bitsOf(maxDb)) << pair[0] << "/" << pair[1] << " at " << tilt;
      }
    }
  }
}

TEST(CApi, TiltAndMeanHeaderExamplesAndNullOutputs) {
  float value = 0;
  EXPECT_EQ(polloss_loss_at_tilt(3, 3, 0, 30, &value), POLLOSS_OK);
  EXPECT_EQ(sevenDigits(value), "-10.81933");
  EXPECT_EQ(polloss_factor_at_tilt(3, 3, 0, 30, &value), POLLOSS_OK);
  // Agrees with the bounds of the same pair: the plus factor is about 0.1104092 (-9.569945 dB) and
  // the minus factor is negligible, so at 30 degrees cos² leaves 0.75 * 0.1104092 = 0.0828069.
  EXPECT_EQ(sevenDigits(value), "0.08280693");
  EXPECT_EQ(polloss_loss_at_tilt(9.542425f, 9.542425f, 0, -270, &value), POLLOSS_ZERO_FACTOR);
  EXPECT_EQ(value, -kInf);
  EXPECT_EQ(polloss_factor_at_tilt(9.542425f, 9.542425f, 0, 90, &value), POLLOSS_ZERO_FACTOR);
  // Zero bits mean +0; a result of -0 would fail here though it compares equal to 0.
  EXPECT_EQ(bitsOf(value), 0u);
  EXPECT_EQ(polloss_loss_at_tilt(3, 3, 0, kNaN, &value), POLLOSS_NAN_FACTOR);
  EXPECT_EQ(bitsOf(value), kQuietNaNBits);
  EXPECT_EQ(polloss_mean_loss(3, 3, 0, &value), POLLOSS_OK);
  EXPECT_EQ(sevenDigits(value), "-12.58025");
  EXPECT_EQ(polloss_mean_loss(200, 200, 1, &value), POLLOSS_OK);
  EXPECT_EQ(sevenDigits(value), "-3.0103");
  EXPECT_EQ(polloss_mean_factor(3, 3, 0, &value), POLLOSS_OK);
  // Half the sum of the two factors: 0.1104092 / 2 with a negligible minus factor. For two linear
  // antennas of the same sense the mean is one half, the -3.0103 dB above.
  EXPECT_EQ(sevenDigits(value), "0.05520462");

  EXPECT_EQ(polloss_loss_at_tilt(3, 3, 0, 30, nullptr), POLLOSS_NULL_POINTER);
  EXPECT_EQ(polloss_factor_at_tilt(3, 3, 0, 30, nullptr), POLLOSS_NULL_POINTER);
  EXPECT_EQ(polloss_mean_loss(3, 3, 0, nullptr), POLLOSS_NULL_POINTER);
  EXPECT_EQ(polloss_mean_factor(3, 3, 0, nullptr), POLLOSS_NULL_POINTER);
}

TEST(CApi, VersionAndStatusTexts) {
  EXPECT_STREQ(polloss_version(), POLLOSS_VERSION_STRING);
  // Version 1.2.3 would give 10203.
  EXPECT_EQ(POLLOSS_VERSION, POLLOSS_VERSION_MAJOR * 10000 + POLLOSS_VERSION_MINOR * 100 +
                                 POLLOSS_VERSION_PATCH);
  std::set<std::string> texts;
  // Relies on the status codes running from 0 without gaps up to POLLOSS_BAD_XPD. The set size
  // then shows that no two statuses share a text. A status added after POLLOSS_BAD_XPD needs a new
  // end value here and in the "unknown status" check below.
  for (int status = POLLOSS_OK; status <= POLLOSS_BAD_XPD; ++status) {
    texts.insert(polloss_status_text(static_cast<polloss_status>(status)));
  }
  EXPECT_EQ(texts.size(), static_cast<std::size_t>(POLLOSS_BAD_XPD) + 1);
  EXPECT_EQ(texts.count("unknown status"), 0u);
  EXPECT_STREQ(polloss_status_text(POLLOSS_ZERO_MINUS_FACTOR),
               "the minus factor is zero (log10: SING error)");
  EXPECT_STREQ(polloss_status_text(static_cast<polloss_status>(POLLOSS_BAD_XPD + 1)),
               "unknown status");
}

}  // namespace
