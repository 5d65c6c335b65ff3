/*
 * Runs the file viewer on the headless screen with scripted keys and compares what it shows with
 * lines worked out separately from the same text. The viewer calls session_wait through
 * view_wait_hook whenever it waits for a key; that call records the view state, runs the test's
 * check and queues one key, or Esc when the script is used up. The first recorded state is
 * therefore the one before any key, and state n is the result of key n. The tests go from paging
 * and columns to odd line ends, files larger than the block cache, scarce memory and the messages
 * that end the program.
 */
#include "tests/support/scratch.h"
#include "ui/crt.h"
#include "ui/mem.h"
#include "ui/view.h"
#include "tests/ui/screen_support.h"
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Folds only a to z, by the distance of 32 between the ASCII cases; other bytes stay as they are.
// The status row tests use it because the path is shown in upper case.
std::string upper(std::string s)
{
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 32);
    return s;
}

// One viewing session: the keys to press, one at a time, each when the viewer waits;
// what the viewer showed each time it waited. Esc ends it after the last key.
struct Session {
    std::vector<int> keys;
    size_t next = 0;
    std::vector<ViewState> states;
    std::function<void()> check;   // runs at every wait, before the next key
};
// session_wait takes no argument and finds the running session here. SetUp points it at the
// fixture's own Session before the hook is set.
Session *session;

void session_wait()
{
    // The state is stored before the check runs and the key is queued after it. A check therefore
    // sees the screen that belongs to the newest state, and a queue that holds nothing from this
    // call.
    session->states.push_back(view_state());
    if (session->check)
        session->check();
    crt_queue_key(session->next < session->keys.size() ? session->keys[session->next++]
                                                        : KEY_ESC);
}

std::vector<unsigned> tops(const Session &s)
{
    std::vector<unsigned> t;
    for (const ViewState &v : s.states)
        t.push_back(v.top);
    return t;
}

std::vector<unsigned> lefts(const Session &s)
{
    std::vector<unsigned> t;
    for (const ViewState &v : s.states)
        t.push_back(v.left);
    return t;
}

// How many more blocks Mget would give now.
int free_blocks()
{
    // The blocks are held until Mget returns null and only then freed. Freeing each one at once
    // would leave Mget with something to give every time, and the loop would not end.
    std::vector<void *> got;
    while (void *p = Mget(1))
        got.push_back(p);
    for (void *p : got)
        Mfree(p);
    return (int)got.size();
}

std::string numbered_lines(int n, const std::string &end = "\n")
{
    std::string s;
    for (int i = 1; i <= n; i++)
        s += "line " + std::to_string(i) + end;
    return s;
}

// The lines of a text as the viewer shows them: CR dropped, 1Ah ends the text.
std::vector<std::string> shown_lines(const std::string &text)
{
    std::vector<std::string> out;
    std::string cur;
    // True while a line has begun without its line feed. It makes "x\nlast" two lines but keeps
    // "a\n" at one, as nothing follows the final line feed.
    bool open = false;
    for (char c : text) {
        // Tested before open is set, so 1Ah right after a line feed adds no empty line, while 1Ah
        // behind "bb" still leaves "bb" as the last line.
        if (c == '\x1a')
            break;
        open = true;
        if (c == '\n') {
            out.push_back(cur);
            cur.clear();
            open = false;
        } else if (c != '\r') {
            cur += c;
        }
    }
    if (open)
        out.push_back(cur);
    return out;
}

// Fixture that owns the scratch directory, the file to view and the session. TearDown takes the
// hook away again, because session points into this object and would dangle once the test is over.
class View : public ::testing::Test {
protected:
    Scratch scratch;
    std::string path;
    Session s;
    void SetUp() override
    {
        crt_headless();
        crtclear();
        path = scratch.path("report.out");
        session = &s;
        view_wait_hook = session_wait;
    }
    void TearDown() override { view_wait_hook = nullptr; }

    void view(const std::string &text, std::vector<int> keys)
    {
        write_file(path, text);
        // The check is set before view is called and has to survive the reset. The reset itself
        // drops states and keys of an earlier call, so that a test can view several texts in turn.
        auto check = s.check;
        s = Session();
        s.check = check;
        s.keys = std::move(keys);
        viewfile(path.c_str());
    }

    // Rows 2..24 against the lines of the file, from the shown top line and left column.
    void expect_page(const std::vector<std::string> &lines)
    {
        ViewState v = view_state();
        for (int row = 1; row <= 23; row++) {
            unsigned n = v.top + row - 1;
            std::string want;
            // Rows past the last line, and lines that end left of the shown column, are expected
            // blank. left counts from 1, so left - 1 is the offset into the line.
            if (n <= lines.size() && v.left - 1 < lines[n - 1].size())
                want = lines[n - 1].substr(v.left - 1, 80);
            want.resize(80, ' ');
            ASSERT_EQ(screen_row(row), want) << "top " << v.top << " left " << v.left
                                             << " row " << row + 1;
        }
    }
};

TEST_F(View, PagesOfAHundredLines)
{
    view(numbered_lines(100), {KEY_PGDN, KEY_PGDN, KEY_PGDN, KEY_PGDN, KEY_PGDN, KEY_END,
                               KEY_PGUP, KEY_PGUP, KEY_PGUP, KEY_PGUP, KEY_PGUP});
    // Page tops lie on 1, 24, 47 and 70, and the last possible top is 100 - 22 = 78. PgDn from 70
    // is held at 78 instead of reaching 93, and PgUp from 78 goes back to the page top 70, not to
    // 55.
    EXPECT_EQ(tops(s), (std::vector<unsigned>{1, 24, 47, 70, 78, 78, 78, 70, 47, 24, 1, 1}));
    EXPECT_EQ(s.states[0].lines, 100u);
}

TEST_F(View, PagesFromALineInsideAPage)
{
    view(numbered_lines(100), {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_PGDN, KEY_HOME,
                               KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_PGUP, KEY_ENTER,
                               KEY_ENTER, KEY_END, KEY_DOWN, KEY_UP, KEY_HOME, KEY_UP});
    EXPECT_EQ(tops(s), (std::vector<unsigned>{1, 2, 3, 4, 5, 24, 1, 2, 3, 4, 5, 1, 24, 47,
                                              78, 78, 77, 1, 1}));
}

TEST_F(View, ShortFileIgnoresPagingKeys)
{
    view(numbered_lines(23), {KEY_DOWN, KEY_END, KEY_PGDN, KEY_ENTER, KEY_PGUP, KEY_UP,
                              KEY_HOME});
    // 23 lines fill the page exactly, so there is nowhere to go. One line more gives a second top,
    // 24 - 22 = 2, and PgDn stops there too.
    EXPECT_EQ(tops(s), std::vector<unsigned>(8, 1));
    view(numbered_lines(24), {KEY_DOWN, KEY_DOWN, KEY_UP, KEY_PGDN, KEY_PGUP, KEY_END});
    EXPECT_EQ(tops(s), (std::vector<unsigned>{1, 2, 2, 1, 2, 1, 2}));
}

TEST_F(View, TabStopsNeverPassTheWidth)
{
    std::string text = "short\n" + std::string(35, 'x') + "\nend\n";
    view(text, {KEY_TAB, KEY_TAB, KEY_TAB, KEY_TAB, KEY_TAB, KEY_SHIFT_TAB, KEY_SHIFT_TAB,
                KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_SHIFT_TAB});
    // Stops are 1, 11, 21 and 31; the next would be 41, so Tab is held at the width of 35.
    // Shift-Tab from there returns to the stop at 31, not to 25.
    EXPECT_EQ(lefts(s), (std::vector<unsigned>{1, 11, 21, 31, 35, 35, 31, 21, 11, 1, 1}));
    EXPECT_EQ(s.states[0].width, 35u);

    view(text, {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_TAB, KEY_SHIFT_TAB,
                KEY_SHIFT_TAB, KEY_LEFT, KEY_HOME});
    // Tab from column 5 goes on to the stop at 11 and not to 15. Shift-Tab and Left at column 1
    // stay there.
    EXPECT_EQ(lefts(s), (std::vector<unsigned>{1, 2, 3, 4, 5, 11, 1, 1, 1, 1}));

    // Shift-Tab from 15 goes to 11
    view(text, {KEY_TAB, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_SHIFT_TAB});
    EXPECT_EQ(lefts(s), (std::vector<unsigned>{1, 11, 12, 13, 14, 15, 11}));

    // Right stops at the width; End and Home go back to column 1
    view(std::string(3, 'y') + "\n", {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_TAB});
    EXPECT_EQ(lefts(s), (std::vector<unsigned>{1, 2, 3, 3, 3}));
    view(numbered_lines(40), {KEY_TAB, KEY_END, KEY_TAB, KEY_HOME});
    EXPECT_EQ(lefts(s), (std::vector<unsigned>{1, 7, 1, 7, 1}));   // width 7: "line 40"
}

TEST_F(View, NarrowFileIgnoresSidewaysKeys)
{
    view("a\nb\n", {KEY_RIGHT, KEY_TAB, KEY_LEFT, KEY_SHIFT_TAB});
    EXPECT_EQ(lefts(s), std::vector<unsigned>(5, 1));
    EXPECT_EQ(s.states[0].width, 1u);
}

TEST_F(View, StatusRowsAndPage)
{
    std::string text = numbered_lines(100);
    auto lines = shown_lines(text);
    s.check = [&] { expect_page(lines); };
    write_file(path, text);
    s.keys = {KEY_PGDN, KEY_TAB};
    s.check = [&] {
        expect_page(lines);
        ViewState v = view_state();
        std::string top = screen_row(0);
        std::string head = "file: " + upper(path);
        EXPECT_EQ(top.substr(0, head.size()), head);
        // 23 lines are shown, so the last one is top + 22: "line=1 to 23 of 100", then "line=24 to
        // 46 of 100" after PgDn.
        std::string figures = "line=" + std::to_string(v.top) + " to " +
                              std::to_string(v.top + 22) + " of 100";
        // The figures end in the last column, so their start moves left as the numbers grow.
        EXPECT_EQ(top.substr(80 - figures.size()), figures);
        std::string bottom = screen_row(24);
        std::string cols = "col=" + std::to_string(v.left) + " to 8 of 8";
        EXPECT_EQ(bottom.substr(0, cols.size()), cols);
        // The escapes are the arrow characters of code page 437. The \x1b among them is text on
        // the screen, not the Esc key.
        std::string keys = "use [Home \x18\x19 PgUp PgDn \x1b\x1a tab End] to view or Esc to quit";
        EXPECT_EQ(bottom.substr(80 - keys.size()), keys);
        // Both status rows must carry the reverse attribute 0x70 over their full width, blanks
        // included. Row 12 stands for the text rows, which stay at 0x07.
        for (int c = 0; c < 80; c++) {
            ASSERT_EQ(crt_attr(0, c), 0x70);
            ASSERT_EQ(crt_attr(24, c), 0x70);
            ASSERT_EQ(crt_attr(12, c), 0x07);
        }
    };
    viewfile(path.c_str());
    EXPECT_EQ(tops(s), (std::vector<unsigned>{1, 24, 24}));
}

TEST_F(View, LongPathIsCutAtTheRowEnd)
{
    std::string dir = scratch.path(std::string(90, 'd'));
    std::filesystem::create_directory(dir);
    path = dir + "/x";
    write_file(path, "x\n");
    s.check = [&] {
        std::string top = screen_row(0);
        // "file: " and 14 characters of the path make the 20 compared here, so the scratch
        // directory's name must have at least 14 characters.
        EXPECT_EQ(top.substr(0, 20), "file: " + upper(scratch.dir).substr(0, 14));
        // The 16 characters of the line figures keep their place at the right end; it is the path
        // that gives way.
        EXPECT_EQ(top.substr(80 - 16), "line=1 to 1 of 1");
    };
    viewfile(path.c_str());
    EXPECT_EQ(s.states.size(), 1u);
}

TEST_F(View, ScreenIsRestoredAndMemoryGivenBack)
{
    crtputs("before the viewer\nsecond line");
    std::vector<std::string> before;
    for (int r = 0; r < CRT_ROWS; r++)
        before.push_back(screen_row(r));
    // Counted before the viewer runs and again after it, so a block that is not given back shows
    // as a smaller number. The 3000 lines take more than one 4096 byte block.
    int blocks = free_blocks();
    view(numbered_lines(3000), {KEY_END, KEY_HOME});
    for (int r = 0; r < CRT_ROWS; r++)
        EXPECT_EQ(screen_row(r), before[r]) << "row " << r;
    EXPECT_EQ(crtdepth(), 0);
    EXPECT_EQ(free_blocks(), blocks);
}

TEST_F(View, KeysTypedWhileBusyAreDropped)
{
    write_file(path, numbered_lines(100));
    // Both keys are in the queue before the viewer starts. They have to be gone at the first wait;
    // had they been obeyed, the top would be 47 instead of 1.
    crt_queue_key(KEY_PGDN);
    crt_queue_key(KEY_PGDN);
    s.check = [&] { EXPECT_EQ(crt_queue_size(), 0); };
    viewfile(path.c_str());
    ASSERT_EQ(s.states.size(), 1u);
    EXPECT_EQ(s.states[0].top, 1u);
}

std::string repeat(const std::string &s, int n)
{
    std::string out;
    for (int i = 0; i < n; i++)
        out += s;
    return out;
}

struct Shown {
    const char *what;
    std::string text;
    unsigned lines, width;
};

TEST_F(View, LinesAsShown)
{
    // The literals are split after \x1a because a hex escape takes in all hex digits that follow,
    // and the c would become part of it. The two full block texts are 128 * 64 = 8192 bytes, so
    // the file ends exactly on a block end, once with a final line feed and once without. In the
    // last case the 200 characters start at byte 4000 and run across byte 4096.
    const Shown cases[] = {
        {"CR LF", "one\r\ntwo\r\nthree\r\n", 3, 5},
        {"1Ah ends the text", "a\nb\n\x1a" "c\nd\n", 2, 1},
        {"1Ah inside a line", "a\nbb\x1a" "cc\n", 2, 2},
        {"no final line feed", "x\nlast", 2, 4},
        {"one line", "hello", 1, 5},
        {"empty lines", "\n\nabc\n\n", 4, 3},
        {"stray CR", "a\rb\n", 1, 2},
        {"line of 256", std::string(255, 'a') + "Z\n", 1, 256},
        {"line of 256, CR LF", std::string(255, 'a') + "Z\r\n", 1, 256},
        {"two full blocks", repeat(std::string(63, 'q') + "\n", 128), 128, 63},
        {"two full blocks, no final line feed",
         repeat(std::string(63, 'q') + "\n", 127) + std::string(64, 'r'), 128, 64},
        {"line across a block end", std::string(4000, '\n') + std::string(200, 's') + "\nt",
         4002, 200},
    };
    for (const Shown &c : cases) {
        SCOPED_TRACE(c.what);
        auto lines = shown_lines(c.text);
        s.check = [&] { expect_page(lines); };
        view(c.text, {});
        ASSERT_EQ(s.states.size(), 1u);
        EXPECT_EQ(s.states[0].lines, c.lines);
        EXPECT_EQ(s.states[0].width, c.width);
        // Checks shown_lines itself against the table, as the page comparison rests on it.
        EXPECT_EQ(lines.size(), c.lines);
    }
}

TEST_F(View, LastColumnsOfTheLongestLine)
{
    std::string text = "short\n" + std::string(255, 'a') + "Z\n";
    auto lines = shown_lines(text);
    std::string row2, row3;
    // The rows are copied at each wait because the old screen is back once viewfile returns. The
    // last wait leaves its rows in row2 and row3.
    s.check = [&] {
        expect_page(lines);
        row2 = screen_row(1);
        row3 = screen_row(2);
    };
    // 25 tabs reach column 251 and the next one is held at 256, so 30 are more than enough.
    view(text, std::vector<int>(30, KEY_TAB));
    EXPECT_EQ(s.states.back().left, 256u);
    EXPECT_EQ(row2, std::string(80, ' '));
    EXPECT_EQ(row3, "Z" + std::string(79, ' '));
}

TEST_F(View, AtMost65534Lines)
{
    std::string text;
    for (int i = 1; i <= 65540; i++)
        text += std::to_string(i % 10) + "\n";
    auto lines = shown_lines(text);
    // The text has 65540 lines, and the last six must neither be counted nor shown. That puts the
    // last top at 65534 - 22 = 65512, where PgDn and Down stay.
    lines.resize(65534);
    s.check = [&] { expect_page(lines); };
    view(text, {KEY_END, KEY_PGDN, KEY_DOWN});
    EXPECT_EQ(s.states[0].lines, 65534u);
    EXPECT_EQ(tops(s), (std::vector<unsigned>{1, 65512, 65512, 65512}));
}

// Several megabytes: far more than the 160 cached blocks; every page is checked.
std::string big_text(int lines, const std::string &end)
{
    std::string text;
    for (int i = 1; i <= lines; i++) {
        std::string l = "L" + std::to_string(i) + ":";
        // Lengths run from 0 to 240, so with the "L40000:" prefix a line has at most 247
        // characters and stays under the limit of 256. The filler runs from '!' to 'z' and holds
        // no blank, line end or 1Ah. The number in front makes a wrong line show up in the
        // comparison.
        int len = (i * 37) % 241;
        for (int k = 0; k < len; k++)
            l += (char)('!' + (i + k) % 90);
        text += l + end;
    }
    return text;
}

TEST_F(View, FileLargerThanTheCachePagedBothWays)
{
    for (const char *end : {"\n", "\r\n"}) {
        SCOPED_TRACE(end[0] == '\r' ? "CR LF" : "LF");
        std::string text = big_text(end[0] == '\r' ? 30000 : 40000, end);
        ASSERT_GT(text.size(), 3000000u);
        auto lines = shown_lines(text);
        unsigned max_first = 0;
        unsigned pages = (unsigned)lines.size() / 23 + 1;
        write_file(path, text);
        s = Session();
        s.check = [&] {
            expect_page(lines);
            max_first = std::max(max_first, view_state().first);
        };
        s.keys.assign(pages, KEY_PGDN);
        s.keys.insert(s.keys.end(), pages, KEY_PGUP);
        for (int k : {KEY_END, KEY_TAB, KEY_TAB, KEY_UP, KEY_PGUP, KEY_HOME, KEY_DOWN, KEY_END,
                      KEY_HOME})
            s.keys.push_back(k);
        viewfile(path.c_str());
        const ViewState &last = s.states.back();
        EXPECT_EQ(last.lines, lines.size());
        EXPECT_EQ(last.count, 160u);
        EXPECT_EQ(last.top, 1u);
        EXPECT_EQ(s.states[pages].top, lines.size() - 22);
        EXPECT_EQ(s.states[2 * pages].top, 1u);
        // first is the number of the first cached block. It has to come within 160 blocks of the
        // file's end, which shows that the window moved along with the paging; after the closing
        // Home it must be 0 again.
        EXPECT_GE(max_first, (text.size() / 4096) - 160);
        EXPECT_EQ(last.first, 0u);
    }
}

// Memory for only a few cache blocks: the window is that small, and still shows the file.
TEST_F(View, FewBlocksOfMemory)
{
    std::string text = big_text(3000, "\n");   // about 90 blocks
    auto lines = shown_lines(text);
    std::vector<void *> filler;
    // Takes all memory first, so that the blocks freed below are the only ones the viewer can get.
    while (void *p = Mget(1))
        filler.push_back(p);
    for (int i = 0; i < 3 + 2; i++) {   // the index, the slot table, the saved screen, 2 blocks
        Mfree(filler.back());
        filler.pop_back();
    }
    write_file(path, text);
    s.check = [&] { expect_page(lines); };
    unsigned pages = (unsigned)lines.size() / 23 + 1;
    s.keys.assign(pages, KEY_PGDN);
    s.keys.insert(s.keys.end(), pages, KEY_PGUP);
    s.keys.push_back(KEY_END);
    viewfile(path.c_str());
    // Given back only after the viewer has ended; until then the blocks keep its memory short.
    for (void *p : filler)
        Mfree(p);
    EXPECT_EQ(s.states.back().count, 2u);
    EXPECT_EQ(s.states.back().top, lines.size() - 22);
}

using ViewDeath = View;

// A text that must end the program, and the message expected. The message is matched as a regular
// expression, which is why its brackets are escaped.
struct Fatal {
    const char *message;
    std::string text;   // "" = no file at all
};

// EXPECT_DEATH runs the viewer in a child process, so the test goes on after each fatal end. The
// long lines lie just over the limit of 256, or have no line feed at all. Message (1) belongs to a
// file of zero bytes, message (2) to one that has bytes but nothing to show.
TEST_F(ViewDeath, FailuresEndTheProgram)
{
    const Fatal cases[] = {
        {"record length is too long", "ok\n" + std::string(257, 'a') + "\n"},
        {"record length is too long", std::string(257, 'a') + "\r\n"},
        {"record length is too long", std::string(300, 'a')},
        {"file is empty \\(1\\)", std::string()},
        {"file is empty \\(2\\)", "\n\n\n"},
        {"file is empty \\(2\\)", "\x1a" "abc\n"},
    };
    for (const Fatal &c : cases) {
        SCOPED_TRACE(c.message);
        write_file(path, c.text);
        EXPECT_DEATH(viewfile(path.c_str()), c.message);
    }
    EXPECT_DEATH(viewfile(scratch.path("MISSING.OUT").c_str()), "can't access file");
}

TEST_F(ViewDeath, FilesTooBigForTheIndex)
{
    write_file(path, "x\n");
    // 16384 blocks of 4096 bytes are already too many for the index, which gives message (2).
    std::filesystem::resize_file(path, 16384ull * 4096);   // sparse
    EXPECT_DEATH(viewfile(path.c_str()), "file is too big \\(2\\)");
    // One byte more than 65535 * 4096 gives message (1), so the limit on the size is tested before
    // the one on the index. Exactly 65535 blocks pass the first test and fail the second.
    std::filesystem::resize_file(path, 0x0FFFF001ull);
    EXPECT_DEATH(viewfile(path.c_str()), "file is too big \\(1\\)");
    std::filesystem::resize_file(path, 0x0FFFF000ull);
    EXPECT_DEATH(viewfile(path.c_str()), "file is too big \\(2\\)");
}

TEST_F(ViewDeath, OneBlockOfMemoryIsNotEnough)
{
    // 300 of these lines take several blocks, more than the single cache block that is left below.
    write_file(path, big_text(300, "\n"));
    EXPECT_DEATH(
        {
            std::vector<void *> filler;
            while (void *p = Mget(1))
                filler.push_back(p);
            for (int i = 0; i < 3 + 1; i++) {
                // The memory is taken and freed inside the death statement, that is in the child
                // process. The blocks still held there need no release, and the test's own memory
                // is untouched.
                Mfree(filler.back());
                filler.pop_back();
            }
            viewfile(path.c_str());
        },
        "insufficient memory");
}

TEST_F(View, OneBlockOfMemoryServesAOneBlockFile)
{
    std::string text = numbered_lines(50);
    auto lines = shown_lines(text);
    std::vector<void *> filler;
    while (void *p = Mget(1))
        filler.push_back(p);
    // Leaves three blocks for the viewer's tables and saved screen and one for the cache. The 50
    // short lines are 391 bytes, so the whole file fits into that one block.
    for (int i = 0; i < 3 + 1; i++) {
        Mfree(filler.back());
        filler.pop_back();
    }
    s.check = [&] { expect_page(lines); };
    view(text, {KEY_END, KEY_HOME});
    for (void *p : filler)
        Mfree(p);
    EXPECT_EQ(s.states[0].count, 1u);
    // The last top is 50 - 22 = 28.
    EXPECT_EQ(tops(s), (std::vector<unsigned>{1, 28, 1}));
}

}  // namespace
