// quarn in a real terminal: a substance named on the command line, the equipment menu, and a
// junction solved from two typed streams.
#include "tests/e2e/tmux_support.h"
#include "tests/support/scratch.h"
#include <gtest/gtest.h>
#include <string>

namespace {

const std::string QUARN = std::string(QUARN_BINARY_DIR) + "/quarn";

TEST(TmuxEquipment, JunctionFromTheMenu)
{
    if (!tmux_available())
        GTEST_SKIP() << "tmux is not installed";
    Scratch scratch;
    copy_bundled_data();
    TmuxSession tmux;
    ASSERT_TRUE(tmux.start(QUARN + " NAME=WATER; sleep 60", scratch.dir));
    ASSERT_TRUE(tmux.wait_for("Equipment (turbine, pump, nozzle, etc.)", 8000)) << tmux.capture();
    ASSERT_TRUE(tmux.wait_for("substance=WATER")) << tmux.capture();
    tmux.keys({"e"});
    ASSERT_TRUE(tmux.wait_for("Junction (3-way)")) << tmux.capture();
    tmux.keys({"j"});
    ASSERT_TRUE(tmux.wait_for("enter P,H,F for stream 1 (or blank to quit)")) << tmux.capture();
    tmux.literal("100 1200 100");
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for("enter P,H,F for stream 2 (or blank to quit)")) << tmux.capture();
    tmux.literal("50 1100 50");
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for("3: ")) << tmux.capture();
    ASSERT_TRUE(tmux.wait_for("irreversibility=")) << tmux.capture();
    std::string screen = tmux.capture();
    EXPECT_NE(screen.find("1: "), std::string::npos) << screen;
    EXPECT_NE(screen.find("-1.50E+02"), std::string::npos) << screen;   // F3 leaves
    tmux.keys({"Enter"});   // blank line: back to the equipment menu
    ASSERT_TRUE(tmux.wait_for("Mixer (any number of streams)")) << tmux.capture();
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.wait_for("List available substances")) << tmux.capture();
    tmux.keys({"Escape"});
    // the terminal is handed back and the closing banner follows the start-up lines
    ASSERT_TRUE(tmux.wait_for("List available substances", 5000, true)) << tmux.capture();
    std::string after = tmux.capture();
    size_t first = after.find("QUARN/V4.00: fast estimation of properties");
    ASSERT_NE(first, std::string::npos) << after;
    EXPECT_NE(after.find("QUARN/V4.00: fast estimation of properties", first + 1),
              std::string::npos) << after;
}

}  // namespace
