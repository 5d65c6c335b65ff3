// A batch chart in a real terminal: quarn writes the chart's files, hands them to kurvo, the
// chart is drawn in the terminal, a key returns, and the temporary files are gone.
#include "tests/e2e/tmux_support.h"
#include "tests/support/scratch.h"
#include <gtest/gtest.h>
#include <string>

namespace {

const std::string QUARN = std::string(QUARN_BINARY_DIR) + "/quarn";

// quarn in tmux, in a scratch directory with the bundled data.
struct TmuxPlot : testing::Test {
    Scratch scratch;
    TmuxSession tmux;
    void SetUp() override
    {
        if (!tmux_available())
            GTEST_SKIP() << "tmux is not installed";
        if (system("command -v gnuplot >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "gnuplot is not installed";
        copy_bundled_data();
    }
};

TEST_F(TmuxPlot, MollierChartOfWaterOnTheScreen)
{
    ASSERT_TRUE(tmux.start(QUARN + " NAME=WATER PLOT=M=CRT; echo exit=$?; sleep 60", scratch.dir));
    ASSERT_TRUE(tmux.wait_for("press any key", 20000)) << tmux.capture();
    std::string chart = tmux.capture();
    EXPECT_NE(chart.find("ENTROPY"), std::string::npos) << chart;
    EXPECT_NE(chart.find("ENTHALPY"), std::string::npos) << chart;
    EXPECT_NE(chart.find("WATER"), std::string::npos) << chart;
    EXPECT_NE(chart.find("T=705"), std::string::npos) << chart;   // the critical isotherm
    EXPECT_TRUE(file_exists("QUARN.PLT"));
    tmux.keys({"Space"});
    ASSERT_TRUE(tmux.wait_for("exit=0", 10000)) << tmux.capture();
    EXPECT_TRUE(file_exists("WATER-MOLLIER.svg"));
    EXPECT_FALSE(file_exists("QUARN.PLT"));
    EXPECT_FALSE(file_exists("QUARN.TSB"));
}

// A chart shown from the menus is drawn on the program's own (alternate) screen: leaving
// the program leaves neither the chart nor kurvo's line on the normal screen.
TEST_F(TmuxPlot, ChartFromTheMenusLeavesNothingBehind)
{
    ASSERT_TRUE(tmux.start(QUARN + " NAME=WATER; echo exit=$?; sleep 60", scratch.dir));
    ASSERT_TRUE(tmux.wait_for("Graph of properties", 8000)) << tmux.capture();
    tmux.keys({"g"});
    ASSERT_TRUE(tmux.wait_for("5. Mollier")) << tmux.capture();
    tmux.keys({"5"});
    ASSERT_TRUE(tmux.wait_for("Select Plot Device", 10000)) << tmux.capture();
    tmux.keys({"0"});
    ASSERT_TRUE(tmux.wait_for("press any key to return", 20000)) << tmux.capture();
    EXPECT_NE(tmux.capture().find("ENTROPY"), std::string::npos) << tmux.capture();
    tmux.keys({"Space"});
    ASSERT_TRUE(tmux.wait_for("Select Plot Device")) << tmux.capture();
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.wait_for("5. Mollier")) << tmux.capture();
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.wait_for("Graph of properties")) << tmux.capture();
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.wait_for("exit=0", 10000)) << tmux.capture();
    std::string all = tmux.capture_all();
    for (const char *left : {"ENTROPY", "press any key to return", "kurvo:", "KURVO.EXE"})
        EXPECT_EQ(all.find(left), std::string::npos) << left << "\n" << all;
    EXPECT_NE(all.find("properties of pure substances from nine constants"), std::string::npos);
    EXPECT_TRUE(file_exists("WATER-MOLLIER.svg"));
}

}  // namespace
