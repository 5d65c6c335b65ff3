// The library's face over the model: the same conversions and the same calls as the
// property screens, with range errors where the screens clamp.
#include "api/quarn/quarn.h"
#include "api/internal.h"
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
#include <unordered_set>

namespace quarn {

struct FluidModel {
    Substance s;
    SubstanceModel m;
};

static const double NaN = std::numeric_limits<double>::quiet_NaN();

// SI base units from the program's SI display units: degrees C, bar, kJ, poise.
static const double KELVIN = 273.15, PA_PER_BAR = 1e5, J_PER_KJ = 1e3, PA_S_PER_POISE = 0.1;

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

// The reduced value of an input, scanned into a 4-byte real in display units first as the
// screens scan what is typed, so that the same number gives the same state.
static double reduced(const SubstanceModel &m, Units u, Quantity q, double v)
{
    const float *f = factors(u);
    float typed = (float)(u == Units::si ? display_from_si(q, v) : v);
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

enum { MSG_SIZE = 200 };

// Null, or the message of an input outside its bound, naming the limit in the caller's
// units. The value in range goes to *out, held in a float as the screens hold it.
static const char *check(const SubstanceModel &m, Units u, const Input &in, const Bound &b,
                         float *out, char *msg)
{
    double r = reduced(m, u, in.q, in.value);
    if (std::isfinite(in.value) && inside(r, b)) {
        *out = (float)std::fmax(b.lo, std::fmin(b.hi, r));
        return nullptr;
    }
    if (!std::isfinite(in.value)) {
        snprintf(msg, MSG_SIZE, "%s is not a finite number", in.name);
        return msg;
    }
    bool low = r < b.lo;
    const char *unit = unit_names[u == Units::si][in.q], *gap = *unit ? " " : "";
    snprintf(msg, MSG_SIZE, "%s = %g%s%s is %s the %s, %.6g%s%s", in.name, in.value, gap, unit,
             low ? "below" : "above", low ? b.below : b.above,
             shown(m, u, in.q, low ? b.lo : b.hi), gap, unit);
    return msg;
}

// ---- states ---------------------------------------------------------------------------

static void set_nan(State *st)
{
    st->T = st->P = st->v = st->h = st->s = st->x = NaN;
    st->cp = st->cv = st->mu = st->k = st->w = st->z = NaN;
    st->phase = Phase::two_phase;
}

// A state as print_state_line and print_property_line show it, in the caller's units.
static State make_state(const ModelEval &e, const Options &opt, float tr, double vr, float pr,
                        float h, float s, float x)
{
    const SubstanceModel &m = *e.rec;
    float cp, cv, d, k;
    transport_tvp(e, tr, vr, pr, &cp, &cv, &d, &k);
    State st;
    st.T = shown(m, opt.units, Q_T, tr);
    st.P = shown(m, opt.units, Q_P, pr);
    st.v = shown(m, opt.units, Q_V, vr);
    st.h = shown(m, opt.units, Q_H, h);
    st.s = shown(m, opt.units, Q_S, s);
    bool dome = x >= 0 && x <= 1;
    st.x = dome ? x : NaN;
    st.phase = dome ? Phase::two_phase : x > 0 ? Phase::vapour : Phase::liquid;
    st.cp = shown(m, opt.units, Q_S, cp);
    st.cv = shown(m, opt.units, Q_S, cv);
    st.mu = shown(m, opt.units, Q_D, d);
    st.k = shown(m, opt.units, Q_K, k);
    st.z = (double)m.Zc * pr * vr / tr;
    st.w = NaN;
    if (opt.sound_speed) {
        double c = std::sqrt(m.Pc * m.vc * SOUND_SQ_PER_PV) * sound_speed(e, tr, vr, pr);
        if (std::isfinite(c) && c > 0)
            st.w = shown(m, opt.units, Q_W, c);
    }
    return st;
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

// One state of a pair; null, or the range message in msg. The view e of fm's model may
// serve a whole array, whose neighbouring points often share a temperature.
static const char *eval_pair(const FluidModel &fm, const ModelEval &e, Pair pair, double a,
                             double b, const Options &opt, State *st, char *msg)
{
    const SubstanceModel &m = fm.m;
    Units u = opt.units;
    const char *bad = nullptr;
    switch (pair) {
    case Pair::tp: {
        float tr, pr;
        if ((bad = check(m, u, {"T", Q_T, a}, t_bound(m), &tr, msg)) ||
            (bad = check(m, u, {"P", Q_P, b}, p_bound(m), &pr, msg)))
            return bad;
        float vr = (float)volume_tp(e, tr, pr);
        float h, s, x;
        caloric_tvp(e, tr, vr, pr, &h, &s, &x);
        *st = make_state(e, opt, tr, vr, pr, h, s, x);
        return nullptr;
    }
    case Pair::tv: {
        float tr, vr;
        if ((bad = check(m, u, {"T", Q_T, a}, t_bound(m), &tr, msg)))
            return bad;
        Bound vb = {"smallest volume of the equation of state at this T", "largest volume",
                    eos_min_volume(e, tr), m.vr_max};
        if ((bad = check(m, u, {"v", Q_V, b}, vb, &vr, msg)))
            return bad;
        float pr = (float)pressure_tv(e, tr, vr);
        float h, s, x;
        caloric_tvp(e, tr, vr, pr, &h, &s, &x);
        *st = make_state(e, opt, tr, vr, pr, h, s, x);
        return nullptr;
    }
    case Pair::tx:
    case Pair::px: {
        float tr, pr, x;
        if (pair == Pair::tx) {
            if ((bad = check(m, u, {"T", Q_T, a}, tsat_bound(m), &tr, msg)))
                return bad;
            pr = (float)sat_pressure(e, tr);
        } else {
            if ((bad = check(m, u, {"P", Q_P, a}, psat_bound(m), &pr, msg)))
                return bad;
            tr = (float)sat_temperature(e, pr);
        }
        if ((bad = check(m, u, {"x", Q_X, b}, X_BOUND, &x, msg)))
            return bad;
        // As the screen: weighted so that x = 0 and 1 give the saturated volumes exactly.
        double vf = sat_liquid_volume(e, tr), vg = sat_vapour_volume(e, tr);
        double vr = (1 - (double)x) * vf + x * vg;
        float h, s;
        caloric_tvp(e, tr, vr, pr, &h, &s, &x);
        *st = make_state(e, opt, tr, vr, pr, h, s, x);
        return nullptr;
    }
    case Pair::ph:
    case Pair::ps: {
        float pr, given, tr, vr, x, other;
        if ((bad = check(m, u, {"P", Q_P, a}, p_bound(m), &pr, msg)))
            return bad;
        if (pair == Pair::ph) {
            Bound hb = {"enthalpy of the saturated liquid at the lowest temperature",
                        "enthalpy of the gas at the highest temperature", m.h_min, m.h_max};
            if ((bad = check(m, u, {"h", Q_H, b}, hb, &given, msg)))
                return bad;
            ::state_ph(e, pr, given, &tr, &vr, &x, &other);
            *st = make_state(e, opt, tr, vr, pr, given, other, x);
        } else {
            Bound sb = {"entropy of the saturated liquid at the lowest temperature",
                        "entropy of the gas at the highest temperature", m.s_min, m.s_max};
            if ((bad = check(m, u, {"s", Q_S, b}, sb, &given, msg)))
                return bad;
            ::state_ps(e, pr, given, &tr, &vr, &x, &other);
            *st = make_state(e, opt, tr, vr, pr, other, given, x);
        }
        return nullptr;
    }
    }
    return nullptr;
}

// The saturated liquid and vapour of the Tsat and Psat screens.
static const char *eval_sat(const FluidModel &fm, const ModelEval &e, bool by_pressure,
                            double a, const Options &opt, Saturation *out, char *msg)
{
    const SubstanceModel &m = fm.m;
    float tr, pr;
    if (!by_pressure) {
        if (const char *bad = check(m, opt.units, {"T", Q_T, a}, tsat_bound(m), &tr, msg))
            return bad;
        pr = (float)sat_pressure(e, tr);
    } else {
        if (const char *bad = check(m, opt.units, {"P", Q_P, a}, psat_bound(m), &pr, msg))
            return bad;
        tr = (float)sat_temperature(e, pr);
    }
    double vf = sat_liquid_volume(e, tr), vg = sat_vapour_volume(e, tr);
    float h, s, x;
    caloric_tvp(e, tr, vf, pr, &h, &s, &x);
    out->liquid = make_state(e, opt, tr, vf, pr, h, s, x);
    caloric_tvp(e, tr, vg, pr, &h, &s, &x);
    out->vapour = make_state(e, opt, tr, vg, pr, h, s, x);
    // The saturation screen forms Zc pr in single precision.
    out->liquid.z = m.Zc * pr * vf / tr;
    out->vapour.z = m.Zc * pr * vg / tr;
    return nullptr;
}

// ---- fluids ---------------------------------------------------------------------------

// The method of that name ("" for the program's own), or Error naming the methods.
int method_of(const std::string &name)
{
    if (name.empty())
        return METHOD_QUARN;
    int m = method_find(name.c_str());
    if (m < 0) {
        std::string known;
        for (int i = 0; i < METHOD_COUNT; i++)
            known += std::string(i ? ", " : "") + method_names[i];
        throw Error("no method named \"" + name + "\" (the methods are " + known + ")");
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

std::string method(const Fluid &f)
{
    return method_names[model_of(f).m.method];
}

static void set_name(Substance *s, const std::string &name)
{
    bool blank = false;
    for (char c : name)
        blank = blank || std::isspace((unsigned char)c) || c == 0;
    if (name.empty() || name.size() > 12 || blank)
        throw Error("a substance name is 1 to 12 characters without blanks: \"" + name + "\"");
    std::memset(s->name, 0, sizeof s->name);
    for (size_t i = 0; i < name.size(); i++)
        s->name[i] = (char)std::toupper((unsigned char)name[i]);
}

Fluid make_fluid(const std::string &name, const Constants &c, Units units,
                 const std::string &method)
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
    return build(s, method);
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
    State st = make_state(e, opt, 1, 1, 1, fm.m.h_crit, fm.m.s_crit, -1e9f);
    return st;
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
    if (eval_pair(fm, ModelEval(fm.m), pair, a, b, opt, &st, msg))
        throw RangeError(msg);
    return st;
}

static Saturation one_sat(const Fluid &f, bool by_pressure, double a, const Options &opt)
{
    Saturation sat;
    char msg[MSG_SIZE];
    const FluidModel &fm = model_of(f);
    if (eval_sat(fm, ModelEval(fm.m), by_pressure, a, opt, &sat, msg))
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

// ---- the array calls ------------------------------------------------------------------

static void put(const Columns &c, std::size_t i, const State &st, bool valid)
{
    double *const cols[12] = {c.T, c.P, c.v, c.h, c.s, c.x, c.cp, c.cv, c.mu, c.k, c.w, c.z};
    const double vals[12] = {st.T, st.P, st.v, st.h,  st.s, st.x,
                             st.cp, st.cv, st.mu, st.k, st.w, st.z};
    for (int j = 0; j < 12; j++)
        if (cols[j])
            cols[j][i] = vals[j];
    if (c.phase)
        c.phase[i] = valid ? (int)st.phase : -1;
}

std::size_t states(const Fluid &f, Pair pair, const double *a, const double *b, std::size_t n,
                   const Columns &out, Options opt, std::vector<std::size_t> *out_of_range)
{
    const FluidModel &fm = model_of(f);
    const ModelEval e(fm.m);
    std::size_t bad = 0;
    char msg[MSG_SIZE];
    for (std::size_t i = 0; i < n; i++) {
        State st;
        bool valid = !eval_pair(fm, e, pair, a[i], b[i], opt, &st, msg);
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
    std::size_t bad = 0;
    char msg[MSG_SIZE];
    for (std::size_t i = 0; i < n; i++) {
        Saturation sat;
        bool valid = !eval_sat(fm, e, by_pressure, a[i], opt, &sat, msg);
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
    std::vector<State> out(a.size());
    char msg[MSG_SIZE];
    for (std::size_t i = 0; i < a.size(); i++)
        if (eval_pair(fm, e, pair, a[i], b[i], opt, &out[i], msg)) {
            set_nan(&out[i]);
            if (out_of_range)
                out_of_range->push_back(i);
        }
    return out;
}

}   // namespace quarn
