// PR-RACKETT through the library: the library's default, and what it gives beyond the
// rules every method keeps (conformance_test.cpp), since it computes and keeps its inputs
// in double.
#include "api/quarn/quarn.h"
#include "model/model.h"
#include "services/selection.h"
#include <cmath>
#include <gtest/gtest.h>

namespace {

using quarn::Units;

const std::string DB = QUARN_DATA_DIR "/QUARN.DAT";

// The program's own method's fluid, for what the library's default is held against.
quarn::Fluid fluid(const char *name)
{
    return quarn::load(name, DB, quarn::program_method());
}

quarn::Options with_sound()
{
    quarn::Options o;
    o.sound_speed = true;
    return o;
}

// A library caller who names no method designs with PR-RACKETT; the program keeps its own,
// and "QUARN" gives the library that one's figures.
TEST(ApiMethods, TheLibraryDefaultIsTheDesignMethodAndTheProgramsIsItsOwn)
{
    EXPECT_EQ(quarn::default_method(), "PR-RACKETT");
    EXPECT_EQ(selected_method, method_reference());
    EXPECT_NE(quarn::program_method(), quarn::default_method());
    const quarn::Constants water = {18.0, 32, 212, 705, 3200, 0.229, 0.445, -0.02395, -0.01069};
    quarn::Fluid by_default = quarn::load("WATER", DB), made = quarn::make_fluid("WATER", water,
                                                                               Units::english);
    EXPECT_EQ(quarn::method(by_default), "PR-RACKETT");
    EXPECT_EQ(quarn::method(made), "PR-RACKETT");
    EXPECT_EQ(by_default, quarn::load("WATER", DB, "PR-RACKETT"));
    EXPECT_EQ(quarn::method(quarn::load("WATER", DB, "", "IIR")), "PR-RACKETT");
    // liquid water at 300 K is 996.5 kg/m3: the design method near it, the program's own
    // twice as dense
    EXPECT_NEAR(quarn::state_tp(by_default, 300, 1e5).rho / 996.5, 1, 0.15);
    EXPECT_GT(quarn::state_tp(fluid("WATER"), 300, 1e5).rho, 1.5 * 996.5);
    EXPECT_EQ(quarn::method(fluid("WATER")), "QUARN");
}

// PR-RACKETT keeps every digit of its inputs: derivatives by differences with steps of
// 1e-6 relative and round trips through every pair hold to its own precision.
TEST(ApiMethods, PrRackettStatesAreSmoothAndRoundTripsClose)
{
    for (const char *name : {"WATER", "R134A", "NITROGEN", "ACETONE"}) {
        SCOPED_TRACE(name);
        quarn::Fluid f = quarn::load(name, DB, "pr-rackett");
        EXPECT_EQ(quarn::method(f), "PR-RACKETT");
        for (const std::string &other : quarn::methods())
            if (other != "PR-RACKETT") {
                EXPECT_NE(f, quarn::load(name, DB, other));
            }
        double Tc = quarn::critical(f).T, Pc = quarn::critical(f).P;
        struct Point {
            double tr, pr;
        };
        for (Point p : {Point{0.6, 0.5}, Point{0.8, 0.01}, Point{1.3, 2}, Point{2.5, 0.2}}) {
            SCOPED_TRACE(p.tr);
            double T = p.tr * Tc, P = p.pr * Pc;
            quarn::State st = quarn::state_tp(f, T, P, with_sound());
            EXPECT_NEAR(st.T, T, 1e-13 * T);   // not moved to a 4-byte real
            EXPECT_NEAR(st.P, P, 1e-13 * P);
            double d = 1e-6 * T;
            quarn::State up = quarn::state_tp(f, T + d, P);
            quarn::State down = quarn::state_tp(f, T - d, P);
            EXPECT_NEAR((up.h - down.h) / (2 * d), st.cp, 1e-6 * st.cp);
            EXPECT_NEAR(quarn::state_ph(f, P, st.h).T, T, 1e-9 * T);
            EXPECT_NEAR(quarn::state_ps(f, P, st.s).T, T, 1e-9 * T);
            quarn::State hs = quarn::state_hs(f, st.h, st.s);
            EXPECT_NEAR(hs.T, T, 1e-9 * T);
            EXPECT_NEAR(hs.P, P, 1e-8 * P);
            EXPECT_NEAR(quarn::state_tv(f, T, st.v).P, P, 1e-9 * P);
            // the sound speed of the same model, ideal at low pressure
            EXPECT_GT(st.w, 0);
        }
        double P_low = 2 * quarn::limits(f).P_min;
        quarn::State gas = quarn::state_tp(f, 2 * Tc, P_low, with_sound());
        double R = 8314.46 / quarn::constants(f).Wm;
        EXPECT_NEAR(gas.w / std::sqrt(gas.cp / gas.cv * R * gas.T), 1, 2e-3);
        // a reference state lands on its value to the digit
        quarn::Fluid iir = quarn::load(name, DB, "PR-RACKETT", "NBP");
        EXPECT_NEAR(quarn::state_tx(iir, quarn::constants(iir).Tb, 0).h, 0, 1e-6);
        EXPECT_EQ(quarn::method(iir), "PR-RACKETT");
        // the molecule is part of the fluid: the companion's formula, given back
        EXPECT_FALSE(quarn::formula(f).empty());
        EXPECT_EQ(iir, quarn::make_fluid(name, quarn::constants(f, Units::english),
                                         Units::english, "PR-RACKETT", "nbp",
                                         quarn::formula(f)));
        quarn::Fluid bare = quarn::make_fluid(name, quarn::constants(f, Units::english),
                                              Units::english, "PR-RACKETT");
        EXPECT_NE(bare, f);
        EXPECT_EQ(quarn::formula(bare), "");
    }
    // the program's own method reads nine constants only; a formula that names no
    // molecule is refused
    EXPECT_EQ(quarn::formula(quarn::load("WATER", DB, quarn::program_method())), "");
    quarn::Constants c = quarn::constants(quarn::load("WATER", DB));
    EXPECT_THROW(quarn::make_fluid("W", c, Units::si, "PR-RACKETT", "", "h2o"),
                 quarn::ValidationError);
}

}   // namespace
