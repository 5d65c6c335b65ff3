#include "model/model.h"
#include "shell/mainmenu.h"
#include "services/output.h"
#include "shell/shell.h"
#include "services/units.h"
#include "substance/substance.h"
#include "tests/support/scratch.h"
#include "ui/box.h"
#include "ui/crt.h"
#include "ui/menu.h"
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

const char *const BASE_ITEMS[] = {"List available substances", "Select a substance",
                                  "Modify/add a substance"};
const char *const MODEL_ITEMS[] = {"Compute/list properties", "Table of properties",
                                   "Graph of properties",
                                   "Equipment (turbine, pump, nozzle, etc.)"};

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

bool on_screen(const std::string &text)
{
    return screen_text().find(text) != std::string::npos;
}

// Stops a death test where a notice waits for a key nobody queued, and reports it.
void report_screen(int)
{
    fprintf(stderr, "menus=%d\n%s", mendepth(), screen_text().c_str());
    _Exit(3);
}

class MainMenu : public ::testing::Test {
protected:
    Scratch scratch;
    Substance saved_sel;
    short saved_ready;
    OutputChannel saved_channel;
    bool saved_si;
    int saved_method;

    void SetUp() override
    {
        saved_method = selected_method;
        selected_method = method_find("QUARN");
        crt_headless();
        crtclear();
        saved_sel = selected;
        saved_ready = model_ready;
        saved_channel = channel;
        saved_si = units.si;
        memset(&selected, 0, sizeof selected);
        model_ready = 0;
        strcpy(channel.device_name, "PRN");
        channel.printing = false;
        channel.eject_pending = false;
        units.si = false;
        unitset();
    }
    void TearDown() override
    {
        while (mendepth())
            menend();
        while (boxdepth())
            boxend();
        selected = saved_sel;
        model_ready = saved_ready;
        channel = saved_channel;
        units.si = saved_si;
        unitset();
        selected_method = saved_method;
    }
};

TEST_F(MainMenu, FiveItemsBeforeASelection)
{
    batch_mode = true;
    crt_queue_key(KEY_ESC);
    mainmenu();
    EXPECT_FALSE(batch_mode);
    EXPECT_EQ(mendepth(), 0);
    EXPECT_EQ(boxdepth(), 0);
    EXPECT_TRUE(on_screen(BANNER1));
    EXPECT_TRUE(on_screen(BANNER2));
    EXPECT_TRUE(on_screen("substance=unspecified, Spool=PRN"));
    for (const char *item : BASE_ITEMS)
        EXPECT_TRUE(on_screen(item)) << item;
    EXPECT_TRUE(on_screen("Printer->ON (to begin printing)"));
    EXPECT_TRUE(on_screen("Units->SI (to select SI)"));
    for (const char *item : MODEL_ITEMS)
        EXPECT_FALSE(on_screen(item)) << item;
    EXPECT_TRUE(on_screen("press key for first upper case letter or..."));
    EXPECT_TRUE(on_screen(" then Enter to select, ?=help, Esc=quit"));
}

TEST_F(MainMenu, NineItemsOnceTheModelIsReady)
{
    strcpy(selected.name, "WATER");
    strcpy(channel.device_name, "OUT.TXT");
    model_ready = 50;
    crt_queue_key(KEY_ESC);
    mainmenu();
    EXPECT_TRUE(on_screen("substance=WATER, Spool=OUT.TXT"));
    for (const char *item : BASE_ITEMS)
        EXPECT_TRUE(on_screen(item)) << item;
    for (const char *item : MODEL_ITEMS)
        EXPECT_TRUE(on_screen(item)) << item;
}

TEST_F(MainMenu, HeaderLinesStandInOrderAboveTheItems)
{
    crt_queue_key(KEY_ESC);
    mainmenu();
    std::string s = screen_text();
    size_t b1 = s.find(BANNER1), b2 = s.find(BANNER2, b1 + 1),
           sub = s.find("substance=unspecified"), item = s.find(BASE_ITEMS[0]);
    ASSERT_NE(b1, std::string::npos);
    ASSERT_NE(b2, std::string::npos);
    EXPECT_EQ(b2 / 81, b1 / 81 + 1);
    EXPECT_EQ(sub / 81, b2 / 81 + 1);
    EXPECT_EQ(item / 81, sub / 81 + 2);   // below the separator
    EXPECT_EQ(b1 % 81, sub % 81);         // three headers: all from the left
}

TEST_F(MainMenu, PTogglesThePrinterItem)
{
    crt_queue_keys("p");
    crt_queue_key(KEY_ESC);
    mainmenu();
    EXPECT_TRUE(channel.printing);
    EXPECT_TRUE(on_screen("Printer->OFF (to quit printing)"));
    EXPECT_FALSE(on_screen("Printer->ON (to begin printing)"));

    crt_queue_keys("P");
    crt_queue_key(KEY_ESC);
    mainmenu();
    EXPECT_FALSE(channel.printing);
    EXPECT_TRUE(on_screen("Printer->ON (to begin printing)"));
}

TEST_F(MainMenu, USwitchesUnitsThroughTheUnitsScreen)
{
    crt_queue_keys("u ");   // the units screen waits for a key
    crt_queue_key(KEY_ESC);
    mainmenu();
    EXPECT_TRUE(units.si);
    EXPECT_TRUE(on_screen("Units->English (to select English)"));
}

TEST_F(MainMenu, EnterOnFourthItemActsLikeItsHotKey)
{
    crt_queue_key(KEY_DOWN);
    crt_queue_key(KEY_DOWN);
    crt_queue_key(KEY_DOWN);
    crt_queue_key(KEY_ENTER);
    crt_queue_key(KEY_ESC);
    mainmenu();
    EXPECT_TRUE(channel.printing);
}

TEST_F(MainMenu, AltMShowsFreeMemoryAfterEndingTheMenu)
{
    EXPECT_EXIT(
        {
            signal(SIGABRT, report_screen);
            crt_queue_key(KEY_ALT_M);
            mainmenu();
        },
        ::testing::ExitedWithCode(3),
        "menus=0\n(.|\n)*available memory = [0-9]+ K-bytes(.|\n)*"
        "tap spacebar or click mouse to procede");
}

TEST_F(MainMenu, HelpKeepsTheHighlight)
{
    crt_queue_key(KEY_DOWN);
    crt_queue_key(KEY_DOWN);
    crt_queue_key(KEY_DOWN);
    crt_queue_keys("? ");   // help, closed with the spacebar
    crt_queue_key(KEY_ENTER);
    crt_queue_key(KEY_ESC);
    mainmenu();
    EXPECT_TRUE(channel.printing);   // Enter still acted on the fourth item
    EXPECT_EQ(crtdepth(), 0);
}

TEST_F(MainMenu, OtherKeysAreIgnoredAndAltMReturnsToTheMenu)
{
    crt_queue_key(KEY_LEFT);
    crt_queue_key(KEY_F10);
    crt_queue_keys("x");
    crt_queue_key(KEY_ALT_M);
    crt_queue_keys(" ");    // closes the memory notice
    crt_queue_key(KEY_ESC);
    mainmenu();
    EXPECT_EQ(mendepth(), 0);
    EXPECT_EQ(crtdepth(), 0);
    EXPECT_TRUE(on_screen("substance=unspecified, Spool=PRN"));
    EXPECT_FALSE(channel.printing);
}

Substance menu_water()
{
    Substance w = {};
    snprintf(w.name, sizeof w.name, "WATER");
    w.Wm = 18.016f, w.Tz = 32.0f, w.Tb = 212.0f, w.Tc = 705.47f, w.Pc = 3208.2f;
    w.Zc = 0.229f, w.Cp = 0.444f, w.Dc = 0.0945f, w.Kc = 0.27f;
    return w;
}

// The screen rows from the first item down: what a method must leave where it was.
std::string rows_from_items()
{
    std::string s = screen_text();
    size_t at = s.find(BASE_ITEMS[0]);
    return at == std::string::npos ? "" : s.substr(at - at % 81);
}

TEST_F(MainMenu, HeaderLineNamesTheMethodAndTheItemsStayPut)
{
    crt_queue_key(KEY_ESC);
    mainmenu();
    EXPECT_TRUE(on_screen("substance=unspecified, Spool=PRN, Method=QUARN"));
    std::string own = rows_from_items();
    ASSERT_NE(own, "");

    selected_method = method_find("PR-RACKETT");
    crt_queue_key(KEY_ESC);
    mainmenu();
    EXPECT_TRUE(on_screen("substance=unspecified, Spool=PRN, Method=PR-RACKETT"));
    EXPECT_EQ(rows_from_items(), own);
}

TEST_F(MainMenu, AltEOffersTheMethodsWithTheCurrentOneHighlighted)
{
    selected_method = method_find("PR-RACKETT");
    crt_queue_key(KEY_ALT_E);
    crt_queue_key(KEY_ENTER);   // Enter on the highlight: the method in use, nothing changes
    crt_queue_key(KEY_ESC);
    mainmenu();
    EXPECT_EQ(selected_method, method_find("PR-RACKETT"));

    // the menu itself, seen before a key picks
    EXPECT_EXIT(
        {
            signal(SIGABRT, report_screen);
            crt_queue_key(KEY_ALT_E);
            mainmenu();
        },
        ::testing::ExitedWithCode(3),
        "menus=1\n(.|\n)*estimation method(.|\n)*QUARN \\(the program's own method\\)"
        "(.|\n)*PR-RACKETT \\(Peng-Robinson");
}

// Alt+E, a method's hot key in the method menu, then Esc out of the main menu.
void choose_method(const char *key)
{
    crt_queue_key(KEY_ALT_E);
    crt_queue_keys(key);
    crt_queue_key(KEY_ESC);
    mainmenu();
}

TEST_F(MainMenu, AChosenMethodRebuildsTheSelectedSubstance)
{
    selected = menu_water();
    ASSERT_EQ(model_build(selected), nullptr);
    ASSERT_EQ(model.method, method_find("QUARN"));
    SubstanceModel own = model;

    choose_method("p");
    EXPECT_EQ(selected_method, method_find("PR-RACKETT"));
    EXPECT_TRUE(on_screen("substance=WATER, Spool=PRN, Method=PR-RACKETT"));
    EXPECT_EQ(model.method, method_find("PR-RACKETT"));
    EXPECT_EQ(model_ready, 50);
    EXPECT_TRUE(on_screen(MODEL_ITEMS[0]));

    // back to the program's own: the very model it had
    choose_method("q");
    EXPECT_EQ(selected_method, method_find("QUARN"));
    EXPECT_EQ(model_ready, 50);
    // every common field and every field of the program's own method's data (the terms it
    // keeps at the solvers' ends hold padding, and follow from the rest)
    const SubstanceModel &now = model;
    const char *from = (const char *)&own.Pc, *to = (const char *)(&own.cond_scale + 1);
    EXPECT_EQ(memcmp(from, &now.Pc, to - from), 0);
    ASSERT_EQ(now.data.index(), own.data.index());
    EXPECT_EQ(memcmp(&std::get<QuarnData>(own.data), &std::get<QuarnData>(now.data),
                     offsetof(QuarnData, eos_ends)),
              0);
    EXPECT_TRUE(on_screen("substance=WATER, Spool=PRN, Method=QUARN"));
}

// A substance the second method cannot fit: no model, so none of the items that need one,
// until the program's own method fits it again.
TEST_F(MainMenu, ASubstanceTheMethodCannotFitLeavesNoModelUntilAnotherMethodFitsIt)
{
    selected = {"ODD", 18.0f, -60, -60, 705, 1000, 0.300f, 0.445f, -0.02395f, -0.01069f};
    ASSERT_EQ(model_build(selected), nullptr);
    choose_method("p");
    EXPECT_EQ(model_ready, 0);
    EXPECT_TRUE(on_screen("substance=ODD, Spool=PRN, Method=PR-RACKETT"));
    for (const char *item : MODEL_ITEMS)
        EXPECT_FALSE(on_screen(item)) << item;

    choose_method("q");
    EXPECT_EQ(model_ready, 50);
    for (const char *item : MODEL_ITEMS)
        EXPECT_TRUE(on_screen(item)) << item;
}

TEST_F(MainMenu, EscInTheMethodMenuKeepsTheMethodAndWithoutASubstanceNothingIsBuilt)
{
    crt_queue_key(KEY_ALT_E);
    crt_queue_key(KEY_ESC);
    crt_queue_key(KEY_ESC);
    mainmenu();
    EXPECT_EQ(selected_method, method_find("QUARN"));

    choose_method("p");
    EXPECT_EQ(selected_method, method_find("PR-RACKETT"));
    EXPECT_EQ(model_ready, 0);
    EXPECT_EQ(mendepth(), 0);
    EXPECT_EQ(crtdepth(), 0);
}

} // namespace

// The tabular methods take the next free capitals of their names: U and R.
TEST_F(MainMenu, TheTabularMethodsAreChosenByTheirHotKeys)
{
    selected = menu_water();
    ASSERT_EQ(model_build(selected), nullptr);
    const struct { const char *key; int method; const char *shown; } cases[] = {
        {"u", method_find("QUARN+TABLES"), "Method=QUARN+TABLES"},
        {"r", method_find("PR-RACKETT+TABLES"), "Method=PR-RACKETT+TABLES"},
    };
    for (const auto &c : cases) {
        choose_method(c.key);
        EXPECT_EQ(selected_method, c.method) << c.key;
        EXPECT_EQ(model.method, c.method) << c.key;
        EXPECT_EQ(model_ready, 50);
        EXPECT_TRUE(on_screen(std::string("substance=WATER, Spool=PRN, ") + c.shown)) << c.key;
    }
    choose_method("q");
    EXPECT_EQ(model.method, method_find("QUARN"));
}
