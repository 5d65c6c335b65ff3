/*
 * Checks boxes through the screen cells and the BoxRec fields: size, frame and centring,
 * scrolling, the stack, line storage, and how a new box moves aside for those already shown. Boxes
 * are built with boxini, optional boxhed, boxtxt and optional boxfot, and get their place in
 * boxsho. Screen rows and columns count from 0, text lines in top from 1, and boxline from 0. The
 * expected places follow from centring in 25 rows by 80 columns, rounded down.
 */
#include "tests/ui/box_support.h"
#include "ui/mem.h"
#include <cstring>
#include <functional>
#include <string>

namespace {

// Numbers the lines from 1, so the text in the first visible row tells the current top line.
void box_lines(int n, const std::string &stem = "line ")
{
    for (int i = 1; i <= n; i++)
        boxtxt((stem + std::to_string(i)).c_str());
}

using BoxLayout = BoxScreen;

TEST_F(BoxLayout, OneLineIsCentredWithSingleFrame)
{
    // The four attributes are, in order, for the frame, the headers, the text and the footers;
    // different values let the cell checks tell them apart.
    boxini(1, 0x17, 0x1E, 0x13, 0x15);
    boxtxt("hello");
    boxsho();
    // 7 wide, 3 high: columns 36..42, rows 11..13
    EXPECT_EQ(row_span(11, 36, 7), "\xDA\xC4\xC4\xC4\xC4\xC4\xBF");
    EXPECT_EQ(row_span(12, 36, 7), "\xB3hello\xB3");
    EXPECT_EQ(row_span(13, 36, 7), "\xC0\xC4\xC4\xC4\xC4\xC4\xD9");
    EXPECT_EQ(cell_attr(11, 36), 0x17);
    EXPECT_EQ(cell_attr(12, 36), 0x17);
    EXPECT_EQ(cell_attr(12, 37), 0x13);
    EXPECT_EQ(cell_attr(12, 42), 0x17);
    // nothing outside the frame is touched
    EXPECT_EQ(cell_ch(12, 35), ' ');
    EXPECT_EQ(cell_attr(12, 35), TEXT_ATTRIBUTE);
    EXPECT_EQ(cell_ch(12, 43), ' ');
    EXPECT_EQ(screen_row(10), std::string(80, ' '));
    EXPECT_EQ(screen_row(14), std::string(80, ' '));
    BoxRec *b = boxrec();
    // (25 - 3) / 2 is 11, and (80 - 7) / 2 is 36 after rounding down.
    EXPECT_EQ(b->top_row, 11);
    EXPECT_EQ(b->left_col, 36);
    // The bottom row and right column are one past the frame, so 14 - 11 gives the height and 43 -
    // 36 the width.
    EXPECT_EQ(b->bottom_row, 14);
    EXPECT_EQ(b->right_col, 43);
    EXPECT_EQ(b->text_row, 12);
    EXPECT_EQ(b->text_col, 37);
    EXPECT_EQ(b->width, 7);
    EXPECT_EQ(b->rows, 1);
    EXPECT_EQ(b->top, 1);
}

TEST_F(BoxLayout, OneHeaderIsCentredInDoubleFrame)
{
    boxini(2, 0x17, 0x1E, 0x13, 0x15);
    boxhed("AB");
    boxtxt("1234567890");
    boxsho();
    // 12 wide, 5 high: columns 34..45, rows 10..14
    EXPECT_EQ(row_span(10, 34, 12), "\xC9" + std::string(10, '\xCD') + "\xBB");
    EXPECT_EQ(row_span(11, 34, 12), "\xBA    AB    \xBA");
    EXPECT_EQ(row_span(12, 34, 12), "\xCC" + std::string(10, '\xCD') + "\xB9");
    // The literal is split because a hex escape takes in all hex digits that follow, and
    // "\xBA1234567890" would be read as one number.
    EXPECT_EQ(row_span(13, 34, 12), "\xBA" "1234567890" "\xBA");
    EXPECT_EQ(row_span(14, 34, 12), "\xC8" + std::string(10, '\xCD') + "\xBC");
    // The attribute covers the whole inner width, not just the letters.
    EXPECT_EQ(cell_attr(11, 35), 0x1E);   // the header's blanks too
    EXPECT_EQ(cell_attr(11, 39), 0x1E);
    EXPECT_EQ(cell_attr(11, 34), 0x17);
    EXPECT_EQ(cell_attr(13, 35), 0x13);
    EXPECT_EQ(boxrec()->text_row, 13);
}

// A single header or footer is centred, two or more are left-aligned, and the two groups are
// decided separately. The mixed cases 1 + 2 and 2 + 1 show that one does not affect the other.
TEST_F(BoxLayout, HeadersAndFootersCentreOnlyWhenAlone)
{
    struct Case {
        int headers, footers;
    } cases[] = {{1, 1}, {2, 2}, {1, 2}, {2, 1}};
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.headers) + " headers, " + std::to_string(k.footers) +
                     " footers");
        // boxend leaves the box on the screen, so the previous case is wiped here.
        crtclear();
        boxini(1, 0x17, 0x1E, 0x13, 0x15);
        for (int i = 0; i < k.headers; i++)
            boxhed(i ? "hh" : "H1");
        boxtxt("0123456789");
        for (int i = 0; i < k.footers; i++)
            boxfot(i ? "ff" : "F1");
        boxsho();
        const BoxRec *b = boxrec();
        // Two characters in ten columns leave eight blanks, four of them in front when centred.
        int hoff = k.headers == 1 ? 4 : 0, foff = k.footers == 1 ? 4 : 0;
        EXPECT_EQ(row_span(b->top_row + 1, b->text_col, 10),
                  std::string(hoff, ' ') + "H1" + std::string(8 - hoff, ' '));
        // There is one text row, so the footer separator is right below it.
        int fsep = b->text_row + 1;
        EXPECT_EQ(cell_ch(fsep, b->left_col), 0xC3);
        EXPECT_EQ(cell_ch(fsep, b->right_col - 1), 0xB4);
        EXPECT_EQ(row_span(fsep + 1, b->text_col, 10),
                  std::string(foff, ' ') + "F1" + std::string(8 - foff, ' '));
        EXPECT_EQ(cell_attr(fsep + 1, b->text_col), 0x15);
        // Below the separator come the footers and the bottom edge, and one more because
        // bottom_row is exclusive.
        EXPECT_EQ(b->bottom_row, fsep + 1 + k.footers + 1);
        EXPECT_EQ(cell_ch(b->bottom_row - 1, b->left_col), 0xC0);
        boxend();
    }
}

TEST_F(BoxLayout, SolidStyleUsesFullBlocks)
{
    boxini(3, 0x17, 0x1E, 0x13, 0x15);
    boxhed("h");
    boxtxt("abc");
    boxfot("f");
    boxsho();
    const BoxRec *b = boxrec();
    // Runs over all rows, so the separator rows must have solid ends as well.
    for (int r = b->top_row; r < b->bottom_row; r++) {
        EXPECT_EQ(cell_ch(r, b->left_col), 0xDB) << r;
        EXPECT_EQ(cell_ch(r, b->right_col - 1), 0xDB) << r;
    }
    EXPECT_TRUE(row_filled(b->top_row, b->left_col, b->width, 0xDB));
    EXPECT_TRUE(row_filled(b->bottom_row - 1, b->left_col, b->width, 0xDB));
}

TEST_F(BoxLayout, LongLineStoredAs78AndTrailingBlanksIgnored)
{
    std::string hundred;
    for (int i = 0; i < 100; i++)
        hundred += (char)('a' + i % 26);
    boxini(1, 0x17, 0x1E, 0x13, 0x15);
    boxtxt(hundred.c_str());
    boxtxt("abc          ");
    EXPECT_EQ(std::string(boxline(0)), hundred.substr(0, 78));
    EXPECT_EQ(std::string(boxline(1)), "abc");
    // Before boxsho the width is that of the longest text; showing the box adds the two frame
    // columns, which makes it 80 wide.
    EXPECT_EQ(boxrec()->width, 78);
    boxsho();
    EXPECT_EQ(boxrec()->left_col, 0);
    EXPECT_EQ(boxrec()->right_col, 80);
    EXPECT_EQ(row_span(boxrec()->text_row, 1, 78), hundred.substr(0, 78));
    boxend();

    boxini(1, 0x17, 0x1E, 0x13, 0x15);
    boxtxt("abc     ");
    boxsho();
    // Three letters and the frame: the blanks after "abc" do not widen the box.
    EXPECT_EQ(boxrec()->width, 5);
    EXPECT_EQ(boxrec()->left_col, 37);
}

TEST_F(BoxLayout, ThirtyLinesShowTwentyThreeWithScrollMarks)
{
    boxini(1, 0x17, 0x1E, 0x13, 0x15);
    box_lines(30);
    boxsho();
    const BoxRec *b = boxrec();
    // The screen has 25 rows and the frame takes two, which leaves 23 for text.
    EXPECT_EQ(b->rows, 23);
    EXPECT_EQ(b->top_row, 0);
    EXPECT_EQ(b->bottom_row, 25);
    // The width includes the frame here, so two less is the inner width.
    int in = b->width - 2, c0 = b->text_col;
    EXPECT_TRUE(row_filled(0, c0, in, 0xC4));
    // The bottom edge turns into down marks while lines remain below, but its corners stay as they
    // are.
    EXPECT_TRUE(row_filled(24, c0, in, 0x19));
    EXPECT_EQ(cell_ch(24, b->left_col), 0xC0);
    EXPECT_EQ(row_span(1, c0, in), "line 1 ");
    EXPECT_EQ(row_span(23, c0, in), "line 23");

    boxsdn();
    EXPECT_EQ(b->top, 2);
    // One line is now hidden above, so the top edge carries marks too.
    EXPECT_TRUE(row_filled(0, c0, in, 0x18));
    EXPECT_EQ(cell_ch(0, b->left_col), 0xDA);
    EXPECT_TRUE(row_filled(24, c0, in, 0x19));
    EXPECT_EQ(row_span(1, c0, in), "line 2 ");

    boxbot();
    EXPECT_EQ(b->top, 8);
    EXPECT_TRUE(row_filled(0, c0, in, 0x18));
    EXPECT_TRUE(row_filled(24, c0, in, 0xC4));
    EXPECT_EQ(row_span(23, c0, in), "line 30");

    boxtop();
    EXPECT_EQ(b->top, 1);
    EXPECT_TRUE(row_filled(0, c0, in, 0xC4));
    EXPECT_EQ(row_span(1, c0, in), "line 1 ");
}

// With headers or footers the marks go on the separators, next to the text, and the outer edges
// stay plain.
TEST_F(BoxLayout, MarksMoveToSeparatorsWithHeadersAndFooters)
{
    boxini(1, 0x17, 0x1E, 0x13, 0x15);
    boxhed("head");
    box_lines(30);
    boxfot("foot");
    boxsho();
    const BoxRec *b = boxrec();
    EXPECT_EQ(b->rows, 19);   // 25 - (1 + 3) - (1 + 1)
    int in = b->width - 2, c0 = b->text_col;
    // The top edge and the one header come before the first separator; the second follows the last
    // text row.
    int hsep = b->top_row + 2, fsep = b->text_row + b->rows;
    boxsdn();
    EXPECT_TRUE(row_filled(b->top_row, c0, in, 0xC4));
    EXPECT_TRUE(row_filled(hsep, c0, in, 0x18));
    EXPECT_TRUE(row_filled(fsep, c0, in, 0x19));
    EXPECT_TRUE(row_filled(24, c0, in, 0xC4));
    boxbot();
    EXPECT_TRUE(row_filled(fsep, c0, in, 0xC4));
    EXPECT_TRUE(row_filled(hsep, c0, in, 0x18));
    boxtop();
    EXPECT_TRUE(row_filled(hsep, c0, in, 0xC4));
}

TEST_F(BoxLayout, PagingStopsAtBothEnds)
{
    // 12 headers leave 10 visible rows for 40 lines; the last top line is 31
    boxini(1, 0x17, 0x1E, 0x13, 0x15);
    for (int i = 0; i < 12; i++)
        boxhed("h");
    box_lines(40);
    boxsho();
    BoxRec *b = boxrec();
    ASSERT_EQ(b->rows, 10);
    // Each case gives a starting top line, the call and the top line expected after it. A page is
    // ten lines: from 15 up goes to 5, from 3 up stops at 1, and from 25 down stops at 31 rather
    // than 35.
    struct Case {
        int from;
        void (*fn)();
        int to;
    } cases[] = {
        {3, boxpup, 1},   {15, boxpup, 5},  {11, boxpup, 1},  {1, boxpdn, 11},
        {25, boxpdn, 31}, {31, boxpdn, 31}, {1, boxsup, 1},   {5, boxsup, 4},
        {31, boxsdn, 31}, {30, boxsdn, 31}, {17, boxtop, 1},  {17, boxbot, 31},
    };
    for (const Case &k : cases) {
        // Sets the starting line directly; boxsho then redraws the box from there.
        b->top = k.from;
        boxsho();
        k.fn();
        EXPECT_EQ(b->top, k.to) << "from " << k.from;
        std::string want = "line " + std::to_string(k.to);
        want.resize(7, ' ');
        EXPECT_EQ(row_span(b->text_row, b->text_col, 7), want) << "from " << k.from;
    }
}

// boxkey handles the scrolling keys itself and returns at the first key it has no use for.
TEST_F(BoxLayout, BoxkeyScrollsAndReturnsOtherKeys)
{
    boxini(1, 0x17, 0x1E, 0x13, 0x15);
    box_lines(30);
    boxsho();
    crt_queue_key(KEY_DOWN);
    crt_queue_key(KEY_DOWN);
    crt_queue_key(KEY_DOWN);
    crt_queue_key(KEY_UP);
    crt_queue_keys("x");
    EXPECT_EQ(boxkey(), 'x');
    EXPECT_EQ(boxrec()->top, 3);
    crt_queue_key(KEY_END);
    crt_queue_key(KEY_ENTER);
    EXPECT_EQ(boxkey(), KEY_ENTER);
    EXPECT_EQ(boxrec()->top, 8);
    crt_queue_key(KEY_PGUP);
    crt_queue_key(KEY_HOME);
    crt_queue_key(KEY_PGDN);
    crt_queue_key(KEY_LEFT);
    EXPECT_EQ(boxkey(), KEY_LEFT);
    // Page up from 8 stops at 1, Home stays there, and page down would reach 24 but stops at 8,
    // the last top line. Left is not a scrolling key and comes back to the caller.
    EXPECT_EQ(boxrec()->top, 8);
}

TEST_F(BoxLayout, EndLeavesImageAndPopsStack)
{
    boxini(1, 0x17, 0x1E, 0x13, 0x15);
    boxtxt("outer");
    boxsho();
    boxini(2, 0x17, 0x1E, 0x13, 0x15);
    box_lines(3);
    boxsho();
    EXPECT_EQ(boxdepth(), 2);
    // Taken before boxend, to show that ending a box changes nothing on the screen; what lay under
    // it is not restored.
    std::string before[25];
    for (int r = 0; r < 25; r++)
        before[r] = screen_row(r);
    boxend();
    EXPECT_EQ(boxdepth(), 1);
    for (int r = 0; r < 25; r++)
        EXPECT_EQ(screen_row(r), before[r]) << r;
    // The record and lines of the outer box are current again.
    EXPECT_EQ(std::string(boxline(0)), "outer");
    boxend();
    EXPECT_EQ(boxdepth(), 0);
    EXPECT_EQ(boxrec(), nullptr);
}

TEST_F(BoxLayout, LineStoreUsesOneBlockPer128Lines)
{
    boxini(1, 0x17, 0x1E, 0x13, 0x15);
    // One more than a block holds, so a second block is needed and a third must not be.
    box_lines(129);
    BoxRec *b = boxrec();
    EXPECT_NE(b->store[0], nullptr);
    EXPECT_NE(b->store[1], nullptr);
    EXPECT_EQ(b->store[2], nullptr);
    EXPECT_EQ(std::string(boxline(128)), "line 129");
    // Index 128 is the first line of the second block, so its address is the start of that block.
    EXPECT_EQ(boxline(128), b->store[1]);
}

// ---- nudging -------------------------------------------------------------

struct Pos {
    int top, left;
};

// Shows a box of equal lines and returns its place. It does not end the box, so repeated calls
// stack up and a later box has to deal with the earlier ones.
Pos show_box(int lines, int width)
{
    boxini(1, 0x17, 0x1E, 0x13, 0x15);
    std::string s(width, 'x');
    for (int i = 0; i < lines; i++)
        boxtxt(s.c_str());
    boxsho();
    return {boxrec()->top_row, boxrec()->left_col};
}

using BoxNudge = BoxScreen;

// Boxes of one size would be centred on the same spot and hide each other. The first way tried is
// down and left, one cell at a time: 11,36 to 12,35. The third box starts from the centre again
// and needs two steps, since the first step is taken by the second box.
TEST_F(BoxNudge, SameSizeMovesDownLeft)
{
    Pos a = show_box(1, 5);
    Pos b = show_box(1, 5);
    EXPECT_EQ(a.top, 11);
    EXPECT_EQ(a.left, 36);
    EXPECT_EQ(b.top, 12);
    EXPECT_EQ(b.left, 35);
    EXPECT_EQ(cell_ch(12, 35), 0xDA);
    // a third of the same size clears both
    Pos c = show_box(1, 5);
    EXPECT_EQ(c.top, 13);
    EXPECT_EQ(c.left, 34);
}

// The small box lies within the large one and leaves its frame visible, so it need not move. The
// places are pure centring: 11 rows give (25 - 11) / 2 = 7, and 42 columns give (80 - 42) / 2 =
// 19.
TEST_F(BoxNudge, SmallerBoxInsideLargerOneStays)
{
    Pos a = show_box(9, 40);
    Pos b = show_box(1, 5);
    EXPECT_EQ(a.top, 7);
    EXPECT_EQ(a.left, 19);
    EXPECT_EQ(b.top, 11);
    EXPECT_EQ(b.left, 36);
}

TEST_F(BoxNudge, LargerBoxCoveringSmallerOneMoves)
{
    show_box(1, 5);                 // rows 11..13, columns 36..42
    Pos b = show_box(9, 40);        // would cover it from (7,19)
    // down-left until the small box's top row is no longer inside: five steps
    EXPECT_EQ(b.top, 12);
    EXPECT_EQ(b.left, 14);
    // Eleven rows from 12 end before 23, and 42 columns from 14 end before 56, so the moved box is
    // still on the screen.
    EXPECT_EQ(boxrec()->bottom_row, 23);
    EXPECT_EQ(boxrec()->right_col, 56);
}

TEST_F(BoxNudge, FullHeightBoxesFallBackToLeft)
{
    // no room up or down: diagonal and vertical moves are refused by the edges
    Pos a = show_box(30, 5);
    // 30 lines give a box of 25 rows, the full screen height, so a move to the left is what
    // remains.
    Pos b = show_box(30, 5);
    EXPECT_EQ(a.top, 0);
    EXPECT_EQ(a.left, 36);
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.left, 35);
}

// A box 80 columns wide can only go up or down, and up is tried before down: five rows centre at
// 10 and move to 9.
TEST_F(BoxNudge, FullWidthBoxesMoveUp)
{
    Pos a = show_box(3, 78);
    Pos b = show_box(3, 78);
    EXPECT_EQ(a.top, 10);
    EXPECT_EQ(a.left, 0);
    EXPECT_EQ(b.top, 9);
    EXPECT_EQ(b.left, 0);
}

// 30 lines of 78 characters fill the whole screen, so there is no free cell on any side and the
// second box covers the first.
TEST_F(BoxNudge, BoxAtTopLeftCornerIsNeverMoved)
{
    Pos a = show_box(30, 78);
    Pos b = show_box(30, 78);
    EXPECT_EQ(a.top, 0);
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.left, 0);
}

TEST_F(BoxNudge, UnshownLowerBoxIsIgnored)
{
    // a box that was built but never shown has no place and cannot collide
    boxini(1, 0x17, 0x1E, 0x13, 0x15);
    boxtxt("xxxxx");
    // The same size as the box below, so it would have been moved to 12,35 if that one counted.
    Pos b = show_box(1, 5);
    EXPECT_EQ(b.top, 11);
    EXPECT_EQ(b.left, 36);
}

TEST_F(BoxNudge, UnresolvableCollisionKeepsStartingPlace)
{
    // A full-height box 78 wide over a small one: vertical moves are refused by the
    // edges and the sideways ones still cover it, so it stays where it was centred.
    show_box(1, 5);
    // 76 characters and the frame make 78 columns, centred at 1, with one free column on either
    // side. Moving to 0 or 2 still covers columns 36 to 42.
    Pos b = show_box(30, 76);
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.left, 1);
    EXPECT_EQ(boxrec()->right_col, 79);
}

} // namespace
