// Keys and the mouse merged into one stream of key codes, the pause and line input.
#include "ui/crt.h"
#include "tests/ui/screen_support.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Feeds key codes, button states and mouse motion into the headless queue and checks what getkey,
// pollkey, tapkey and crtgets make of that single stream. SetUp gives each test a fresh headless
// screen, and TearDown fails a test that leaves events behind, so whatever is queued must also be
// consumed. Tests that loop over a table call crt_headless again for each entry, which keeps one
// case's queue, cursor and mouse counts out of the next. A key queued last often serves as a
// marker: if it arrives next, the events before it produced no code.
class CrtKeys : public ::testing::Test {
protected:
    void SetUp() override { crt_headless(); }
    void TearDown() override { EXPECT_EQ(crt_queue_size(), 0) << "events left in the queue"; }
};

TEST_F(CrtKeys, KeysComeInQueueOrder)
{
    crt_queue_keys("aZ?");
    crt_queue_key(KEY_F10);
    crt_queue_key(KEY_ESC);
    EXPECT_TRUE(ifkey());
    EXPECT_EQ(getkey(), 'a');
    EXPECT_EQ(getkey(), 'Z');
    EXPECT_EQ(getkey(), '?');
    // Compared with plain numbers here, so renumbering KEY_F10 or KEY_ESC fails even though the
    // queue and its reader would still agree.
    EXPECT_EQ(getkey(), 196);
    EXPECT_EQ(getkey(), 27);
    EXPECT_FALSE(ifkey());
}

TEST_F(CrtKeys, EmptyQueueWhileWaitingIsFatalNotAHang)
{
    // The statement runs in a child process, so its death leaves this one able to go on. A test
    // that queues too few keys ends with this message instead of blocking.
    EXPECT_DEATH(getkey(), "headless: key queue empty");
}

TEST_F(CrtKeys, ButtonsGiveEnterEscAndBoth)
{
    struct Case {
        const char *name;
        std::vector<int> states;   // button states queued, in order
        std::vector<int> codes;    // codes getkey returns
    };
    // Each nonzero state gives one code when it is reached: 1 gives 13, 2 gives 27, 3 gives 255,
    // and 0 gives none. A partial release counts as well: in {3, 2, 0} the step from 3 to 2 yields
    // 27 although the right button was not pressed again.
    const Case cases[] = {
        {"left press and release", {1, 0}, {13}},
        {"right press and release", {2, 0}, {27}},
        {"left then both", {1, 3, 0}, {13, 255}},
        {"both at once", {3, 0}, {255}},
        {"both released to right", {3, 2, 0}, {255, 27}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        crt_headless();
        for (int s : c.states)
            crt_queue_buttons(s);
        crt_queue_key('k');   // marks the end: releases must not produce a code
        for (int code : c.codes)
            EXPECT_EQ(getkey(), code);
        EXPECT_EQ(getkey(), 'k');
    }
}

TEST_F(CrtKeys, PressBeforeAKeyIsSeenFirst)
{
    crt_queue_buttons(1);
    crt_queue_key('a');
    crt_queue_buttons(0);
    crt_queue_key('b');
    EXPECT_EQ(getkey(), 13);
    EXPECT_EQ(getkey(), 'a');
    EXPECT_EQ(getkey(), 'b');
}

TEST_F(CrtKeys, MotionNeedsMoreThan32Mickeys)
{
    for (int i = 0; i < 4; i++)
        crt_queue_motion(8, 0);   // one cell each: 32 in all, not yet a step
    crt_queue_key('x');
    EXPECT_EQ(getkey(), 'x');
    crt_queue_motion(8, 0);       // 40
    EXPECT_EQ(getkey(), KEY_RIGHT);
    // The accumulator restarted at 0.
    crt_queue_motion(32, 0);
    // Had 40 - 32 = 8 been carried over, the 32 just queued would make 40 and an arrow would come
    // before 'y'.
    crt_queue_key('y');
    EXPECT_EQ(getkey(), 'y');
    crt_queue_motion(1, 0);
    EXPECT_EQ(getkey(), KEY_RIGHT);
}

TEST_F(CrtKeys, SmallOppositeMotionDoesNotResetTheCount)
{
    // 30 - 4 + 8 = 34 passes the limit of 32. If the turn to the left cleared the count, no arrow
    // would come and getkey would die on the empty queue.
    crt_queue_motion(30, 0);
    crt_queue_motion(-4, 0);
    crt_queue_motion(8, 0);   // 34
    EXPECT_EQ(getkey(), KEY_RIGHT);
}

TEST_F(CrtKeys, EachDirectionHasItsArrow)
{
    struct Case {
        int dx, dy, code;
    };
    const Case cases[] = {{40, 0, KEY_RIGHT}, {-40, 0, KEY_LEFT}, {0, 40, KEY_DOWN},
                          {0, -40, KEY_UP}};
    for (const Case &c : cases) {
        crt_headless();
        crt_queue_motion(c.dx, c.dy);
        EXPECT_EQ(getkey(), c.code);
    }
}

TEST_F(CrtKeys, HorizontalWinsAndVerticalKeepsItsCount)
{
    // One event raises both counts to 40. The horizontal step clears only its own count, so the
    // second getkey still finds 40 downwards.
    crt_queue_motion(40, 40);
    EXPECT_EQ(getkey(), KEY_RIGHT);
    EXPECT_EQ(getkey(), KEY_DOWN);   // no new event needed: the count was kept
    // The vertical count is back at 0 after KEY_DOWN. Had it stayed at 40, these 20 would make 60
    // and produce another arrow before 'z'.
    crt_queue_motion(0, 20);
    crt_queue_motion(0, -50);        // -30 in all
    crt_queue_key('z');
    EXPECT_EQ(getkey(), 'z');
}

TEST_F(CrtKeys, WithoutAMouseOnlyKeysCount)
{
    crt_headless_mouse(false);
    EXPECT_FALSE(mouseok());
    // The events still enter the queue without a mouse; getkey has to discard them on its way to
    // 'q', or TearDown would find them left over.
    crt_queue_buttons(1);
    crt_queue_motion(80, 80);
    crt_queue_buttons(0);
    crt_queue_key('q');
    EXPECT_EQ(getkey(), 'q');
}

TEST_F(CrtKeys, PollkeyDoesNotWait)
{
    EXPECT_EQ(pollkey(), 0);
    crt_queue_key('p');
    EXPECT_EQ(pollkey(), 'p');
    crt_queue_buttons(1);
    EXPECT_EQ(pollkey(), 0);     // one button is no BREAK
    // pollkey reports both buttons as 27, the code of Esc, where getkey gives 255 for the same
    // state.
    crt_queue_buttons(3);
    EXPECT_EQ(pollkey(), 27);    // both buttons held are
    EXPECT_EQ(pollkey(), 27);    // ...for as long as they are held
    crt_queue_buttons(0);
    EXPECT_EQ(pollkey(), 0);
}

TEST_F(CrtKeys, TapkeyRestoresTheCursorState)
{
    for (bool visible : {false, true}) {
        SCOPED_TRACE(visible);
        crt_headless();
        curshow(visible);
        curset(12, 0);
        crtputs("old line");
        crt_queue_key(' ');
        tapkey();
        EXPECT_EQ(crt_cursor_visible(), visible);
        // tapkey uses the row the cursor is on and leaves it blank: the old text is not put back.
        EXPECT_EQ(screen_text(12), "");
        int r, c;
        curget(&r, &c);
        EXPECT_EQ(r, 12);
        EXPECT_EQ(c, 0);
    }
}

TEST_F(CrtKeys, TapkeyContinuesOnAClick)
{
    crt_queue_buttons(1);
    crt_queue_buttons(0);
    tapkey();
    // The release is still queued: it produces nothing and is taken by the next wait.
    crt_queue_key('n');
    EXPECT_EQ(getkey(), 'n');
}

struct LineCase {
    const char *name;
    std::vector<int> keys;
    // Counts the terminating null too: size 4 keeps "abc" of "abcde".
    int size;
    // False stands for end of input, which codes 4 and 26 signal only while the line is empty; buf
    // is not compared then.
    bool ok;
    std::string line;
};

TEST_F(CrtKeys, LineInputEditsAndEnds)
{
    const LineCase cases[] = {
        {"plain", {'1', '0', '0', ' ', '1', '4', '.', '7', 13}, 80, true, "100 14.7"},
        {"backspace", {'1', '2', 8, '3', 13}, 80, true, "13"},
        {"backspace on empty", {8, 8, 'a', 13}, 80, true, "a"},
        {"esc clears", {'a', 'b', 27, 'c', 13}, 80, true, "c"},
        {"blank line", {13}, 80, true, ""},
        {"ctrl-d on empty", {4}, 80, false, ""},
        {"ctrl-z on empty", {26}, 80, false, ""},
        {"ctrl-d not on empty", {'x', 4, 13}, 80, true, "x"},
        {"cut at buffer", {'a', 'b', 'c', 'd', 'e', 13}, 4, true, "abc"},
        {"function keys ignored", {KEY_F10, KEY_UP, 'u', 13}, 80, true, "u"},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.name);
        crt_headless();
        crtputs("enter T,P ");
        for (int k : c.keys)
            crt_queue_key(k);
        char buf[80];
        EXPECT_EQ(crtgets(buf, c.size), c.ok);
        if (c.ok) {
            EXPECT_EQ(std::string(buf), c.line);
        }
        // The prompt's own trailing blank must go when nothing follows it, because screen_text
        // returns the row without blanks at its end. The loop cannot empty the string, since the
        // prompt has other characters.
        std::string shown = "enter T,P " + (c.ok ? c.line : std::string());
        while (shown.back() == ' ')
            shown.pop_back();
        EXPECT_EQ(screen_text(0), shown);
        int r, col;
        curget(&r, &col);
        EXPECT_EQ(r, 1);
        EXPECT_EQ(col, 0);
        EXPECT_EQ(crt_queue_size(), 0);
    }
}

TEST_F(CrtKeys, LineInputBackspacesAcrossTheWrap)
{
    // From column 78, 'a' and 'b' fill row 3 and 'c' lands at the start of row 4. The two
    // backspaces remove 'c' and then 'b', going back over the edge, so 'X' takes column 79.
    curset(3, 78);
    for (int k : {(int)'a', (int)'b', (int)'c', 8, 8, (int)'X', 13})
        crt_queue_key(k);
    char buf[16];
    EXPECT_TRUE(crtgets(buf, sizeof buf));
    EXPECT_STREQ(buf, "aX");
    EXPECT_EQ(screen_text(3).substr(78), "aX");
    EXPECT_EQ(screen_text(4), "");
}

} // namespace
