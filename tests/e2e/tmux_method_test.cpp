// At the keyboard in a real terminal: Alt+E chooses the second method for the selected
// substance, the header says so and so does the heading of a property screen; Alt+E again
// goes back to the program's own method.
#include "tests/e2e/tmux_support.h"
#include "tests/support/scratch.h"
#include <gtest/gtest.h>
#include <string>

namespace {

const std::string QUARN = std::string(QUARN_BINARY_DIR) + "/quarn";

TEST(TmuxMethod, AltEChoosesTheMethodAndTheScreensNameIt)
{
    if (!tmux_available())
        GTEST_SKIP() << "tmux is not installed";
    Scratch scratch;
    copy_bundled_data();
    TmuxSession tmux;
    ASSERT_TRUE(tmux.start(QUARN + " NAME=WATER; echo exit=$?; sleep 60", scratch.dir));
    ASSERT_TRUE(tmux.wait_for("substance=WATER, Spool=PRN, Method=QUARN", 8000))
        << tmux.capture();
    ASSERT_TRUE(tmux.wait_for("Compute/list properties")) << tmux.capture();

    tmux.keys({"M-e"});
    ASSERT_TRUE(tmux.wait_for("estimation method")) << tmux.capture();
    EXPECT_NE(tmux.capture().find("PR-RACKETT (Peng-Robinson"), std::string::npos);
    tmux.keys({"p"});
    ASSERT_TRUE(tmux.wait_for("Method=PR-RACKETT", 8000)) << tmux.capture();
    ASSERT_TRUE(tmux.wait_for("Compute/list properties")) << tmux.capture();
    // the items where they were
    EXPECT_NE(tmux.capture().find("List available substances"), std::string::npos);

    tmux.keys({"c"});
    ASSERT_TRUE(tmux.wait_for("3. properties from T and P")) << tmux.capture();
    tmux.keys({"3"});
    ASSERT_TRUE(tmux.wait_for("enter T,P (or blank to quit)")) << tmux.capture();
    EXPECT_NE(tmux.capture().find("QUARN/V4.00: fast estimation of properties   method: PR-RACKETT"),
              std::string::npos)
        << tmux.capture();
    tmux.literal("100 14.7");
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for("H=")) << tmux.capture();
    EXPECT_NE(tmux.capture().find("T= 1.00E+02, P=1.47E+01"), std::string::npos)
        << tmux.capture();
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for("8. properties from P and S")) << tmux.capture();
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.wait_for("Method=PR-RACKETT")) << tmux.capture();

    tmux.keys({"M-e"});
    ASSERT_TRUE(tmux.wait_for("estimation method")) << tmux.capture();
    tmux.keys({"q"});
    ASSERT_TRUE(tmux.wait_for("Method=QUARN", 8000)) << tmux.capture();
    tmux.keys({"Escape"});
    EXPECT_TRUE(tmux.wait_for("exit=0", 5000)) << tmux.capture();
}

}  // namespace
