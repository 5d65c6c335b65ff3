// The headless cell array: teletype writing, wrapping and scrolling, the cursor, the
// saved-screen stack and the fatal exit.
#include "ui/crt.h"
#include "tests/ui/screen_support.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace {

// Writes to the headless screen of 25 rows by 80 columns and reads the result back from the cells,
// the attributes and the cursor. The fixture starts each test with crt_headless, and the tests
// then cover wrapping and scrolling, clearing, the stack of saved screens and the fatal exits. The
// text made here repeats ten consecutive characters from a chosen start, so a row that is shifted
// or cut differs from the one expected. Fatal cases run in a child process, so the screen of the
// test itself is unchanged by them.
std::string digits(int n, char first = '0')
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += (char)(first + i % 10);
    return s;
}

struct Cursor {
    int row, col;
};

Cursor cursor()
{
    Cursor c;
    curget(&c.row, &c.col);
    return c;
}

class CrtScreen : public ::testing::Test {
protected:
    void SetUp() override { crt_headless(); }
};

TEST_F(CrtScreen, ClearFillsBlanksInTextAttributeAndHomesCursor)
{
    unsigned char *v = vidmem();
    // A cell is two bytes, character then attribute, so 25 * 80 * 2 = 4000 covers the screen.
    // Filling both with 0x41 makes any cell that crtclear misses show up.
    memset(v, 0x41, 4000);
    curset(10, 10);
    crtclear();
    for (int i = 0; i < 2000; i++) {
        ASSERT_EQ(v[i * 2], ' ');
        ASSERT_EQ(v[i * 2 + 1], 0x07);
    }
    EXPECT_EQ(cursor().row, 0);
    EXPECT_EQ(cursor().col, 0);
}

TEST_F(CrtScreen, CellOffsetIsRowTimes160PlusColTimes2)
{
    curset(3, 7);
    crtputs("Q");
    EXPECT_EQ(vidmem()[3 * 160 + 7 * 2], 'Q');
    EXPECT_EQ(vidmem()[3 * 160 + 7 * 2 + 1], 0x07);
}

TEST_F(CrtScreen, PutsWritesInTextAttributeOverOtherAttributes)
{
    // Byte 1 is the attribute of row 0, column 0; writing a character has to replace it rather
    // than keep the colours already there.
    vidmem()[1] = 0x1E;
    crtputs("A");
    EXPECT_EQ(crt_attr(0, 0), 0x07);
}

TEST_F(CrtScreen, EightyCharactersThenNewlineTakeOneLine)
{
    curset(5, 0);
    crtputs((digits(80) + "\n").c_str());
    EXPECT_EQ(screen_row(5), digits(80));
    EXPECT_EQ(cursor().row, 6);
    EXPECT_EQ(cursor().col, 0);
    EXPECT_EQ(screen_text(6), "");
}

TEST_F(CrtScreen, EightyCharactersLeaveTheCursorPendingAtColumn80)
{
    curset(5, 0);
    crtputs(digits(80).c_str());
    EXPECT_EQ(cursor().row, 5);
    // Column 80 is one past the last cell: the wrap waits for the next character. That is why 80
    // characters and a newline take one line and leave no blank one after it.
    EXPECT_EQ(cursor().col, 80);
    crtputs("x");
    EXPECT_EQ(cursor().row, 6);
    EXPECT_EQ(cursor().col, 1);
    EXPECT_EQ(screen_text(6), "x");
}

TEST_F(CrtScreen, BottomRowScrollsExactlyOnce)
{
    struct Case {
        const char *name;
        std::string text;
        bool scrolled;
        std::string row23, row24;
        int col;
    };
    // In "81 chars" the last character wraps, which scrolls the screen, and it is '0' because the
    // digits repeat every ten. In "carriage return" the 'X' overwrites the 'a', giving "Xb" with
    // the cursor at column 1. Exactly 80 characters do not scroll, since the wrap is still
    // pending.
    const Case cases[] = {
        {"80 chars and newline", digits(80) + "\n", true, digits(80), "", 0},
        {"81 chars", digits(81), true, digits(80), "0", 1},
        {"80 chars", digits(80), false, "row-23", digits(80), 80},
        {"newline", "\n", true, "", "", 0},
        {"carriage return", "ab\rX", false, "row-23", "Xb", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        crt_headless();
        crtputs("first line");
        curset(23, 0);
        crtputs("row-23");
        curset(24, 0);
        crtputs(c.text.c_str());
        EXPECT_EQ(screen_text(0), c.scrolled ? "" : "first line");
        // Finding "row-23" on row 22 shows a single scroll; a second one would have carried it on
        // to row 21.
        EXPECT_EQ(screen_text(22), c.scrolled ? "row-23" : "");
        EXPECT_EQ(screen_text(23), c.row23);
        EXPECT_EQ(screen_text(24), c.row24);
        EXPECT_EQ(cursor().row, 24);
        EXPECT_EQ(cursor().col, c.col);
    }
}

TEST_F(CrtScreen, ScrolledInLineTakesTheAttributeUnderTheCursor)
{
    // Only the cell under the cursor gets 0x1F, yet all 80 cells of the new bottom row must take
    // it. On row 23 the second cell still has 0x07, which shows the old row was moved and not
    // recoloured.
    vidmem()[24 * 160 + 1] = 0x1F;
    curset(24, 0);
    crtputs("\n");
    for (int c = 0; c < 80; c++)
        ASSERT_EQ(crt_attr(24, c), 0x1F);
    EXPECT_EQ(crt_attr(23, 0), 0x1F);   // the old bottom row moved up as it was
    EXPECT_EQ(crt_attr(23, 1), 0x07);
}

TEST_F(CrtScreen, LongTextScrollsOncePerWrappedRow)
{
    curset(24, 0);
    // 245 characters cross the right edge three times, each time scrolling by one row, so the
    // first 80 end up on row 21 and the last 5 on row 24.
    crtputs(digits(80 * 3 + 5, 'a').c_str());
    // a..j repeat; rows 22..24 get the first 240, the last 5 on the new bottom row.
    std::string all = digits(80 * 3 + 5, 'a');
    EXPECT_EQ(screen_row(21), all.substr(0, 80));
    EXPECT_EQ(screen_row(22), all.substr(80, 80));
    EXPECT_EQ(screen_row(23), all.substr(160, 80));
    EXPECT_EQ(screen_text(24), all.substr(240));
}

TEST_F(CrtScreen, ClearLineBlanksTheCursorRowAndGoesToColumn0)
{
    curset(7, 0);
    crtputs("keep");
    curset(8, 0);
    crtputs("gone gone");
    // The odd offset 3 is the attribute of column 1, so the check below covers colours as well as
    // text.
    vidmem()[8 * 160 + 3] = 0x4F;
    crtclrline();
    EXPECT_EQ(screen_text(7), "keep");
    EXPECT_EQ(screen_text(8), "");
    EXPECT_EQ(crt_attr(8, 1), 0x07);
    EXPECT_EQ(cursor().row, 8);
    EXPECT_EQ(cursor().col, 0);
}

TEST_F(CrtScreen, CurshowReportsThePreviousState)
{
    EXPECT_TRUE(curshow(false));
    EXPECT_FALSE(crt_cursor_visible());
    EXPECT_FALSE(curshow(false));
    EXPECT_FALSE(curshow(true));
    EXPECT_TRUE(crt_cursor_visible());
    EXPECT_TRUE(curshow(true));
}

TEST_F(CrtScreen, VidmodeIs3OrMonochrome7)
{
    EXPECT_EQ(vidmode(), 3);
    crt_headless_monochrome(true);
    EXPECT_EQ(vidmode(), 7);
}

TEST_F(CrtScreen, SaveAndRestoreBringBackCellsCursorAndShape)
{
    crtputs("saved text");
    curset(4, 9);
    curshow(false);
    crtsave();
    EXPECT_EQ(crtdepth(), 1);
    crtclear();
    crtputs("other");
    // Set to the opposite of what was saved, otherwise a crtrest that ignored the cursor's
    // visibility would pass.
    curshow(true);
    crtrest();
    EXPECT_EQ(crtdepth(), 0);
    EXPECT_EQ(screen_text(0), "saved text");
    EXPECT_EQ(cursor().row, 4);
    EXPECT_EQ(cursor().col, 9);
    EXPECT_FALSE(crt_cursor_visible());
}

TEST_F(CrtScreen, SavedScreensNestLastInFirstOut)
{
    // Fills the stack to its limit of 32 with a different number on each screen, so restoring in
    // any other order than 31 down to 0 shows the wrong text.
    for (int i = 0; i < 32; i++) {
        char t[8];
        snprintf(t, sizeof t, "%d", i);
        crtclear();
        crtputs(t);
        crtsave();
    }
    EXPECT_EQ(crtdepth(), 32);
    for (int i = 31; i >= 0; i--) {
        crtrest();
        EXPECT_EQ(screen_text(0), std::to_string(i));
    }
    EXPECT_EQ(crtdepth(), 0);
}

TEST_F(CrtScreen, ThirtyThirdSaveIsFatal)
{
    EXPECT_DEATH(
        {
            for (int i = 0; i < 33; i++)
                crtsave();
        },
        "crtsave: more than 32 screens saved");
}

TEST_F(CrtScreen, RestoreOfAnEmptyStackIsFatal)
{
    EXPECT_DEATH(crtrest(), "crtrest: attempt to restore CRT more times than it was saved");
    // A matched pair brings the depth back to 0, so the check is tried on a stack that has been
    // used as well as on a fresh one.
    crtsave();
    crtrest();
    EXPECT_DEATH(crtrest(), "crtrest: attempt to restore CRT more times than it was saved");
}

TEST_F(CrtScreen, RestoreAfterAModeChangeIsFatal)
{
    crtsave();
    // Changes vidmode from 3 to 7 between save and restore; crtrest must refuse a screen saved
    // under another mode.
    crt_headless_monochrome(true);
    EXPECT_DEATH(crtrest(), "crtrest: video mode/page has been changed after it was saved");
}

TEST_F(CrtScreen, FatalAbortsWithTheMessage)
{
    EXPECT_DEATH(crtfatal("boxtxt: called after boxfot"), "boxtxt: called after boxfot");
}

} // namespace
