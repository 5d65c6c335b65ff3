/*
 * Drives data entry blocks with queued keys and checks what comes back. A test builds a block with
 * blkini, blktxt and blksho, queues keys, and calls blkedt, which consumes them until one makes it
 * return. The result is then read from three places: the bound variables, the returned key and
 * field number, and the screen cells. The queue has to be filled before blkedt and must end in a
 * key that leaves the edit. BlkMove and BlkLong prepare a shown block in SetUp, so their tests
 * start at the first field.
 */
#include "tests/ui/blk_support.h"
#include "ui/boxinfo.h"
#include <cstring>
#include <string>
#include <vector>

namespace {

using Seq = std::vector<int>;

// The left operand is taken by value, so appending changes a copy and a chain such as K(KEY_INS) +
// T("XY") leaves its parts alone.
Seq operator+(Seq a, const Seq &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Turns text into key codes, one per character, to be joined with special keys from K.
Seq T(const std::string &s)
{
    Seq k;
    // Going through unsigned char keeps codes above 0x7F positive; a signed char would give
    // negative key codes.
    for (unsigned char c : s)
        k.push_back(c);
    return k;
}

Seq K(int code, int times = 1)
{
    // The parentheses matter: Seq(3, code) is three copies of code, while braces would make a list
    // of the two numbers.
    return Seq(times, code);
}

void queue(const Seq &keys)
{
    for (int k : keys)
        crt_queue_key(k);
}

using BlkEdit = BlkScreen;

struct TextCase {
    const char *name;
    Seq keys;                 // ended by Enter
    const char *stored;
};

// A text field of width 6 holding "ABCDEF"; the keys edit it, Enter leaves it.
TEST_F(BlkEdit, TextFieldEditingKeys)
{
    // Worked example for the Del case: two Rights put the cursor on C, Del pulls the rest left to
    // "ABDEF ", and Z overwrites D, giving "ABZEF ". Backspace from the same place also removes C,
    // but then steps left, so Z lands on B and gives "AZDEF ". Some cases end with insert mode on,
    // so the overtyping expected from the next case also requires that the mode does not carry
    // over to a new block.
    const TextCase cases[] = {
        {"overtype", T("XY"), "XYCDEF"},
        {"insert shifts right, last lost", K(KEY_INS) + T("XY"), "XYABCD"},
        {"insert toggles back", K(KEY_INS, 2) + T("XY"), "XYCDEF"},
        {"Del keeps the cursor", K(KEY_RIGHT, 2) + K(KEY_DEL) + T("Z"), "ABZEF "},
        {"Backspace deletes then moves left", K(KEY_RIGHT, 2) + K(KEY_BS) + T("Z"), "AZDEF "},
        {"Backspace on the first position", K(KEY_BS) + T("Z"), "ZCDEF "},
        {"Left stops at the first", K(KEY_LEFT, 3) + T("Z"), "ZBCDEF"},
        {"Right stops at the last", K(KEY_RIGHT, 9) + T("Z"), "ABCDEZ"},
        {"typing stays on the last", K(KEY_RIGHT, 5) + T("ZY"), "ABCDEY"},
        {"insert on the last position", K(KEY_RIGHT, 5) + K(KEY_INS) + T("Z"), "ABCDEZ"},
        {"Del at the end blanks it", K(KEY_RIGHT, 5) + K(KEY_DEL), "ABCDE "},
        {"lower case stored as typed", T("ab"), "abCDEF"},
        {"refused characters ignored", T("a|b\x7f"), "abCDEF"},
        {"punctuation accepted", T("-_.,"), "-_.,EF"},
        {"clearing the field", K(KEY_DEL, 6), "      "},
    };
    for (const TextCase &c : cases) {
        // Six characters and the terminator, set up afresh for each case because the edit writes
        // into the array.
        char var[7] = "ABCDEF";
        blkini(1, 0x17, 0x17, 0x17, 0x17);
        // The length of the marker run is the field width. The label "name " takes five columns,
        // hence the + 5 when the field is read from the screen.
        blktxt(("name " + marks(FIELD_TEXT, 6)).c_str(), var);
        blksho();
        queue(c.keys + K(KEY_ENTER));
        int key = 0, field = 0;
        blkedt(0x1E, &key, &field);
        EXPECT_EQ(std::string(var), c.stored) << c.name;
        EXPECT_EQ(key, KEY_ENTER) << c.name;
        // Enter reports the field it was pressed in, not the one it moves on to.
        EXPECT_EQ(field, 1) << c.name;
        // the field on the screen shows what is stored
        EXPECT_EQ(blk_span(box_first_row(), box_first_col() + 5, 6), c.stored) << c.name;
        // Ends the block before the next case, so that blocks do not pile up on the stack.
        blkend();
    }
}

// '?' ends the edit even in a text field, which takes other punctuation as input. It must not be
// stored, so the variables are compared with their starting values at the end.
TEST_F(BlkEdit, QuestionMarkEndsEditInEveryType)
{
    char text[5] = "AB  ";
    short n = 5;
    float x = 1.5f;
    blkini(1, 0x17, 0x17, 0x17, 0x17);
    // The pointers pair with the marker runs from left to right: char array for text, short for
    // integer, float for real.
    blktxt((marks(FIELD_TEXT, 4) + " " + marks(FIELD_INT, 3) + " " + marks(FIELD_REAL, 6)).c_str(),
           text, &n, &x);
    blksho();
    for (int f = 1; f <= 3; f++) {
        // Selects the field before the keys are read, so one block serves all three types.
        blkfld(f);
        queue(T("?"));
        int key = 0, field = 0;
        blkedt(0x1E, &key, &field);
        EXPECT_EQ(key, '?');
        EXPECT_EQ(field, f);
    }
    EXPECT_EQ(std::string(text), "AB  ");
    EXPECT_EQ(n, 5);
    EXPECT_EQ(x, 1.5f);
}

// What is typed is converted when the field is left, and the field is then redrawn from the
// number. "1e3" therefore comes back as 1000, right-aligned in eight columns.
TEST_F(BlkEdit, RealFieldConvertsAndShowsCanonicalForm)
{
    struct {
        Seq keys;
        float stored;
        const char *shown;
    } cases[] = {
        {T("1e3"), 1000.0f, "    1000"},
        {T("1E3"), 1000.0f, "    1000"},
        {T("0.000123"), 0.000123f, " .000123"},
        {T("1.5e8"), 1.5e8f, "   1.5E8"},
        {T("-2.5"), -2.5f, "    -2.5"},
        {T("1x2y3"), 123.0f, "     123"},      // letters other than E refused
        {T("-+"), 0.0f, "       0"},          // nothing converts: 0
        {T("12-3"), 12.0f, "      12"},       // the leading part converts
        {T("1E99"), 3.4028235e38f, "3.403E38"}, // too large for a float: the largest
        {T("-1E99"), -3.4028235e38f, " -3.4E38"},
        {T("1E-99"), 0.0f, "       0"},
    };
    for (const auto &c : cases) {
        float x = 0;
        blkini(1, 0x17, 0x17, 0x17, 0x17);
        blktxt(("x " + marks(FIELD_REAL, 8)).c_str(), &x);
        blksho();
        EXPECT_EQ(blk_span(box_first_row(), box_first_col() + 2, 8), "       0");
        // The cursor starts on the first cell and Del pulls the rest left, so eight of them blank
        // the field whatever it held. Esc ends the edit but still stores the value.
        queue(K(KEY_DEL, 8) + c.keys + K(KEY_ESC));
        int key = 0, field = 0;
        blkedt(0x1E, &key, &field);
        EXPECT_EQ(key, KEY_ESC);
        // Compares with a small tolerance, as decimal input such as 0.000123 has no exact float.
        EXPECT_FLOAT_EQ(x, c.stored);
        EXPECT_EQ(blk_span(box_first_row(), box_first_col() + 2, 8), c.shown);
        // leaving the field again reads back the canonical text
        queue(K(KEY_ESC));
        // The second edit types nothing, so the shown text is what gets converted. For 1E99 that
        // text is 3.403E38, itself just above the largest float, so it has to be limited again to
        // show the same.
        blkedt(0x1E, &key, &field);
        EXPECT_EQ(blk_span(box_first_row(), box_first_col() + 2, 8), c.shown);
        blkend();
    }
}

// Letters and the point are refused as they are typed, so "1a2.3" leaves 123 in the field. The
// second half checks the upper end of the 16-bit range.
TEST_F(BlkEdit, IntegerFieldAcceptsDigitsAndBlanks)
{
    short n = 42;
    blkini(1, 0x17, 0x17, 0x17, 0x17);
    blktxt(("n " + marks(FIELD_INT, 5)).c_str(), &n);
    blksho();
    int row = box_first_row(), col = box_first_col() + 2;
    EXPECT_EQ(blk_span(row, col, 5), "   42");
    queue(K(KEY_DEL, 5) + T("1a2.3") + K(KEY_ENTER));
    int key, field;
    blkedt(0x1E, &key, &field);
    EXPECT_EQ(n, 123);
    EXPECT_EQ(blk_span(row, col, 5), "  123");
    queue(K(KEY_DEL, 5) + T("65535") + K(KEY_ENTER));
    blkedt(0x1E, &key, &field);
    EXPECT_EQ(n, -1);                  // 16 bits, shown unsigned
    EXPECT_EQ(blk_span(row, col, 5), "65535");
}

// The variable receives the full field width, not just what was typed: "water" plus seven blanks
// makes twelve characters, and the array needs a thirteenth for the terminator.
TEST_F(BlkEdit, TextFieldKeepsTrailingBlanks)
{
    char name[13] = "";
    blkini(1, 0x17, 0x17, 0x17, 0x17);
    blktxt(("name " + marks(FIELD_TEXT, 12)).c_str(), name);
    blksho();
    queue(T("water") + K(KEY_ENTER));
    int key, field;
    blkedt(0x1E, &key, &field);
    EXPECT_EQ(std::string(name), "water       ");
}

// Three fields on three lines.
class BlkMove : public BlkScreen {
protected:
    // The block keeps the addresses given to blktxt and blkedt writes through them later, so the
    // variables are members that live as long as the test.
    short a = 1, b = 2, c = 3;
    void SetUp() override
    {
        // The base class clears the screen first; doing it after blksho would wipe the block.
        BlkScreen::SetUp();
        blkini(1, 0x17, 0x17, 0x13, 0x17);
        blkhed("head");
        blktxt(("a " + marks(FIELD_INT, 2)).c_str(), &a);
        blktxt(("b " + marks(FIELD_INT, 2)).c_str(), &b);
        blktxt(("c " + marks(FIELD_INT, 2)).c_str(), &c);
        blkfot("foot");
        blksho();
    }
    // Runs blkedt on the queued keys; returns the field and key it returned.
    std::pair<int, int> edit(const Seq &keys)
    {
        // The last key must be one that makes blkedt return, such as Esc or a function key.
        queue(keys);
        int key = 0, field = 0;
        blkedt(0x1E, &key, &field);
        return {field, key};
    }
};

// The order of these lines matters, because a call starts in the field where the previous one
// ended. Up from field 1 wraps to 3, Down from there wraps to 1, two Tabs reach 3 again, and so
// on.
TEST_F(BlkMove, WrapsBothWaysAndReturnsOtherKeys)
{
    EXPECT_EQ(edit(K(KEY_UP) + K(KEY_ESC)), std::make_pair(3, (int)KEY_ESC));
    EXPECT_EQ(edit(K(KEY_DOWN) + K(KEY_F10)), std::make_pair(1, (int)KEY_F10));
    EXPECT_EQ(edit(K(KEY_TAB, 2) + K(KEY_ALT_E)), std::make_pair(3, (int)KEY_ALT_E));
    EXPECT_EQ(edit(K(KEY_TAB) + K(KEY_ALT_R)), std::make_pair(1, (int)KEY_ALT_R));
    EXPECT_EQ(edit(K(KEY_SHIFT_TAB) + K(KEY_BOTH_BUTTONS)),
              std::make_pair(3, (int)KEY_BOTH_BUTTONS));
    EXPECT_EQ(edit(K(KEY_HOME) + K(KEY_ESC)), std::make_pair(1, (int)KEY_ESC));
    EXPECT_EQ(edit(K(KEY_END) + K(KEY_ESC)), std::make_pair(3, (int)KEY_ESC));
}

// Enter returns the current number first and then moves on, so repeated calls report 1, 2 and 3,
// and the Esc after them finds field 1 current.
TEST_F(BlkMove, EnterAdvancesAndReturns)
{
    EXPECT_EQ(edit(K(KEY_ENTER)), std::make_pair(1, (int)KEY_ENTER));
    EXPECT_EQ(edit(K(KEY_ENTER)), std::make_pair(2, (int)KEY_ENTER));
    EXPECT_EQ(edit(K(KEY_ENTER)), std::make_pair(3, (int)KEY_ENTER));
    EXPECT_EQ(edit(K(KEY_ESC)), std::make_pair(1, (int)KEY_ESC));   // wrapped to the first
}

TEST_F(BlkMove, LeftAndRightStayInTheField)
{
    // Four steps are more than the field's two cells, so a cursor that crossed over would report
    // another field.
    EXPECT_EQ(edit(K(KEY_RIGHT, 4) + K(KEY_LEFT, 4) + K(KEY_ESC)), std::make_pair(1, (int)KEY_ESC));
}

// Down stores the field it leaves, so one blkedt call can change several variables. The third
// field is visited but not edited and keeps its 3.
TEST_F(BlkMove, VariablesWrittenOnLeavingEachField)
{
    queue(K(KEY_DEL, 2) + T("7") + K(KEY_DOWN) + K(KEY_DEL, 2) + T("8") + K(KEY_DOWN) + K(KEY_ESC));
    int key, field;
    blkedt(0x1E, &key, &field);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 8);
    EXPECT_EQ(c, 3);
}

TEST_F(BlkMove, FieldsAreHighlightedAndTheRestIsNot)
{
    // An edit has to run first, since 0x1E is the attribute handed to blkedt; the highlight stays
    // after it returns.
    edit(K(KEY_ESC));
    int row = box_first_row(), col = box_first_col();
    for (int line = 0; line < 3; line++) {
        EXPECT_EQ(crt_attr(row + line, col), 0x13);      // the label
        EXPECT_EQ(crt_attr(row + line, col + 2), 0x1E);  // the field
        EXPECT_EQ(crt_attr(row + line, col + 3), 0x1E);
    }
}

TEST_F(BlkMove, CursorSitsInTheFieldWhileEditing)
{
    // Right twice in a field two wide leaves the cursor on its last cell.
    edit(K(KEY_DOWN) + K(KEY_RIGHT, 2) + K(KEY_ESC));
    int r, c;
    // The cursor is read after blkedt has returned, so it has to stay where editing left it. Row +
    // 1 is the second field; column + 3 is the two-column label plus the second cell.
    curget(&r, &c);
    EXPECT_EQ(r, box_first_row() + 1);
    EXPECT_EQ(c, box_first_col() + 3);
}

TEST_F(BlkMove, BlkfldMakesAFieldCurrent)
{
    blkfld(3);
    EXPECT_EQ(edit(K(KEY_ESC)), std::make_pair(3, (int)KEY_ESC));
    blkfld(1);
    EXPECT_EQ(edit(K(KEY_ESC)), std::make_pair(1, (int)KEY_ESC));
}

// Forty lines, one field each: more than a screen holds (23 rows visible).
class BlkLong : public BlkScreen {
protected:
    // Indexed from 1 to match field and line numbers; element 0 is not used.
    short v[41];
    void SetUp() override
    {
        BlkScreen::SetUp();
        blkini(1, 0x17, 0x17, 0x17, 0x17);
        for (int i = 1; i <= 40; i++) {
            // Values 101 to 140 fill the three-wide field, and each one identifies its line.
            v[i] = (short)(100 + i);
            char label[16];
            // The two-digit number keeps the label at eight characters, so the fields start at
            // column offset 8 on all lines.
            snprintf(label, sizeof label, "line %02d ", i);
            blktxt((label + marks(FIELD_INT, 3)).c_str(), &v[i]);
        }
        blksho();
    }
    int edit(const Seq &keys)
    {
        queue(keys);
        int key = 0, field = 0;
        blkedt(0x1E, &key, &field);
        return field;
    }
    // The screen row where text line n would be with the current top line.
    int row_of(int line) { return box_first_row() + line - box_top_line(); }
};

TEST_F(BlkLong, MovingBelowTheVisibleAreaScrollsItToTheLastRow)
{
    ASSERT_EQ(box_visible_rows(), 23);
    blkfld(23);
    EXPECT_EQ(edit(K(KEY_DOWN) + K(KEY_ESC)), 24);
    EXPECT_EQ(box_top_line(), 2);
    EXPECT_EQ(row_of(24), box_first_row() + 22);
    // the scrolled-in line shows its label and its value
    EXPECT_EQ(blk_span(row_of(24), box_first_col(), 11), "line 24 124");
    EXPECT_EQ(crt_attr(row_of(24), box_first_col() + 8), 0x1E);
}

TEST_F(BlkLong, MovingAboveScrollsItToTheTopRow)
{
    EXPECT_EQ(edit(K(KEY_END) + K(KEY_ESC)), 40);
    EXPECT_EQ(box_top_line(), 18);
    blkfld(18);
    EXPECT_EQ(edit(K(KEY_UP) + K(KEY_ESC)), 17);
    EXPECT_EQ(box_top_line(), 17);
    EXPECT_EQ(blk_span(box_first_row(), box_first_col(), 11), "line 17 117");
}

TEST_F(BlkLong, UpOnTheFirstWrapsToTheLastAndShowsIt)
{
    EXPECT_EQ(edit(K(KEY_UP) + K(KEY_ESC)), 40);
    EXPECT_EQ(box_top_line(), 18);
    EXPECT_EQ(edit(K(KEY_DOWN) + K(KEY_ESC)), 1);
    EXPECT_EQ(box_top_line(), 1);
}

// A page is 23 lines, and with one field per line the field numbers equal the line numbers. The
// calls build on each other: 1 to 24, then the last field; from 30 back to 7, then the first.
TEST_F(BlkLong, PageKeys)
{
    EXPECT_EQ(edit(K(KEY_PGDN) + K(KEY_ESC)), 24);      // line 1 + 23
    EXPECT_EQ(edit(K(KEY_PGDN) + K(KEY_ESC)), 40);      // none at 47 or beyond: the last
    blkfld(30);
    EXPECT_EQ(edit(K(KEY_PGUP) + K(KEY_ESC)), 7);       // highest at or above line 7
    EXPECT_EQ(edit(K(KEY_PGUP) + K(KEY_ESC)), 1);       // within the first 23 lines
    EXPECT_EQ(edit(K(KEY_END) + K(KEY_HOME) + K(KEY_ESC)), 1);
    EXPECT_EQ(box_top_line(), 1);
}

TEST_F(BlkLong, EditedValueSurvivesScrolling)
{
    queue(K(KEY_DEL, 3) + T("9") + K(KEY_END) + K(KEY_HOME) + K(KEY_ESC));
    int key, field;
    blkedt(0x1E, &key, &field);
    EXPECT_EQ(v[1], 9);
    EXPECT_EQ(blk_span(box_first_row(), box_first_col(), 11), "line 01   9");
}

// Several runs on one line, adjacent runs of different types are two fields.
TEST_F(BlkEdit, MarkerRunsBecomeFields)
{
    char t[4] = "XYZ";
    short n = 5;
    float x = 2.5f;
    blkini(1, 0x17, 0x17, 0x17, 0x17);
    blktxt(("[" + marks(FIELD_TEXT, 3) + marks(FIELD_INT, 2) + marks(FIELD_REAL, 4) + "]").c_str(),
           t, &n, &x);
    blksho();
    // The widths 3, 2 and 4 give "XYZ", " 5" and " 2.5" with no gap between them; the blanks seen
    // are padding inside the number fields.
    EXPECT_EQ(blk_span(box_first_row(), box_first_col(), 11), "[XYZ 5 2.5]");
    // the marker bytes are gone from the stored line as well
    EXPECT_EQ(std::string(box_line(1)), "[XYZ 5 2.5]");
    queue(K(KEY_TAB, 2) + K(KEY_ESC));
    int key, field;
    blkedt(0x1E, &key, &field);
    EXPECT_EQ(field, 3);
}

TEST_F(BlkEdit, BlocksNest)
{
    short a = 1, b = 2;
    blkini(1, 0x17, 0x17, 0x17, 0x17);
    blktxt(("a " + marks(FIELD_INT, 2)).c_str(), &a);
    blksho();
    // Started while the first block is still open, so it goes on top and becomes the current one.
    blkini(1, 0x17, 0x17, 0x17, 0x17);
    blktxt(("b " + marks(FIELD_INT, 2)).c_str(), &b);
    // Both fields are bound to b. Field 1 is edited to 9, and storing the second field's starting
    // text after it would put 2 back.
    blktxt(("b " + marks(FIELD_INT, 2)).c_str(), &b);
    blksho();
    EXPECT_EQ(blkdepth(), 2);
    queue(K(KEY_DEL, 2) + T("9") + K(KEY_ESC));
    int key, field;
    blkedt(0x1E, &key, &field);
    EXPECT_EQ(b, 9);
    blkend();
    EXPECT_EQ(blkdepth(), 1);
    // The block owns a box, and blkend has to remove that as well.
    EXPECT_EQ(boxdepth(), 1);
    // The outer block is current again and can be edited without another blksho.
    queue(K(KEY_DEL, 2) + T("7") + K(KEY_ESC));
    blkedt(0x1E, &key, &field);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 9);
}

} // namespace
