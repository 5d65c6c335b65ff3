// The library's properties beyond the screens: the sound speed of the model, reference
// states of h and s, (h, s) states, outputs asked for, fluids as values, and (T, v) states
// that the equation of state cannot give.
#include "api/quarn/quarn.h"
#include "tests/api/api_support.h"
#include "model/model.h"
#include "model/unit_factors.h"
#include <cmath>
#include <gtest/gtest.h>

namespace {

using quarn::Units;

const std::string DB = QUARN_DATA_DIR "/QUARN.DAT";

// The program's own method unless another is named: these tests hold its figures.
quarn::Fluid fluid(const char *name, const char *reference = "",
                   const std::string &method = quarn::program_method())
{
    return quarn::load(name, DB, method, reference);
}

quarn::Options with_sound()
{
    quarn::Options o;
    o.sound_speed = true;
    return o;
}

bool has(const std::string &text, const char *part)
{
    return text.find(part) != std::string::npos;
}

// ---- sound speed ----------------------------------------------------------------------

// Along an isotherm the sound speed changes smoothly with pressure: a difference over
// isentropic states, below the resolution of 4-byte liquid volumes, jumped by factors.
TEST(ApiSound, SmoothAlongLiquidAndVapourIsotherms)
{
    struct Case {
        const char *name;
        double T;
    };
    for (const std::string &method : quarn::methods())
    for (const Case &c : {Case{"WATER", 300}, Case{"WATER", 373.15}, Case{"R134A", 300},
                          Case{"NITROGEN", 90}, Case{"AMMONIA", 250}}) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.T) + " " + method);
        quarn::Fluid f = fluid(c.name, "", method);
        quarn::Limits lim = quarn::limits(f);
        quarn::Saturation sat = quarn::saturation_t(f, c.T, with_sound());
        EXPECT_GT(sat.liquid.w, 1.2 * sat.vapour.w);
        // 60 liquid points from just above saturation to 100 times it (or the highest
        // pressure), 60 vapour points from just below it down to a thousandth.
        for (bool liquid : {true, false}) {
            double p0 = sat.liquid.P * (liquid ? 1.001 : 0.999);
            double p1 = liquid ? std::fmin(100 * sat.liquid.P, lim.P_max)
                               : std::fmax(1e-3 * sat.liquid.P, lim.P_min);
            std::vector<double> w;
            for (int i = 0; i < 60; i++) {
                double P = p0 * std::pow(p1 / p0, i / 59.0);
                quarn::State st = quarn::state_tp(f, c.T, P, with_sound());
                ASSERT_EQ(st.phase, liquid ? quarn::Phase::liquid : quarn::Phase::vapour);
                w.push_back(st.w);
            }
            for (size_t i = 1; i + 1 < w.size(); i++) {
                // steps of at most a few per cent, and no kinks: the second difference
                // is small beside the first, or within the 4-byte noise of a liquid
                EXPECT_LT(std::fabs(w[i + 1] / w[i] - 1), 0.03) << i;
                EXPECT_LT(std::fabs(w[i + 1] - 2 * w[i] + w[i - 1]),
                          0.2 * std::fabs(w[i + 1] - w[i - 1]) + 1e-4 * w[i])
                    << i;
            }
            // the liquid stiffens with pressure, the vapour tends to its ideal-gas value
            if (liquid)
                EXPECT_GT(w.back(), w.front());
            else
                EXPECT_GT(w.back(), w.front());
        }
        // the saturated liquid at x = 0 is the liquid side of the dome
        quarn::State x0 = quarn::state_tx(f, c.T, 0, with_sound());
        EXPECT_NEAR(x0.w, sat.liquid.w, 1e-9 * sat.liquid.w);
        // Wood's relation: a mixture is slower than either phase
        EXPECT_LT(quarn::state_tx(f, c.T, 0.5, with_sound()).w, sat.vapour.w);
    }
}

// Through the critical point the speed stays finite and smooth: there (dP/dv)_T vanishes,
// and a cp/cv of finite differences cannot follow it.
TEST(ApiSound, SmoothThroughTheCriticalPoint)
{
    for (const char *name : {"WATER", "NITROGEN", "R134A"}) {
        SCOPED_TRACE(name);
        quarn::Fluid f = fluid(name);
        quarn::State c = quarn::critical(f, with_sound());
        EXPECT_GT(c.w, 0);
        std::vector<double> w;
        for (int i = -20; i <= 20; i++)
            w.push_back(quarn::state_tp(f, c.T * (1 + 0.001 * i), c.P, with_sound()).w);
        // the volume itself moves fast there; the speed by a few per cent a step
        for (size_t i = 1; i < w.size(); i++)
            EXPECT_LT(std::fabs(w[i] / w[i - 1] - 1), 0.1) << i;
        EXPECT_NEAR(w[20] / c.w, 1, 0.02);
    }
}

TEST(ApiSound, TheIdealGasLimitIsSqrtGammaRT)
{
    for (const char *name : {"WATER", "NITROGEN", "R134A", "HYDROGEN", "ACETONE"}) {
        SCOPED_TRACE(name);
        quarn::Fluid f = fluid(name);
        double Tc = quarn::constants(f).Tc, R = 8314.46 / quarn::constants(f).Wm;
        quarn::Limits lim = quarn::limits(f);
        for (double tr : {1.2, 2.0, 4.0}) {
            quarn::State st = quarn::state_tp(f, tr * Tc, 2 * lim.P_min, with_sound());
            ASSERT_NEAR(st.z, 1, 1e-3);
            double ideal = std::sqrt(st.cp / st.cv * R * st.T);
            EXPECT_NEAR(st.w / ideal, 1, 2e-3) << tr;
        }
    }
}

// In the vapour the program's own estimate (the nozzle screen's) is sound; there the two
// agree to its resolution: it finds its isentropic states to 1e-4 in s, which over its
// step of 0.1 % in pressure leaves about 1 % in the speed.
TEST(ApiSound, AgreesWithTheProgramsValueInTheVapour)
{
    for (const char *name : {"WATER", "NITROGEN", "R134A", "ACETONE"}) {
        SCOPED_TRACE(name);
        quarn::Fluid f = fluid(name);
        quarn::Constants en = quarn::constants(f, Units::english);
        Substance s = {"X",          (float)en.Wm, (float)en.Tz, (float)en.Tb, (float)en.Tc,
                       (float)en.Pc, (float)en.Zc, (float)en.Cp, (float)en.Dc, (float)en.Kc};
        SubstanceModel m;
        ASSERT_EQ(model_build(m, s), nullptr);
        for (double tr : {0.8, 1.2, 2.0})
            for (double pr : {1e-3, 1e-2, 0.1}) {
                double T = tr * quarn::constants(f).Tc, P = pr * quarn::constants(f).Pc;
                quarn::State st = quarn::state_tp(f, T, P, with_sound());
                if (st.phase != quarn::Phase::vapour)
                    continue;
                const float *si = unit_factors[1];
                double t = (float)units_enter_t(m, si, (float)(T - 273.15));
                double p = (float)units_enter_p(m, si, (float)(P / 1e5));
                double v = (float)volume_tp(m, t, p);
                double old = std::sqrt(m.Pc * m.vc * SOUND_SQ_PER_PV) *
                             sound_speed(m, t, v, p) * si[UF_U];
                EXPECT_NEAR(st.w / old, 1, 1.5e-2) << T << " " << P;
            }
    }
}

// ---- reference states -----------------------------------------------------------------

TEST(ApiReference, EachConventionPutsItsPointWhereItSays)
{
    struct Case {
        const char *name, *reference;
        double T;   // the saturated liquid's temperature; 0: the normal boiling point
        double h, s;
    };
    const Case cases[] = {
        {"WATER", "IIR", 273.15, 200e3, 1e3},   {"R134A", "IIR", 273.15, 200e3, 1e3},
        {"R134A", "ashrae", 233.15, 0, 0},      {"AMMONIA", "ASHRAE", 233.15, 0, 0},
        {"NITROGEN", "NBP", 0, 0, 0},           {"WATER", "NBP", 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.reference);
        quarn::Fluid plain = fluid(c.name), f = fluid(c.name, c.reference);
        EXPECT_EQ(quarn::reference(plain), "QUARN");
        EXPECT_NE(quarn::reference(f), "QUARN");
        double T = c.T ? c.T : quarn::constants(f).Tb;
        quarn::State liq = quarn::state_tx(f, T, 0);
        // 4-byte inputs: the boiling point given back in K lands within float rounding
        EXPECT_NEAR(liq.h, c.h, 1e-9 * 200e3 + (c.T ? 0 : 1.0));
        EXPECT_NEAR(liq.s, c.s, 1e-9 * 1e3 + (c.T ? 0 : 1e-2));
        // one constant shift: the same states, h and s moved alike everywhere
        quarn::State a = quarn::state_tp(plain, 1.3 * T, 1e5);
        quarn::State b = quarn::state_tp(f, 1.3 * T, 1e5);
        quarn::State a2 = quarn::state_tx(plain, T, 0);
        EXPECT_EQ(a.v, b.v);
        EXPECT_EQ(a.cp, b.cp);
        EXPECT_NEAR(b.h - a.h, liq.h - a2.h, 1e-6 * std::fabs(a.h) + 1e-3);
        EXPECT_NEAR(b.s - a.s, liq.s - a2.s, 1e-6 * std::fabs(a.s) + 1e-6);
        EXPECT_NEAR(b.u - a.u, b.h - a.h, 1e-6 * std::fabs(a.h) + 1e-3);
        // inputs of h and s are in the fluid's convention
        quarn::State back = quarn::state_ph(f, b.P, b.h);
        EXPECT_NEAR(back.T, b.T, 1e-4 * b.T);
        EXPECT_NEAR(quarn::state_ps(f, b.P, b.s).T, b.T, 1e-4 * b.T);
        EXPECT_NEAR(quarn::state_hs(f, b.h, b.s).T, b.T, 1e-4 * b.T);
        // and so are the limits a range error names
        quarn::State low = quarn::state_ph(plain, 1e5, b.h - b.h);   // the plain zero
        (void)low;
        std::string msg = range_error([&] { quarn::state_ph(f, 1e5, -1e9); });
        double limit = std::stod(msg.substr(msg.rfind(", ") + 2));
        std::string plain_msg = range_error([&] { quarn::state_ph(plain, 1e5, -1e9); });
        double plain_limit = std::stod(plain_msg.substr(plain_msg.rfind(", ") + 2));
        EXPECT_NEAR(limit - plain_limit, liq.h - a2.h, 1e-5 * std::fabs(plain_limit) + 1);
        // the books keep the program's
        EXPECT_EQ(quarn::book(f, quarn::BookLength::short_book)[0].values,
                  quarn::book(plain, quarn::BookLength::short_book)[0].values);
    }
}

TEST(ApiReference, APointOutsideTheFluidsRangeOrAnUnknownNameIsRefused)
{
    struct Case {
        const char *name, *reference, *says;
    };
    const Case cases[] = {
        {"NITROGEN", "IIR", "saturated liquid at 0 C (273.15 K) lies outside the saturation "
                            "range of NITROGEN"},
        {"HYDROGEN", "ASHRAE", "-40 C"},
        {"HEAVY", "ASHRAE", "lies outside the saturation range of HEAVY"},   // below T_min
    };
    // a fluid whose lowest temperature, Tc/3, lies above -40 C
    const quarn::Constants heavy = {18.0,  32,    212,      900,     3200,
                                    0.229, 0.445, -0.02395, -0.01069};
    for (const Case &c : cases) {
        try {
            if (c.name == std::string("HEAVY"))
                quarn::make_fluid("HEAVY", heavy, Units::english, quarn::program_method(), c.reference);
            else
                fluid(c.name, c.reference);
            ADD_FAILURE() << c.name << " " << c.reference << " was built";
        } catch (const quarn::ValidationError &e) {
            EXPECT_TRUE(has(e.what(), c.says)) << e.what();
        }
    }
    EXPECT_THROW(fluid("WATER", "KELVIN"), quarn::Error);
    EXPECT_THROW(quarn::with_reference(quarn::Fluid{}, "IIR"), quarn::Error);
    EXPECT_EQ(quarn::references(),
              (std::vector<std::string>{"QUARN", "IIR", "ASHRAE", "NBP"}));
    // back to the program's own
    quarn::Fluid w = fluid("WATER", "IIR");
    EXPECT_EQ(quarn::with_reference(w, ""), fluid("WATER"));
    EXPECT_EQ(quarn::state_tp(quarn::with_reference(w, "quarn"), 400, 1e5).h,
              quarn::state_tp(fluid("WATER"), 400, 1e5).h);
}

// ---- (h, s) states --------------------------------------------------------------------

TEST(ApiHs, RoundTripsOfStatesInEveryRegion)
{
    for (const char *name : {"WATER", "R134A", "NITROGEN"}) {
        SCOPED_TRACE(name);
        quarn::Fluid f = fluid(name);
        double Tc = quarn::constants(f).Tc, Pc = quarn::constants(f).Pc;
        struct Point {
            double tr, pr, x;   // x < 0: a (T, P) state, else a (T, x) one
        };
        for (Point p : {Point{0.7, 0.5, -1}, Point{0.9, 0.01, -1}, Point{1.5, 2, -1},
                        Point{3, 0.1, -1}, Point{0.8, 0, 0.3}, Point{0.95, 0, 0.9}}) {
            SCOPED_TRACE(p.tr);
            quarn::State a = p.x < 0 ? quarn::state_tp(f, p.tr * Tc, p.pr * Pc)
                                     : quarn::state_tx(f, p.tr * Tc, p.x);
            quarn::State b = quarn::state_hs(f, a.h, a.s);
            EXPECT_NEAR(b.T, a.T, 2e-5 * a.T);
            EXPECT_NEAR(b.P, a.P, 2e-3 * a.P);
            EXPECT_NEAR(b.h, a.h, 1e-5 * std::fabs(a.h) + 10);
            EXPECT_EQ(b.s, quarn::state_ps(f, b.P, a.s).s);
            if (p.x >= 0) {
                EXPECT_NEAR(b.x, a.x, 2e-3);
            }
        }
    }
}

TEST(ApiHs, OutsideTheRangeIsARangeErrorNamingIt)
{
    quarn::Fluid f = fluid("WATER");
    quarn::State a = quarn::state_tp(f, 500, 1e5);
    EXPECT_TRUE(has(range_error([&] { quarn::state_hs(f, a.h, 1e9); }), "above the highest entropy"));
    EXPECT_TRUE(has(range_error([&] { quarn::state_hs(f, NAN, a.s); }), "h is not a finite"));
    // on the isentrope of this s, an h below what the lowest pressure reaches
    EXPECT_TRUE(has(range_error([&] { quarn::state_hs(f, a.h - 3e6, a.s + 3e3); }),
                    "below the enthalpy at the lowest pressure on the isentrope"));
    // arrays: NaN there and named
    const double h[] = {a.h, a.h - 3e6}, s[] = {a.s, a.s + 3e3};
    double T[2];
    quarn::Columns out;
    out.T = T;
    std::vector<size_t> bad;
    EXPECT_EQ(quarn::states(f, quarn::Pair::hs, h, s, 2, out, {}, &bad), 1u);
    EXPECT_EQ(bad, std::vector<size_t>{1});
    EXPECT_NEAR(T[0], 500, 1e-2);
    EXPECT_TRUE(std::isnan(T[1]));
}

// ---- outputs --------------------------------------------------------------------------

TEST(ApiOutputs, WhatIsAskedForIsWhatAFullStateGivesTheRestNaN)
{
    quarn::Fluid f = fluid("WATER");
    using P = quarn::Pair;
    struct Case {
        P pair;
        double a, b;
    };
    quarn::State dome = quarn::state_tx(f, 400, 0.4);
    const Case cases[] = {{P::tp, 400, 1e6},   {P::tp, 500, 1e5},    {P::tv, 400, 0.5},
                          {P::tx, 400, 0.4},   {P::px, 1e5, 1},      {P::ph, 1e5, dome.h},
                          {P::ps, 1e6, 6e3},   {P::hs, dome.h, dome.s}};
    const unsigned masks[] = {quarn::OUT_V | quarn::OUT_H | quarn::OUT_S,
                              quarn::OUT_T | quarn::OUT_X, quarn::OUT_CP | quarn::OUT_MU,
                              quarn::OUT_U | quarn::OUT_RHO, 0u};
    for (const Case &c : cases)
        for (unsigned mask : masks) {
            SCOPED_TRACE(std::to_string((int)c.pair) + " " + std::to_string(mask));
            quarn::Options all = with_sound(), some = with_sound();
            some.outputs = mask;
            quarn::State full = quarn::states(f, c.pair, {c.a}, {c.b}, all)[0];
            quarn::State part = quarn::states(f, c.pair, {c.a}, {c.b}, some)[0];
            ASSERT_FALSE(std::isnan(full.T));
            // T, P, v, x, phase, z and rho always; the rest when asked
            EXPECT_EQ(part.T, full.T);
            EXPECT_EQ(part.v, full.v);
            EXPECT_EQ(part.rho, full.rho);
            EXPECT_EQ(part.phase, full.phase);
            EXPECT_TRUE(std::isnan(full.x) ? std::isnan(part.x) : part.x == full.x);
            // what is asked for is as a full state has it; a group of values none of which
            // is asked for is not computed (a (P, h) state still has its s, and so on)
            const unsigned caloric = quarn::OUT_H | quarn::OUT_S | quarn::OUT_U,
                           transport = quarn::OUT_CP | quarn::OUT_CV | quarn::OUT_MU |
                                       quarn::OUT_K | quarn::OUT_W;
            const struct {
                double part, full;
                unsigned bit, group;
            } values[] = {{part.h, full.h, quarn::OUT_H, caloric},
                          {part.s, full.s, quarn::OUT_S, caloric},
                          {part.u, full.u, quarn::OUT_U, caloric},
                          {part.cp, full.cp, quarn::OUT_CP, transport},
                          {part.mu, full.mu, quarn::OUT_MU, transport},
                          {part.k, full.k, quarn::OUT_K, transport},
                          {part.w, full.w, quarn::OUT_W, transport}};
            bool computes_caloric = c.pair == P::tp || c.pair == P::tv || c.pair == P::tx ||
                                    c.pair == P::px;
            for (const auto &v : values) {
                if (mask & v.bit) {
                    EXPECT_EQ(v.part, v.full) << v.bit;
                } else if (!(mask & v.group) && (v.group == transport || computes_caloric)) {
                    EXPECT_TRUE(std::isnan(v.part)) << v.bit;
                }
            }
        }
    // rho and u as their definitions say
    quarn::State st = quarn::state_tp(f, 500, 1e5);
    EXPECT_DOUBLE_EQ(st.rho, 1 / st.v);
    EXPECT_NEAR(st.u, st.h - st.P * st.v, 1e-9 * std::fabs(st.h));
    quarn::State en = quarn::state_tp(f, 440.33, 14.7, {Units::english});
    EXPECT_NEAR(en.u, en.h - en.P * en.v * 144 / 778.1693, 1e-9 * std::fabs(en.h));
}

TEST(ApiOutputs, NullColumnsAreNotComputedTheOthersAsInAFullCall)
{
    quarn::Fluid f = fluid("WATER");
    const double T[] = {300, 400, 500, 700}, P[] = {1e5, 1e5, 2e6, 1e7};
    double v[4], h[4], rho[4], u[4], vf[4], vg[4], pf[4];
    quarn::Columns out;
    out.v = v, out.h = h, out.rho = rho, out.u = u;
    quarn::states(f, quarn::Pair::tp, T, P, 4, out);
    std::vector<quarn::State> full = quarn::states(f, quarn::Pair::tp, {T, T + 4}, {P, P + 4});
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(v[i], full[i].v);
        EXPECT_EQ(h[i], full[i].h);
        EXPECT_EQ(rho[i], full[i].rho);
        EXPECT_EQ(u[i], full[i].u);
    }
    quarn::Columns liq, vap;
    liq.v = vf, liq.P = pf, vap.v = vg;
    const double Ts[] = {300, 400, 500, 600};
    quarn::saturations(f, false, Ts, 4, liq, vap);
    for (int i = 0; i < 4; i++) {
        quarn::Saturation sat = quarn::saturation_t(f, Ts[i]);
        EXPECT_EQ(vf[i], sat.liquid.v);
        EXPECT_EQ(vg[i], sat.vapour.v);
        EXPECT_EQ(pf[i], sat.liquid.P);
    }
}

// ---- fluids as values -----------------------------------------------------------------

TEST(ApiValues, FluidsOfTheSameMakingCompareEqual)
{
    quarn::Fluid a = fluid("WATER"), b = fluid("WATER");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_EQ(a, a);
    // rebuilt from its constants in either unit system
    quarn::Constants en = quarn::constants(a, Units::english);
    EXPECT_EQ(quarn::make_fluid("water", en, Units::english, quarn::program_method()), a);
    EXPECT_EQ(quarn::make_fluid("WATER", quarn::constants(a), Units::si, quarn::program_method()), a);
    quarn::Constants c = quarn::constants(a, Units::english);
    c.Tc += 0.5;
    EXPECT_NE(quarn::make_fluid("WATER", c, Units::english, quarn::program_method()), a);
    EXPECT_NE(quarn::make_fluid("STEAM", en, Units::english, quarn::program_method()), a);
    EXPECT_NE(fluid("WATER", "IIR"), a);
    EXPECT_EQ(fluid("WATER", "IIR"), fluid("water", "iir"));
    EXPECT_EQ(quarn::Fluid{}, quarn::Fluid{});
    EXPECT_NE(quarn::Fluid{}, a);
}

TEST(ApiValues, TheVersionIsTheHeaders)
{
    EXPECT_EQ(quarn::version(), QUARN_VERSION);
    EXPECT_EQ(quarn::version(), std::to_string(QUARN_VERSION_MAJOR) + "." +
                                    std::to_string(QUARN_VERSION_MINOR) + "." +
                                    std::to_string(QUARN_VERSION_PATCH));
}

// ---- impossible states ----------------------------------------------------------------

TEST(ApiStability, TvWithoutAStablePressureIsRefusedNamingTheGap)
{
    struct Case {
        const char *name;
        double T;         // 0: twice the lowest temperature
        double v;         // m3/kg; <= 0: the saturated-liquid volume times -v (0: 1)
        double p_target;  // > 0: v is the ideal-gas volume of this pressure
        const char *says; // "" for a state
    };
    const Case cases[] = {
        {"WATER", 300, 0, 0, "lies in the gap below the saturated liquid volume"},
        {"WATER", 300, -0.99995, 0, "lies in the gap below the saturated liquid volume"},
        {"WATER", 300, -0.99, 0, ""},        // compressed liquid
        {"WATER", 300, 20, 0, ""},           // vapour
        {"WATER", 300, 1, 0, ""},            // in the dome
        {"ACETONE", 0, 0, 0.146, "gives P = 0.146"},
        {"ACETONE", 0, 0, 0.146, "below the lowest pressure, 1.46"},
        {"NITROGEN", 0, 0, 0.5, "below the lowest pressure"},
        {"R134A", 300, -1.0005, 0, ""},       // just inside the dome
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.v));
        quarn::Fluid f = fluid(c.name);
        double T = c.T ? c.T : 2 * quarn::limits(f).T_min;
        double v = c.v;
        if (c.p_target > 0)
            v = 8314.46 / quarn::constants(f).Wm * T / c.p_target;
        else if (c.v <= 0)
            v = quarn::saturation_t(f, T).liquid.v * (c.v ? -c.v : 1);
        std::string msg = range_error([&] { quarn::state_tv(f, T, v); });
        if (*c.says) {
            EXPECT_TRUE(has(msg, c.says)) << msg;
        } else {
            EXPECT_EQ(msg, "");
        }
        // an array point that would be one is NaN and named
        double P[1];
        quarn::Columns out;
        out.P = P;
        std::vector<size_t> bad;
        quarn::states(f, quarn::Pair::tv, &T, &v, 1, out, {}, &bad);
        EXPECT_EQ(bad.size(), *c.says ? 1u : 0u);
        EXPECT_EQ(std::isnan(P[0]), *c.says != 0);
        if (!*c.says) {
            EXPECT_GT(P[0], 0);
        }
    }
}

// Over a sweep of volumes near the saturated liquid of several substances, every state
// given is one of positive, finite T, P, v, cp, cv, mu, k and w, at or above saturation
// pressure on the liquid side.
TEST(ApiStability, NoStateGivenHasANegativeOrNonFiniteProperty)
{
    for (const std::string &method : quarn::methods())
    for (const char *name : {"WATER", "ACETONE", "R134A", "NITROGEN", "AMMONIA", "HYDROGEN"}) {
        SCOPED_TRACE(std::string(name) + " " + method);
        quarn::Fluid f = fluid(name, "", method);
        quarn::Limits lim = quarn::limits(f);
        std::vector<double> T, v;
        for (double t : {1.05, 1.5, 2.5}) {
            // the saturated liquid's volume; an unsound saturation state is NaN
            double Ts = t * lim.T_min, vf;
            quarn::Columns liq;
            liq.v = &vf;
            quarn::saturations(f, false, &Ts, 1, liq, {}, with_sound());
            for (int i = 0; i <= 200 && !std::isnan(vf); i++) {
                T.push_back(Ts);
                v.push_back(vf * (0.98 + 0.0002 * i));
            }
        }
        std::vector<size_t> bad;
        std::vector<quarn::State> st =
            quarn::states(f, quarn::Pair::tv, T, v, with_sound(), &bad);
        EXPECT_LT(bad.size(), st.size());
        size_t next = 0;
        for (size_t i = 0; i < st.size(); i++) {
            if (next < bad.size() && bad[next] == i) {
                EXPECT_TRUE(std::isnan(st[i].P));
                next++;
                continue;
            }
            for (double q : {st[i].T, st[i].P, st[i].v, st[i].cp, st[i].cv, st[i].mu, st[i].k,
                             st[i].w})
                ASSERT_TRUE(std::isfinite(q) && q > 0) << i;
            ASSERT_TRUE(std::isfinite(st[i].h) && std::isfinite(st[i].s)) << i;
            if (st[i].phase == quarn::Phase::liquid) {
                double Ps;
                quarn::Columns liq;
                liq.P = &Ps;
                quarn::Options p_only;
                p_only.outputs = quarn::OUT_P;
                quarn::saturations(f, false, &T[i], 1, liq, {}, p_only);
                EXPECT_GE(st[i].P, Ps * (1 - 1e-6)) << i;
            }
        }
    }
}

// The check that no state has a negative temperature looks at the absolute one: English
// states below 0 F (a refrigerant's evaporator, nitrogen at -250 F) are states like any.
TEST(ApiStability, TemperaturesBelowZeroInEitherUnitSystemAreStates)
{
    struct Case {
        const char *name;
        Units units;
        double T, P;   // the caller's units; P for the (T, P) state
    } cases[] = {
        {"R134A", Units::english, 10, 14.7},     {"R134A", Units::english, -10, 14.7},
        {"R134A", Units::si, 260.0, 1e5},        {"R134A", Units::si, 250.0, 1e5},
        {"NITROGEN", Units::english, -250, 100}, {"NITROGEN", Units::si, 100.0, 1e6},
        {"AMMONIA", Units::english, -0.5, 5},    {"AMMONIA", Units::si, 272.0, 1e4},
    };
    for (const std::string &method : quarn::methods())
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + method + " T=" + std::to_string(c.T));
            quarn::Fluid f = fluid(c.name, "", method);
            quarn::Options o;
            o.units = c.units;
            double tol = 1e-4 * std::fabs(c.T) + 1e-4;
            quarn::State st = quarn::state_tp(f, c.T, c.P, o);
            EXPECT_NEAR(st.T, c.T, tol);
            EXPECT_NE(st.phase, quarn::Phase::two_phase);
            quarn::Saturation sat = quarn::saturation_t(f, c.T, o);
            EXPECT_NEAR(sat.liquid.T, c.T, tol);
            EXPECT_GT(sat.vapour.h, sat.liquid.h);
            quarn::State wet = quarn::state_tx(f, c.T, 0.5, o);
            EXPECT_NEAR(wet.x, 0.5, 1e-6);
        }
}

}   // namespace
