#include "tests/equipment/equip_support.h"

static const std::string NOZZLE_HEADING =
    "     T         P         V         H         S       X        U";

TEST_F(EquipTest, NozzleExitAtInletPressureHasNoVelocity)
{
    // The second exit pressure is above the inlet and is taken as the inlet pressure.
    run_lines(solve_nozzle, {"1000 1400", "1000", "5000", "", ""});
    EXPECT_EQ(count("inlet "), 2);
    for (int k = 0; k < 2; k++) {
        Row in = row("inlet ", k), ds = row("dS=0  ", k), dh = row("dH=0  ", k);
        EXPECT_EQ(in.p, 1000);
        EXPECT_EQ(in.h, 1400);
        EXPECT_EQ(in.f, 0);
        for (const Row &r : {ds, dh}) {
            EXPECT_EQ(r.f, 0);              // velocity
            EXPECT_FALSE(r.choked);
            EXPECT_EQ(r.p, 1000);
            EXPECT_EQ(r.text, in.text);
        }
    }
    EXPECT_EQ(count("! indicated"), 0);
    EXPECT_TRUE(has_line("      " + NOZZLE_HEADING));
    EXPECT_EQ(count("solving nozzle (ideal expander)"), 1);
    EXPECT_EQ(lines.back(), "\f");
}

TEST_F(EquipTest, NozzleExitAtInletPressureAcrossTheRegions)
{
    // Liquid, wet, superheated and supercritical inlets. The isenthalpic exit is the
    // inlet itself. The isentropic one comes back from the entropy only to the solver's
    // tolerance (1e-4 in reduced entropy), which outside the dome can leave a few ft/s of
    // velocity, far from sonic: never a choke mark.
    const char *const inlets[] = {"14.7 50", "1 50", "100 900", "14.7 1200", "100 1300",
                                  "3000 600", "5000 1600", "10000 300"};
    for (const char *inlet : inlets) {
        SCOPED_TRACE(inlet);
        std::string p(inlet, std::strchr(inlet, ' '));
        run_lines(solve_nozzle, {inlet, p, "", ""});
        Row in = row("inlet "), ds = row("dS=0  "), dh = row("dH=0  ");
        EXPECT_EQ(dh.text, in.text);
        EXPECT_EQ(ds.p, in.p);
        EXPECT_EQ(ds.s, in.s);
        EXPECT_LT(ds.f, 30);
        EXPECT_FALSE(ds.choked);
        EXPECT_EQ(count("! indicated"), 0);
    }
}

TEST_F(EquipTest, NozzleZeroExitPressureChokes)
{
    run_lines(solve_nozzle, {"1000 1400", "0", "1000", "", ""});
    Row in = row("inlet "), ds = row("dS=0  "), dh = row("dH=0  ");
    EXPECT_FALSE(in.choked);
    EXPECT_TRUE(ds.choked);
    EXPECT_TRUE(dh.choked);
    // The printed pressures are the adjusted ones, between the minimum and the inlet.
    for (const Row &r : {ds, dh}) {
        EXPECT_GT(r.p, 10 * show_p(model.pr_min));
        EXPECT_LT(r.p, 1000);
        EXPECT_GT(r.f, 1000);               // ft/s
    }
    EXPECT_EQ(ds.s, in.s);                  // isentropic
    EXPECT_EQ(dh.h, in.h);                  // isenthalpic
    EXPECT_GT(dh.s, in.s);
    EXPECT_EQ(count("! indicated choked flow (velocity is sonic)"), 1);
    // The choked block's flag line follows its dH row at once.
    for (size_t i = 0; i + 1 < lines.size(); i++)
        if (starts_with(lines[i], "dH=0  ") && lines[i].back() == '!') {
            EXPECT_EQ(lines[i + 1], "! indicated choked flow (velocity is sonic)");
        }
    // The same inlet again, unchoked: no mark on any row.
    EXPECT_FALSE(row("inlet ", 1).choked);
    EXPECT_FALSE(row("dS=0  ", 1).choked);
}

TEST_F(EquipTest, NozzleSubsonicExpansion)
{
    // A small pressure drop gives an expansion well below the speed of sound.
    run_lines(solve_nozzle, {"1000 1400", "950", "", ""});
    Row in = row("inlet "), ds = row("dS=0  "), dh = row("dH=0  ");
    EXPECT_FALSE(ds.choked);
    EXPECT_FALSE(dh.choked);
    EXPECT_EQ(ds.p, 950);
    EXPECT_EQ(dh.p, 950);
    EXPECT_LT(ds.h, in.h);
    EXPECT_LT(ds.t, in.t);
    EXPECT_GT(ds.f, 0);
    EXPECT_GT(dh.f, 0);
    // U = sqrt(2 gc J dh): a drop of dh Btu/lbm gives 223.7 sqrt(dh) ft/s.
    float tr1, vr1, x1, s1, tr2, vr2, x2, h2;
    float h1 = (float)enter_h(1400);
    state_ph(model, (float)enter_p(1000), h1, &tr1, &vr1, &x1, &s1);
    state_ps(model, (float)enter_p(950), s1, &tr2, &vr2, &x2, &h2);
    double drop = show_h(h1) - show_h(h2);
    EXPECT_TRUE(same3(ds.f, std::sqrt(50056.3092 * drop))) << drop;
    EXPECT_EQ(count("! indicated"), 0);
}

TEST_F(EquipTest, NozzleBlankExitLineAsksForANewInlet)
{
    run_lines(solve_nozzle, {"1000 1400", "", "500 1300", "500", "", "", "1000 1400", "0"});
    EXPECT_EQ(count("inlet "), 1);
    EXPECT_EQ(row("inlet ").p, 500);
    EXPECT_EQ(row("inlet ").h, 1300);
    EXPECT_GT(crt_queue_size(), 0);         // a blank inlet line left the nozzle
}

TEST_F(EquipTest, NozzleInSIUnits)
{
    use_units(true);
    std::string inlet = fmt("%.7g %.7g", 1000 * 0.06894745, 1400 * 2.326);
    run_lines(solve_nozzle, {inlet, fmt("%.7g", 950 * 0.06894745), "", ""});
    double si_u = row("dS=0  ").f;
    use_units(false);
    run_lines(solve_nozzle, {"1000 1400", "950", "", ""});
    EXPECT_TRUE(same3(si_u, row("dS=0  ").f * 0.30478513));
}
