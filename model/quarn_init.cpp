// The program's own method: the two fits of its equation of state, its saturation table,
// reference state, limits and transport scales.
#include "model/quarn_internal.h"
#include <cmath>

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
    quarn_of(model).eos_b_coef = (float)b;
    quarn_of(model).eos_c_coef = (float)m;
    quarn_of(model).eos_a_coef = (float)((m + 1) * (m + 1) / ((1 - b) * (1 - b) * (m + 2)));
}

// Fit 2: the exponent of the volume shift so that the equal-area pressure at the normal
// boiling point is 1 atm.
static void fit_boiling(SubstanceModel &model, const ModelEval &view, double tb, double pb,
                        double ab, double b)
{
    double lo = -2, hi = 2;
    for (int step = 0; step < 25; step++) {
        double n = (lo + hi) / 2;
        quarn_of(model).eos_c_exp = (float)n;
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
    double p77 = quarn_eos_pressure(model, t77, model.vr_max);
    return -given / ratio(model, t77, model.vr_max, p77);
}

const char *quarn_build(SubstanceModel &model, const Substance &s, const ModelHooks &hooks,
                        const Molecule &)
{
    model.data.emplace<QuarnData>();
    // One view for the fits and the table: it carries the hooks, and its terms cache
    // follows the coefficients as the fits move them.
    const ModelEval view(model, &hooks);
    double tb;
    if (const char *msg = model_scales(model, s, &tb))
        return msg;
    model.omega = (float)dmax(0, dmin(0.75, (0.291 - s.Zc) / 0.08));
    quarn_of(model).alpha_c = (float)dmax(5.808, dmin(10.0, 3.846 / s.Zc - 7.308));

    fit_critical(model);

    if (hooks.bar_start)
        hooks.bar_start("initializing properties", 50);

    double pb = 14.696 / s.Pc;
    double g = -quarn_of(model).alpha_c / 2.0;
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
    quarn_of(model).cp0_a = (float)(((double)s.Cp / model.gas_const) / (1 + 0.3 * model.omega * t77));
    quarn_of(model).cp0_b = (float)(0.3 * model.omega * quarn_of(model).cp0_a);

    // Saturated liquid at the reference temperature: internal energy 0, entropy 0.
    double vz = quarn_sat_liquid_volume(model, model.tz_red), pz = quarn_sat_pressure(model, model.tz_red);
    quarn_of(model).h_offset = 0;
    quarn_of(model).h_offset = (float)(model.Zc * pz * vz - quarn_enthalpy_tvp(model, model.tz_red, vz, pz));
    quarn_of(model).s_offset = 0;
    quarn_of(model).s_offset = (float)(-quarn_entropy_tvp(model, model.tz_red, vz, pz));

    model.h_crit = (float)quarn_enthalpy_tvp(model, 1, 1, 1);
    model.s_crit = (float)quarn_entropy_tvp(model, 1, 1, 1);

    model.pr_min = (float)quarn_sat_pressure(model, model.tr_min);
    double vlow = quarn_sat_liquid_volume(model, model.tr_min);
    model.h_min = (float)quarn_enthalpy_tvp(model, model.tr_min, vlow, model.pr_min);
    model.s_min = (float)quarn_entropy_tvp(model, model.tr_min, vlow, model.pr_min);

    double phigh = quarn_eos_pressure(model, model.tr_max, model.vr_max);
    model.h_max = (float)quarn_enthalpy_tvp(model, model.tr_max, model.vr_max, phigh);
    model.s_max = (float)quarn_entropy_tvp(model, model.tr_max, model.vr_max, phigh);

    model.visc_scale = (float)scale_from(model, s.Dc, quarn_viscosity_ratio, t77);
    model.cond_scale = (float)scale_from(model, s.Kc, quarn_conductivity_ratio, t77);
    // A Dc or Kc near the float limit is finite itself but gives an infinite scale, and every
    // viscosity or conductivity with it: as unusable as an infinite constant.
    if (!std::isfinite(model.visc_scale) || !std::isfinite(model.cond_scale))
        return model_messages[0];

    const double ends[2] = {solve_tr_low(model), solve_tr_high(model)};
    for (int k = 0; k < 2; k++)
        quarn_of(model).eos_ends[k] = eos_terms_at(ModelEval(model), ends[k]);
    return nullptr;
}
