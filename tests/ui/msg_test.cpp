// Progress bar, message boxes and the left-open checks, on the headless screen.
#include "ui/box.h"
#include "ui/crt.h"
#include "ui/menu.h"
#include "ui/msg.h"
#include "tests/ui/screen_support.h"
#include "shell/shell.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Counts over all 80 columns, so a mark in the wrong place still counts. A test that cares about
// position compares the row text itself.
int count_marks(int r)
{
    int n = 0;
    for (char ch : screen_row(r))
        n += ch == '\x10';
    return n;
}

// Searches one row at a time, so text that runs on from one row to the next is not found.
bool screen_has(const std::string &text)
{
    for (int r = 0; r < 25; r++)
        if (screen_row(r).find(text) != std::string::npos)
            return true;
    return false;
}

const ColourSet colours = {1, 0x71, 0x71, 0x71, 0x71, 0x75};

class Msg : public ::testing::Test {
protected:
    void SetUp() override
    {
        crt_headless();
        crtclear();
    }
};

TEST_F(Msg, TitleLineHasMessageOverTheLine)
{
    barini("initializing", 10);
    std::string r0 = screen_row(0);
    // The message has 12 + 15 = 27 characters and so starts at column (80 - 27) / 2 = 26. The line
    // fills columns 5 to 73, between "start" and "finish", which leaves 21 line characters in
    // front of the message.
    std::string msg = "initializing... please wait";
    int at = (80 - (int)msg.size()) / 2;
    EXPECT_EQ(r0.substr(0, 5), "start");
    EXPECT_EQ(r0.substr(74), "finish");
    EXPECT_EQ(r0.substr(at, msg.size()), msg);
    EXPECT_EQ(r0[at - 1], '\xC4');
    EXPECT_EQ(r0[at + msg.size()], '\xC4');
    EXPECT_EQ(r0.substr(5, at - 5), std::string(at - 5, '\xC4'));
    int r, c;
    curget(&r, &c);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(c, 5);   // the marks start under the first line character
}

TEST_F(Msg, LongMessageIsCutTo52AndStartsAt6)
{
    std::string m60(60, 'm');
    barini(m60.c_str(), 1);
    // 52 + 15 = 67 characters start at (80 - 67) / 2 = 6 and end at column 72. One line character
    // is left on each side, in columns 5 and 73.
    std::string expect = std::string(52, 'm') + "... please wait";
    EXPECT_EQ(screen_row(0).substr(6, expect.size()), expect);
    EXPECT_EQ(screen_row(0).substr(0, 6), "start\xC4");
    EXPECT_EQ(screen_row(0)[6 + expect.size()], '\xC4');
}

TEST_F(Msg, MarksAreRoundedToTheNearest)
{
    struct Case {
        unsigned long total;
        std::vector<std::pair<int, int>> after;   // (steps done, marks shown)
    };
    // The marks are 69 * steps / total, rounded: 50 of 100 gives 34.5 and shows 35, 1 of 200 gives
    // 0.345 and shows none. With a total of 0 the first step fills the bar, just as with a total
    // of 1.
    const Case cases[] = {
        {100, {{1, 1}, {50, 35}, {100, 69}}},
        {3, {{1, 23}, {2, 46}, {3, 69}}},
        {0, {{1, 69}}},
        {1, {{1, 69}}},
        {69, {{1, 1}, {68, 68}}},
        {200, {{1, 0}, {2, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.total);
        crt_headless();
        barini("x", c.total);
        int done = 0;
        for (auto [steps, marks] : c.after) {
            // done carries over from one pair to the next, so the step counts in the table are
            // running totals and have to rise within a case.
            while (done < steps) {
                barinc();
                done++;
            }
            EXPECT_EQ(count_marks(1), marks) << "after " << steps;
        }
    }
}

TEST_F(Msg, ExtraStepsAndEndFillTheBar)
{
    barini("x", 2);
    // Ten steps against a total of 2: the marks must stop at 69, in column 73, because barend
    // writes "done" from column 74.
    for (int i = 0; i < 10; i++)
        barinc();
    EXPECT_EQ(count_marks(1), 69);
    barend();
    EXPECT_EQ(count_marks(1), 69);
    EXPECT_EQ(screen_row(1).substr(74, 4), "done");
    int r, c;
    curget(&r, &c);
    EXPECT_EQ(r, 2);
    EXPECT_EQ(c, 0);
}

TEST_F(Msg, EndDrawsTheRemainingMarks)
{
    barini("x", 100);
    barinc();
    // One step of 100 has drawn a single mark, so barend has to add the other 68.
    barend();
    EXPECT_EQ(count_marks(1), 69);
    EXPECT_EQ(screen_row(1).substr(5, 69), std::string(69, '\x10'));
}

TEST_F(Msg, MsgshoLeavesTheBoxAndWaitsForNothing)
{
    // The text stays on the screen after the call although both depths are 0: the message is not
    // left behind as an open box or a saved screen.
    msgsho(colours, "reading QUARN.DAT");
    EXPECT_TRUE(screen_has("reading QUARN.DAT"));
    EXPECT_EQ(boxdepth(), 0);
    EXPECT_EQ(crtdepth(), 0);
    EXPECT_EQ(crt_queue_size(), 0);
}

TEST_F(Msg, MsgkeyWaitsForOneKeyAndRestoresTheScreen)
{
    crtputs("under the box");
    // The blank ends the wait; the z behind it must still be in the queue for getkey at the end.
    crt_queue_keys(" z");
    msgkey(colours, "available memory = 640 K-bytes");
    EXPECT_EQ(crt_queue_size(), 1);
    EXPECT_FALSE(screen_has("available memory"));
    EXPECT_EQ(screen_row(0).substr(0, 13), "under the box");
    EXPECT_EQ(crtdepth(), 0);
    EXPECT_EQ(boxdepth(), 0);
    EXPECT_EQ(getkey(), 'z');
}

TEST_F(Msg, MsgkeyContinuesOnAClick)
{
    crt_queue_buttons(1);
    msgkey(colours, "note");
    EXPECT_EQ(crtdepth(), 0);
}

TEST_F(Msg, MsgaskTakesOnlyYesOrNo)
{
    struct Case {
        const char *keys;
        int answer;
    };
    // 89 is 'Y' and 78 is 'N'; Enter counts as yes and Esc as no. The deciding key stands last in
    // each string, so an empty queue afterwards shows that the keys before it were taken and
    // passed over.
    const Case cases[] = {
        {"y", 89}, {"Y", 89}, {"\r", 89}, {"n", 78}, {"N", 78}, {"\x1b", 78},
        {"abc 1?\tqzn", 78}, {"xXy", 89},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        crt_headless();
        crtputs("behind");
        // Neither key is a possible answer, and they go in first, so each case begins with keys
        // that msgask has to skip.
        crt_queue_key(KEY_F10);
        crt_queue_key(KEY_UP);
        crt_queue_keys(c.keys);
        EXPECT_EQ(msgask(colours, "overwrite QUARN.DAT?"), c.answer);
        EXPECT_EQ(crt_queue_size(), 0);
        EXPECT_EQ(screen_row(0).substr(0, 6), "behind");
        EXPECT_FALSE(screen_has("overwrite"));
        EXPECT_EQ(crtdepth(), 0);
    }
}

TEST_F(Msg, MsgaskIgnoresButtonsOtherThanSingleOnes)
{
    crt_queue_buttons(3);   // both: 255, ignored
    crt_queue_buttons(0);
    crt_queue_buttons(2);   // right: Esc, "N"
    EXPECT_EQ(msgask(colours, "sure?"), 78);
}

TEST_F(Msg, LeftopenWithNothingOpenDoesNothing)
{
    crtputs("stays");
    leftopen();
    EXPECT_EQ(screen_row(0).substr(0, 5), "stays");
    EXPECT_EQ(crt_queue_size(), 0);
}

TEST_F(Msg, LeftopenClosesMenusBoxesAndScreens)
{
    crtputs("first saved");
    crtsave();
    crtclear();
    crtputs("second saved");
    crtsave();
    boxini(1, 7, 7, 7, 7);
    boxtxt("a box");
    menini(1, 7, 7, 7, 7);
    mentxt("Item one");
    mentxt("Item two");
    menini(1, 7, 7, 7, 7);
    mentxt("Inner");
    // Two keys for each object: one after the report, one after showing it.
    crt_queue_keys("1234567890");
    // Two menus, one box and two saved screens make five objects, hence the ten keys. A key left
    // in the queue would mean that a wait was missed.
    leftopen();
    EXPECT_EQ(mendepth(), 0);
    EXPECT_EQ(boxdepth(), 0);
    EXPECT_EQ(crtdepth(), 0);
    EXPECT_EQ(crt_queue_size(), 0);
    // The last screen restored is the first one saved.
    EXPECT_EQ(screen_row(0).substr(0, 11), "first saved");
}

TEST(MsgTeletype, LeftopenReportsCountsTopmostFirst)
{
    // batch_mode is global and outlives this test, so its value is put back at the end. The checks
    // are EXPECT_, which carry on after a failure, so the restoring lines are still reached.
    bool saved_batch = batch_mode;
    batch_mode = true;
    crt_test_teletype();
    menini(1, 7, 7, 7, 7);
    mentxt("Outer");
    menini(1, 7, 7, 7, 7);
    mentxt("Inner");
    crtsave();
    // Capturing starts only now, so that anything printed while the menus were being opened stays
    // out of the comparison.
    testing::internal::CaptureStdout();
    leftopen();
    std::string out = testing::internal::GetCapturedStdout();
    // Menus come before screens although the screen was saved last; within a kind the highest
    // number comes first. No line feed follows the last report.
    EXPECT_EQ(out, "menu 2 left open!\ntap spacebar to view\n"
                   "menu 1 left open!\ntap spacebar to view\n"
                   "screen 1 left open!\ntap spacebar to view");
    EXPECT_EQ(mendepth(), 0);
    EXPECT_EQ(crtdepth(), 0);
    batch_mode = saved_batch;
    crt_headless();
}

} // namespace
