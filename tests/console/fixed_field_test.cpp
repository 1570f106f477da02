#include "console/fixed_field.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using polloss::formatFixed;

struct FieldCase {
  float value;
  const char* field;
};

// Width 7, 2 decimals: the field the result line uses.
const FieldCase kResultFieldCases[] = {
    {0.0f, "   0.00"},
    {-0.0f, "   0.00"},
    {-0.001f, "   0.00"},
    {-2.588597e-7f, "   0.00"},
    {0.005f, "   0.00"},  // stored just below 0.005
    {-0.005001f, "  -0.01"},
    {0.125f, "   0.12"},  // exact tie: even digit
    {0.375f, "   0.38"},  // exact tie: even digit
    {-0.125f, "  -0.12"},
    {2.675f, "   2.67"},  // stored as 2.67499995
    {-0.5080975f, "  -0.51"},
    {-0.995f, "  -1.00"},
    {123.456f, " 123.46"},
    {-157.6943f, "-157.69"},
    {-167.0914f, "-167.09"},
    {-448.53f, "-448.53"},
    {999.999f, "1000.00"},
    {9999.99f, "9999.99"},
    {-999.996f, "*******"},
    {-1234.5f, "*******"},
    {1.0e10f, "*******"},
    {std::numeric_limits<float>::max(), "*******"},
    {std::numeric_limits<float>::denorm_min(), "   0.00"},
    {-std::numeric_limits<float>::denorm_min(), "   0.00"},
};

TEST(FixedField, ResultFieldMatchesExampleTable) {
  for (const FieldCase& c : kResultFieldCases) {
    EXPECT_EQ(formatFixed(c.value, 7, 2), c.field) << "value " << c.value;
  }
}

TEST(FixedField, NanShowsNanOfEitherSign) {
  float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(formatFixed(nan, 7, 2), " NaN   ");
  EXPECT_EQ(formatFixed(-nan, 7, 2), " NaN   ");
}

TEST(FixedField, InfinitiesShowAsterisks) {
  float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(formatFixed(inf, 7, 2), "*******");
  EXPECT_EQ(formatFixed(-inf, 7, 2), "*******");
}

struct ShapeCase {
  float value;
  int width;
  int decimals;
  const char* field;
};

// Other widths and decimals keep the same rules: exact value, ties to even,
// right alignment, asterisks when too wide.
const ShapeCase kShapeCases[] = {
    {2.5f, 5, 0, "   2."},
    {3.5f, 5, 0, "   4."},
    {-0.4f, 4, 0, "  0."},
    {0.0625f, 8, 3, "   0.062"},  // exact tie at 3 decimals
    {0.1875f, 8, 3, "   0.188"},
    {0.1f, 20, 12, "      0.100000001490"},  // the float's exact binary value
    {99.995f, 6, 2, "100.00"},               // stored just above: 99.99500274...
    {-9.996f, 5, 2, "*****"},                // "-10.00" needs six columns
    {-9.995f, 5, 2, "-9.99"},                // stored just inside: -9.99499988...
    {12345.0f, 8, 2, "12345.00"},
    {123456.0f, 8, 2, "********"},
};

TEST(FixedField, OtherWidthsAndDecimalsFollowTheSameRules) {
  for (const ShapeCase& c : kShapeCases) {
    EXPECT_EQ(formatFixed(c.value, c.width, c.decimals), c.field)
        << c.value << " in " << c.width << "." << c.decimals;
  }
}

}  // namespace
