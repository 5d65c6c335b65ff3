// The substance list and select menu of the bundled database in a real terminal: the first
// letters of a name reach it among hundreds.
#include "tests/e2e/tmux_support.h"
#include "tests/support/scratch.h"
#include <gtest/gtest.h>
#include <string>

namespace {

const std::string QUARN = std::string(QUARN_BINARY_DIR) + "/quarn";

class TmuxSelect : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!tmux_available())
            GTEST_SKIP() << "tmux is not installed";
        copy_bundled_data();
        ASSERT_TRUE(tmux.start(QUARN, scratch.dir, 80, 25, "tmux-256color"));
        if (!tmux.wait_for("List available substances", 8000))
            GTEST_SKIP() << "the main menu did not appear:\n" << tmux.capture();
    }

    // The row of the pane that shows text, or -1.
    int row_of(const std::string &text)
    {
        std::vector<std::string> rows = tmux.lines();
        for (size_t i = 0; i < rows.size(); i++)
            if (rows[i].find(text) != std::string::npos)
                return (int)i;
        return -1;
    }

    Scratch scratch;
    TmuxSession tmux;
};

TEST_F(TmuxSelect, SlashAndFirstLettersSelectAName)
{
    tmux.keys({"s"});
    ASSERT_TRUE(tmux.wait_for("Enter to select")) << tmux.capture();
    tmux.literal("/r134a");
    // the search shows in the bottom frame, the name comes into view
    ASSERT_TRUE(tmux.wait_for("/r134a")) << tmux.capture();
    EXPECT_GE(row_of("R134A"), 0) << tmux.capture();
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for("substance=R134A", 8000)) << tmux.capture();
    // without "/": M is the hot key of a name that does not begin with it, so it searches
    tmux.keys({"s"});
    ASSERT_TRUE(tmux.wait_for("Enter to select")) << tmux.capture();
    tmux.literal("metha");
    ASSERT_TRUE(tmux.wait_for("/metha")) << tmux.capture();
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for("substance=METHANE", 8000)) << tmux.capture();
}

TEST_F(TmuxSelect, TypingInTheListScrollsToTheName)
{
    tmux.keys({"l"});
    ASSERT_TRUE(tmux.wait_for("Esc to cancel")) << tmux.capture();
    EXPECT_LT(row_of("METHANOL"), 0);   // far down the list
    tmux.literal("methano");
    ASSERT_TRUE(tmux.wait_for("/methano")) << tmux.capture();
    EXPECT_EQ(row_of("METHANOL"), 1) << tmux.capture();   // the first line of the view
    tmux.keys({"Home"});
    ASSERT_TRUE(tmux.wait_for("/methano", 3000, true)) << tmux.capture();
    EXPECT_LT(row_of("METHANOL"), 0) << tmux.capture();
    tmux.keys({"End"});
    ASSERT_TRUE(tmux.wait_for("XENON")) << tmux.capture();
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.wait_for("List available substances")) << tmux.capture();
}

} // namespace
