// The routines of the tabular methods. A state comes from the patches where the tables
// hold it and from the base record everywhere else: outside the base's range, in the band
// about the critical point, in a cell that failed its check at the build. The (P, h) and
// (P, s) states start from the inverse tables and finish by Newton's method on the (T, P)
// patches themselves, so that they and the (T, P) states agree to rounding.
#include "model/tab_internal.h"
#include <algorithm>
#include <cmath>

// The saturation curve is left to the base above this tr, where the volumes meet.
static const double SAT_TR_MAX = 0.995;

static const TabTables &tables(const ModelEval &model)
{
    return *tab_of(model).tables;
}

// Which side of the curve pr lies on at a tr below Tc, psf the fitted curve's pressure
// there (rs squared) and lnps the curve's own logarithm: by psf wherever the two cannot
// disagree, by the curve itself (an exponential) only within their largest difference.
static int side_of_curve(const TabTables &t, double pr, double psf, double lnps)
{
    double d = pr - psf;
    if (std::fabs(d) > t.ps_fit_tol * psf)
        return d > 0 ? REG_LIQ : REG_VAP;
    return pr > std::exp(lnps) ? REG_LIQ : REG_VAP;
}

TabPoint tab_point(const TabTables &t, int region, double tr, double pr, double lnpr,
                   bool rates)
{
    TabPoint p;
    p.region = region;
    p.dadt = p.dbdt = 0;
    p.lnpr = lnpr;
    p.lnps = p.psf = p.vl = p.zv = 0;
    const TabGrid &g = t.a[region];
    if (region == REG_SUP) {
        double a = std::sqrt(std::max(tr - 1, 0.0));
        p.a = tab_at(g.a, a);
        p.b = tab_at(g.b, lnpr);
        if (rates)
            p.dadt = 0.5 / std::max(a, 1e-12);
        return p;
    }
    double tau = std::sqrt(std::max(1 - tr, 0.0));
    // the curve read once for the coordinates and for the dome test of the point
    double sat[4], drs = 0;
    TabAt at = tab_at(t.sat_t.a, tau);
    tab_line_eval(t.sat_t, at, ST_LNP, 3, sat);
    if (rates)
        tab_line_eval(t.sat_t, at, ST_RS, 1, &sat[ST_RS], &drs);
    else
        tab_line_eval(t.sat_t, at, ST_RS, 1, &sat[ST_RS]);
    double rs = sat[ST_RS];
    p.lnps = sat[ST_LNP];
    p.psf = rs * rs;
    p.vl = sat[ST_VL];
    p.zv = sat[ST_ZV];
    double xi, dxi = 0;
    if (region == REG_LIQ) {
        double ps = p.psf, span = t.pr_max - ps;
        double q = std::max(pr - ps, 0.0) / span;
        xi = std::sqrt(q);
        if (rates)
            dxi = (q - 1) / (2 * std::max(xi, 1e-9) * span) * 2 * rs * drs;   // by tau
    } else {
        double span = std::max(rs - t.rt_pr_min, 1e-300);
        xi = (std::sqrt(pr) - t.rt_pr_min) / span;
        if (rates)
            dxi = -xi * drs / span;   // by tau
    }
    xi = std::min(1.0, std::max(0.0, xi));
    p.a = tab_at(g.a, tau);
    p.b = tab_at(g.b, xi);
    if (rates) {
        double dtau = -0.5 / std::max(tau, 1e-12);
        p.dadt = dtau;
        p.dbdt = dxi * dtau;
    }
    return p;
}

void tab_props_a(const TabTables &t, const TabPoint &p, double tr, double pr, double *v,
                 double *h, double *s, double *dhdt, double *dsdt)
{
    const TabGrid &g = t.a[p.region];
    double val[PA_COUNT], da[PA_COUNT], db[PA_COUNT];
    bool rates = dhdt || dsdt;
    tab_grid_eval(g, p.a, p.b, 0, PA_COUNT, val, rates ? da : nullptr, rates ? db : nullptr);
    *v = tab_volume(p.region, val[PA_V], tr, pr);
    *h = val[PA_H];
    *s = p.region == REG_VAP ? val[PA_S] - p.lnpr : val[PA_S];
    if (dhdt)
        *dhdt = da[PA_H] * p.dadt + db[PA_H] * p.dbdt;
    if (dsdt)
        *dsdt = da[PA_S] * p.dadt + db[PA_S] * p.dbdt;
}

void tab_props_b(const TabGrid &g, const TabPoint &p, double tr, double pr, double v,
                 double out[PB_COUNT])
{
    tab_grid_eval(g, p.a, p.b, 0, PB_COUNT, out);
    out[PB_D] = std::exp(out[PB_D]);
    out[PB_K] = std::exp(out[PB_K]);
    out[PB_DPDV] = p.region == REG_VAP ? -out[PB_DPDV] * pr / v : -std::exp(out[PB_DPDV]);
    if (p.region != REG_LIQ)
        out[PB_DPDT] *= pr / tr;
}

// h (prop PA_H) or s of a one-phase point and its derivative by tr at constant pr: the
// one property and its two rates, no more.
static double prop_rate(const TabTables &t, const TabPoint &p, int prop, double *dfdt)
{
    double f, da, db;
    tab_grid_eval(t.a[p.region], p.a, p.b, prop, 1, &f, &da, &db);
    *dfdt = da * p.dadt + db * p.dbdt;
    return prop == PA_S && p.region == REG_VAP ? f - p.lnpr : f;
}

// Newton's method in tr on the patches of a region at constant pr for h (prop PA_H) or s
// equal to target, kept within [lo, hi] by bisection; out gets v, h, s at the root. Each
// step reads the one property and its rate; v, h and s at the step's end then say whether
// it closed, which from the inverse tables' start it nearly always does at the first.
static bool solve_t(const TabTables &t, int region, int prop, double pr, double lnpr,
                    double target, double lo, double hi, double guess, double *tr,
                    double out[3], TabPoint *at = nullptr)
{
    double T = std::min(hi, std::max(lo, guess)), a = lo, b = hi;
    // a miss of this much is far below the patches' own error, and a few ulps of h
    double tol = 1e-10 * (1 + std::fabs(target));
    {
        // From the inverse tables' start the root is nearly always a step of under a part
        // in 1e7 away. There the patches' v, h and s are their tangents but for the
        // step's square times the curvature of the coordinates in tr (a square root,
        // which bends hard near Tc and near the curve): where that is below the
        // tolerance, the step ends at the state, read with all three rates at the start.
        TabPoint p = tab_point(t, region, T, pr, lnpr, true);
        const TabGrid &g = t.a[region];
        double val[PA_COUNT], da[PA_COUNT], db[PA_COUNT], rate[PA_COUNT];
        tab_grid_eval(g, p.a, p.b, 0, PA_COUNT, val, da, db);
        for (int k = 0; k < PA_COUNT; k++)
            rate[k] = da[k] * p.dadt + db[k] * p.dbdt;
        double f = val[prop] - (prop == PA_S && region == REG_VAP ? p.lnpr : 0) - target;
        double dT = -f / rate[prop];
        double ua = std::fabs(g.a.lo + (p.a.i + p.a.t) * g.a.step);
        double ub = std::fabs(g.b.lo + (p.b.i + p.b.t) * g.b.step);
        double bend = std::fabs(p.dadt) * (1 + 1 / std::max(ua, 1e-300)) +
                      std::fabs(p.dbdt) * (1 + 1 / std::max(ub, 1e-300)) + 1 / T;
        if (std::fabs(f * dT) * bend <= tol && T + dT >= lo && T + dT <= hi) {
            double next = T + dT;
            out[0] = tab_volume(region, val[PA_V] + rate[PA_V] * dT, next, pr);
            double hh = val[PA_H] + rate[PA_H] * dT, ss = val[PA_S] + rate[PA_S] * dT;
            out[1] = prop == PA_H ? target : hh;
            out[2] = prop == PA_S ? target : region == REG_VAP ? ss - p.lnpr : ss;
            *tr = next;
            if (at)
                *at = p;   // the cell whose patch gave the state: the one to ask about the base
            return true;
        }
    }
    for (int it = 0; it < 40; it++) {
        TabPoint p = tab_point(t, region, T, pr, lnpr, true);
        double df, f = prop_rate(t, p, prop, &df) - target;
        if (f > 0)
            b = T;
        else
            a = T;
        double next = T - f / df;
        if (!(next > a && next < b))
            next = 0.5 * (a + b);
        TabPoint q = tab_point(t, region, next, pr, lnpr, false);
        tab_props_a(t, q, next, pr, &out[0], &out[1], &out[2]);
        double miss = (prop == PA_H ? out[1] : out[2]) - target;
        bool still = std::fabs(next - T) > 1e-10 * T && b - a > 1e-15 * T;
        T = next;
        if (std::fabs(miss) <= tol || !still) {
            *tr = T;
            if (at)
                *at = q;
            return std::fabs(miss) <= 1e-9 * (1 + std::fabs(target));
        }
    }
    return false;
}

// A node's value and a-slope on the isobar at b (basis wb across the b-cell), c the node's
// coefficients of one property and np4 the stride to the next node in b.
static inline void at_isobar(const double *c, const TabBasis &wb, size_t np4, double *f,
                             double *slope)
{
    *f = wb.v0 * c[0] + wb.d0 * c[2] + wb.v1 * c[np4] + wb.d1 * c[np4 + 2];
    *slope = wb.v0 * c[1] + wb.d0 * c[3] + wb.v1 * c[np4 + 1] + wb.d1 * c[np4 + 3];
}

// Above Tc at constant pr the patch coordinate b is ln pr: along the isobar a cell's patch
// is a cubic in its fraction t across a = sqrt(tr - 1), whose four coefficients come from
// the cell's corners once. Its root for h (prop PA_H) or s equal to target, from the
// guess's cell and moving to the neighbour the values point to; the state at the root's
// temperature then from the patches as the (T, P) routines read it, in out (v, h, s), and
// its point in *at. False where that finds no root (the general solve then tries).
static bool solve_sup(const TabTables &t, int prop, double pr, double lnpr, double target,
                      double guess, double *tr, double out[3], TabPoint *at)
{
    const TabGrid &g = t.a[REG_SUP];
    TabAt bt = tab_at(g.b, lnpr);
    TabBasis wb = tab_basis(bt.t);
    TabAt ct = tab_at(g.a, std::sqrt(std::max(guess - 1, 0.0)));
    int i = ct.i, came = 0;
    double x = ct.t;
    size_t np4 = (size_t)g.np * 4;
    for (int moves = 0; moves < 4; moves++) {
        // the value and the a-slope at both nodes of the cell, at this b
        const double *c0 = &g.data[((size_t)i * g.b.n + bt.i) * np4 + prop * 4];
        const double *c1 = c0 + (size_t)g.b.n * np4;
        double f0, s0, f1, s1;
        at_isobar(c0, wb, np4, &f0, &s0);
        at_isobar(c1, wb, np4, &f1, &s1);
        // as a cubic in x: k0 + k1 x + k2 x^2 + k3 x^3 - target
        double k0 = f0 - target, k1 = s0, k2 = 3 * (f1 - f0) - 2 * s0 - s1,
               k3 = 2 * (f0 - f1) + s0 + s1;
        double g0 = k0, g1 = k0 + k1 + k2 + k3;
        if (g0 > 0 || g1 < 0) {
            // the root lies in a neighbour (h and s rise with T); never back where it came from
            int step = g0 > 0 ? -1 : 1;
            if (step == -came || i + step < 0 || i + step > g.a.n - 2)
                return false;
            i += step, came = step;
            x = step > 0 ? 0 : 1;
            continue;
        }
        // Newton's method on the cubic, kept in the cell by bisection, to a tenth of the
        // general solve's tolerance (the state at the root is checked against it below)
        double lo = 0, hi = 1, tol = 1e-11 * (1 + std::fabs(target));
        for (int it = 0; it < 60; it++) {
            double gx = k0 + x * (k1 + x * (k2 + x * k3));
            if (std::fabs(gx) <= tol)
                break;
            if (gx > 0)
                hi = x;
            else
                lo = x;
            double d = k1 + x * (2 * k2 + 3 * k3 * x), next = x - gx / d;
            bool newton = next > lo && next < hi;
            if (!newton)
                next = 0.5 * (lo + hi);
            // a Newton step this short leaves an error of about its square
            bool converged = newton && std::fabs(next - x) <= 1e-9;
            x = next;
            if (converged || hi - lo <= 1e-15)
                break;
        }
        double a = g.a.lo + (i + x) * g.a.step;
        double T = std::min(t.tr_max, 1 + a * a);
        TabPoint q;
        if (T < t.tr_max) {
            // v, h and s at the root on the same isobar's cubics of the cell, which are
            // the patches there: the point need not be found again
            q.region = REG_SUP;
            q.a = {i, x};
            q.b = bt;
            q.dadt = q.dbdt = 0;
            q.lnpr = lnpr;
            q.lnps = q.psf = q.vl = q.zv = 0;
            TabBasis wa = tab_basis(x);
            const double *d0 = &g.data[((size_t)i * g.b.n + bt.i) * np4];
            const double *d1 = d0 + (size_t)g.b.n * np4;
            for (int k = 0; k < 3; k++, d0 += 4, d1 += 4) {
                double e0, r0, e1, r1;
                at_isobar(d0, wb, np4, &e0, &r0);
                at_isobar(d1, wb, np4, &e1, &r1);
                out[k] = wa.v0 * e0 + wa.d0 * r0 + wa.v1 * e1 + wa.d1 * r1;
            }
            out[PA_V] = tab_volume(REG_SUP, out[PA_V], T, pr);
        } else {
            q = tab_point(t, REG_SUP, T, pr, lnpr, false);
            tab_props_a(t, q, T, pr, &out[0], &out[1], &out[2]);
        }
        double miss = (prop == PA_H ? out[1] : out[2]) - target;
        if (!(std::fabs(miss) <= 1e-9 * (1 + std::fabs(target))))
            return false;
        *tr = T;
        *at = q;
        return true;
    }
    return false;
}

static bool in_range(const TabTables &t, double tr, double pr);

bool tab_solve_t(const TabTables &t, int region, int prop, double pr, double lnpr,
                 double target, double lo, double hi, double guess, double *tr,
                 double out[3], bool *held)
{
    double o[3];
    TabPoint p;
    if (!out)
        out = o;
    bool found = (region == REG_SUP && solve_sup(t, prop, pr, lnpr, target, guess, tr, out, &p)) ||
                 solve_t(t, region, prop, pr, lnpr, target, lo, hi, guess, tr, out, &p);
    if (held)
        *held = found && in_range(t, *tr, pr) && !tab_grid_base(t.a[region], p.a, p.b);
    return found;
}

// ---- saturation -------------------------------------------------------------------------

static bool sat_tabulated(const TabTables &t, double tr)
{
    return tr >= t.tr_min && tr <= SAT_TR_MAX;
}

static double sat_value(const TabTables &t, double tr, int p)
{
    double v;
    tab_line_eval(t.sat_t, tab_at(t.sat_t.a, std::sqrt(1 - tr)), p, 1, &v);
    return v;
}

double tab_sat_pressure(const ModelEval &model, double tr)
{
    const TabTables &t = tables(model);
    return sat_tabulated(t, tr) ? std::exp(sat_value(t, tr, ST_LNP)) : sat_pressure(t.base, tr);
}

double tab_sat_liquid_volume(const ModelEval &model, double tr)
{
    const TabTables &t = tables(model);
    return sat_tabulated(t, tr) ? sat_value(t, tr, ST_VL) : sat_liquid_volume(t.base, tr);
}

double tab_sat_vapour_volume(const ModelEval &model, double tr)
{
    const TabTables &t = tables(model);
    if (!sat_tabulated(t, tr))
        return sat_vapour_volume(t.base, tr);
    double v[3];
    tab_line_eval(t.sat_t, tab_at(t.sat_t.a, std::sqrt(1 - tr)), ST_LNP, 3, v);
    return v[ST_ZV] * tr / std::exp(v[ST_LNP]);
}

bool tab_sat_state(const ModelEval &model, double tr, double *pr, double *vl, double *vv)
{
    const TabTables &t = tables(model);
    if (!sat_tabulated(t, tr))
        return false;
    // one reading of the curve: ln P, the liquid's volume and the vapour's Z, as the three
    // routines above read them one at a time
    double v[3];
    tab_line_eval(t.sat_t, tab_at(t.sat_t.a, std::sqrt(1 - tr)), ST_LNP, 3, v);
    *pr = std::exp(v[ST_LNP]);
    *vl = v[ST_VL];
    *vv = v[ST_ZV] * tr / *pr;
    return true;
}

// The saturation state at pr from the curve in sigma; false where the base answers.
static bool sat_at_p(const TabTables &t, double pr, double lnpr, double v[SP_COUNT])
{
    if (!(pr >= t.pr_min && pr < t.pr_csat))
        return false;
    TabAt at = tab_at(t.sat_p.a, std::sqrt(std::max(t.ln_pr_csat - lnpr, 0.0)));
    tab_line_eval(t.sat_p, at, 0, SP_COUNT, v);
    return v[SP_T] <= SAT_TR_MAX;
}

double tab_sat_temperature(const ModelEval &model, double pr)
{
    const TabTables &t = tables(model);
    double v[SP_COUNT];
    return sat_at_p(t, pr, std::log(pr), v) ? v[SP_T] : sat_temperature(t.base, pr);
}

// ---- one-phase states -------------------------------------------------------------------

// Where the tables answer a one-phase state: the base's range, less the critical band and
// the last temperatures below Tc, where the saturation curve is the base's.
static bool in_range(const TabTables &t, double tr, double pr)
{
    return tr >= t.tr_min && tr <= t.tr_max && pr >= t.pr_min && pr <= t.pr_max &&
           (tr >= 1 || tr <= SAT_TR_MAX) && !tab_in_critical_band(tr, pr);
}

static double quality_outside(const TabTables &t, double vr)
{
    return vr > t.vr_crit ? 1e9 : -1e9;
}

// The saturation curve at a one-phase state's tr, read once for its region, its patch
// and its dome test: the point carries the curve there.
struct Here {
    int region;
    TabPoint p;
};

static Here here(const TabTables &t, double tr, double pr)
{
    Here h;
    if (tr >= 1) {
        h.region = REG_SUP;
        h.p = tab_point(t, REG_SUP, tr, pr, std::log(pr), false);
        return h;
    }
    // the curve first, for the side of it pr is on; then the patch of that side
    double tau = std::sqrt(1 - tr), sat[4];
    TabAt at = tab_at(t.sat_t.a, tau);
    tab_line_eval(t.sat_t, at, ST_LNP, 4, sat);
    double rs = sat[ST_RS], psf = rs * rs;
    h.region = side_of_curve(t, pr, psf, sat[ST_LNP]);
    TabPoint &p = h.p;
    p.region = h.region;
    p.dadt = p.dbdt = 0;
    p.lnps = sat[ST_LNP];
    p.psf = psf;
    p.vl = sat[ST_VL];
    p.zv = sat[ST_ZV];
    double xi;
    if (h.region == REG_LIQ) {
        xi = std::sqrt(std::max(pr - psf, 0.0) / (t.pr_max - psf));
        p.lnpr = 0;   // not read
    } else {
        xi = (std::sqrt(pr) - t.rt_pr_min) / std::max(rs - t.rt_pr_min, 1e-300);
        p.lnpr = std::log(pr);
    }
    const TabGrid &g = t.a[h.region];
    p.a = tab_at(g.a, tau);
    p.b = tab_at(g.b, std::min(1.0, std::max(0.0, xi)));
    return h;
}

// The dome test of (tr, vr, pr): 1 in the dome at the saturation pressure, 0 one-phase
// on the side of the curve pr is on, -1 for the base to answer (in the dome off the
// curve, where the base weighs its ends at pr; or a volume on the other side of the dome
// from pr's region). In the dome *x and *vv get the quality and the vapour's saturated
// volume. The curve's own pressure (an exponential) only where vr could lie in the dome:
// the fitted one bounds the vapour's volume from above.
static int dome_test(const TabTables &t, const Here &hr, double tr, double vr, double pr,
                     double *x, double *vv = nullptr)
{
    if (tr >= 1)
        return 0;
    const TabPoint &p = hr.p;
    if (p.vl <= vr && vr <= p.zv * tr / p.psf * (1 + t.ps_fit_tol)) {
        double ps = std::exp(p.lnps), v_v = p.zv * tr / ps;
        if (vr <= v_v && p.vl < v_v) {
            *x = (vr - p.vl) / (v_v - p.vl);
            if (vv)
                *vv = v_v;
            return std::fabs(pr - ps) <= 1e-9 * ps ? 1 : -1;
        }
    }
    return (hr.region == REG_LIQ) == (vr < p.vl) ? 0 : -1;
}

// The one-phase state kept in the view for the calls that follow at the same (tr, pr).
static void keep(const ModelEval &model, const TabTables &t, double tr, double pr, double v,
                 double h, double s)
{
    model.tab_memo = {&t, t.stamp, tr, pr, v, h, s, false, 0, 0};
}

// v, h, s of the one-phase (tr, pr) from the patches, or false where the base answers;
// kept in the view for the call that follows where the tables' own volume passes the dome
// test, so that a caloric call with that volume may take the state as it is.
static bool one_phase_a(const ModelEval &model, const TabTables &t, const Here &hr,
                        double tr, double pr, double *v, double *h, double *s)
{
    auto &m = model.tab_memo;
    if (m.tables == &t && m.stamp == t.stamp && m.tr == tr && m.pr == pr) {
        *v = m.v, *h = m.h, *s = m.s;
        return true;
    }
    if (tab_grid_base(t.a[hr.region], hr.p.a, hr.p.b))
        return false;
    tab_props_a(t, hr.p, tr, pr, v, h, s);
    double q;
    if (dome_test(t, hr, tr, *v, pr, &q) == 0)
        keep(model, t, tr, pr, *v, *h, *s);
    return true;
}

bool tab_hs_1phase(const ModelEval &model, double tr, double vr, double pr, double *h,
                   double *s)
{
    const TabTables &t = tables(model);
    // the state this view last gave, with its own volume: a check of a (P, h) or (P, s)
    // state the tables just solved reads it back as it is
    auto &m = model.tab_memo;
    if (m.tables == &t && m.stamp == t.stamp && m.tr == tr && m.pr == pr && m.v == vr) {
        *h = m.h, *s = m.s;
        return true;
    }
    if (!in_range(t, tr, pr))
        return false;
    Here hr = here(t, tr, pr);
    double q = 0, v;
    return dome_test(t, hr, tr, vr, pr, &q) == 0 && one_phase_a(model, t, hr, tr, pr, &v, h, s) &&
           std::fabs(v - vr) <= 1e-4 * vr;
}

double tab_volume_tp(const ModelEval &model, double tr, double pr)
{
    const TabTables &t = tables(model);
    if (in_range(t, tr, pr)) {
        double v, h, s;
        if (one_phase_a(model, t, here(t, tr, pr), tr, pr, &v, &h, &s))
            return v;
    }
    return volume_tp(t.base, tr, pr);
}

void tab_caloric_tvp(const ModelEval &model, double tr, double vr, double pr, double *h,
                     double *s, double *x)
{
    const TabTables &t = tables(model);
    // the state a volume_tp of this view just gave, with its own volume
    auto &m = model.tab_memo;
    if (m.tables == &t && m.stamp == t.stamp && m.tr == tr && m.pr == pr && m.v == vr) {
        *h = m.h, *s = m.s, *x = quality_outside(t, vr);
        return;
    }
    if (in_range(t, tr, pr)) {
        Here hr = here(t, tr, pr);
        double q = 0, v;
        int dome = dome_test(t, hr, tr, vr, pr, &q);
        if (dome == 1) {
            double e[4];
            tab_line_eval(t.sat_t, tab_at(t.sat_t.a, std::sqrt(1 - tr)), ST_HL, 4, e);
            *h = e[0] + q * (e[1] - e[0]);
            *s = e[2] + q * (e[3] - e[2]);
            *x = q;
            return;
        }
        // a volume far from the tables' own at (tr, pr) is a caller's state that is no
        // (T, P) state of the base
        if (dome == 0 && one_phase_a(model, t, hr, tr, pr, &v, h, s) &&
            std::fabs(v - vr) <= 1e-4 * vr) {
            *x = quality_outside(t, vr);
            return;
        }
    }
    caloric_tvp_d(t.base, tr, vr, pr, h, s, x);
}

// The branches of tab_caloric_tvp, for the phase and quality alone: the two must agree.
DomeSplit tab_dome_split(const ModelEval &model, double tr, double vr, double pr)
{
    const TabTables &t = tables(model);
    double side = quality_outside(t, vr);
    if (in_range(t, tr, pr)) {
        Here hr = here(t, tr, pr);
        double q = 0, vv = 0, v, h, s;
        int dome = dome_test(t, hr, tr, vr, pr, &q, &vv);
        if (dome == 1)
            return {true, side > 0 ? 1 : -1, q, hr.p.vl, vv};
        if (dome == 0 && one_phase_a(model, t, hr, tr, pr, &v, &h, &s) &&
            std::fabs(v - vr) <= 1e-4 * vr)
            return {false, side > 0 ? 1 : -1, side, 0, 0};
    }
    // the base's, as its caloric_tvp_d gives the quality
    DomeSplit d = dome_split(t.base, tr, vr, pr);
    if (method_ops(t.base).holds_floats)
        d.x = (double)(float)d.x;
    return d;
}

void tab_transport_tvp(const ModelEval &model, double tr, double vr, double pr, double *cp,
                       double *cv, double *d, double *k)
{
    const TabTables &t = tables(model);
    if (in_range(t, tr, pr)) {
        Here hr = here(t, tr, pr);
        double q = 0, v, h, s;
        int dome = dome_test(t, hr, tr, vr, pr, &q);
        if (dome == 1) {
            double e[8];
            tab_line_eval(t.sat_t, tab_at(t.sat_t.a, std::sqrt(1 - tr)), ST_CPL, 8, e);
            double *out[4] = {cp, cv, d, k};
            for (int i = 0; i < 4; i++)
                *out[i] = e[i] + q * (e[4 + i] - e[i]);
            return;
        }
        if (dome == 0 && one_phase_a(model, t, hr, tr, pr, &v, &h, &s) &&
            std::fabs(v - vr) <= 1e-4 * vr) {
            const TabGrid &g = t.b[hr.region];
            if (tab_grid_base(g, hr.p.a, hr.p.b)) {
                // A (T, P) state whose volume came from the tables: the base's own volume
                // there, since a liquid's cp follows the smallest change of it.
                transport_tvp_d(t.base, tr, volume_tp(t.base, tr, pr), pr, cp, cv, d, k);
                return;
            }
            double vb[PB_COUNT];
            tab_props_b(g, hr.p, tr, pr, v, vb);
            *cp = vb[PB_CP], *cv = vb[PB_CV], *d = vb[PB_D], *k = vb[PB_K];
            // the equation's rates of the same state, for the sound speed and the
            // derivatives that follow in the view
            auto &m = model.tab_memo;
            if (m.tables == &t && m.stamp == t.stamp && m.tr == tr && m.pr == pr && m.v == vr) {
                m.rates = true;
                m.dpdv = vb[PB_DPDV];
                m.dpdt = vb[PB_DPDT];
            }
            return;
        }
    }
    transport_tvp_d(t.base, tr, vr, pr, cp, cv, d, k);
}

// ---- (P, h) and (P, s) ------------------------------------------------------------------

// A state a (P, h) or (P, s) solve found, kept in the view as one_phase_a keeps a (T, P)
// state: where its point is the one the (T, P) routines read at (tr, pr) (the region the
// curve at tr gives pr) and its volume passes their dome test, so that what the view gives
// back for it is what they would have computed.
static void remember(const ModelEval &model, const TabTables &t, const TabPoint &p, double tr,
                     double pr, const double out[3])
{
    int region = tr >= 1 ? REG_SUP : side_of_curve(t, pr, p.psf, p.lnps);
    if (region != p.region)
        return;
    double q;
    if (region != REG_SUP && dome_test(t, Here{region, p}, tr, out[0], pr, &q) != 0)
        return;
    keep(model, t, tr, pr, out[0], out[1], out[2]);
}

// The state of (pr, h) (prop PA_H) or (pr, s); false where the base must answer. out gets
// v, h, s; *start the tables' temperature where they found it in a cell left to the base,
// else -1.
static bool state_from(const ModelEval &model, const TabTables &t, int prop, double pr,
                       double given, double *tr, double *x, double out[3], double *start)
{
    *start = -1;
    if (!(pr >= t.pr_min && pr <= t.pr_max))
        return false;
    double lnpr = std::log(pr);
    const TabInverse &inv = prop == PA_H ? t.inv_h : t.inv_s;
    TabAt at_e = tab_at(inv.edges.a, lnpr);
    double edges[2 * INV_COUNT];
    tab_line_eval(inv.edges, at_e, 0, 2 * INV_COUNT, edges);
    int first;
    double sp[SP_COUNT];
    if (pr < t.pr_csat) {
        if (!sat_at_p(t, pr, lnpr, sp)) {
            // Close below the critical pressure the curve is the base's: its ends decide
            // the dome, which is the base's to answer; the one-phase states about it
            // are still the tables'.
            if (!(pr >= t.pr_min))
                return false;
            ModelEval e(t.base);
            double q;
            sp[SP_T] = sat_temperature(e, pr);
            sp[SP_VL] = sat_liquid_volume(e, sp[SP_T]);
            double vv = sat_vapour_volume(e, sp[SP_T]);
            sp[SP_ZV] = pr * vv / sp[SP_T];
            caloric_tvp_d(e, sp[SP_T], sp[SP_VL], pr, &sp[SP_HL], &sp[SP_SL], &q);
            caloric_tvp_d(e, sp[SP_T], vv, pr, &sp[SP_HV], &sp[SP_SV], &q);
            double lo = prop == PA_H ? sp[SP_HL] : sp[SP_SL];
            double hi = prop == PA_H ? sp[SP_HV] : sp[SP_SV];
            if (!(given < lo || given > hi))
                return false;
        }
        double lo = prop == PA_H ? sp[SP_HL] : sp[SP_SL], hi = prop == PA_H ? sp[SP_HV] : sp[SP_SV];
        if (lo <= given && given <= hi && lo < hi) {
            // In the dome, by the base's curve in P (whose temperatures the base's curve
            // in T need not give back exactly: the program's method fits the two apart).
            double q = (given - lo) / (hi - lo);
            *tr = sp[SP_T];
            *x = q;
            double vv = sp[SP_ZV] * sp[SP_T] / pr;
            out[0] = sp[SP_VL] + q * (vv - sp[SP_VL]);
            out[1] = prop == PA_H ? given : sp[SP_HL] + q * (sp[SP_HV] - sp[SP_HL]);
            out[2] = prop == PA_S ? given : sp[SP_SL] + q * (sp[SP_SV] - sp[SP_SL]);
            return true;
        }
        first = given < lo ? INV_LIQ : given <= edges[2 * INV_VAP + 1] ? INV_VAP : INV_SUP;
    } else {
        first = given <= edges[2 * INV_LIQ + 1] ? INV_LIQ : INV_SUP;
    }
    // The first region by the edges, then its neighbours: an edge's line and the patches
    // may differ in the last digits.
    const int order[3][3] = {{INV_LIQ, INV_VAP, INV_SUP}, {INV_VAP, INV_SUP, INV_LIQ},
                             {INV_SUP, INV_VAP, INV_LIQ}};
    for (int r : order[first]) {
        if (r == INV_VAP && !(pr < t.pr_csat))
            continue;
        double tlo = t.tr_min, thi = 1;
        if (r == INV_SUP)
            tlo = 1, thi = t.tr_max;
        else if (pr < t.pr_csat)
            (r == INV_LIQ ? thi : tlo) = std::min(sp[SP_T], 1.0);
        double lo = edges[2 * r], hi = edges[2 * r + 1];
        double eta_raw = hi > lo ? (given - lo) / (hi - lo) : 0.5;
        double eta = std::min(1.0, std::max(0.0, eta_raw));
        const TabGrid &g = inv.t[r];
        TabAt ia = tab_at(g.a, lnpr), ib = tab_at(g.b, eta);
        int region = r == INV_LIQ ? REG_LIQ : r == INV_VAP ? REG_VAP : REG_SUP;
        // Inside a cell whose check found its values to be the state, and clear of the
        // region's edge on the saturation curve, the state is read off the inverse grid.
        bool clear = region == REG_LIQ   ? eta_raw < 1 - 1e-6
                     : region == REG_VAP ? eta_raw > 1e-6
                                         : true;
        if (eta_raw >= 0 && eta_raw <= 1 && clear && !tab_grid_base(g, ia, ib)) {
            double iv[IV_COUNT];
            tab_grid_eval(g, ia, ib, 0, IV_COUNT, iv);
            *tr = iv[IV_T];
            out[0] = tab_volume(region, iv[IV_V], *tr, pr);
            out[prop == PA_H ? 1 : 2] = given;
            out[prop == PA_H ? 2 : 1] = iv[IV_OTHER];
            *x = quality_outside(t, out[0]);
            keep(model, t, *tr, pr, out[0], out[1], out[2]);
            return true;
        }
        double guess;
        tab_grid_eval(g, ia, ib, 0, 1, &guess);
        TabPoint p;
        if ((region == REG_SUP && solve_sup(t, prop, pr, lnpr, given, guess, tr, out, &p)) ||
            solve_t(t, region, prop, pr, lnpr, given, tlo, thi, guess, tr, out, &p)) {
            // a state the tables do not hold, or hold in a cell left to the base: their
            // temperature starts the base's finish
            if (!in_range(t, *tr, pr) || tab_grid_base(t.a[region], p.a, p.b)) {
                *start = *tr;
                return false;
            }
            *x = quality_outside(t, out[0]);
            remember(model, t, p, *tr, pr, out);
            return true;
        }
    }
    return false;
}

// The base's (P, h) or (P, s) state where the tables leave it to the base. The program's
// own method solves in 4-byte reals and may stop 1e-4 of R Tc short of its own h; a
// one-phase answer of it is finished by the secant method on its forward functions, so
// that the state gives back what it was solved for, as the tables' states do.
// The secant method in tr on the base's forward h (or s) at pr from t0, at most n steps;
// true when it closed to the rounding of the base's h or s (the program's own method gives
// them in 4-byte reals), with the state in *tr, *vr, *other.
static bool base_secant(const TabTables &t, const ModelEval &e, int prop, double pr,
                        double given, double t0, int n, double *tr, double *vr, double *other)
{
    auto miss = [&](double T, double *v, double *oo) {
        double h, s, q;
        *v = volume_tp(e, T, pr);
        caloric_tvp_d(e, T, *v, pr, &h, &s, &q);
        *oo = prop == PA_H ? s : h;
        return (prop == PA_H ? h : s) - given;
    };
    // Closed: within the rounding of a 4-byte h or s (a few units of its last place), and
    // within a part in 2e5 of R Tc or R however large the value; a base in double, to the
    // precision its own solve gives.
    double tol = 1e-9 * (1 + std::fabs(given));
    double closed = method_ops(e).holds_floats
                        ? std::min(1e-7 + 2.5e-7 * std::fabs(given), 5e-6)
                        : tol;
    double v0, o0, f0 = miss(t0, &v0, &o0);
    double t1 = t0, v1 = v0, o1 = o0, f1 = f0;
    // the first step wide enough that the 4-byte values' steps do not spoil the slope
    if (std::fabs(f0) > tol) {
        t1 = t0 * (1 + 1e-5);
        f1 = miss(t1, &v1, &o1);
    }
    double tb = t1, vb = v1, ob = o1, fb = f1;
    if (std::fabs(f0) < std::fabs(f1))
        tb = t0, vb = v0, ob = o0, fb = f0;
    for (int i = 0; i < n && std::fabs(f1) > tol && f1 != f0; i++) {
        double t2 = t1 - f1 * (t1 - t0) / (f1 - f0);
        if (!(t2 >= t.tr_min && t2 <= t.tr_max))
            return false;
        t0 = t1, f0 = f1;
        t1 = t2, f1 = miss(t1, &v1, &o1);
        if (std::fabs(f1) < std::fabs(fb))
            tb = t1, vb = v1, ob = o1, fb = f1;
    }
    if (!(std::fabs(fb) <= closed))
        return false;
    *tr = tb, *vr = vb, *other = ob;
    return true;
}

// The base's (P, h) or (P, s) state where the tables leave it to the base. The program's
// own method solves in 4-byte reals and may stop 1e-4 of R Tc short of its own h; a
// one-phase answer of it is finished by the secant method on its forward functions, so
// that the state gives back what it was solved for, as the tables' states do. Where the
// tables found the state in a cell they leave to the base, their temperature starts
// that secant, and the base's own solve is not needed.
static void base_state(const TabTables &t, int prop, double pr, double given, double guess,
                       double *tr, double *vr, double *x, double *other)
{
    ModelEval e(t.base);
    double o;
    bool rounded = method_ops(t.base).holds_floats;   // a 4-byte solve
    if (guess > 0 && base_secant(t, e, prop, pr, given, guess, rounded ? 3 : 5, tr, vr, &o)) {
        *x = quality_outside(t, *vr);
        if (other)
            *other = o;
        return;
    }
    (prop == PA_H ? state_ph_d : state_ps_d)(e, pr, given, tr, vr, x, &o);
    if (other)
        *other = o;
    if (!rounded || (*x >= 0 && *x <= 1))
        return;
    double t2, v2, o2;
    // where the base has no state of that h, its answer stands
    if (base_secant(t, e, prop, pr, given, *tr, 6, &t2, &v2, &o2)) {
        *tr = t2, *vr = v2;
        *x = quality_outside(t, v2);
        if (other)
            *other = o2;
    }
}

void tab_state_ph(const ModelEval &model, double pr, double h, double *tr, double *vr,
                  double *x, double *s)
{
    const TabTables &t = tables(model);
    double out[3], guess;
    if (state_from(model, t, PA_H, pr, h, tr, x, out, &guess)) {
        *vr = out[0];
        if (s)
            *s = out[2];
        return;
    }
    base_state(t, PA_H, pr, h, guess, tr, vr, x, s);
}

void tab_state_ps(const ModelEval &model, double pr, double s, double *tr, double *vr,
                  double *x, double *h)
{
    const TabTables &t = tables(model);
    double out[3], guess;
    if (state_from(model, t, PA_S, pr, s, tr, x, out, &guess)) {
        *vr = out[0];
        if (h)
            *h = out[1];
        return;
    }
    base_state(t, PA_S, pr, s, guess, tr, vr, x, h);
}

// ---- the 4-byte forms -------------------------------------------------------------------
