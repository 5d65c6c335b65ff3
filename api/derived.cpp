// The library's derived outputs (compressibility, expansion, Joule-Thomson coefficient,
// surface tension), the state as the screens show it, and the checks of a state given.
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

// The span of one reduced unit of temperature and of pressure in the caller's units.
static double t_unit(const SubstanceModel &m, Units u)
{
    return shown(m, u, Q_T, 1) - shown(m, u, Q_T, 0);
}

static double p_unit(const SubstanceModel &m, Units u)
{
    return shown(m, u, Q_P, 1);
}

// dpr/dtr along the model's own saturation curve at tr (pr its pressure), which a
// throttled wet state follows: the method's (sat_slope in model.h).
static double sat_slope(const ModelEval &e, double tr, double pr)
{
    return saturation_slope(e, tr, pr);
}

static Edge edge_of(double tr, double x)
{
    if (!(tr < 1) || !(x >= 0 && x <= 1))
        return EDGE_NONE;
    return x == 0 ? EDGE_LIQUID : x == 1 ? EDGE_VAPOUR : EDGE_WET;
}

// The compressibility, expansion and Joule-Thomson coefficient of a state from the
// equation's derivatives. In reduced quantities dh = cp dT + Zc v (1 - T alpha) dP, since
// Zc = Pc vc / (R Tc) in the model's units; cp is taken as the sound speed takes it,
// cv + Zc T (dP/dT)_v^2 / -(dP/dv)_T with the state's cv (reduced): the program's own cp
// is a forward difference of h over 0.1 % of T, a few per cent off where cp is steep near
// the critical point, and the coefficient would be off with it.
static void eos_derivatives(const Ask &a, double tr, double vr, double pr, Edge edge,
                            double cv, State *st)
{
    const SubstanceModel &m = a.fm.m;
    double tu = t_unit(m, a.units), pu = p_unit(m, a.units);
    if (edge == EDGE_WET) {
        // Wet: T follows the saturation curve, whatever the isotherm does.
        if (a.want & OUT_JT)
            st->joule_thomson = tu / (sat_slope(a.e, tr, pr) * pu);
        return;
    }
    // A saturated phase is the one-phase state beside the dome, the volume of the
    // equation's own root there: the program's method fits its saturated volumes apart
    // from the equation, and at its fitted vapour volume the isotherm may not even fall.
    if (edge == EDGE_LIQUID || edge == EDGE_VAPOUR) {
        double step = in_floats(m) ? 1e-6 : 1e-10;
        vr = volume_tp(a.e, tr, pr * (edge == EDGE_LIQUID ? 1 + step : 1 - step));
    }
    double dpdv = eos_dpdv(a.e, tr, vr);
    if (dpdv == -999.0 || !(dpdv < 0))   // outside the equation's domain, or no falling isotherm
        return;
    double kappa = -1 / (vr * dpdv);   // per reduced pressure
    if (a.want & OUT_KAPPA)
        st->isothermal_compressibility = kappa / pu;
    if (!(a.want & (OUT_ALPHA | OUT_JT)))
        return;
    double dpdt = eos_dpdt(a.e, tr, vr);
    if (dpdt == -999.0)
        return;
    double alpha = dpdt * kappa;   // per reduced temperature
    if (a.want & OUT_ALPHA)
        st->isobaric_expansion = alpha / tu;
    if (a.want & OUT_JT) {
        double cp = cv + (double)m.Zc * tr * dpdt * dpdt / -dpdv;
        st->joule_thomson = (double)m.Zc * vr * (tr * alpha - 1) / cp * tu / pu;
    }
}

// The surface tension of the liquid against its vapour at reduced temperature tr < 1, in
// N/m, by the corresponding-states correlation of J. R. Brock and R. B. Bird, "Surface
// tension and the principle of corresponding states", AIChE Journal 1 (1955) 174-177, with
// the constant of D. G. Miller, "Surface tension of liquids and solutions", Industrial and
// Engineering Chemistry Fundamentals 2 (1963) 78 (as B. E. Poling, J. M. Prausnitz and
// J. P. O'Connell, The Properties of Gases and Liquids, 5th ed., McGraw-Hill (2001),
// eq. 12-3.4 and 12-3.5, give them):
//   sigma = Pc^(2/3) Tc^(1/3) Q (1 - Tr)^(11/9)    dyn/cm, Pc in bar, Tc in K,
//   Q = 0.1196 (1 + Tbr ln(Pc / 1.01325 bar) / (1 - Tbr)) - 0.279.
// From the record, so that both methods give the same; NaN where the constants give no
// positive Q.
static double surface_tension_si(const FluidModel &fm, double tr)
{
    const double BAR_PER_PSIA = 0.0689475729, K_PER_R = 1 / 1.8;
    double tc = fm.m.tc_abs * K_PER_R, pc = fm.s.Pc * BAR_PER_PSIA;
    double tbr = ((double)fm.s.Tb + 459.67) / fm.m.tc_abs;
    if (!(tbr > 0 && tbr < 1) || !(pc > 0) || !(tr < 1))
        return NaN;
    double q = 0.1196 * (1 + tbr * std::log(pc / 1.01325) / (1 - tbr)) - 0.279;
    if (!(q > 0))
        return NaN;
    return 1e-3 * std::pow(pc, 2.0 / 3) * std::cbrt(tc) * q * std::pow(1 - tr, 11.0 / 9);
}

static const double N_PER_M_PER_LBF_PER_FT = 14.5939029;

// A state as print_state_line and print_property_line show it, in the caller's units and
// reference state; h and s are NaN where they were not computed.
State make_state(const Ask &a, double tr, double vr, double pr, double h, double s,
                 double x, Edge edge)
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
    double cv = NaN;
    if (transport_wanted(a)) {
        double cp, d, k;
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
    if (edge == EDGE_NONE)
        edge = edge_of(tr, x);
    if (a.want & (OUT_KAPPA | OUT_ALPHA | OUT_JT))
        eos_derivatives(a, tr, vr, pr, edge, cv, &st);
    if ((a.want & OUT_SIGMA) && edge != EDGE_NONE) {
        double sigma = surface_tension_si(a.fm, tr);
        st.surface_tension = u == Units::si ? sigma : sigma / N_PER_M_PER_LBF_PER_FT;
    }
    return st;
}

// Null, or why st is no state to give: a value computed (h and s when caloric) that is not
// finite or, where it must be positive, is not.
bool positive(double v)
{
    return v > 0 && v <= std::numeric_limits<double>::max();
}

// The absolute temperature of a state's T: degrees F are not, and every English state
// below 0 F is a sound one.
static double absolute_t(Units u, double T)
{
    return u == Units::english ? T + 459.67 : T;
}

const char *unsound(const Ask &a, const State &st, bool h_known, bool s_known,
                    char *msg)
{
    bool tr = transport_wanted(a);
    double t_abs = absolute_t(a.units, st.T);
    // What nearly every state is, tested first.
    if (positive(t_abs) && positive(st.P) && positive(st.v) &&
        (!h_known || std::isfinite(st.h)) && (!s_known || std::isfinite(st.s)) &&
        (!tr || (positive(st.cp) && positive(st.cv) && positive(st.mu) && positive(st.k))) &&
        (!a.sound || positive(st.w)))
        return nullptr;
    struct Value {
        const char *name;
        double v;
        bool computed, positive;
        double shown;   // as the caller reads it
    };
    const Value values[] = {
        {"T", t_abs, true, true, st.T},      {"P", st.P, true, true, st.P},
        {"v", st.v, true, true, st.v},       {"h", st.h, h_known, false, st.h},
        {"s", st.s, s_known, false, st.s},   {"cp", st.cp, tr, true, st.cp},
        {"cv", st.cv, tr, true, st.cv},      {"mu", st.mu, tr, true, st.mu},
        {"k", st.k, tr, true, st.k},         {"w", st.w, a.sound, true, st.w},
    };
    for (const Value &v : values)
        if (v.computed && (!std::isfinite(v.v) || (v.positive && !(v.v > 0)))) {
            snprintf(msg, MSG_SIZE, "the model gives no valid state here (%s = %g)", v.name,
                     v.shown);
            return msg;
        }
    return nullptr;
}

// Null, or why a (T, v) is no stable state of the equation of state or lies outside the
// pressure range that every other pair keeps to.
const char *unstable_tv(const Ask &a, double tr, double vr, double pr, double v_given,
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

// How close a state's own h or s must come to the value given: the program's method finds
// its states to 1e-4 of the reduced value (its secant's tolerance) and holds their
// temperature in a 4-byte real, which near the critical point alone moves s by 2e-4; the
// other method to its double precision.
static double given_tolerance(const SubstanceModel &m, double y)
{
    return in_floats(m) ? 1e-3 + 1e-6 * std::fabs(y) : 1e-9 * (1 + std::fabs(y));
}

// Where a (P, h) or (P, s) value lies beyond what the temperature limits reach at that
// pressure, the solve stops at an end of its bracket with a state of another value: null
// when (tr, vr, x) is the state of y, else the message naming the bound at this pressure.
const char *reached(const Ask &a, bool given_h, double pr, double y, double tr,
                    double vr, double x, double y_given, char *msg)
{
    const SubstanceModel &m = a.fm.m;
    const ModelEval &e = a.e;
    if (x >= 0 && x <= 1)
        return nullptr;   // the lever rule gives y itself
    auto value = [&](double t, double v) {
        return given_h ? enthalpy_tvp(e, t, v, pr) : entropy_tvp(e, t, v, pr);
    };
    double tol = given_tolerance(m, y);
    if (std::fabs(value(tr, vr) - y) <= tol)
        return nullptr;
    double lo = value(m.tr_min, volume_tp(e, m.tr_min, pr));
    double hi = value(m.tr_max, volume_tp(e, m.tr_max, pr));
    if (y <= hi + tol && y >= lo - tol)
        return nullptr;   // inside: the solve's own precision
    bool low = y < lo;
    Quantity q = given_h ? Q_H : Q_S;
    const char *unit = unit_of(a.units, q);
    double shift = a.fm.reference == REF_QUARN ? 0 : given_h ? a.fm.dh : a.fm.ds;
    snprintf(msg, MSG_SIZE, "%s = %g %s is %s the %s at the %s temperature at this P, %.6g %s",
             given_h ? "h" : "s", y_given, unit, low ? "below" : "above",
             given_h ? "enthalpy" : "entropy", low ? "lowest" : "highest",
             shown(m, a.units, q, (low ? lo : hi) + shift), unit);
    return msg;
}

// The (h, s) state: along the isentrope s, h rises with pressure (dh = v dP), so the
// pressure of h is bracketed between the lowest and highest pressure and found by
// regula falsi (the Illinois form) in ln P. Where the isentrope leaves the temperature
// limits (its pressure too high for the highest temperature, or too low for the lowest)
// the (P, s) solve gives a state of another entropy: there the sign says which side the
// isentrope's h lies on, and the step halves the bracket.
const char *eval_hs(const Ask &a, double h_given, double s_given, double *tr,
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
    double tol_s = given_tolerance(m, s0);
    double span = std::fabs((double)m.h_max) + std::fabs((double)m.h_min);
    // A tabular method over one that holds 4-byte reals computes in double, but where its
    // tables leave a state to the base its h and s carry the base's rounding.
    const MethodOps *base = method_ops(m).base;
    bool rounded = in_floats(m) || (base && base->holds_floats);
    double tol_h = rounded ? std::fmax(1e-6 * span, given_tolerance(m, h0)) : 1e-10 * span;
    struct Gap {
        double f;
        int off;   // +1: the isentrope lies above the highest temperature, -1 below the lowest
        bool on;   // the state found is on the isentrope
    };
    // The program's method holds T in a 4-byte real: near the critical point a step of
    // that real moves s and h by more than the solve's tolerance. The spread of h or s over
    // the two floats either side of t at p.
    auto rounding = [&](double t, double p, bool of_h) {
        float f = (float)t;
        float ts[5] = {0, 0, f, 0, 0};
        ts[1] = std::nextafter(f, 0.0f), ts[0] = std::nextafter(ts[1], 0.0f);
        ts[3] = std::nextafter(f, 2 * f), ts[4] = std::nextafter(ts[3], 2 * f);
        double lo = INFINITY, hi = -INFINITY;
        for (float tk : ts) {
            if (tk < m.tr_min || tk > m.tr_max)
                continue;
            double v = volume_tp(a.e, tk, p);
            double y = of_h ? enthalpy_tvp(a.e, tk, v, p) : entropy_tvp(a.e, tk, v, p);
            lo = std::fmin(lo, y), hi = std::fmax(hi, y);
        }
        return hi - lo;
    };
    // The method's own s of a one-phase state, as its caloric gives it (a tabular method's
    // from its tables, not its base's equation).
    auto own_s = [&](double t, double v, double p) {
        double hh, ss, qq;
        caloric_tvp_d(a.e, t, v, p, &hh, &ss, &qq);
        return ss;
    };
    auto on_isentrope = [&](double t, double v, double q, double p) {
        if ((q >= 0 && q <= 1))
            return true;
        double off_s = std::fabs(own_s(t, v, p) - s0);
        return off_s <= tol_s || (rounded && off_s <= tol_s + rounding(t, p, false));
    };
    auto entropy_at = [&](double t, double p) {
        return own_s(t, volume_tp(a.e, t, p), p);
    };
    auto gap = [&](double lnp) {
        double p = hold(m, std::exp(lnp)), t, v, q, hh;
        state_ps_d(a.e, p, s0, &t, &v, &q, &hh);
        int off = 0;
        bool on = on_isentrope(t, v, q, p);
        if (!on)
            off = s0 > entropy_at(m.tr_max, p) ? 1 : s0 < entropy_at(m.tr_min, p) ? -1 : 0;
        return Gap{hh - h0, off, on};
    };
    double lo = std::log((double)m.pr_min), hi = std::log((double)m.pr_max);
    Gap glo = gap(lo), ghi = gap(hi);
    // An h at an end of the range to within the solve's precision is that end's.
    if (glo.off == 0 && glo.f > 0 && glo.f <= tol_h)
        glo.f = 0;
    if (ghi.off == 0 && ghi.f < 0 && ghi.f >= -tol_h)
        ghi.f = 0;
    const char *hu = unit_of(u, Q_H);
    if (glo.off == 1 || (glo.off == 0 && !(glo.f <= 0))) {
        if (glo.off == 1)
            snprintf(msg, MSG_SIZE,
                     "s = %g %s is above the entropy at the highest temperature at every "
                     "pressure of the range",
                     s_given, unit_of(u, Q_S));
        else
            snprintf(msg, MSG_SIZE,
                     "h = %g %s is below the enthalpy at the lowest pressure on the isentrope "
                     "of this s, %.6g %s",
                     h_given, hu, shown(m, u, Q_H, h0 + glo.f + fm.dh), hu);
        return msg;
    }
    if (ghi.off == -1 || (ghi.off == 0 && !(ghi.f >= 0))) {
        if (ghi.off == -1)
            snprintf(msg, MSG_SIZE,
                     "s = %g %s is below the entropy at the lowest temperature at every "
                     "pressure of the range",
                     s_given, unit_of(u, Q_S));
        else
            snprintf(msg, MSG_SIZE,
                     "h = %g %s is above the enthalpy at the highest pressure on the "
                     "isentrope of this s, %.6g %s",
                     h_given, hu, shown(m, u, Q_H, h0 + ghi.f + fm.dh), hu);
        return msg;
    }
    // The signs the search goes by: a state off the isentrope counts as beyond h0 on
    // its own side.
    auto sign_of = [](const Gap &g) { return g.off != 0 ? (double)g.off : g.f; };
    // The program's method holds pressures in 4-byte reals: no closer than that.
    double tol = in_floats(m) ? 1e-7 : 4e-16 * (1 + std::fmax(std::fabs(lo), std::fabs(hi)));
    // The root of the signs between a and b (sign at a <= 0 < sign at b), in ln P.
    auto refine = [&](double a_, double b_, Gap ga, Gap gb) {
        double flo = sign_of(ga), fhi = sign_of(gb);
        bool lo_off = ga.off != 0, hi_off = gb.off != 0;
        int kept = 0;   // which end the last step kept: -1 low, +1 high
        for (int i = 0; i < 200 && b_ - a_ > tol && flo != 0 && fhi != 0; i++) {
            double mid = 0.5 * (a_ + b_);
            if (!lo_off && !hi_off) {
                double rf = (a_ * fhi - b_ * flo) / (fhi - flo);
                if (rf > a_ && rf < b_)
                    mid = rf;
            }
            Gap g = gap(mid);
            double f = sign_of(g);
            if (f <= 0) {
                a_ = mid, flo = f, lo_off = g.off != 0;
                if (kept == -1)
                    fhi /= 2;
                kept = -1;
            } else {
                b_ = mid, fhi = f, hi_off = g.off != 0;
                if (kept == 1)
                    flo /= 2;
                kept = 1;
            }
        }
        // Of the two ends, the one on the isentrope nearer h0.
        return !lo_off && (hi_off || std::fabs(flo) <= std::fabs(fhi)) ? a_ : b_;
    };
    // The state at ln P: whether its h and s are the inputs.
    auto verified = [&](double lnp) {
        *pr = hold(m, std::exp(lnp));
        state_ps_d(a.e, *pr, s0, tr, vr, x, h);
        if (!on_isentrope(*tr, *vr, *x, *pr))
            return false;
        double off_h = std::fabs(*h - h0);
        return off_h <= tol_h || (rounded && off_h <= tol_h + rounding(*tr, *pr, true));
    };
    *s = s0;
    if (verified(refine(lo, hi, glo, ghi)))
        return nullptr;
    // Near the critical point the (P, s) solve can jump between the liquid and vapour
    // roots, which fakes a change of sign: then every change of sign between states that
    // lie on the isentrope is tried in turn.
    const int SCAN = 96;
    double prev_lnp = lo;
    Gap prev = glo;
    for (int k = 1; k <= SCAN; k++) {
        double lnp = lo + (hi - lo) * k / SCAN;
        Gap g = k == SCAN ? ghi : gap(lnp);
        if (!g.on)
            continue;
        if (prev.on && prev.f <= 0 && g.f > 0 && verified(refine(prev_lnp, lnp, prev, g)))
            return nullptr;
        prev_lnp = lnp, prev = g;
    }
    snprintf(msg, MSG_SIZE,
             "no state of h = %g %s on the isentrope of this s lies within the model's range",
             h_given, hu);
    return msg;
}

}   // namespace quarn
