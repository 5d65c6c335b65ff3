/*
 * Checks the field formatters directly, without a screen or a block. A real is split into whole
 * digits and a power of ten, rounded to the digits the width allows, and written right-aligned;
 * integers are right-aligned too, text is left-aligned. Numbers that cannot fit become stars,
 * while text is cut.
 */
#include "ui/blk.h"
#include <cfloat>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// Asks for the terminator, because the buffer is returned as a C string.
std::string real_field(float x, int w)
{
    char buf[100];
    fmtreal(buf, x, w, true);
    return buf;
}

struct RealCase {
    float x;
    int width;
    const char *shown;
};

// Right-aligned, w characters, as blkput leaves them in the field.
const RealCase real_cases[] = {
    {0.0f, 8, "       0"},
    {0.0f, 1, "0"},
    {1e3f, 8, "    1000"},
    {0.000123f, 8, " .000123"},
    {123456789.0f, 8, "1.2346E8"},         // five significant digits left
    {-123456789.0f, 8, "-1.235E8"},        // the sign costs one more
    {123.45f, 8, "  123.45"},
    {0.05f, 8, "     .05"},
    {-0.05f, 8, "    -.05"},
    {1.2345e9f, 8, "1.2345E9"},
    {5e-7f, 4, "5E-7"},
    {5e-7f, 8, ".0000005"},
    {99999.96f, 5, "  1E5"},               // rounding carries into a new digit
    {1234567.0f, 8, " 1234570"},           // six significant digits at most
    {740.6249f, 8, " 740.625"},
    {2.0f / 3.0f, 8, " .666667"},
    {2.0f / 3.0f, 3, ".67"},
    {12.0f, 1, "*"},
    {5.0f, 1, "5"},
    {5e10f, 3, "***"},
    {FLT_MAX, 8, "3.403E38"},
    {-FLT_MAX, 8, " -3.4E38"},
    // one digit left and a value of the order of a tenth
    {0.5f, 1, "1"},
    {0.7f, 1, "1"},
    {0.96f, 1, "1"},
    {0.3f, 1, "0"},
    {-0.3f, 1, "0"},
    {-0.7f, 1, "*"},
    {-0.7f, 2, "-1"},
    {-0.3f, 2, " 0"},
    {0.04f, 1, "0"},                       // smaller still: 0
};

// Worked example: in 8 columns 123456789 needs a point and "E8", which leaves five digits,
// 1.2346E8. The minus sign takes one of them, giving -1.235E8. -FLT_MAX has room for three digits,
// 3.40, and the dropped zero leaves a blank in front. A value that rounds to 0 loses its sign, so
// -0.3 fits in one column while -0.7 needs two for "-1".
TEST(BlkFmtReal, Cases)
{
    for (const RealCase &c : real_cases)
        EXPECT_EQ(real_field(c.x, c.width), c.shown) << "x=" << c.x << " w=" << c.width;
}

TEST(BlkFmtReal, NonFiniteFillsWithStars)
{
    EXPECT_EQ(real_field(INFINITY, 4), "****");
    EXPECT_EQ(real_field(-INFINITY, 4), "****");
    EXPECT_EQ(real_field(NAN, 3), "***");
}

TEST(BlkFmtReal, TerminatorOnlyWhenAsked)
{
    char buf[12];
    // The filler shows whether a byte past the field was written.
    memset(buf, 'x', sizeof buf);
    fmtreal(buf, 1.5f, 6, false);
    // Takes seven bytes by count, as there is no terminator to stop at.
    EXPECT_EQ(std::string(buf, 7), "   1.5x");
    fmtreal(buf, 1.5f, 6, true);
    EXPECT_EQ(buf[6], 0);
}

// The value is m times ten to the power e, with the sign left out: 123456789 becomes 123457 and 3,
// and -0.000123 becomes 123 and -6.
TEST(BlkRealSplit, SixDigitsAndTrailingZerosDropped)
{
    unsigned long m;
    int e;
    realsplit(123456789.0f, &m, &e);
    EXPECT_EQ(m, 123457u);
    EXPECT_EQ(e, 3);
    realsplit(1000.0f, &m, &e);
    EXPECT_EQ(m, 1u);
    EXPECT_EQ(e, 3);
    realsplit(-0.000123f, &m, &e);
    EXPECT_EQ(m, 123u);
    EXPECT_EQ(e, -6);
    realsplit(999999.6f, &m, &e);   // rounds up to a seventh digit, divided back
    EXPECT_EQ(m, 1u);
    EXPECT_EQ(e, 6);
}

TEST(BlkRealRound, HalvesUpAndDropsZeros)
{
    unsigned long m = 123457;
    int e = 3;
    realround(&m, &e, 5);
    EXPECT_EQ(m, 12346u);
    // Dropping one digit raises the exponent by one, so the value keeps its size.
    EXPECT_EQ(e, 4);
    m = 995;
    e = 0;
    realround(&m, &e, 2);   // 995 -> 100 -> 10 -> 1 after the zeros go
    EXPECT_EQ(m, 1u);
    // One step comes from the dropped 5 and two from the zeros of 100, so e goes from 0 to 3.
    EXPECT_EQ(e, 3);
}

// The short is read as 16 unsigned bits, so -1 prints as 65535 and needs five columns. A number
// too wide gives stars, never a part of its digits.
TEST(BlkFmtInt, RightAlignedUnsignedWithOverflowStars)
{
    struct {
        short v;
        int w;
        const char *shown;
    } cases[] = {
        {0, 3, "  0"}, {123, 3, "123"}, {1234, 3, "***"}, {7, 1, "7"},
        {-1, 5, "65535"}, {-1, 4, "****"}, {32767, 6, " 32767"},
    };
    for (const auto &c : cases) {
        char buf[16];
        fmtint(buf, c.v, c.w, true);
        EXPECT_EQ(std::string(buf), c.shown) << c.v << " in " << c.w;
    }
}

TEST(BlkFmtText, LeftAlignedCutToWidth)
{
    char buf[16];
    fmttext(buf, "AB", 4, true);
    EXPECT_EQ(std::string(buf), "AB  ");
    fmttext(buf, "ABCDEF", 4, true);
    EXPECT_EQ(std::string(buf), "ABCD");
    fmttext(buf, "", 3, true);
    EXPECT_EQ(std::string(buf), "   ");
    // The earlier calls left other bytes in the buffer; refilling it makes the third byte a
    // reliable sign that only two were written.
    memset(buf, 'x', sizeof buf);
    fmttext(buf, "A", 2, false);
    EXPECT_EQ(std::string(buf, 3), "A x");
}

} // namespace
