// A batch chart in a real terminal: quarn writes the chart's files, hands them to kurvo, the
// chart is drawn in the terminal, a key returns, and the temporary files are gone.
#include "tests/e2e/tmux_support.h"
#include "tests/support/scratch.h"
#include <gtest/gtest.h>
#include <string>

namespace {

const std::string QUARN = std::string(QUARN_BINARY_DIR) + "/quarn";

TEST(TmuxPlot, MollierChartOfWaterOnTheScreen)
{
    if (!tmux_available())
        GTEST_SKIP() << "tmux is not installed";
    if (system("command -v gnuplot >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gnuplot is not installed";
    Scratch scratch;
    copy_bundled_data();
    TmuxSession tmux;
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

}  // namespace
