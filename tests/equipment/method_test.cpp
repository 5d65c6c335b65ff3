// The equipment calculations on the second method's model: the same balances and ideal
// processes hold, every number is finite, and every printout's heading names the method.
#include "tests/equipment/equip_support.h"

struct EquipSecondMethod : EquipTest {
    static void SetUpTestSuite()
    {
        selected = equip_water();
        selected_method = method_find("PR-RACKETT");
        const char *fail = model_build(selected);
        ASSERT_EQ(fail, nullptr) << fail;
        ASSERT_EQ(model.method, method_find("PR-RACKETT"));
    }
    static void TearDownTestSuite()
    {
        selected_method = method_find("QUARN");
        model_build(selected);
    }
    void expect_heading() const
    {
        EXPECT_TRUE(has_line("QUARN/V4.00: fast estimation of properties   method: PR-RACKETT"));
    }
};

TEST_F(EquipSecondMethod, CompressorAndTurbineAreIsentropicAtTheirIdealPoint)
{
    for (bool si : {false, true}) {
        SCOPED_TRACE(si ? "SI" : "English");
        use_units(si);
        double pf = si ? 0.06894745 : 1, hf = si ? 2.326 : 1, ff = si ? 0.00012597632 : 1;
        run_lines(solve_compressor, {fmt("%.7g %.7g %.7g", 100 * pf, 1300 * hf, 1000 * ff),
                                     fmt("-80 %.7g", 500 * pf), ""});
        expect_heading();
        Row in = row("I: "), ideal = row("S: "), out = row("E: ");
        EXPECT_EQ(ideal.s, in.s);
        EXPECT_GT(out.h, ideal.h);
        EXPECT_GT(out.s, in.s);
        EXPECT_TRUE(same3(value("actual power input.... "),
                          value("isentropic power input ") / 0.8));

        run_lines(solve_turbine, {fmt("%.7g %.7g %.7g", 1000 * pf, 1500 * hf, 1000 * ff),
                                  fmt("-85 %.7g", 300 * pf), ""});
        expect_heading();
        Row tin = row("inlet: "), tideal = row("ideal: "), ex = row("extra: ");
        EXPECT_EQ(tideal.s, tin.s);
        EXPECT_LT(tideal.h, tin.h);
        EXPECT_GT(ex.h, tideal.h);
        EXPECT_TRUE(same3(ex.f, 1000 * ff));
        EXPECT_TRUE(same3(value("actual power output.... "),
                          0.85 * value("isentropic power output ")));
    }
}

TEST_F(EquipSecondMethod, NozzleExpandsIsentropicallyAndJunctionBalances)
{
    run_lines(solve_nozzle, {"1000 1400", "700", "", ""});
    expect_heading();
    Row in = row("inlet "), ds = row("dS=0  ");
    EXPECT_EQ(in.p, 1000);
    EXPECT_EQ(ds.p, 700);
    EXPECT_EQ(ds.s, in.s);
    EXPECT_LT(ds.h, in.h);
    EXPECT_GT(ds.f, 100);   // ft/s
    EXPECT_FALSE(ds.choked);

    // choked: the throat of steam at 1000 psia and 1400 Btu/lbm near its sound speed
    run_lines(solve_nozzle, {"1000 1400", "0", "", ""});
    Row throat = row("dS=0  ");
    EXPECT_TRUE(throat.choked);
    EXPECT_EQ(throat.s, row("inlet ").s);
    EXPECT_GT(throat.f, 1700);
    EXPECT_LT(throat.f, 2300);
    EXPECT_LT(throat.p, 1000);
    EXPECT_GT(throat.p, 400);

    // both superheated for this method too: 1300 Btu/lbm at 100 and 500 psia
    run_lines(solve_junction, {"500 1300 100", "100 1350 50", ""});
    expect_heading();
    Row r3 = row("3: ");
    EXPECT_EQ(r3.f, -150);
    EXPECT_TRUE(same3(r3.h, (100 * 1300.0 + 50 * 1350.0) / 150)) << r3.h;
    EXPECT_GE(value("irreversibility="), 0);
}

TEST_F(EquipSecondMethod, SeparatorTakesOutTheLiquid)
{
    run_lines(solve_separator, {"100 700 1000 100", ""});
    expect_heading();
    Row in = row("1: "), liquid = row("2: "), rest = row("3: ");
    ASSERT_GT(in.x, 0);
    ASSERT_LT(in.x, 1);
    EXPECT_EQ(liquid.x, 0);
    EXPECT_TRUE(same3(liquid.f + rest.f, in.f));
    EXPECT_TRUE(same3(liquid.f * liquid.h + rest.f * rest.h, in.f * in.h));
    EXPECT_GT(rest.x, in.x);
}
