// PR-RACKETT transport: the program's gas forms (scaled by Dc and Kc as the program's own
// method scales them) with dense-fluid and liquid parts from corresponding-states
// correlations that need only the nine constants, joined smoothly. Results are ratios to
// visc_scale and cond_scale.
#include "model/prr_internal.h"
#include <cmath>

// The program's dilute- and dense-gas viscosity form, in the volume reduced by the
// method's own critical volume; 1 at the critical point.
static double gas_viscosity_ratio(const ModelEval &model, double tr, double vr)
{
    double g = 1 - 1.9 * model->prr.zc;
    double e = (0.8 * tr + 1.15) / (1.6 * tr + 1.0);
    return g * std::pow(tr, e) *
           std::pow(10.0, std::log10(1 / g) / std::sqrt(vr) / tr / std::sqrt(tr));
}

// The program's dilute-gas conductivity form.
double prr_dilute_conductivity(const ModelEval &model, double tr)
{
    double g = 3.5 * model->prr.zc - 0.6;
    return g * std::pow(tr, 1.5 * (tr + 1) / (2 * tr + 1));
}

// Saturated-liquid viscosity, lbm/(hr ft):
//   L. Letsou and L. I. Stiel, "Viscosity of saturated nonpolar liquids at elevated
//   pressures", AIChE Journal 19 (1973) 409-411:
//   mu xi = (0.015174 - 0.02135 tr + 0.0075 tr^2) + omega (0.042552 - 0.07674 tr +
//   0.0340 tr^2), mu in cP, xi = Tc^(1/6) / (M^(1/2) Pc^(2/3)), Tc in K, Pc in atm.
// It was fitted from tr = 0.76 up; below, where a liquid's viscosity rises as
// exp(B / T) (Andrade), ln mu goes on linearly in 1 / tr with the slope it has there.
static const double LS_LOW = 0.76;

static double letsou_stiel(double w, double tr)
{
    return (0.015174 - 0.02135 * tr + 0.0075 * tr * tr) +
           w * (0.042552 - 0.07674 * tr + 0.0340 * tr * tr);
}

static double liquid_viscosity(const ModelEval &model, double tr)
{
    double w = model->prr.omega;
    if (tr >= LS_LOW)
        return letsou_stiel(w, tr) * model->prr.visc_xi;
    double m = letsou_stiel(w, LS_LOW);
    double dm = (-0.02135 + 0.015 * LS_LOW) + w * (-0.07674 + 0.068 * LS_LOW);
    double b = -dm / m * LS_LOW * LS_LOW;   // ln mu = a + b / tr
    return m * std::exp(b * (1 / tr - 1 / LS_LOW)) * model->prr.visc_xi;
}

// The temperature at which the method's saturated liquid has the volume w: the inverse
// of the table's liquid volumes, C1 between its nodes and straight beyond them.
static double sat_tr_of_w(const PrrModel &p, double w)
{
    const int last = PRR_SAT_POINTS - 1;
    auto slope = [&](int i) {
        int a = i > 0 ? i - 1 : 0, b = i < last ? i + 1 : last;
        return (p.sat_tr[b] - p.sat_tr[a]) / (p.sat_wl[b] - p.sat_wl[a]);
    };
    if (w <= p.sat_wl[0])
        return dmax(0.2, p.sat_tr[0] + (w - p.sat_wl[0]) * slope(0));
    if (w >= p.sat_wl[last])
        return p.sat_tr[last];
    int lo = prr_table_interval(p.sat_wl, w), hi = lo + 1;
    return prr_hermite(p.sat_wl[lo], p.sat_wl[hi], p.sat_tr[lo], p.sat_tr[hi], slope(lo),
                       slope(hi), w);
}

// The liquid's share at density rho (by the method's critical density): none up to the
// critical density, all from that of the saturated liquid at tr = 0.98 up.
static double liquid_share(const PrrModel &p, double rho)
{
    if (rho <= 1)
        return 0;
    if (rho >= p.visc_rho_j)
        return 1;
    double x = (rho - 1) / (p.visc_rho_j - 1);
    return x * x * (3 - 2 * x);
}

// Viscosity: the program's gas form plus, in the liquid, what the saturated liquid of the
// same density has above that form. The excess is a function of density alone (the
// residual-viscosity idea), so a compressed liquid is more viscous than the saturated one
// at its temperature, and the saturated liquid has the Letsou-Stiel value itself.
double prr_viscosity_ratio(const ModelEval &model, double tr, double vr, double)
{
    const PrrModel &p = model->prr;
    double w = vr * p.zc, wc = PR_ZC - p.shift, rho = wc / w;
    double gas = gas_viscosity_ratio(model, tr, 1 / rho);
    double share = liquid_share(p, rho);
    if (share == 0)
        return gas;
    double ts = sat_tr_of_w(p, w);
    double excess = liquid_viscosity(model, ts) / model->visc_scale -
                    gas_viscosity_ratio(model, ts, 1 / rho);
    double dilute = gas_viscosity_ratio(model, tr, 1e9);
    return dmax(dilute, gas + share * excess);
}

// The dense-fluid excess of the conductivity over the dilute gas, Btu/(hr ft F):
//   L. I. Stiel and G. Thodos, "The thermal conductivity of nonpolar substances in the
//   dense gaseous and liquid regions", AIChE Journal 10 (1964) 26-30:
//   (k - k0) Gamma Zc^5 = 1.22e-2 (exp(0.535 rho) - 1) up to rho = 0.5,
//   1.14e-2 (exp(0.67 rho) - 1.069) up to 2, 2.60e-3 (exp(1.155 rho) + 2.016) beyond,
//   rho by the critical density, k in W/(m K), Gamma = 210 (Tc M^3 / Pc^4)^(1/6), Tc in K,
//   Pc in bar (the SI form of R. C. Reid, J. M. Prausnitz and B. E. Poling, The
//   Properties of Gases and Liquids, 4th ed., McGraw-Hill, 1987). The three pieces meet
//   within 0.3 %; they are blended over a width of 0.1 at each joint so that the sum is
//   smooth.
static double st_piece(int i, double rho)
{
    switch (i) {
    case 0: return 1.22e-2 * (std::exp(0.535 * rho) - 1);
    case 1: return 1.14e-2 * (std::exp(0.67 * rho) - 1.069);
    default: return 2.60e-3 * (std::exp(1.155 * rho) + 2.016);
    }
}

static double blend(double a, double b, double x)   // a below x = 0, b above x = 1
{
    if (x <= 0)
        return a;
    if (x >= 1)
        return b;
    double s = x * x * (3 - 2 * x);
    return a + s * (b - a);
}

double prr_conductivity_excess(const ModelEval &model, double vr)
{
    double rho = 1 / vr, f;
    if (rho < 1.25)
        f = blend(st_piece(0, rho), st_piece(1, rho), (rho - 0.45) / 0.1);
    else
        f = blend(st_piece(1, rho), st_piece(2, rho), (rho - 1.95) / 0.1);
    return f * model->prr.cond_gamma;
}

double prr_conductivity_ratio(const ModelEval &model, double tr, double vr, double)
{
    return prr_dilute_conductivity(model, tr) +
           prr_conductivity_excess(model, vr) / model->cond_scale;
}

static void transport_1phase(const ModelEval &model, double tr, double vr, double pr,
                             double out[4])
{
    double w = vr * model->prr.zc;
    out[0] = prr_cp(model, tr, w);
    out[1] = prr_cv(model, tr, w);
    out[2] = prr_viscosity_ratio(model, tr, vr, pr);
    out[3] = prr_conductivity_ratio(model, tr, vr, pr);
}

void prr_transport_tvp(const ModelEval &model, double tr, double vr, double pr, double *cp,
                       double *cv, double *d, double *k)
{
    double r[4];
    PrrSat st;
    double x;
    if (prr_dome(model, tr, vr * model->prr.zc, &st, &x)) {
        double l[4], v[4];
        double vl = st.wl / model->prr.zc, vv = st.wv / model->prr.zc;
        transport_1phase(model, tr, vl, pr, l);
        transport_1phase(model, tr, vv, pr, v);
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
