// PR-RACKETT saturation: equal fugacities of liquid and vapour, solved by a bracketed
// Newton iteration from the table's starting point, so every state is the equation's own
// to rounding.
#include "model/prr_internal.h"
#include <cmath>

// Closer to the critical point than this the two phases are not told apart.
static const double CRIT_GAP = 1e-9;

static void critical_state(const ModelEval &model, PrrSat *out)
{
    double w = PR_ZC - prr_of(model).shift;
    *out = {1, 0, w, w};
}

static void remember(const ModelEval &model, const PrrSat &s)
{
    PrrMemo &m = model.prr_memo;
    m.sat_tr = s.tr;
    m.sat_lnpr = s.lnpr;
    m.sat_wl = s.wl;
    m.sat_wv = s.wv;
    m.sat_m = prr_of(model).alpha.m;
    m.sat_shift = prr_of(model).shift;
    m.sat_set = true;
}

// The saturation states of a record depend on its alpha function (below Tc) and its
// translation alone.
static bool same_record(const ModelEval &model, const PrrMemo &m)
{
    const PrrAlphaCoef &a = prr_of(model).alpha;
    return m.sat_m == a.m && m.sat_shift == prr_of(model).shift;
}

// The last state solved, when it is this record's and the one asked for (same_input: its
// tr, or its ln pr, is the one given).
static bool recalled(const ModelEval &model, bool same_input, PrrSat *out)
{
    const PrrMemo &m = model.prr_memo;
    if (m.sat_set && same_input && same_record(model, m)) {
        *out = {m.sat_tr, m.sat_lnpr, m.sat_wl, m.sat_wv};
        return true;
    }
    return false;
}

// The roots at (tr, p) and whether the lone root, if only one, is the liquid's.
struct Roots { int n; double z[3]; bool liquid_only; };

static Roots roots_at(const ModelEval &model, double tr, double p)
{
    Roots r;
    r.n = prr_z_roots(model, tr, p, r.z);
    r.liquid_only = r.n == 1 && r.z[0] * tr / p < PR_ZC;
    return r;
}

static void fill(const ModelEval &model, double tr, double lnp, const Roots &r, PrrSat *out)
{
    double p = std::exp(lnp), s = prr_of(model).shift;
    *out = {tr, lnp, r.z[0] * tr / p - s, r.z[2] * tr / p - s};
}

bool prr_sat_solve_t(const ModelEval &model, double tr, double guess, PrrSat *out)
{
    if (tr >= 1 - CRIT_GAP) {
        critical_state(model, out);
        return true;
    }
    double lo = -INFINITY, hi = INFINITY, lnp = dmin(guess, 0.0);
    for (int pass = 0; pass < 200; pass++) {
        double p = std::exp(lnp);
        Roots r = roots_at(model, tr, p);
        double next;
        if (r.n < 3) {
            if (r.liquid_only)
                hi = lnp;
            else
                lo = lnp;
            if (std::isfinite(lo) && std::isfinite(hi))
                next = (lo + hi) / 2;
            else
                next = r.liquid_only ? lnp - 0.5 : lnp + 0.5;
        } else {
            double d = prr_lnphi_z(model, tr, p, r.z[0]) - prr_lnphi_z(model, tr, p, r.z[2]);
            if (d < 0)
                hi = lnp;
            else
                lo = lnp;
            double step = d / (r.z[0] - r.z[2]);
            next = lnp - step;
            if (std::fabs(step) < 1e-11 * dmax(1.0, std::fabs(lnp))) {
                Roots f = roots_at(model, tr, std::exp(next));
                if (f.n == 3)
                    fill(model, tr, next, f, out);
                else
                    fill(model, tr, lnp, r, out);
                return true;
            }
            if (!(next > lo && next < hi))
                next = std::isfinite(lo) && std::isfinite(hi) ? (lo + hi) / 2
                       : std::isfinite(lo)                      ? lo + 0.5
                                                                : hi - 0.5;
        }
        if (std::isfinite(lo) && std::isfinite(hi) && hi - lo < 1e-15)
            return false;
        lnp = dmin(next, 0.0);
    }
    return false;
}

int prr_table_interval(const double *x, double u)
{
    int lo = 0, hi = PRR_SAT_POINTS - 1;
    while (hi - lo > 1) {
        int mid = (lo + hi) / 2;
        if (x[mid] <= u)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

double prr_hermite(double x0, double x1, double y0, double y1, double d0, double d1, double x)
{
    double h = x1 - x0, t = (x - x0) / h, t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * y0 + (t3 - 2 * t2 + t) * h * d0 + (-2 * t3 + 3 * t2) * y1 +
           (t3 - t2) * h * d1;
}

static double table_lnpr(const PrrModel &p, double tr)
{
    const int last = PRR_SAT_POINTS - 1;
    if (tr <= p.sat_tr[0])
        return p.sat_lnpr[0] + p.sat_dlnpr[0] * (tr - p.sat_tr[0]);
    if (tr >= p.sat_tr[last])
        return p.sat_lnpr[last] * (1 - tr) / (1 - p.sat_tr[last]);
    int lo = prr_table_interval(p.sat_tr, tr), hi = lo + 1;
    return prr_hermite(p.sat_tr[lo], p.sat_tr[hi], p.sat_lnpr[lo], p.sat_lnpr[hi],
                       p.sat_dlnpr[lo], p.sat_dlnpr[hi], tr);
}

// The temperature of the table at ln pr: its inverse, by Newton on the Hermite pieces.
static double table_tr(const PrrModel &p, double lnp)
{
    const int last = PRR_SAT_POINTS - 1;
    if (lnp <= p.sat_lnpr[0])
        return p.sat_tr[0] + (lnp - p.sat_lnpr[0]) / p.sat_dlnpr[0];
    if (lnp >= p.sat_lnpr[last])
        return 1 - (1 - p.sat_tr[last]) * lnp / p.sat_lnpr[last];
    int lo = prr_table_interval(p.sat_lnpr, lnp), hi = lo + 1;
    double x0 = p.sat_tr[lo], x1 = p.sat_tr[hi], y0 = p.sat_lnpr[lo], y1 = p.sat_lnpr[hi];
    double d0 = p.sat_dlnpr[lo], d1 = p.sat_dlnpr[hi];
    double t = x0 + (x1 - x0) * (lnp - y0) / (y1 - y0);
    for (int k = 0; k < 4; k++) {
        double f = prr_hermite(x0, x1, y0, y1, d0, d1, t) - lnp;
        double e = 1e-7 * (x1 - x0);
        double d = (prr_hermite(x0, x1, y0, y1, d0, d1, t + e) - lnp - f) / e;
        if (!(d > 0))
            break;
        t = dmax(x0, dmin(x1, t - f / d));
    }
    return t;
}

bool prr_sat_t(const ModelEval &model, double tr, PrrSat *out)
{
    if (recalled(model, model.prr_memo.sat_tr == tr, out))
        return true;
    if (!prr_sat_solve_t(model, tr, table_lnpr(prr_of(model), tr), out))
        return false;
    remember(model, *out);
    return true;
}

bool prr_sat_p(const ModelEval &model, double lnp, PrrSat *out)
{
    if (recalled(model, model.prr_memo.sat_lnpr == lnp, out))
        return true;
    if (lnp >= 0) {
        critical_state(model, out);
        return true;
    }
    double p = std::exp(lnp);
    double tr = dmin(table_tr(prr_of(model), lnp), 1 - CRIT_GAP);
    double lo = 0, hi = 1;
    for (int pass = 0; pass < 200; pass++) {
        Roots r = roots_at(model, tr, p);
        double next;
        if (r.n < 3) {
            if (r.liquid_only)
                lo = tr;
            else
                hi = tr;
            next = (lo + hi) / 2;
        } else {
            double d = prr_lnphi_z(model, tr, p, r.z[0]) - prr_lnphi_z(model, tr, p, r.z[2]);
            if (d > 0)
                hi = tr;
            else
                lo = tr;
            double dd = (prr_hres_z(model, tr, p, r.z[2]) - prr_hres_z(model, tr, p, r.z[0])) /
                        (tr * tr);
            double step = d / dd;
            next = tr - step;
            if (std::fabs(step) < 1e-12 * tr) {
                Roots f = roots_at(model, next, p);
                if (f.n == 3)
                    fill(model, next, lnp, f, out);
                else
                    fill(model, tr, lnp, r, out);
                remember(model, *out);
                return true;
            }
            if (!(next > lo && next < hi))
                next = (lo + hi) / 2;
        }
        if (hi - lo < 1e-15)
            break;
        tr = next;
    }
    return false;
}

// ---- the public routines --------------------------------------------------------------

static void sat_at(const ModelEval &model, double tr, PrrSat *s)
{
    if (tr < model->tr_min)
        tr = model->tr_min;
    if (tr >= 1) {
        critical_state(model, s);
    } else if (!prr_sat_t(model, tr, s)) {
        // Not expected inside the range the build checked; should it happen, the table's
        // pressure and the equation's two roots there stand in for the state.
        double lnp = table_lnpr(prr_of(model), tr), p = std::exp(lnp);
        *s = {tr, lnp, prr_w_tp(model, tr, p, -1), prr_w_tp(model, tr, p, 1)};
    }
}

double prr_sat_pressure(const ModelEval &model, double tr)
{
    if (tr >= 1)
        return 1.0;
    PrrSat s;
    sat_at(model, tr, &s);
    return std::exp(s.lnpr);
}

double prr_sat_temperature(const ModelEval &model, double pr)
{
    if (pr >= 1)
        return 1.0;
    if (pr < model->pr_min)
        return model->tr_min;
    PrrSat s;
    if (prr_sat_p(model, std::log(pr), &s))
        return s.tr;
    return table_tr(prr_of(model), std::log(pr));
}

double prr_sat_liquid_volume(const ModelEval &model, double tr)
{
    if (tr >= 1)
        return prr_of(model).vr_crit;
    PrrSat s;
    sat_at(model, tr, &s);
    return s.wl / prr_of(model).zc;
}

double prr_sat_vapour_volume(const ModelEval &model, double tr)
{
    if (tr >= 1)
        return prr_of(model).vr_crit;
    PrrSat s;
    sat_at(model, tr, &s);
    return s.wv / prr_of(model).zc;
}
