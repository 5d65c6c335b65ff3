#include "model/model.h"
#include "shell/shell.h"
#include "substance/substance.h"
#include "tests/support/scratch.h"
#include "ui/box.h"
#include "ui/crt.h"
#include "ui/menu.h"
#include <cstdio>
#include <cstring>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Out of order, with a heading, a malformed line and a duplicate in other letter case.
const char *const DB_LINES[] = {
    "               Wm    Tz   Tb   Tc   Pc   Zc    Cp      Dc       Kc",
    "WATER         18.0   32  212  705 3206 0.229 0.445  0.10000  0.30000",
    "AMMONIA       17.0  -40  -28  270 1636 0.242 0.500  0.06000  0.07000",
    "WATER 18.0 1 2 3",
    "ammonia       17.0  -40  -28  271 1636 0.242 0.500  0.06000  0.07000",
    "BUTANE        58.1   32   31  306  550 0.274 0.400  0.05000  0.03000",
};
const int DB_COUNT = sizeof DB_LINES / sizeof DB_LINES[0];

std::string screen_text()
{
    std::string s;
    char row[81];
    for (int r = 0; r < CRT_ROWS; r++) {
        crt_row_text(r, row);
        s += std::string(row, 80) + "\n";
    }
    return s;
}

void dump_screen()
{
    fputs(screen_text().c_str(), stderr);
}

// Stops a death test at the duplicate notice: reports that notice and the screen it was
// drawn over (the one it saved).
void report_notices(int)
{
    std::string now = screen_text();
    if (crtdepth() > 0)
        crtrest();
    std::string under = screen_text();
    fprintf(stderr, "notices: duplicate=%d accessing=%d reading=%d\n",
            now.find("duplicate AMMONIA found in database") != std::string::npos,
            under.find("accessing database... please wait") != std::string::npos,
            under.find("reading database... please wait") != std::string::npos);
    _Exit(3);
}

class SelectTest : public ::testing::Test {
protected:
    Scratch scratch;
    Substance old;

    void SetUp() override
    {
        crt_headless();
        crtclear();
        batch_mode = false;
        std::string text;
        for (const char *l : DB_LINES)
            text += std::string(l) + "\n";
        write_file("QUARN.DAT", text);
        memset(&old, 0, sizeof old);
        strcpy(old.name, "OLDONE");
        old.Wm = 44;
        selected = old;
        model_ready = 7;   // a value initialisation never leaves
    }
    void TearDown() override
    {
        while (mendepth())
            menend();
        while (boxdepth())
            boxend();
    }

    // Loading polls the keyboard once per line and swallows what it finds, and the
    // duplicate notice waits for one key: feed those first, then the keys meant for
    // the list or the menu.
    void queue_for_load()
    {
        for (int i = 0; i < DB_COUNT; i++)
            crt_queue_key('#');
        crt_queue_key(' ');   // closes "duplicate AMMONIA found in database"
    }
};

TEST_F(SelectTest, EnterSelectsFirstNameInSortedOrder)
{
    queue_for_load();
    crt_queue_key(KEY_ENTER);
    dbaccess(1);
    EXPECT_STREQ(selected.name, "AMMONIA");
    EXPECT_FLOAT_EQ(selected.Tc, 270.0f);   // the first line of the duplicate pair
    EXPECT_FLOAT_EQ(selected.Tb, -28.0f);
    EXPECT_NE(model_ready, 7);
    EXPECT_NE(model_ready, 0);
    EXPECT_EQ(mendepth(), 0);
    EXPECT_EQ(boxdepth(), 0);
}

TEST_F(SelectTest, ArrowAndHotKeyPickOtherEntries)
{
    queue_for_load();
    crt_queue_key(KEY_DOWN);
    crt_queue_key(KEY_DOWN);
    crt_queue_key(KEY_ENTER);
    dbaccess(1);
    EXPECT_STREQ(selected.name, "WATER");

    queue_for_load();
    crt_queue_keys("b");
    dbaccess(1);
    EXPECT_STREQ(selected.name, "BUTANE");
}

TEST_F(SelectTest, EscKeepsPreviousSelectionAndModel)
{
    queue_for_load();
    crt_queue_key(KEY_DOWN);
    crt_queue_key(KEY_LEFT);   // returned by the menu and ignored
    crt_queue_key(KEY_ESC);
    dbaccess(1);
    EXPECT_STREQ(selected.name, "OLDONE");
    EXPECT_FLOAT_EQ(selected.Wm, 44.0f);
    EXPECT_EQ(model_ready, 7);
    EXPECT_EQ(mendepth(), 0);
}

TEST_F(SelectTest, SelectMenuShowsSortedNamesAndFooters)
{
    queue_for_load();
    crt_queue_key(KEY_ESC);
    dbaccess(1);
    std::string s = screen_text();   // the menu's image stays after it ends
    size_t a = s.find("AMMONIA"), b = s.find("BUTANE"), w = s.find("WATER");
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    ASSERT_NE(w, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_LT(b, w);
    EXPECT_EQ(s.find("ammonia"), std::string::npos);
    EXPECT_NE(s.find("use \x18\x19 to view"), std::string::npos);
    EXPECT_NE(s.find("Enter to select"), std::string::npos);
    EXPECT_NE(s.find("Esc to cancel"), std::string::npos);
}

TEST_F(SelectTest, ListModeNeverInitialises)
{
    queue_for_load();
    crt_queue_key(KEY_DOWN);
    crt_queue_key(KEY_ENTER);
    crt_queue_keys("bw");
    crt_queue_key(KEY_ESC);
    dbaccess(0);
    EXPECT_STREQ(selected.name, "OLDONE");
    EXPECT_EQ(model_ready, 7);
    EXPECT_EQ(boxdepth(), 0);
    std::string s = screen_text();
    EXPECT_NE(s.find("AMMONIA"), std::string::npos);
    EXPECT_NE(s.find("use \x18\x19 to view"), std::string::npos);
    EXPECT_NE(s.find("Esc to cancel"), std::string::npos);
    EXPECT_EQ(s.find("Enter to select"), std::string::npos);
}

// Far more names than a box stores: the menu and the list are windows over the table.
TEST_F(SelectTest, AHundredThousandRecordsCanBeListedAndSelected)
{
    const int n = 100000;
    std::string text;
    char line[96];
    for (int i = 0; i < n; i++) {   // in name order, as the program writes the file
        snprintf(line, sizeof line, "S%06d 18 32 212 705 3204 .229 .444 -0.02 -0.01\n", i);
        text += line;
    }
    write_file("QUARN.DAT", text);
    auto load_then = [&](std::initializer_list<int> keys) {
        for (int i = 0; i < n; i++)
            crt_queue_key('#');   // swallowed by the loading, one a line
        for (int k : keys)
            crt_queue_key(k);
    };
    load_then({KEY_END, KEY_ENTER});
    dbaccess(1);
    EXPECT_STREQ(selected.name, "S099999");
    load_then({KEY_END, KEY_DOWN, KEY_DOWN, KEY_PGDN, KEY_UP, KEY_ENTER});
    dbaccess(1);
    EXPECT_STREQ(selected.name, "S000036");   // wrapped to the top, a page down, one up
    load_then({KEY_END, KEY_ESC});
    dbaccess(0);
    std::string s = screen_text();
    EXPECT_NE(s.find("S099999"), std::string::npos) << s;
    EXPECT_EQ(s.find("S000000"), std::string::npos) << s;
    EXPECT_EQ(boxdepth(), 0);
    EXPECT_EQ(mendepth(), 0);
}

// The bundled database: the first letters of a name reach it in the menu and the list.
class SelectBundledTest : public SelectTest {
protected:
    int lines = 0;
    std::vector<std::string> names;   // in file order, which is name order
    void SetUp() override
    {
        SelectTest::SetUp();
        std::string text;
        FILE *f = fopen(QUARN_SOURCE_DIR "/data/QUARN.DAT", "r");
        ASSERT_NE(f, nullptr);
        char buf[256];
        while (fgets(buf, sizeof buf, f)) {
            text += buf;
            if (lines++ > 0) {
                char name[13];
                if (sscanf(buf, "%12s", name) == 1)
                    names.push_back(name);
            }
        }
        fclose(f);
        ASSERT_GT(lines, 400);
        write_file("QUARN.DAT", text);
    }
    void load_then(std::initializer_list<int> keys, const char *typed = "")
    {
        for (int i = 0; i < lines; i++)
            crt_queue_key('#');   // swallowed by the loading, one a line
        for (int k : keys)
            crt_queue_key(k);
        crt_queue_keys(typed);
    }
    // The first name of the list's view: the row below the top frame.
    std::string first_shown()
    {
        std::string s = screen_text();
        size_t row = s.find('\n');   // the box fills the screen from row 0
        std::string line = s.substr(row + 1, 80);
        size_t a = line.find_first_not_of(" \xb3\xba");
        size_t e = line.find_first_of(" \xb3\xba", a);
        return line.substr(a, e - a);
    }
};

TEST_F(SelectBundledTest, SlashAndFirstLettersSelectAName)
{
    struct Case {
        const char *typed, *name;
    } cases[] = {{"/wat\r", "WATER"}, {"/r134a\r", "R134A"}, {"/r134\r", "R134"}, {"/n-hex\r", "N-HEXANE"},
                 {"/co2\r", "CO2"}, {"/tolu\r", "TOLUENE"},
                 // without "/": letters that more than one name begins with search too
                 {"metha\r", "METHANE"}, {"aceto\r", "ACETONE"}, {"1-bu\r", "1-BUTANOL"},
                 // and one that only one name begins with chooses at once
                 {"w", "WATER"}};
    for (const Case &c : cases) {
        load_then({}, c.typed);
        dbaccess(1);
        EXPECT_STREQ(selected.name, c.name) << c.typed;
        EXPECT_NE(model_ready, 0) << c.typed;
        EXPECT_EQ(mendepth(), 0);
    }
    // End, then Home and a page down: the arrows' neighbours still work on the long menu
    load_then({KEY_END, KEY_ENTER});
    dbaccess(1);
    EXPECT_STREQ(selected.name, "XENON");
}

TEST_F(SelectBundledTest, TypingInTheListBringsTheNameToTheTop)
{
    load_then({}, "meth");
    crt_queue_key(KEY_ESC);
    dbaccess(0);
    EXPECT_EQ(first_shown(), "METHANE");
    EXPECT_STREQ(selected.name, "OLDONE");   // the list selects nothing

    load_then({}, "wat");   // near the end: the last page, with the name on it
    crt_queue_key(KEY_ESC);
    dbaccess(0);
    EXPECT_EQ(first_shown(), names[names.size() - 20]);
    EXPECT_NE(screen_text().find("WATER"), std::string::npos);

    load_then({}, "r1");
    crt_queue_key(KEY_BS);   // back to "r": the first name beginning with R
    crt_queue_key(KEY_ESC);
    dbaccess(0);
    EXPECT_EQ(first_shown(), "R11");

    load_then({KEY_PGDN, KEY_PGDN, KEY_HOME}, "eth");
    crt_queue_key(KEY_PGDN);   // a move ends the search and pages from the name
    crt_queue_key(KEY_ESC);
    dbaccess(0);
    size_t eth = 0;
    while (eth < names.size() && names[eth].compare(0, 3, "ETH") != 0)
        eth++;
    ASSERT_LT(eth + 20, names.size());
    EXPECT_EQ(first_shown(), names[eth + 20]);   // 20 rows under the two footers

    load_then({KEY_END});
    crt_queue_key(KEY_ESC);
    dbaccess(0);
    EXPECT_NE(screen_text().find("XENON"), std::string::npos);
    EXPECT_EQ(boxdepth(), 0);
}

TEST_F(SelectTest, ReadingNoticeReplacesAccessingNoticeBeforeTheDuplicates)
{
    // No keys at all: the duplicate notice waits in vain and the headless screen stops
    // the program there.
    EXPECT_EXIT(
        {
            signal(SIGABRT, report_notices);
            dbaccess(1);
        },
        ::testing::ExitedWithCode(3), "notices: duplicate=1 accessing=0 reading=1");
}

TEST_F(SelectTest, EmptyDatabaseEnds)
{
    write_file("QUARN.DAT", "nothing here\n\n");
    // terminate writes its message at the cursor; show the screen on the way out
    EXPECT_EXIT(
        {
            atexit(dump_screen);
            crt_queue_key('#');
            crt_queue_key('#');
            dbaccess(1);
        },
        [](int status) { return WIFEXITED(status); }, "database is empty or corrupted");
}

} // namespace
