// PR-RACKETT transport: Chung et al.'s dilute-gas and dense-fluid forms (corrected by the
// record's Dc and Kc at one point, the scales) with liquid parts from corresponding-states
// correlations that need only the nine constants, joined smoothly in density and, above
// Tc, in temperature. Results are ratios to visc_scale and cond_scale.
#include "model/prr_internal.h"
#include <cmath>

// T.-H. Chung, M. Ajlan, L. L. Lee and K. E. Starling, "Generalized multiparameter
// correlation for nonpolar and polar fluid transport properties", Industrial and
// Engineering Chemistry Research 27 (1988) 671-679 (as given by B. E. Poling, J. M.
// Prausnitz and J. P. O'Connell, The Properties of Gases and Liquids, 5th ed.,
// McGraw-Hill, 2001, sections 9-6 and 10-5): the dilute gas from Chapman-Enskog with
// Neufeld's collision integral, and the dense fluid in y = rho Vc / 6. Without a dipole
// moment or an association factor among the nine constants, their terms are zero; the
// record's Dc and Kc carry what polarity does to the gas as a one-point correction (the
// scales). Results in Pa s and W/(m K).
static const double CHUNG_E[10][2] = {
    {6.324, 50.412},     {1.210e-3, -1.154e-3}, {5.283, 254.209}, {6.623, 38.096},
    {19.745, 7.630},     {-1.900, -12.537},     {24.275, 3.450},  {0.7972, 1.117},
    {-0.2382, 0.06770},  {0.06863, 0.3479}};
static const double CHUNG_B[7][2] = {
    {2.4166, 0.74824}, {-0.50924, -1.5094}, {6.6107, 5.6207}, {14.543, -8.9139},
    {0.79274, 0.82019}, {-5.8634, 12.801}, {91.089, 128.11}};

// P. D. Neufeld, A. R. Janzen and R. A. Aziz, "Empirical equations to calculate 16 of the
// transport collision integrals Omega(l,s)* for the Lennard-Jones (12-6) potential",
// Journal of Chemical Physics 57 (1972) 1100-1102.
static double omega_v(double ts)
{
    return 1.16145 * std::pow(ts, -0.14874) + 0.52487 * std::exp(-0.77320 * ts) +
           2.16178 * std::exp(-2.43787 * ts);
}

// Chung's G1 and G2 for the coefficients c[0..4] (E1..E5 or B1..B5) at y.
static double chung_g2(const double c[5], double y, double *g1_out)
{
    double g1 = (1 - 0.5 * y) / ((1 - y) * (1 - y) * (1 - y));
    *g1_out = g1;
    // (1 - exp(-c3 y)) / y, whose limit at y = 0 is c3
    double f = y > 1e-8 ? -std::expm1(-c[3] * y) / y : c[3] * (1 - c[3] * y / 2);
    return (c[0] * f + c[1] * g1 * std::exp(c[4] * y) + c[2] * g1) /
           (c[0] * c[3] + c[1] + c[2]);
}

// y = rho Vc / 6 at the true volume w (units of R Tc / Pc): Vc / V = Zc / w. Held below
// the pole of G1 at y = 1 (the equation's covolume keeps real states far from it).
static double chung_y(const PrrModel &p, double w)
{
    return dmin(0.9, p.zc / (6 * w));
}

static double chung_dilute_mu(const PrrModel &p, double tr)
{
    double fc = 1 - 0.2756 * p.omega, t = tr * p.tc_k;
    return 40.785e-7 * fc * std::sqrt(p.wm * t) /
           (std::pow(p.vc_cm3, 2.0 / 3.0) * omega_v(1.2593 * tr));
}

static double chung_mu(const PrrModel &p, double tr, double w)
{
    double e[10];
    for (int i = 0; i < 10; i++)
        e[i] = CHUNG_E[i][0] + CHUNG_E[i][1] * p.omega;
    double y = chung_y(p, w), ts = 1.2593 * tr, fc = 1 - 0.2756 * p.omega, g1;
    double g2 = chung_g2(e, y, &g1);
    double dense = e[6] * y * y * g2 * std::exp(e[7] + e[8] / ts + e[9] / (ts * ts));
    double star = std::sqrt(ts) / omega_v(ts) * fc * (1 / g2 + e[5] * y) + dense;
    return star * 36.344e-7 * std::sqrt(p.wm * p.tc_k) / std::pow(p.vc_cm3, 2.0 / 3.0);
}

// cv0 / R is the ideal gas's at tr.
static double chung_k(const PrrModel &p, double tr, double w)
{
    double b[7];
    for (int i = 0; i < 7; i++)
        b[i] = CHUNG_B[i][0] + CHUNG_B[i][1] * p.omega;
    double w2 = p.omega * p.omega, m = p.wm / 1000;
    double al = prr_cp0(p, tr) - 2.5;
    double be = 0.7862 - 0.7109 * p.omega + 1.3168 * w2, z = 2 + 10.5 * tr * tr;
    double psi = 1 + al * (0.215 + 0.28288 * al - 1.061 * be + 0.26665 * z) /
                         (0.6366 + be * z + 1.061 * al * be);
    double y = chung_y(p, w), g1;
    double g2 = chung_g2(b, y, &g1);
    double q = 3.586e-3 * std::sqrt(p.tc_k / m) / std::pow(p.vc_cm3, 2.0 / 3.0);
    return 31.2 * chung_dilute_mu(p, tr) * psi / m * (1 / g2 + b[5] * y) +
           q * b[6] * y * y * std::sqrt(tr) * g2;
}

static const double LBM_HR_FT_PER_PA_S = 2419.0883;
static const double BTU_HR_FT_F_PER_W_M_K = 0.5777893;

// The gas forms in the program's units, before the one-point correction.
static double gas_viscosity(const ModelEval &model, double tr, double w)
{
    return chung_mu(prr_of(model), tr, w) * LBM_HR_FT_PER_PA_S;
}

static double gas_conductivity(const ModelEval &model, double tr, double w)
{
    return chung_k(prr_of(model), tr, w) * BTU_HR_FT_F_PER_W_M_K;
}

double prr_gas_viscosity(const ModelEval &model, double tr, double w)
{
    return gas_viscosity(model, tr, w);
}

double prr_gas_conductivity(const ModelEval &model, double tr, double w)
{
    return gas_conductivity(model, tr, w);
}

// The friction theory of viscosity: mu = mu0 + kappa_r pr + kappa_a pa + kappa_rr pr^2,
// pr and pa the repulsive and attractive pressures of the cubic equation (here the
// method's own Peng-Robinson, at its untranslated volume), with the one-parameter general
// model's friction constants for Peng-Robinson as functions of Tc / T and R Tc / Pc, and
// its characteristic viscosity from Pc and M:
//   S. E. Quinones-Cisneros, C. K. Zeberg-Mikkelsen and E. H. Stenby, "The friction
//   theory (f-theory) for viscosity modeling", Fluid Phase Equilibria 169 (2000) 249-276;
//   "One parameter friction theory models for viscosity", Fluid Phase Equilibria 178
//   (2001) 1-16.
// mu0 is Chung's dilute gas. Pa s.
static double friction_mu(const ModelEval &model, double tr, double w)
{
    const PrrModel &p = prr_of(model);
    const double b = PR_OMEGA_B;
    double e = w + p.shift;
    double p_rep = tr / (e - b);                                       // by Pc
    double p_att = -PR_OMEGA_A * prr_alpha(model, tr).a / (e * e + 2 * b * e - b * b);
    double phi = p.vc_cm3 / p.zc;                                      // R Tc / Pc, cm3/mol
    double g1 = 1 / tr - 1, e1 = std::expm1(g1), e2 = std::expm1(2 * g1);
    double ka = -0.140464 - 0.0489197 * g1 + (0.270572 - 1.10473e-4 * phi) * e1 +
                (-0.0448111 + 4.08972e-5 * phi - 5.79765e-9 * phi * phi) * e2;
    double kr = 0.0119902 - 0.357875 * g1 + (0.637572 - 6.02128e-5 * phi) * e1 +
                (-0.079024 + 3.72408e-5 * phi - 5.65610e-9 * phi * phi) * e2;
    double krr = 0.000855115 + 1.37290e-8 * phi * std::expm1(2 / tr) * g1 * g1;
    double pc_bar = 83.14462618 * p.tc_k / phi;
    double eta_c = 0.597556e-7 * pc_bar * std::pow(p.wm, 0.601652);  // micropoise to Pa s
    return chung_dilute_mu(p, tr) + eta_c * (ka * p_att + kr * p_rep + krr * p_rep * p_rep);
}

// Saturated-liquid viscosity, lbm/(hr ft):
//   L. Letsou and L. I. Stiel, "Viscosity of saturated nonpolar liquids at elevated
//   pressures", AIChE Journal 19 (1973) 409-411:
//   mu xi = (0.015174 - 0.02135 tr + 0.0075 tr^2) + omega (0.042552 - 0.07674 tr +
//   0.0340 tr^2), mu in cP, xi = Tc^(1/6) / (M^(1/2) Pc^(2/3)), Tc in K, Pc in atm.
// It was fitted from tr = 0.76 up. Below, the viscosity follows the friction theory's
// from the equation's own pressures, in proportion (p.visc_low, the two's ratio at
// 0.76): how steeply a cold liquid thickens is what its cohesion, the attractive
// pressure, does against its compactness, which the corresponding-states quadratic
// does not know of and a straight Andrade line in 1 / T misses as the liquid nears its
// freezing point.
static const double LS_LOW = 0.76;

static double letsou_stiel(double w, double tr)
{
    return (0.015174 - 0.02135 * tr + 0.0075 * tr * tr) +
           w * (0.042552 - 0.07674 * tr + 0.0340 * tr * tr);
}

// The saturated liquid's density at ts by the critical density, Rackett's: the liquid
// correlations in density take it rather than the equation's own, which one constant
// translation leaves up to a fifth low near Tc.
static double rackett_rho(const PrrModel &p, double ts)
{
    return p.zc / prr_rackett_w(p.zc, ts);
}

// Near Tc the saturated liquid's viscosity follows its density down to the critical
// point's, as the residual viscosity of a dense fluid does, where Letsou and Stiel's
// quadratic in tr, fitted on few points there, runs high:
//   J. A. Jossi, L. I. Stiel and G. Thodos, "The viscosity of pure substances in the dense
//   gaseous and liquid phases", AIChE Journal 8 (1962) 59-63:
//   [(mu - mu0) xi + 1e-4]^(1/4) = 0.10230 + 0.023364 rho + 0.058533 rho^2 - 0.040758
//   rho^3 + 0.0093324 rho^4, rho by the critical density, mu in cP, xi Letsou and Stiel's;
// mu0 Chung's dilute gas with the record's one-point correction. It takes over from
// Letsou and Stiel's between tr = 0.9 and 0.98 (a geometric blend).
static const double JST_LOW = 0.9, JST_HIGH = 0.98;

static double jossi_stiel_thodos(const ModelEval &model, double ts)
{
    const PrrModel &p = prr_of(model);
    double r = rackett_rho(p, ts);
    double f = 0.10230 + r * (0.023364 + r * (0.058533 + r * (-0.040758 + r * 0.0093324)));
    double mu0 = gas_viscosity(model, ts, 1e9) * model->visc_scale;
    return mu0 + (f * f * f * f - 1e-4) * p.visc_xi;
}

// At ts with the method's saturated-liquid volume w there. Below p.visc_tr_a, where the
// friction theory's general constants, extrapolated far below the range they were fitted
// in, would have the liquid thin again as it cools, Andrade's exp(B / T) goes on with the
// slope it has there.
static double liquid_viscosity(const ModelEval &model, double ts, double w)
{
    const PrrModel &p = prr_of(model);
    if (ts >= LS_LOW) {
        double ls = letsou_stiel(p.omega, ts) * p.visc_xi;
        double x = (ts - JST_LOW) / (JST_HIGH - JST_LOW);
        if (x <= 0)
            return ls;
        double s = x >= 1 ? 1 : x * x * (3 - 2 * x);
        double jst = jossi_stiel_thodos(model, ts);
        return std::exp((1 - s) * std::log(ls) + s * std::log(jst));
    }
    if (ts < p.visc_tr_a)
        return std::exp(p.visc_ln_a + p.visc_b_a * (1 / ts - 1 / p.visc_tr_a));
    return p.visc_low * friction_mu(model, ts, w);
}

// ln mu along the saturated liquid at tr by the friction theory's part, and its slope in
// 1 / tr by a central difference; false where the saturation state is not solved.
static bool friction_sat(const ModelEval &model, double tr, double *ln_mu, double *b)
{
    const double h = 1e-3;
    PrrSat a, lo, hi;
    if (!prr_sat_t(model, tr, &a) || !prr_sat_t(model, tr - h, &lo) ||
        !prr_sat_t(model, tr + h, &hi))
        return false;
    double m = friction_mu(model, tr, a.wl), ml = friction_mu(model, tr - h, lo.wl),
           mh = friction_mu(model, tr + h, hi.wl);
    if (!(m > 0 && ml > 0 && mh > 0))
        return false;
    *ln_mu = std::log(prr_of(model).visc_low * m);
    *b = std::log(ml / mh) / (1 / (tr - h) - 1 / (tr + h));
    return true;
}

bool prr_visc_fit(const ModelEval &model, PrrModel &p)
{
    PrrSat a;
    if (!prr_sat_t(model, LS_LOW, &a))
        return false;
    double m = letsou_stiel(p.omega, LS_LOW);
    p.visc_low = m * p.visc_xi / friction_mu(model, LS_LOW, a.wl);
    // A liquid's ln mu steepens in T as it cools (in Andrade's form too, d ln mu / dT =
    // -B / T^2); the friction theory's general constants, far below the range they were
    // fitted in, turn to flatten it out (water and nitrogen below about tr = 0.45). Below
    // where it is steepest between the lowest temperature and 0.76, Andrade's form goes on
    // from its slope there.
    const double step = 0.01;
    double ln_mu, b, steepest = 0;
    p.visc_tr_a = 0;
    for (double tr = LS_LOW; tr > p.tr_min + 2e-3; tr -= step) {
        if (!friction_sat(model, tr, &ln_mu, &b))
            break;
        if (b / (tr * tr) > steepest) {
            steepest = b / (tr * tr);
            p.visc_tr_a = tr;
            p.visc_ln_a = ln_mu;
            p.visc_b_a = b;
        }
    }
    if (!(steepest > 0 && p.visc_low > 0)) {
        // No sound friction-theory curve at all: Andrade's form from 0.76 with
        // Letsou and Stiel's own slope there.
        double dm = (-0.02135 + 0.015 * LS_LOW) + p.omega * (-0.07674 + 0.068 * LS_LOW);
        p.visc_tr_a = LS_LOW;
        p.visc_ln_a = std::log(m * p.visc_xi);
        p.visc_b_a = -dm / m * LS_LOW * LS_LOW;
        return true;
    }
    return true;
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

// Above the critical temperature the liquid's share fades out: by 1.2 Tc the dense fluid
// is Chung's alone, which holds there as it does not in a cold liquid.
static const double SHARE_T_END = 1.2;
static double liquid_share_t(double tr)
{
    if (tr <= 1)
        return 1;
    if (tr >= SHARE_T_END)
        return 0;
    double x = (SHARE_T_END - tr) / (SHARE_T_END - 1);
    return x * x * (3 - 2 * x);
}

// A transport value of (T, v): the gas form, plus in the liquid (by the shares above) what
// the liquid correlation gives at the saturated liquid of the same density over the gas
// form there, never below the dilute gas. The liquid correlation carries the one-point
// correction (scale) that the gas form does not.
using TransportForm = double (*)(const ModelEval &model, double tr, double w);
static double joined(const ModelEval &model, double tr, double vr, TransportForm gas_form,
                     TransportForm liquid_form, double scale)
{
    const PrrModel &p = prr_of(model);
    double w = vr * p.zc, wc = PR_ZC - p.shift, rho = wc / w;
    double gas = gas_form(model, tr, w);
    double share = liquid_share(p, rho) * liquid_share_t(tr);
    if (share == 0)
        return gas;
    double ts = sat_tr_of_w(p, w);
    double excess = liquid_form(model, ts, w) / scale - gas_form(model, ts, w);
    double dilute = gas_form(model, tr, 1e9);
    return dmax(dilute, gas + share * excess);
}

// Viscosity: Chung's form plus, in the liquid, what the saturated liquid of the same
// density has above it. The excess is a function of density alone (the residual-viscosity
// idea), so a compressed liquid is more viscous than the saturated one at its temperature,
// and the saturated liquid has the liquid correlation's value itself.
double prr_viscosity_ratio(const ModelEval &model, double tr, double vr, double)
{
    return joined(model, tr, vr, gas_viscosity, liquid_viscosity, model->visc_scale);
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

static double conductivity_excess(const ModelEval &model, double rho)
{
    double f;
    if (rho < 1.25)
        f = blend(st_piece(0, rho), st_piece(1, rho), (rho - 0.45) / 0.1);
    else
        f = blend(st_piece(1, rho), st_piece(2, rho), (rho - 1.95) / 0.1);
    return f * prr_of(model).cond_gamma;
}


// Stiel and Thodos's correlation was made on nonpolar liquids; for an associated one
// (water, the alcohols) its density form puts the cold liquid two to four times too
// high. There Latini's form for the alcohols takes over by the liquid's association share
// (a geometric blend), in its range below tr = 0.8; towards Tc the hydrogen bonds break
// up and the liquid is a normal one again, so the share fades out by tr = 0.98, where the
// liquid correlation begins to give way to the dense gas.
static double association_fade(double ts)
{
    double x = (0.98 - ts) / (0.98 - 0.8);
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    return x * x * (3 - 2 * x);
}

// A light molecule's zero-point motion spreads it over a larger volume than its classical
// counterpart at the same reduced state, and its liquid carries less heat than the
// classical correlations give: the first quantum correction of a classical property goes
// as Lambda*^2 / T* (the Wigner-Kirkwood expansion; J. de Boer, "Quantum theory of
// condensed permanent gases I: the law of corresponding states", Physica 14 (1948)
// 139-148, for Lambda* = h / (sigma sqrt(m epsilon))). Measured from the critical point,
// which the record's constants already put where the quantum fluid has it, the dense
// part is divided by 1 + QUANTUM_K Lambda*^2 (1 / T* - 1 / T*c): more than half of it off
// for liquid hydrogen at Tc / 2, a tenth for neon near its triple point, about 1 % for
// argon and nothing that shows for anything heavier. (p.quantum is Lambda*^2 / 1.2593, so
// the term is p.quantum (1 / ts - 1).)
static const double QUANTUM_K = 0.5;

// The liquid's conductivity at ts (the temperature of the saturated liquid of the
// state's density), Btu/(hr ft F): Stiel and Thodos's excess at Rackett's density there,
// by the quantum correction, over Chung's dilute gas, and Latini's for the associated
// share.
static double liquid_conductivity(const ModelEval &model, double ts, double)
{
    const PrrModel &p = prr_of(model);
    double rho = rackett_rho(p, ts);
    double k = gas_conductivity(model, ts, 1e9) * model->cond_scale +
               conductivity_excess(model, rho) / (1 + QUANTUM_K * p.quantum * (1 / ts - 1));
    double s = p.cond_assoc * association_fade(ts);
    if (s <= 0)
        return k;
    double kl = p.cond_latini * std::pow(1 - ts, 0.38) / std::pow(ts, 1.0 / 6.0);
    return std::exp((1 - s) * std::log(k) + s * std::log(kl));
}

// Conductivity: Chung's form, joined in the liquid to the liquid correlation the same way
// as the viscosity.
double prr_conductivity_ratio(const ModelEval &model, double tr, double vr, double)
{
    return joined(model, tr, vr, gas_conductivity, liquid_conductivity, model->cond_scale);
}
