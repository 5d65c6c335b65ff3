/*
 * Runs a table of wrong call sequences for boxes and expects each to end the program with its
 * message, then checks that the largest allowed counts are accepted. The small builders bring a
 * box to a given stage: started, filled, or shown. Table entries run inside a death test, in a
 * child process, so they need no clean-up and can even use up the memory.
 */
#include "tests/ui/box_support.h"
#include "ui/mem.h"
#include <functional>
#include <string>

namespace {

// Leaves the box started but empty, the stage in which headers, text and footers are all still
// accepted.
void one_box()
{
    boxini(1, 0x17, 0x1E, 0x13, 0x15);
}

void shown_box()
{
    one_box();
    boxtxt("text");
    boxsho();
}

// Keeps the order the calls demand: headers, then text, then footers. The box is not shown, so a
// caller can test boxsho itself.
void headed_box(int headers, int footers)
{
    one_box();
    for (int i = 0; i < headers; i++)
        boxhed("h");
    boxtxt("t");
    for (int i = 0; i < footers; i++)
        boxfot("f");
}

// The message is plain text and is escaped before it is used as a pattern.
struct FatalCase {
    const char *message;
    std::function<void()> run;
};

// Where two limits lie close together, the case decides which call fails: 21 headers stop in
// boxhed, while 11 headers and 10 footers are accepted one by one and fail in boxsho on their sum.
// The shown box has one line, so top 0 and top 2 are the nearest values out of range.
const FatalCase box_fatal_cases[] = {
    {"boxini: attempt to initiate more than 32 boxes", [] { for (int i = 0; i < 33; i++) one_box(); }},
    {"boxini: illegal box type (must be 1, 2, or 3)", [] { boxini(0, 1, 1, 1, 1); }},
    {"boxini: illegal box type (must be 1, 2, or 3)", [] { boxini(4, 1, 1, 1, 1); }},
    {"boxhed: box not initialized", [] { boxhed("h"); }},
    {"boxhed: called after boxtxt", [] { one_box(); boxtxt("t"); boxhed("h"); }},
    {"boxhed: called after boxfot", [] { one_box(); boxfot("f"); boxhed("h"); }},
    // a shown box always has text, and that check comes first
    {"boxhed: called after boxtxt", [] { shown_box(); boxhed("h"); }},
    {"boxhed: too many headers (maximum=20)",
     [] { headed_box(21, 0); }},
    {"boxtxt: box not initialized", [] { boxtxt("t"); }},
    {"boxtxt: called after boxfot", [] { one_box(); boxfot("f"); boxtxt("t"); }},
    {"boxtxt: called after boxsho", [] { shown_box(); boxtxt("t"); }},
    {"boxtxt: too many lines (maximum=4096)",
     [] { one_box(); for (int i = 0; i < 4097; i++) boxtxt("t"); }},
    {"boxtxt: too many lines (maximum=4096)",   // headers count towards the limit
     [] { one_box(); boxhed("h"); for (int i = 0; i < 4096; i++) boxtxt("t"); }},
    {"boxtxt: insufficient memory",
     [] {
         // The box is started before memory runs out, so that boxtxt is the call that fails.
         one_box();
         while (Mget(1)) {
         }
         boxtxt("t");
     }},
    {"boxfot: box not initialized", [] { boxfot("f"); }},
    {"boxfot: called after boxsho", [] { shown_box(); boxfot("f"); }},
    {"boxfot: too many footers (maximum=20)",
     [] { headed_box(0, 21); }},
    {"boxsho: box not initialized", [] { boxsho(); }},
    {"boxsho: no text", [] { one_box(); boxhed("h"); boxfot("f"); boxsho(); }},
    {"boxsho: too many headers+footers (maximum=20)", [] { headed_box(11, 10); boxsho(); }},
    {"boxsho: too many headers+footers (maximum=20)", [] { headed_box(20, 1); boxsho(); }},
    {"boxsho: there are no text columns in box",
     [] { one_box(); boxtxt(""); boxtxt("   "); boxsho(); }},
    {"boxsho: display line out of bounds", [] { shown_box(); boxrec()->top = 0; boxsho(); }},
    {"boxsho: display line out of bounds", [] { shown_box(); boxrec()->top = 2; boxsho(); }},
    {"boxsup: box not initialized", [] { boxsup(); }},
    {"boxsdn: box not initialized", [] { boxsdn(); }},
    {"boxpup: box not initialized", [] { boxpup(); }},
    {"boxpdn: box not initialized", [] { boxpdn(); }},
    {"boxtop: box not initialized", [] { boxtop(); }},
    {"boxbot: box not initialized", [] { boxbot(); }},
    {"boxend: attempt to end nonexistent box", [] { boxend(); }},
    {"boxend: attempt to end nonexistent box", [] { shown_box(); boxend(); boxend(); }},
};

using BoxFatal = BoxScreen;

TEST_F(BoxFatal, MisuseEndsWithItsMessage)
{
    // In this style the child starts the test program anew and runs up to the death test, instead
    // of going on from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const FatalCase &k : box_fatal_cases) {
        // All cases share one EXPECT_DEATH, so the trace tells which entry failed.
        SCOPED_TRACE(k.message);
        // Messages contain parentheses, points and plus signs, which a regular expression would
        // treat as operators.
        EXPECT_DEATH(k.run(), literal_re(k.message));
    }
}

TEST_F(BoxFatal, LimitsJustInsideAreAccepted)
{
    for (int i = 0; i < 32; i++)
        one_box();
    EXPECT_EQ(boxdepth(), 32);
    for (int i = 0; i < 31; i++)
        boxend();
    // The thirty-second end; it has to succeed and leave the stack empty for the boxes that
    // follow.
    boxend();
    headed_box(10, 10);
    boxsho();   // 10 + 10 headers and footers fit
    // Of 25 rows, 20 go to headers and footers, two to the frame and two to the separators, which
    // leaves one for text.
    EXPECT_EQ(boxrec()->rows, 1);
    boxend();

    headed_box(20, 0);
    boxsho();   // 20 headers alone fit
    // 20 headers, a separator, one text row and the frame make 24 rows, and centring in 25 rounds
    // down to 0.
    EXPECT_EQ(boxrec()->top_row, 0);
    boxend();

    one_box();
    for (int i = 0; i < 4096; i++)
        boxtxt("t");
    // This box stays open and is ended by the fixture.
    EXPECT_EQ(boxrec()->stored, 4096);
}

} // namespace
