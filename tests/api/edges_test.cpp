// The library's states at the edges of the model's range, with both methods named: the
// phase of a (T, P) state, the (h, s) states near the highest temperature and the
// critical point, and one range for every pair of inputs.
#include "api/quarn/quarn.h"
#include "tests/api/api_support.h"
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string DB = QUARN_DATA_DIR "/QUARN.DAT";
const char *const METHODS[] = {"QUARN", "PR-RACKETT"};

// Every bundled record the method can build, built once.
const std::vector<quarn::Fluid> &every_fluid(const std::string &method)
{
    static std::map<std::string, std::vector<quarn::Fluid>> all;
    std::vector<quarn::Fluid> &v = all[method];
    if (v.empty())
        for (const std::string &name : quarn::substances(DB)) {
            try {
                v.push_back(quarn::load(name, DB, method));
            } catch (const quarn::ValidationError &) {
            }
        }
    return v;
}

} // namespace

// ---- the phase of a (T, P) state --------------------------------------------------------

TEST(ApiEdgesPhase, ATemperatureAndPressureOffSaturationIsOnePhase)
{
    // Water at 340 K and 30 kPa lies 8 % above the saturation pressure.
    quarn::State w = quarn::state_tp(quarn::load("WATER", DB, "QUARN"), 340, 3e4);
    EXPECT_EQ(w.phase, quarn::Phase::liquid);
    EXPECT_TRUE(std::isnan(w.x));
    for (const char *method : METHODS) {
        SCOPED_TRACE(method);
        int wrong = 0;
        for (const quarn::Fluid &f : every_fluid(method)) {
            double Tc = quarn::constants(f).Tc;
            for (double tr : {0.36, 0.45, 0.6, 0.75, 0.9}) {
                double T = tr * Tc;
                if (T < quarn::limits(f).T_min)
                    continue;
                double ps = quarn::saturation_t(f, T).liquid.P;
                struct Side {
                    double ratio;
                    quarn::Phase phase;
                };
                const Side sides[] = {{1.001, quarn::Phase::liquid},
                                      {1.08, quarn::Phase::liquid},
                                      {3, quarn::Phase::liquid},
                                      {0.999, quarn::Phase::vapour},
                                      {0.5, quarn::Phase::vapour}};
                for (Side side : sides) {
                    double P = side.ratio * ps;
                    if (P > quarn::limits(f).P_max || P < quarn::limits(f).P_min)
                        continue;
                    quarn::State st = quarn::state_tp(f, T, P);
                    quarn::Options only_x;
                    only_x.outputs = quarn::OUT_X | quarn::OUT_PHASE;
                    quarn::State bare = quarn::state_tp(f, T, P, only_x);
                    if (st.phase != side.phase || !std::isnan(st.x) || bare.phase != side.phase) {
                        if (++wrong <= 5)
                            ADD_FAILURE() << quarn::name(f) << " T " << T << " P/Psat "
                                          << side.ratio << ": x " << st.x;
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// ---- one range for every pair -----------------------------------------------------------

// The states just inside the corners of the temperature and pressure limits, reached again
// from every pair of inputs; and limits() holds their v, h and s.
TEST(ApiEdgesRange, EveryPairReachesTheStatesInsideTheLimits)
{
    for (const char *method : METHODS) {
        SCOPED_TRACE(method);
        int refused = 0;
        for (const quarn::Fluid &f : every_fluid(method)) {
            quarn::Limits lim = quarn::limits(f);
            double Tc = quarn::constants(f).Tc;
            struct Corner {
                double T, P;
            };
            const Corner corners[] = {{1.5 * Tc, 1.01 * lim.P_min},
                                      {0.999 * lim.T_max, 1.01 * lim.P_min},
                                      {lim.T_max, lim.P_min},
                                      {0.999 * lim.T_max, 0.99 * lim.P_max},
                                      {1.001 * lim.T_min, 0.99 * lim.P_max}};
            for (const Corner &c : corners) {
                quarn::State a = quarn::state_tp(f, c.T, c.P);
                EXPECT_TRUE(a.v >= lim.v_min * (1 - 1e-6) && a.v <= lim.v_max * (1 + 1e-6) &&
                            a.h >= lim.h_min - 1e-6 * std::fabs(lim.h_min) &&
                            a.h <= lim.h_max + 1e-6 * std::fabs(lim.h_max) &&
                            a.s >= lim.s_min - 1e-6 * std::fabs(lim.s_min) &&
                            a.s <= lim.s_max + 1e-6 * std::fabs(lim.s_max))
                    << quarn::name(f) << " T " << c.T << " P " << c.P;
                const struct {
                    const char *pair;
                    std::function<quarn::State()> call;
                } pairs[] = {
                    {"T,v", [&] { return quarn::state_tv(f, c.T, a.v); }},
                    {"P,h", [&] { return quarn::state_ph(f, c.P, a.h); }},
                    {"P,s", [&] { return quarn::state_ps(f, c.P, a.s); }},
                    {"h,s", [&] { return quarn::state_hs(f, a.h, a.s); }},
                };
                for (const auto &p : pairs) {
                    std::string msg = range_error(p.call);
                    if (!msg.empty() && ++refused <= 8)
                        ADD_FAILURE() << quarn::name(f) << " " << p.pair << " at T " << c.T
                                      << " P " << c.P << ": " << msg;
                }
            }
        }
        EXPECT_EQ(refused, 0);
    }
}

// Beyond what the highest temperature reaches at a pressure, (P, h) and (P, s) refuse
// rather than give the state at the end of their bracket.
TEST(ApiEdgesRange, PressureAndEnthalpyOrEntropyBeyondTheTopAreRefused)
{
    for (const char *method : METHODS) {
        SCOPED_TRACE(method);
        for (const char *name : {"WATER", "NEON", "N-DODECANE"}) {
            quarn::Fluid f = quarn::load(name, DB, method);
            quarn::Limits lim = quarn::limits(f);
            for (double P : {2 * lim.P_min, 1e5, 0.5 * lim.P_max}) {
                quarn::State top = quarn::state_tp(f, lim.T_max, P);
                double dh = 0.01 * (lim.h_max - lim.h_min), ds = 0.01 * (lim.s_max - lim.s_min);
                if (top.h + dh < lim.h_max) {
                    EXPECT_NE(range_error([&] { quarn::state_ph(f, P, top.h + dh); }), "")
                        << name << " " << P;
                }
                if (top.s + ds < lim.s_max) {
                    EXPECT_NE(range_error([&] { quarn::state_ps(f, P, top.s + ds); }), "")
                        << name << " " << P;
                }
                // and just inside, the state itself
                quarn::State in = quarn::state_tp(f, 0.99 * lim.T_max, P);
                EXPECT_NEAR(quarn::state_ps(f, P, in.s).T, in.T, 1e-3 * in.T) << name;
                EXPECT_NEAR(quarn::state_ph(f, P, in.h).T, in.T, 1e-3 * in.T) << name;
            }
        }
    }
}

// ---- (h, s) states ----------------------------------------------------------------------

// Near the highest temperature h(P) at fixed T is not monotonic; an (h, s) state is the one
// whose h and s are the inputs, or refused: never another.
TEST(ApiEdgesHs, NearTheHighestTemperatureTheStateIsTheInputsOrNone)
{
    // NEON with PR-RACKETT at 0.9999 T_max and 7.9 kPa came back at 4.73 MPa.
    quarn::Fluid neon = quarn::load("NEON", DB, "PR-RACKETT");
    quarn::State a = quarn::state_tp(neon, 0.9999 * quarn::limits(neon).T_max, 7.9e3);
    quarn::State b = quarn::state_hs(neon, a.h, a.s);
    EXPECT_NEAR(b.P, a.P, 1e-6 * a.P);
    for (const char *method : METHODS) {
        SCOPED_TRACE(method);
        bool floats = std::string(method) == "QUARN";
        int wrong = 0;
        for (const quarn::Fluid &f : every_fluid(method)) {
            quarn::Limits lim = quarn::limits(f);
            for (double t : {0.999, 0.9999, 1.0})
                for (double P : {1.01 * lim.P_min, 1e3, 1e5, 0.3 * lim.P_max}) {
                    if (P < lim.P_min || P > lim.P_max)
                        continue;
                    quarn::State a = quarn::state_tp(f, t * lim.T_max, P), b;
                    if (!range_error([&] { b = quarn::state_hs(f, a.h, a.s); }).empty())
                        continue;   // refused: allowed
                    quarn::State own = quarn::state_tp(f, b.T, b.P);
                    double tol_h = floats ? 1e-4 * (lim.h_max - lim.h_min) : 1e-7 * std::fabs(a.h) + 1;
                    double tol_s = floats ? 1e-4 * (lim.s_max - lim.s_min) : 1e-7 * std::fabs(a.s) + 1e-3;
                    if ((std::fabs(own.h - a.h) > tol_h || std::fabs(own.s - a.s) > tol_s ||
                         std::fabs(b.s - own.s) > tol_s) &&
                        ++wrong <= 5)
                        ADD_FAILURE() << quarn::name(f) << " T " << a.T << " P " << P
                                      << " -> T " << b.T << " P " << b.P << ": h " << own.h
                                      << " for " << a.h << ", s " << own.s << " for " << a.s;
                }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Within 1e-4 of the critical temperature and pressure the program's own method refused
// (h, s) states inside every limit.
TEST(ApiEdgesHs, StatesAroundTheCriticalPointAreGivenBack)
{
    for (const char *method : METHODS) {
        SCOPED_TRACE(method);
        int refused = 0;
        for (const char *name : {"WATER", "R134A", "NITROGEN", "ARGON", "N-HEXANE"}) {
            quarn::Fluid f = quarn::load(name, DB, method);
            double Tc = quarn::constants(f).Tc, Pc = quarn::constants(f).Pc;
            for (int i = -6; i <= 6; i++)
                for (int j = -6; j <= 6; j++) {
                    quarn::State a = quarn::state_tp(f, Tc * (1 + 1e-4 * i / 6),
                                                     Pc * (1 + 1e-4 * j / 6));
                    std::string msg = range_error([&] { quarn::state_hs(f, a.h, a.s); });
                    if (!msg.empty() && ++refused <= 5)
                        ADD_FAILURE() << name << " " << i << " " << j << ": " << msg;
                }
        }
        EXPECT_EQ(refused, 0);
    }
}
