// Validation of the nine constants and the fitting of the model.
#include "model/internal.h"
#include "model/tab.h"
#include <cmath>
#include <cstdlib>

const char *const model_messages[MODEL_MESSAGES] = {
    "critical data contain a non-finite number",
    "molecular weight < 1",
    "molecular weight > 999",
    "critical pressure < 5 atmospheres",
    "critical pressure > 500 atmospheres",
    "critical temperature > 9999 F",
    "critical temperature <= -459.67 F",
    "reference temperature < Tc/3",
    "reference temperature > critical temperature",
    "normal boiling point < Tc/3",
    "normal boiling point > 3Tc/4",
    "specific heat, Cp < 2.5 R",
    "critical compressibility, Zc < 0.2",
    "critical compressibility, Zc > 1/3",
    "critical dynamic viscosity, Dc = 0",
    "critical thermal conductivity, Kc = 0",
    "specific heat, Cp > 10 Btu/lbm-F",
    "critical dynamic viscosity, |Dc| < 0.0001 lbm/hr-ft",
    "critical dynamic viscosity, |Dc| > 10 lbm/hr-ft",
    "critical thermal conductivity, |Kc| < 0.00001 Btu/hr-ft-F",
    "critical thermal conductivity, |Kc| > 10 Btu/hr-ft-F",
    "BREAK detected at keyboard",
    "anomalous saturation properties - check critical data",
};

enum {
    MSG_NONFINITE, MSG_WM_LOW, MSG_WM_HIGH, MSG_PC_LOW, MSG_PC_HIGH, MSG_TC_HIGH,
    MSG_TC_ABSOLUTE, MSG_TZ_LOW, MSG_TZ_HIGH, MSG_TB_LOW, MSG_TB_HIGH, MSG_CP, MSG_ZC_LOW,
    MSG_ZC_HIGH, MSG_DC, MSG_KC, MSG_CP_HIGH, MSG_DC_LOW, MSG_DC_HIGH, MSG_KC_LOW, MSG_KC_HIGH
};

// Bounds far outside every real substance, that keep the model's arithmetic sound: an
// ideal-gas Cp per unit mass is at most a few R per atom of one atomic mass unit (atomic
// hydrogen, 2.5 R / 1.008, is 4.93 Btu/lbm-F), and gas and critical viscosities and
// conductivities lie within two decades of 0.03 lbm/hr-ft and 0.02 Btu/hr-ft-F. Beyond
// them a Cp of 1e13 gives no latent heat and a Dc of 1e-45 no finite transport.
static const double CP_MAX = 10;          // Btu/lbm-F
static const double DC_MIN = 1e-4, DC_MAX = 10;   // lbm/hr-ft
static const double KC_MIN = 1e-5, KC_MAX = 10;   // Btu/hr-ft-F

void model_fatal(const ModelEval &model, const char *message)
{
    if (model.hooks && model.hooks->fatal)
        model.hooks->fatal(message);
    std::abort();
}

// The constants are 4-byte reals, so a bound is compared at that precision: a value typed
// equal to its bound passes even where the bound has no exact float.
static bool below(double v, double bound)
{
    return (float)v < (float)bound;
}

static bool above(double v, double bound)
{
    return (float)v > (float)bound;
}

// tz_red and tb are computed before the checks; a non-positive tc_abs leaves them 0.
const char *model_validate(const SubstanceModel &model, const Substance &s, double tb)
{
    const float k[9] = {s.Wm, s.Tz, s.Tb, s.Tc, s.Pc, s.Zc, s.Cp, s.Dc, s.Kc};
    for (float v : k)
        if (!std::isfinite(v))
            return model_messages[MSG_NONFINITE];
    if (below(s.Wm, 1))
        return model_messages[MSG_WM_LOW];
    if (above(s.Wm, 999))
        return model_messages[MSG_WM_HIGH];
    if (below(s.Pc, 73.48))
        return model_messages[MSG_PC_LOW];
    if (above(s.Pc, 7348))
        return model_messages[MSG_PC_HIGH];
    if (above(s.Tc, 9999))
        return model_messages[MSG_TC_HIGH];
    if (!(model.tc_abs > 0))
        return model_messages[MSG_TC_ABSOLUTE];
    if (below(model.tz_red, 1.0 / 3.0))
        return model_messages[MSG_TZ_LOW];
    if (above(model.tz_red, 1))
        return model_messages[MSG_TZ_HIGH];
    if (below(tb, 1.0 / 3.0))
        return model_messages[MSG_TB_LOW];
    if (above(tb, 0.75))
        return model_messages[MSG_TB_HIGH];
    if (above(4.968 / s.Wm, s.Cp))
        return model_messages[MSG_CP];
    if (below(s.Zc, 0.2))
        return model_messages[MSG_ZC_LOW];
    if (above(s.Zc, 1.0 / 3.0))
        return model_messages[MSG_ZC_HIGH];
    if (s.Dc == 0)
        return model_messages[MSG_DC];
    if (s.Kc == 0)
        return model_messages[MSG_KC];
    if (above(s.Cp, CP_MAX))
        return model_messages[MSG_CP_HIGH];
    if (below(std::fabs(s.Dc), DC_MIN))
        return model_messages[MSG_DC_LOW];
    if (above(std::fabs(s.Dc), DC_MAX))
        return model_messages[MSG_DC_HIGH];
    if (below(std::fabs(s.Kc), KC_MIN))
        return model_messages[MSG_KC_LOW];
    if (above(std::fabs(s.Kc), KC_MAX))
        return model_messages[MSG_KC_HIGH];
    return nullptr;
}

// Fit 1: b and m so that both volume derivatives of the pressure vanish at the critical
// point and the critical compressibility comes out as Zc.
static void fit_critical(SubstanceModel &model)
{
    double lo = 0, hi = 1, b = 0, m = 0;
    for (int step = 0; step < 25; step++) {
        b = (lo + hi) / 2;
        m = std::sqrt(1 / b - 0.75) - 1.5;
        double z = (m + 2 - (m + 1) / (1 - b)) / ((m + 2) * (1 - b));
        if (z >= model.Zc)
            hi = b;
        else
            lo = b;
    }
    model.eos_b_coef = (float)b;
    model.eos_c_coef = (float)m;
    model.eos_a_coef = (float)((m + 1) * (m + 1) / ((1 - b) * (1 - b) * (m + 2)));
}

// Fit 2: the exponent of the volume shift so that the equal-area pressure at the normal
// boiling point is 1 atm.
static void fit_boiling(SubstanceModel &model, const ModelEval &view, double tb, double pb,
                        double ab, double b)
{
    double lo = -2, hi = 2;
    for (int step = 0; step < 25; step++) {
        double n = (lo + hi) / 2;
        model.eos_c_exp = (float)n;
        double c = eos_c(view, tb);
        double vl = Vs(view, tb, pb, ab, b, c, 1);
        double vv = Vs(view, tb, pb, ab, b, c, 0);
        double pm = (tb * std::log((vv - b) / (vl - b)) +
                     (ab / c) * std::log((vv + c) * vl / (vv * (vl + c)))) /
                    model.Zc / (vv - vl);
        if (pm > pb)
            lo = n;
        else
            hi = n;
    }
}

static double scale_from(const SubstanceModel &model, float given,
                         double (*ratio)(const ModelEval &, double, double, double),
                                 double t77)
{
    if (given > 0)
        return given / ratio(model, 1, 1, 1);
    double p77 = eos_pressure(model, t77, model.vr_max);
    return -given / ratio(model, t77, model.vr_max, p77);
}

// What every method shares: the record's scales, the range convention and the validation
// of the constants. tb gets the reduced normal boiling point.
const char *model_scales(SubstanceModel &model, const Substance &s, double *tb_out)
{
    model.Pc = s.Pc;
    model.Zc = s.Zc;
    model.tc_abs = (float)((double)s.Tc + 459.67);
    // Reduced by the stored tc_abs, as every later reduction is: the first saturation
    // point is sensitive enough for the last bit to decide whether tr_min is raised.
    double tb = 0;
    model.tz_red = 0;
    if (model.tc_abs > 0) {
        model.tz_red = (float)(((double)s.Tz + 459.67) / model.tc_abs);
        tb = ((double)s.Tb + 459.67) / model.tc_abs;
    }
    model.pr_min = 1e-9f;
    model.pr_max = 10;
    model.tr_min = (float)(1.0 / 3.0);
    model.tr_max = 5;
    model.vr_max = 1e9f;

    *tb_out = tb;
    if (const char *msg = model_validate(model, s, tb))
        return msg;

    model.gas_const = (float)(1.9872 / s.Wm);
    model.vc = (float)((double)s.Zc * model.gas_const * model.tc_abs / s.Pc * 777.9 / 144);
    return nullptr;
}

static const char *quarn_build(SubstanceModel &model, const Substance &s,
                               const ModelHooks &hooks)
{
    // One view for the fits and the table: it carries the hooks, and its terms cache
    // follows the coefficients as the fits move them.
    const ModelEval view(model, &hooks);
    double tb;
    if (const char *msg = model_scales(model, s, &tb))
        return msg;
    model.omega = (float)dmax(0, dmin(0.75, (0.291 - s.Zc) / 0.08));
    model.alpha_c = (float)dmax(5.808, dmin(10.0, 3.846 / s.Zc - 7.308));

    fit_critical(model);

    if (hooks.bar_start)
        hooks.bar_start("initializing properties", 50);

    double pb = 14.696 / s.Pc;
    double g = -model.alpha_c / 2.0;
    double k = (tb * std::log(pb) - (1 - tb * tb) * g) / (tb + 3) / ipow(1 - tb, 3);

    double ab = eos_a(model, tb), b = eos_b(model, tb);
    if (hooks.bar_step)
        hooks.bar_step();

    fit_boiling(model, view, tb, pb, ab, b);

    if (const char *msg = sat_build(view, model, g, k, tb))
        return msg;

    if (hooks.bar_end)
        hooks.bar_end();

    double t77 = 536.67 / model.tc_abs;
    model.cp0_a = (float)(((double)s.Cp / model.gas_const) / (1 + 0.3 * model.omega * t77));
    model.cp0_b = (float)(0.3 * model.omega * model.cp0_a);

    // Saturated liquid at the reference temperature: internal energy 0, entropy 0.
    double vz = sat_liquid_volume(model, model.tz_red), pz = sat_pressure(model, model.tz_red);
    model.h_offset = 0;
    model.h_offset = (float)(model.Zc * pz * vz - enthalpy_tvp(model, model.tz_red, vz, pz));
    model.s_offset = 0;
    model.s_offset = (float)(-entropy_tvp(model, model.tz_red, vz, pz));

    model.h_crit = (float)enthalpy_tvp(model, 1, 1, 1);
    model.s_crit = (float)entropy_tvp(model, 1, 1, 1);

    model.pr_min = (float)sat_pressure(model, model.tr_min);
    double vlow = sat_liquid_volume(model, model.tr_min);
    model.h_min = (float)enthalpy_tvp(model, model.tr_min, vlow, model.pr_min);
    model.s_min = (float)entropy_tvp(model, model.tr_min, vlow, model.pr_min);

    double phigh = eos_pressure(model, model.tr_max, model.vr_max);
    model.h_max = (float)enthalpy_tvp(model, model.tr_max, model.vr_max, phigh);
    model.s_max = (float)entropy_tvp(model, model.tr_max, model.vr_max, phigh);

    model.visc_scale = (float)scale_from(model, s.Dc, viscosity_ratio, t77);
    model.cond_scale = (float)scale_from(model, s.Kc, conductivity_ratio, t77);
    // A Dc or Kc near the float limit is finite itself but gives an infinite scale, and every
    // viscosity or conductivity with it: as unusable as an infinite constant.
    if (!std::isfinite(model.visc_scale) || !std::isfinite(model.cond_scale))
        return model_messages[MSG_NONFINITE];

    const double ends[2] = {solve_tr_low(model), solve_tr_high(model)};
    for (int k = 0; k < 2; k++)
        model.eos_ends[k] = eos_terms_at(ModelEval(model), ends[k]);
    return nullptr;
}

const char *model_build(SubstanceModel &model, const Substance &s, const ModelHooks &hooks,
                        int method, const Molecule &molecule)
{
    model.method = METHOD_QUARN;
    model.tab = nullptr;
    for (EosTerms &end : model.eos_ends)
        end.set = false;
    if (tab_method(method))
        return tab_build(model, s, hooks, method, molecule);
    if (method == METHOD_PR_RACKETT) {
        model.method = METHOD_PR_RACKETT;
        return prr_build(model, s, hooks, molecule);
    }
    return quarn_build(model, s, hooks);
}
