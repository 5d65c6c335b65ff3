// The library's states of every pair: (T, h), (T, s), (T, rho) and (P, rho) searched
// along their isotherm or isobar, and the pairs the screens have.
#include "api/internal.h"
#include "api/quarn/quarn.h"
#include "database/database.h"
#include "model/model.h"
#include "model/unit_factors.h"
#include "platform/platform.h"
#include "ui/file.h"
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace quarn {

// Solved over the model's public routines, so that every method has them.

static const char *rho_unit(Units u)
{
    return u == Units::si ? "kg/m3" : "lbm/ft3";
}

// Null, or why rho is no density at all.
static const char *check_rho(Units u, double rho, char *msg)
{
    if (!std::isfinite(rho)) {
        snprintf(msg, MSG_SIZE, "rho is not a finite number");
        return msg;
    }
    if (!(rho > 0)) {
        snprintf(msg, MSG_SIZE, "rho = %g %s is not positive", rho, rho_unit(u));
        return msg;
    }
    return nullptr;
}

// (T, rho) is the (T, v) state of v = 1/rho, with the same checks; a message about that
// v says which density it came from. A density that is a saturated phase's to within its
// rounding (1/rho loses a digit or two) is that phase, not a state a hair beside it that
// (T, v) would refuse on the liquid's side: then *edge, and the state is tr, vr, pr.
static const char *eval_trho(const Ask &a, double T, double rho, State *st, double *tr,
                             double *vr, double *pr, bool *edge, char *msg)
{
    *edge = false;
    if (const char *bad = check_rho(a.units, rho, msg))
        return bad;
    const SubstanceModel &m = a.fm.m;
    double t;
    if (!check(m, a.units, {"T", Q_T, T}, t_bound(m), &t, msg) && t < 1) {
        double v = reduced(m, a.units, Q_V, 1 / rho);
        double tol = in_floats(m) ? 1e-6 : 1e-13;
        for (double sat : {sat_liquid_volume(a.e, t), sat_vapour_volume(a.e, t)})
            if (std::fabs(v / sat - 1) <= tol) {
                *tr = t, *vr = sat, *pr = hold(m, pressure_tv(a.e, t, sat));
                *edge = true;
                return nullptr;
            }
    }
    const char *bad = eval_pair(a, Pair::tv, T, 1 / rho, st, msg);
    if (bad && std::strncmp(bad, "v = ", 4) == 0) {
        std::string why = bad;
        int n = snprintf(msg, MSG_SIZE, "rho = %g %s: ", rho, rho_unit(a.units));
        if (n > 0 && n < MSG_SIZE)
            snprintf(msg + n, MSG_SIZE - n, "%s", why.c_str());
    }
    return bad;
}

// The reduced pressures just above and below p that the method can hold: at p itself a
// (T, P) volume may be either saturated root.
static double step_up(const SubstanceModel &m, double p)
{
    return in_floats(m) ? (double)std::nextafter((float)p, 2 * (float)p) : p * (1 + 1e-12);
}

static double step_down(const SubstanceModel &m, double p)
{
    return in_floats(m) ? (double)std::nextafter((float)p, 0.0f) : p * (1 - 1e-12);
}

// Regula falsi (the Illinois form) for a root of f between lo and hi, where f(lo) and
// f(hi) differ in sign; the end nearer the root. The program's method holds its inputs in
// 4-byte reals: no closer than that.
template <class F>
static double illinois(const SubstanceModel &m, F f, double lo, double flo, double hi,
                       double fhi)
{
    double tol = in_floats(m) ? 1e-7 * std::fmax(1, std::fmax(std::fabs(lo), std::fabs(hi)))
                              : 4e-16 * (1 + std::fmax(std::fabs(lo), std::fabs(hi)));
    int kept = 0;   // which end the last step kept: -1 low, +1 high
    for (int i = 0; i < 200 && std::fabs(hi - lo) > tol && flo != 0 && fhi != 0; i++) {
        double mid = (lo * fhi - hi * flo) / (fhi - flo);
        if (!(mid > std::fmin(lo, hi) && mid < std::fmax(lo, hi)))
            mid = 0.5 * (lo + hi);
        double fm = f(mid);
        if ((fm <= 0) == (flo <= 0)) {
            lo = mid, flo = fm;
            if (kept == -1)
                fhi /= 2;
            kept = -1;
        } else {
            hi = mid, fhi = fm;
            if (kept == 1)
                flo /= 2;
            kept = 1;
        }
    }
    return std::fabs(flo) <= std::fabs(fhi) ? lo : hi;
}

// The (P, rho) state. Along an isobar the (T, P) volume grows with T on either side of
// the dome, so a liquid's density is first looked for below the saturation temperature
// and a vapour's above it, by regula falsi between the ends. The program's method has
// (T, P) vapours a little below its fitted saturation temperature at the lowest
// pressures: where that finds nothing, both sides are searched, samples in ln T and
// regula falsi on each change of sign that is a root and not the jump between the liquid
// and vapour roots.
enum { ISOBAR_SAMPLES = 16, ISOBAR_ROOTS = 4 };

static const char *eval_prho(const Ask &a, double P, double rho, double *tr, double *vr,
                             double *pr, char *msg)
{
    const SubstanceModel &m = a.fm.m;
    const ModelEval &e = a.e;
    Units u = a.units;
    if (const char *bad = check(m, u, {"P", Q_P, P}, p_bound(m), pr, msg))
        return bad;
    if (const char *bad = check_rho(u, rho, msg))
        return bad;
    const char *ru = rho_unit(u);
    double v = hold(m, reduced(m, u, Q_V, 1 / rho)), p = *pr;
    *vr = v;
    double ts = NaN, vl = NaN, vv = NaN;
    double step = in_floats(m) ? 1e-6 : 1e-10;
    // the sides of the isobar: below and above the saturation temperature, or all of it
    double ends[2][2] = {{m.tr_min, m.tr_max}, {NaN, NaN}};
    if (p < 1) {
        ts = hold(m, sat_temperature(e, p));
        vl = sat_liquid_volume(e, ts), vv = sat_vapour_volume(e, ts);
        // The dome, and its edges to within the rounding of the density given.
        double tol = in_floats(m) ? 1e-5 : 1e-12;
        if (vl * (1 - tol) <= v && v <= vv * (1 + tol) && vl < vv) {
            *tr = ts;
            *vr = std::fmax(vl, std::fmin(vv, v));
            return nullptr;
        }
        ends[0][1] = ts * (1 - step);
        ends[1][0] = ts * (1 + step), ends[1][1] = m.tr_max;
    }
    auto gap = [&](double lt) {
        return std::log(volume_tp(e, hold(m, std::exp(lt)), p) / v);
    };
    auto is_root = [&](double t) {
        return std::fabs(gap(std::log(t))) <= (in_floats(m) ? 1e-5 : 1e-9);
    };
    {
        const double *side = ends[p < 1 && v > vv ? 1 : 0];
        double l0 = std::log(side[0]), l1 = std::log(side[1]), g0 = gap(l0), g1 = gap(l1);
        if (g0 <= 0 && g1 >= 0) {
            double t = hold(m, std::exp(illinois(m, gap, l0, g0, l1, g1)));
            if (is_root(t)) {
                *tr = t;
                return nullptr;
            }
        }
    }
    double roots[ISOBAR_ROOTS];
    int n = 0;
    double least = NaN, most = NaN;   // of the gaps met
    for (const auto &side : ends) {
        if (!(side[0] < side[1]))
            continue;
        double l0 = std::log(side[0]), l1 = std::log(side[1]), lt[ISOBAR_SAMPLES],
               g[ISOBAR_SAMPLES];
        for (int i = 0; i < ISOBAR_SAMPLES; i++) {
            lt[i] = i == ISOBAR_SAMPLES - 1 ? l1 : l0 + (l1 - l0) * i / (ISOBAR_SAMPLES - 1);
            g[i] = gap(lt[i]);
            least = std::fmin(least, g[i]), most = std::fmax(most, g[i]);
        }
        for (int i = 0; i + 1 < ISOBAR_SAMPLES; i++) {
            if ((g[i] <= 0) == (g[i + 1] <= 0))
                continue;
            double t = hold(m, std::exp(illinois(m, gap, lt[i], g[i], lt[i + 1], g[i + 1])));
            if (!is_root(t))
                continue;   // the jump between the roots, not a root
            bool known = false;
            for (int k = 0; k < n; k++)
                known = known || std::fabs(std::log(roots[k] / t)) < 1e-6;
            if (!known && n < ISOBAR_ROOTS)
                roots[n++] = t;
        }
    }
    if (n == 1) {
        *tr = roots[0];
        return nullptr;
    }
    auto density = [&](double t) { return 1 / shown(m, u, Q_V, volume_tp(e, hold(m, t), p)); };
    if (n > 1) {
        const char *tu = unit_of(u, Q_T);
        snprintf(msg, MSG_SIZE,
                 "rho = %g %s at P = %g %s matches %d states, at T = %.6g %s and %.6g %s: give "
                 "T instead of P",
                 rho, ru, P, unit_of(u, Q_P), n, shown(m, u, Q_T, roots[0]), tu,
                 shown(m, u, Q_T, roots[1]), tu);
        return msg;
    }
    if (least > 0) {
        snprintf(msg, MSG_SIZE,
                 "rho = %g %s is above the density at this P and the lowest temperature, "
                 "%.6g %s",
                 rho, ru, density(m.tr_min), ru);
        return msg;
    }
    if (most < 0) {
        snprintf(msg, MSG_SIZE,
                 "rho = %g %s is below the density at this P and the highest temperature, "
                 "%.6g %s",
                 rho, ru, density(m.tr_max), ru);
        return msg;
    }
    if (!(p < 1)) {
        snprintf(msg, MSG_SIZE, "no state at this P has rho = %g %s", rho, ru);
        return msg;
    }
    bool liquid = v < vl;
    snprintf(msg, MSG_SIZE,
             "rho = %g %s lies between the densities of the saturated %s at this P, %.6g %s, "
             "and of the %s the equation of state gives beside it, %.6g %s: no state has it",
             rho, ru, liquid ? "liquid" : "vapour", 1 / shown(m, u, Q_V, liquid ? vl : vv), ru,
             liquid ? "liquid" : "vapour",
             density(ts * (liquid ? 1 - step : 1 + step)), ru);
    return msg;
}

// A state of an isotherm that has the h (or s) asked for.
struct IsoRoot {
    double pr, vr, x;   // x in the dome, else -1
};
enum { ISO_SAMPLES = 24, ISO_ROOTS = 8 };

// What (T, h) and (T, s) search: the isotherm tr, h (enthalpy) or s, and the roots found.
struct Isotherm {
    const Ask &a;
    bool enthalpy;
    double tr, target;
    IsoRoot roots[ISO_ROOTS] = {};
    int n = 0;
    double lowest = NaN, highest = NaN;   // of the values met
    double tol = 0;                       // of a root's value

    // h or s less the target at the (T, P) state of pressure pr.
    double gap(double pr)
    {
        double v = hold(a.fm.m, volume_tp(a.e, tr, pr)), h, s, x;
        caloric_tvp_d(a.e, tr, v, pr, &h, &s, &x);
        double f = enthalpy ? h : s;
        lowest = std::fmin(lowest, f);
        highest = std::fmax(highest, f);
        return f - target;
    }
    // A root, unless it is one already found: the same state met from both sides of a
    // sample, or a saturated phase met both in the dome and on its branch (where the
    // program's method, whose saturated volumes are fits of their own, puts the two a
    // little apart).
    void add(double pr, double vr, double x)
    {
        for (int i = 0; i < n; i++)
            if (std::fabs(std::log(roots[i].pr / pr)) < 1e-4 &&
                std::fabs(std::log(roots[i].vr / vr)) < 1e-4)
                return;
        if (n < ISO_ROOTS)
            roots[n++] = {pr, vr, x};
    }
};

// The roots of one branch of the isotherm, pressures lp0 to lp1 (logarithms): the sign
// changes of h (s) between samples, and two more around an extremum that hides a pair of
// them between samples (h has at most one along a branch, at the inversion pressure).
static void branch_roots(Isotherm &iso, double lp0, double lp1)
{
    const SubstanceModel &m = iso.a.fm.m;
    // exp(log(p)) may round beyond the range, where a (T, P) volume is the limit's
    auto pressure = [&](double lp) {
        return hold(m, std::fmax(m.pr_min, std::fmin(m.pr_max, std::exp(lp))));
    };
    auto f = [&](double lp) { return iso.gap(pressure(lp)); };
    double lp[ISO_SAMPLES], fv[ISO_SAMPLES];
    for (int i = 0; i < ISO_SAMPLES; i++) {
        lp[i] = i == ISO_SAMPLES - 1 ? lp1 : lp0 + (lp1 - lp0) * i / (ISO_SAMPLES - 1);
        fv[i] = f(lp[i]);
    }
    auto root = [&](double lo, double flo, double hi, double fhi) {
        double r = pressure(illinois(m, f, lo, flo, hi, fhi));
        if (std::fabs(iso.gap(r)) <= iso.tol)
            iso.add(r, hold(m, volume_tp(iso.a.e, iso.tr, r)), -1);
    };
    // Between a and b, where f has one sign at both ends, the turning point of f (a
    // golden-section search for its least value, or its greatest), and the two roots
    // beside it when f crosses zero there.
    auto hidden = [&](double a, double fa, double b, double fb, bool low) {
        const double g = 0.3819660112501051;
        bool neg = fa <= 0;
        double lo = a, hi = b, c = lo + g * (hi - lo), d = hi - g * (hi - lo);
        double fc = f(c), fd = f(d);
        for (int k = 0; k < 40 && (fc <= 0) == neg && (fd <= 0) == neg; k++) {
            if ((fc < fd) == low)
                hi = d, d = c, fd = fc, c = lo + g * (hi - lo), fc = f(c);
            else
                lo = c, c = d, fc = fd, d = hi - g * (hi - lo), fd = f(d);
        }
        double turn = (fc <= 0) != neg ? c : (fd <= 0) != neg ? d : NaN;
        if (std::isnan(turn))
            return;
        double ft = f(turn);
        root(a, fa, turn, ft);
        root(turn, ft, b, fb);
    };
    // Whether an extremum of value fe could reach zero: a least value above it, or a
    // greatest one below.
    auto could_cross = [](double fe, bool low) { return low ? fe > 0 : fe <= 0; };
    const int n = ISO_SAMPLES;
    for (int i = 0; i + 1 < n; i++)
        if (std::isfinite(fv[i]) && std::isfinite(fv[i + 1]) && (fv[i] <= 0) != (fv[i + 1] <= 0))
            root(lp[i], fv[i], lp[i + 1], fv[i + 1]);
    for (int i = 1; i + 1 < n; i++) {
        bool same = (fv[i - 1] <= 0) == (fv[i] <= 0) && (fv[i] <= 0) == (fv[i + 1] <= 0);
        bool low = fv[i] < fv[i - 1] && fv[i] < fv[i + 1];
        bool high = fv[i] > fv[i - 1] && fv[i] > fv[i + 1];
        if (same && (low || high) && could_cross(fv[i], low))
            hidden(lp[i - 1], fv[i - 1], lp[i + 1], fv[i + 1], low);
    }
    // An extremum in an end interval shows only as a slope at the end against the trend.
    for (int end : {0, n - 1}) {
        int in = end == 0 ? 1 : n - 2;
        double fe = fv[end], fi = fv[in];
        if (!std::isfinite(fe) || !std::isfinite(fi) || (fe <= 0) != (fi <= 0))
            continue;
        bool low = fe < fi;
        if (!could_cross(fe, low))
            continue;
        double probe = f(lp[end] + 1e-3 * (lp[in] - lp[end]));
        if (low ? probe < fe : probe > fe)
            hidden(lp[std::min(end, in)], fv[std::min(end, in)], lp[std::max(end, in)],
                   fv[std::max(end, in)], low);
    }
}

static const char *const iso_phase[3] = {"liquid", "vapour", "two-phase"};

// An h or s given with a temperature, in the model's own reference state: any finite
// value, since the isotherm itself says which it reaches (the limits of (P, h) and (P, s)
// are those of other states).
static const char *check_free(const FluidModel &fm, Units u, bool enthalpy, double value,
                              double *out, char *msg)
{
    const double inf = std::numeric_limits<double>::infinity();
    const Bound any = {"", "", -inf, inf};
    Input in = {enthalpy ? "h" : "s", enthalpy ? Q_H : Q_S, value};
    const char *bad = check(fm.m, u, in, any, out, msg);
    if (!bad && fm.reference != REF_QUARN)
        *out = hold(fm.m, *out - (enthalpy ? fm.dh : fm.ds));
    return bad;
}

// The (T, h) or (T, s) state: the liquid branch of the isotherm (above the saturation
// pressure), the dome, the vapour branch (below it), or above Tc the one branch, from the
// lowest to the highest pressure. One state matched, or a RangeError: no state has the
// value, or several have it (named, so that the caller can give P instead).
static const char *eval_tq(const Ask &a, bool enthalpy, double T, double q, double *tr,
                           double *vr, double *pr, double *given, char *msg)
{
    const FluidModel &fm = a.fm;
    const SubstanceModel &m = fm.m;
    const ModelEval &e = a.e;
    Units u = a.units;
    if (const char *bad = check(m, u, {"T", Q_T, T}, t_bound(m), tr, msg))
        return bad;
    if (const char *bad = check_free(fm, u, enthalpy, q, given, msg))
        return bad;
    double span = enthalpy ? std::fabs((double)m.h_max) + std::fabs((double)m.h_min)
                           : std::fabs((double)m.s_max) + std::fabs((double)m.s_min);
    Isotherm iso{a, enthalpy, *tr, *given, {}, 0, NaN, NaN, 0};
    iso.tol = (in_floats(m) ? 1e-6 : 1e-10) * span;
    double lmin = std::log((double)m.pr_min), lmax = std::log((double)m.pr_max);
    double ps = NaN, vl = NaN, vv = NaN;
    if (*tr < 1) {
        ps = hold(m, sat_pressure(e, *tr));
        vl = sat_liquid_volume(e, *tr), vv = sat_vapour_volume(e, *tr);
        double hl, sl, hv, sv, x;
        caloric_tvp_d(e, *tr, vl, ps, &hl, &sl, &x);
        caloric_tvp_d(e, *tr, vv, ps, &hv, &sv, &x);
        double fl = enthalpy ? hl : sl, fv = enthalpy ? hv : sv;
        iso.lowest = std::fmin(fl, fv), iso.highest = std::fmax(fl, fv);
        // The dome, and its edges to within the rounding of the values given.
        if (fl - iso.tol <= *given && *given <= fv + iso.tol && fl < fv) {
            double x = hold(m, std::fmax(0, std::fmin(1, (*given - fl) / (fv - fl))));
            iso.add(ps, (1 - x) * vl + x * vv, x);
        }
        double up = step_up(m, ps), down = step_down(m, ps);
        if (up < m.pr_max)
            branch_roots(iso, std::log(up), lmax);
        if (down > m.pr_min)
            branch_roots(iso, lmin, std::log(down));
    } else {
        branch_roots(iso, lmin, lmax);
    }
    const char *name = enthalpy ? "h" : "s", *qu = unit_of(u, enthalpy ? Q_H : Q_S);
    const char *tu = unit_of(u, Q_T);
    double shift = enthalpy ? fm.dh : fm.ds;
    Quantity qq = enthalpy ? Q_H : Q_S;
    if (iso.n == 0) {
        snprintf(msg, MSG_SIZE,
                 "%s = %g %s matches no state at T = %g %s between the lowest and highest "
                 "pressure: there %s runs from %.6g to %.6g %s",
                 name, q, qu, T, tu, name, shown(m, u, qq, iso.lowest + shift),
                 shown(m, u, qq, iso.highest + shift), qu);
        return msg;
    }
    if (iso.n > 1) {
        const char *pu = unit_of(u, Q_P);
        char list[MSG_SIZE] = "";
        for (int i = 0; i < iso.n && i < 3; i++) {
            const IsoRoot &r = iso.roots[i];
            size_t len = std::strlen(list);
            int side = r.x >= 0 ? 2 : *tr < 1 ? (r.pr > ps ? 0 : 1) : r.vr > 1;
            const char *sep = i == 0 ? "" : i + 1 == iso.n ? " and " : ", ";
            snprintf(list + len, MSG_SIZE - len, "%s%.6g %s (%s)", sep,
                     shown(m, u, Q_P, r.pr), pu, iso_phase[side]);
        }
        snprintf(msg, MSG_SIZE,
                 "%s = %g %s at T = %g %s matches %d states, at P = %s%s: give P instead of T",
                 name, q, qu, T, tu, iso.n, list, iso.n > 3 ? ", ..." : "");
        return msg;
    }
    const IsoRoot &r = iso.roots[0];
    *pr = r.pr;
    *vr = r.vr;
    return nullptr;
}

// One state of a pair; null, or the range message in msg. The view of the model may
// serve a whole array, whose neighbouring points often share a temperature.
const char *eval_pair(const Ask &a, Pair pair, double va, double vb, State *st,
                      char *msg)
{
    const FluidModel &fm = a.fm;
    const SubstanceModel &m = fm.m;
    const ModelEval &e = a.e;
    Units u = a.units;
    const char *bad = nullptr;
    double tr = NaN, pr = NaN, vr = NaN, h = NaN, s = NaN, x = NaN;
    bool caloric = caloric_wanted(a);
    bool h_known = true, s_known = true;   // of the given pairs: the other one when asked
    double fixed = NaN;                    // the h or s of a (T, h) or (T, s) state
    switch (pair) {
    case Pair::tp:
        if ((bad = check(m, u, {"T", Q_T, va}, t_bound(m), &tr, msg)) ||
            (bad = check(m, u, {"P", Q_P, vb}, p_bound(m), &pr, msg)))
            return bad;
        vr = hold(m, volume_tp(e, tr, pr));
        break;
    case Pair::tv: {
        if ((bad = check(m, u, {"T", Q_T, va}, t_bound(m), &tr, msg)))
            return bad;
        // Which volumes at this T lie inside the range, the pressure check that follows
        // decides, naming the pressure (limits() gives the largest, v at the highest
        // temperature and lowest pressure).
        Bound vb_ = {"smallest volume of the equation of state at this T", "largest volume",
                     eos_min_volume(e, tr), INFINITY};
        if ((bad = check(m, u, {"v", Q_V, vb}, vb_, &vr, msg)))
            return bad;
        pr = hold(m, pressure_tv(e, tr, vr));
        if ((bad = unstable_tv(a, tr, vr, pr, vb, msg)))
            return bad;
        break;
    }
    case Pair::tx:
    case Pair::px: {
        if (pair == Pair::tx) {
            if ((bad = check(m, u, {"T", Q_T, va}, tsat_bound(m), &tr, msg)))
                return bad;
            pr = hold(m, sat_pressure(e, tr));
        } else {
            if ((bad = check(m, u, {"P", Q_P, va}, psat_bound(m), &pr, msg)))
                return bad;
            tr = hold(m, sat_temperature(e, pr));
        }
        double q;
        if ((bad = check(m, u, {"x", Q_X, vb}, X_BOUND, &q, msg)))
            return bad;
        // As the screen: weighted so that x = 0 and 1 give the saturated volumes exactly.
        double vf = sat_liquid_volume(e, tr), vg = sat_vapour_volume(e, tr);
        vr = (1 - q) * vf + q * vg;
        break;
    }
    case Pair::ph:
        if ((bad = check(m, u, {"P", Q_P, va}, p_bound(m), &pr, msg)) ||
            (bad = check_h(fm, u, vb, &h, msg)))
            return bad;
        s_known = (a.want & OUT_S) != 0;
        state_ph_d(e, pr, h, &tr, &vr, &x, s_known ? &s : nullptr);
        if ((bad = reached(a, true, pr, h, tr, vr, x, vb, msg)))
            return bad;
        caloric = false;
        break;
    case Pair::ps:
        if ((bad = check(m, u, {"P", Q_P, va}, p_bound(m), &pr, msg)) ||
            (bad = check_s(fm, u, vb, &s, msg)))
            return bad;
        h_known = (a.want & (OUT_H | OUT_U)) != 0;
        state_ps_d(e, pr, s, &tr, &vr, &x, h_known ? &h : nullptr);
        if ((bad = reached(a, false, pr, s, tr, vr, x, vb, msg)))
            return bad;
        caloric = false;
        break;
    case Pair::hs:
        if ((bad = eval_hs(a, va, vb, &tr, &vr, &pr, &h, &s, &x, msg)))
            return bad;
        caloric = false;
        break;
    case Pair::th:
    case Pair::ts:
        if ((bad = eval_tq(a, pair == Pair::th, va, vb, &tr, &vr, &pr, &fixed, msg)))
            return bad;
        break;
    case Pair::trho: {
        bool edge;
        if ((bad = eval_trho(a, va, vb, st, &tr, &vr, &pr, &edge, msg)) || !edge)
            return bad;
        break;
    }
    case Pair::prho:
        if ((bad = eval_prho(a, va, vb, &tr, &vr, &pr, msg)))
            return bad;
        break;
    }
    bool given = pair == Pair::ph || pair == Pair::ps || pair == Pair::hs;
    if (pair == Pair::tp) {
        // A root of volume_tp is one phase off the saturation pressure, though its volume
        // may fall between the splined saturated ones.
        if (caloric)
            caloric_tp_d(e, tr, vr, pr, &h, &s, &x);
        else
            x = quality_tp(e, tr, vr, pr);
    } else if (!given) {
        if (caloric)
            caloric_tvp_d(e, tr, vr, pr, &h, &s, &x);
        else
            x = quality(e, tr, vr, pr);
    }
    // (T, h) and (T, s) states have the value given, as (P, h) and (P, s) states do.
    if (pair == Pair::th)
        h = fixed;
    if (pair == Pair::ts)
        s = fixed;
    *st = make_state(a, tr, vr, pr, h, s, x);
    return unsound(a, *st, caloric || (given && h_known) || pair == Pair::th,
                   caloric || (given && s_known) || pair == Pair::ts, msg);
}

// The saturated liquid and vapour of the Tsat and Psat screens.
const char *eval_sat(const Ask &a, bool by_pressure, double va, Saturation *out,
                     char *msg)
{
    const SubstanceModel &m = a.fm.m;
    const ModelEval &e = a.e;
    double tr, pr, ps, vf, vg;
    if (!by_pressure) {
        if (const char *bad = check(m, a.units, {"T", Q_T, va}, tsat_bound(m), &tr, msg))
            return bad;
        method_ops(e).sat_t(e, tr, &ps, &vf, &vg);   // the pressure and both volumes at once
        pr = hold(m, ps);
    } else {
        if (const char *bad = check(m, a.units, {"P", Q_P, va}, psat_bound(m), &pr, msg))
            return bad;
        tr = hold(m, sat_temperature(e, pr));
        method_ops(e).sat_t(e, tr, &ps, &vf, &vg);
    }
    double h = NaN, s = NaN, x;
    bool caloric = caloric_wanted(a);
    // The two volumes are saturated, x = 0 and 1, whatever the last bit of a method's own
    // dome test says of them, in the full call and the lean one alike; a dome without width
    // (at the critical point) has its one phase, as the method's rule gives it.
    bool dome = tr < 1 && vf < vg;
    if (caloric)
        caloric_tvp_d(e, tr, vf, pr, &h, &s, &x);
    x = dome ? 0 : quality(e, tr, vf, pr);
    out->liquid = make_state(a, tr, vf, pr, h, s, x, dome ? EDGE_LIQUID : EDGE_NONE);
    if (caloric)
        caloric_tvp_d(e, tr, vg, pr, &h, &s, &x);
    x = dome ? 1 : quality(e, tr, vg, pr);
    out->vapour = make_state(a, tr, vg, pr, h, s, x, dome ? EDGE_VAPOUR : EDGE_NONE);
    if (in_floats(m)) {
        // The saturation screen forms Zc pr in single precision.
        out->liquid.z = (float)(m.Zc * (float)pr) * vf / tr;
        out->vapour.z = (float)(m.Zc * (float)pr) * vg / tr;
    }
    if (const char *bad = unsound(a, out->liquid, caloric, caloric, msg))
        return bad;
    return unsound(a, out->vapour, caloric, caloric, msg);
}

}   // namespace quarn
