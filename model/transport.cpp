// Heat capacities by finite differences, viscosity and conductivity ratios, sound speed.
#include "model/internal.h"
#include "model/tab.h"
#include "model/prr_internal.h"
#include <cmath>

// Step downwards on the liquid side, upwards on the vapour side.
static double t_step(double tr, double vr)
{
    return vr < 1 ? tr / 1.001 : tr * 1.001;
}

double cp_tvp(const ModelEval &model, double tr, double vr, double pr)
{
    if (tab_method(model->method))
        return cp_tvp(tab_base(model), tr, vr, pr);
    if (model->method == METHOD_PR_RACKETT)
        return prr_cp_tvp(model, tr, vr, pr);
    double t2 = t_step(tr, vr);
    // A step out of the range finds no volume there (volume_tp answers with its limit
    // volumes): within a step of either end the step goes inward.
    if (t2 > model->tr_max)
        t2 = tr / 1.001;
    else if (t2 < model->tr_min)
        t2 = tr * 1.001;
    double vstep = volume_tp(model, t2, pr);
    return dmax(2.5, (enthalpy_tvp(model, t2, vstep, pr) - enthalpy_tvp(model, tr, vr, pr)) /
                         (t2 - tr));
}

double cv_tvp(const ModelEval &model, double tr, double vr, double pr)
{
    if (tab_method(model->method))
        return cv_tvp(tab_base(model), tr, vr, pr);
    if (model->method == METHOD_PR_RACKETT)
        return prr_cv_tvp(model, tr, vr, pr);
    double t2 = t_step(tr, vr);
    double p2 = dmax(0.9 * pr, dmin(pr / 0.9, eos_pressure(model, t2, vr)));
    return dmax(1.5, tr * (entropy_tvp(model, t2, vr, p2) - entropy_tvp(model, tr, vr, pr)) /
                         (t2 - tr));
}

double viscosity_ratio(const ModelEval &model, double tr, double vr, double pr)
{
    if (tab_method(model->method))
        return viscosity_ratio(tab_base(model), tr, vr, pr);
    if (model->method == METHOD_PR_RACKETT)
        return prr_viscosity_ratio(model, tr, vr, pr);
    double g = 1 - 1.9 * model->Zc;
    double e = (0.8 * tr + 1.15) / (1.6 * tr + 1.0);
    return g * std::pow(tr, e) *
           std::pow(10.0, std::log10(1 / g) / std::sqrt(vr) / tr / std::sqrt(tr));
}

double conductivity_ratio(const ModelEval &model, double tr, double vr, double pr)
{
    if (tab_method(model->method))
        return conductivity_ratio(tab_base(model), tr, vr, pr);
    if (model->method == METHOD_PR_RACKETT)
        return prr_conductivity_ratio(model, tr, vr, pr);
    double b = eos_b(model, tr);
    double g = 3.5 * model->Zc - 0.6;
    double e = 1.5 * (tr + 1) / (2 * tr + 1);
    double k0 = g * std::pow(tr, e);
    double m = (2 * pr + 5) / (pr + 5);
    return k0 * (1 + (1 / g - 1) * std::pow(b / vr, m) / std::pow(b, 1.166667));
}

static void transport_1phase(const ModelEval &model, double tr, double vr, double pr,
                             double out[4])
{
    out[0] = cp_tvp(model, tr, vr, pr);
    out[1] = cv_tvp(model, tr, vr, pr);
    out[2] = viscosity_ratio(model, tr, vr, pr);
    out[3] = conductivity_ratio(model, tr, vr, pr);
}

void transport_tvp(const ModelEval &model, double tr, double vr, double pr, float *cp,
                   float *cv, float *d, float *k)
{
    if (tab_method(model->method))
        return tab_transport_tvp_f(model, tr, vr, pr, cp, cv, d, k);
    if (model->method == METHOD_PR_RACKETT) {
        double a, b, c, e;
        prr_transport_tvp(model, tr, vr, pr, &a, &b, &c, &e);
        *cp = (float)a, *cv = (float)b, *d = (float)c, *k = (float)e;
        return;
    }
    double r[4];
    double vl = 0, vv = 0;
    bool dome = false;
    if (tr < 1) {
        vl = sat_liquid_volume(model, tr);
        vv = sat_vapour_volume(model, tr);
        dome = vl <= vr && vr <= vv && vl < vv;   // a dome without width has no lever rule
    }
    if (dome) {
        double l[4], v[4];
        transport_1phase(model, tr, vl, pr, l);
        transport_1phase(model, tr, vv, pr, v);
        double x = (vr - vl) / (vv - vl);
        for (int i = 0; i < 4; i++)
            r[i] = l[i] + x * (v[i] - l[i]);
    } else {
        transport_1phase(model, tr, vr, pr, r);
    }
    *cp = (float)r[0];
    *cv = (float)r[1];
    *d = (float)r[2];
    *k = (float)r[3];
}

double sound_speed_1phase(const ModelEval &model, double tr, double vr, double pr)
{
    if (tab_method(model->method))
        return sound_speed_1phase(tab_base(model), tr, vr, pr);
    if (model->method == METHOD_PR_RACKETT)
        return prr_sound_speed_1phase(model, tr, vr, pr);
    double s = entropy_tvp(model, tr, vr, pr);
    double pp = 1.001 * pr, pm = pr / 1.001;
    float t, vp, vm, x, h;
    state_ps(model, pp, s, &t, &vp, &x, &h);
    state_ps(model, pm, s, &t, &vm, &x, &h);
    if (pm < pp && vm > vp)
        return std::sqrt((pp - pm) / (1.0 / vp - 1.0 / vm));
    return 1.0;
}

double wood_speed(double vr, double vl, double vv, double cl, double cv)
{
    double x = (vr - vl) / (vv - vl);
    double alpha = (x == 0 || x == 1) ? x : 1 / (1 + (1 - x) / x * vl / vv);   // vapour's share
    return 1 / std::sqrt((alpha / vv + (1 - alpha) / vl) *
                         (alpha * vv / (cv * cv) + (1 - alpha) * vl / (cl * cl)));
}

double dome_sound_speed(const ModelEval &model, double tr, double vr, double pr,
                        double (*one_phase)(const ModelEval &, double, double, double))
{
    if (tr < 1) {
        double vl = sat_liquid_volume(model, tr), vv = sat_vapour_volume(model, tr);
        if (vl <= vr && vr <= vv && vl < vv) {
            double cl = one_phase(model, tr, vl, pr);
            double cv = one_phase(model, tr, vv, pr);
            return wood_speed(vr, vl, vv, cl, cv);
        }
    }
    return one_phase(model, tr, vr, pr);
}

double sound_speed(const ModelEval &model, double tr, double vr, double pr)
{
    if (tab_method(model->method))
        return sound_speed(tab_base(model), tr, vr, pr);
    if (model->method == METHOD_PR_RACKETT)
        return prr_sound_speed(model, tr, vr, pr);
    return dome_sound_speed(model, tr, vr, pr, sound_speed_1phase);
}
