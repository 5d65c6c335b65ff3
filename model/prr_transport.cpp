// PR-RACKETT transport: the program's dense-gas and dilute-gas forms (scaled by Dc and Kc
// as the program's own method scales them) with a liquid part from corresponding-states
// correlations that need only the nine constants, joined smoothly across the critical
// density. Results are ratios to visc_scale and cond_scale.
#include "model/prr_internal.h"
#include <cmath>

// The program's forms, in the volume reduced by the method's own critical volume.
static double gas_viscosity_ratio(const ModelEval &model, double tr, double vr)
{
    double g = 1 - 1.9 * model->prr.zc;
    double e = (0.8 * tr + 1.15) / (1.6 * tr + 1.0);
    return g * std::pow(tr, e) *
           std::pow(10.0, std::log10(1 / g) / std::sqrt(vr) / tr / std::sqrt(tr));
}

static double gas_conductivity_ratio(const ModelEval &model, double tr, double vr, double pr)
{
    double b = model->prr.cond_b;
    double g = 3.5 * model->prr.zc - 0.6;
    double e = 1.5 * (tr + 1) / (2 * tr + 1);
    double k0 = g * std::pow(tr, e);
    double m = (2 * pr + 5) / (pr + 5);
    return k0 * (1 + (1 / g - 1) * std::pow(b / vr, m) / std::pow(b, 1.166667));
}

// The saturated liquid's volume by the Rackett equation with Z_RA = Zc, reduced by the
// method's critical volume.
//   H. G. Rackett, "Equation of state for saturated liquids", Journal of Chemical and
//   Engineering Data 15 (1970) 514-517.
static double rackett_vr(const ModelEval &model, double tr)
{
    double zc = model->prr.zc;
    return std::pow(zc, 1 + std::pow(1 - tr, 2.0 / 7.0)) / zc / model->prr.vr_crit;
}

// How much of the liquid part a state at reduced density rho (by the method's critical
// density) carries at tr: 0 up to the critical density, 1 at the saturated liquid, C1
// between and growing on with compression; nothing at and above Tc.
static double liquid_weight(const ModelEval &model, double tr, double rho)
{
    if (tr >= 1 || rho <= 1)
        return 0;
    double rho_sat = 1 / rackett_vr(model, tr);
    double x = (rho - 1) / (rho_sat - 1);
    double s = x <= 1 ? x * x : 2 * x - 1;
    // The liquid correlations end at the critical point; their part fades out over the
    // last tenth below it.
    double f = dmin(1.0, (1 - tr) / 0.1);
    return s * f * f * (3 - 2 * f);
}

// Liquid viscosity, lbm/(hr ft):
//   L. Letsou and L. I. Stiel, "Viscosity of saturated nonpolar liquids at elevated
//   pressures", AIChE Journal 19 (1973) 409-411:
//   mu xi = (0.015174 - 0.02135 tr + 0.0075 tr^2) + omega (0.042552 - 0.07674 tr +
//   0.0340 tr^2), mu in cP, xi = Tc^(1/6) / (M^(1/2) Pc^(2/3)), Tc in K, Pc in atm.
static double liquid_viscosity(const ModelEval &model, double tr)
{
    double w = model->prr.omega;
    double mx = (0.015174 - 0.02135 * tr + 0.0075 * tr * tr) +
                w * (0.042552 - 0.07674 * tr + 0.0340 * tr * tr);
    return mx * model->prr.visc_xi;
}

// Liquid thermal conductivity, Btu/(hr ft F):
//   S. Sato, as given by L. Riedel, and reported in R. C. Reid, J. M. Prausnitz and
//   T. K. Sherwood, The Properties of Gases and Liquids, 3rd ed., McGraw-Hill (1977),
//   eq. 10-9.x: k = (1.11 / M^(1/2)) (3 + 20 (1 - tr)^(2/3)) / (3 + 20 (1 - tbr)^(2/3)),
//   k in W/(m K).
static double liquid_conductivity(const ModelEval &model, double tr)
{
    return model->prr.cond_tb * (3 + 20 * std::pow(1 - tr, 2.0 / 3.0));
}

static double rho_of(const ModelEval &model, double vr)
{
    return model->prr.vr_crit / vr;
}

double prr_viscosity_ratio(const ModelEval &model, double tr, double vr, double)
{
    double rho = rho_of(model, vr);
    double gas = gas_viscosity_ratio(model, tr, 1 / rho);
    double wl = liquid_weight(model, tr, rho);
    if (wl == 0)
        return gas;
    double sat_gas = gas_viscosity_ratio(model, tr, rackett_vr(model, tr));
    double liquid = liquid_viscosity(model, tr) / model->visc_scale;
    return dmax(gas, gas + wl * (liquid - sat_gas));
}

double prr_conductivity_ratio(const ModelEval &model, double tr, double vr, double pr)
{
    double rho = rho_of(model, vr);
    double gas = gas_conductivity_ratio(model, tr, 1 / rho, pr);
    double wl = liquid_weight(model, tr, rho);
    if (wl == 0)
        return gas;
    double sat_gas = gas_conductivity_ratio(model, tr, rackett_vr(model, tr), pr);
    double liquid = liquid_conductivity(model, tr) / model->cond_scale;
    return dmax(0.5 * gas, gas + wl * (liquid - sat_gas));
}

static void transport_1phase(const ModelEval &model, double tr, double vr, double pr,
                             double out[4])
{
    double w = vr * model->prr.zc;
    out[0] = prr_cp(model, tr, w);
    out[1] = prr_cv(model, tr, w);
    double p = prr_pressure_w(model, tr, w);
    (void)pr;
    out[2] = prr_viscosity_ratio(model, tr, vr, p);
    out[3] = prr_conductivity_ratio(model, tr, vr, p);
}

void prr_transport_tvp(const ModelEval &model, double tr, double vr, double pr, double *cp,
                       double *cv, double *d, double *k)
{
    double r[4];
    PrrSat st;
    double w = vr * model->prr.zc;
    if (tr < 1 && prr_sat_t(model, tr, &st) && st.wl <= w && w <= st.wv && st.wl < st.wv) {
        double l[4], v[4];
        double vl = st.wl / model->prr.zc, vv = st.wv / model->prr.zc;
        transport_1phase(model, tr, vl, pr, l);
        transport_1phase(model, tr, vv, pr, v);
        double x = (vr - vl) / (vv - vl);
        for (int i = 0; i < 4; i++)
            r[i] = l[i] + x * (v[i] - l[i]);
    } else {
        transport_1phase(model, tr, vr, pr, r);
    }
    *cp = r[0];
    *cv = r[1];
    *d = r[2];
    *k = r[3];
}
