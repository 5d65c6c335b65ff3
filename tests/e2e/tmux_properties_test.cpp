// At the keyboard in a real terminal: select WATER, compute a state from T and P, then write
// the short book of tables and decline the copy.
#include "tests/e2e/tmux_support.h"
#include "tests/support/scratch.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Drives one tmux session through the menus by alternating keys with waits: a screen gets its keys
// after text from it has been seen, so a slow redraw cannot send a key to the wrong menu. Screen
// text proves the computed state, QUARN.OUT the book, and the shell's exit line a normal end.
const std::string QUARN = std::string(QUARN_BINARY_DIR) + "/quarn";

TEST(TmuxProperties, SelectComputeAndWriteABook)
{
    if (!tmux_available())
        GTEST_SKIP() << "tmux is not installed";
    Scratch scratch;
    copy_bundled_data();
    TmuxSession tmux;
    // The shell prints the exit status once quarn ends, and the sleep keeps the pane alive so that
    // line can still be captured.
    ASSERT_TRUE(tmux.start("QUARN=O " + QUARN + "; echo exit=$?; sleep 60", scratch.dir));
    ASSERT_TRUE(tmux.wait_for("Select a substance", 8000)) << tmux.capture();
    tmux.keys({"s"});
    ASSERT_TRUE(tmux.wait_for("Enter to select")) << tmux.capture();
    tmux.keys({"w"});
    ASSERT_TRUE(tmux.wait_for("substance=WATER", 8000)) << tmux.capture();
    ASSERT_TRUE(tmux.wait_for("Compute/list properties")) << tmux.capture();

    tmux.keys({"c"});
    ASSERT_TRUE(tmux.wait_for("3. properties from T and P")) << tmux.capture();
    tmux.keys({"3"});
    ASSERT_TRUE(tmux.wait_for("enter T,P (or blank to quit)")) << tmux.capture();
    tmux.literal("100 14.7");
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for("H=")) << tmux.capture();
    std::string screen = tmux.capture();
    // The typed values come back in exponent form: 100 as 1.00E+02 and 14.7 as 1.47E+01.
    EXPECT_NE(screen.find("T= 1.00E+02, P=1.47E+01"), std::string::npos) << screen;
    EXPECT_NE(screen.find(", Cp="), std::string::npos) << screen;
    EXPECT_EQ(screen.find(", X="), std::string::npos) << screen;   // liquid: single phase
    tmux.keys({"Enter"});   // blank line ends the screen
    ASSERT_TRUE(tmux.wait_for("8. properties from P and S")) << tmux.capture();
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.wait_for("Table of properties")) << tmux.capture();

    tmux.keys({"t"});
    ASSERT_TRUE(tmux.wait_for("Short  table")) << tmux.capture();
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for("send copy to CRT, Printer, or None?(C/P/N)", 20000))
        << tmux.capture();
    tmux.keys({"n"});
    ASSERT_TRUE(tmux.wait_for("Table of properties")) << tmux.capture();
    // Read after the menu has returned, when quarn has finished with the table command.
    EXPECT_GT(read_file("QUARN.OUT").size(), 10000u);
    tmux.keys({"Escape"});
    EXPECT_TRUE(tmux.wait_for("exit=0", 5000)) << tmux.capture();
}

}  // namespace
