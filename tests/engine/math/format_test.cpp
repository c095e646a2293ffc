/*
 * Pins the exact text the number formatters produce, mostly at edges such as ties, negative zero
 * and the smallest int32.
 */
#include "engine/math/format.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

TEST(Format, Integers) {
  EXPECT_EQ(format_int(0), "0");
  EXPECT_EQ(format_int(-3134463), "-3134463");
  EXPECT_EQ(format_int(6000), "6000");
}

TEST(Format, RoundedFloat) {
  struct Case {
    float v;
    const char* text;
  };
  // Ties go to the even neighbour: 99.5 gives 100 but 98.5 gives 98. Values that round to negative
  // zero print without the minus sign.
  const Case cases[] = {{99.5f, "100"}, {98.5f, "98"}, {2.5f, "2"},   {-0.4f, "0"}, {-0.5f, "0"},
                        {-0.0f, "0"},   {-1.5f, "-2"}, {73.2f, "73"}, {1e10f, "10000000000"},
                        {std::numeric_limits<float>::infinity(), "inf"}};
  for (const Case& c : cases) EXPECT_EQ(format_rounded(c.v), c.text) << c.v;
}

TEST(Format, TwoDigits) {
  EXPECT_EQ(format_two_digits(10), "10");
  EXPECT_EQ(format_two_digits(1), "01");
  EXPECT_EQ(format_two_digits(0), "00");
  EXPECT_EQ(format_two_digits(123), "123");
  // The two places count digits only; the sign comes on top.
  EXPECT_EQ(format_two_digits(-5), "-05");
  // This value has no positive counterpart in int32, so negating it there would overflow.
  EXPECT_EQ(format_two_digits(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

TEST(Format, ShortestRoundTrip) {
  EXPECT_EQ(format_shortest(10.0), "10");
  EXPECT_EQ(format_shortest(0.1), "0.1");
  EXPECT_EQ(format_shortest(2.5), "2.5");
  EXPECT_EQ(format_shortest(1.0 / 3.0), "0.3333333333333333");
  EXPECT_EQ(std::stod(format_shortest(0.1 + 0.2)), 0.1 + 0.2);
}

}  // namespace
}  // namespace engine
