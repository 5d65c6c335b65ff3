// Every estimation method the library lists, held to the same rules: each input pair gives
// back the state it came from, the saturated phases have equal Gibbs energies, cp agrees
// with the slopes of h and T s, cp > cv > 0, isotherms fall outside the dome, and a state's
// phase and quality do not depend on which outputs were asked for; and each entry of the
// table of methods is whole, its messages help topics. The methods come from
// quarn::methods() and the table; the one thing a method must add here is its row of
// tolerances.
#include "api/quarn/quarn.h"
#include "model/internal.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string DB = QUARN_DATA_DIR "/QUARN.DAT";

// How closely a method keeps its own identities. round_trip is relative (T, P, v) or, for
// x, absolute (h per R Tc, s per R); gibbs is relative to the latent heat; step is the relative step of the finite differences and
// slope their tolerance relative to cp.
struct Tolerance {
    const char *method;
    double round_trip, gibbs, step, slope;
};

// A method that holds 4-byte reals (about 1e-7), solves its inverse states to 1e-4 of R Tc
// and interpolates its saturated volumes needs wide rows; one that solves its equilibria in
// double, narrow ones.
const Tolerance TOLERANCES[] = {
    {"QUARN", 2e-3, 1.5e-3, 2e-3, 0.08},
    {"PR-RACKETT", 1e-8, 1e-9, 1e-6, 1e-5},
    {"QUARN+TABLES", 2e-3, 1.5e-3, 2e-3, 0.08},
    {"PR-RACKETT+TABLES", 1e-5, 1e-5, 1e-6, 1e-3},
};

const Tolerance *tolerance(const std::string &method)
{
    for (const Tolerance &t : TOLERANCES)
        if (method == t.method)
            return &t;
    return nullptr;
}

const char *const SUBSTANCES[] = {"WATER", "NITROGEN", "R134A", "N-BUTANE", "METHANOL"};

struct Case {
    std::string method, substance;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.method << " " << c.substance;
}

std::vector<Case> cases()
{
    std::vector<Case> out;
    for (const std::string &m : quarn::methods())
        for (const char *s : SUBSTANCES)
            out.push_back({m, s});
    return out;
}

std::string case_name(const testing::TestParamInfo<Case> &info)
{
    std::string n = info.param.method + "_" + info.param.substance;
    for (char &c : n)
        if (!std::isalnum((unsigned char)c))
            c = '_';
    return n;
}

quarn::Options lean(unsigned outputs)
{
    quarn::Options o;
    o.outputs = outputs;
    return o;
}

class Conformance : public testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        tol = tolerance(GetParam().method);
        ASSERT_NE(tol, nullptr) << "the method " << GetParam().method
                                << " has no row in TOLERANCES: add one";
        f = quarn::load(GetParam().substance, DB, GetParam().method);
        c = quarn::constants(f);
        lim = quarn::limits(f);
        R = 8314.46 / c.Wm;
    }
    // Single-phase states across the range: compressed liquid, vapour, supercritical.
    std::vector<quarn::State> one_phase() const
    {
        std::vector<quarn::State> out;
        for (double tr : {0.55, 0.7, 0.85, 0.95}) {
            double T = tr * c.Tc;
            double ps = quarn::saturation_t(f, T).liquid.P;
            for (double k : {3.0, 1.05, 0.95, 0.2})
                if (k * ps > lim.P_min && k * ps < lim.P_max)
                    out.push_back(quarn::state_tp(f, T, k * ps));
        }
        for (double tr : {1.1, 1.5, 3.0})
            for (double pr : {0.05, 0.5, 2.0})
                out.push_back(quarn::state_tp(f, tr * c.Tc, pr * c.Pc));
        return out;
    }
    void expect_near_rel(double got, double want, double rel, const char *what) const
    {
        EXPECT_NEAR(got / want, 1, rel) << what << ": " << got << " against " << want;
    }
    // An (h, s) state is the one whose own h and s are the inputs: evaluated again from
    // its T and P (or T and x in the dome), not merely as it reports them.
    quarn::State expect_hs_returns(const quarn::State &from, double h, double s) const
    {
        quarn::State hs = quarn::state_hs(f, h, s);
        expect_near_rel(hs.T, from.T, tol->round_trip, "hs T");
        quarn::State again = std::isnan(hs.x) ? quarn::state_tp(f, hs.T, hs.P)
                                              : quarn::state_tx(f, hs.T, hs.x);
        EXPECT_NEAR((again.h - h) / (R * c.Tc), 0, tol->round_trip) << "hs h";
        EXPECT_NEAR((again.s - s) / R, 0, tol->round_trip) << "hs s";
        return hs;
    }
    const Tolerance *tol = nullptr;
    quarn::Fluid f;
    quarn::Constants c{};
    quarn::Limits lim{};
    double R = 0;
};

TEST_P(Conformance, EveryPairGivesBackTheOneStateItCameFrom)
{
    for (const quarn::State &st : one_phase()) {
        SCOPED_TRACE("T " + std::to_string(st.T) + " P " + std::to_string(st.P));
        ASSERT_TRUE(std::isnan(st.x));
        // The pressure (T, v) gives is the one whose volume is v: compared in v, since a
        // liquid's pressure moves by its bulk modulus over the last bit of a held volume.
        // A volume between the method's saturated ones is wet at (T, v), whatever the
        // pressure it came from (a compressed liquid's, with saturated volumes of a fit).
        quarn::State tv = quarn::state_tv(f, st.T, st.v);
        quarn::Saturation sat{};
        bool wet = st.T < c.Tc && (sat = quarn::saturation_t(f, st.T)).liquid.v <= st.v &&
                   st.v <= sat.vapour.v;
        if (wet) {
            EXPECT_EQ(tv.phase, quarn::Phase::two_phase);
            expect_near_rel(tv.P, sat.liquid.P, tol->round_trip, "tv P in the dome");
        } else {
            expect_near_rel(quarn::state_tp(f, st.T, tv.P).v, st.v, tol->round_trip, "tv v");
            EXPECT_EQ(tv.phase, st.phase);
        }
        expect_near_rel(quarn::state_ph(f, st.P, st.h).T, st.T, tol->round_trip, "ph T");
        expect_near_rel(quarn::state_ps(f, st.P, st.s).T, st.T, tol->round_trip, "ps T");
        expect_hs_returns(st, st.h, st.s);
    }
    for (double tr : {0.6, 0.8, 0.95})
        for (double x : {0.0, 0.3, 0.9, 1.0}) {
            SCOPED_TRACE("tr " + std::to_string(tr) + " x " + std::to_string(x));
            quarn::State st = quarn::state_tx(f, tr * c.Tc, x);
            EXPECT_NEAR(st.x, x, 1e-6);
            quarn::State px = quarn::state_px(f, st.P, x);
            expect_near_rel(px.T, st.T, tol->round_trip, "px T");
            // on the dome's edge the way back may land a hair outside it, as one phase
            quarn::State ph = quarn::state_ph(f, st.P, st.h), ps = quarn::state_ps(f, st.P, st.s);
            expect_near_rel(ph.T, st.T, tol->round_trip, "ph T");
            expect_near_rel(ps.T, st.T, tol->round_trip, "ps T");
            if (x > 0 && x < 1) {
                EXPECT_NEAR(ph.x, x, tol->round_trip);
                EXPECT_NEAR(ps.x, x, tol->round_trip);
                EXPECT_NEAR(quarn::state_tv(f, st.T, st.v).x, x, tol->round_trip);
                quarn::State hs = expect_hs_returns(st, st.h, st.s);
                EXPECT_NEAR(hs.x, x, tol->round_trip);
            }
        }
}

TEST_P(Conformance, TheSaturatedPhasesHaveEqualGibbsEnergies)
{
    for (double tr : {0.5, 0.6, 0.7, 0.8, 0.9, 0.97}) {
        double T = tr * c.Tc;
        if (T < lim.T_min)
            continue;
        // in the units the model holds: the SI factors are 4-byte reals, a few parts in
        // 1e8 apart between h and s
        quarn::Options english;
        english.units = quarn::Units::english;
        quarn::Saturation e = quarn::saturation_t(f, T * 1.8 - 459.67, english);
        double Ta = e.liquid.T + 459.67;
        double gl = e.liquid.h - Ta * e.liquid.s, gv = e.vapour.h - Ta * e.vapour.s;
        EXPECT_NEAR((gl - gv) / (e.vapour.h - e.liquid.h), 0, tol->gibbs) << tr;
        quarn::Saturation sat = quarn::saturation_t(f, T);
        EXPECT_LT(sat.liquid.v, sat.vapour.v) << tr;
        EXPECT_GT(sat.vapour.h, sat.liquid.h) << tr;
        // the saturation by pressure is the same state
        quarn::Saturation back = quarn::saturation_p(f, sat.liquid.P);
        expect_near_rel(back.liquid.T, T, tol->round_trip, "Tsat(Psat)");
    }
}

TEST_P(Conformance, CpIsTheSlopeOfHAndOfTSAndExceedsCv)
{
    for (const quarn::State &st : one_phase()) {
        SCOPED_TRACE("T " + std::to_string(st.T) + " P " + std::to_string(st.P));
        EXPECT_GT(st.cv, 0);
        EXPECT_GT(st.cp, st.cv);
        double d = tol->step * st.T;
        if (st.T + d > lim.T_max || st.T - d < lim.T_min)
            continue;
        quarn::State up = quarn::state_tp(f, st.T + d, st.P);
        quarn::State dn = quarn::state_tp(f, st.T - d, st.P);
        if (up.phase != st.phase || dn.phase != st.phase)
            continue;
        double slope_h = (up.h - dn.h) / (2 * d);
        double slope_s = st.T * (up.s - dn.s) / (2 * d);
        EXPECT_NEAR(slope_h / st.cp, 1, tol->slope);
        EXPECT_NEAR(slope_s / st.cp, 1, tol->slope);
    }
}

TEST_P(Conformance, IsothermsFallOutsideTheDome)
{
    for (double tr : {0.6, 0.9, 1.05, 2.0}) {
        double T = tr * c.Tc;
        double ps = tr < 1 ? quarn::saturation_t(f, T).liquid.P : 0;
        // from the lowest pressure to the highest, v falls on each side of the dome
        double prev_v = INFINITY;
        bool prev_liquid = false;
        for (int i = 0; i <= 60; i++) {
            double P = lim.P_min * std::pow(lim.P_max / lim.P_min, i / 60.0);
            if (ps > 0 && std::fabs(P / ps - 1) < 1e-3)
                continue;
            quarn::State st = quarn::state_tp(f, T, P);
            bool liquid = ps > 0 && P > ps;
            if (liquid == prev_liquid) {
                EXPECT_LT(st.v, prev_v) << "tr " << tr << " P " << P;
            }
            prev_v = st.v;
            prev_liquid = liquid;
        }
    }
}

// Phase and quality come from one rule: asking for fewer outputs changes neither, even
// within a hair of the saturation pressure, where the rule decides.
TEST_P(Conformance, PhaseDoesNotDependOnTheOutputsAskedFor)
{
    const unsigned few = quarn::OUT_T | quarn::OUT_X | quarn::OUT_PHASE;
    // the same phase and x, or the same refusal
    auto same = [&](auto call) {
        std::string full, part;
        quarn::State a{}, b{};
        try {
            a = call(quarn::Options{});
        } catch (const quarn::RangeError &e) {
            full = e.what();
        }
        try {
            b = call(lean(few));
        } catch (const quarn::RangeError &e) {
            part = e.what();
        }
        if (!full.empty() || !part.empty())
            return full == part;
        return a.phase == b.phase && (a.x == b.x || (std::isnan(a.x) && std::isnan(b.x)));
    };
    int checked = 0;
    for (double tr : {0.55, 0.7, 0.85, 0.95, 0.995, 0.9999}) {
        double T = tr * c.Tc;
        if (T < lim.T_min)
            continue;
        quarn::Saturation sat = quarn::saturation_t(f, T);
        for (double e : {1e-9, 1e-8, 1e-7, 1e-6, 1e-5})
            for (double sign : {-1.0, 1.0}) {
                double k = 1 + sign * e;
                SCOPED_TRACE("tr " + std::to_string(tr) + " k-1 " + std::to_string(sign * e));
                double P = sat.liquid.P * k;
                EXPECT_TRUE(same([&](quarn::Options o) { return quarn::state_tp(f, T, P, o); }));
                for (const quarn::State *side : {&sat.liquid, &sat.vapour}) {
                    double v = side->v * k;
                    double h = side->h + sign * e * (std::fabs(side->h) + R * c.Tc);
                    double s = side->s + sign * e * R;
                    EXPECT_TRUE(same([&](quarn::Options o) { return quarn::state_tv(f, T, v, o); }))
                        << (side == &sat.liquid ? "liquid" : "vapour") << " v";
                    EXPECT_TRUE(same([&](quarn::Options o) {
                        return quarn::state_ph(f, side->P, h, o);
                    })) << "h";
                    EXPECT_TRUE(same([&](quarn::Options o) {
                        return quarn::state_ps(f, side->P, s, o);
                    })) << "s";
                }
                checked++;
            }
    }
    EXPECT_GT(checked, 0);
}

// The (P, h) and (P, s) solves written once over the primitives, for a method that gives
// none of its own, find the states the method's own solves find: in the dome and out.
TEST_P(Conformance, TheSharedSolvesFindTheMethodsOwnStates)
{
    quarn::Constants k = quarn::constants(f, quarn::Units::english);
    Substance sub{};
    std::strncpy(sub.name, GetParam().substance.c_str(), sizeof sub.name - 1);
    sub.Wm = (float)k.Wm, sub.Tz = (float)k.Tz, sub.Tb = (float)k.Tb, sub.Tc = (float)k.Tc;
    sub.Pc = (float)k.Pc, sub.Zc = (float)k.Zc, sub.Cp = (float)k.Cp, sub.Dc = (float)k.Dc;
    sub.Kc = (float)k.Kc;
    SubstanceModel m;
    ASSERT_EQ(model_build(m, sub, ModelHooks{}, method_find(GetParam().method.c_str())),
              nullptr);
    ASSERT_TRUE(method_ops(m).state_ph || method_ops(m).state_ps)
        << "no solve of its own: the states below are the shared ones against themselves";
    struct Point {
        double tr, vr_or_x;
        bool dome;
    };
    std::vector<Point> points;
    for (double tr : {0.6, 0.8, 0.95})
        for (double x : {0.1, 0.5, 0.9})
            points.push_back({tr, x, true});
    for (double tr : {0.6, 0.9, 1.3, 2.5})
        for (double pr : {0.02, 0.3, 3.0})
            points.push_back({tr, pr, false});
    for (const Point &p : points) {
        double tr = p.tr, pr, vr;
        if (p.dome) {
            pr = sat_pressure(m, tr);
            vr = sat_liquid_volume(m, tr) +
                 p.vr_or_x * (sat_vapour_volume(m, tr) - sat_liquid_volume(m, tr));
        } else {
            pr = p.vr_or_x;
            if (tr < 1 && std::fabs(pr / sat_pressure(m, tr) - 1) < 0.05)
                continue;
            vr = volume_tp(m, tr, pr);
        }
        SCOPED_TRACE("tr " + std::to_string(tr) + " pr " + std::to_string(pr));
        double h, s, x;
        caloric_tvp_d(m, tr, vr, pr, &h, &s, &x);
        for (bool by_s : {false, true}) {
            double t1, v1, x1, o1, t2, v2, x2, o2;
            (by_s ? state_ps_d : state_ph_d)(m, pr, by_s ? s : h, &t1, &v1, &x1, &o1);
            (by_s ? shared_state_ps : shared_state_ph)(m, pr, by_s ? s : h, &t2, &v2, &x2, &o2);
            EXPECT_NEAR(t2 / t1, 1, tol->round_trip) << (by_s ? "s" : "h");
            EXPECT_NEAR(t2 / tr, 1, tol->round_trip) << (by_s ? "s" : "h");
            EXPECT_NEAR(o2 - o1, 0, 10 * tol->round_trip * (1 + std::fabs(o1)));
            if (p.dome)
                EXPECT_NEAR(x2, p.vr_or_x, tol->round_trip);
            else
                EXPECT_EQ(x2, x1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, Conformance, testing::ValuesIn(cases()), case_name);

TEST(ConformanceTable, EveryListedMethodHasItsRowAndEveryRowItsMethod)
{
    std::vector<std::string> listed = quarn::methods();
    for (const std::string &m : listed)
        EXPECT_NE(tolerance(m), nullptr) << m;
    for (const Tolerance &t : TOLERANCES)
        EXPECT_NE(std::find(listed.begin(), listed.end(), t.method), listed.end()) << t.method;
}

// ---- the table itself -----------------------------------------------------------------

// The topics of the bundled help file: its lines that are no part of a topic's body.
std::set<std::string> help_topics()
{
    std::ifstream f(QUARN_SOURCE_DIR "/data/QUARN.HLP", std::ios::binary);
    std::set<std::string> out;
    std::string l;
    while (std::getline(f, l)) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        if (!l.empty() && std::string("^ >$?").find(l[0]) == std::string::npos)
            out.insert(l);
    }
    return out;
}

TEST(ConformanceTable, EveryMessageABuildCanFailWithIsAHelpTopic)
{
    std::set<std::string> topics = help_topics();
    ASSERT_GT(topics.size(), 30u);
    for (const char *m : model_messages)
        EXPECT_TRUE(topics.count(m)) << "no help topic \"" << m << "\"";
    for (int i = 0; i < method_count(); i++) {
        const MethodOps &m = *method_table[i];
        ASSERT_TRUE(m.message_count == 0 || m.messages != nullptr) << m.name;
        for (int k = 0; k < m.message_count; k++)
            EXPECT_TRUE(topics.count(m.messages[k]))
                << m.name << ": no help topic \"" << m.messages[k] << "\"";
    }
}

// Every entry has each primitive, its name is found whatever its case, its menu item
// starts with its name (the menu's hot keys follow the names), and the library lists it;
// one method is the program's reference.
TEST(ConformanceTable, EveryEntryIsWholeAndFoundByItsName)
{
    std::vector<std::string> listed = quarn::methods();
    ASSERT_EQ((int)listed.size(), method_count());
    int references = 0;
    for (int i = 0; i < method_count(); i++) {
        const MethodOps &m = *method_table[i];
        SCOPED_TRACE(m.name);
        EXPECT_EQ(listed[i], m.name);
        EXPECT_EQ(std::strncmp(m.menu_text, m.name, std::strlen(m.name)), 0);
        EXPECT_EQ(method_find(m.name), i);
        std::string lower = m.name;
        for (char &c : lower)
            c = (char)std::tolower((unsigned char)c);
        EXPECT_EQ(method_find(lower.c_str()), i);
        references += m.is_reference;
        const void *required[] = {
            (const void *)m.build, (const void *)m.sat_t, (const void *)m.sat_p,
            (const void *)m.sat_pressure, (const void *)m.sat_temperature,
            (const void *)m.sat_liquid_volume, (const void *)m.sat_vapour_volume,
            (const void *)m.dome_split, (const void *)m.min_volume, (const void *)m.pressure,
            (const void *)m.dpdv, (const void *)m.dpdt, (const void *)m.volume_tp, (const void *)m.h,
            (const void *)m.s, (const void *)m.cp, (const void *)m.cv,
            (const void *)m.visc_ratio, (const void *)m.cond_ratio,
            (const void *)m.sound_1phase, (const void *)m.critical_volume,
            (const void *)m.state_ph, (const void *)m.state_ps};
        for (std::size_t k = 0; k < std::size(required); k++)
            EXPECT_NE(required[k], nullptr) << "primitive " << k;
    }
    EXPECT_EQ(references, 1);
    // a tabular method's base is an entry of the table, and a method of its own
    for (int i = 0; i < method_count(); i++)
        if (const MethodOps *base = method_table[i]->base) {
            EXPECT_GE(method_index(base), 0) << method_table[i]->name;
            EXPECT_EQ(base->base, nullptr) << method_table[i]->name;
        }
    EXPECT_EQ(method_table[method_reference()]->is_reference, true);
    EXPECT_EQ(method_find("NO SUCH METHOD"), -1);
}

// A record a method built holds that method's data and names it.
TEST(ConformanceTable, ARecordHoldsTheDataOfTheMethodThatBuiltIt)
{
    Substance water{};
    std::strcpy(water.name, "WATER");
    water.Wm = 18.0f, water.Tz = 32, water.Tb = 212, water.Tc = 705, water.Pc = 3200;
    water.Zc = 0.229f, water.Cp = 0.445f, water.Dc = -0.02395f, water.Kc = -0.01069f;
    for (int i = 0; i < method_count(); i++) {
        SubstanceModel m;
        ASSERT_EQ(model_build(m, water, ModelHooks{}, i), nullptr) << method_table[i]->name;
        EXPECT_EQ(m.method, i);
        EXPECT_EQ(m.data.index(), method_table[i]->data);
        EXPECT_EQ(&method_ops(m), method_table[i]);
    }
    SubstanceModel d;
    ASSERT_EQ(model_build(d, water), nullptr);
    EXPECT_EQ(d.method, method_reference());
}

} // namespace
