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
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace quarn {

// The reference states of h and s; REF_QUARN is the model's own.
enum Reference { REF_QUARN, REF_IIR, REF_ASHRAE, REF_NBP, REF_COUNT };
static const char *const reference_names[REF_COUNT] = {"QUARN", "IIR", "ASHRAE", "NBP"};

// The volumes, enthalpies and entropies that the states inside the temperature and
// pressure limits reach, reduced and in the model's own reference state.
struct Reach {
    double v_lo, v_hi, h_lo, h_hi, s_lo, s_hi;
};

// Worked out when first asked for (a search over the range costs some thousand states, far
// more than building the model), once for the fluid and every copy of it in another
// reference state, from any thread.
struct ReachOnce {
    std::once_flag once;
    Reach reach = {};
};

struct FluidModel {
    Substance s;
    SubstanceModel m;
    Molecule molecule = {0, 0};   // from the formula, where one is known
    std::string formula;
    int reference = REF_QUARN;
    double dh = 0, ds = 0;   // reduced: the fluid's h and s less the model's
    std::shared_ptr<ReachOnce> reach_once = std::make_shared<ReachOnce>();
};

static Reach reach_of(const SubstanceModel &m);

static const Reach &reach(const FluidModel &fm)
{
    std::call_once(fm.reach_once->once, [&] { fm.reach_once->reach = reach_of(fm.m); });
    return fm.reach_once->reach;
}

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

// The h and s bounds in the fluid's reference state: those of the states inside the
// temperature and pressure limits.
static Bound h_bound(const FluidModel &fm)
{
    return {"lowest enthalpy of the model's range", "highest enthalpy of the model's range",
            reach(fm).h_lo + fm.dh, reach(fm).h_hi + fm.dh};
}

static Bound s_bound(const FluidModel &fm)
{
    return {"lowest entropy of the model's range", "highest entropy of the model's range",
            reach(fm).s_lo + fm.ds, reach(fm).s_hi + fm.ds};
}

// The single-phase state of a temperature and pressure, in the log of both.
struct Probe {
    double v, h, s;
};

static Probe probe(const ModelEval &e, double lt, double lp)
{
    // (the exponential of a limit's logarithm may lie a rounding outside it)
    double tr = std::fmax(e->tr_min, std::fmin(e->tr_max, std::exp(lt)));
    double pr = std::fmax(e->pr_min, std::fmin(e->pr_max, std::exp(lp)));
    double v = volume_tp(e, tr, pr);
    return {v, enthalpy_tvp(e, tr, v, pr), entropy_tvp(e, tr, v, pr)};
}

// The extreme (sign +1 the largest, -1 the smallest) of one of v, h, s over the box of
// limits, from the best point of a grid by a pattern search in (ln T, ln P): h at the
// highest temperature peaks at a pressure inside the range, and hydrogen's liquid h and s
// dip just above the lowest temperature.
static double extreme(const ModelEval &e, double Probe::*q, int sign, double lt0, double lp0,
                      const double box[4])
{
    double lt = lt0, lp = lp0, best = sign * (probe(e, lt, lp).*q);
    double dt = (box[1] - box[0]) / 48, dp = (box[3] - box[2]) / 48;
    for (int pass = 0; pass < 200 && (dt > 1e-12 || dp > 1e-12); pass++) {
        bool moved = false;
        const double step[4][2] = {{dt, 0}, {-dt, 0}, {0, dp}, {0, -dp}};
        for (const auto &d : step) {
            double t = std::fmax(box[0], std::fmin(box[1], lt + d[0]));
            double p = std::fmax(box[2], std::fmin(box[3], lp + d[1]));
            double y = sign * (probe(e, t, p).*q);
            if (y > best) {
                best = y, lt = t, lp = p, moved = true;
                break;
            }
        }
        if (!moved)
            dt /= 2, dp /= 2;
    }
    return sign * best;
}

static Reach reach_of(const SubstanceModel &m)
{
    const ModelEval e(m);
    const double box[4] = {std::log((double)m.tr_min), std::log((double)m.tr_max),
                           std::log((double)m.pr_min), std::log((double)m.pr_max)};
    double Probe::*const q[3] = {&Probe::v, &Probe::h, &Probe::s};
    struct At {
        double y, lt, lp;
    } lo[3], hi[3];
    for (int k = 0; k < 3; k++)
        lo[k] = {INFINITY, 0, 0}, hi[k] = {-INFINITY, 0, 0};
    // The grid in ln T, with the tenth above the lowest temperature closer.
    std::vector<double> lts;
    for (int i = 0; i <= 48; i++)
        lts.push_back(box[0] + (box[1] - box[0]) * i / 48);
    for (int i = 1; i < 20; i++)
        lts.push_back(box[0] + std::log(1 + 0.005 * i));
    for (double lt : lts)
        for (int j = 0; j <= 48; j++) {
            double lp = box[2] + (box[3] - box[2]) * j / 48;
            Probe st = probe(e, lt, lp);
            for (int k = 0; k < 3; k++) {
                double y = st.*q[k];
                if (y < lo[k].y)
                    lo[k] = {y, lt, lp};
                if (y > hi[k].y)
                    hi[k] = {y, lt, lp};
            }
        }
    double r[6];
    for (int k = 0; k < 3; k++) {
        r[2 * k] = extreme(e, q[k], -1, lo[k].lt, lo[k].lp, box);
        r[2 * k + 1] = extreme(e, q[k], 1, hi[k].lt, hi[k].lp, box);
    }
    return {r[0], r[1], r[2], r[3], r[4], r[5]};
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
    return (a.want & (OUT_CP | OUT_CV | OUT_MU | OUT_K | OUT_JT)) != 0 || a.sound;
}

static void set_nan(State *st)
{
    st->T = st->P = st->v = st->h = st->s = st->x = NaN;
    st->cp = st->cv = st->mu = st->k = st->w = st->z = NaN;
    st->rho = st->u = NaN;
    st->isothermal_compressibility = st->isobaric_expansion = st->joule_thomson = NaN;
    st->surface_tension = NaN;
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

// ---- derived outputs --------------------------------------------------------------------

// The span of one reduced unit of temperature and of pressure in the caller's units.
static double t_unit(const SubstanceModel &m, Units u)
{
    return shown(m, u, Q_T, 1) - shown(m, u, Q_T, 0);
}

static double p_unit(const SubstanceModel &m, Units u)
{
    return shown(m, u, Q_P, 1);
}

// dpr/dtr along the model's own saturation curve at tr (pr its pressure). The program's
// curve is a fit of its own, which a throttled wet state follows: a central difference
// (one-sided at Tc) of it. A method whose curve is its equation's own (equal fugacities)
// has Clapeyron's slope exactly, ds / (Zc dv) in reduced quantities, which costs two
// entropies instead of two saturation solves.
static double sat_slope(const ModelEval &e, double tr, double pr)
{
    if (e->method != METHOD_QUARN) {
        double vl = sat_liquid_volume(e, tr), vv = sat_vapour_volume(e, tr);
        return (entropy_tvp(e, tr, vv, pr) - entropy_tvp(e, tr, vl, pr)) /
               ((double)e->Zc * (vv - vl));
    }
    double d = 1e-5 * tr;
    double hi = std::fmin(tr + d, 1.0), lo = hi - 2 * d;
    return (sat_pressure(e, hi) - sat_pressure(e, lo)) / (hi - lo);
}

// Where a state lies: inside the dome, on one of its edges (a saturated phase) or off it.
enum Edge { EDGE_NONE, EDGE_WET, EDGE_LIQUID, EDGE_VAPOUR };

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
static State make_state(const Ask &a, double tr, double vr, double pr, double h, double s,
                        double x, Edge edge = EDGE_NONE)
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
static bool positive(double v)
{
    return v > 0 && v <= std::numeric_limits<double>::max();
}

// The absolute temperature of a state's T: degrees F are not, and every English state
// below 0 F is a sound one.
static double absolute_t(Units u, double T)
{
    return u == Units::english ? T + 459.67 : T;
}

static const char *unsound(const Ask &a, const State &st, bool h_known, bool s_known,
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
static const char *reached(const Ask &a, bool given_h, double pr, double y, double tr,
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
    double tol_s = given_tolerance(m, s0);
    double span = std::fabs((double)m.h_max) + std::fabs((double)m.h_min);
    double tol_h = in_floats(m) ? std::fmax(1e-6 * span, given_tolerance(m, h0)) : 1e-10 * span;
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
        return off_s <= tol_s || (in_floats(m) && off_s <= tol_s + rounding(t, p, false));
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
        return off_h <= tol_h || (in_floats(m) && off_h <= tol_h + rounding(*tr, *pr, true));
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

// ---- (T, h), (T, s), (T, rho) and (P, rho) ----------------------------------------------
// Solved over the model's public routines, so that every method has them.

static const char *eval_pair(const Ask &a, Pair pair, double va, double vb, State *st,
                             char *msg);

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
        if (caloric) {
            caloric_tp_d(e, tr, vr, pr, &h, &s, &x);
        } else {
            x = quality(e, tr, vr);
            if (x >= 0 && x <= 1 && hold(m, pr) != hold(m, sat_pressure(e, tr)))
                x = vr > critical_volume(e) ? 1e9 : -1e9;
        }
    } else if (!given) {
        if (caloric)
            caloric_tvp_d(e, tr, vr, pr, &h, &s, &x);
        else
            x = quality(e, tr, vr);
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
    // Saturated, whatever quality the method's own dome test gives them.
    out->liquid = make_state(a, tr, vf, pr, h, s, x, dome ? EDGE_LIQUID : EDGE_NONE);
    if (caloric)
        caloric_tvp_d(e, tr, vg, pr, &h, &s, &x);
    else
        x = dome ? 1 : vg > 1 ? 1e9 : -1e9;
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

// ---- fluids ---------------------------------------------------------------------------

// A fluid built without a method named gets the design method. The program keeps its own
// as its default, whose figures reproduce to the digit, but whose liquids are up to twice
// too dense for sizing anything; a library caller who does not choose gets numbers fit to
// design with.
static const int DEFAULT_METHOD = METHOD_PR_RACKETT;

// The method of that name ("" for the library's default), or ValidationError naming the
// methods: a bad argument, which Python callers catch as ValueError.
int method_of(const std::string &name)
{
    if (name.empty())
        return DEFAULT_METHOD;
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

Fluid build(const Substance &s, const std::string &method, const std::string &formula)
{
    int id = method_of(method);
    auto fm = std::make_shared<FluidModel>();
    fm->s = s;
    fm->formula = formula;
    if (!formula.empty() && !molecule_from_formula(formula.c_str(), &fm->molecule))
        throw ValidationError("no molecule in the formula \"" + formula + "\"");
    if (const char *msg = model_build(fm->m, fm->s, ModelHooks{}, id, fm->molecule))
        throw ValidationError(msg);
    return Fluid{fm};
}

Molecule molecule_of(const Fluid &f)
{
    return f.model ? f.model->molecule : Molecule{0, 0};
}

std::vector<std::string> methods()
{
    return std::vector<std::string>(method_names, method_names + METHOD_COUNT);
}

std::string default_method()
{
    return method_names[DEFAULT_METHOD];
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
                 const std::string &method, const std::string &reference,
                 const std::string &formula)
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
    return with_reference(build(s, method, formula), reference);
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

std::string formula(const Fluid &f)
{
    return model_of(f).formula;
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
           a.model->molecule.atoms == b.model->molecule.atoms &&
           a.model->molecule.hydrogens == b.model->molecule.hydrogens &&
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
    const FluidModel &fm = model_of(f);
    const SubstanceModel &m = fm.m;
    const Bound hb = h_bound(fm), sb = s_bound(fm);
    return {shown(m, units, Q_T, m.tr_min), shown(m, units, Q_T, m.tr_max),
            shown(m, units, Q_P, m.pr_min), shown(m, units, Q_P, m.pr_max),
            shown(m, units, Q_V, reach(fm).v_lo), shown(m, units, Q_V, reach(fm).v_hi),
            shown(m, units, Q_H, hb.lo),         shown(m, units, Q_H, hb.hi),
            shown(m, units, Q_S, sb.lo),         shown(m, units, Q_S, sb.hi)};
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

State state_th(const Fluid &f, double T, double h, Options opt)
{
    return one(f, Pair::th, T, h, opt);
}

State state_ts(const Fluid &f, double T, double s, Options opt)
{
    return one(f, Pair::ts, T, s, opt);
}

State state_trho(const Fluid &f, double T, double rho, Options opt)
{
    return one(f, Pair::trho, T, rho, opt);
}

State state_prho(const Fluid &f, double P, double rho, Options opt)
{
    return one(f, Pair::prho, P, rho, opt);
}

// ---- the array calls ------------------------------------------------------------------

enum { COLUMNS = 18 };

static void put(const Columns &c, std::size_t i, const State &st, bool valid)
{
    double *const cols[COLUMNS] = {c.T,  c.P,  c.v, c.h, c.s, c.x,   c.cp,
                                   c.cv, c.mu, c.k, c.w, c.z, c.rho, c.u,
                                   c.isothermal_compressibility, c.isobaric_expansion,
                                   c.joule_thomson, c.surface_tension};
    const double vals[COLUMNS] = {st.T,  st.P,  st.v, st.h, st.s, st.x,   st.cp,
                                  st.cv, st.mu, st.k, st.w, st.z, st.rho, st.u,
                                  st.isothermal_compressibility, st.isobaric_expansion,
                                  st.joule_thomson, st.surface_tension};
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
                                c.mu, c.k, c.w, c.phase, c.z, c.rho, c.u,
                                c.isothermal_compressibility, c.isobaric_expansion,
                                c.joule_thomson, c.surface_tension};
    const unsigned bits[] = {OUT_T,  OUT_P, OUT_V, OUT_H,     OUT_S, OUT_X,   OUT_CP, OUT_CV,
                             OUT_MU, OUT_K, OUT_W, OUT_PHASE, OUT_Z, OUT_RHO, OUT_U,
                             OUT_KAPPA, OUT_ALPHA, OUT_JT, OUT_SIGMA};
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
