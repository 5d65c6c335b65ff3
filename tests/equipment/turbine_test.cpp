#include "tests/equipment/equip_support.h"

static const char *const INLET = "1000 1500 1000";     // superheated steam, lbm/hr

// The stage blocks of the printout: from each "stage n" line to the line before the next.
static std::vector<std::vector<std::string>> stages_of(const std::vector<std::string> &lines)
{
    std::vector<std::vector<std::string>> out;
    for (const std::string &l : lines) {
        if (starts_with(l, "stage "))
            out.emplace_back();
        if (!out.empty())
            out.back().push_back(l);
    }
    return out;
}

TEST_F(EquipTest, TurbineOneStageTakesTheWholeFlowOut)
{
    // No extraction flow: the whole flow leaves at the exit; the next line is read as a
    // new turbine inlet (a zero flow there is refused).
    run_lines(solve_turbine, {INLET, "-85 300", "1000 1500 0", ""});
    EXPECT_EQ(count("stage 1     T         P         V         H         S       X        F"),
              1);
    Row in = row("inlet: "), ideal = row("ideal: "), ex = row("extra: ");
    EXPECT_EQ(in.p, 1000);
    EXPECT_EQ(in.f, 1000);
    EXPECT_EQ(ideal.p, 300);
    EXPECT_EQ(ideal.s, in.s);
    EXPECT_EQ(ex.f, 1000);
    EXPECT_EQ(ex.p, 300);
    EXPECT_EQ(count(" next: "), 0);
    EXPECT_EQ(count("moist: "), 0);
    EXPECT_EQ(count("total"), 0);
    EXPECT_TRUE(has_line("efficiency.............     85.00%"));
    EXPECT_TRUE(same3(value("actual power output.... "),
                      0.85 * value("isentropic power output ")));
    EXPECT_TRUE(has_line("flow is zero or negative"));
    EXPECT_EQ(count("solving adiabatic turbine/expander"), 1);
    EXPECT_EQ(lines.back(), "\f");
}

TEST_F(EquipTest, TurbineTwoStagesAndTheSummary)
{
    double english_total = 0;
    for (bool si : {false, true}) {
        SCOPED_TRACE(si ? "SI" : "English");
        use_units(si);
        double pf = si ? 0.06894745 : 1, hf = si ? 2.326 : 1, ff = si ? 0.00012597632 : 1;
        run_lines(solve_turbine, {fmt("%.7g %.7g %.7g", 1000 * pf, 1500 * hf, 1000 * ff),
                                  fmt("-85 %.7g %.7g", 300 * pf, 200 * ff),
                                  fmt("-80 %.7g", 14.7 * pf), ""});
        auto stages = stages_of(lines);
        ASSERT_EQ(stages.size(), 2u);
        EXPECT_TRUE(same3(row("extra: ", 0).f, 200 * ff));
        EXPECT_TRUE(same3(row(" next: ", 0).f, 800 * ff));
        // Stage 2 starts from what stage 1 passed on, and takes all of it out.
        EXPECT_EQ(row("inlet: ", 1).text, row(" next: ", 0).text);
        EXPECT_TRUE(same3(row("extra: ", 1).f, 800 * ff));
        EXPECT_EQ(count(" next: "), 1);

        // The power balance: the total is the sum of the stages.
        double w1 = value("actual power output.... ", 0);
        double w2 = value("actual power output.... ", 1);
        double total = value("total power output..... ");
        EXPECT_GT(w1, 0);
        EXPECT_GT(w2, 0);
        EXPECT_TRUE(same3(total, w1 + w2)) << total << " " << w1 << " " << w2;
        double i1 = value("irreversibility........ ", 0);
        double i2 = value("irreversibility........ ", 1);
        EXPECT_TRUE(same3(value("total irreversibility.. "), i1 + i2));
        EXPECT_EQ(count("total efficiency....... "), 1);
        double eff = 0;
        for (const std::string &l : lines)
            if (starts_with(l, "total efficiency....... "))
                eff = std::strtod(l.c_str() + 24, nullptr);
        EXPECT_GT(eff, 80);      // reheat: a little better than the stages' 80 to 85
        EXPECT_LT(eff, 90);
        if (si) {
            // Kilowatts in both systems.
            EXPECT_TRUE(same3(total, english_total));
        }
        english_total = total;
    }
}

TEST_F(EquipTest, TurbineExtractionIsCutToTheStageFlow)
{
    run_lines(solve_turbine, {INLET, "-85 300 5000", ""});
    EXPECT_EQ(row("extra: ").f, 1000);
    EXPECT_EQ(count(" next: "), 0);
    EXPECT_EQ(count("total"), 0);
}

// A wet exit: 1000 psia, 1300 Btu/lbm expanded to atmospheric pressure at 80 %.
static const char *const WET_INLET = "1000 1300 1000";

TEST_F(EquipTest, TurbineMoistureIsCutToTheLiquidPresent)
{
    run_lines(solve_turbine, {WET_INLET, "-80 14.7 100 900", ""});
    Row ex = row("extra: "), moist = row("moist: "), mixed = row("mixed: "), next = row(" next: ");
    ASSERT_GT(ex.x, 0);
    ASSERT_LT(ex.x, 1);
    EXPECT_EQ(ex.f, 100);
    EXPECT_EQ(moist.x, 0);                  // saturated liquid at the exit
    EXPECT_EQ(moist.t, ex.t);
    EXPECT_EQ(moist.p, ex.p);
    EXPECT_TRUE(same3(moist.f, (1 - ex.x) * 900));
    EXPECT_TRUE(same3(mixed.f, 100 + moist.f));
    // All the liquid is gone: saturated vapour, or just past it by rounding.
    EXPECT_TRUE(next.x == 1 || (std::isnan(next.x) && next.t == ex.t)) << next.text;

    EXPECT_TRUE(same3(next.f, 900 - moist.f));
    EXPECT_TRUE(has_line("extraction.............    100.00%"));
    // Mass and energy: what leaves the stage is what came in, less the work.
    EXPECT_TRUE(same3(mixed.f + next.f, 1000));
    EXPECT_TRUE(same3(mixed.f * mixed.h + next.f * next.h, 1000 * ex.h));
}

TEST_F(EquipTest, TurbinePartialMoistureRemoval)
{
    run_lines(solve_turbine, {WET_INLET, "-80 14.7 100 20", ""});
    Row ex = row("extra: "), moist = row("moist: ");
    EXPECT_EQ(moist.f, 20);
    double share = 100 * 20 / (900 * (1 - ex.x));
    double printed = 0;
    for (const std::string &l : lines)
        if (starts_with(l, "extraction............. "))
            printed = std::strtod(l.c_str() + 24, nullptr);
    EXPECT_NEAR(printed, share, 0.01 * share);
    EXPECT_GT(row(" next: ").x, ex.x);      // drier after the removal
}

TEST_F(EquipTest, TurbineDryExitRemovesNoMoisture)
{
    run_lines(solve_turbine, {INLET, "-85 300 200 50", ""});
    EXPECT_TRUE(std::isnan(row("extra: ").x));
    EXPECT_EQ(count("moist: "), 0);
    EXPECT_EQ(count("mixed: "), 0);
    EXPECT_EQ(count("extraction"), 0);
    EXPECT_EQ(row(" next: ").f, 800);
}

TEST_F(EquipTest, TurbineTypedExitEnthalpyBelowIsentropicIsRaisedToIt)
{
    run_lines(solve_turbine, {INLET, "300 0", ""});
    EXPECT_EQ(row("extra: ").text, row("ideal: ").text);
    EXPECT_TRUE(has_line("efficiency.............    100.00%"));
    EXPECT_TRUE(has_line("irreversibility........  0.00E+00"));
    EXPECT_EQ(value("actual power output.... "), value("isentropic power output "));
}

TEST_F(EquipTest, TurbineStageRefusalsAreWrittenAtOnce)
{
    struct Case {
        const char *stage;
        const char *message;
    };
    const Case cases[] = {
        {"1000 1400", "exit pressure is greater than or equal to inlet pressure"},
        {"2000 1400", "exit pressure is greater than or equal to inlet pressure"},
        {"-85 1000", "exit pressure is greater than or equal to inlet pressure"},
        {"-120 300", "efficiency out of range (Eff<=0 or Eff>100)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stage);
        // Refused as the first stage: no summary, and the next line is a turbine inlet.
        run_lines(solve_turbine, {INLET, c.stage, "1000 1500 0", ""});
        EXPECT_TRUE(has_line(c.message));
        EXPECT_EQ(count("stage "), 0);
        EXPECT_TRUE(has_line("flow is zero or negative"));
        // Refused as the third stage: the two done are summed up.
        run_lines(solve_turbine, {INLET, "-85 300 200", "-80 100 300", c.stage, ""});
        EXPECT_TRUE(has_line(c.message));
        EXPECT_EQ(count("stage "), 2);
        EXPECT_EQ(count("total power output..... "), 1);
    }
}

TEST_F(EquipTest, TurbineInletRefusals)
{
    struct Case {
        const char *inlet;
        const char *message;
    };
    const Case cases[] = {
        {"1000 1500 0", "flow is zero or negative"},
        {"1000 1500 -1", "flow is zero or negative"},
        {"40000 1500 1000", "P is at or above maximum"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.inlet);
        run_lines(solve_turbine, {c.inlet, INLET, "-85 300", ""});
        EXPECT_TRUE(has_line(c.message));
        EXPECT_EQ(count("stage 1"), 1);
    }
}

TEST_F(EquipTest, TurbineThreeStagesSumTheirPowers)
{
    run_lines(solve_turbine, {INLET, "-85 500 100", "-82 150 100 0", "-78 14.7 0 50", ""});
    ASSERT_EQ(count("stage "), 3);
    double sum = 0, sum_i = 0;
    for (int k = 0; k < 3; k++) {
        sum += value("actual power output.... ", k);
        sum_i += value("irreversibility........ ", k);
    }
    EXPECT_TRUE(same3(value("total power output..... "), sum));
    EXPECT_TRUE(same3(value("total irreversibility.. "), sum_i));
}
