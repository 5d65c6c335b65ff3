// PR-RACKETT saturation: equal fugacities of liquid and vapour, solved by a bracketed
// Newton iteration, is the definition; the build solves it at the nodes of a piecewise
// Chebyshev fit, and every lookup inside the fitted range reads the fit (within 1e-10 of
// the solved state, and a few hundred times cheaper than a solve).
#include "model/prr_internal.h"
#include <cmath>

// Closer to the critical point than this the two phases are not told apart.
static const double CRIT_GAP = 1e-9;

static void critical_state(const ModelEval &model, PrrSat *out)
{
    double w = PR_ZC - prr_of(model).shift;
    *out = {1, 0, w, w, 1};
}

static void remember(const ModelEval &model, const PrrSat &s)
{
    PrrMemo &m = model.prr_memo;
    m.sat_tr = s.tr;
    m.sat_lnpr = s.lnpr;
    m.sat_wl = s.wl;
    m.sat_wv = s.wv;
    m.sat_pr = s.pr;
    m.sat_m = prr_of(model).alpha.m;
    m.sat_shift = prr_of(model).shift;
    m.sat_tau_max = prr_of(model).sat_fit.tau_max;
    m.sat_set = true;
}

// The saturation states of a record depend on its alpha function (below Tc), its
// translation and the range of its fit alone.
static bool same_record(const ModelEval &model, const PrrMemo &m)
{
    const PrrModel &p = prr_of(model);
    return m.sat_m == p.alpha.m && m.sat_shift == p.shift && m.sat_tau_max == p.sat_fit.tau_max;
}

// The last state solved, when it is this record's and the one asked for (same_input: its
// tr, or its ln pr, is the one given).
static bool recalled(const ModelEval &model, bool same_input, PrrSat *out)
{
    const PrrMemo &m = model.prr_memo;
    if (m.sat_set && same_input && same_record(model, m)) {
        *out = {m.sat_tr, m.sat_lnpr, m.sat_wl, m.sat_wv, m.sat_pr};
        return true;
    }
    return false;
}

// The roots at (tr, p) and whether the lone root, if only one, is the liquid's.
struct Roots { int n; double z[3]; bool liquid_only; };

// The equation's volume at a root is z tr / p, and a lone root below the critical PR_ZC counts as
// liquid. At tr = 0.9, p = 0.5 and z = 0.1 it is 0.18, under 0.3074, so liquid.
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
    *out = {tr, lnp, r.z[0] * tr / p - s, r.z[2] * tr / p - s, p};
}

// Near the critical point the two phases' volumes hang on the pressure through an
// isotherm that is all but flat: a rounding of 1e-16 in the fugacities moves ln pr by
// 1e-16 / tau and the volumes by 1e-16 / tau^3 (tau = sqrt(1 - tr)), 1e-10 at tr = 0.9999.
// There the state found in double is taken on in extended precision: each volume made the
// root of its pressure by Newton's method, the pressure stepped to equal fugacities, three
// times over.
static const double POLISH_TR = 0.9975;

static void polish(const ModelEval &model, PrrSat *s)
{
    typedef long double L;
    const L t = s->tr, b = PR_OMEGA_B, a = (L)PR_OMEGA_A * prr_alpha(model, s->tr).a;
    const L r2 = 1.41421356237309504880168872420969808L, k = a / (2 * r2 * b * t);
    const L sh = prr_of(model).shift;
    L e1 = s->wl + sh, e2 = s->wv + sh, p = std::exp((L)s->lnpr);
    auto pressure = [&](L e) { return t / (e - b) - a / (e * e + 2 * b * e - b * b); };
    auto slope = [&](L e) {
        L d = e * e + 2 * b * e - b * b;
        return -t / ((e - b) * (e - b)) + a * (2 * e + 2 * b) / (d * d);
    };
    auto logt = [&](L e) { return std::log((e + (1 + r2) * b) / (e + (1 - r2) * b)); };
    auto settle = [&](L &e) {
        for (int i = 0; i < 3; i++) {
            L d = slope(e);
            if (!(d < 0))
                return;
            e -= (pressure(e) - p) / d;
        }
    };
    for (int pass = 0; pass < 3; pass++) {
        settle(e1);
        settle(e2);
        if (!(e1 > b && e1 < e2))
            return;
        L g = p * (e1 - e2) / t - std::log((e1 - b) / (e2 - b)) - k * (logt(e1) - logt(e2));
        p -= g * t / (e1 - e2);
    }
    settle(e1);
    settle(e2);
    double lnp = (double)std::log(p), wl = (double)(e1 - sh), wv = (double)(e2 - sh);
    if (std::isfinite(lnp) && std::isfinite(wl) && std::isfinite(wv) && lnp < 0 &&
        wl < wv && e1 > b)
        *s = {s->tr, lnp, wl, wv, std::exp(lnp)};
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
                if (tr > POLISH_TR)
                    polish(model, out);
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

// For u below the last node the halving keeps x[lo] <= u < x[hi], so u equal to an inner node gets
// the interval on its right; u at the last node gets the last interval.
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

// h scales the slopes because t runs from 0 to 1 over the interval. Halfway, at t = 0.5, the
// result is (y0 + y1) / 2 + h (d0 - d1) / 8.
double prr_hermite(double x0, double x1, double y0, double y1, double d0, double d1, double x)
{
    double h = x1 - x0, t = (x - x0) / h, t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * y0 + (t3 - 2 * t2 + t) * h * d0 + (-2 * t3 + 3 * t2) * y1 +
           (t3 - t2) * h * d1;
}

// ---- the fitted curve -----------------------------------------------------------------

constexpr int N = PRR_FIT_DEGREE, K = PRR_FIT_PIECES;
// The pieces end at tau_max (i / K)^FIT_SPREAD: with equal spans the piece next to tr_min
// held the largest error, with spans even in tr the one next to Tc.
static const double FIT_SPREAD = 0.7;
static const double PI = 3.14159265358979323846;

// The piece that holds tau and tau's place in it, x in [-1, 1].
static int fit_piece(const PrrSatFit &f, double tau, double *x)
{
    int i = 0;
    while (i < K - 1 && tau >= f.tau_edge[i + 1])
        i++;
    double a = f.tau_edge[i], b = f.tau_edge[i + 1];
    *x = (2 * tau - (a + b)) / (b - a);
    return i;
}

// The three polynomials of piece i at x, by Horner's rule (the three chains side by
// side).
static void fit_eval(const PrrSatFit &f, int i, double x, double y[3])
{
    const double(*c)[3] = f.coef[i];
    double a = c[N][0], b = c[N][1], d = c[N][2];
    for (int j = N - 1; j >= 0; j--) {
        a = a * x + c[j][0];
        b = b * x + c[j][1];
        d = d * x + c[j][2];
    }
    y[0] = a, y[1] = b, y[2] = d;
}

// tr ln pr of piece i at x and its x-derivative.
static double fit_lnpr(const PrrSatFit &f, int i, double x, double *dy)
{
    const double(*c)[3] = f.coef[i];
    double a = c[N][0], d = 0;
    for (int j = N - 1; j >= 0; j--) {
        d = d * x + a;
        a = a * x + c[j][0];
    }
    *dy = d;
    return a;
}

// The saturation state of the fit at tr, tau = sqrt(1 - tr).
static void fit_state(const ModelEval &model, double tr, int i, double x, PrrSat *out)
{
    const PrrModel &p = prr_of(model);
    double y[3];
    fit_eval(p.sat_fit, i, x, y);
    double lnp = y[0] / tr, pr = std::exp(lnp);
    *out = {tr, lnp, y[1] - p.shift, y[2] * tr / pr - p.shift, pr};
}

static double sq(double x)
{
    return x * x;
}

static bool fit_covers(const PrrModel &p, double tr)
{
    return tr >= p.tr_min && p.sat_fit.tau_max > 0;
}

bool prr_sat_fit_build(const ModelEval &view, PrrModel &p, const ModelHooks &hooks,
                       double guess, bool *broken)
{
    PrrSatFit &f = p.sat_fit;
    f = PrrSatFit{};
    double tau_max = std::sqrt(1 - p.tr_min);
    // ln pr steepens towards tr_min: the pieces shorten that way
    for (int i = 0; i <= K; i++)
        f.tau_edge[i] = i == K ? tau_max : tau_max * std::pow((double)i / K, FIT_SPREAD);
    // The nodes from tr_min up: piece K - 1 from its outer end, then each piece inwards,
    // its outer end shared with the piece before.
    double val[K][N + 1][3];
    PrrSat prev = {0, 0, 0, 0, 0};
    double slope = 0;
    int count = 0;
    for (int i = K - 1; i >= 0; i--) {
        for (int k = 0; k <= N; k++) {
            if (k == 0 && i < K - 1) {
                for (int q = 0; q < 3; q++)
                    val[i][0][q] = val[i + 1][N][q];
                continue;
            }
            if (hooks.poll_key && hooks.poll_key()) {
                *broken = true;
                return false;
            }
            if (hooks.bar_step && count % 4 == 0)
                hooks.bar_step();
            count++;
            // k = 0 the piece's end nearer tr_min (its x = 1), k = N the nearer Tc
            double tau = i == K - 1 && k == 0 ? tau_max
                         : i == 0 && k == N   ? 0
                                              : 0.5 * (f.tau_edge[i] + f.tau_edge[i + 1]) +
                                                    0.5 * (f.tau_edge[i + 1] - f.tau_edge[i]) *
                                                        std::cos(k * PI / N);
            double tr = 1 - tau * tau;
            PrrSat s;
            if (tau == 0) {
                critical_state(view, &s);
            } else {
                double g = count == 1 ? guess : prev.lnpr + slope * (tr - prev.tr);
                if (!prr_sat_solve_t(view, tr, g, &s) || !(s.wl < s.wv))
                    return false;
            }
            if (count > 1 && !(s.lnpr > prev.lnpr && s.wl > prev.wl && s.wv < prev.wv))
                return false;
            double pr = std::exp(s.lnpr);
            if (tau > 0) {
                double sh = p.shift, zl = (s.wl + sh) * pr / tr, zv = (s.wv + sh) * pr / tr;
                double dh = prr_hres_z(view, tr, pr, zv) - prr_hres_z(view, tr, pr, zl);
                slope = dh / (tr * pr * (s.wv - s.wl));
                if (!(slope > 0) || !std::isfinite(slope))
                    return false;
            }
            val[i][k][0] = s.lnpr * tr;
            val[i][k][1] = s.wl + p.shift;
            val[i][k][2] = pr * (s.wv + p.shift) / tr;
            prev = s;
        }
    }
    // The Chebyshev interpolant through the Lobatto values (x_k = cos(k pi / N)), its
    // coefficients from their discrete cosine transform (the end terms halved), then its
    // coefficients in powers of x, for Horner's rule: on [-1, 1] at this degree that costs
    // a few units of 1e-13 at most, and halves the time of an evaluation.
    double cosines[2 * N];
    for (int m = 0; m < 2 * N; m++)
        cosines[m] = std::cos(PI * m / N);
    // T_j in powers of x (integers, exact): T_0 = 1, T_1 = x, T_(j+1) = 2 x T_j - T_(j-1)
    double power_of[N + 1][N + 1] = {};
    power_of[0][0] = 1;
    power_of[1][1] = 1;
    for (int j = 2; j <= N; j++)
        for (int e = 0; e <= N; e++)
            power_of[j][e] = (e > 0 ? 2 * power_of[j - 1][e - 1] : 0) - power_of[j - 2][e];
    for (int i = 0; i < K; i++)
        for (int q = 0; q < 3; q++) {
            double cheb[N + 1];
            for (int j = 0; j <= N; j++) {
                double sum = 0;
                for (int k = 0; k <= N; k++)
                    sum += ((k == 0 || k == N) ? 0.5 : 1.0) * val[i][k][q] * cosines[j * k % (2 * N)];
                cheb[j] = sum * (2.0 / N) * (j == 0 || j == N ? 0.5 : 1.0);
            }
            // the terms cancel by up to (1 + sqrt 2)^N: summed in extended precision
            for (int e = 0; e <= N; e++) {
                long double sum = 0;
                for (int j = e; j <= N; j++)
                    sum += (long double)cheb[j] * power_of[j][e];
                f.coef[i][e][q] = (double)sum;
            }
        }
    // x = 1 is the piece's outer end (larger tau): the nodes ran from x = 1 (k = 0) down.
    f.tau_max = tau_max;
    for (int i = 0; i <= K; i++)
        f.lnpr_edge[i] = i < K ? val[i][N][0] / (1 - sq(f.tau_edge[i])) : val[K - 1][0][0] / (1 - sq(tau_max));
    return true;
}

bool prr_sat_t(const ModelEval &model, double tr, PrrSat *out)
{
    if (recalled(model, model.prr_memo.sat_tr == tr, out))
        return true;
    const PrrModel &p = prr_of(model);
    if (tr >= 1 - CRIT_GAP) {
        critical_state(model, out);
    } else if (fit_covers(p, tr)) {
        double tau = std::sqrt(1 - tr), x;
        int i = fit_piece(p.sat_fit, tau, &x);
        fit_state(model, tr, i, x, out);
    } else {
        // below the fitted range: the definition itself
        double lnp = p.sat_fit.tau_max > 0 ? p.sat_fit.lnpr_edge[K] : 0;
        if (!prr_sat_solve_t(model, tr, lnp, out))
            return false;
    }
    remember(model, *out);
    return true;
}

// The temperature of the fit at ln pr: Newton's method on the piece that holds it, kept
// inside the piece by bisection.
static double fit_tr(const PrrSatFit &f, double lnp, int *piece, double *xo)
{
    int i = 0;
    while (i < K - 1 && lnp < f.lnpr_edge[i + 1])
        i++;
    double top = f.lnpr_edge[i], bot = f.lnpr_edge[i + 1];
    // ln pr falls as tau^2 near the critical point, about linearly further out
    double u = (lnp - top) / (bot - top);
    u = dmax(0, dmin(1, u));
    double x = i == 0 ? 2 * std::sqrt(u) - 1 : 2 * u - 1, lo = -1, hi = 1;
    const double t0 = f.tau_edge[i], h = f.tau_edge[i + 1] - t0;
    for (int pass = 0; pass < 60; pass++) {
        // the series is tr ln pr
        double tau = t0 + (x + 1) / 2 * h, tr = 1 - tau * tau, dtr = -tau * h;
        double d, y = fit_lnpr(f, i, x, &d), g = y / tr - lnp;
        d = d / tr - y * dtr / (tr * tr);
        if (g > 0)
            lo = x;   // ln pr falls with x
        else
            hi = x;
        double next = d < 0 ? x - g / d : (lo + hi) / 2;
        if (!(next >= lo && next <= hi))
            next = (lo + hi) / 2;
        bool done = std::fabs(next - x) <= 1e-15 || g == 0;
        x = next;
        if (done)
            break;
    }
    *piece = i;
    *xo = x;
    double tau = t0 + (x + 1) / 2 * h;
    return 1 - tau * tau;
}

static bool solve_p(const ModelEval &model, double lnp, PrrSat *out);

bool prr_sat_p(const ModelEval &model, double lnp, PrrSat *out)
{
    if (recalled(model, model.prr_memo.sat_lnpr == lnp, out))
        return true;
    if (lnp >= 0) {
        critical_state(model, out);
        return true;
    }
    const PrrModel &p = prr_of(model);
    if (p.sat_fit.tau_max > 0 && lnp >= p.sat_fit.lnpr_edge[K]) {
        int i;
        double x, tr = fit_tr(p.sat_fit, lnp, &i, &x);
        if (tr >= 1 - CRIT_GAP)
            critical_state(model, out);
        else
            fit_state(model, tr, i, x, out);
        out->lnpr = lnp;
        out->pr = std::exp(lnp);
        remember(model, *out);
        return true;
    }
    return solve_p(model, lnp, out);
}

// The equal-fugacity temperature at ln pr, solved: below the fitted range.
static bool solve_p(const ModelEval &model, double lnp, PrrSat *out)
{
    double p = std::exp(lnp);
    double tr = prr_of(model).tr_min;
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

bool prr_dome(const ModelEval &model, double tr, double w, PrrSat *st, double *q)
{
    // a few units of rounding: vl + 1 (vv - vl), or vr zc for vr = wl / zc, is the
    // saturated phase itself
    const double tol = 8 * 2.220446049250313e-16;
    if (!(tr < 1) || !prr_sat_t(model, tr, st) || !(st->wl < st->wv))
        return false;
    if (!(w >= st->wl * (1 - tol) && w <= st->wv * (1 + tol)))
        return false;
    *q = dmax(0.0, dmin(1.0, (w - st->wl) / (st->wv - st->wl)));
    return true;
}

// ---- the public routines --------------------------------------------------------------

static void sat_at(const ModelEval &model, double tr, PrrSat *s)
{
    if (tr < model->tr_min)
        tr = model->tr_min;
    if (tr >= 1) {
        critical_state(model, s);
    } else {
        prr_sat_t(model, tr, s);   // inside the fitted range: never fails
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
    return model->tr_min;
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
