// Single-phase volume, departure functions, enthalpy, entropy and quality.
#include "model/quarn_internal.h"
#include <cmath>

double fugacity_coef(const ModelEval &model, double tr, double vr, double pr)
{
    double b = eos_b(model, tr);
    if (tr <= 0 || pr <= 0 || vr <= b)
        return -999.0;
    const EosTerms &t = eos_terms(model, tr);
    double a = t.a, c = t.c;
    double z = model->Zc * pr * vr / tr;
    double lnphi = z - (a / c) / tr * std::log((vr + c) / vr) -
                   std::log((vr - b) * model->Zc * pr / tr) - 1;
    return std::exp(dmax(-86.0, dmin(86.0, lnphi)));
}

double enthalpy_departure(const ModelEval &model, double tr, double vr, double pr)
{
    double b = quarn_of(model).eos_b_coef;   // eos_b
    if (tr <= 0 || pr <= 0 || vr <= b)
        return -999.0;
    const EosTerms &t = eos_terms(model, tr);
    double c = t.c;
    double z = model->Zc * pr * vr / tr;
    double l = std::log(vr / (vr + c));
    double ae = (t.a - tr * t.dadt) / c;   // eos_a_energy
    double ce = t.a * tr * t.dcdt / c;     // eos_c_energy
    return (1 - z) * tr - (ae + ce / c) * l + eos_b_energy(model,
            tr) / (vr - b) - ce / (vr + c);
}

double entropy_departure(const ModelEval &model, double tr, double vr, double pr)
{
    double b = eos_b(model, tr);
    if (tr <= 0 || pr <= 0 || vr <= b)
        return -999.0;
    double phi = fugacity_coef(model, tr, vr, pr);
    if (phi <= 0)
        return -999.0;
    return enthalpy_departure(model, tr, vr, pr) / tr + std::log(phi);
}

double quarn_enthalpy_tvp(const ModelEval &model, double tr, double vr, double pr)
{
    const QuarnData &q = quarn_of(model);
    double tz = model->tz_red;
    return (q.cp0_a + q.cp0_b * (tz + tr) / 2) * (tr - tz) + q.h_offset -
           enthalpy_departure(model, tr, vr, pr);
}

// The ideal-gas part is measured from the critical pressure.
double quarn_entropy_tvp(const ModelEval &model, double tr, double vr, double pr)
{
    const QuarnData &q = quarn_of(model);
    double tz = model->tz_red;
    return q.cp0_b * (tr - tz) + q.cp0_a * std::log(tr / tz) + q.s_offset -
           entropy_departure(model, tr, vr, pr) - std::log(pr);
}

// Roots above the saturation pressure may not be much larger than the saturated liquid,
// roots below it not much smaller than the saturated vapour; of the admitted roots the one
// that reproduces pr best wins.
double quarn_volume_tp(const ModelEval &model, double tr, double pr)
{
    double b = quarn_of(model).eos_b_coef, vmin = 1.0001 * b;   // eos_b, eos_min_volume
    if (tr < model->tr_min || pr > model->pr_max)
        return vmin;
    if (tr > model->tr_max || pr < model->pr_min)
        return model->vr_max;
    const EosTerms &t = eos_volume_terms(model, tr);
    double a = t.a, c = t.c;
    CubicRoots r, rv;
    both_cubics(model, tr, pr, a, b, c, &r, &rv);
    // Work that does not wait for the roots, placed where it overlaps their long chain of
    // divisions: the saturation values that admit them and the derivatives the enthalpy
    // will want.
    double ps, vl, vv;
    if (tr < 1) {
        // sat_pressure, sat_liquid_volume and sat_vapour_volume, from one table search
        double zv;
        sat_at(model, tr, &ps, &vl, &zv);
        vv = zv * tr / (model->Zc * ps);
    } else {
        ps = model->pr_max;
        vl = model->vr_max;
        vv = vmin;
    }
    if (!t.rates)
        eos_rates(model);
    double cand[6] = {0, 0, 0, 0, 0, 0};
    auto rejected = [&](double v) {
        return (ps < pr && v > 1.1 * vl) || (ps > pr && v < vv / 1.1) || v <= vmin;
    };
    for (int k = 0; k < 3; k++) {
        if (r.x[k] > 0 && r.y[k] == 0 && (ps >= pr || k == 0)) {
            double v = 1 / r.x[k];
            if (!rejected(v))
                cand[k] = v;
        }
    }
    r = rv;
    for (int k = 0; k < 3; k++) {
        if (r.x[k] > 0 && r.y[k] == 0) {
            double v = r.x[k] * tr / (model->Zc * pr);
            if (!rejected(v))
                cand[3 + k] = v;
        }
    }
    // eos_pressure with the terms at hand; every candidate lies above b
    auto pressure = [&](double v) { return (tr / (v - b) - a / (v * (v + c))) / model->Zc; };
    double best = vmin, pbest = pressure(vmin);
    for (double v : cand) {
        if (!(v > vmin))
            continue;
        double pv = pressure(v);
        if (std::fabs(pr - pv) < std::fabs(pr - pbest)) {
            best = v;
            pbest = pv;
        }
    }
    if (best > vmin)
        return polish_volume(model, tr, pr, best);
    // Below the critical temperature a phase is always there; where the closed form lost
    // it (reduced pressures near 1e-9), or the splined saturated vapour at the coldest
    // temperatures lies too far out for the admission test (twice the gas's volume for
    // some records), Newton's method finds it on its own side: from the saturated liquid,
    // or from the ideal gas (the pressure falls as 1/v there, and Newton's method on it
    // overshoots from twice the root).
    if (tr < 1) {
        bool liquid = ps <= pr;
        double v = polish_volume(model, tr, pr, liquid ? vl : tr / (model->Zc * pr), true);
        double slack = 1e-9 * pr + 1e-12 * v * std::fabs(quarn_eos_dpdv(model, tr, v));
        bool side = liquid ? v <= 1.1 * vl : v > 1;
        if (v > vmin && side && std::fabs(pressure(v) - pr) <= slack)
            return v;
    }
    return best;
}
