// The tabular methods through the library: taken by name wherever a method is, their
// base's limits and reference states, their states within 1e-5 of the base's, copies
// and threads sharing one set of tables.
#include "api/quarn/quarn.h"
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string DB = QUARN_DATA_DIR "/QUARN.DAT";
using quarn::Units;

double rel(double a, double b)
{
    return std::fabs(a - b) / std::fabs(b);
}

struct Pair {
    const char *tab, *base;
};
const Pair PAIRS[] = {{"QUARN+TABLES", "QUARN"}, {"PR-RACKETT+TABLES", "PR-RACKETT"}};

} // namespace

TEST(TabApi, TheTabularMethodsAreNamedAfterTheEstimationMethods)
{
    std::vector<std::string> m = quarn::methods();
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0], "QUARN");
    EXPECT_EQ(m[2], "QUARN+TABLES");
    EXPECT_EQ(m[3], "PR-RACKETT+TABLES");
    EXPECT_FALSE(quarn::method_is_tabular("QUARN"));
    EXPECT_TRUE(quarn::method_is_tabular("pr-rackett+tables"));
    EXPECT_FALSE(quarn::method_is_tabular("TABLES"));
    // the design method stays the library's default; a tabular method only when named
    EXPECT_EQ(quarn::method(quarn::load("WATER", DB)), quarn::default_method());
    EXPECT_EQ(quarn::method(quarn::load("WATER", DB, "Quarn+Tables")), "QUARN+TABLES");
    EXPECT_THROW(quarn::load("WATER", DB, "QUARN+"), quarn::ValidationError);
}

TEST(TabApi, LimitsAndReferenceStatesAreTheBases)
{
    for (const Pair &p : PAIRS)
        for (const char *ref : {"", "IIR", "NBP"}) {
            quarn::Fluid t = quarn::load("R134A", DB, p.tab, ref), b = quarn::load("R134A", DB, p.base, ref);
            quarn::Limits lt = quarn::limits(t), lb = quarn::limits(b);
            EXPECT_EQ(lt.T_min, lb.T_min);
            EXPECT_EQ(lt.T_max, lb.T_max);
            EXPECT_EQ(lt.P_min, lb.P_min);
            EXPECT_EQ(lt.P_max, lb.P_max);
            EXPECT_EQ(quarn::reference(t), quarn::reference(b));
            // the reference state's own point: IIR's 200 kJ/kg at 0 C
            quarn::State st = quarn::saturation_t(t, 273.15).liquid, sb = quarn::saturation_t(b, 273.15).liquid;
            EXPECT_NEAR(st.h, sb.h, 1e-5 * 8.314 / 0.102 * 374.2) << p.tab << " " << ref;
        }
}

// Every pair of inputs, a full state each, against the base: T, v, h, s, cp, cv, w, mu, k
// within 1e-5 (h and s of R Tc and R), the phase the same.
TEST(TabApi, EveryPairFollowsTheBase)
{
    quarn::Options opt;
    opt.sound_speed = true;
    for (const Pair &p : PAIRS)
        for (const char *name : {"WATER", "R134A", "N-BUTANE"}) {
            quarn::Fluid t = quarn::load(name, DB, p.tab), b = quarn::load(name, DB, p.base);
            quarn::State c = quarn::critical(b);
            double R = 8314.46 / quarn::constants(b).Wm, hs = R * c.T;
            struct In { double T, P; };
            const In states[] = {{0.6 * c.T, 0.5 * c.P}, {0.8 * c.T, 0.01 * c.P},
                                 {1.5 * c.T, 2 * c.P}, {3 * c.T, 0.1 * c.P}, {0.9 * c.T, 3 * c.P}};
            for (const In &in : states) {
                quarn::State x = quarn::state_tp(b, in.T, in.P, opt);
                std::vector<std::pair<quarn::State, quarn::State>> got = {
                    {quarn::state_tp(t, in.T, in.P, opt), x},
                    {quarn::state_ph(t, in.P, x.h, opt), quarn::state_ph(b, in.P, x.h, opt)},
                    {quarn::state_ps(t, in.P, x.s, opt), quarn::state_ps(b, in.P, x.s, opt)},
                    {quarn::state_tv(t, in.T, x.v, opt), quarn::state_tv(b, in.T, x.v, opt)},
                    {quarn::state_hs(t, x.h, x.s, opt), quarn::state_hs(b, x.h, x.s, opt)},
                };
                for (auto &g : got) {
                    const quarn::State &a = g.first, &e = g.second;
                    std::string at = std::string(p.tab) + " " + name + " T " + std::to_string(in.T) +
                                     " P " + std::to_string(in.P);
                    // QUARN's own (P, h) and (P, s) solves stop at its 4-byte tolerance
                    double tol = p.base[0] == 'Q' ? 2e-5 : 1e-5;
                    EXPECT_LE(rel(a.T, e.T), tol) << at;
                    EXPECT_LE(rel(a.v, e.v), 4 * tol) << at;
                    EXPECT_LE(std::fabs(a.h - e.h), 4 * tol * hs) << at;
                    EXPECT_LE(std::fabs(a.s - e.s), 4 * tol * R) << at;
                    for (double quarn::State::*f : {&quarn::State::cp, &quarn::State::cv,
                                                     &quarn::State::mu, &quarn::State::k,
                                                     &quarn::State::w})
                        EXPECT_LE(rel(a.*f, e.*f), 4 * tol) << at;
                    EXPECT_EQ(a.phase, e.phase) << at;
                }
            }
            for (double f : {0.45, 0.7, 0.9}) {
                quarn::Saturation st = quarn::saturation_t(t, f * c.T), sb = quarn::saturation_t(b, f * c.T);
                EXPECT_LE(rel(st.liquid.P, sb.liquid.P), 1e-5) << p.tab << " " << name;
                EXPECT_LE(rel(st.liquid.v, sb.liquid.v), 1e-5);
                EXPECT_LE(rel(st.vapour.v, sb.vapour.v), 1e-5);
                EXPECT_LE(std::fabs(st.vapour.h - sb.vapour.h), 1e-5 * hs);
                quarn::State m = quarn::state_tx(t, f * c.T, 0.3), mb = quarn::state_tx(b, f * c.T, 0.3);
                EXPECT_EQ(m.phase, quarn::Phase::two_phase);
                EXPECT_LE(std::fabs(m.h - mb.h), 1e-5 * hs);
                EXPECT_NEAR(m.x, 0.3, 1e-12);
                // and back through (P, h): the base's quality (the program's own method
                // fits its saturation curves in T and in P apart, so its own differs from
                // 0.3 by their mismatch)
                EXPECT_NEAR(quarn::state_ph(t, m.P, m.h).x, quarn::state_ph(b, mb.P, mb.h).x,
                            1e-5)
                    << p.tab << " " << name;
            }
        }
}

// The outputs that come from the equation's dP/dv and dP/dT (the compressibility, the
// expansion, the Joule-Thomson coefficient and the sound speed), which the tables hold for
// the states they give, against the base's: liquid, vapour and above Tc.
TEST(TabApi, TheDerivedOutputsFollowTheBase)
{
    quarn::Options opt;
    opt.sound_speed = true;
    for (const Pair &p : PAIRS)
        for (const char *name : {"WATER", "R134A"}) {
            quarn::Fluid t = quarn::load(name, DB, p.tab), b = quarn::load(name, DB, p.base);
            quarn::State c = quarn::critical(b);
            const double states[][2] = {{0.6, 0.5}, {0.8, 0.01}, {0.95, 0.3}, {1.5, 2}, {3, 0.1}};
            for (const auto &in : states) {
                quarn::State a = quarn::state_tp(t, in[0] * c.T, in[1] * c.P, opt);
                quarn::State e = quarn::state_tp(b, in[0] * c.T, in[1] * c.P, opt);
                std::string at = std::string(p.tab) + " " + name + " T/Tc " +
                                 std::to_string(in[0]) + " P/Pc " + std::to_string(in[1]);
                // QUARN's cp and cv are differences of its 4-byte h, good to about 1e-5
                double tol = p.base[0] == 'Q' ? 4e-5 : 1e-5;
                EXPECT_LE(rel(a.isothermal_compressibility, e.isothermal_compressibility), tol)
                    << at;
                EXPECT_LE(rel(a.isobaric_expansion, e.isobaric_expansion), tol) << at;
                EXPECT_LE(rel(a.joule_thomson, e.joule_thomson), 2 * tol) << at;
                EXPECT_LE(rel(a.w, e.w), tol) << at;
            }
        }
}

// One set of tables under every copy and thread: the same answers everywhere.
TEST(TabApi, CopiesAndThreadsShareTheTables)
{
    quarn::Fluid f = quarn::load("WATER", DB, "PR-RACKETT+TABLES");
    std::vector<quarn::Fluid> copies(4, f);
    std::vector<double> T(2000), P(2000), h(8 * 2000);
    for (int i = 0; i < 2000; i++) {
        T[i] = 300 + 0.3 * i;
        P[i] = 1e4 * (1 + i % 50);
    }
    std::vector<std::thread> pool;
    for (int k = 0; k < 8; k++)
        pool.emplace_back([&, k] {
            const quarn::Fluid &g = copies[k % 4];
            for (int i = 0; i < 2000; i++)
                h[k * 2000 + i] = quarn::state_tp(g, T[i], P[i]).h;
        });
    for (std::thread &t : pool)
        t.join();
    for (int i = 0; i < 2000; i++) {
        double want = quarn::state_tp(f, T[i], P[i]).h;
        for (int k = 0; k < 8; k++)
            ASSERT_EQ(h[k * 2000 + i], want) << i;
    }
    EXPECT_TRUE(copies[3] == f);
}
