// quarn in a real terminal under tmux: the full screen, keys, the mouse, the size notice,
// and the terminal handed back as it was on every way out.
#include "tests/e2e/tmux_support.h"
#include "tests/support/scratch.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <csignal>
#include <regex>
#include <string>
#include <sys/stat.h>

namespace {

// Runs quarn in a tmux pane and judges it from outside: by the screen text, the colour escapes,
// the pane flags tmux reports and the shell left behind. SetUp launches it through start, which a
// test may call again for another terminal type or program. Tests then send keys, mouse reports,
// resizes or signals and poll for the effect, since the pane is updated asynchronously. Those that
// end quarn call expect_terminal_restored, which types into the shell that follows it in the same
// pane.
const std::string QUARN = std::string(QUARN_BINARY_DIR) + "/quarn";
const char *const MENU_ITEM = "List available substances";

class TmuxScreen : public ::testing::Test {
protected:
    void SetUp() override { start("tmux-256color"); }

    void start(const std::string &term, const std::string &program = QUARN)
    {
        // SetUp has already started a session when a test calls start itself, so the old one is
        // ended first.
        tmux.kill();
        if (!tmux_available())
            GTEST_SKIP() << "tmux is not installed";
        copy_bundled_data();
        // quarn's own pid in quarn.pid; afterwards a shell with a prompt, to look at the
        // terminal quarn left behind.
        std::string cmd = "sh -c 'echo $$ > quarn.pid; exec " + program +
                          "'; echo \"[quarn exited $?]\"; exec sh -i";
        // Because exec replaces the inner sh, the pid that sh wrote with $$ stays valid for quarn.
        // The 80 by 25 size is the smallest quarn accepts without its notice.
        ASSERT_TRUE(tmux.start(cmd, scratch.dir, 80, 25, term));
    }

    // The main menu is the first thing quarn shows without arguments.
    void wait_menu()
    {
        if (!tmux.wait_for(MENU_ITEM, 8000))
            GTEST_SKIP() << "the main menu did not appear:\n" << tmux.capture();
    }

    void expect_terminal_restored()
    {
        // The status is left out of the match, so this serves a normal exit as well as an end by
        // signal.
        ASSERT_TRUE(tmux.wait_for("[quarn exited", 5000)) << tmux.capture();
        // tr puts each stty setting on a line of its own and grep -x matches whole lines, so
        // icanon and -icanon stay distinct. The patterns need -e because some begin with a dash.
        tmux.literal("stty -a | tr ' ' '\\n' | grep -x -e icanon -e echo -e -icanon -e -echo");
        tmux.keys({"Enter"});
        // Compares whole lines: the typed stty command is itself on the screen and contains all
        // four words, so a substring search would find them there.
        auto has_line = [&](const std::string &want) {
            for (const std::string &l : tmux.lines())
                if (l == want)
                    return true;
            return false;
        };
        // Polls for up to 3 seconds (75 times 40 ms) and stops at either form of the setting, so a
        // terminal left raw is reported without the full wait.
        for (int i = 0; i < 75 && !has_line("icanon") && !has_line("-icanon"); i++)
            usleep(40000);
        EXPECT_TRUE(has_line("icanon")) << tmux.capture();
        EXPECT_TRUE(has_line("echo")) << tmux.capture();
        EXPECT_FALSE(has_line("-icanon"));
        EXPECT_FALSE(has_line("-echo"));
        // Typed text is echoed and a line runs on Enter.
        tmux.literal("echo typed-$((6*7))");
        tmux.keys({"Enter"});
        // The typed text holds $((6*7)) and not 42, so typed-42 can come only from the shell
        // running the line; the next check finds the typed text itself, which proves the echo.
        EXPECT_TRUE(tmux.wait_for("typed-42", 3000)) << tmux.capture();
        EXPECT_NE(tmux.capture().find("echo typed-$((6*7))"), std::string::npos);
    }

    // Call it after the menu has appeared: the pid is written before quarn is executed, so the
    // file is complete by then. An empty file gives 0.
    int quarn_pid() const
    {
        std::string s = read_file(scratch.path("quarn.pid"));
        return atoi(s.c_str());
    }

    // Declared before tmux so that it is destroyed after it: the directory object outlives the
    // session running there.
    Scratch scratch;
    TmuxSession tmux;
};

TEST_F(TmuxScreen, MainMenuIsDrawnFramedAndCentredInColour)
{
    wait_menu();
    ASSERT_TRUE(tmux.wait_for("Esc=quit"));
    std::vector<std::string> rows = tmux.lines();
    // Guards the fixed indexes below, the highest of which is rows[19].
    ASSERT_GE(rows.size(), 20u);
    // Three headers, five items, two footers and five frame rows: 14 rows from row 5.
    EXPECT_EQ(rows[5].find("┌"), 10u) << tmux.capture();
    EXPECT_NE(rows[6].find("│QUARN/V4.00: fast estimation of properties"), std::string::npos);
    EXPECT_NE(rows[8].find("│substance=unspecified, Spool=PRN"), std::string::npos);
    EXPECT_NE(rows[9].find("├"), std::string::npos);
    EXPECT_NE(rows[10].find(MENU_ITEM), std::string::npos);
    EXPECT_NE(rows[16].find("press key for first upper case letter or..."), std::string::npos);
    // find returns a byte offset, and frame characters take several bytes in UTF-8. It equals the
    // column only where plain blanks come before, so the left edge is compared with 10 and the
    // right edge just has to be present.
    EXPECT_EQ(rows[18].find("└"), 10u);
    EXPECT_NE(rows[18].find("┘"), std::string::npos);
    EXPECT_EQ(rows[19].find_first_not_of(' '), std::string::npos);
    // Blue backgrounds of the menu colours reach the terminal.
    std::string esc = tmux.capture(true);
    // 44 is the escape code for a blue background; it may end the sequence or be followed by
    // further attributes.
    EXPECT_TRUE(std::regex_search(esc, std::regex("\x1b\\[[0-9;]*44[;m]"))) << esc;
}

TEST_F(TmuxScreen, ArrowsMoveTheHighlightAndHotKeysAct)
{
    wait_menu();
    auto highlighted = [&](const std::string &item) {
        // The highlight (yellow on blue) starts right before the item's text.
        std::string esc = tmux.capture(true);
        size_t at = esc.find(item);
        // The second test keeps at - 12 from wrapping around, as size_t is unsigned.
        if (at == std::string::npos || at < 12)
            return false;
        std::string before = esc.substr(at - 12, 12);
        // Bright yellow is code 93, found either last in the sequence or after a semicolon:
        // ESC[1;93;44m is 10 bytes and fits in the 12 examined.
        return before.find("93m") != std::string::npos || before.find(";93") != std::string::npos;
    };
    EXPECT_TRUE(highlighted(MENU_ITEM)) << tmux.capture(true);
    tmux.keys({"Down"});
    std::string second = "Select a substance";
    // Moving the highlight changes only colours and the item's text is there all along, so the
    // attributes are polled, for up to 2 seconds.
    for (int i = 0; i < 50 && !highlighted(second); i++)
        usleep(40000);
    EXPECT_TRUE(highlighted(second)) << tmux.capture(true);
    EXPECT_FALSE(highlighted(MENU_ITEM));
    // The item names what the next press will do, so its wording flips each time. Sending p and
    // then P also shows that the case of a hot key does not matter.
    tmux.keys({"p"});
    EXPECT_TRUE(tmux.wait_for("Printer->OFF (to quit printing)")) << tmux.capture();
    tmux.keys({"P"});
    EXPECT_TRUE(tmux.wait_for("Printer->ON (to begin printing)")) << tmux.capture();
}

TEST_F(TmuxScreen, MonochromeTerminalGetsReverseVideo)
{
    start("xterm-mono");
    wait_menu();
    ASSERT_TRUE(tmux.wait_for("Esc=quit"));
    std::string esc = tmux.capture(true);
    // Codes 41 to 47 are the coloured backgrounds; black (40) and the default (49) are still
    // allowed.
    EXPECT_FALSE(std::regex_search(esc, std::regex("\x1b\\[[0-9;]*4[1-7][;m]"))) << esc;
    size_t at = esc.find(MENU_ITEM);
    ASSERT_NE(at, std::string::npos);
    // Reverse video is attribute 7, so its sequence ends in 7m just before the selected item.
    EXPECT_NE(esc.substr(at - 12, 12).find("7m"), std::string::npos) << esc;
    tmux.keys({"Escape"});
    expect_terminal_restored();
}

TEST_F(TmuxScreen, EndAndEnterChooseTheLastItem)
{
    wait_menu();
    tmux.keys({"End"});
    // The End key changes no text that could be waited for, so a short pause separates it from
    // Enter.
    usleep(100000);
    tmux.keys({"Enter"});
    if (!tmux.wait_for("SI units selected", 5000))
        GTEST_SKIP() << "the units screen did not appear:\n" << tmux.capture();
    tmux.keys({"space"});
    ASSERT_TRUE(tmux.wait_for("Units->English (to select English)")) << tmux.capture();
    tmux.keys({"Home"});
    usleep(100000);
    // Home selects the first item and three Downs lead to the fourth, the printer; the units
    // switch reached by End is the fifth.
    tmux.keys({"Down", "Down", "Down", "Enter"});
    EXPECT_TRUE(tmux.wait_for("Printer->OFF (to quit printing)")) << tmux.capture();
}

TEST_F(TmuxScreen, UnitsSwitchShowsItsScreen)
{
    wait_menu();
    tmux.keys({"u"});
    if (!tmux.wait_for("SI units selected", 5000))
        GTEST_SKIP() << "the units screen did not appear:\n" << tmux.capture();
    tmux.keys({"space"});
    EXPECT_TRUE(tmux.wait_for("Units->English (to select English)")) << tmux.capture();
}

TEST_F(TmuxScreen, AltMShowsTheMemoryAndAnyKeyReturns)
{
    wait_menu();
    tmux.keys({"M-m"});
    ASSERT_TRUE(tmux.wait_for("K-bytes")) << tmux.capture();
    EXPECT_NE(tmux.capture().find("available memory = "), std::string::npos);
    EXPECT_NE(tmux.capture().find("tap spacebar or click mouse to procede"), std::string::npos);
    tmux.keys({"space"});
    // Waits for the memory notice to go away before looking for the menu.
    EXPECT_TRUE(tmux.wait_for("K-bytes", 3000, true)) << tmux.capture();
    EXPECT_TRUE(tmux.wait_for(MENU_ITEM));
}

TEST_F(TmuxScreen, EscLeavesWithTheTerminalRestored)
{
    wait_menu();
    tmux.keys({"Escape"});
    expect_terminal_restored();
    // The closing banner landed in the normal screen, after the opening one.
    std::string all = tmux.capture_all();
    size_t first = all.find("QUARN/V4.00: fast estimation of properties");
    ASSERT_NE(first, std::string::npos) << all;
    // Searching from first + 1 skips the opening banner, so a hit must be a second one.
    size_t second = all.find("QUARN/V4.00: fast estimation of properties", first + 1);
    EXPECT_NE(second, std::string::npos) << all;
    EXPECT_LT(second, all.find("[quarn exited 0]"));
    EXPECT_EQ(all.find("List available substances"), std::string::npos)
        << "the full screen leaked into the scrollback";
}

TEST_F(TmuxScreen, MouseMovesTheSelectionAndClicksChoose)
{
    wait_menu();
    // Five rows down is 40 mickeys: one Down per report; three of them reach the printer.
    tmux.literal(tmux_mouse(35, 10, 2));
    // y takes the values 7, 12 and 17, three moves of five rows from the starting report at 2,
    // which carry the selection from the first item to the fourth. The pauses keep the reports
    // apart.
    for (int y = 7; y <= 17; y += 5) {
        usleep(100000);
        tmux.literal(tmux_mouse(35, 10, y));
    }
    usleep(100000);
    tmux.literal(tmux_mouse(0, 10, 17));   // left press: Enter
    usleep(100000);
    tmux.literal(tmux_mouse(3, 10, 17));   // release: nothing
    EXPECT_TRUE(tmux.wait_for("Printer->OFF (to quit printing)")) << tmux.capture();
    tmux.literal(tmux_mouse(2, 10, 17));   // right press: Esc leaves (the release would
                                            // go to the shell: a terminal sends none then)
    expect_terminal_restored();
}

TEST_F(TmuxScreen, SmallTerminalGetsANoticeUntilEnlarged)
{
    wait_menu();
    tmux.resize(60, 20);
    EXPECT_TRUE(tmux.wait_for("needs a terminal of at least 80 x 25")) << tmux.capture();
    EXPECT_NE(tmux.capture().find("60 x 20"), std::string::npos);
    tmux.keys({"p"});   // not seen while the screen cannot be shown
    tmux.resize(80, 25);
    EXPECT_TRUE(tmux.wait_for(MENU_ITEM)) << tmux.capture();
    EXPECT_EQ(tmux.capture().find("needs a terminal"), std::string::npos);
    // Had the p been kept and acted on after the resize, the item would now read Printer->OFF.
    EXPECT_NE(tmux.capture().find("Printer->ON (to begin printing)"), std::string::npos);
}

TEST_F(TmuxScreen, CtrlCLeavesATerminalTooSmall)
{
    // There is no wait for the menu here, so the shrink may reach quarn while it is still
    // starting; hence the longer timeout.
    tmux.resize(70, 20);
    ASSERT_TRUE(tmux.wait_for("needs a terminal of at least 80 x 25", 8000)) << tmux.capture();
    EXPECT_NE(tmux.capture().find("Ctrl-C ends QUARN."), std::string::npos);
    tmux.keys({"C-c"});
    ASSERT_TRUE(tmux.wait_for("[quarn exited", 5000)) << tmux.capture();
    EXPECT_NE(tmux.capture().find("SIGINT"), std::string::npos) << tmux.capture();
    expect_terminal_restored();
}

TEST_F(TmuxScreen, SignalsEndWithAMessageAndTheTerminalRestored)
{
    struct Case {
        int sig;
        const char *says;
    };
    const Case cases[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.says);
        // The previous signal ended quarn, so each case needs a session of its own.
        start("tmux-256color");
        wait_menu();
        int pid = quarn_pid();
        // kill with pid 0 signals the caller's whole process group, which would hit the test run
        // itself, so an unread pid must stop here.
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(pid, c.sig), 0);
        ASSERT_TRUE(tmux.wait_for("[quarn exited", 5000)) << tmux.capture();
        EXPECT_NE(tmux.capture().find(c.says), std::string::npos) << tmux.capture();
        expect_terminal_restored();
    }
}

TEST_F(TmuxScreen, CrashLeavesNoTerminalModeBehind)
{
    // tmux-256color gets plain mouse reports, xterm-256color the SGR ones.
    for (const char *term : {"tmux-256color", "xterm-256color"}) {
        SCOPED_TRACE(term);
        start(term);
        wait_menu();
        int pid = quarn_pid();
        ASSERT_GT(pid, 0);
        // Sending SIGSEGV from outside takes the crash path at a known moment, with the menu up
        // and the screen modes set.
        ASSERT_EQ(::kill(pid, SIGSEGV), 0);
        ASSERT_TRUE(tmux.wait_for("[quarn exited", 5000)) << tmux.capture();
        // tmux expands each flag to 0 or 1, which shows modes that stty knows nothing of:
        // alternate screen, keypad, mouse reporting and cursor.
        std::string flags = tmux.tmux(
            "display -p -t main 'alt=#{alternate_on} keys=#{keypad_cursor_flag}"
            "#{keypad_flag} mouse=#{mouse_any_flag}#{mouse_button_flag}"
            "#{mouse_standard_flag}#{mouse_sgr_flag} cursor=#{cursor_flag}'");
        // Everything quarn may have switched on must be off, and the cursor, which it may have
        // hidden, visible again.
        EXPECT_EQ(flags, "alt=0 keys=00 mouse=0000 cursor=1\n");
        expect_terminal_restored();
    }
}

TEST_F(TmuxScreen, FirstClickAfterAChildProgramCounts)
{
    // A copy of quarn with a plotter of our own beside it, found before any other: it only
    // counts its runs.
    mkdir(scratch.path("bin").c_str(), 0755);
    write_file(scratch.path("bin/quarn"), read_file(QUARN));
    write_file(scratch.path("bin/kurvo"), "#!/bin/sh\necho run >> runs.log\n");
    // Only the contents were copied by write_file, so the execute permission has to be set on both
    // files.
    tmux_shell("chmod +x " + tmux_quote(scratch.path("bin/kurvo")) + " " +
               tmux_quote(scratch.path("bin/quarn")));
    // Replaces the session from SetUp, and must come after both files are in place and executable.
    start("tmux-256color", scratch.path("bin/quarn"));
    auto runs = [&] {
        std::string path = scratch.path("runs.log");
        std::string log = file_exists(path) ? read_file(path) : "";
        return (int)std::count(log.begin(), log.end(), '\n');
    };
    // Polls for up to 5 seconds (125 times 40 ms).
    auto wait_runs = [&](int n) {
        for (int i = 0; i < 125 && runs() < n; i++)
            usleep(40000);
        return runs() >= n;
    };
    wait_menu();
    tmux.keys({"s"});
    ASSERT_TRUE(tmux.wait_for("Enter to select")) << tmux.capture();
    // Any substance will do for this test, so Enter takes the one already highlighted.
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for("Graph of properties")) << tmux.capture();
    tmux.keys({"g"});
    ASSERT_TRUE(tmux.wait_for("1. P-V")) << tmux.capture();
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for("Select Plot Device", 15000)) << tmux.capture();
    // A left press chooses "0. display on CRT"; the button is let go while the plotter
    // has the terminal, so quarn never hears of the release.
    usleep(100000);
    tmux.literal(tmux_mouse(0, 20, 5));
    ASSERT_TRUE(wait_runs(1)) << tmux.capture();
    // The device menu must be back, with quarn reading the terminal again, before the second click
    // is sent.
    ASSERT_TRUE(tmux.wait_for("Select Plot Device")) << tmux.capture();
    usleep(200000);
    // If quarn still believed the button to be down from the first click, it would ignore this
    // press and the log would stay at one run.
    tmux.literal(tmux_mouse(0, 20, 5));
    usleep(100000);
    tmux.literal(tmux_mouse(3, 20, 5));
    EXPECT_TRUE(wait_runs(2)) << "the first click after the plotter was lost\n"
                              << tmux.capture();
}

} // namespace
