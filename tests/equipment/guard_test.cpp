/*
 * Feeds the equipment calculations text and extreme numbers through the same typed lines a user
 * would enter, and checks that they are refused, clamped or computed without a non-finite result.
 * The cases are a table of calculation, unit system, lines and optional message, run one after
 * another through run_lines().
 */
#include "tests/equipment/equip_support.h"

// Lines a user can type that hold infinities, huge or tiny numbers or nan: nothing
// printed may be nan or inf (run() checks every printout), and nothing hangs.
struct HostileCase {
    void (*calc)();
    bool si;
    // Needs at least two entries, because the trace message reads typed[1].
    std::vector<std::string> typed;
    const char *expect;                 // a line that must appear, or null
};

TEST_F(EquipTest, NanReadsAsText)
{
    run_lines(solve_junction, {"nan 1200 100", "500 1300 100"});
    EXPECT_EQ(count("1: "), 0);
    // The message comes from the third line: its zero flow is refused as an inlet, which shows
    // that "300 nan" ended the stage entry.
    run_lines(solve_turbine, {"1000 1500 1000", "300 nan", "1000 1500 0", ""});
    EXPECT_EQ(count("stage"), 0);           // too few numbers: back to the inlet prompt
    EXPECT_TRUE(has_line("flow is zero or negative"));
}

TEST_F(EquipTest, InfiniteInputIsClamped)
{
    run_lines(solve_junction, {"inf inf inf", "-inf -inf 1", ""});
    Row r1 = row("1: "), r2 = row("2: ");
    // The model's limits are in its own units, so show_p() and show_h() convert them before they
    // are compared with the printout. An infinite flow has no model limit and stops at 1e30.
    EXPECT_TRUE(same3(r1.p, show_p(model.pr_max)));
    EXPECT_TRUE(same3(r1.h, show_h(model.h_max)));
    EXPECT_TRUE(same3(r1.f, 1e30));
    EXPECT_TRUE(same3(r2.p, show_p(model.pr_min)));
    EXPECT_TRUE(same3(r2.h, show_h(model.h_min)));
}

TEST_F(EquipTest, HostileInputPrintsOnlyFiniteNumbers)
{
    // Several cases aim at the arithmetic after parsing. Flows of 1 and -0.99999994 leave a tiny
    // divisor, 1e38 and 3e38 add up to more than a float's 3.4e38, and an efficiency of 1e-38
    // makes the actual power enormous.
    const HostileCase cases[] = {
        {solve_junction, false, {"inf inf inf", "-inf -inf -inf", ""}, nullptr},
        {solve_junction, false, {"100 1200 1", "500 1300 -0.99999994", ""}, nullptr},
        {solve_junction, false, {"100 1200 3e-38", "500 1300 -2.9e-38", ""}, nullptr},
        {solve_junction, true, {"10 3000 1e38", "10 3000 3e38", ""}, nullptr},
        {solve_mixer, false, {"inf 1e38 1e38", "1e-38 -1e38 3e38", "", ""}, nullptr},
        {solve_mixer, true, {"1 3000 3e38", "1 2000 -3e38", "", ""},
         "flows sum to zero: no mixture to compute"},
        {solve_separator, false, {"100 1000 1e38 1e38", "100 1000 inf -inf", ""},
         "extract effectiveness out of range (Eff<=0 or Eff>100)"},
        {solve_separator, true, {"7 2500 3e38 3e38", ""}, nullptr},
        {solve_nozzle, false, {"inf inf", "inf", "-inf", "1e-38", "", ""}, nullptr},
        {solve_nozzle, false, {"-inf -inf", "0", "", ""}, nullptr},
        {solve_compressor, false, {"100 1250 1000", "-1e-38 500", ""},
         "efficiency............      0.00%"},
        {solve_compressor, false, {"100 1250 inf", "inf inf", ""}, nullptr},
        {solve_compressor, false, {"-inf -inf 1e30", "1e38 -inf", ""}, nullptr},
        {solve_turbine, false, {"1000 1500 inf", "-1e-30 300 inf inf", ""}, nullptr},
        {solve_turbine, true, {"70 3500 3e38", "20 -inf 3e38 3e38", "1 -inf -1 3e38", ""},
         nullptr},
        {solve_turbine, false, {"1000 1300 1000", "-80 14.7 1e-38 1e38", ""}, nullptr},
    };
    for (const HostileCase &c : cases) {
        SCOPED_TRACE(c.typed.front() + " | " + c.typed[1]);
        // Must precede the run, since typed numbers are read in the current units and the table
        // mixes both systems.
        use_units(c.si);
        run_lines(c.calc, c.typed);
        if (c.expect) {
            EXPECT_TRUE(contains(c.expect));
        }
    }
}
