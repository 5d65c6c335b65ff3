// States from (T, h), (T, s), (T, rho) and (P, rho), and the outputs derived from the
// equation's derivatives and from the corresponding states of the surface tension.
#include "api/quarn/quarn.h"
#include "tests/api/api_support.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using quarn::Phase;
using quarn::State;

const std::string DB = QUARN_DATA_DIR "/QUARN.DAT";
const char *const METHODS[] = {"QUARN", "PR-RACKETT"};

quarn::Fluid fluid(const char *name, const char *method)
{
    return quarn::load(name, DB, method);
}

bool pr_rackett(const char *method)
{
    return std::strcmp(method, "PR-RACKETT") == 0;
}

bool has(const std::string &text, const char *part)
{
    return text.find(part) != std::string::npos;
}

// The pressures a refusal of two states names, "at P = A Pa (...) and B Pa (...)".
std::vector<double> named_pressures(const std::string &msg)
{
    std::vector<double> p;
    size_t at = msg.find("at P = ");
    if (at == std::string::npos)
        return p;
    const char *c = msg.c_str() + at + 7;
    for (;;) {
        double v;
        int used = 0;
        if (std::sscanf(c, "%lf Pa%n", &v, &used) != 1 || used == 0)
            break;
        p.push_back(v);
        c += used;
        const char *next = std::strstr(c, ") ");
        if (!next)
            break;
        c = next + 2;
        if (std::strncmp(c, "and ", 4) == 0)
            c += 4;
        else if (std::strncmp(c, ", ", 2) == 0)
            c += 2;
    }
    return p;
}

// The span the library measures a matched h or s against (its range at the extremes).
struct Precision {
    double rel;     // of T, P, v given back where the state is well defined by the pair
    double value;   // of h, s and rho, relative to their size
};

Precision precision(const char *method)
{
    return pr_rackett(method) ? Precision{1e-9, 1e-10} : Precision{1e-6, 1e-6};
}

// ---- round trips ------------------------------------------------------------------------

struct Point {
    const char *name;
    double T, P;
};

const Point ONE_PHASE[] = {
    {"WATER", 300, 1e5},      {"WATER", 500, 1e6},    {"WATER", 700, 3e7},
    {"WATER", 400, 1e4},      {"WATER", 1500, 1e5},   {"R134A", 250, 1e6},
    {"R134A", 350, 5e5},      {"NITROGEN", 300, 1e7}, {"NITROGEN", 100, 5e6},
    {"NITROGEN", 80, 2e7},    {"CO2", 310, 8e6},      {"METHANE", 200, 5e6},
    {"AMMONIA", 250, 5e6},    {"N-HEXANE", 600, 5e6},
};

// Every one-phase state comes back from each new pair: the inputs of the state found
// match the ones given, and it is the state they came from to within what the pair fixes
// (the error of a value given, divided by its slope in the variable solved for: the
// model's own derivatives say how well a liquid's s fixes its pressure).
TEST(ApiPairs, OnePhaseStatesComeBackFromEveryPair)
{
    for (const char *method : METHODS)
        for (const Point &p : ONE_PHASE) {
            SCOPED_TRACE(std::string(p.name) + " " + std::to_string(p.T) + " K " +
                         std::to_string(p.P) + " Pa " + method);
            quarn::Fluid f = fluid(p.name, method);
            Precision eps = precision(method);
            State st = quarn::state_tp(f, p.T, p.P);
            ASSERT_NE(st.phase, Phase::two_phase);
            double kappa = st.isothermal_compressibility, alpha = st.isobaric_expansion;
            ASSERT_GT(kappa, 0);
            ASSERT_GT(alpha, 0);
            double span_s = 1e4, span_h = 4e6;   // the size of the values a state holds
            // the pressure a value's error leaves open, from dq/dP at constant T
            auto p_tol = [&](double dqdp, double dq) {
                return eps.rel * p.P + 10 * dq / std::fabs(dqdp);
            };

            State ts = quarn::state_ts(f, p.T, st.s);
            EXPECT_NEAR(ts.T, p.T, eps.rel * p.T);
            EXPECT_NEAR(ts.s, st.s, (pr_rackett(method) ? 1e-13 : 1e-6) * std::fabs(st.s));
            EXPECT_EQ(ts.phase, st.phase);
            EXPECT_NEAR(ts.P, p.P, p_tol(st.v * alpha, eps.value * span_s));
            // the state found is the (T, P) state of its own pressure
            State back = quarn::state_tp(f, ts.T, ts.P);
            EXPECT_NEAR(back.s, st.s, eps.value * span_s);
            EXPECT_NEAR(back.v, ts.v, eps.rel * ts.v);

            State tr = quarn::state_trho(f, p.T, st.rho);
            EXPECT_NEAR(tr.rho, st.rho, eps.rel * st.rho);
            EXPECT_NEAR(tr.P, p.P, eps.rel * p.P + 10 * eps.value / kappa);
            EXPECT_NEAR(tr.h, st.h, eps.value * span_h + std::fabs(tr.P - p.P) * st.v);

            State pr = quarn::state_prho(f, p.P, st.rho);
            EXPECT_EQ(pr.P, st.P);
            EXPECT_NEAR(pr.T, p.T, eps.rel * p.T + 10 * eps.value / alpha);
            EXPECT_NEAR(pr.rho, st.rho, eps.value * st.rho);
            EXPECT_EQ(pr.phase, st.phase);

            // h need not fix the state at this T (a compressed liquid's h is a wet one's
            // too); where it is refused, both states it names have that h
            std::string why = range_error([&] {
                State th = quarn::state_th(f, p.T, st.h);
                EXPECT_NEAR(th.h, st.h, (pr_rackett(method) ? 1e-13 : 1e-6) * std::fabs(st.h));
                EXPECT_NEAR(th.P, p.P,
                            p_tol(st.v * (1 - p.T * alpha), eps.value * span_h));
                EXPECT_NEAR(quarn::state_tp(f, th.T, th.P).h, st.h, eps.value * span_h);
            });
            if (!why.empty()) {
                EXPECT_TRUE(has(why, "give P instead of T")) << why;
                std::vector<double> named = named_pressures(why);
                ASSERT_GE(named.size(), 2u) << why;
                bool given = false;
                double tol = p_tol(st.v * (1 - p.T * alpha), eps.value * span_h) + 1e-5 * p.P;
                for (double q : named)
                    given = given || std::fabs(q - p.P) <= tol;
                EXPECT_TRUE(given) << why;
            }
        }
}

// Both states a refusal names are states of that T and h, one of them the one given.
TEST(ApiPairs, TwoStatesOfOneTAndHAreNamedAndRefused)
{
    for (const char *method : METHODS) {
        SCOPED_TRACE(method);
        quarn::Fluid f = fluid("WATER", method);
        Precision eps = precision(method);
        // a wet state of small quality and a liquid compressed to the same h
        State wet = quarn::state_tx(f, 400, 0.01);
        std::string why = range_error([&] { quarn::state_th(f, 400, wet.h); });
        ASSERT_TRUE(has(why, "matches 2 states")) << why;
        EXPECT_TRUE(has(why, "(two-phase)")) << why;
        EXPECT_TRUE(has(why, "(liquid)")) << why;
        std::vector<double> named = named_pressures(why);
        ASSERT_EQ(named.size(), 2u) << why;
        EXPECT_NEAR(named[0], wet.P, 1e-5 * wet.P);
        // the other is the liquid of the same h at its pressure, which (P, h) confirms
        // (the program's own (P, h) solve stops within 1e-4 R Tc of h: 0.01 K here)
        State liquid = quarn::state_ph(f, named[1], wet.h);
        EXPECT_EQ(liquid.phase, Phase::liquid);
        EXPECT_NEAR(liquid.T, 400, pr_rackett(method) ? 1e-4 : 2e-2);
        // more quality than any compressed liquid's h reaches: one state
        State x3 = quarn::state_th(f, 400, quarn::state_tx(f, 400, 0.3).h);
        EXPECT_NEAR(x3.x, 0.3, eps.rel * 10);
        EXPECT_EQ(x3.phase, Phase::two_phase);
    }
}

// Above Tc, below the inversion pressure the gas cools as P rises at constant h, so near
// the isotherm's lowest h two states share it; elsewhere one.
TEST(ApiPairs, ASupercriticalIsothermsTwoStatesOfOneHAreRefused)
{
    for (const char *method : METHODS) {
        SCOPED_TRACE(method);
        quarn::Fluid f = fluid("NITROGEN", method);
        quarn::Limits lim = quarn::limits(f);
        double T = 1.2 * quarn::critical(f).T;
        double lowest = 1e300, p_low = 0;
        for (int i = 0; i <= 400; i++) {
            double P = lim.P_min * std::pow(lim.P_max / lim.P_min, i / 400.0);
            double h = quarn::state_tp(f, T, P).h;
            if (h < lowest)
                lowest = h, p_low = P;
        }
        double h_top = quarn::state_tp(f, T, lim.P_max).h;
        ASSERT_LT(p_low, 0.99 * lim.P_max);
        ASSERT_LT(lowest, h_top);
        double h = 0.5 * (lowest + h_top);
        std::string why = range_error([&] { quarn::state_th(f, T, h); });
        ASSERT_TRUE(has(why, "matches 2 states")) << why;
        std::vector<double> named = named_pressures(why);
        ASSERT_EQ(named.size(), 2u) << why;
        for (double P : named)
            EXPECT_NEAR(quarn::state_tp(f, T, P).h, h, 1e-4 * std::fabs(h)) << P;
        EXPECT_LT(named[0], p_low);
        EXPECT_GT(named[1], p_low);
        // an h above the top of the isotherm's dense end: the gas alone has it
        State gas = quarn::state_th(f, T, h_top + 0.5 * (quarn::state_tp(f, T, 1e5).h - h_top));
        EXPECT_LT(gas.P, p_low);
        EXPECT_EQ(gas.phase, Phase::vapour);
    }
}

// In the dome every new pair finds the quality by the lever rule, the saturated states at
// its edges included.
TEST(ApiPairs, WetStatesHaveTheQualityOfTheLeverRule)
{
    for (const char *method : METHODS)
        for (const char *name : {"WATER", "R134A", "NITROGEN"})
            for (double x : {0.0, 0.3, 0.8, 1.0}) {
                SCOPED_TRACE(std::string(name) + " " + method + " x " + std::to_string(x));
                quarn::Fluid f = fluid(name, method);
                double T = 0.8 * quarn::critical(f).T;
                State wet = quarn::state_tx(f, T, x);
                double tol = pr_rackett(method) ? 1e-9 : 2e-5;
                State s = quarn::state_ts(f, T, wet.s);
                EXPECT_NEAR(s.x, x, tol);
                EXPECT_NEAR(s.P, wet.P, tol * wet.P);
                State r = quarn::state_trho(f, T, wet.rho);
                EXPECT_NEAR(r.x, x, tol);
                State pr = quarn::state_prho(f, wet.P, wet.rho);
                EXPECT_NEAR(pr.x, x, tol);
                EXPECT_NEAR(pr.T, T, tol * T);
                if (x >= 0.3) {   // beyond the compressed liquid's h
                    State h = quarn::state_th(f, T, wet.h);
                    EXPECT_NEAR(h.x, x, tol);
                    EXPECT_EQ(h.phase, Phase::two_phase);
                }
            }
}

// At its lowest pressures the program's method has (T, P) vapours a little below its
// fitted saturation temperature; their densities come back too.
// At the lowest pressures the saturation temperature is the root of the saturation curve
// itself: a degree either side of it is one phase or the other, and (P, rho) finds each.
TEST(ApiPairs, EitherSideOfSaturationAtALowPressureComesBackFromPAndRho)
{
    quarn::Fluid f = fluid("234TRIMEPENT", "QUARN");
    double P = 5.4, Ts = quarn::saturation_p(f, P).vapour.T;
    for (double dT : {-1.0, 1.0}) {
        State st = quarn::state_tp(f, Ts + dT, P);
        ASSERT_EQ(st.phase, dT < 0 ? Phase::liquid : Phase::vapour) << dT;
        State back = quarn::state_prho(f, P, st.rho);
        EXPECT_NEAR(back.T, Ts + dT, 1e-4) << dT;
        EXPECT_EQ(back.phase, st.phase) << dT;
    }
}

// What no state has is refused, naming the value and the limit.
TEST(ApiPairs, OutOfRangeInputsNameWhatIsWrong)
{
    for (const char *method : METHODS) {
        SCOPED_TRACE(method);
        quarn::Fluid f = fluid("WATER", method);
        quarn::Limits lim = quarn::limits(f);
        double hot = quarn::state_tp(f, lim.T_max, lim.P_min).h;
        double dense = quarn::state_tp(f, 1500, lim.P_max).s;   // the isotherm's least s
        struct Case {
            quarn::Pair pair;
            double a, b;
            const char *says;
        };
        using P = quarn::Pair;
        const Case cases[] = {
            {P::th, 100, 1e5, "T = 100 K is below the lowest temperature"},
            {P::th, 300, 3.0e6, "h = 3e+06 J/kg matches no state at T = 300 K between the "
                                "lowest and highest pressure: there h runs from"},
            {P::th, 300, 2 * hot, "matches no state at T = 300 K"},
            {P::ts, 300, 1e6, "s = 1e+06 J/(kg K) matches no state at T = 300 K"},
            {P::th, 300, INFINITY, "h is not a finite number"},
            {P::ts, 1500, dense - 100, "matches no state at T = 1500 K"},
            {P::trho, 400, -1, "rho = -1 kg/m3 is not positive"},
            {P::trho, 400, NAN, "rho is not a finite number"},
            {P::trho, 400, 1e5, "rho = 100000 kg/m3: v = 1e-05 m3/kg is below the smallest "
                                "volume of the equation of state at this T"},
            {P::trho, 400, 1e-9, "rho = 1e-09 kg/m3: v = 1e+09 m3/kg"},
            {P::prho, 1e5, 5e3, "rho = 5000 kg/m3 is above the density at this P and the "
                                "lowest temperature"},
            {P::prho, 1e5, 1e-3, "rho = 0.001 kg/m3 is below the density at this P and the "
                                 "highest temperature"},
            {P::prho, 1e-3, 1, "P = 0.001 Pa is below the lowest pressure"},
            {P::prho, 1e5, 0, "rho = 0 kg/m3 is not positive"},
        };
        for (const Case &c : cases) {
            std::string msg = range_error([&] {
                switch (c.pair) {
                case P::th: quarn::state_th(f, c.a, c.b); break;
                case P::ts: quarn::state_ts(f, c.a, c.b); break;
                case P::trho: quarn::state_trho(f, c.a, c.b); break;
                default: quarn::state_prho(f, c.a, c.b); break;
                }
            });
            EXPECT_TRUE(has(msg, c.says)) << msg << "\n  wanted: " << c.says;
            // and an array call gives NaN there and lists the point
            std::vector<size_t> bad;
            State st = quarn::states(f, c.pair, {c.a}, {c.b}, {}, &bad)[0];
            EXPECT_TRUE(std::isnan(st.T) && std::isnan(st.P));
            EXPECT_EQ(bad, std::vector<size_t>{0});
        }
        // the range of the isotherm named is its own: from the saturated liquid (a
        // liquid's h rises with P here; the program's method puts its fitted saturated
        // liquid a little apart from its equation's) to the gas at the lowest pressure
        std::string none = range_error([&] { quarn::state_th(f, 300, 3.0e6); });
        double lo = 0, hi = 0;
        ASSERT_EQ(std::sscanf(none.c_str() + none.find("runs from"), "runs from %lf to %lf",
                              &lo, &hi),
                  2)
            << none;
        EXPECT_NEAR(lo, quarn::saturation_t(f, 300).liquid.h,
                    (pr_rackett(method) ? 1e-5 : 2e-3) * std::fabs(lo));
        EXPECT_NEAR(hi, quarn::state_tp(f, 300, lim.P_min).h, 1e-5 * hi);
        // the English units name theirs
        quarn::Options en{quarn::Units::english};
        EXPECT_TRUE(has(range_error([&] { quarn::state_prho(f, 14.7, 500, en); }),
                        "rho = 500 lbm/ft3 is above the density at this P"));
    }
}

// The array form is the scalar one point by point, the new columns included.
TEST(ApiPairs, ArraysGiveWhatTheScalarCallsGive)
{
    for (const char *method : METHODS) {
        SCOPED_TRACE(method);
        quarn::Fluid f = fluid("R134A", method);
        const double T[] = {250, 300, 300, 400};
        double s[4], rho[4], P[4];
        for (int i = 0; i < 4; i++) {
            State st = i == 2 ? quarn::state_tx(f, T[i], 0.4) : quarn::state_tp(f, T[i], 5e5);
            s[i] = st.s, rho[i] = st.rho, P[i] = st.P;
        }
        double out_p[4], kappa[4], jt[4], sigma[4];
        quarn::Columns c;
        c.P = out_p, c.isothermal_compressibility = kappa, c.joule_thomson = jt,
        c.surface_tension = sigma;
        EXPECT_EQ(quarn::states(f, quarn::Pair::ts, T, s, 4, c), 0u);
        for (int i = 0; i < 4; i++) {
            State one = quarn::state_ts(f, T[i], s[i]);
            EXPECT_EQ(out_p[i], one.P);
            EXPECT_TRUE(std::isnan(one.isothermal_compressibility)
                            ? std::isnan(kappa[i])
                            : kappa[i] == one.isothermal_compressibility);
            EXPECT_EQ(jt[i], one.joule_thomson);
            EXPECT_TRUE(std::isnan(one.surface_tension) ? std::isnan(sigma[i])
                                                        : sigma[i] == one.surface_tension);
        }
        std::vector<State> by_rho = quarn::states(f, quarn::Pair::prho, {P, P + 4},
                                                  {rho, rho + 4});
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(by_rho[i].T, quarn::state_prho(f, P[i], rho[i]).T);
    }
}

// ---- derived outputs --------------------------------------------------------------------

// The compressibility and expansion against differences of the model's own v(T, P), the
// Joule-Thomson coefficient against differences of T(P, h): the temperature a throttle
// gives. Steps large enough that the program's 4-byte liquid volumes resolve them (a
// thousandth of v), small enough that curvature does not show.
TEST(ApiDerived, CoefficientsAreTheSlopesOfTheModelsOwnStates)
{
    for (const char *method : METHODS)
        for (const Point &p : ONE_PHASE) {
            SCOPED_TRACE(std::string(p.name) + " " + std::to_string(p.T) + " K " +
                         std::to_string(p.P) + " Pa " + method);
            quarn::Fluid f = fluid(p.name, method);
            State st = quarn::state_tp(f, p.T, p.P);
            double kappa = st.isothermal_compressibility, alpha = st.isobaric_expansion;
            double jt = st.joule_thomson;
            ASSERT_TRUE(std::isfinite(kappa) && std::isfinite(alpha) && std::isfinite(jt));
            double rel = pr_rackett(method) ? 1e-6 : 1e-3;
            double dP = std::fmin(rel / kappa, 0.05 * p.P), dT = std::fmin(rel / alpha, 0.01 * p.T);
            double fd_kappa = -(quarn::state_tp(f, p.T, p.P + dP).v -
                                quarn::state_tp(f, p.T, p.P - dP).v) /
                              (2 * dP * st.v);
            double fd_alpha = (quarn::state_tp(f, p.T + dT, p.P).v -
                               quarn::state_tp(f, p.T - dT, p.P).v) /
                              (2 * dT * st.v);
            double tol = pr_rackett(method) ? 1e-5 : 3e-3;
            EXPECT_NEAR(kappa / fd_kappa, 1, tol);
            EXPECT_NEAR(alpha / fd_alpha, 1, tol);
            // T(P, h): a step that moves T by a few thousandths of a kelvin at least
            double dPj = std::fmin(std::fmax(rel * p.P, 5e-3 / std::fabs(jt)), 0.05 * p.P);
            double fd_jt = (quarn::state_ph(f, p.P + dPj, st.h).T -
                            quarn::state_ph(f, p.P - dPj, st.h).T) /
                           (2 * dPj);
            // and -(dh/dP)_T / (dh/dT)_P, which resolves a liquid's small coefficient where
            // the program's (P, h) solve, converged to 1e-4 of R Tc in h, cannot
            double fd_h = -(quarn::state_tp(f, p.T, p.P + dP).h -
                            quarn::state_tp(f, p.T, p.P - dP).h) /
                          (quarn::state_tp(f, p.T + dT, p.P).h -
                           quarn::state_tp(f, p.T - dT, p.P).h) *
                          dT / dP;
            double by_t = std::fabs(jt / fd_jt - 1), by_h = std::fabs(jt / fd_h - 1);
            if (pr_rackett(method)) {
                EXPECT_LT(by_t, 1e-4);
                EXPECT_LT(by_h, 1e-5);
            } else {
                EXPECT_LT(std::fmin(by_t, by_h), 1e-2) << by_t << " " << by_h;
            }
        }
}

// A gas at low pressure is nearly ideal: compressibility 1/P, expansion 1/T, and the
// Joule-Thomson coefficient small and positive below the inversion temperature, negative
// far above it.
TEST(ApiDerived, TheDiluteGasLimits)
{
    for (const char *method : METHODS)
        for (const char *name : {"NITROGEN", "WATER", "R134A"}) {
            SCOPED_TRACE(std::string(name) + " " + method);
            quarn::Fluid f = fluid(name, method);
            double Tc = quarn::critical(f).T;
            State st = quarn::state_tp(f, 2 * Tc, std::fmax(1e3, 2 * quarn::limits(f).P_min));
            EXPECT_NEAR(st.isothermal_compressibility * st.P, 1, 1e-3);
            EXPECT_NEAR(st.isobaric_expansion * st.T, 1, 1e-3);
            EXPECT_GT(quarn::state_tp(f, 1.5 * Tc, 1e4).joule_thomson, 0);
            EXPECT_LT(quarn::state_tp(f, 4.9 * Tc, 1e7).joule_thomson,
                      quarn::state_tp(f, 1.5 * Tc, 1e7).joule_thomson);
        }
    // nitrogen at room temperature cools on throttling, by about 0.2 K per bar
    State n2 = quarn::state_tp(fluid("NITROGEN", "PR-RACKETT"), 300, 1e5);
    EXPECT_NEAR(n2.joule_thomson * 1e5, 0.22, 0.05);
}

// In the dome an isotherm is an isobar: no compressibility or expansion; a throttled wet
// state stays wet, its T on the saturation curve. At x = 0 and 1 the saturated phase's own.
TEST(ApiDerived, TheDomeHasTheSlopeOfTheSaturationCurve)
{
    for (const char *method : METHODS)
        for (const char *name : {"WATER", "R134A", "NITROGEN"}) {
            SCOPED_TRACE(std::string(name) + " " + method);
            quarn::Fluid f = fluid(name, method);
            double T = 0.7 * quarn::critical(f).T;
            State wet = quarn::state_tx(f, T, 0.5);
            EXPECT_TRUE(std::isnan(wet.isothermal_compressibility));
            EXPECT_TRUE(std::isnan(wet.isobaric_expansion));
            double dP = 1e-3 * wet.P;
            double slope = (quarn::state_ph(f, wet.P + dP, wet.h).T -
                            quarn::state_ph(f, wet.P - dP, wet.h).T) /
                           (2 * dP);
            EXPECT_NEAR(wet.joule_thomson / slope, 1, pr_rackett(method) ? 1e-5 : 1e-3);
            // Clapeyron with the model's own latent heat and volumes, to the model's
            // consistency: its P v is in Btu of 777.9 ft lbf, its energies in Btu of
            // 778.17 (3.5e-4 apart), and the program's saturation curve is a fit of its own
            quarn::Saturation sat = quarn::saturation_t(f, T);
            double clapeyron = T * (sat.vapour.v - sat.liquid.v) / (sat.vapour.h - sat.liquid.h);
            EXPECT_NEAR(wet.joule_thomson / clapeyron, 1, pr_rackett(method) ? 4e-4 : 0.05);
            for (const State &edge : {sat.liquid, sat.vapour}) {
                EXPECT_GT(edge.isothermal_compressibility, 0);
                EXPECT_GT(edge.isobaric_expansion, 0);
                EXPECT_TRUE(std::isfinite(edge.joule_thomson));
            }
            // the vapour's are those of the gas just off saturation (a ten-thousandth below:
            // closer, the program's fitted dome holds the equation's vapour)
            State gas = quarn::state_tp(f, T, sat.vapour.P * (1 - 1e-4));
            EXPECT_NEAR(sat.vapour.isothermal_compressibility / gas.isothermal_compressibility,
                        1, 1e-3);
            EXPECT_NEAR(sat.vapour.joule_thomson / gas.joule_thomson, 1, 1e-3);
        }
}

// Published surface tensions of liquids against their vapour or air (mN/m): A. W. Adamson
// and A. P. Gast, Physical Chemistry of Surfaces, 6th ed., Wiley (1997), and for the
// cryogens and acetone the common handbook tables.
TEST(ApiDerived, SurfaceTensionOfNormalLiquidsIsWithinAboutTenPerCent)
{
    struct Case {
        const char *name;
        double T, sigma;
    };
    const Case cases[] = {
        {"BENZENE", 293.15, 28.88},   {"TOLUENE", 293.15, 28.52}, {"N-HEXANE", 293.15, 17.9},
        {"N-HEPTANE", 293.15, 20.14}, {"N-OCTANE", 293.15, 21.61}, {"CHLOROFORM", 298.15, 26.67},
        {"CCL4", 298.15, 26.43},      {"ACETONE", 293.15, 23.7},  {"NITROGEN", 90.15, 6.2},
        {"OXYGEN", 90.15, 13.1},
    };
    for (const Case &c : cases)
        for (const char *method : METHODS) {
            SCOPED_TRACE(std::string(c.name) + " " + method);
            quarn::Saturation sat = quarn::saturation_t(fluid(c.name, method), c.T);
            EXPECT_NEAR(sat.liquid.surface_tension * 1e3 / c.sigma, 1, 0.1);
            EXPECT_EQ(sat.vapour.surface_tension, sat.liquid.surface_tension);
        }
    // water and the alcohols are beyond what the correlation is for: far too high
    for (const Case &c : {Case{"WATER", 293.15, 72.86}, Case{"METHANOL", 293.15, 22.50},
                          Case{"ETHANOL", 293.15, 22.39}}) {
        double sigma = quarn::saturation_t(fluid(c.name, "QUARN"), c.T).liquid.surface_tension;
        EXPECT_GT(sigma * 1e3 / c.sigma, 1.4) << c.name;
    }
}

// Only a state at saturation has a surface tension; it falls to nothing at Tc, is the
// same for both methods (it depends on Tb, Tc and Pc alone), and English units are lbf/ft.
TEST(ApiDerived, SurfaceTensionIsThatOfTheSaturatedLiquidAlone)
{
    quarn::Fluid q = fluid("WATER", "QUARN"), p = fluid("WATER", "PR-RACKETT");
    EXPECT_TRUE(std::isnan(quarn::state_tp(q, 300, 1e5).surface_tension));
    EXPECT_TRUE(std::isnan(quarn::state_tp(q, 700, 1e5).surface_tension));
    EXPECT_TRUE(std::isnan(quarn::critical(q).surface_tension));
    State wet = quarn::state_tx(q, 373.15, 0.5);
    EXPECT_EQ(wet.surface_tension, quarn::saturation_t(q, 373.15).liquid.surface_tension);
    EXPECT_NEAR(quarn::state_tx(p, 373.15, 0.5).surface_tension / wet.surface_tension, 1, 1e-6);
    double last = 1;
    for (double tr : {0.4, 0.6, 0.8, 0.95, 0.999}) {
        double s = quarn::state_tx(q, tr * quarn::critical(q).T, 0.2).surface_tension;
        EXPECT_LT(s, last) << tr;
        last = s;
    }
    EXPECT_LT(last, 1e-4);
    quarn::Options en{quarn::Units::english};
    EXPECT_NEAR(quarn::state_tx(q, 212, 0.5, en).surface_tension * 14.5939029 /
                    wet.surface_tension,
                1, 1e-5);
}

// What is asked for is what a full state gives; the rest is NaN.
TEST(ApiDerived, TheOutputsMaskComputesEachAlone)
{
    quarn::Fluid f = fluid("R134A", "PR-RACKETT");
    for (const State &full : {quarn::state_tp(f, 300, 5e5), quarn::state_tx(f, 280, 0.4)}) {
        struct Bit {
            unsigned bit;
            double State::*field;
        };
        const Bit bits[] = {{quarn::OUT_KAPPA, &State::isothermal_compressibility},
                            {quarn::OUT_ALPHA, &State::isobaric_expansion},
                            {quarn::OUT_JT, &State::joule_thomson},
                            {quarn::OUT_SIGMA, &State::surface_tension}};
        for (const Bit &b : bits) {
            quarn::Options one;
            one.outputs = b.bit;
            State part = full.phase == Phase::two_phase ? quarn::state_tx(f, 280, 0.4, one)
                                                        : quarn::state_tp(f, 300, 5e5, one);
            double got = part.*b.field, want = full.*b.field;
            EXPECT_TRUE(std::isnan(want) ? std::isnan(got) : got == want) << b.bit;
            for (const Bit &other : bits) {
                if (other.bit != b.bit) {
                    EXPECT_TRUE(std::isnan(part.*other.field)) << b.bit << " " << other.bit;
                }
            }
            EXPECT_TRUE(std::isnan(part.h));
        }
        quarn::Options none;
        none.outputs = quarn::OUT_T;
        State bare = quarn::state_tp(f, 300, 5e5, none);
        EXPECT_TRUE(std::isnan(bare.joule_thomson) && std::isnan(bare.cp));
    }
}

}   // namespace
