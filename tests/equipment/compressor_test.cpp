/*
 * Drives the adiabatic pump/compressor calculation with typed lines and checks the report it
 * prints. Each run types an inlet line of pressure, enthalpy and flow, then an exit line, and
 * run_lines() keeps the printout in lines, where row(), value() and has_line() search it. The rows
 * compared are the inlet (I), the ideal exit at inlet entropy (S) and the actual exit (E). A new
 * run replaces lines, so figures from an earlier run must be saved first.
 */
#include "tests/equipment/equip_support.h"

static const char *const INLET = "100 1250 1000";      // superheated steam, lbm/hr

TEST_F(EquipTest, CompressorNegativeFirstNumberIsAnEfficiency)
{
    // A negative first number means efficiency and then exit pressure, here 80% and 500 psia. A
    // positive one means exit pressure and then enthalpy.
    run_lines(solve_compressor, {INLET, "-80 500", ""});
    Row in = row("I: "), ideal = row("S: "), out = row("E: ");
    EXPECT_EQ(in.p, 100);
    EXPECT_EQ(ideal.p, 500);
    EXPECT_EQ(out.p, 500);
    EXPECT_EQ(ideal.s, in.s);
    EXPECT_GT(out.h, ideal.h);
    EXPECT_GT(out.s, in.s);
    for (const Row &r : {in, ideal, out})
        EXPECT_EQ(r.f, 1000);
    double w_ideal = value("isentropic power input ");
    double w = value("actual power input.... ");
    EXPECT_GT(w_ideal, 0);
    // Actual power is the ideal power over the efficiency, 1.25 times it at 80%. Both figures are
    // read back from rounded print, hence same3() and not equality.
    EXPECT_TRUE(same3(w, w_ideal / 0.8)) << w << " " << w_ideal;
    EXPECT_GT(value("irreversibility....... "), 0);
    EXPECT_TRUE(has_line("efficiency............     80.00%"));
    // Power: kW from Btu/hr, the enthalpy rise times the flow (the printed enthalpies
    // carry three digits).
    EXPECT_NEAR(w_ideal, (ideal.h - in.h) * 1000 * 0.0002930712, 0.05 * w_ideal);
}

TEST_F(EquipTest, CompressorExitEnthalpyBelowIsentropicIsRaisedToIt)
{
    // 1000 Btu/lbm is below even the inlet's 1250, so no real compression can end there. The
    // actual exit becomes the ideal one, and the rows match to the last printed character.
    run_lines(solve_compressor, {INLET, "500 1000", ""});
    EXPECT_EQ(row("E: ").text, row("S: ").text);
    EXPECT_EQ(value("isentropic power input "), value("actual power input.... "));
    EXPECT_TRUE(has_line("irreversibility.......  0.00E+00"));
    EXPECT_TRUE(has_line("efficiency............    100.00%"));
}

TEST_F(EquipTest, CompressorTypedExitEnthalpyGivesTheEfficiency)
{
    run_lines(solve_compressor, {INLET, "500 1600", ""});
    Row in = row("I: "), ideal = row("S: "), out = row("E: ");
    EXPECT_EQ(out.h, 1600);
    double eff = 0;
    for (const std::string &l : lines)
        if (starts_with(l, "efficiency............ "))
            eff = std::strtod(l.c_str() + 23, nullptr);
    // The label is 23 characters long with its space. strtod skips the padding after it and stops
    // at the percent sign.
    EXPECT_GT(eff, 0);
    EXPECT_LT(eff, 100);
    // The printed ideal enthalpy can be off by 5 from rounding to three digits. Over the rise of
    // 1600 - 1250 = 350 that is about 1.4 points, within the 2 allowed.
    EXPECT_NEAR(eff, 100 * (ideal.h - in.h) / (out.h - in.h), 2);
}

TEST_F(EquipTest, CompressorPumpsLiquid)
{
    // Cold water raised from 14.7 to 1000 psia.
    run_lines(solve_compressor, {"14.7 50 1000", "-50 1000", ""});
    Row in = row("I: "), out = row("E: ");
    EXPECT_LT(in.v, 0.02);
    EXPECT_LT(out.v, 0.02);
    EXPECT_GT(out.h, in.h);
    EXPECT_GT(value("isentropic power input "), 0);
    EXPECT_TRUE(has_line("efficiency............     50.00%"));
}

TEST_F(EquipTest, CompressorRefusals)
{
    struct Case {
        std::vector<std::string> typed;
        const char *message;
    };
    // The first three cases are refused on the inlet line alone, the others on the exit line. "-0"
    // is not below zero, so it counts as an exit pressure of 0 and not as an efficiency.
    const Case cases[] = {
        {{"100 1250 0"}, "flow is zero or negative"},
        {{"100 1250 -10"}, "flow is zero or negative"},
        {{"40000 1250 1000"}, "P is at or above maximum"},
        {{INLET, "100 1300"}, "exit pressure is less than or equal to inlet pressure"},
        {{INLET, "50 1300"}, "exit pressure is less than or equal to inlet pressure"},
        {{INLET, "-0 1300"}, "exit pressure is less than or equal to inlet pressure"},
        {{INLET, "-80 100"}, "exit pressure is less than or equal to inlet pressure"},
        {{INLET, "-120 500"}, "efficiency out of range (Eff<=0 or Eff>100)"},
        {{INLET, "40000 1300"}, "P is at or above maximum"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.back());
        std::vector<std::string> typed = c.typed;
        typed.push_back(INLET);                 // the next pass asks for an inlet again
        typed.push_back("-80 500");
        typed.push_back("");
        run_lines(solve_compressor, typed);
        // The title ends without a newline, so the first message printed lands on the same line.
        EXPECT_TRUE(has_line(std::string("solving adiabatic pump/compressor") + c.message));
        // Only the retry may print rows, so a refused pass must leave none behind.
        EXPECT_EQ(count("I: "), 1);
        EXPECT_TRUE(has_line("efficiency............     80.00%"));
    }
}

TEST_F(EquipTest, CompressorBlankExitLineLeaves)
{
    run_lines(solve_compressor, {INLET, "", INLET, "-80 500"});
    // Had the blank line led back to the inlet prompt, the two lines after it would have printed
    // an inlet row.
    EXPECT_EQ(count("I: "), 0);
    EXPECT_EQ(lines.back(), "solving adiabatic pump/compressor\f");
    EXPECT_GT(crt_queue_size(), 0);
}

TEST_F(EquipTest, CompressorPowersAreKilowattsInBothUnitSystems)
{
    run_lines(solve_compressor, {INLET, "-80 500", ""});
    double w_english = value("actual power input.... ");
    double i_english = value("irreversibility....... ");
    use_units(true);
    // The same case in SI, about 6.89 bar, 2907.5 kJ/kg and 0.126 kg/s. Seven digits keep the
    // conversion error far below what same3() allows.
    run_lines(solve_compressor, {fmt("%.7g %.7g %.7g", 100 * 0.06894745, 1250 * 2.326,
                                     1000 * 0.00012597632),
                                 fmt("-80 %.7g", 500 * 0.06894745), ""});
    EXPECT_TRUE(same3(value("actual power input.... "), w_english));
    EXPECT_TRUE(same3(value("irreversibility....... "), i_english));
    EXPECT_TRUE(same3(row("E: ").p, 500 * 0.06894745));
    EXPECT_TRUE(same3(row("E: ").f, 1000 * 0.00012597632));
    EXPECT_TRUE(has_line("efficiency............     80.00%"));
}
