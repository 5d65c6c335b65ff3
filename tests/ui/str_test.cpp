/*
 * Checks the string helpers on small literals, above all their return values. Positions count from
 * 1, which leaves 0 free for "not found", and the comparing helpers return a matched length
 * instead of a plain yes or no.
 */
#include "ui/str.h"
#include <gtest/gtest.h>
#include <string>

TEST(Str, FoldsOnlyAsciiLetters)
{
    EXPECT_EQ(chup('a'), 'A');
    EXPECT_EQ(chup('z'), 'Z');
    EXPECT_EQ(chup('{'), '{');
    EXPECT_EQ(chup((char)0x82), (char)0x82);
    EXPECT_EQ(chup((char)0xC4), (char)0xC4);
    char s[] = "quarn.dat 1";
    strup(s);
    EXPECT_STREQ(s, "QUARN.DAT 1");
}

TEST(Str, Lengths)
{
    EXPECT_EQ(slen(""), 0u);
    EXPECT_EQ(tlen("   "), 0u);
    EXPECT_EQ(tlen("ab  "), 2u);
    EXPECT_EQ(tlen(" ab\t "), 4u);   // only blanks are trailing
}

TEST(Str, Positions)
{
    EXPECT_EQ(chpos('b', "abc"), 2u);
    EXPECT_EQ(chpos('x', "abc"), 0u);
    EXPECT_EQ(chipos('B', "abc"), 2u);
    EXPECT_EQ(setpos("*?", "A*.DAT"), 2u);
    EXPECT_EQ(setpos("*?", "ADAT"), 0u);
    // "Laser" begins at the fourth character of "HP LaserJet". An empty search text gives 0, the
    // same as no match.
    EXPECT_EQ(cifind("laser", "HP LaserJet"), 4u);
    EXPECT_EQ(cifind("HP", "Epson"), 0u);
    EXPECT_EQ(cifind("", "Epson"), 0u);
    EXPECT_EQ(cifind("Epsons", "Epson"), 0u);
}

TEST(Str, PrefixAndSame)
{
    EXPECT_EQ(ciprefix("QUARN", "quarnout"), 5u);
    EXPECT_EQ(ciprefix("QUARN", "QUA"), 0u);
    EXPECT_EQ(ciprefix("", "QUA"), 0u);
    EXPECT_EQ(cisame("water", "WATER"), 5u);
    // Two empty strings are equal, but their matched length is 0, so a caller can't tell this from
    // a mismatch.
    EXPECT_EQ(cisame("", ""), 0u);
    EXPECT_EQ(cisame("WATER", "WATERS"), 0u);
}

TEST(Str, CopyJustifyCompare)
{
    char b[32];
    scopy("AB", b);
    scat("CD", b);
    EXPECT_STREQ(b, "ABCD");
    EXPECT_EQ(send(b), b + 4);
    char j[] = "  AB  ";
    EXPECT_EQ(ljust(j), 2u);
    EXPECT_STREQ(j, "AB");
    EXPECT_LT(scmp("AB", "ABC"), 0);
    EXPECT_GT(scmp("B", "ABC"), 0);
    EXPECT_EQ(scmp("ABC", "ABC"), 0);
    EXPECT_GT(scmp("\xC4", "A"), 0);   // unsigned bytes
}

TEST(Str, DotPad)
{
    char b[64] = "molecular weight";
    dotpad(b, 33);
    // 16 characters, one blank and 16 dots make 33. Empty text gets no blank, and text that is too
    // long is cut to the width.
    EXPECT_EQ(std::string(b), "molecular weight " + std::string(16, '.'));
    char e[64] = "";
    dotpad(e, 5);
    EXPECT_STREQ(e, ".....");
    char l[64] = "0123456789012345678901234567890123456789";
    dotpad(l, 33);
    EXPECT_EQ(std::string(l), std::string("0123456789012345678901234567890123456789").substr(0, 33));
}
