// PR-RACKETT: the translated Peng-Robinson equation, its alpha function, the roots of its
// cubic and the single-phase properties derived from its Helmholtz energy.
//
// D.-Y. Peng and D. B. Robinson, "A new two-constant equation of state", Industrial and
// Engineering Chemistry Fundamentals 15 (1976) 59-64.
// A. Peneloux, E. Rauzy and R. Freze, "A consistent correction for Redlich-Kwong-Soave
// volumes", Fluid Phase Equilibria 8 (1982) 7-23: a constant shift of the volume leaves
// the vapour pressure and every caloric difference at one pressure as they were.
#include "model/internal.h"
#include "model/prr_internal.h"
#include <cmath>

// G. Soave, "Equilibrium constants from a modified Redlich-Kwong equation of state",
// Chemical Engineering Science 27 (1972) 1197-1203: sqrt(alpha) = 1 + m (1 - sqrt(tr))
// below Tc. Above Tc, where Soave's form would fall to zero and rise again, the form of
// J. F. Boston and P. M. Mathias, "Phase equilibria in a third-generation process
// simulator", Proc. 2nd International Conference on Phase Equilibria and Fluid Properties
// in the Chemical Process Industries, Berlin (1980) 823-849: sqrt(alpha) =
// exp(sc (1 - tr^sd)), positive, falling and convex for any tr, with sc and sd such that
// value, slope and curvature meet Soave's at Tc (sd = (1 + m) / 2, sc = m / (1 + m)), so
// that cv and cp are continuous across the critical isotherm.
static PrrAlpha alpha_of(const PrrAlphaCoef &k, double tr)
{
    double f, df, d2f;   // sqrt(alpha) and its derivatives
    if (tr <= 1) {
        double q = std::sqrt(tr);
        f = 1 + k.m * (1 - q);
        df = -k.m / (2 * q);
        d2f = k.m / (4 * q * tr);
    } else {
        double td = std::pow(tr, k.sd), cd = k.sc * k.sd;
        f = std::exp(k.sc * (1 - td));
        double g = -cd * td / tr, dg = -cd * (k.sd - 1) * td / (tr * tr);
        df = f * g;
        d2f = f * (g * g + dg);
    }
    return {f * f, 2 * f * df, 2 * (df * df + f * d2f)};
}

void prr_alpha_supercritical(PrrAlphaCoef *k)
{
    k->sd = (1 + k->m) / 2;
    k->sc = k->m / (1 + k->m);
}

const PrrAlpha &prr_alpha(const ModelEval &model, double tr)
{
    PrrMemo &m = model.prr_memo;
    const PrrAlphaCoef &k = prr_of(model).alpha;
    const PrrAlphaCoef &c = m.alpha_coef;
    if (!(m.alpha_set && m.alpha_tr == tr && c.m == k.m && c.sc == k.sc && c.sd == k.sd)) {
        m.alpha = alpha_of(k, tr);
        m.alpha_tr = tr;
        m.alpha_coef = k;
        m.alpha_set = true;
    }
    return m.alpha;
}

// ---- the cubic ------------------------------------------------------------------------

struct Cubic {
    double c2, c1, c0;   // z^3 + c2 z^2 + c1 z + c0
    double operator()(double x) const { return ((x + c2) * x + c1) * x + c0; }
    double slope(double x) const { return (3 * x + 2 * c2) * x + c1; }
};

// The root between lo and hi, where the cubic changes sign, from the estimate x:
// Newton's steps kept inside the bracket, bisection where one would leave it.
static double root_in(const Cubic &f, double lo, double hi, double x)
{
    bool neg_lo = f(lo) < 0;
    if (!(x > lo && x < hi))
        x = (lo + hi) / 2;
    for (int k = 0; k < 100; k++) {
        double fx = f(x);
        if (fx == 0)
            return x;
        if ((fx < 0) == neg_lo)
            lo = x;
        else
            hi = x;
        double d = f.slope(x), next = d != 0 ? x - fx / d : (lo + hi) / 2;
        if (!(next > lo && next < hi))
            next = (lo + hi) / 2;
        if (std::fabs(next - x) <= 4e-16 * std::fabs(x) || hi - lo <= 4e-16 * std::fabs(x))
            return next;
        x = next;
    }
    return x;
}

// A point beyond which (to the left, dir < 0, or right) the cubic has the sign of dir.
static double outer(const Cubic &f, double from, int dir)
{
    double step = 1 + std::fabs(from), x = from + dir * step;
    for (int k = 0; k < 60 && (f(x) < 0) != (dir < 0); k++) {   // bounded for NaN input
        step *= 2;
        x = from + dir * step;
    }
    return x;
}

// Real roots of z^3 + c2 z^2 + c1 z + c0, ascending. How many there are is told by the
// values at the stationary points, found without cancellation: near the covolume at very
// low pressures the liquid and middle roots lie within 1e-10 of each other on a scale of
// 1, where the closed form cannot tell one root from three. The closed form's roots start
// a bracketed Newton iteration that takes each to full precision.
static int cubic3(double c2, double c1, double c0, double z[3])
{
    const Cubic f = {c2, c1, c0};
    double est[3] = {0, 0, 0};
    double q = (c2 * c2 - 3 * c1) / 9;
    double r = (2 * c2 * c2 * c2 - 9 * c2 * c1 + 27 * c0) / 54;
    int n_est;
    if (r * r < q * q * q) {
        double t = std::acos(r / std::sqrt(q * q * q));
        double m = -2 * std::sqrt(q);
        const double pi = 3.14159265358979323846;
        est[0] = m * std::cos(t / 3) - c2 / 3;
        est[1] = m * std::cos((t + 2 * pi) / 3) - c2 / 3;
        est[2] = m * std::cos((t - 2 * pi) / 3) - c2 / 3;
        for (int i = 0; i < 2; i++)
            for (int j = 0; j < 2 - i; j++)
                if (est[j] > est[j + 1]) {
                    double t2 = est[j];
                    est[j] = est[j + 1];
                    est[j + 1] = t2;
                }
        n_est = 3;
    } else {
        double a = -std::cbrt(r + (r < 0 ? -1 : 1) * std::sqrt(r * r - q * q * q));
        double b = a != 0 ? q / a : 0;
        est[0] = a + b - c2 / 3;
        n_est = 1;
    }
    double d = c2 * c2 - 3 * c1;
    if (d > 0) {
        double t = -(c2 + std::copysign(std::sqrt(d), c2));
        double x1 = t / 3, x2 = t != 0 ? c1 / t : 0;
        double xa = dmin(x1, x2), xb = dmax(x1, x2);   // local maximum, local minimum
        double fa = f(xa), fb = f(xb);
        if (fa > 0 && fb < 0) {
            z[0] = root_in(f, outer(f, xa, -1), xa, n_est == 3 ? est[0] : xa);
            z[1] = root_in(f, xa, xb, n_est == 3 ? est[1] : (xa + xb) / 2);
            z[2] = root_in(f, xb, outer(f, xb, 1), n_est == 3 ? est[2] : xb);
            return 3;
        }
        double e = n_est == 3 ? (fb >= 0 ? est[0] : est[2]) : est[0];
        z[0] = fb >= 0 ? root_in(f, outer(f, xa, -1), xa, e) : root_in(f, xb, outer(f, xb, 1), e);
        return 1;
    }
    double e = est[0];
    z[0] = root_in(f, outer(f, e, -1), outer(f, e, 1), e);
    return 1;
}

// The roots in Z of the untranslated cubic above the covolume for A = omega_a alpha pr / tr^2
// and B = omega_b pr / tr, ascending.
static int z_roots_ab(double A, double B, double z[3])
{
    double r[3];
    int n = cubic3(-(1 - B), A - 3 * B * B - 2 * B, -(A * B - B * B - B * B * B), r);
    int k = 0;
    for (int i = 0; i < n; i++)
        if (r[i] > B)
            z[k++] = r[i];
    if (k == 2) {   // a root at the covolume's edge: keep the outer one alone
        z[0] = z[1];
        k = 1;
    }
    return k;
}

// One root of the cubic of z_roots_ab alone, where it is known to be the stable one:
// the liquid's, the smallest above the covolume B, where the cubic is -2 B^2 and rises,
// concave, to the root (left of its maximum, if it has one); or the vapour's, the largest,
// below 1 + B (Z (Z - B) <= Z, since the attraction only lowers the pressure), where the
// cubic is convex and rising down to the root (right of its minimum). Newton's steps from
// there approach the root from one side; a liquid root beyond the inflection (a cubic
// without extrema) is overshot once and then approached from the other. A start nearer
// the root (from the saturated phase, or the dilute gas's) is taken when it lies on the same arc: rising, on
// the root's side of the inflection; a step from it lands on the far side of the root,
// and the steps then close in from there.
static double z_one_root(double A, double B, bool vapour, double near = 0)
{
    const Cubic f = {-(1 - B), A - 3 * B * B - 2 * B, -(A * B - B * B - B * B * B)};
    double x = vapour ? 1 + B : B, bend = (1 - B) / 3;
    if (vapour && near == 0)
        near = 1 + B - A + A * (4 * B - A);   // the gas of the equation's virial series
    // without extrema the cubic rises everywhere and any start above B will do
    bool rising = f.c2 * f.c2 - 3 * f.c1 <= 0;
    if (near > B && (rising || (vapour ? near > bend && near < x : near < bend)) &&
        f.slope(near) > 0)
        x = near;
    for (int k = 0; k < 200; k++) {
        double d = f.slope(x), fx = f(x);
        if (!(d > 0) || fx == 0)
            break;
        double step = fx / d, curve = 6 * x + 2 * f.c2;   // f'' at x
        x -= step;
        // Newton's error after a step is about (f'' / 2 f') step^2: once that is below
        // rounding the root is found
        if (std::fabs(curve) * step * step <= 2e-17 * d * std::fabs(x))
            break;
    }
    return x;
}

int prr_z_roots(const ModelEval &model, double tr, double pr, double z[3])
{
    return z_roots_ab(PR_OMEGA_A * prr_alpha(model, tr).a * pr / (tr * tr),
                      PR_OMEGA_B * pr / tr, z);
}

// ln phi at Z, for the same A and B.
static double lnphi_ab(double A, double B, double z)
{
    double l = std::log((z + (1 + SQRT2) * B) / (z + (1 - SQRT2) * B));
    return z - 1 - std::log(z - B) - A / (2 * SQRT2 * B) * l;
}

double prr_lnphi_z(const ModelEval &model, double tr, double pr, double z)
{
    return lnphi_ab(PR_OMEGA_A * prr_alpha(model, tr).a * pr / (tr * tr),
                    PR_OMEGA_B * pr / tr, z);
}

double prr_hres_z(const ModelEval &model, double tr, double pr, double z)
{
    const PrrAlpha &al = prr_alpha(model, tr);
    double B = PR_OMEGA_B * pr / tr;
    double l = std::log((z + (1 + SQRT2) * B) / (z + (1 - SQRT2) * B));
    return tr * (z - 1) + PR_OMEGA_A / (2 * SQRT2 * PR_OMEGA_B) * (tr * al.da - al.a) * l;
}

// ---- single phase at (tr, w) ----------------------------------------------------------

// ln((e + (1 + sqrt2) b) / (e + (1 - sqrt2) b)) at the equation's volume e.
static double log_term(double e)
{
    const double b = PR_OMEGA_B;
    return std::log((e + (1 + SQRT2) * b) / (e + (1 - SQRT2) * b));
}

static double denom(double e)
{
    const double b = PR_OMEGA_B;
    return e * e + 2 * b * e - b * b;
}

double prr_pressure_w(const ModelEval &model, double tr, double w)
{
    double e = w + prr_of(model).shift;
    return tr / (e - PR_OMEGA_B) - PR_OMEGA_A * prr_alpha(model, tr).a / denom(e);
}

double prr_dpdw(const ModelEval &model, double tr, double w)
{
    double e = w + prr_of(model).shift, d = denom(e), eb = e - PR_OMEGA_B;
    return -tr / (eb * eb) + PR_OMEGA_A * prr_alpha(model, tr).a * 2 * (e + PR_OMEGA_B) / (d * d);
}

double prr_dpdt(const ModelEval &model, double tr, double w)
{
    double e = w + prr_of(model).shift;
    return 1 / (e - PR_OMEGA_B) - PR_OMEGA_A * prr_alpha(model, tr).da / denom(e);
}

static const double K_ENERGY = PR_OMEGA_A / (2 * SQRT2 * PR_OMEGA_B);

double prr_u(const ModelEval &model, double tr, double w)
{
    const PrrModel &p = prr_of(model);
    const PrrAlpha &al = prr_alpha(model, tr);
    double e = w + p.shift;
    return prr_h0(p, tr) - tr + K_ENERGY * (tr * al.da - al.a) * log_term(e) + p.h_offset;
}

double prr_h(const ModelEval &model, double tr, double w)
{
    return prr_u(model, tr, w) + prr_pressure_w(model, tr, w) * w;
}

// The ideal gas at (tr, w) has the reduced pressure tr / w; its entropy is measured from
// the critical pressure.
double prr_s(const ModelEval &model, double tr, double w)
{
    const PrrModel &p = prr_of(model);
    const PrrAlpha &al = prr_alpha(model, tr);
    double e = w + p.shift;
    return prr_s0(p, tr) + std::log((e - PR_OMEGA_B) / tr) + K_ENERGY * al.da * log_term(e) +
           p.s_offset;
}

double prr_cv(const ModelEval &model, double tr, double w)
{
    const PrrModel &p = prr_of(model);
    double e = w + p.shift;
    return prr_cp0(p, tr) - 1 + K_ENERGY * tr * prr_alpha(model, tr).d2a * log_term(e);
}

// At the critical point (and inside the spinodal, where no state is stable) cp has no
// finite value; a very large one keeps displays and solvers finite.
double prr_cp(const ModelEval &model, double tr, double w)
{
    double pt = prr_dpdt(model, tr, w), pw = prr_dpdw(model, tr, w);
    double cv = prr_cv(model, tr, w);
    return pw < 0 ? dmin(1e10, cv - tr * pt * pt / pw) : 1e10;
}

// Clear of the fitted saturation pressure by this much, the stable root is told by the
// side of it the pressure is on, and only that root is found.
static const double SIDE_MARGIN = 1e-8;

double prr_w_tp(const ModelEval &model, double tr, double pr, int liquid)
{
    const PrrModel &p = prr_of(model);
    PrrSat st;
    if (tr >= p.tr_min && tr < 1 && p.sat_fit.tau_max > 0 && prr_sat_t(model, tr, &st)) {
        double ps = st.pr;
        bool liq = liquid <= 0 && pr > ps * (1 + SIDE_MARGIN);
        bool vap = liquid >= 0 && pr < ps * (1 - SIDE_MARGIN);
        if (liq || vap) {
            double q = pr / tr;
            double A = PR_OMEGA_A * prr_alpha(model, tr).a * q / tr, B = PR_OMEGA_B * q;
            // the compressed liquid is smaller than the saturated one, the vapour below
            // the saturation pressure larger (far below it, nearer the ideal gas's)
            double near = liq ? (st.wl + p.shift) * q : pr > 0.3 * ps ? (st.wv + p.shift) * q : 0;
            return z_one_root(A, B, vap, near) * tr / pr - p.shift;
        }
    } else if (liquid == 0 && tr >= 1) {
        // Above Tc alpha / tr falls below its critical value and the cubic has one real
        // root. Which side of the inflection it lies on says where to start: left of it
        // the cubic is concave and rising from B to the root (any maximum lies beyond
        // it); right of it, convex and rising from the root on (any minimum lies before).
        double q = pr / tr;
        double A = PR_OMEGA_A * prr_alpha(model, tr).a * q / tr, B = PR_OMEGA_B * q;
        double c2 = -(1 - B), c1 = A - 3 * B * B - 2 * B;
        const Cubic f = {c2, c1, -(A * B - B * B - B * B * B)};
        double bend = (1 - B) / 3;
        bool dense = bend > B && f(bend) > 0;
        double near = dense && c2 * c2 - 3 * c1 <= 0 ? bend * (1 - 1e-9) : 0;
        return z_one_root(A, B, !dense, near) * tr / pr - p.shift;
    }
    double z[3];
    int n = prr_z_roots(model, tr, pr, z);
    double shift = prr_of(model).shift;
    if (n == 0)
        return PR_OMEGA_B * 1.0001 - shift;
    double zz = z[0];
    if (n == 3) {
        if (liquid > 0)
            zz = z[2];
        else if (liquid == 0 &&
                 prr_lnphi_z(model, tr, pr, z[2]) < prr_lnphi_z(model, tr, pr, z[0]))
            zz = z[2];
    }
    return zz * tr / pr - shift;
}

// ---- the public routines --------------------------------------------------------------

double prr_eos_min_volume(const ModelEval &model, double)
{
    return (1.0001 * PR_OMEGA_B - prr_of(model).shift) / prr_of(model).zc;
}

// Off the equation's domain: no positive temperature, or the translated volume not above
// the covolume. A NaN temperature passes, and its value is NaN.
static bool outside(const ModelEval &model, double tr, double vr)
{
    return tr <= 0 || !(vr * prr_of(model).zc + prr_of(model).shift > PR_OMEGA_B);
}

double prr_eos_pressure(const ModelEval &model, double tr, double vr)
{
    if (outside(model, tr, vr))
        return -999.0;
    return prr_pressure_w(model, tr, vr * prr_of(model).zc);
}

double prr_eos_dpdv(const ModelEval &model, double tr, double vr)
{
    if (outside(model, tr, vr))
        return -999.0;
    return prr_dpdw(model, tr, vr * prr_of(model).zc) * prr_of(model).zc;
}

double prr_eos_dpdt(const ModelEval &model, double tr, double vr)
{
    if (outside(model, tr, vr))
        return -999.0;
    return prr_dpdt(model, tr, vr * prr_of(model).zc);
}

double prr_enthalpy_tvp(const ModelEval &model, double tr, double vr, double)
{
    return prr_h(model, tr, vr * prr_of(model).zc);
}

double prr_entropy_tvp(const ModelEval &model, double tr, double vr, double)
{
    return prr_s(model, tr, vr * prr_of(model).zc);
}

double prr_volume_tp(const ModelEval &model, double tr, double pr)
{
    if (tr < model->tr_min || pr > model->pr_max)
        return prr_eos_min_volume(model, tr);
    if (tr > model->tr_max || pr < model->pr_min)
        return model->vr_max;
    return prr_w_tp(model, tr, pr, 0) / prr_of(model).zc;
}

double prr_pressure_tv(const ModelEval &model, double tr, double vr)
{
    PrrSat s;
    double q;
    if (prr_dome(model, tr, vr * prr_of(model).zc, &s, &q))
        return std::exp(s.lnpr);
    return prr_eos_pressure(model, tr, vr);
}

// prr_h and prr_s at once, the terms they share computed once (to the same bits).
static void hs_1phase(const ModelEval &model, double tr, double w, double *h, double *s)
{
    const PrrModel &p = prr_of(model);
    const PrrAlpha &al = prr_alpha(model, tr);
    double e = w + p.shift, lt = log_term(e);
    double pw = tr / (e - PR_OMEGA_B) - PR_OMEGA_A * al.a / denom(e);
    *h = prr_h0(p, tr) - tr + K_ENERGY * (tr * al.da - al.a) * lt + p.h_offset + pw * w;
    *s = prr_s0(p, tr) + std::log((e - PR_OMEGA_B) / tr) + K_ENERGY * al.da * lt + p.s_offset;
}

// Its own caloric entry, by its dome rule (prr_split), for h and s of one phase at once.
void prr_caloric_tvp(const ModelEval &model, double tr, double vr, double pr, double *h,
                     double *s, double *x)
{
    double w = vr * prr_of(model).zc;
    PrrSat st;
    double q;
    if (prr_split(model, tr, w, pr, &st, &q)) {
        double hl = prr_h(model, tr, st.wl), hv = prr_h(model, tr, st.wv);
        double sl = prr_s(model, tr, st.wl), sv = prr_s(model, tr, st.wv);
        *h = hl + q * (hv - hl);
        *s = sl + q * (sv - sl);
        *x = q;
        return;
    }
    hs_1phase(model, tr, w, h, s);
    *x = vr > prr_of(model).vr_crit ? 1e9 : -1e9;
}

double prr_cp_tvp(const ModelEval &model, double tr, double vr, double)
{
    return prr_cp(model, tr, vr * prr_of(model).zc);
}

double prr_cv_tvp(const ModelEval &model, double tr, double vr, double)
{
    return prr_cv(model, tr, vr * prr_of(model).zc);
}

// w^2 = -(cp / cv) v^2 (dP/dv)_T, reduced by Pc vc.
double prr_sound_speed_1phase(const ModelEval &model, double tr, double vr, double)
{
    double w = vr * prr_of(model).zc;
    double pw = prr_dpdw(model, tr, w);
    if (!(pw < 0))
        return 1.0;
    double c2 = -(prr_cp(model, tr, w) / prr_cv(model, tr, w)) * vr * vr * prr_of(model).zc * pw;
    return c2 > 0 ? std::sqrt(c2) : 1.0;
}
