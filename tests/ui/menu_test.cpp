#include "tests/ui/box_support.h"
#include <initializer_list>
#include <string>

namespace {

void menu_of(std::initializer_list<const char *> items)
{
    menini(1, 0x17, 0x17, 0x13, 0x17);
    for (const char *s : items)
        mentxt(s);
    mensho();
}

void menu_of_count(int n)
{
    menini(1, 0x17, 0x17, 0x13, 0x17);
    for (int i = 1; i <= n; i++)
        mentxt(("item " + std::to_string(i)).c_str());
    mensho();
}

struct Sel {
    int key, item;
};

Sel select_after(std::initializer_list<int> keys)
{
    for (int k : keys)
        crt_queue_key(k);
    Sel s = {-1, -1};
    mensel(0x1E, &s.key, &s.item);
    return s;
}

using MenuKeys = BoxScreen;

TEST_F(MenuKeys, HotKeysTakeFirstDigitElseFirstFreeCapital)
{
    menu_of({"1. properties from Tsat", "2. properties from Psat", "Print",
             "Printer->ON (to begin printing)", "List available substances", "Look",
             "no capitals", "1 then Zulu"});
    struct Case {
        int key, item;
    } cases[] = {{'1', 1}, {'2', 2}, {'p', 3}, {'P', 3}, {'o', 4}, {'O', 4},
                 {'l', 5}, {'L', 5}, {'z', 8}, {'Z', 8}};
    for (const Case &k : cases) {
        Sel s = select_after({k.key});
        EXPECT_EQ(s.key, KEY_ENTER) << (char)k.key;
        EXPECT_EQ(s.item, k.item) << (char)k.key;
    }
}

TEST_F(MenuKeys, KeysWithoutItemAreIgnored)
{
    menu_of({"Alpha", "Beta", "Look", "Lima"});   // Look takes L; Lima has nothing free
    menset(2);
    Sel s = select_after({'x', 'q', '3', 'i', ' ', KEY_ESC});
    EXPECT_EQ(s.key, KEY_ESC);
    EXPECT_EQ(s.item, 2);
    s = select_after({'l'});
    EXPECT_EQ(s.item, 3);
}

TEST_F(MenuKeys, QuestionMarkAndSpecialKeysReturnWithSelectionKept)
{
    menu_of({"Alpha", "Beta", "Gamma"});
    menset(2);
    const int keys[] = {'?', KEY_LEFT, KEY_RIGHT, KEY_F10, KEY_ALT_M, KEY_TAB, KEY_BS,
                        KEY_BOTH_BUTTONS, KEY_ESC, KEY_ENTER};
    for (int k : keys) {
        Sel s = select_after({k});
        EXPECT_EQ(s.key, k);
        EXPECT_EQ(s.item, 2) << k;
    }
}

TEST_F(MenuKeys, HighlightIsPaintedBackOnReturn)
{
    menu_of({"Alpha", "Beta"});
    select_after({KEY_DOWN, KEY_ESC});
    const BoxRec *b = boxrec();
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < b->width - 2; c++)
            EXPECT_EQ(cell_attr(b->text_row + r, b->text_col + c), 0x13);
}

TEST_F(MenuKeys, ArrowsWrapInShortMenu)
{
    menu_of({"Alpha", "Beta", "Gamma", "Delta", "Eps"});
    EXPECT_EQ(select_after({KEY_UP, KEY_ENTER}).item, 5);
    EXPECT_EQ(select_after({KEY_DOWN, KEY_ENTER}).item, 1);
    EXPECT_EQ(select_after({KEY_DOWN, KEY_DOWN, KEY_ENTER}).item, 3);
    EXPECT_EQ(select_after({KEY_UP, KEY_ENTER}).item, 2);
    EXPECT_EQ(select_after({KEY_END, KEY_ENTER}).item, 5);
    EXPECT_EQ(select_after({KEY_HOME, KEY_ENTER}).item, 1);
    EXPECT_EQ(boxrec()->top, 1);
}

TEST_F(MenuKeys, LongMenuScrollsByOneAndPages)
{
    menu_of_count(40);
    BoxRec *b = boxrec();
    ASSERT_EQ(b->rows, 23);
    for (int i = 0; i < 22; i++)
        crt_queue_key(KEY_DOWN);
    Sel s = select_after({KEY_ESC});
    EXPECT_EQ(s.item, 23);
    EXPECT_EQ(b->top, 1);

    s = select_after({KEY_DOWN, KEY_ESC});   // last visible line: scroll by one
    EXPECT_EQ(s.item, 24);
    EXPECT_EQ(b->top, 2);
    EXPECT_EQ(row_span(b->text_row, b->text_col, 7), "item 2 ");
    EXPECT_EQ(row_span(b->text_row + 22, b->text_col, 7), "item 24");

    s = select_after({KEY_UP, KEY_ESC});     // not the top line: just moves up
    EXPECT_EQ(s.item, 23);
    EXPECT_EQ(b->top, 2);

    s = select_after({KEY_END, KEY_ESC});
    EXPECT_EQ(s.item, 40);
    EXPECT_EQ(b->top, 18);
    EXPECT_EQ(row_span(b->text_row + 22, b->text_col, 7), "item 40");

    s = select_after({KEY_PGUP, KEY_ESC});   // top 18 is within one page of the start
    EXPECT_EQ(s.item, 1);
    EXPECT_EQ(b->top, 1);

    s = select_after({KEY_PGDN, KEY_ESC});
    EXPECT_EQ(b->top, 18);
    EXPECT_EQ(s.item, 40);

    s = select_after({KEY_HOME, KEY_UP, KEY_ESC});   // wrap to the bottom
    EXPECT_EQ(s.item, 40);
    EXPECT_EQ(b->top, 18);

    s = select_after({KEY_DOWN, KEY_ESC});           // and back to the top
    EXPECT_EQ(s.item, 1);
    EXPECT_EQ(b->top, 1);
    EXPECT_EQ(row_span(b->text_row, b->text_col, 7), "item 1 ");
}

TEST_F(MenuKeys, UpOnTopVisibleLineScrollsUp)
{
    menu_of_count(40);
    BoxRec *b = boxrec();
    b->top = 10;
    menset(10);
    boxsho();
    Sel s = select_after({KEY_UP, KEY_ESC});
    EXPECT_EQ(s.item, 9);
    EXPECT_EQ(b->top, 9);
    EXPECT_EQ(row_span(b->text_row, b->text_col, 7), "item 9 ");
}

TEST_F(MenuKeys, SelectionOutOfViewIsBroughtIntoView)
{
    menu_of_count(40);
    BoxRec *b = boxrec();
    menset(30);
    Sel s = select_after({KEY_ESC});
    EXPECT_EQ(s.item, 30);
    EXPECT_EQ(b->top, 8);
    EXPECT_EQ(row_span(b->text_row + 22, b->text_col, 7), "item 30");
    menset(3);
    select_after({KEY_ESC});
    EXPECT_EQ(b->top, 3);
}

TEST_F(MenuKeys, HotKeyCanPickItemOutOfView)
{
    menu_of_count(30);
    menend();
    menini(1, 0x17, 0x17, 0x13, 0x17);
    for (int i = 1; i <= 29; i++)
        mentxt("x");
    mentxt("Zed");
    mensho();
    Sel s = select_after({'z'});
    EXPECT_EQ(s.key, KEY_ENTER);
    EXPECT_EQ(s.item, 30);
}

TEST_F(MenuKeys, MenuNestingKeepsEachLevelsHotKeys)
{
    menu_of({"Xray", "Alpha"});
    EXPECT_EQ(mendepth(), 1);
    menu_of({"Alpha", "Bravo"});
    EXPECT_EQ(mendepth(), 2);
    EXPECT_EQ(boxdepth(), 2);
    EXPECT_EQ(select_after({'a'}).item, 1);
    EXPECT_EQ(select_after({'x', 'b'}).item, 2);   // X belongs to the outer menu only
    menend();
    EXPECT_EQ(mendepth(), 1);
    EXPECT_EQ(select_after({'a'}).item, 2);
    EXPECT_EQ(select_after({'x'}).item, 1);
    menend();
    EXPECT_EQ(mendepth(), 0);
    EXPECT_EQ(boxdepth(), 0);
}

TEST_F(MenuKeys, MenshoStartsAtFirstItemAndKeepsLaterSelection)
{
    menu_of({"Alpha", "Beta", "Gamma"});
    EXPECT_EQ(boxrec()->select, 1);
    EXPECT_EQ(boxrec()->items, 3);
    menset(3);
    mensho();
    EXPECT_EQ(boxrec()->select, 3);
}

TEST_F(MenuKeys, HeadersAndFootersAreNotItems)
{
    menini(1, 0x17, 0x17, 0x13, 0x17);
    menhed("Header");
    mentxt("Alpha");
    mentxt("Beta");
    menfot("Footer");
    mensho();
    EXPECT_EQ(boxrec()->items, 2);
    EXPECT_EQ(select_after({KEY_UP, KEY_ENTER}).item, 2);
    Sel s = select_after({'h', 'f', KEY_ESC});
    EXPECT_EQ(s.key, KEY_ESC);
    EXPECT_EQ(s.item, 2);
}

} // namespace

namespace {

// Sorted names, more than a screen of them, all hot keys taken by the first few.
const char *const NAMES[] = {"1-BUTENE", "ACETONE", "ARGON", "BENZENE", "CO", "CO2",
                             "DECANE", "ETHANE", "ETHANOL", "HELIUM", "KRYPTON", "METHANE",
                             "N-BUTANE", "N-HEXANE", "NEON", "NITROGEN", "OXYGEN", "PROPANE",
                             "R11", "R12", "R123", "R134A", "R22", "SO2", "TOLUENE",
                             "WATER", "XENON", "ZINC-CL"};
const int NAME_COUNT = sizeof NAMES / sizeof NAMES[0];

const char *name_of(int item)
{
    return NAMES[item - 1];
}

void name_menu(bool find)
{
    menini(1, 0x17, 0x17, 0x13, 0x17);
    mensrc(NAME_COUNT, name_of, 8);
    if (find)
        menfind();
    menfot("Esc to cancel");
    mensho();
}

// The bottom frame row of the top box, inside its corners.
std::string bottom_frame()
{
    BoxRec *b = boxrec();
    return row_span(b->bottom_row - 1, b->left_col + 1, b->width - 2);
}

} // namespace

TEST_F(MenuKeys, TypedFirstLettersMoveToTheName)
{
    name_menu(true);
    BoxRec *b = boxrec();
    ASSERT_LT(b->rows, NAME_COUNT);
    struct Case {
        const char *typed;
        const char *name;
    } cases[] = {
        {"/w", "WATER"},          // after "/" even a hot-key letter searches
        {"/r1", "R11"},
        {"/r13", "R134A"},
        {"/R2", "R22"},
        {"/n-h", "N-HEXANE"},
        {"/nE", "NEON"},          // case ignored
        {"/eq", "ETHANE"},        // a character no name goes on with is ignored
        {"/r12\b", "R11"},        // Backspace takes one back
        {"/zinc-cl", "ZINC-CL"},
    };
    for (const Case &c : cases) {
        for (const char *p = c.typed; *p; p++)
            crt_queue_key(*p == '\b' ? (int)KEY_BS : (unsigned char)*p);
        Sel s = select_after({KEY_ENTER});
        EXPECT_EQ(s.key, KEY_ENTER) << c.typed;
        ASSERT_GE(s.item, 1) << c.typed;
        EXPECT_STREQ(name_of(s.item), c.name) << c.typed;
        // the name is on the screen, highlighted on the next call
        EXPECT_GE(s.item, b->top);
        EXPECT_LT(s.item, b->top + b->rows);
    }
}

TEST_F(MenuKeys, AHotKeyChoosesAtOnceOnlyWhenOneNameBeginsWithIt)
{
    name_menu(true);
    struct Case {
        int key;
        bool chosen;
        const char *name;
    } cases[] = {
        {'w', true, "WATER"},       // WATER holds W and no other name begins with it
        {'K', true, "KRYPTON"},
        {'1', true, "1-BUTENE"},
        {'a', false, "ACETONE"},    // ACETONE holds A, but ARGON begins with A too
        {'x', false, "XENON"},      // X is N-HEXANE's hot key: the letter searches
        {'r', false, "R11"},        // R is ARGON's
        {'-', false, "R11"},        // no name begins with it: ignored
    };
    for (const Case &c : cases) {
        Sel s = c.chosen ? select_after({c.key}) : select_after({c.key, KEY_ESC});
        EXPECT_EQ(s.key, c.chosen ? KEY_ENTER : KEY_ESC) << (char)c.key;
        ASSERT_GE(s.item, 1);
        EXPECT_STREQ(name_of(s.item), c.name) << (char)c.key;
    }
    // without menfind every hot key chooses at once, and "/" is ignored
    menend();
    name_menu(false);
    Sel s = select_after({'x'});
    EXPECT_EQ(s.key, KEY_ENTER);
    EXPECT_STREQ(name_of(s.item), "N-HEXANE");
    s = select_after({'/', 'a'});
    EXPECT_EQ(s.key, KEY_ENTER);
    EXPECT_STREQ(name_of(s.item), "ACETONE");
}

TEST_F(MenuKeys, TheSearchShowsInTheFrameAndEndsOnAMove)
{
    name_menu(true);
    std::string plain = bottom_frame();
    crt_queue_keys("/to");
    crt_queue_key(KEY_TAB);   // returned to the caller, the search shown meanwhile
    Sel s = select_after({});
    EXPECT_EQ(s.key, KEY_TAB);
    EXPECT_STREQ(name_of(s.item), "TOLUENE");
    EXPECT_EQ(bottom_frame(), plain) << "a key that acts ends the search";
    // while searching the frame shows the prefix; a move ends it and moves from there
    crt_queue_keys("/ne");
    crt_queue_key(KEY_DOWN);
    crt_queue_key(KEY_ESC);
    s = select_after({});
    EXPECT_STREQ(name_of(s.item), "NITROGEN");
    EXPECT_EQ(bottom_frame(), plain);
    // the prefix as the search draws it, over the frame's first cells
    BoxFind typed = {};
    EXPECT_EQ(boxfind_key(&typed, 'o'), 17);
    EXPECT_EQ(boxfind_key(&typed, 'q'), 0);   // OQ: no such name, the prefix stays "o"
    EXPECT_EQ(boxfind_key(&typed, 'x'), 17);
    boxfind_mark(&typed);
    EXPECT_EQ(bottom_frame().substr(1, 3), "/ox");
    EXPECT_EQ(bottom_frame().substr(4), plain.substr(4));
}
