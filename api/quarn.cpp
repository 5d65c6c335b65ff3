// The library's face over the model: the same conversions and the same calls as the
// property screens, with range errors where the screens clamp.
#include "api/quarn/quarn.h"
#include "api/internal.h"
#include "database/database.h"
#include "model/model.h"
#include "model/tab.h"
#include "model/unit_factors.h"
#include "platform/platform.h"
#include "ui/file.h"
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <unordered_set>

namespace quarn {

// The reference states of h and s; REF_QUARN is the model's own.
enum Reference { REF_QUARN, REF_IIR, REF_ASHRAE, REF_NBP, REF_COUNT };
static const char *const reference_names[REF_COUNT] = {"QUARN", "IIR", "ASHRAE", "NBP"};

struct FluidModel {
    Substance s;
    SubstanceModel m;
    int reference = REF_QUARN;
    double dh = 0, ds = 0;   // reduced: the fluid's h and s less the model's
};

static const double NaN = std::numeric_limits<double>::quiet_NaN();

// SI base units from the program's SI display units: degrees C, bar, kJ, poise.
static const double KELVIN = 273.15, PA_PER_BAR = 1e5, J_PER_KJ = 1e3, PA_S_PER_POISE = 0.1;
// Btu per psia ft3: 144 in2/ft2 over 778.1693 ft lbf/Btu.
static const double BTU_PER_PSIA_FT3 = 144 / 778.1693;

static const float *factors(Units u)
{
    return unit_factors[u == Units::si ? 1 : 0];
}

static const FluidModel &model_of(const Fluid &f)
{
    if (!f.model)
        throw Error("quarn: empty fluid");
    return *f.model;
}

std::string version()
{
    return QUARN_VERSION;
}

// The program's own method holds its inputs and intermediate results in 4-byte reals, as
// its screens do; the others keep every digit.
static bool in_floats(const SubstanceModel &m)
{
    return m.method == METHOD_QUARN;
}

static double hold(const SubstanceModel &m, double v)
{
    return in_floats(m) ? (double)(float)v : v;
}

// ---- units ----------------------------------------------------------------------------

// What a quantity is, for the conversions to and from the program's display units.
enum Quantity { Q_T, Q_P, Q_V, Q_H, Q_S, Q_D, Q_K, Q_W, Q_X };

static double si_from_display(Quantity q, double v)
{
    switch (q) {
    case Q_T: return v + KELVIN;
    case Q_P: return v * PA_PER_BAR;
    case Q_H:
    case Q_S: return v * J_PER_KJ;
    case Q_D: return v * PA_S_PER_POISE;
    default: return v;
    }
}

static double display_from_si(Quantity q, double v)
{
    switch (q) {
    case Q_T: return v - KELVIN;
    case Q_P: return v / PA_PER_BAR;
    case Q_H:
    case Q_S: return v / J_PER_KJ;
    case Q_D: return v / PA_S_PER_POISE;
    default: return v;
    }
}

// A reduced value as the caller's units show it.
static double shown(const SubstanceModel &m, Units u, Quantity q, double r)
{
    const float *f = factors(u);
    double v = 0;
    switch (q) {
    case Q_T: v = units_show_t(m, f, r); break;
    case Q_P: v = units_show_p(m, f, r); break;
    case Q_V: v = units_show_v(m, f, r); break;
    case Q_H: v = units_show_h(m, f, r); break;
    case Q_S: v = units_show_s(m, f, r); break;
    case Q_D: v = units_show_d(m, f, r); break;
    case Q_K: v = units_show_k(m, f, r); break;
    case Q_W: v = r * f[UF_U]; break;
    case Q_X: v = r; break;
    }
    return u == Units::si ? si_from_display(q, v) : v;
}

// The reduced value of an input. The program's method scans it into a 4-byte real in
// display units first, as the screens scan what is typed, so that the same number gives
// the same state.
static double reduced(const SubstanceModel &m, Units u, Quantity q, double v)
{
    const float *f = factors(u);
    double typed = hold(m, u == Units::si ? display_from_si(q, v) : v);
    switch (q) {
    case Q_T: return units_enter_t(m, f, typed);
    case Q_P: return units_enter_p(m, f, typed);
    case Q_V: return units_enter_v(m, f, typed);
    case Q_H: return units_enter_h(m, f, typed);
    case Q_S: return units_enter_s(m, f, typed);
    default: return typed;
    }
}

static const char *const unit_names[2][9] = {
    {"F", "psia", "ft3/lbm", "Btu/lbm", "Btu/(lbm F)", "lbm/(hr ft)", "Btu/(hr ft F)", "ft/s",
     ""},
    {"K", "Pa", "m3/kg", "J/kg", "J/(kg K)", "Pa s", "W/(m K)", "m/s", ""},
};

static const char *unit_of(Units u, Quantity q)
{
    return unit_names[u == Units::si][q];
}

// ---- ranges ---------------------------------------------------------------------------

// An input may lie on its limit to within the rounding of the limit itself (the limits
// that limits() gives are in range); beyond that it is out of range, NaN included.
struct Bound {
    const char *below, *above;   // the limits' names
    double lo, hi;               // reduced
};

static bool inside(double r, const Bound &b)
{
    return r >= b.lo - 1e-6 * std::fabs(b.lo) && r <= b.hi + 1e-6 * std::fabs(b.hi);
}

struct Input {
    const char *name;
    Quantity q;
    double value;   // as given
};

enum { MSG_SIZE = 320 };

// "NAME = VALUE UNIT is below the LIMIT, VALUE UNIT" for a reduced r outside b.
static const char *outside(const SubstanceModel &m, Units u, const Input &in, double r,
                           const Bound &b, char *msg)
{
    bool low = r < b.lo;
    const char *unit = unit_of(u, in.q), *gap = *unit ? " " : "";
    snprintf(msg, MSG_SIZE, "%s = %g%s%s is %s the %s, %.6g%s%s", in.name, in.value, gap, unit,
             low ? "below" : "above", low ? b.below : b.above,
             shown(m, u, in.q, low ? b.lo : b.hi), gap, unit);
    return msg;
}

// Null, or the message of an input outside its bound, naming the limit in the caller's
// units. The value in range goes to *out, held as the method holds it.
static const char *check(const SubstanceModel &m, Units u, const Input &in, const Bound &b,
                         double *out, char *msg)
{
    double r = reduced(m, u, in.q, in.value);
    if (std::isfinite(in.value) && inside(r, b)) {
        *out = hold(m, std::fmax(b.lo, std::fmin(b.hi, r)));
        return nullptr;
    }
    if (!std::isfinite(in.value)) {
        snprintf(msg, MSG_SIZE, "%s is not a finite number", in.name);
        return msg;
    }
    return outside(m, u, in, r, b, msg);
}

static Bound t_bound(const SubstanceModel &m)
{
    return {"lowest temperature", "highest temperature", m.tr_min, m.tr_max};
}

static Bound p_bound(const SubstanceModel &m)
{
    return {"lowest pressure", "highest pressure", m.pr_min, m.pr_max};
}

static Bound tsat_bound(const SubstanceModel &m)
{
    return {"lowest temperature", "critical temperature", m.tr_min, 1};
}

static Bound psat_bound(const SubstanceModel &m)
{
    return {"lowest pressure", "critical pressure", m.pr_min, 1};
}
static const Bound X_BOUND = {"lowest quality", "highest quality", 0, 1};

// The h and s bounds in the fluid's reference state.
static Bound h_bound(const FluidModel &fm)
{
    return {"enthalpy of the saturated liquid at the lowest temperature",
            "enthalpy of the gas at the highest temperature", fm.m.h_min + fm.dh,
            fm.m.h_max + fm.dh};
}

static Bound s_bound(const FluidModel &fm)
{
    return {"entropy of the saturated liquid at the lowest temperature",
            "entropy of the gas at the highest temperature", fm.m.s_min + fm.ds,
            fm.m.s_max + fm.ds};
}

// An h or s input in range, in the model's own reference state.
static const char *check_h(const FluidModel &fm, Units u, double value, double *out, char *msg)
{
    const char *bad = check(fm.m, u, {"h", Q_H, value}, h_bound(fm), out, msg);
    if (!bad && fm.reference != REF_QUARN)
        *out = hold(fm.m, *out - fm.dh);
    return bad;
}

static const char *check_s(const FluidModel &fm, Units u, double value, double *out, char *msg)
{
    const char *bad = check(fm.m, u, {"s", Q_S, value}, s_bound(fm), out, msg);
    if (!bad && fm.reference != REF_QUARN)
        *out = hold(fm.m, *out - fm.ds);
    return bad;
}

// ---- states ---------------------------------------------------------------------------

// One evaluation: the fluid, a view of its model, and what the caller wants of it.
struct Ask {
    const FluidModel &fm;
    const ModelEval &e;
    Units units;
    unsigned want;   // Output bits
    bool sound;      // w asked for and wanted
};

static Ask ask(const FluidModel &fm, const ModelEval &e, const Options &opt,
               unsigned columns = OUT_ALL)
{
    unsigned want = opt.outputs & columns;
    return {fm, e, opt.units, want, opt.sound_speed && (want & OUT_W) != 0};
}

static bool caloric_wanted(const Ask &a)
{
    return (a.want & (OUT_H | OUT_S | OUT_U)) != 0;
}

static bool transport_wanted(const Ask &a)
{
    return (a.want & (OUT_CP | OUT_CV | OUT_MU | OUT_K)) != 0 || a.sound;
}

static void set_nan(State *st)
{
    st->T = st->P = st->v = st->h = st->s = st->x = NaN;
    st->cp = st->cv = st->mu = st->k = st->w = st->z = NaN;
    st->rho = st->u = NaN;
    st->phase = Phase::two_phase;
}

// The quality as caloric_tvp finds it, for states that need no caloric values.
static double quality(const ModelEval &e, double tr, double vr)
{
    if (tr < 1) {
        double vl = sat_liquid_volume(e, tr), vv = sat_vapour_volume(e, tr);
        if (vl <= vr && vr <= vv && vl < vv)
            return hold(*e.rec, (vr - vl) / (vv - vl));
    }
    return vr > 1 ? 1e9 : -1e9;
}

// A state as print_state_line and print_property_line show it, in the caller's units and
// reference state; h and s are NaN where they were not computed.
static State make_state(const Ask &a, double tr, double vr, double pr, double h, double s,
                        double x)
{
    const SubstanceModel &m = a.fm.m;
    const ModelEval &e = a.e;
    Units u = a.units;
    State st;
    set_nan(&st);
    st.T = shown(m, u, Q_T, tr);
    st.P = shown(m, u, Q_P, pr);
    st.v = shown(m, u, Q_V, vr);
    st.rho = 1 / st.v;
    bool dome = x >= 0 && x <= 1;
    st.x = dome ? x : NaN;
    st.phase = dome ? Phase::two_phase : x > 0 ? Phase::vapour : Phase::liquid;
    st.z = (double)m.Zc * pr * vr / tr;
    bool shifted = a.fm.reference != REF_QUARN;
    // h and s are NaN when not computed, and stay so
    st.h = shown(m, u, Q_H, shifted ? h + a.fm.dh : h);
    st.u = st.h - st.P * st.v * (u == Units::si ? 1 : BTU_PER_PSIA_FT3);
    st.s = shown(m, u, Q_S, shifted ? s + a.fm.ds : s);
    if (transport_wanted(a)) {
        double cp, cv, d, k;
        transport_tvp_d(e, tr, vr, pr, &cp, &cv, &d, &k);
        st.cp = shown(m, u, Q_S, cp);
        st.cv = shown(m, u, Q_S, cv);
        st.mu = shown(m, u, Q_D, d);
        st.k = shown(m, u, Q_K, k);
        if (a.sound) {
            double r = dome ? sound_speed_thermo(e, tr, vr, pr)
                            : sound_speed_cv(e, tr, vr, cv);
            st.w = shown(m, u, Q_W, std::sqrt(m.Pc * m.vc * SOUND_SQ_PER_PV) * r);
        }
    }
    return st;
}

// Null, or why st is no state to give: a value computed (h and s when caloric) that is not
// finite or, where it must be positive, is not.
static bool positive(double v)
{
    return v > 0 && v <= std::numeric_limits<double>::max();
}

static const char *unsound(const Ask &a, const State &st, bool h_known, bool s_known,
                           char *msg)
{
    bool tr = transport_wanted(a);
    // What nearly every state is, tested first.
    if (positive(st.T) && positive(st.P) && positive(st.v) &&
        (!h_known || std::isfinite(st.h)) && (!s_known || std::isfinite(st.s)) &&
        (!tr || (positive(st.cp) && positive(st.cv) && positive(st.mu) && positive(st.k))) &&
        (!a.sound || positive(st.w)))
        return nullptr;
    struct Value {
        const char *name;
        double v;
        bool computed, positive;
    };
    const Value values[] = {
        {"T", st.T, true, true},           {"P", st.P, true, true},
        {"v", st.v, true, true},           {"h", st.h, h_known, false},
        {"s", st.s, s_known, false},       {"cp", st.cp, tr, true},
        {"cv", st.cv, tr, true},           {"mu", st.mu, tr, true},
        {"k", st.k, tr, true},             {"w", st.w, a.sound, true},
    };
    for (const Value &v : values)
        if (v.computed && (!std::isfinite(v.v) || (v.positive && !(v.v > 0)))) {
            snprintf(msg, MSG_SIZE, "the model gives no valid state here (%s = %g)", v.name,
                     v.v);
            return msg;
        }
    return nullptr;
}

// Null, or why a (T, v) is no stable state of the equation of state or lies outside the
// pressure range that every other pair keeps to.
static const char *unstable_tv(const Ask &a, double tr, double vr, double pr, double v_given,
                               char *msg)
{
    const SubstanceModel &m = a.fm.m;
    Units u = a.units;
    const char *vu = unit_of(u, Q_V), *pu = unit_of(u, Q_P);
    double p_shown = shown(m, u, Q_P, pr);
    // The saturated liquid's volume comes from its own fit, not from the equation of state,
    // whose liquid lies a little below it: between the two the equation's pressure falls
    // below the saturation pressure, and soon below zero.
    if (tr < 1 && vr < sat_liquid_volume(a.e, tr) && !(pr >= sat_pressure(a.e, tr))) {
        snprintf(msg, MSG_SIZE,
                 "v = %g %s lies in the gap below the saturated liquid volume at this T, "
                 "%.6g %s, where the equation of state gives no stable state (P = %.6g %s, "
                 "below the saturation pressure)",
                 v_given, vu, shown(m, u, Q_V, sat_liquid_volume(a.e, tr)), vu, p_shown, pu);
        return msg;
    }
    if (!(pr > 0)) {
        snprintf(msg, MSG_SIZE,
                 "v = %g %s at this T lies where the equation of state gives no stable state "
                 "(P = %.6g %s)",
                 v_given, vu, p_shown, pu);
        return msg;
    }
    Bound pb = p_bound(m);
    if (!inside(pr, pb)) {
        bool low = pr < pb.lo;
        snprintf(msg, MSG_SIZE, "v = %g %s at this T gives P = %.6g %s, %s the %s, %.6g %s",
                 v_given, vu, p_shown, pu, low ? "below" : "above", low ? pb.below : pb.above,
                 shown(m, u, Q_P, low ? pb.lo : pb.hi), pu);
        return msg;
    }
    return nullptr;
}

// The (h, s) state: along the isentrope s, h rises with pressure (dh = v dP), so the
// pressure of h is bracketed between the lowest and highest pressure and found by
// regula falsi (the Illinois form) in ln P.
static const char *eval_hs(const Ask &a, double h_given, double s_given, double *tr,
                           double *vr, double *pr, double *h, double *s, double *x,
                           char *msg)
{
    const FluidModel &fm = a.fm;
    const SubstanceModel &m = fm.m;
    Units u = a.units;
    double h0, s0;
    if (const char *bad = check_h(fm, u, h_given, &h0, msg))
        return bad;
    if (const char *bad = check_s(fm, u, s_given, &s0, msg))
        return bad;
    auto gap = [&](double lnp) {
        double t, v, q, hh;
        state_ps_d(a.e, hold(m, std::exp(lnp)), s0, &t, &v, &q, &hh);
        return hh - h0;
    };
    double lo = std::log((double)m.pr_min), hi = std::log((double)m.pr_max);
    double flo = gap(lo), fhi = gap(hi);
    const char *hu = unit_of(u, Q_H);
    if (!(flo <= 0) || !(fhi >= 0)) {
        bool low = !(flo <= 0);
        double edge = h0 + (low ? flo : fhi) + fm.dh;
        snprintf(msg, MSG_SIZE,
                 "h = %g %s is %s the enthalpy at the %s pressure on the isentrope of this s, "
                 "%.6g %s",
                 h_given, hu, low ? "below" : "above", low ? "lowest" : "highest",
                 shown(m, u, Q_H, edge), hu);
        return msg;
    }
    // The program's method holds pressures in 4-byte reals: no closer than that.
    double tol = in_floats(m) ? 1e-7 : 4e-16 * (1 + std::fmax(std::fabs(lo), std::fabs(hi)));
    int kept = 0;   // which end the last step kept: -1 low, +1 high
    for (int i = 0; i < 200 && hi - lo > tol && flo != 0 && fhi != 0; i++) {
        double mid = (lo * fhi - hi * flo) / (fhi - flo);
        if (!(mid > lo && mid < hi))
            mid = 0.5 * (lo + hi);
        double f = gap(mid);
        if (f <= 0) {
            lo = mid, flo = f;
            if (kept == -1)
                fhi /= 2;
            kept = -1;
        } else {
            hi = mid, fhi = f;
            if (kept == 1)
                flo /= 2;
            kept = 1;
        }
    }
    *pr = hold(m, std::exp(std::fabs(flo) <= std::fabs(fhi) ? lo : hi));
    state_ps_d(a.e, *pr, s0, tr, vr, x, h);
    *s = s0;
    double span = std::fabs((double)m.h_max) + std::fabs((double)m.h_min);
    if (!(std::fabs(*h - h0) <= (in_floats(m) ? 1e-6 : 1e-10) * span)) {
        snprintf(msg, MSG_SIZE,
                 "no state of h = %g %s on the isentrope of this s lies within the model's "
                 "range",
                 h_given, hu);
        return msg;
    }
    return nullptr;
}

// One state of a pair; null, or the range message in msg. The view of the model may
// serve a whole array, whose neighbouring points often share a temperature.
static const char *eval_pair(const Ask &a, Pair pair, double va, double vb, State *st,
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
        Bound vb_ = {"smallest volume of the equation of state at this T", "largest volume",
                     eos_min_volume(e, tr), m.vr_max};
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
        caloric = false;
        break;
    case Pair::ps:
        if ((bad = check(m, u, {"P", Q_P, va}, p_bound(m), &pr, msg)) ||
            (bad = check_s(fm, u, vb, &s, msg)))
            return bad;
        h_known = (a.want & (OUT_H | OUT_U)) != 0;
        state_ps_d(e, pr, s, &tr, &vr, &x, h_known ? &h : nullptr);
        caloric = false;
        break;
    case Pair::hs:
        if ((bad = eval_hs(a, va, vb, &tr, &vr, &pr, &h, &s, &x, msg)))
            return bad;
        caloric = false;
        break;
    }
    bool given = pair == Pair::ph || pair == Pair::ps || pair == Pair::hs;
    if (!given) {
        if (caloric)
            caloric_tvp_d(e, tr, vr, pr, &h, &s, &x);
        else
            x = quality(e, tr, vr);
    }
    *st = make_state(a, tr, vr, pr, h, s, x);
    return unsound(a, *st, caloric || (given && h_known), caloric || (given && s_known), msg);
}

// The saturated liquid and vapour of the Tsat and Psat screens.
static const char *eval_sat(const Ask &a, bool by_pressure, double va, Saturation *out,
                            char *msg)
{
    const SubstanceModel &m = a.fm.m;
    const ModelEval &e = a.e;
    double tr, pr;
    if (!by_pressure) {
        if (const char *bad = check(m, a.units, {"T", Q_T, va}, tsat_bound(m), &tr, msg))
            return bad;
        pr = hold(m, sat_pressure(e, tr));
    } else {
        if (const char *bad = check(m, a.units, {"P", Q_P, va}, psat_bound(m), &pr, msg))
            return bad;
        tr = hold(m, sat_temperature(e, pr));
    }
    double vf = sat_liquid_volume(e, tr), vg = sat_vapour_volume(e, tr);
    double h = NaN, s = NaN, x;
    bool caloric = caloric_wanted(a);
    // The qualities caloric_tvp gives the two volumes: 0 and 1, unless the dome has no width.
    bool dome = tr < 1 && vf < vg;
    if (caloric)
        caloric_tvp_d(e, tr, vf, pr, &h, &s, &x);
    else
        x = dome ? 0 : vf > 1 ? 1e9 : -1e9;
    out->liquid = make_state(a, tr, vf, pr, h, s, x);
    if (caloric)
        caloric_tvp_d(e, tr, vg, pr, &h, &s, &x);
    else
        x = dome ? 1 : vg > 1 ? 1e9 : -1e9;
    out->vapour = make_state(a, tr, vg, pr, h, s, x);
    if (in_floats(m)) {
        // The saturation screen forms Zc pr in single precision.
        out->liquid.z = (float)(m.Zc * (float)pr) * vf / tr;
        out->vapour.z = (float)(m.Zc * (float)pr) * vg / tr;
    }
    if (const char *bad = unsound(a, out->liquid, caloric, caloric, msg))
        return bad;
    return unsound(a, out->vapour, caloric, caloric, msg);
}

// ---- fluids ---------------------------------------------------------------------------

// The method of that name ("" for the program's own), or ValidationError naming the
// methods: a bad argument, which Python callers catch as ValueError.
int method_of(const std::string &name)
{
    if (name.empty())
        return METHOD_QUARN;
    int m = method_find(name.c_str());
    if (m < 0) {
        std::string known;
        for (int i = 0; i < METHOD_COUNT; i++)
            known += std::string(i ? ", " : "") + method_names[i];
        throw ValidationError("no method named \"" + name + "\" (the methods are " + known +
                              ")");
    }
    return m;
}

Fluid build(const Substance &s, const std::string &method)
{
    int id = method_of(method);
    auto fm = std::make_shared<FluidModel>();
    fm->s = s;
    if (const char *msg = model_build(fm->m, fm->s, ModelHooks{}, id))
        throw ValidationError(msg);
    return Fluid{fm};
}

std::vector<std::string> methods()
{
    return std::vector<std::string>(method_names, method_names + METHOD_COUNT);
}

bool method_is_tabular(const std::string &name)
{
    int m = method_find(name.c_str());
    return m >= 0 && tab_method(m);
}

std::string method(const Fluid &f)
{
    return method_names[model_of(f).m.method];
}

static int reference_of(const std::string &name);

static void set_name(Substance *s, const std::string &name)
{
    bool blank = false;
    for (char c : name)
        blank = blank || std::isspace((unsigned char)c) || std::iscntrl((unsigned char)c);
    if (name.empty() || name.size() > 12 || blank)
        throw ValidationError("a substance name is 1 to 12 characters without blanks: \"" +
                              name + "\"");
    std::memset(s->name, 0, sizeof s->name);
    for (size_t i = 0; i < name.size(); i++)
        s->name[i] = (char)std::toupper((unsigned char)name[i]);
}

Fluid make_fluid(const std::string &name, const Constants &c, Units units,
                 const std::string &method, const std::string &reference)
{
    Substance s;
    set_name(&s, name);
    const float *f = factors(units);
    // QUARN.DAT's units from the caller's, through the program's entry conversions.
    auto temp = [&](double t) {
        return units == Units::si ? (t - KELVIN) / f[UF_T_SCALE] - f[UF_T_OFFSET] : t;
    };
    auto plain = [&](double v, Quantity q, int factor) {
        return units == Units::si ? display_from_si(q, v) / f[factor] : v;
    };
    s.Wm = (float)c.Wm;
    s.Tz = (float)temp(c.Tz);
    s.Tb = (float)temp(c.Tb);
    s.Tc = (float)temp(c.Tc);
    s.Pc = (float)plain(c.Pc, Q_P, UF_P);
    s.Zc = (float)c.Zc;
    s.Cp = (float)plain(c.Cp, Q_S, UF_CP);
    s.Dc = (float)plain(c.Dc, Q_D, UF_D);
    s.Kc = (float)plain(c.Kc, Q_K, UF_K);
    reference_of(reference);   // a bad name fails before the fit
    return with_reference(build(s, method), reference);
}

// ---- reference states -----------------------------------------------------------------

static int reference_of(const std::string &name)
{
    if (name.empty())
        return REF_QUARN;
    for (int r = 0; r < REF_COUNT; r++) {
        const char *b = reference_names[r];
        size_t i = 0;
        while (i < name.size() && b[i] &&
               std::toupper((unsigned char)name[i]) == (unsigned char)b[i])
            i++;
        if (i == name.size() && !b[i])
            return r;
    }
    std::string known;
    for (int r = 0; r < REF_COUNT; r++)
        known += std::string(r ? ", " : "") + reference_names[r];
    throw ValidationError("no reference state named \"" + name +
                          "\" (the reference states are " + known + ")");
}

std::vector<std::string> references()
{
    return std::vector<std::string>(reference_names, reference_names + REF_COUNT);
}

std::string reference(const Fluid &f)
{
    return reference_names[model_of(f).reference];
}

Fluid with_reference(Fluid f, const std::string &reference)
{
    const FluidModel &fm = model_of(f);
    int id = reference_of(reference);
    if (id == fm.reference)
        return f;
    auto out = std::make_shared<FluidModel>(fm);
    out->reference = id;
    out->dh = out->ds = 0;
    if (id == REF_QUARN)
        return Fluid{out};
    const SubstanceModel &m = out->m;
    const float *si = factors(Units::si);
    // The convention's point, the saturated liquid at T_ref, found as a (T, x = 0) state is.
    static const double T_REF_C[REF_COUNT] = {0, 0, -40, 0};
    static const char *const POINT[REF_COUNT] = {"", "0 C", "-40 C",
                                                 "the normal boiling point"};
    double tr = id == REF_NBP ? units_enter_t(m, factors(Units::english), out->s.Tb)
                              : units_enter_t(m, si, hold(m, T_REF_C[id]));
    Bound tb = tsat_bound(m);
    if (!inside(tr, tb)) {
        char msg[MSG_SIZE];
        snprintf(msg, MSG_SIZE,
                 "reference state %s: the saturated liquid at %s (%.6g K) lies outside the "
                 "saturation range of %s, %.6g K to %.6g K",
                 reference_names[id], POINT[id], shown(m, Units::si, Q_T, tr), out->s.name,
                 shown(m, Units::si, Q_T, tb.lo), shown(m, Units::si, Q_T, tb.hi));
        throw ValidationError(msg);
    }
    tr = hold(m, std::fmax(tb.lo, std::fmin(tb.hi, tr)));
    const ModelEval e(m);
    double pr = hold(m, sat_pressure(e, tr)), vl = sat_liquid_volume(e, tr), h, s, x;
    caloric_tvp_d(e, tr, vl, pr, &h, &s, &x);
    double h_ref = id == REF_IIR ? units_enter_h(m, si, 200.0) : 0;   // kJ/kg
    double s_ref = id == REF_IIR ? units_enter_s(m, si, 1.0) : 0;     // kJ/(kg K)
    out->dh = h_ref - h;
    out->ds = s_ref - s;
    return Fluid{out};
}

// ---- fluids as values -----------------------------------------------------------------

bool operator==(const Fluid &a, const Fluid &b)
{
    if (!a.model || !b.model)
        return !a.model && !b.model;
    if (a.model == b.model)
        return true;
    const Substance &x = a.model->s, &y = b.model->s;
    return std::strcmp(x.name, y.name) == 0 && x.Wm == y.Wm && x.Tz == y.Tz && x.Tb == y.Tb &&
           x.Tc == y.Tc && x.Pc == y.Pc && x.Zc == y.Zc && x.Cp == y.Cp && x.Dc == y.Dc &&
           x.Kc == y.Kc && a.model->m.method == b.model->m.method &&
           a.model->reference == b.model->reference;
}

bool operator!=(const Fluid &a, const Fluid &b)
{
    return !(a == b);
}

Fluid load(const std::string &name, const std::string &path, const std::string &method,
           const std::string &reference)
{
    reference_of(reference);   // a bad name fails before the file is read
    return with_reference(load(name, path, method), reference);
}

std::string name(const Fluid &f)
{
    return model_of(f).s.name;
}

Constants constants(const Fluid &f, Units units)
{
    const Substance &s = model_of(f).s;
    if (units == Units::english)
        return {s.Wm, s.Tz, s.Tb, s.Tc, s.Pc, s.Zc, s.Cp, s.Dc, s.Kc};
    // As the critical-properties page shows them, then to base units.
    const float *f9 = factors(units);
    auto temp = [&](float t) {
        return si_from_display(Q_T, ((double)t + f9[UF_T_OFFSET]) * f9[UF_T_SCALE]);
    };
    return {s.Wm,
            temp(s.Tz),
            temp(s.Tb),
            temp(s.Tc),
            si_from_display(Q_P, (double)s.Pc * f9[UF_P]),
            s.Zc,
            si_from_display(Q_S, (double)s.Cp * f9[UF_CP]),
            si_from_display(Q_D, (double)s.Dc * f9[UF_D]),
            (double)s.Kc * f9[UF_K]};
}


State critical(const Fluid &f, Options opt)
{
    const FluidModel &fm = model_of(f);
    const ModelEval e(fm.m);
    if (in_floats(fm.m))
        return make_state(ask(fm, e, opt), 1, 1, 1, fm.m.h_crit, fm.m.s_crit, -1e9);
    // The second method's critical volume is its equation's own, not the record's vc.
    double vc = critical_volume(e), h, s, x;
    caloric_tvp_d(e, 1, vc, 1, &h, &s, &x);
    return make_state(ask(fm, e, opt), 1, vc, 1, h, s, -1e9);
}

Limits limits(const Fluid &f, Units units)
{
    const SubstanceModel &m = model_of(f).m;
    return {shown(m, units, Q_T, m.tr_min), shown(m, units, Q_T, m.tr_max),
            shown(m, units, Q_P, m.pr_min), shown(m, units, Q_P, m.pr_max)};
}

// ---- the scalar calls -----------------------------------------------------------------

static State one(const Fluid &f, Pair pair, double a, double b, const Options &opt)
{
    State st;
    char msg[MSG_SIZE];
    const FluidModel &fm = model_of(f);
    const ModelEval e(fm.m);
    if (eval_pair(ask(fm, e, opt), pair, a, b, &st, msg))
        throw RangeError(msg);
    return st;
}

static Saturation one_sat(const Fluid &f, bool by_pressure, double a, const Options &opt)
{
    Saturation sat;
    char msg[MSG_SIZE];
    const FluidModel &fm = model_of(f);
    const ModelEval e(fm.m);
    if (eval_sat(ask(fm, e, opt), by_pressure, a, &sat, msg))
        throw RangeError(msg);
    return sat;
}

Saturation saturation_t(const Fluid &f, double T, Options opt)
{
    return one_sat(f, false, T, opt);
}

Saturation saturation_p(const Fluid &f, double P, Options opt)
{
    return one_sat(f, true, P, opt);
}

State state_tp(const Fluid &f, double T, double P, Options opt)
{
    return one(f, Pair::tp, T, P, opt);
}

State state_tv(const Fluid &f, double T, double v, Options opt)
{
    return one(f, Pair::tv, T, v, opt);
}

State state_tx(const Fluid &f, double T, double x, Options opt)
{
    return one(f, Pair::tx, T, x, opt);
}

State state_px(const Fluid &f, double P, double x, Options opt)
{
    return one(f, Pair::px, P, x, opt);
}

State state_ph(const Fluid &f, double P, double h, Options opt)
{
    return one(f, Pair::ph, P, h, opt);
}

State state_ps(const Fluid &f, double P, double s, Options opt)
{
    return one(f, Pair::ps, P, s, opt);
}

State state_hs(const Fluid &f, double h, double s, Options opt)
{
    return one(f, Pair::hs, h, s, opt);
}

// ---- the array calls ------------------------------------------------------------------

enum { COLUMNS = 14 };

static void put(const Columns &c, std::size_t i, const State &st, bool valid)
{
    double *const cols[COLUMNS] = {c.T,  c.P,  c.v, c.h, c.s, c.x,   c.cp,
                                   c.cv, c.mu, c.k, c.w, c.z, c.rho, c.u};
    const double vals[COLUMNS] = {st.T,  st.P,  st.v, st.h, st.s, st.x,   st.cp,
                                  st.cv, st.mu, st.k, st.w, st.z, st.rho, st.u};
    for (int j = 0; j < COLUMNS; j++)
        if (cols[j])
            cols[j][i] = vals[j];
    if (c.phase)
        c.phase[i] = valid ? (int)st.phase : -1;
}

// The outputs the columns given ask for.
static unsigned wanted(const Columns &c)
{
    const void *const cols[] = {c.T,  c.P, c.v, c.h,     c.s, c.x,   c.cp, c.cv,
                                c.mu, c.k, c.w, c.phase, c.z, c.rho, c.u};
    const unsigned bits[] = {OUT_T,  OUT_P, OUT_V, OUT_H,     OUT_S, OUT_X,   OUT_CP, OUT_CV,
                             OUT_MU, OUT_K, OUT_W, OUT_PHASE, OUT_Z, OUT_RHO, OUT_U};
    unsigned m = 0;
    for (std::size_t j = 0; j < sizeof bits / sizeof bits[0]; j++)
        if (cols[j])
            m |= bits[j];
    return m;
}

std::size_t states(const Fluid &f, Pair pair, const double *a, const double *b, std::size_t n,
                   const Columns &out, Options opt, std::vector<std::size_t> *out_of_range)
{
    const FluidModel &fm = model_of(f);
    const ModelEval e(fm.m);
    const Ask q = ask(fm, e, opt, wanted(out));
    std::size_t bad = 0;
    char msg[MSG_SIZE];
    for (std::size_t i = 0; i < n; i++) {
        State st;
        bool valid = !eval_pair(q, pair, a[i], b[i], &st, msg);
        if (!valid) {
            set_nan(&st);
            bad++;
            if (out_of_range)
                out_of_range->push_back(i);
        }
        put(out, i, st, valid);
    }
    return bad;
}

std::size_t saturations(const Fluid &f, bool by_pressure, const double *a, std::size_t n,
                        const Columns &liquid, const Columns &vapour, Options opt,
                        std::vector<std::size_t> *out_of_range)
{
    const FluidModel &fm = model_of(f);
    const ModelEval e(fm.m);
    const Ask q = ask(fm, e, opt, wanted(liquid) | wanted(vapour));
    std::size_t bad = 0;
    char msg[MSG_SIZE];
    for (std::size_t i = 0; i < n; i++) {
        Saturation sat;
        bool valid = !eval_sat(q, by_pressure, a[i], &sat, msg);
        if (!valid) {
            set_nan(&sat.liquid);
            set_nan(&sat.vapour);
            bad++;
            if (out_of_range)
                out_of_range->push_back(i);
        }
        put(liquid, i, sat.liquid, valid);
        put(vapour, i, sat.vapour, valid);
    }
    return bad;
}

std::vector<State> states(const Fluid &f, Pair pair, const std::vector<double> &a,
                          const std::vector<double> &b, Options opt,
                          std::vector<std::size_t> *out_of_range)
{
    if (a.size() != b.size())
        throw Error("quarn: the two input arrays differ in length");
    const FluidModel &fm = model_of(f);
    const ModelEval e(fm.m);
    const Ask q = ask(fm, e, opt);
    std::vector<State> out(a.size());
    char msg[MSG_SIZE];
    for (std::size_t i = 0; i < a.size(); i++)
        if (eval_pair(q, pair, a[i], b[i], &out[i], msg)) {
            set_nan(&out[i]);
            if (out_of_range)
                out_of_range->push_back(i);
        }
    return out;
}

}   // namespace quarn
