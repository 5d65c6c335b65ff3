#include "tests/equipment/equip_support.h"

// A typed enthalpy (Btu/lbm) at which water at p psia is exactly saturated vapour, if one
// is: the lever rule gives x = 1 in a band narrower than a typed float's step at some
// pressures, so the caller tries a few.
static bool saturated_vapour_h(double p, float *out)
{
    float pr = (float)clamp(enter_p(p), model.pr_min, model.pr_max);
    float typed = (float)wet_h(p, 1.0);
    for (int i = 0; i < 2000; i++) {
        float tr, vr, x, s;
        float h = (float)clamp(enter_h(typed), model.h_min, model.h_max);
        state_ph(model, pr, h, &tr, &vr, &x, &s);
        if (x == 1.0f) {
            *out = typed;
            return true;
        }
        typed = std::nextafter(typed, x > 1 ? -1e9f : 1e9f);
    }
    return false;
}

TEST_F(EquipTest, SeparatorSaturatedVapourExtractsNothing)
{
    double p = 0;
    float h = 0;
    for (double tried : {100.0, 101.0, 102.0, 103.0, 104.0, 105.0})
        if (saturated_vapour_h(tried, &h)) {
            p = tried;
            break;
        }
    ASSERT_GT(p, 0) << "no enthalpy gives x = 1";
    run_lines(solve_separator, {fmt("%g %.9g 1000 50", p, h), ""});
    Row in = row("1: "), liquid = row("2: "), rest = row("3: ");
    EXPECT_EQ(in.x, 1);
    EXPECT_EQ(liquid.f, 0);
    EXPECT_EQ(liquid.x, 0);
    EXPECT_EQ(rest.text, in.text);
    EXPECT_TRUE(has_line("moisture removal effectiveness=0%"));
}

TEST_F(EquipTest, SeparatorCutsTheExtractionToTheLiquidPresent)
{
    // Pressure (psia), quality, flow (lbm/hr), extraction: the later ones are inlets
    // whose cut extraction rounds above the liquid present.
    struct Case {
        double p, x, f;
        const char *e;
    };
    const Case cases[] = {
        {100, 0.9, 1000, "500"},  {1, 0.01, 1, "1e20"},      {1, 0.3, 7, "1e20"},
        {14.7, 0.1, 1000, "1e20"}, {14.7, 0.01, 1, "1e20"},  {1, 0.1, 1e6, "-100"},
    };
    for (const Case &c : cases) {
        std::string typed = fmt("%.7g %.7g %.7g ", c.p, wet_h(c.p, c.x), c.f) + c.e;
        SCOPED_TRACE(typed);
        run_lines(solve_separator, {typed, ""});
        Row in = row("1: "), liquid = row("2: "), rest = row("3: ");
        EXPECT_NEAR(in.x, c.x, 1e-4);
        EXPECT_TRUE(same3(liquid.f, (1 - in.x) * c.f));
        EXPECT_EQ(liquid.x, 0);
        EXPECT_EQ(liquid.t, in.t);
        EXPECT_EQ(liquid.p, in.p);
        EXPECT_EQ(rest.x, 1);                   // what is left is saturated vapour
        EXPECT_EQ(rest.t, in.t);
        EXPECT_TRUE(same3(rest.f, in.x * c.f));
        EXPECT_TRUE(has_line("moisture removal effectiveness=100%"));
    }
}

TEST_F(EquipTest, SeparatorPercentageRemovesThatShareInEitherUnitSystem)
{
    for (bool si : {false, true}) {
        SCOPED_TRACE(si ? "SI" : "English");
        use_units(si);
        double pf = si ? 0.06894745 : 1, ff = si ? 0.00012597632 : 1;
        std::string typed = fmt("%.7g %.7g %.7g -50", 100 * pf, wet_h(100 * pf, 0.9),
                                1000 * ff);
        run_lines(solve_separator, {typed, ""});
        Row in = row("1: "), liquid = row("2: "), rest = row("3: ");
        EXPECT_TRUE(same3(in.p, 100 * pf));
        EXPECT_TRUE(same3(in.f, 1000 * ff));
        EXPECT_TRUE(same3(liquid.f, 50 * ff));        // half of the 100 lbm/hr of liquid
        EXPECT_TRUE(same3(rest.f, 950 * ff));
        EXPECT_NEAR(rest.x, 900.0 / 950, 1e-4);
        EXPECT_GT(rest.h, in.h);
        EXPECT_LT(liquid.h, in.h);
        // The energy balance holds on what is printed.
        EXPECT_TRUE(same3(in.f * in.h, liquid.f * liquid.h + rest.f * rest.h));
        EXPECT_TRUE(has_line("moisture removal effectiveness=50%"));
    }
}

TEST_F(EquipTest, SeparatorEffectivenessIsRoundedToThreeDigits)
{
    // A third of the liquid: 100 lbm/hr of liquid, 33.3333 extracted.
    run_lines(solve_separator, {fmt("100 %.7g 1000 33.3333", wet_h(100, 0.9)), ""});
    EXPECT_TRUE(has_line("moisture removal effectiveness=33.3%"));
}

TEST_F(EquipTest, SeparatorRefusals)
{
    std::string wet = fmt("%.7g", wet_h(100, 0.9));
    struct Case {
        std::string typed;
        const char *message;
    };
    const Case cases[] = {
        {"100 " + wet + " 0 10", "flow is zero or negative"},
        {"100 " + wet + " -5 10", "flow is zero or negative"},
        {"3204 900 1000 10", "P is at or above the critical point"},
        {"5000 900 1000 10", "P is at or above the critical point"},
        {"100 1300 1000 10", "there is no liquid to extract"},
        {"100 50 1000 10", "there is no liquid to extract"},
        {"100 " + wet + " 1000 0", "liquid extraction is zero"},
        {"100 " + wet + " 1000 -150", "extract effectiveness out of range (Eff<=0 or Eff>100)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // The refusal is written at the start of the next pass, which then works. The
        // title has no newline of its own, so on paper the first refusal follows it.
        run_lines(solve_separator, {c.typed, "100 " + wet + " 1000 -50", ""});
        EXPECT_TRUE(has_line(std::string("solving liquid/vapor separator") + c.message));
        EXPECT_EQ(count("1: "), 1);
        EXPECT_TRUE(has_line("moisture removal effectiveness=50%"));
    }
}

TEST_F(EquipTest, SeparatorNeedsFourNumbers)
{
    run_lines(solve_separator, {fmt("100 %.7g 1000", wet_h(100, 0.9)), "100 1000 1000 -50"});
    EXPECT_EQ(count("1: "), 0);
    EXPECT_EQ(lines.back(), "solving liquid/vapor separator\f");
    EXPECT_GT(crt_queue_size(), 0);
}
