// The tabular methods against their base: every record builds its tables, and their
// states, saturation curves and (P, h), (P, s) solves stay within 1e-5 of the base's
// (h and s within 1e-5 of R Tc and R), the phase and quality the same away from the
// saturation pressure, and the round trips closed. A few states a record over the whole
// database; many over a few records.
#include "model/tab.h"
#include "substances.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The worst deviation of each kind found, and where.
struct Worst {
    double value = 0;
    std::string where;
    void see(double d, const std::string &at)
    {
        if (!(d <= value)) {   // NaN counts as worst
            value = std::isnan(d) ? INFINITY : d;
            where = at;
        }
    }
};

enum Kind {
    K_V, K_H, K_S, K_CP, K_CV, K_MU, K_K, K_W, K_PHASE, K_X, K_PSAT, K_VSAT, K_TSAT,
    K_PH_T, K_PH_V, K_PH_S, K_PS_T, K_PS_V, K_PS_H, K_TRIP, K_COUNT
};
const char *const kind_names[K_COUNT] = {
    "v", "h", "s", "cp", "cv", "mu", "k", "w", "phase", "x", "Psat", "vsat", "Tsat",
    "(P,h) T", "(P,h) v", "(P,h) s", "(P,s) T", "(P,s) v", "(P,s) h", "round trip"};

struct Report {
    Worst k[K_COUNT];
    long states = 0, rootless = 0;
};

double rel(double a, double b)
{
    return std::fabs(a - b) / std::max(std::fabs(b), 1e-300);
}

// The side of the dome a quality says: 0 liquid, 1 in the dome, 2 vapour.
int side(double x)
{
    return x >= 0 && x <= 1 ? 1 : x > 1 ? 2 : 0;
}

struct Rng {
    unsigned long long s;
    double next()
    {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return (double)(s >> 11) / 9007199254740992.0;
    }
};

std::string at(const char *what, const Substance &s, double a, double b)
{
    char buf[160];
    snprintf(buf, sizeof buf, "%s %s (%.9g, %.9g)", s.name, what, a, b);
    return buf;
}

// The (P, h) (by_h) or (P, s) state of the tables against the base's. The program's own
// method solves in 4-byte reals and stops short of its own forward functions by up to
// 1e-4 of R Tc; the tables solve to rounding. So the tables' state is held to the base's
// forward functions (the base's h or s at the tables' T), and to the base's own solve
// where that one closes.
void inverse(const ModelEval &eb, const ModelEval &et, const Substance &sub, double pr,
             double y, bool by_h, Report *r)
{
    double t1, v1, x1, o1, t2, v2, x2, o2;
    (by_h ? state_ph_d : state_ps_d)(eb, pr, y, &t1, &v1, &x1, &o1);
    (by_h ? state_ph_d : state_ps_d)(et, pr, y, &t2, &v2, &x2, &o2);
    std::string w = at(by_h ? "(P, h)" : "(P, s)", sub, pr, y);
    double h, s, x;
    caloric_tvp_d(eb, t1, v1, pr, &h, &s, &x);
    bool closes = std::fabs((by_h ? h : s) - y) <= 1e-7;
    bool dome = side(x1) == 1;
    // where the tables leave the state to the base, they give the base's to the bit
    bool own = !(t2 == t1 && v2 == v1 && x2 == x1);
    if (!own)
        return;
    if (!dome) {
        // the base's forward functions at the tables' temperature
        double vf = volume_tp(eb, t2, pr);
        caloric_tvp_d(eb, t2, vf, pr, &h, &s, &x);
        r->k[by_h ? K_PH_T : K_PS_T].see(std::fabs((by_h ? h : s) - y), w + " forward");
        r->k[by_h ? K_PH_V : K_PS_V].see(rel(v2, vf), w + " forward");
        r->k[by_h ? K_PH_S : K_PS_H].see(std::fabs(o2 - (by_h ? s : h)), w + " forward");
    }
    if (closes || dome) {
        r->k[by_h ? K_PH_T : K_PS_T].see(rel(t2, t1), w);
        r->k[by_h ? K_PH_V : K_PS_V].see(rel(v2, v1), w);
        // outside the dome the other output is held to the forward functions above: the
        // base's own, of its 4-byte solve, may stand off by its T's rounding times cp
        if (dome)
            r->k[by_h ? K_PH_S : K_PS_H].see(std::fabs(o2 - o1), w);
    }
    r->k[K_PHASE].see(side(x2) != side(x1), w);
    if (dome)
        r->k[K_X].see(std::fabs(x2 - x1), w);
    // The round trip: the tables' state gives back what it was solved for. In the dome
    // it closes no better than the base's own, whose curves in T and in P are fitted
    // apart in the program's method.
    double own_trip = 0;
    if (dome) {
        caloric_tvp_d(eb, t1, v1, pr, &h, &s, &x);
        own_trip = std::fabs((by_h ? h : s) - y);
    }
    caloric_tvp_d(et, t2, v2, pr, &h, &s, &x);
    // where the tables leave a state to a base that gives h and s in 4-byte reals, the
    // round trip closes to their rounding
    double rounding = tab_base(et).method == method_find("QUARN") ? 2.5e-7 * std::fabs(y) : 0;
    r->k[K_TRIP].see(std::fabs((by_h ? h : s) - y) - own_trip - rounding, w);
}

// n random states of each kind over the base's range: (T, P) one-phase states, states in
// the dome, saturation at T and at P, and the (P, h), (P, s) solves of them.
void sample(const SubstanceModel &tab, const Substance &sub, int n, unsigned seed, Report *r)
{
    const SubstanceModel &base = tab_base(ModelEval(tab));
    ModelEval et(tab), eb(base);
    Rng g{seed * 2654435761ull + 17};
    double lo = std::log((double)base.pr_min), hi = std::log((double)base.pr_max);
    for (int i = 0; i < n; i++) {
        double tr = base.tr_min + (base.tr_max - base.tr_min) * std::pow(g.next(), 2);
        double pr = std::exp(lo + (hi - lo) * g.next());
        bool dome_state = i % 4 == 3 && tr < 1;
        double vb, vt, hb, sb, xb, ht, st, xt;
        if (dome_state) {
            pr = sat_pressure(eb, tr);
            double vl = sat_liquid_volume(eb, tr), vv = sat_vapour_volume(eb, tr);
            vb = vl + g.next() * (vv - vl);
            vt = vb;
        } else {
            vb = volume_tp(eb, tr, pr);
            vt = volume_tp(et, tr, pr);
        }
        // where the base finds no root and gives its smallest volume, it has no state
        if (!dome_state && !(vb > eos_min_volume(eb, tr) * (1 + 1e-9))) {
            r->rootless++;
            continue;
        }
        r->states++;
        bool band = tab_in_critical_band(tr, pr);
        caloric_tvp_d(eb, tr, vb, pr, &hb, &sb, &xb);
        caloric_tvp_d(et, tr, vt, pr, &ht, &st, &xt);
        double psat = tr < 1 ? sat_pressure(eb, tr) : 0;
        bool near_sat = tr < 1 && std::fabs(pr / psat - 1) < 1e-6;
        std::string w = at(dome_state ? "dome (T, v)" : "(T, P)", sub, tr, pr);
        if (!near_sat && !dome_state) {
            r->k[K_V].see(rel(vt, vb), w);
            r->k[K_PHASE].see(side(xt) != side(xb), w);
        }
        if (!near_sat) {
            r->k[K_H].see(std::fabs(ht - hb), w);
            r->k[K_S].see(std::fabs(st - sb), w);
            if (side(xb) == 1)
                r->k[K_X].see(std::fabs(xt - xb), w);
            double cb[4], ct[4];
            transport_tvp_d(eb, tr, vb, pr, &cb[0], &cb[1], &cb[2], &cb[3]);
            transport_tvp_d(et, tr, vt, pr, &ct[0], &ct[1], &ct[2], &ct[3]);
            for (int k = 0; k < 4; k++)
                r->k[K_CP + k].see(rel(ct[k], cb[k]), w);
            if (side(xb) != 1)
                r->k[K_W].see(rel(sound_speed_cv(et, tr, vt, ct[1]),
                                  sound_speed_cv(eb, tr, vb, cb[1])), w);
        }
        if (tr < 1) {
            r->k[K_PSAT].see(rel(sat_pressure(et, tr), psat), at("Psat", sub, tr, 0));
            r->k[K_VSAT].see(std::max(rel(sat_liquid_volume(et, tr), sat_liquid_volume(eb, tr)),
                                      rel(sat_vapour_volume(et, tr), sat_vapour_volume(eb, tr))),
                             at("vsat", sub, tr, 0));
            double p = std::exp(lo + (std::log(sat_pressure(eb, 1.0)) - lo) * g.next());
            r->k[K_TSAT].see(rel(sat_temperature(et, p), sat_temperature(eb, p)),
                             at("Tsat", sub, p, 0));
        }
        if (band || near_sat)
            continue;
        inverse(eb, et, sub, pr, hb, true, r);
        inverse(eb, et, sub, pr, sb, false, r);
    }
}

void expect_within(const Report &r, const char *label)
{
    const double limit[K_COUNT] = {1e-5, 1e-5, 1e-5, 1e-5, 1e-5, 1e-5, 1e-5, 1e-5, 0, 1e-5,
                                   1e-5, 1e-5, 1e-5, 1e-5, 1e-5, 1e-5, 1e-5, 1e-5, 1e-5, 1e-6};
    for (int k = 0; k < K_COUNT; k++) {
        if (getenv("QUARN_TAB_VERBOSE"))
            printf("%s %-12s %.3g  %s\n", label, kind_names[k], r.k[k].value,
                   r.k[k].where.c_str());
        EXPECT_LE(r.k[k].value, limit[k]) << label << " " << kind_names[k] << " at "
                                          << r.k[k].where;
    }
}

const int methods[2] = {method_find("QUARN+TABLES"), method_find("PR-RACKETT+TABLES")};

// The method a tabular method samples, as the table has it.
int tab_base_method(int method)
{
    return method_index(method_table[method]->base);
}

bool has_tables(const SubstanceModel &m)
{
    return std::holds_alternative<TabData>(m.data);
}

} // namespace

TEST(TabDatabase, EveryRecordsTablesFollowTheirBase)
{
    std::vector<DataLine> recs = bundled_records();
    ASSERT_GE(recs.size(), 40u);
    int per = getenv("QUARN_TAB_POINTS") ? atoi(getenv("QUARN_TAB_POINTS")) : 24;
    for (int method : methods) {
        Report r;
        int built = 0;
        for (size_t i = 0; i < recs.size(); i++) {
            SubstanceModel base, tab;
            const char *b = model_build(base, recs[i].s, ModelHooks{}, tab_base_method(method));
            const char *t = model_build(tab, recs[i].s, ModelHooks{}, method);
            // a record its base cannot fit, the tables cannot either, with the same message
            ASSERT_STREQ(t, b) << recs[i].s.name;
            if (t)
                continue;
            built++;
            EXPECT_EQ(tab.method, method);
            sample(tab, recs[i].s, per, (unsigned)i, &r);
        }
        EXPECT_GT(built, 40);
        expect_within(r, method_table[method]->name);
    }
}

// Many states over a few records, both methods: water, R134A and n-butane.
TEST(TabDatabase, ThreeRecordsFollowTheirBaseThroughout)
{
    const Substance subs[] = {water(), r134a(),
                              make_substance("N-BUTANE", 58.1f, -40, 31, 306, 551, 0.274f,
                                             0.405f, -0.01790f, -0.00948f)};
    for (int method : methods) {
        Report r;
        for (size_t i = 0; i < 3; i++) {
            SubstanceModel tab;
            ASSERT_EQ(model_build(tab, subs[i], ModelHooks{}, method), nullptr) << subs[i].name;
            sample(tab, subs[i], 4000, 1000 + (unsigned)i, &r);
        }
        expect_within(r, method_table[method]->name);
    }
}

// A (P, h) or (P, s) state read off the inverse tables gives back its h (or s) when its
// temperature is taken again in a view of its own, where no kept state answers: the
// (T, P) patches at the inverse's T, within the round trip's 1e-6 of R Tc (or R). One-phase
// states over the whole range of water, R134A and nitrogen, both methods. (The round trip
// of the shared view above reads back the state the solve kept.)
TEST(TabDatabase, AnInverseStateGivesItsValueBackInAFreshCall)
{
    for (int method : methods)
        for (const Substance &sub : {water(), r134a(), nitrogen()}) {
            SubstanceModel tab;
            ASSERT_EQ(model_build(tab, sub, ModelHooks{}, method), nullptr) << sub.name;
            Rng rng{77};
            double worst = 0;
            std::string where;
            for (int i = 0; i < 3000; i++) {
                double tr = tab.tr_min + (tab.tr_max - tab.tr_min) * rng.next();
                double pr = tab.pr_min * std::pow(tab.pr_max / tab.pr_min, rng.next());
                ModelEval e0(tab);
                double v = volume_tp(e0, tr, pr), h, s, x;
                caloric_tvp_d(e0, tr, v, pr, &h, &s, &x);
                if (x >= 0 && x <= 1)
                    continue;
                for (bool by_h : {true, false}) {
                    double t2, v2, x2, other, h2, s2, x3;
                    ModelEval e1(tab), e2(tab);
                    (by_h ? state_ph_d : state_ps_d)(e1, pr, by_h ? h : s, &t2, &v2, &x2, &other);
                    double v3 = volume_tp(e2, t2, pr);
                    caloric_tvp_d(e2, t2, v3, pr, &h2, &s2, &x3);
                    // a state the tables leave to a base in 4-byte reals closes to their
                    // rounding, twice over (its solve and the call that reads it again)
                    double y = by_h ? h : s;
                    double rounding = tab_base(e1).method == method_find("QUARN")
                                          ? 5e-7 * std::fabs(y)
                                          : 0;
                    double miss = std::fabs((by_h ? h2 : s2) - y) - rounding;
                    if (!(miss <= worst)) {
                        worst = miss;
                        where = at(by_h ? "(P, h)" : "(P, s)", sub, tr, pr);
                    }
                }
            }
            EXPECT_LE(worst, 1e-6) << method_table[method]->name << " " << where;
        }
}

// The tables are built once and shared: a copy of the record points at the same ones, and
// the build checks every cell, leaving few to the base.
TEST(TabDatabase, CopiesShareOneBuildWithFewCellsLeftToTheBase)
{
    for (int method : methods) {
        SubstanceModel m;
        ASSERT_EQ(model_build(m, water(), ModelHooks{}, method), nullptr);
        SubstanceModel copy = m;
        EXPECT_EQ(tab_of(copy).tables.get(), tab_of(m).tables.get());
        EXPECT_EQ(tab_of(copy).tables.use_count(), 2);
        TabCensus c = tab_census(m);
        EXPECT_GT(c.cells, 10000);
        EXPECT_LT(c.failed_cells + c.band_cells, c.cells / 4) << method_table[method]->name;
        // the base is the record's own method, with the same limits
        const SubstanceModel &b = tab_base(ModelEval(m));
        EXPECT_EQ(b.method, tab_base_method(method));
        EXPECT_FALSE(has_tables(b));
        EXPECT_EQ(b.tr_min, m.tr_min);
        EXPECT_EQ(b.pr_max, m.pr_max);
        EXPECT_EQ(b.h_min, m.h_min);
        EXPECT_EQ(b.s_max, m.s_max);
        // rebuilt with a base method, the record lets the tables go
        ASSERT_EQ(model_build(copy, water(), ModelHooks{}, tab_base_method(method)), nullptr);
        EXPECT_FALSE(has_tables(copy));
        EXPECT_EQ(tab_of(m).tables.use_count(), 1);
    }
}

// A view held across a rebuild of its record (as the program's one view is) gives the new
// record's states, though the new tables may stand where the old ones stood.
TEST(TabDatabase, AViewKeptAcrossRebuildsGivesTheNewRecordsStates)
{
    SubstanceModel m;
    ModelEval kept(m);
    const double tr = 0.8, pr = 0.05;
    for (int round = 0; round < 4; round++)
        for (const Substance &s : {water(), r134a()}) {
            ASSERT_EQ(model_build(m, s, ModelHooks{}, method_find("QUARN+TABLES")), nullptr);
            double v = volume_tp(kept, tr, pr), h, e, x, fh, fe, fx;
            caloric_tvp_d(kept, tr, v, pr, &h, &e, &x);
            ModelEval fresh(m);
            double fv = volume_tp(fresh, tr, pr);
            caloric_tvp_d(fresh, tr, fv, pr, &fh, &fe, &fx);
            EXPECT_EQ(v, fv) << s.name;
            EXPECT_EQ(h, fh) << s.name;
            EXPECT_EQ(e, fe) << s.name;
        }
}

// Next to the saturation curve the program's own method turns (its vapour root lies a
// little inside its fitted saturated volume, its h and s are 4-byte reals): the tables
// still hold those states, from its one-phase routines in double, and agree with it. A
// state the tables answer has an h that no 4-byte real holds; one left to the base has.
TEST(TabDatabase, StatesNextToTheSaturationCurveAreTheTables)
{
    for (const Substance &sub : {water(), r134a()}) {
        SubstanceModel tab;
        ASSERT_EQ(model_build(tab, sub, ModelHooks{}, method_find("QUARN+TABLES")), nullptr);
        const SubstanceModel &base = tab_base(ModelEval(tab));
        ModelEval et(tab), eb(base);
        int held = 0, states = 0;
        for (double tr = 0.45; tr <= 0.9001; tr += 0.025)
            for (double f : {1 - 1e-4, 1 - 1e-2, 0.5, 1 + 1e-4, 1 + 1e-2}) {
                double pr = sat_pressure(eb, tr) * f;
                double vt = volume_tp(et, tr, pr), vb = volume_tp(eb, tr, pr), ht, st, xt,
                       hb, sb, xb;
                caloric_tvp_d(et, tr, vt, pr, &ht, &st, &xt);
                caloric_tvp_d(eb, tr, vb, pr, &hb, &sb, &xb);
                std::string w = at("near the curve", sub, tr, f);
                EXPECT_LE(rel(vt, vb), 1e-5) << w;
                EXPECT_LE(std::fabs(ht - hb), 1e-5) << w;
                EXPECT_LE(std::fabs(st - sb), 1e-5) << w;
                EXPECT_EQ(side(xt), side(xb)) << w;
                states++;
                held += (double)(float)ht != ht;
            }
        if (getenv("QUARN_TAB_VERBOSE"))
            printf("%s: %d of %d states next to the curve held by the tables\n", sub.name, held,
                   states);
        // a few cells about a switch of the base may stay with it
        EXPECT_GE(held, states * 9 / 10) << sub.name;
    }
}

// The equation's dP/dv and dP/dT of a one-phase state whose transport the tables just gave
// come from the tables (the sound speed and the derivatives read them): within 1e-5 of the
// base's at its own volume, and the tables' own, not the base's at the tables' volume. Any
// other (T, v) is the base's, to the bit.
TEST(TabDatabase, TheEquationsRatesOfATabulatedStateFollowTheBase)
{
    const Substance subs[] = {water(), r134a(),
                              make_substance("N-BUTANE", 58.1f, -40, 31, 306, 551, 0.274f,
                                             0.405f, -0.01790f, -0.00948f)};
    for (int method : methods)
        for (const Substance &sub : subs) {
            SubstanceModel tab;
            ASSERT_EQ(model_build(tab, sub, ModelHooks{}, method), nullptr) << sub.name;
            const SubstanceModel &base = tab_base(ModelEval(tab));
            ModelEval eb(base);
            Rng g{77};
            double lo = std::log((double)base.pr_min), hi = std::log((double)base.pr_max);
            Worst dv, dt;
            int states = 0, own = 0;
            for (int i = 0; i < 3000; i++) {
                double tr = base.tr_min + (base.tr_max - base.tr_min) * std::pow(g.next(), 2);
                double pr = std::exp(lo + (hi - lo) * g.next());
                double vb = volume_tp(eb, tr, pr);
                if (!(vb > eos_min_volume(eb, tr) * (1 + 1e-9)) || tab_in_critical_band(tr, pr) ||
                    (tr < 1 && std::fabs(pr / sat_pressure(eb, tr) - 1) < 1e-6))
                    continue;
                ModelEval et(tab);
                double vt = volume_tp(et, tr, pr), c[4];
                transport_tvp_d(et, tr, vt, pr, &c[0], &c[1], &c[2], &c[3]);
                double pv = eos_dpdv(et, tr, vt), pt = eos_dpdt(et, tr, vt);
                std::string w = std::string(sub.name) + " (T, P) (" + std::to_string(tr) +
                                ", " + std::to_string(pr) + ")";
                dv.see(rel(pv, eos_dpdv(eb, tr, vb)), w);
                dt.see(rel(pt, eos_dpdt(eb, tr, vb)), w);
                states++;
                own += pv != eos_dpdv(eb, tr, vt);
                // a volume other than the state's is the base's
                EXPECT_EQ(eos_dpdv(et, tr, vt * 1.01), eos_dpdv(eb, tr, vt * 1.01)) << w;
                EXPECT_EQ(eos_dpdt(et, tr, vt * 1.01), eos_dpdt(eb, tr, vt * 1.01)) << w;
            }
            const char *name = method_table[method]->name;
            EXPECT_LE(dv.value, 1e-5) << name << " dP/dv at " << dv.where;
            EXPECT_LE(dt.value, 1e-5) << name << " dP/dT at " << dt.where;
            // most states lie in cells whose transport and rates the tables hold
            EXPECT_GE(own, states * 3 / 4) << name << " " << sub.name;
        }
}
