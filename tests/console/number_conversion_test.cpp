#include "console/number_conversion.h"

#include <gtest/gtest.h>

#include "support/float_bits.h"
#include "support/number_conversion_oracle.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

using polloss::ScanError;

using testsupport::bitsOf;

using testsupport::viaDouble;

polloss::TokenScan scan(const std::string& text) {
  return polloss::scanNumberToken(text.data(), text.data() + text.size());
}

polloss::FloatConversion convert(const std::string& text) {
  return polloss::convertNumberToken(text.data(), text.data() + text.size());
}

// ---- Form of a token ------------------------------------------------------

struct FormCase {
  const char* text;
  ScanError error;
  std::size_t stop;  // checked only when the form is accepted
};

TEST(NumberConversionForm, TokensBreakingTheMarkRulesAreSyntaxErrors) {
  const FormCase cases[] = {
      {"", ScanError::syntax, 0},      {"x", ScanError::syntax, 0},
      {"Inf", ScanError::syntax, 0},   {"NaN", ScanError::syntax, 0},
      {"-", ScanError::syntax, 0},     {"+", ScanError::syntax, 0},
      {".", ScanError::syntax, 0},     {"1.2.3", ScanError::syntax, 0},
      {"1E5E6", ScanError::syntax, 0}, {"E5", ScanError::syntax, 0},
      {"--3", ScanError::syntax, 0},   {"+-3", ScanError::syntax, 0},
      {"-E5", ScanError::syntax, 0},   {"-.E5", ScanError::syntax, 0},
      {"1E-", ScanError::syntax, 0},   {"1-", ScanError::syntax, 0},
      {"1d2q3", ScanError::syntax, 0}, {"3x", ScanError::syntax, 0},
      {"3(", ScanError::syntax, 0},    {"3\r", ScanError::syntax, 0},
      {"1E+-2", ScanError::syntax, 0}, {"1e--2", ScanError::syntax, 0},
      {".-", ScanError::syntax, 0},    {"1'", ScanError::syntax, 0},
  };
  for (const FormCase& c : cases) {
    EXPECT_EQ(scan(c.text).error, c.error) << '"' << c.text << '"';
  }
}

TEST(NumberConversionForm, AcceptedTokensStopAtTheirTerminator) {
  const FormCase cases[] = {
      {"3.5 4", ScanError::none, 3}, {"3.5\t4", ScanError::none, 3},  {"3,4", ScanError::none, 1},
      {"3/", ScanError::none, 1},    {"3)", ScanError::none, 1},      {"2*5", ScanError::none, 1},
      {"12", ScanError::none, 2},    {"1-2-3", ScanError::none, 5},   {"1E5.5", ScanError::none, 5},
      {".-5", ScanError::none, 3},   {"+.5", ScanError::none, 3},     {"5.", ScanError::none, 2},
      {".5", ScanError::none, 2},    {"1E", ScanError::none, 2},      {"3D0", ScanError::none, 3},
      {"3q0", ScanError::none, 3},   {"-1.5e+2", ScanError::none, 7}, {"1.-2", ScanError::none, 4},
  };
  for (const FormCase& c : cases) {
    const std::string text = c.text;
    const polloss::TokenScan result =
        polloss::scanNumberToken(text.data(), text.data() + text.size());
    EXPECT_EQ(result.error, c.error) << '"' << c.text << '"';
    EXPECT_EQ(static_cast<std::size_t>(result.stop - text.data()), c.stop) << '"' << c.text << '"';
  }
}

TEST(NumberConversionForm, ScanningStaysInsideTheGivenRange) {
  // The bytes past `end` would make the token malformed or longer.
  const char text[] = "1x";
  polloss::TokenScan result = polloss::scanNumberToken(text, text + 1);
  EXPECT_EQ(result.error, ScanError::none);
  EXPECT_EQ(result.stop, text + 1);

  const char digits[] = "12345";
  result = polloss::scanNumberToken(digits, digits + 2);
  EXPECT_EQ(result.stop, digits + 2);
  const polloss::FloatConversion value = polloss::convertNumberToken(digits, digits + 2);
  EXPECT_EQ(value.error, ScanError::none);
  EXPECT_EQ(bitsOf(value.value), bitsOf(12.0f));
}

// ---- Conversion ------------------------------------------------------------

struct ValueCase {
  std::string text;
  std::uint32_t bits;
};

void expectValues(const ValueCase* begin, const ValueCase* end) {
  for (const ValueCase* c = begin; c != end; ++c) {
    ASSERT_EQ(scan(c->text).error, ScanError::none) << c->text;
    const polloss::FloatConversion result = convert(c->text);
    EXPECT_EQ(result.error, ScanError::none) << c->text;
    EXPECT_EQ(bitsOf(result.value), c->bits) << c->text << " gave " << result.value;
  }
}

TEST(NumberConversionValue, ExponentForms) {
  const ValueCase cases[] = {
      {"1-2", viaDouble(0.01)},
      {"1+2", viaDouble(100.0)},
      {"1E", viaDouble(1.0)},
      {"3D0", viaDouble(3.0)},
      {"3q0", viaDouble(3.0)},
      {"3Q0", viaDouble(3.0)},
      {"3d0", viaDouble(3.0)},
      {"3e0", viaDouble(3.0)},
      {".5", viaDouble(0.5)},
      {"5.", viaDouble(5.0)},
      {"25", viaDouble(25.0)},
      {"+7", viaDouble(7.0)},
      {"1.5E+2", viaDouble(150.0)},
      {"1.5e-1", viaDouble(0.15)},
      {"2D-3", viaDouble(0.002)},
      {"-4q1", viaDouble(-40.0)},
      {"1.E1", viaDouble(10.0)},
      {"1.-2", viaDouble(0.01)},
      {"1E0000000000000000000002", viaDouble(100.0)},
      {"12.5e-0", viaDouble(12.5)},
      // A mantissa without digits is zero, whatever follows.
      {".-5", 0x00000000u},
  };
  expectValues(std::begin(cases), std::end(cases));
}

TEST(NumberConversionValue, CharactersLeftAfterTheExponentAreConversionErrors) {
  const char* const cases[] = {"1-2-3", "1E5.5", "1+2.5", "1E5-3", "5-.3", "1e-.5", "1D+2+2"};
  for (const char* text : cases) {
    // Each passes the form check; only the conversion sees the leftovers.
    EXPECT_EQ(scan(text).error, ScanError::none) << text;
    EXPECT_EQ(convert(text).error, ScanError::conversion) << text;
  }
}

TEST(NumberConversionValue, OnlyTwentySevenSignificantDigitsCount) {
  // 9007199791611905 = 2^53 + 2^29 + 1 is halfway between two doubles, and
  // the lower one is halfway between two floats: ties to even twice give
  // 2^53. Anything above it gives 2^53 + 2^30. A nonzero 27th significant
  // digit lifts the value; a nonzero 28th is dropped.
  const ValueCase cases[] = {
      {"9007199791611905", viaDouble(9007199254740992.0)},
      {"9007199791611905.00000000001", viaDouble(9007200328482816.0)},
      {"9007199791611905.000000000001", viaDouble(9007199254740992.0)},
      {"9007199791611905.00000000000999999", viaDouble(9007199254740992.0)},
      // Leading zeros are not significant digits.
      {"0000000000000000000000000009007199791611905.00000000001", viaDouble(9007200328482816.0)},
      // Dropped digits still count toward the magnitude.
      {"1" + std::string(30, '0'), viaDouble(1e30)},
      {"1" + std::string(30, '0') + ".5", viaDouble(1e30)},
      {"0." + std::string(30, '0') + "123456789012345678901234567890",
       viaDouble(1.23456789012345678901234567890e-31)},
  };
  expectValues(std::begin(cases), std::end(cases));
}

TEST(NumberConversionValue, RoundsToDoubleFirstThenToFloat) {
  // 1 + 2^-24 (= 1.000000059604644775390625) is the midpoint between 1.0f
  // and the next float. The decimal below lies 1e-26 above it: rounded to
  // float directly it would give 0x3f800001, but as a double it is exactly
  // the midpoint, which then ties to the even 1.0f.
  const ValueCase cases[] = {
      {"1.00000005960464477539062501", 0x3f800000u},
      {"1.000000059604644775390625", 0x3f800000u},
      {"1.0000000596046451", 0x3f800001u},            // a whole double above the midpoint
      {"1.00000017881393432617187500", 0x3f800002u},  // 1 + 3*2^-24 ties up to even
  };
  expectValues(std::begin(cases), std::end(cases));
}

TEST(NumberConversionValue, MagnitudesUpToTheBoundGiveTheLargestFloat) {
  const std::uint32_t kMaxFloat = bitsOf(FLT_MAX);
  const ValueCase cases[] = {
      {"3.4028235E38", kMaxFloat},
      {"-3.4028235E38", kMaxFloat | 0x80000000u},
      {"3.40282347E38", kMaxFloat},
      // Rounds to the bound itself, the double 0x47efffffefffffff.
      {"3.4028235677973362E38", kMaxFloat},
      {"340282356779733620000000000000000000000", kMaxFloat},
  };
  expectValues(std::begin(cases), std::end(cases));
}

TEST(NumberConversionValue, MagnitudesBeyondTheBoundAreConversionErrors) {
  const std::string cases[] = {
      "3.40282357E38",
      "-3.40282357E38",
      "3.4028235677973366E38",  // the double just above the bound
      "1E39",
      "1" + std::string(50, '0') + "E-5",
      "1E99999999999999999999999",
      "1" + std::string(40, '0'),
  };
  for (const std::string& text : cases) {
    EXPECT_EQ(scan(text).error, ScanError::none) << text;
    EXPECT_EQ(convert(text).error, ScanError::conversion) << text;
  }
}

TEST(NumberConversionValue, TinyMagnitudesGiveSubnormalsOrSignedZeros) {
  const ValueCase cases[] = {
      {"1E-50", 0x00000000u},
      {"-1E-50", 0x80000000u},
      {"0." + std::string(46, '0') + "1", 0x00000000u},
      {"-0." + std::string(46, '0') + "1", 0x80000000u},
      {"1E-99999999999999999999", 0x00000000u},
      {"1.4E-45", 0x00000001u},  // smallest subnormal
      {"-1.4E-45", 0x80000001u},
      {"7.1E-46", 0x00000001u},  // just above half of it
      {"7E-46", 0x00000000u},    // just below half of it
      {"1E-40", viaDouble(1e-40)},
      {"1.1754942E-38", viaDouble(1.1754942e-38)},  // largest subnormal region
  };
  expectValues(std::begin(cases), std::end(cases));
}

TEST(NumberConversionValue, AllZeroDigitsGiveZeroSignedByTheToken) {
  const ValueCase cases[] = {
      {"0", 0x00000000u},
      {"-0", 0x80000000u},
      {"+0", 0x00000000u},
      {"0E99999", 0x00000000u},
      {"-0.000E-99999", 0x80000000u},
      {"000.000", 0x00000000u},
      {"-.0", 0x80000000u},
      {"0E99999999999999999999999999", 0x00000000u},
  };
  expectValues(std::begin(cases), std::end(cases));
}

TEST(NumberConversionValue, ExponentsAtTheClampAndBeyondTheDoubleRange) {
  const ValueCase values[] = {
      {"1E-100000", 0x00000000u},
      {"-1E-100000", 0x80000000u},
      {"123456789012345678901234567890E-100030", 0x00000000u},
      {"-1" + std::string(40, '0') + "E-400", 0x80000000u},  // 1e-360: below every double
      {"1" + std::string(40, '0') + "E-78", viaDouble(1e-38)},
  };
  expectValues(std::begin(values), std::end(values));
  // Above every double (1e309, 0.1 * 10^100001), and the exact midpoint of
  // the largest float and 2^128, a double above the bound.
  const std::string errors[] = {"1E309", "-1E100000", "0.1D100001",
                                "340282356779733661637539395458142568448"};
  for (const std::string& text : errors) {
    EXPECT_EQ(convert(text).error, ScanError::conversion) << text;
  }
}

// Tokens around every kind of rounding edge, compared bit for bit with the
// routine the converter replaced (snprintf and glibc's strtod): the decimal
// midpoints between neighbouring floats and between such a midpoint and the
// next double, cut to 17, 26, 27, 28 and 40 significant digits and nudged by
// one unit of the last digit, both signs,
// and arbitrary strings of digits, marks and exponent letters.
class FormerRoutine : public testing::Test {
 protected:
  void expectSame(const std::string& text) {
    const polloss::FloatConversion got = convert(text);
    const polloss::FloatConversion want =
        testsupport::oracleConvertNumberToken(text.data(), text.data() + text.size());
    EXPECT_EQ(got.error, want.error) << text;
    EXPECT_EQ(bitsOf(got.value), bitsOf(want.value)) << text;
    ++compared_;
  }
  std::mt19937_64 random_{20261216};
  int compared_ = 0;
};

// "d.ddd...e-x" with `digits` significant digits, last digit moved by `nudge`
// (a carry is not propagated: a 9 plus one becomes ':' and is skipped).
std::string cut(const char* exact, int digits, int nudge) {
  std::string mantissa(exact, std::strchr(exact, 'e'));
  std::string token = mantissa.substr(0, static_cast<std::size_t>(digits) + 1);
  char& last = token.back();
  if (nudge != 0 && last + nudge >= '0' && last + nudge <= '9') last = static_cast<char>(last + nudge);
  return token + std::strchr(exact, 'e');
}

TEST_F(FormerRoutine, AgreesAtTheMidpointsBetweenFloats) {
  std::uniform_int_distribution<std::uint32_t> bits(0, 0x7f7ffffe);  // finite, below the largest
  for (int i = 0; i < 4000; ++i) {
    const auto low = std::bit_cast<float>(bits(random_));
    const float high = std::nextafter(low, 1.0f / 0.0f);
    // Exact in double: two floats' sum needs at most 26 bits.
    const double midpoint = (static_cast<double>(low) + static_cast<double>(high)) / 2;
    // And the midpoint between it and the next double, where the 27th and
    // 28th digits decide the double (exact in the 64-bit long double).
    const long double above =
        (static_cast<long double>(midpoint) + std::nextafter(midpoint, 1.0 / 0.0)) / 2;
    char exact[2][90];
    std::snprintf(exact[0], sizeof exact[0], "%.45e", midpoint);
    std::snprintf(exact[1], sizeof exact[1], "%.60Le", above);
    for (const char* text : exact) {
      for (int digits : {17, 26, 27, 28, 40}) {
        for (int nudge : {-1, 0, 1}) {
          const std::string token = cut(text, digits, nudge);
          expectSame(token);
          expectSame("-" + token);
        }
      }
    }
  }
  // The largest float and the overflow bound, the same way.
  char exact[80];
  std::snprintf(exact, sizeof exact, "%.45e", 0x1.fffffefffffffp+127);
  for (int digits : {17, 26, 27, 28, 40}) {
    for (int nudge : {-1, 0, 1}) expectSame(cut(exact, digits, nudge));
  }
  EXPECT_GT(compared_, 200000);
}

// Decimals of up to 15 digits with a power of ten up to 10^22 either way
// take one IEEE division or multiplication; just beyond (16 digits, 10^23)
// they do not. Both sides of both bounds, and midpoints between floats cut
// to 15 digits, where that one rounding decides.
TEST_F(FormerRoutine, AgreesOnTheShortDecimalsOfOneDivision) {
  std::uniform_int_distribution<int> digitCount(1, 16);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> exponent(-24, 24);
  for (int i = 0; i < 100000; ++i) {
    std::string token = std::to_string(1 + digit(random_) % 9);
    for (int d = digitCount(random_); d > 1; --d) token += static_cast<char>('0' + digit(random_));
    std::size_t point = std::uniform_int_distribution<std::size_t>(0, token.size())(random_);
    if (point < token.size()) token.insert(point, ".");
    expectSame(token + "e" + std::to_string(exponent(random_)));
    expectSame("-" + token);
  }
  std::uniform_int_distribution<std::uint32_t> bits(0x00800000, 0x7f7ffffe);  // normal floats
  for (int i = 0; i < 20000; ++i) {
    const auto low = std::bit_cast<float>(bits(random_));
    const double midpoint = (static_cast<double>(low) + std::nextafter(low, 1.0f / 0.0f)) / 2;
    char exact[90];
    std::snprintf(exact, sizeof exact, "%.45e", midpoint);
    for (int digits : {14, 15, 16}) {
      for (int nudge : {-1, 0, 1}) expectSame(cut(exact, digits, nudge));
    }
  }
  for (const char* edge : {"999999999999999e22", "999999999999999e-22", "1e22", "1e-22", "1e23",
                           "1e-23", "9007199254740993", "123456789012345e-5", "0.1", "3.3"}) {
    expectSame(edge);
  }
}

TEST_F(FormerRoutine, AgreesOnArbitraryTokens) {
  constexpr char kAlphabet[] = "0123456789012345678901234567890123456789.+-eEdDqQ";
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::uniform_int_distribution<int> length(1, 45);
  for (int i = 0; i < 100000; ++i) {
    std::string token(static_cast<std::size_t>(length(random_)), ' ');
    for (char& c : token) c = kAlphabet[pick(random_)];
    expectSame(token);
  }
}

// ---- Repeat counts -----------------------------------------------------------

struct CountCase {
  const char* text;
  ScanError error;
  std::int32_t count;
};

TEST(NumberConversionRepeatCount, SignedDecimalIntegersWithinThirtyTwoBits) {
  const CountCase cases[] = {
      {"2", ScanError::none, 2},
      {"-5", ScanError::none, -5},
      {"+3", ScanError::none, 3},
      {"0", ScanError::none, 0},
      {"2147483647", ScanError::none, 2147483647},
      {"-2147483648", ScanError::none, -2147483647 - 1},
      {"00000000000000000002147483647", ScanError::none, 2147483647},
      {"2147483648", ScanError::conversion, 0},
      {"-2147483649", ScanError::conversion, 0},
      {"99999999999999999999999", ScanError::conversion, 0},
      {"2.5", ScanError::conversion, 0},
      {"2.", ScanError::conversion, 0},
      {"1E2", ScanError::conversion, 0},
      {"1-2", ScanError::conversion, 0},
      {"-", ScanError::conversion, 0},
      {"", ScanError::conversion, 0},
  };
  for (const CountCase& c : cases) {
    const std::string text = c.text;
    const polloss::CountConversion result =
        polloss::convertRepeatCount(text.data(), text.data() + text.size());
    EXPECT_EQ(result.error, c.error) << '"' << c.text << '"';
    if (c.error == ScanError::none) {
      EXPECT_EQ(result.count, c.count) << '"' << c.text << '"';
    }
  }
}

}  // namespace

namespace {

// A list's short decimal against the general conversion of the same text.
void expectShortAsGeneral(const std::string& text) {
  polloss::ShortDecimal decimal;
  if (!polloss::readShortDecimal(text.data(), text.data() + text.size(), decimal)) return;
  const polloss::FloatConversion general =
      polloss::convertNumberToken(text.data(), text.data() + text.size());
  ASSERT_EQ(general.error, ScanError::none) << text;
  ASSERT_EQ(bitsOf(decimal.value), bitsOf(general.value)) << text;
}

TEST(ShortDecimal, DigitsExponentAndValue) {
  const struct {
    const char* text;
    std::uint64_t digits;
    int count;
    int exponent;
  } cases[] = {{"-12.50", 125, 3, 1},   {"0.0004", 4, 1, -4},  {"+1200", 12, 2, 3},
               {"007.", 7, 1, 0},       {".5", 5, 1, -1},      {"100000.5", 1000005, 7, 5},
               {"-0.00", 0, 0, 0},      {"0", 0, 0, 0},        {"123456789012345", 123456789012345, 15, 14},
               {"0.0000000000000000000001", 1, 1, -22},
               // trailing zeros dropped, however many, on either side of the point
               {"100000000000000000000", 1, 1, 20},  {"1.00000000000000000000", 1, 1, 0},
               {"1000000000000000000", 1, 1, 18},    {"9000000000000000000", 9, 1, 18},
               {"12345678901234500000", 123456789012345, 15, 19},
               {"1234567890123450", 123456789012345, 15, 15},
               {"0000000000000000000012.5", 125, 3, 1}, {"-000000000000000000000.000", 0, 0, 0},
               {"999999999999999", 999999999999999, 15, 14}, {"100000000000001", 100000000000001, 15, 14},
               {"0.000000000000000000001000000", 1, 1, -21}};
  for (const auto& c : cases) {
    polloss::ShortDecimal decimal;
    ASSERT_TRUE(polloss::readShortDecimal(c.text, c.text + std::strlen(c.text), decimal)) << c.text;
    EXPECT_EQ(decimal.digits, c.digits) << c.text;
    EXPECT_EQ(decimal.count, c.count) << c.text;
    EXPECT_EQ(decimal.exponent, c.count == 0 ? 0 : c.exponent) << c.text;
    const polloss::FloatConversion general = polloss::convertNumberToken(c.text, c.text + std::strlen(c.text));
    EXPECT_EQ(bitsOf(decimal.value), bitsOf(general.value)) << c.text;
  }
  EXPECT_EQ(bitsOf([] {
              polloss::ShortDecimal decimal;
              polloss::readShortDecimal("-0.00", std::strchr("-0.00", '\0'), decimal);
              return decimal.value;
            }()),
            bitsOf(-0.0f));
}

// Anything else is left to the general path: another form, more than 15
// significant digits, the ends of the float range.
TEST(ShortDecimal, OtherTextsAreLeftToTheGeneralPath) {
  for (const char* text : {"1e5", "1.2.3", "+", "-", ".", "", "12a", "--1", "1-2", "1 ", "+-1", "1..", ".5.",
                           "9999999999999999999", "0.1000000000000000000001", "10000000000000000000.5",
                           "1000000000000000000000000", "12345678901234560", "1.0000000000000000000000a",
                           "1234567890123456", "0.1234567890123456", "1e-38", "0.00000000000000000000001",
                           "0.00000000000000000000000000000000000001", "100000000000000000000000000000000000000",
                           "340000000000000000000000000000000000000"}) {
    polloss::ShortDecimal decimal;
    EXPECT_FALSE(polloss::readShortDecimal(text, text + std::strlen(text), decimal)) << text;
  }
}

// What the short path must make of a plain decimal, found from its text by
// another road: strip the sign and the point, then the zeros at both ends.
struct ExpectedShort {
  bool taken = true;
  std::uint64_t digits = 0;
  int count = 0;
  int exponent = 0;
};

ExpectedShort expectedShort(std::string body) {
  if (!body.empty() && (body[0] == '-' || body[0] == '+')) body.erase(0, 1);
  std::size_t point = body.find('.');
  if (point == std::string::npos) {
    point = body.size();
  } else {
    body.erase(point, 1);
  }
  const std::size_t first = body.find_first_not_of('0');
  if (first == std::string::npos) return {};
  const std::size_t last = body.find_last_not_of('0');
  ExpectedShort want;
  want.count = static_cast<int>(last - first + 1);
  want.exponent = static_cast<int>(point) - static_cast<int>(first) - 1;
  const int scale = want.exponent - (want.count - 1);
  want.taken = want.count <= 15 && scale >= -22 && scale <= 22;
  if (want.taken) {
    want.digits = std::stoull(body.substr(first, static_cast<std::size_t>(want.count)));
  }
  return want;
}

// Random plain decimals of 1 to 17 digits, leading and trailing zeros, a
// point anywhere: taken exactly when its significant digits allow, with
// those digits, and the float of the general path.
TEST(ShortDecimal, AgreesWithTheGeneralConversion) {
  std::mt19937 random(15);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> length(1, 17);
  std::uniform_int_distribution<int> zeros(0, 40);
  int taken = 0;
  for (int i = 0; i < 200000; ++i) {
    std::string text(static_cast<std::size_t>(zeros(random) % 3), '0');
    for (int d = length(random); d > 0; --d) text += static_cast<char>('0' + digit(random));
    text += std::string(static_cast<std::size_t>(zeros(random)), '0');
    std::size_t point = std::uniform_int_distribution<std::size_t>(0, text.size())(random);
    if (point < text.size()) text.insert(point, ".");
    if (i % 3 == 0) text.insert(0, "-");
    expectShortAsGeneral(text);
    polloss::ShortDecimal decimal;
    const bool read = polloss::readShortDecimal(text.data(), text.data() + text.size(), decimal);
    const ExpectedShort want = expectedShort(text);
    ASSERT_EQ(read, want.taken) << text;
    if (read) {
      ASSERT_EQ(decimal.digits, want.digits) << text;
      ASSERT_EQ(decimal.count, want.count) << text;
      ASSERT_EQ(decimal.exponent, want.exponent) << text;
    }
    taken += read ? 1 : 0;
  }
  EXPECT_GT(taken, 100000) << "most of these are short decimals";
}

}  // namespace
