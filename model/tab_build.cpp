// The build of a tabular method's tables: the base record first, then its saturation
// curve, its one-phase states on the nodes of each region, a check of every cell at its
// centre against the base, and the inverse tables of (P, h) and (P, s) from the tables
// themselves, so that their round trips close to rounding.
#include "model/tab_internal.h"
#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>

// Nodes. The subcritical regions run in tau = sqrt(1 - tr), which crowds them towards
// the critical point where the liquid and vapour change fastest; the sizes are the fewest
// that keep every property within its tolerance over the records of QUARN.DAT.
enum {
    N_SAT_T = 401, N_SAT_P = 401,
    N_SUB_T = 129, N_LIQ_P = 49, N_VAP_P = 57,
    N_SUP_T = 97, N_SUP_P = 121,
    N_EDGES = 513, N_INV_P = 129, N_INV_E = 65,
};

// What a cell's centre may miss its base by before the cell is left to the base: a
// third of the promised 1e-5 (relative for v and the transport properties, of R Tc and R
// for h and s), since a cubic patch errs most near its middle but not only there.
static const double CHECK_TOL = 3e-6;
// Where in a cell (fractions across a and b) the check compares: the middle, where a
// cubic patch errs most, and two points off it that catch a kink the middle misses.
static const double CHECK_AT[5][2] = {{0.5, 0.5}, {0.25, 0.75}, {0.75, 0.25},
                                      {0.999, 0.25}, {0.999, 0.75}};

// The band about the critical point that the tables leave to the base: there cp and the
// compressibility run off to infinity and no patch of this size follows them.
static const double BAND_TR_LO = 0.985, BAND_TR_HI = 1.03, BAND_PR_LO = 0.9,
                    BAND_PR_HI = 1.15;

bool tab_in_critical_band(double tr, double pr)
{
    return tr > BAND_TR_LO && tr < BAND_TR_HI && pr > BAND_PR_LO && pr < BAND_PR_HI;
}

// Runs body(i) for i in [0, n) over a few threads: the base's routines read their record
// only, each thread through views of its own.
template <class F> static void parallel_rows(int n, F body)
{
    unsigned hw = std::thread::hardware_concurrency();
    int k = (int)std::min(8u, std::max(1u, hw));
    if (k <= 1 || n < 8) {
        for (int i = 0; i < n; i++)
            body(i);
        return;
    }
    std::vector<std::thread> pool;
    for (int w = 0; w < k; w++)
        pool.emplace_back([&, w] {
            for (int i = w; i < n; i += k)
                body(i);
        });
    for (std::thread &t : pool)
        t.join();
}

// One one-phase state of the base: v, h, s and cp, cv, d, k; none where the base finds
// no root of its equation at (tr, pr) and gives its smallest volume instead.
struct Sample {
    double v, h, s, cp, cv, d, k, dpdv, dpdt;
    bool none;
};

static Sample base_state(const ModelEval &e, double tr, double pr)
{
    Sample r;
    double x;
    r.v = volume_tp(e, tr, pr);
    r.none = !(r.v > eos_min_volume(e, tr) * (1 + 1e-9));
    caloric_tvp_d(e, tr, r.v, pr, &r.h, &r.s, &x);
    transport_tvp_d(e, tr, r.v, pr, &r.cp, &r.cv, &r.d, &r.k);
    r.dpdv = eos_dpdv(e, tr, r.v);
    r.dpdt = eos_dpdt(e, tr, r.v);
    return r;
}

// The state a node holds: the base's one-phase state at (tr, pr). A base that holds 4-byte
// reals (the program's own method) rounds its h and s to them and, within a few parts in 1e6 below the
// saturation pressure, weighs its vapour root by the lever rule (the root lies a little
// inside its fitted saturated volume): its one-phase routines in double give the smooth
// state that a patch can follow, and the states of that sliver stay the base's through
// the dome test of the routines.
static Sample node_state(const ModelEval &e, double tr, double pr)
{
    if (!method_ops(e).holds_floats)
        return base_state(e, tr, pr);
    Sample r;
    r.v = volume_tp(e, tr, pr);
    r.none = !(r.v > eos_min_volume(e, tr) * (1 + 1e-9));
    r.h = enthalpy_tvp(e, tr, r.v, pr);
    r.s = entropy_tvp(e, tr, r.v, pr);
    r.cp = cp_tvp(e, tr, r.v, pr);
    r.cv = cv_tvp(e, tr, r.v, pr);
    r.d = viscosity_ratio(e, tr, r.v, pr);
    r.k = conductivity_ratio(e, tr, r.v, pr);
    r.dpdv = eos_dpdv(e, tr, r.v);
    r.dpdt = eos_dpdt(e, tr, r.v);
    return r;
}

// The pressure of node (tau, xi) of a subcritical region, from the saturation line as
// the routines read it; the saturated ends are moved off the curve by a part in 1e9 so
// that the base gives the one-phase state of that side.
static double sub_pressure(const TabTables &t, int region, double tau, double xi)
{
    double rs;
    tab_line_eval(t.sat_t, tab_at(t.sat_t.a, tau), ST_RS, 1, &rs);
    double ps = rs * rs;
    if (region == REG_LIQ)
        return ps + xi * xi * (t.pr_max - ps);
    double r = t.rt_pr_min + xi * std::max(rs - t.rt_pr_min, 0.0);
    return std::max(r * r, t.pr_min);   // not a rounding below the range
}

// The (tr, pr) of coordinates (a, b) of a region.
static void region_state(const TabTables &t, int region, double a, double b, double *tr,
                         double *pr)
{
    if (region == REG_SUP) {
        *tr = 1 + a * a;
        *pr = std::exp(b);
    } else {
        *tr = 1 - a * a;
        *pr = sub_pressure(t, region, a, b);
    }
}

static void store(TabGrid &ga, TabGrid &gb, int region, int i, int j, double tr, double pr,
                  const Sample &s)
{
    tab_node(ga, i, j, PA_V) = tab_held_volume(region, s.v, tr, pr);
    tab_node(ga, i, j, PA_H) = s.h;
    tab_node(ga, i, j, PA_S) = region == REG_VAP ? s.s + std::log(pr) : s.s;
    tab_node(gb, i, j, PB_CP) = s.cp;
    tab_node(gb, i, j, PB_CV) = s.cv;
    tab_node(gb, i, j, PB_D) = std::log(s.d);
    tab_node(gb, i, j, PB_K) = std::log(s.k);
    // (a dP/dv the equation has not, -999 or a rising isotherm, is NaN here: the check
    // leaves the cells about it to the base)
    tab_node(gb, i, j, PB_DPDV) = region == REG_VAP ? -s.dpdv * s.v / pr : std::log(-s.dpdv);
    tab_node(gb, i, j, PB_DPDT) = region == REG_LIQ ? s.dpdt : s.dpdt * tr / pr;
}

static double rel(double a, double b)
{
    return std::fabs(a - b) / std::max(std::fabs(b), 1e-300);
}

// Whether the transport patches and the equation's rates at a point are within the
// check's tolerance of the base's state there.
static bool transport_close(const double vb[PB_COUNT], const Sample &s)
{
    return rel(vb[PB_CP], s.cp) <= CHECK_TOL && rel(vb[PB_CV], s.cv) <= CHECK_TOL &&
           rel(vb[PB_D], s.d) <= CHECK_TOL && rel(vb[PB_K], s.k) <= CHECK_TOL &&
           rel(vb[PB_DPDV], s.dpdv) <= CHECK_TOL && rel(vb[PB_DPDT], s.dpdt) <= CHECK_TOL;
}

// The saturation curve in tau, and in sigma = sqrt(ln pr_csat - ln pr).
static void build_saturation(TabTables &t)
{
    const SubstanceModel &base = t.base;
    TabLine &lt = t.sat_t;
    tab_axis(&lt.a, 0, t.tau_max, N_SAT_T);
    lt.np = ST_COUNT;
    lt.data.assign((size_t)N_SAT_T * ST_COUNT * 2, 0.0);
    parallel_rows(N_SAT_T, [&](int i) {
        ModelEval e(base);
        double tau = lt.a.lo + i * lt.a.step, tr = i == N_SAT_T - 1 ? t.tr_min : 1 - tau * tau;
        double pr = sat_pressure(e, tr), vl = sat_liquid_volume(e, tr),
               vv = sat_vapour_volume(e, tr);
        double v[ST_COUNT], x;
        v[ST_LNP] = std::log(pr);
        v[ST_VL] = vl;
        v[ST_ZV] = pr * vv / tr;
        v[ST_RS] = std::sqrt(pr);
        caloric_tvp_d(e, tr, vl, pr, &v[ST_HL], &v[ST_SL], &x);
        caloric_tvp_d(e, tr, vv, pr, &v[ST_HV], &v[ST_SV], &x);
        transport_tvp_d(e, tr, vl, pr, &v[ST_CPL], &v[ST_CVL], &v[ST_DL], &v[ST_KL]);
        transport_tvp_d(e, tr, vv, pr, &v[ST_CPV], &v[ST_CVV], &v[ST_DV], &v[ST_KV]);
        for (int p = 0; p < ST_COUNT; p++)
            lt.data[((size_t)i * ST_COUNT + p) * 2] = v[p];
    });
    tab_line_fit(lt);
    // How far apart the two fits of the pressure lie, at eight points a cell: a bound of
    // the region of doubt about the curve (a floor at a few roundings).
    double worst = 0;
    for (int i = 0; i + 1 < N_SAT_T; i++)
        for (int k = 0; k <= 8; k++) {
            double v[4];
            tab_line_eval(lt, TabAt{i, k / 8.0}, ST_LNP, 4, v);
            double ps = std::exp(v[ST_LNP]);
            worst = std::max(worst, std::fabs(v[ST_RS] * v[ST_RS] - ps) / ps);
        }
    t.ps_fit_tol = 4 * std::max(worst, 1e-13);

    TabLine &lp = t.sat_p;
    double smax = std::sqrt(std::max(t.ln_pr_csat - t.ln_pr_min, 1e-12));
    tab_axis(&lp.a, 0, smax, N_SAT_P);
    lp.np = SP_COUNT;
    lp.data.assign((size_t)N_SAT_P * SP_COUNT * 2, 0.0);
    parallel_rows(N_SAT_P, [&](int i) {
        ModelEval e(base);
        double sg = lp.a.lo + i * lp.a.step;
        double pr = i == N_SAT_P - 1 ? t.pr_min : std::exp(t.ln_pr_csat - sg * sg);
        double tr = sat_temperature(e, pr);
        double vl = sat_liquid_volume(e, tr), vv = sat_vapour_volume(e, tr), x;
        double v[SP_COUNT];
        v[SP_T] = tr;
        v[SP_VL] = vl;
        v[SP_ZV] = pr * vv / tr;
        caloric_tvp_d(e, tr, vl, pr, &v[SP_HL], &v[SP_SL], &x);
        caloric_tvp_d(e, tr, vv, pr, &v[SP_HV], &v[SP_SV], &x);
        for (int p = 0; p < SP_COUNT; p++)
            lp.data[((size_t)i * SP_COUNT + p) * 2] = v[p];
    });
    tab_line_fit(lp);
}

// The nodes of one region, then the check of its cells at their centres.
static void build_region(TabTables &t, int region, long *band, long *failed)
{
    TabGrid &ga = t.a[region], &gb = t.b[region];
    if (region == REG_SUP) {
        tab_axis(&ga.a, 0, std::sqrt(t.tr_max - 1), N_SUP_T);
        tab_axis(&ga.b, t.ln_pr_min, t.ln_pr_max, N_SUP_P);
    } else {
        tab_axis(&ga.a, 0, t.tau_max, N_SUB_T);
        tab_axis(&ga.b, 0, 1, region == REG_LIQ ? N_LIQ_P : N_VAP_P);
    }
    gb.a = ga.a, gb.b = ga.b;
    tab_grid_alloc(ga, PA_COUNT);
    tab_grid_alloc(gb, PB_COUNT);
    int na = ga.a.n, nb = ga.b.n;
    std::vector<unsigned char> none((size_t)na * nb, 0);
    parallel_rows(na, [&](int i) {
        ModelEval e(t.base);
        for (int j = 0; j < nb; j++) {
            double a = ga.a.lo + i * ga.a.step, b = ga.b.lo + j * ga.b.step, tr, pr;
            if (region != REG_SUP && i == na - 1)
                a = t.tau_max;
            region_state(t, region, a, b, &tr, &pr);
            if (region != REG_SUP && i == na - 1)
                tr = t.tr_min;
            // The saturated ends a part in 1e9 off the curve on their own side, of the
            // tables' curve and the base's alike, so that the base gives that side's state.
            if (region == REG_LIQ && j == 0)
                pr = std::max(pr, sat_pressure(e, tr)) * (1 + 1e-9);
            else if (region == REG_VAP && j == nb - 1)
                pr = std::min(pr, sat_pressure(e, tr)) * (1 - 1e-9);
            Sample s = node_state(e, tr, pr);
            none[(size_t)i * nb + j] = s.none;
            store(ga, gb, region, i, j, tr, pr, s);
        }
    });
    tab_grid_fit(ga);
    tab_grid_fit(gb);
    std::vector<long> bands(na - 1, 0), fails(na - 1, 0);
    parallel_rows(na - 1, [&](int i) {
        ModelEval e(t.base);
        for (int j = 0; j < nb - 1; j++) {
            size_t cell = (size_t)i * (nb - 1) + j;
            double tr, pr;
            region_state(t, region, ga.a.lo + (i + 0.5) * ga.a.step,
                         ga.b.lo + (j + 0.5) * ga.b.step, &tr, &pr);
            bool in_band = false;
            for (int c = 0; c < 4 && !in_band; c++) {
                double ct, cp;
                region_state(t, region, ga.a.lo + (i + (c & 1)) * ga.a.step,
                             ga.b.lo + (j + (c >> 1)) * ga.b.step, &ct, &cp);
                in_band = tab_in_critical_band(ct, cp);
            }
            if (in_band || tab_in_critical_band(tr, pr)) {
                ga.base_cell[cell] = gb.base_cell[cell] = 2;
                bands[i]++;
                continue;
            }
            bool bad_a = false, bad_b = false;
            for (int c = 0; c < 4; c++)
                bad_a = bad_a || none[(size_t)(i + (c & 1)) * nb + j + (c >> 1)];
            // the last two points only along the lowest temperature, where the base's
            // differences for cp step below its range
            int points = region != REG_SUP && i == na - 2 ? 5 : 3;
            for (int q = 0; q < points; q++) {
                const double *f = CHECK_AT[q];
                region_state(t, region, ga.a.lo + (i + f[0]) * ga.a.step,
                             ga.b.lo + (j + f[1]) * ga.b.step, &tr, &pr);
                Sample s = base_state(e, tr, pr);
                bad_a = bad_a || s.none;
                TabPoint p = tab_point(t, region, tr, pr, std::log(pr), false);
                double va[PA_COUNT], vb[PB_COUNT];
                tab_props_a(t, p, tr, pr, &va[PA_V], &va[PA_H], &va[PA_S]);
                tab_props_b(gb, p, tr, pr, va[PA_V], vb);
                bad_a = bad_a || !(rel(va[PA_V], s.v) <= CHECK_TOL) ||
                        !(std::fabs(va[PA_H] - s.h) <= CHECK_TOL) ||
                        !(std::fabs(va[PA_S] - s.s) <= CHECK_TOL);
                bad_b = bad_b || !transport_close(vb, s);
            }
            // v, h and s leave a cell to the base together with its transport: the state
            // of a cell comes from one source.
            if (bad_a)
                ga.base_cell[cell] = gb.base_cell[cell] = 1;
            else if (bad_b)
                gb.base_cell[cell] = 1;
            if (bad_a || bad_b)
                fails[i]++;
        }
    });
    for (int i = 0; i < na - 1; i++)
        *band += bands[i], *failed += fails[i];
    // A failed cell's nodes spoil the derivatives of the nodes about them: its neighbours
    // go to the base with it.
    for (TabGrid *g : {&ga, &gb}) {
        std::vector<unsigned char> was = g->base_cell;
        for (int i = 0; i < na - 1; i++)
            for (int j = 0; j < nb - 1; j++) {
                if (was[(size_t)i * (nb - 1) + j] != 1)
                    continue;
                for (int di = -1; di <= 1; di++)
                    for (int dj = -1; dj <= 1; dj++) {
                        int a = i + di, b = j + dj;
                        if (a >= 0 && a < na - 1 && b >= 0 && b < nb - 1 &&
                            !g->base_cell[(size_t)a * (nb - 1) + b])
                            g->base_cell[(size_t)a * (nb - 1) + b] = 3;
                    }
            }
    }
    // ... unless a check of sixteen points across it finds it within the tolerance all
    // the same: most failures are a kink or a switch of the base inside the failed cell,
    // which the slopes of the nodes it shares carry only a little way.
    std::vector<long> kept(na - 1, 0);
    parallel_rows(na - 1, [&](int i) {
        ModelEval e(t.base);
        for (int j = 0; j < nb - 1; j++) {
            size_t cell = (size_t)i * (nb - 1) + j;
            bool check_a = ga.base_cell[cell] == 3, check_b = gb.base_cell[cell] == 3;
            if (!check_a && !check_b)
                continue;
            bool bad_a = false, bad_b = false;
            for (int q = 0; q < 16 && !(bad_a && bad_b); q++) {
                double tr, pr;
                region_state(t, region, ga.a.lo + (i + 0.125 + 0.25 * (q & 3)) * ga.a.step,
                             ga.b.lo + (j + 0.125 + 0.25 * (q >> 2)) * ga.b.step, &tr, &pr);
                Sample s = base_state(e, tr, pr);
                TabPoint p = tab_point(t, region, tr, pr, std::log(pr), false);
                double v, h, en;
                tab_props_a(t, p, tr, pr, &v, &h, &en);
                if (check_a) {
                    bad_a = bad_a || s.none || !(rel(v, s.v) <= CHECK_TOL) ||
                            !(std::fabs(h - s.h) <= CHECK_TOL) ||
                            !(std::fabs(en - s.s) <= CHECK_TOL);
                }
                if (check_b) {
                    double vb[PB_COUNT];
                    tab_props_b(gb, p, tr, pr, v, vb);
                    bad_b = bad_b || !transport_close(vb, s);
                }
            }
            if (check_a && !bad_a)
                ga.base_cell[cell] = 0;
            if (check_b && !bad_b)
                gb.base_cell[cell] = 0;
            if (check_a && bad_a)
                kept[i]++;
        }
    });
    for (int i = 0; i < na - 1; i++)
        *failed += kept[i];
}

// The (tr) range of an inverse region at pr, and its (T, P) region.
static int inverse_range(const TabTables &t, int inv, double pr, double lnpr, double *lo,
                         double *hi)
{
    double tsat = 1;
    if (pr < t.pr_csat) {
        TabAt at = tab_at(t.sat_p.a, std::sqrt(std::max(t.ln_pr_csat - lnpr, 0.0)));
        tab_line_eval(t.sat_p, at, SP_T, 1, &tsat);
    }
    switch (inv) {
    case INV_LIQ: *lo = t.tr_min, *hi = std::min(tsat, 1.0); return REG_LIQ;
    case INV_VAP: *lo = std::min(tsat, 1.0), *hi = 1; return REG_VAP;
    default: *lo = 1, *hi = t.tr_max; return REG_SUP;
    }
}

bool tab_solve_t(const TabTables &t, int region, int prop, double pr, double lnpr,
                 double target, double lo, double hi, double guess, double *tr,
                 double out[3] = nullptr, bool *held = nullptr);

static double prop_at(const TabTables &t, int region, int prop, double tr, double pr,
                      double lnpr)
{
    double v, h, s;
    tab_props_a(t, tab_point(t, region, tr, pr, lnpr, false), tr, pr, &v, &h, &s);
    return prop == PA_H ? h : s;
}

// Which cells of an inverse grid give the state itself: where at the points of the
// cells' own check the (T, P) patches at its tr give back the h (or s) it was read for
// within 2e-7 of R Tc (or R), a fifth of the round trip the tables owe, and its volume
// (relative) and other value (of R or R Tc) agree with the solve on those patches to 1e-6,
// a tenth of what they owe their base, at a state the tables hold (not in a cell left to
// the base).
static const double DIRECT_BACK = 2e-7, DIRECT_V = 1e-6, DIRECT_OTHER = 1e-6;

static void check_inverse(const TabTables &t, TabInverse &inv, int r, int prop)
{
    TabGrid &g = inv.t[r];
    int nb = g.b.n - 1;
    parallel_rows(g.a.n - 1, [&](int i) {
        for (int j = 0; j < nb; j++) {
            // a corner without a state (its solve failed) leaves the cell to the solve
            bool ok = !std::isnan(tab_node(g, i, j, IV_V) + tab_node(g, i + 1, j, IV_V) +
                                  tab_node(g, i, j + 1, IV_V) + tab_node(g, i + 1, j + 1, IV_V));
            for (int q = 0; q < 3 && ok; q++) {
                double lnpr = g.a.lo + (i + CHECK_AT[q][0]) * g.a.step;
                double eta = g.b.lo + (j + CHECK_AT[q][1]) * g.b.step, pr = std::exp(lnpr);
                double lo, hi, e[2], val[IV_COUNT], tr, out[3];
                bool held;
                int region = inverse_range(t, r, pr, lnpr, &lo, &hi);
                tab_line_eval(inv.edges, tab_at(inv.edges.a, lnpr), 2 * r, 2, e);
                tab_grid_eval(g, tab_at(g.a, lnpr), tab_at(g.b, eta), 0, IV_COUNT, val);
                double target = e[0] + eta * (e[1] - e[0]);
                ok = tab_solve_t(t, region, prop, pr, lnpr, target, lo, hi, val[IV_T], &tr,
                                 out, &held) && held;
                if (!ok)
                    break;
                double v = tab_held_volume(region, out[0], tr, pr);
                double other = prop == PA_H ? out[2] : out[1];
                double back = prop_at(t, region, prop, val[IV_T], pr, lnpr);
                ok = std::fabs(back - target) <= DIRECT_BACK &&
                     std::fabs(val[IV_V] - v) <= DIRECT_V * std::fabs(v) &&
                     std::fabs(val[IV_OTHER] - other) <= DIRECT_OTHER;
            }
            g.base_cell[(size_t)i * nb + j] = ok ? 0 : 1;
        }
    });
}

static void build_inverse(TabTables &t, TabInverse &inv, int prop)
{
    TabLine &ed = inv.edges;
    tab_axis(&ed.a, t.ln_pr_min, t.ln_pr_max, N_EDGES);
    ed.np = 2 * INV_COUNT;
    ed.data.assign((size_t)N_EDGES * ed.np * 2, 0.0);
    for (int i = 0; i < N_EDGES; i++) {
        double lnpr = ed.a.lo + i * ed.a.step, pr = std::exp(lnpr);
        for (int r = 0; r < INV_COUNT; r++) {
            double lo, hi;
            int region = inverse_range(t, r, pr, lnpr, &lo, &hi);
            ed.data[((size_t)i * ed.np + 2 * r) * 2] = prop_at(t, region, prop, lo, pr, lnpr);
            ed.data[((size_t)i * ed.np + 2 * r + 1) * 2] =
                prop_at(t, region, prop, hi, pr, lnpr);
        }
    }
    tab_line_fit(ed);
    for (int r = 0; r < INV_COUNT; r++) {
        TabGrid &g = inv.t[r];
        tab_axis(&g.a, t.ln_pr_min, r == INV_VAP ? t.ln_pr_csat : t.ln_pr_max, N_INV_P);
        tab_axis(&g.b, 0, 1, N_INV_E);
        tab_grid_alloc(g, IV_COUNT);
        parallel_rows(g.a.n, [&](int i) {
            double lnpr = g.a.lo + i * g.a.step, pr = std::exp(lnpr);
            double lo, hi, e[2];
            int region = inverse_range(t, r, pr, lnpr, &lo, &hi);
            tab_line_eval(ed, tab_at(ed.a, lnpr), 2 * r, 2, e);
            for (int j = 0; j < g.b.n; j++) {
                double eta = g.b.lo + j * g.b.step, tr, out[3];
                double target = e[0] + eta * (e[1] - e[0]);
                // along a row T rises smoothly with eta: the last two nodes' line starts
                // the solve close to its root
                double guess = j >= 2 ? 2 * tab_node(g, i, j - 1, IV_T) - tab_node(g, i, j - 2, IV_T)
                                      : lo + eta * (hi - lo);
                bool found = tab_solve_t(t, region, prop, pr, lnpr, target, lo, hi, guess, &tr,
                                         out);
                if (!found)
                    tr = lo + eta * (hi - lo);
                tab_node(g, i, j, IV_T) = tr;
                // a node without a state spoils its cells' check, and so they give none
                tab_node(g, i, j, IV_V) = !found ? NAN : tab_held_volume(region, out[0], tr, pr);
                tab_node(g, i, j, IV_OTHER) = !found ? NAN : prop == PA_H ? out[2] : out[1];
            }
        });
        tab_grid_fit(g);
        check_inverse(t, inv, r, prop);
    }
}

const char *tab_build(SubstanceModel &model, const Substance &s, const ModelHooks &hooks,
                      const Molecule &molecule)
{
    int method = model.method;
    auto t = std::make_shared<TabTables>();
    if (const char *msg = model_build(t->base, s, hooks, method_index(method_table[method]->base),
                                      molecule))
        return msg;
    const SubstanceModel &b = t->base;
    t->tr_min = b.tr_min, t->tr_max = b.tr_max;
    t->pr_min = b.pr_min, t->pr_max = b.pr_max;
    t->ln_pr_min = std::log(t->pr_min), t->ln_pr_max = std::log(t->pr_max);
    t->rt_pr_min = std::sqrt(t->pr_min);
    t->tau_max = std::sqrt(1 - t->tr_min);
    ModelEval e(b);
    t->pr_csat = sat_pressure(e, 1.0);
    t->ln_pr_csat = std::log(t->pr_csat);
    t->vr_crit = critical_volume(e);
    build_saturation(*t);
    long band = 0, failed = 0;
    for (int r = 0; r < REG_COUNT; r++)
        build_region(*t, r, &band, &failed);
    build_inverse(*t, t->inv_h, PA_H);
    build_inverse(*t, t->inv_s, PA_S);

    TabCensus &c = t->census;
    c.band_cells = band, c.failed_cells = failed, c.cells = 0, c.nodes = 0, c.bytes = 0;
    auto count = [&](const TabGrid &g, bool cells) {
        if (cells)
            c.cells += (long)g.base_cell.size();
        c.nodes += (long)g.a.n * g.b.n;
        c.bytes += (double)g.data.size() * sizeof(double) + (double)g.base_cell.size();
    };
    for (int r = 0; r < REG_COUNT; r++)
        count(t->a[r], true), count(t->b[r], false);
    for (int r = 0; r < INV_COUNT; r++)
        count(t->inv_h.t[r], false), count(t->inv_s.t[r], false);
    for (const TabLine *l : {&t->sat_t, &t->sat_p, &t->inv_h.edges, &t->inv_s.edges})
        c.bytes += (double)l->data.size() * sizeof(double);

    // fields every method's build sets: scales, limits, transport scales
    t->stamp = b.tc_abs * 1e3 + b.Pc + 7.0 * b.Zc + 13.0 * b.gas_const + 17.0 * b.h_min +
               19.0 * b.s_max + 23.0 * method + 29.0 * b.tr_min + 31.0 * b.visc_scale +
               37.0 * b.cond_scale + 41.0 * b.h_max + 43.0 * b.pr_min;
    model = b;
    model.method = (unsigned char)method;
    model.data = TabData{t};
    return nullptr;
}

TabCensus tab_census(const SubstanceModel &model)
{
    const TabData *d = std::get_if<TabData>(&model.data);
    return d && d->tables ? d->tables->census : TabCensus{0, 0, 0, 0, 0};
}

const SubstanceModel &tab_base(const ModelEval &model)
{
    return tab_of(model).tables->base;
}
