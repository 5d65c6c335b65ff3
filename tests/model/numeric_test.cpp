/*
 * Pins down the small numeric helpers at their edges: minimum and maximum, integer powers,
 * rounding to a short and rounding to significant digits. The expected values fix how zero, NaN,
 * infinity, overflow and ties behave, and where results are narrowed to float, so a tidier formula
 * that changes the last bits fails here.
 */
#include "model/model.h"
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(Numeric, MinMaxAndClampLetLowWin)
{
    EXPECT_EQ(dmax(1, 2), 2);
    EXPECT_EQ(dmax(2, 1), 2);
    EXPECT_EQ(dmin(1, 2), 1);
    EXPECT_EQ(dmin(2, 1), 1);
    // Upper limit inside, lower limit outside: 3.0 is cut to 2.0, and -1.0 below is raised to 0.5.
    EXPECT_EQ(dmax(0.5, dmin(2.0, 3.0)), 2.0);
    EXPECT_EQ(dmax(0.5, dmin(2.0, -1.0)), 0.5);
    // crossed limits: the low one wins
    EXPECT_EQ(dmax(5.0, dmin(1.0, 3.0)), 5.0);
    // a NaN second argument is passed over by dmax and returned by dmin
    double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(dmax(1.0, nan), 1.0);
    EXPECT_TRUE(std::isnan(dmin(1.0, nan)));
}

TEST(Numeric, IpowCases)
{
    // A zero base gives 0 for any of these exponents, so 0 to the power 0 is not 1 and a negative
    // power does not divide by zero.
    EXPECT_EQ(ipow(0, 0), 0);
    EXPECT_EQ(ipow(0, -2), 0);
    EXPECT_EQ(ipow(0, 3), 0);
    EXPECT_EQ(ipow(2, -2), 0.25);
    EXPECT_EQ(ipow(7.5, 0), 1);
    EXPECT_EQ(ipow(-3, 3), -27);
    EXPECT_EQ(ipow(10, 5), 100000);
}

TEST(Numeric, IpowRoundsToFloatAtEveryStep)
{
    double x = 1.1;
    float r = 1;
    for (int i = 0; i < 3; i++)
        r = (float)(r * x);
    EXPECT_EQ(ipow(x, 3), (double)r);
    EXPECT_NE(ipow(x, 3), x * x * x);
    float q = 1;
    // A negative power divides once per step and rounds each quotient, rather than inverting 3 * 3
    // at the end.
    for (int i = 0; i < 2; i++)
        q = (float)(q / 3.0);
    EXPECT_EQ(ipow(3, -2), (double)q);
}

TEST(Numeric, NearestIntRoundsHalvesAwayFromZero)
{
    struct { double x; short want; } cases[] = {
        {2.5, 3}, {-2.5, -3}, {-2.4, -2}, {2.4, 2}, {0.0, 0}, {-0.49, 0}, {0.5, 1},
        {32767.0, 32767}, {-32768.0, -32768},
    };
    for (auto c : cases)
        EXPECT_EQ(nearest_int(c.x), c.want) << c.x;
}

TEST(Numeric, NearestIntSaturatesOutsideItsRange)
{
    EXPECT_EQ(nearest_int(1e10), 32767);
    EXPECT_EQ(nearest_int(-1e10), -32768);
    EXPECT_EQ(nearest_int(std::numeric_limits<double>::infinity()), 32767);
    EXPECT_EQ(nearest_int(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(Numeric, SigDigitsCases)
{
    // Rounding may carry into a new decade: 99.96 to 3 digits becomes 100, and 0.000999 to 1 digit
    // becomes 0.001.
    struct { double x; unsigned short n; float want; } cases[] = {
        {123456, 3, 123000.0f}, {0.0123456, 2, 0.012f}, {-987.6, 2, -990.0f},
        {99.96, 3, 100.0f},     {5, 0, 5.0f},          {1.5, 7, 1.5f},
        {0, 3, 0.0f},           {1234.5, 6, 1234.5f},  {0.000999, 1, 0.001f},
    };
    for (auto c : cases)
        EXPECT_FLOAT_EQ((float)sig_digits(c.x, c.n), c.want) << c.x << " " << c.n;
}

TEST(Numeric, SigDigitsResultIsAFloat)
{
    double r = sig_digits(0.0123456, 2);
    EXPECT_EQ(r, (double)(float)r);
    // Widening a float back to double keeps its rounding error, so callers must not compare the
    // result with a double literal.
    EXPECT_NE(r, 0.012);   // the float nearest 0.012, not the double
}

TEST(Numeric, SigDigitsLeavesNonFiniteAlone)
{
    double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(sig_digits(inf, 3), inf);
    EXPECT_EQ(sig_digits(-inf, 3), -inf);
    EXPECT_TRUE(std::isnan(sig_digits(std::numeric_limits<double>::quiet_NaN(), 3)));
    EXPECT_EQ(sig_digits(1e300, 3), inf);   // beyond float range
}
