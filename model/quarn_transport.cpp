// Heat capacities by finite differences, viscosity and conductivity ratios, sound speed.
#include "model/quarn_internal.h"
#include <cmath>

// Step downwards on the liquid side, upwards on the vapour side.
static double t_step(double tr, double vr)
{
    return vr < 1 ? tr / 1.001 : tr * 1.001;
}

double quarn_cp_tvp(const ModelEval &model, double tr, double vr, double pr)
{
    double t2 = t_step(tr, vr);
    // A step out of the range finds no volume there (volume_tp answers with its limit
    // volumes): within a step of either end the step goes inward.
    if (t2 > model->tr_max)
        t2 = tr / 1.001;
    else if (t2 < model->tr_min)
        t2 = tr * 1.001;
    double vstep = quarn_volume_tp(model, t2, pr);
    return dmax(2.5, (quarn_enthalpy_tvp(model, t2, vstep, pr) - quarn_enthalpy_tvp(model, tr, vr, pr)) /
                         (t2 - tr));
}

double quarn_cv_tvp(const ModelEval &model, double tr, double vr, double pr)
{
    double t2 = t_step(tr, vr);
    double p2 = dmax(0.9 * pr, dmin(pr / 0.9, quarn_eos_pressure(model, t2, vr)));
    return dmax(1.5, tr * (quarn_entropy_tvp(model, t2, vr, p2) - quarn_entropy_tvp(model, tr, vr, pr)) /
                         (t2 - tr));
}

double quarn_viscosity_ratio(const ModelEval &model, double tr, double vr, double)
{
    double g = 1 - 1.9 * model->Zc;
    double e = (0.8 * tr + 1.15) / (1.6 * tr + 1.0);
    return g * std::pow(tr, e) *
           std::pow(10.0, std::log10(1 / g) / std::sqrt(vr) / tr / std::sqrt(tr));
}

double quarn_conductivity_ratio(const ModelEval &model, double tr, double vr, double pr)
{
    double b = eos_b(model, tr);
    double g = 3.5 * model->Zc - 0.6;
    double e = 1.5 * (tr + 1) / (2 * tr + 1);
    double k0 = g * std::pow(tr, e);
    double m = (2 * pr + 5) / (pr + 5);
    return k0 * (1 + (1 / g - 1) * std::pow(b / vr, m) / std::pow(b, 1.166667));
}

double quarn_sound_speed_1phase(const ModelEval &model, double tr, double vr, double pr)
{
    double s = quarn_entropy_tvp(model, tr, vr, pr);
    double pp = 1.001 * pr, pm = pr / 1.001;
    float t, vp, vm, x, h;
    state_ps(model, pp, s, &t, &vp, &x, &h);
    state_ps(model, pm, s, &t, &vm, &x, &h);
    if (pm < pp && vm > vp)
        return std::sqrt((pp - pm) / (1.0 / vp - 1.0 / vm));
    return 1.0;
}
