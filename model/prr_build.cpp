// The PR-RACKETT method's build: the acentric factor from the boiling point, the volume
// translation to the Rackett liquid, the saturation table, the reference state, the
// limits and the transport scales.
#include "model/internal.h"
#include "model/prr_internal.h"
#include <cmath>

const char *const prr_messages[PRR_MESSAGES] = {
    "normal boiling point gives an acentric factor < -0.3",
    "normal boiling point gives an acentric factor > 1.1",
    "critical compressibility, Zc too small for the PR-RACKETT liquid volume",
    "anomalous PR-RACKETT saturation properties - check Tb, Tc and Pc",
    "critical thermal conductivity, Kc below the PR-RACKETT dense-fluid part",
    "specific heat, Cp too small for PR-RACKETT at the lowest temperature",
};

enum {
    PMSG_OMEGA_LOW, PMSG_OMEGA_HIGH, PMSG_SHIFT, PMSG_SATURATION, PMSG_CONDUCTIVITY, PMSG_CP
};

// B. I. Lee and M. G. Kesler, "A generalized thermodynamic correlation based on
// three-parameter corresponding states", AIChE Journal 21 (1975) 510-527: their
// vapour-pressure equation ln pr = f0(tr) + omega f1(tr), solved for omega at the normal
// boiling point.
static double lee_kesler_f0(double t)
{
    return 5.92714 - 6.09648 / t - 1.28862 * std::log(t) + 0.169347 * std::pow(t, 6);
}

static double lee_kesler_f1(double t)
{
    return 15.2518 - 15.6875 / t - 13.4721 * std::log(t) + 0.43577 * std::pow(t, 6);
}

// Their ln pr at tr t, the starting guess of a saturation solve before the table exists.
static double lee_kesler_lnpr(double omega, double t)
{
    return lee_kesler_f0(t) + omega * lee_kesler_f1(t);
}

// d ln pr / dtr along the curve, by Clapeyron from the two phases of s.
static double clapeyron(const ModelEval &view, const PrrSat &s)
{
    double p = std::exp(s.lnpr), sh = prr_of(view).shift;
    double zl = (s.wl + sh) * p / s.tr, zv = (s.wv + sh) * p / s.tr;
    double dh = prr_hres_z(view, s.tr, p, zv) - prr_hres_z(view, s.tr, p, zl);
    return dh / (s.tr * p * (s.wv - s.wl));
}

static double node_tr(double tr_min, int i)
{
    double u = 1 - (double)i / (double)PRR_SAT_POINTS;
    return 1 - (1 - tr_min) * u * u;
}

// The fitted curve from tr_min up, then the table read from it; false when the fit's
// solves fail or the curve does not rise.
static bool sat_table(const ModelEval &view, PrrModel &p, const ModelHooks &hooks,
                      double guess, bool *broken)
{
    if (!prr_sat_fit_build(view, p, hooks, guess, broken))
        return false;
    for (int i = 0; i < PRR_SAT_POINTS; i++) {
        PrrSat s;
        double tr = node_tr(p.tr_min, i);
        if (!prr_sat_t(view, tr, &s))
            return false;
        p.sat_tr[i] = tr;
        p.sat_lnpr[i] = s.lnpr;
        p.sat_dlnpr[i] = clapeyron(view, s);
        p.sat_wl[i] = s.wl;
    }
    return true;
}

// Soave's m so that the equation's own vapour pressure is 1 atm at the normal boiling
// point (a larger m lowers the vapour pressure below Tc): from its value at the acentric
// factor (D.-Y. Peng and D. B. Robinson, 1976, above: m = 0.37464 + 1.54226 omega -
// 0.26992 omega^2), a secant that a bracket keeps. An m at the bracket's end means an
// acentric factor far outside that of real fluids.
static const char *fit_boiling(SubstanceModel &model, const ModelHooks &hooks, double tb,
                               double lnpb)
{
    PrrModel &p = prr_of(model);
    auto miss = [&](double m, double *out) {
        p.alpha.m = m;
        prr_alpha_supercritical(&p.alpha);
        const ModelEval view(model, &hooks);
        PrrSat s;
        if (!prr_sat_solve_t(view, tb, lnpb, &s))
            return false;
        *out = s.lnpr - lnpb;
        return true;
    };
    double w = p.omega;
    const double low = 0.01, high = 3.0;
    double lo = low, hi = high;
    double m0 = dmax(lo, dmin(hi, 0.37464 + 1.54226 * w - 0.26992 * w * w)), f0;
    if (!miss(m0, &f0))
        return prr_messages[PMSG_SATURATION];
    double m1 = m0 + (f0 > 0 ? 0.01 : -0.01), f1 = f0;
    bool met = std::fabs(f0) < 1e-14;
    if (met)
        m1 = m0;
    for (int pass = 0; pass < 100 && !met; pass++) {
        if (!miss(m1, &f1)) {
            // no saturation state at an extreme value: far beyond the root on that side
            if (m1 > m0)
                hi = m1;
            else
                lo = m1;
            m1 = (lo + hi) / 2;
            continue;
        }
        if (f1 > 0)
            lo = m1;
        else
            hi = m1;
        if (std::fabs(f1) < 1e-14) {
            met = true;
            break;
        }
        double next = f1 != f0 ? m1 - f1 * (m1 - m0) / (f1 - f0) : (lo + hi) / 2;
        if (!(next > lo && next < hi))
            next = (lo + hi) / 2;
        m0 = m1;
        f0 = f1;
        if (std::fabs(next - m1) < 1e-15 || hi - lo < 1e-15) {
            m1 = next;
            met = std::fabs(f1) < 1e-9;
            break;
        }
        m1 = next;
    }
    if (!met || m1 - low < 1e-6 || high - m1 < 1e-6)
        return prr_messages[m1 - low < (high - low) / 2 ? PMSG_OMEGA_LOW : PMSG_OMEGA_HIGH];
    miss(m1, &f1);
    return nullptr;
}

// How far the liquid is associated (hydrogen-bonded), from the entropy of vaporization
// at the normal boiling point against that of a normal liquid boiling there. Breaking a
// liquid's hydrogen bonds on boiling costs entropy a normal liquid does not pay, so
// water, the alcohols, the acids, glycols and primary amines lie 2 to 4.7 R above the
// normal value, polar but unassociated liquids (ketones, esters, ethers, refrigerants,
// CO2, SO2) within 1.6 R of it and the hydrocarbons within 0.5 R. The normal liquid's is
//   dS / R = 4.4 + ln Tb, Tb in K (8.75 + R ln Tb cal/(mol K): W. Kistiakowsky,
//   Zeitschrift fuer physikalische Chemie 107 (1923) 65),
// and the liquid's own follows from Tb, Tc and Pc alone,
//   dS / R = 1.093 (ln Pc - 1) / (0.930 - Tbr), Pc in atm (L. Riedel, Chemie-Ingenieur-
//   Technik 26 (1954) 679; R. C. Reid, J. M. Prausnitz and B. E. Poling, The Properties
//   of Gases and Liquids, 4th ed., McGraw-Hill, 1987, chapter 7).
// The share rises from 0 at 1.5 R, the top of the unassociated liquids, to 1 at 4.5 R,
// where the most strongly associated (the diols and alkanolamines) lie.
static double association_share(double tbr, double tc_k, double pc_atm)
{
    // Riedel's form has its pole at Tbr = 0.93; real liquids boil far below (water at
    // 0.58, the heaviest at 0.8), and a record near it is taken as unassociated.
    if (!(tbr < 0.85))
        return 0;
    double ds = 1.093 * (std::log(pc_atm) - 1) / (0.930 - tbr);
    double excess = ds - (4.4 + std::log(tbr * tc_k));
    return dmax(0.0, dmin(1.0, (excess - 1.5) / 3.0));
}

// The saturated liquid's conductivity, W/(m K), of the alcohols' class,
//   k = A (1 - Tr)^0.38 / Tr^(1/6), A = 0.00339 Tb^1.2 / (M^0.5 Tc^(1/6)), Tb and Tc in K
// (C. Baroncini, P. Di Filippo, G. Latini and M. Pacetti, "Organic liquid thermal
// conductivity: a prediction method in the reduced temperature range 0.3 to 0.8",
// International Journal of Thermophysics 2 (1981) 21-38; as given by R. C. Reid, J. M.
// Prausnitz and B. E. Poling, The Properties of Gases and Liquids, 4th ed., McGraw-Hill,
// 1987, section 10-9): this is A.
static double latini_a(double tb_k, double tc_k, double wm)
{
    return 0.00339 * std::pow(tb_k, 1.2) / (std::sqrt(wm) * std::pow(tc_k, 0.167));
}

const char *prr_build(SubstanceModel &model, const Substance &s, const ModelHooks &hooks,
                      const Molecule &molecule)
{
    PrrModel &p = model.data.emplace<PrrModel>();
    p = PrrModel{};
    double tb;
    if (const char *msg = model_scales(model, s, &tb))
        return msg;
    p.zc = model.Zc;
    p.tz = model.tz_red;
    // The range reaches 1,500 K or 5 Tc, whichever is higher: the equation's alpha
    // function stays positive, falling and convex above Tc and the ideal-gas Cp is bounded
    // by its molecule's limit, so nothing in the method ends at 5 Tc. (A cryogen's 1,500 K
    // is many times its Tc: hydrogen's is 45 Tc.)
    model.tr_max = (float)dmax(5.0, PRR_T_HIGH_R / model.tc_abs);

    double pb = 14.696 / s.Pc;
    p.omega = (std::log(pb) - lee_kesler_f0(tb)) / lee_kesler_f1(tb);
    if (p.omega < -0.3)
        return prr_messages[PMSG_OMEGA_LOW];
    if (p.omega > 1.1)
        return prr_messages[PMSG_OMEGA_HIGH];
    model.omega = (float)p.omega;
    // The ideal-gas Cp through the record's Cp at 77 F, shaped by the molecule.
    double t77 = 536.67 / model.tc_abs;
    prr_cp0_fit(p, (double)s.Cp / model.gas_const, s.Wm, model.tc_abs / 1.8, molecule,
                model.tr_min);
    // The curve is never below 2.5 R by its form; a non-finite one (a record far outside
    // real fluids) is refused.
    if (!(prr_cp0(p, model.tr_min) >= 2.5) || !std::isfinite(prr_h0(p, model.tr_max)))
        return prr_messages[PMSG_CP];

    p.alpha = PrrAlphaCoef{0, 0, 0};
    if (const char *msg = fit_boiling(model, hooks, tb, std::log(pb)))
        return msg;

    if (hooks.bar_start)
        hooks.bar_start("initializing properties", (PRR_FIT_NODES + 3) / 4);

    // The translation brings the saturated liquid at tr = 0.7 (or the lowest temperature,
    // if that is higher) to the Rackett volume; the vapour pressure does not see it.
    p.tr_min = model.tr_min;
    double t_fit = dmax(0.7, p.tr_min);
    PrrSat fit;
    {
        const ModelEval view(model, &hooks);
        if (!prr_sat_solve_t(view, t_fit, lee_kesler_lnpr(p.omega, t_fit), &fit))
            return prr_messages[PMSG_SATURATION];
    }
    p.shift = fit.wl - prr_rackett_w(p.zc, t_fit);
    if (!(p.shift < 0.9 * PR_OMEGA_B))
        return prr_messages[PMSG_SHIFT];
    p.vr_crit = (PR_ZC - p.shift) / p.zc;

    // A curve that fails near the bottom is cured by starting higher, never past the
    // reference temperature or the boiling point.
    for (;;) {
        const ModelEval view(model, &hooks);
        bool broken = false;
        if (sat_table(view, p, hooks, lee_kesler_lnpr(p.omega, p.tr_min), &broken))
            break;
        if (broken)
            return model_messages[MODEL_MESSAGES - 2];
        p.tr_min *= 1.05;
        model.tr_min = (float)p.tr_min;
        p.tr_min = model.tr_min;
        if (dmin(tb, model.tz_red) < p.tr_min)
            return prr_messages[PMSG_SATURATION];
    }
    if (hooks.bar_end)
        hooks.bar_end();

    const ModelEval view(model, &hooks);
    // Saturated liquid at the reference temperature: internal energy 0, entropy 0.
    PrrSat z;
    if (!prr_sat_solve_t(view, p.tz, lee_kesler_lnpr(p.omega, p.tz), &z))
        return prr_messages[PMSG_SATURATION];
    p.h_offset = 0;
    p.s_offset = 0;
    {
        const ModelEval v0(model);
        p.h_offset = -prr_u(v0, p.tz, z.wl);
        p.s_offset = -prr_s(v0, p.tz, z.wl);
    }

    const ModelEval v(model);
    double wc = PR_ZC - p.shift;
    model.h_crit = (float)prr_h(v, 1, wc);
    model.s_crit = (float)prr_s(v, 1, wc);

    PrrSat low;
    if (!prr_sat_t(v, p.tr_min, &low))
        return prr_messages[PMSG_SATURATION];
    model.pr_min = (float)std::exp(low.lnpr);
    model.h_min = (float)prr_h(v, p.tr_min, low.wl);
    model.s_min = (float)prr_s(v, p.tr_min, low.wl);
    double wmax = (double)model.vr_max * p.zc;
    model.h_max = (float)prr_h(v, model.tr_max, wmax);
    model.s_max = (float)prr_s(v, model.tr_max, wmax);

    // Transport: the Letsou-Stiel group, Chung's constants, then the one-point corrections
    // of Dc and Kc: the record's value against Chung's at the same state.
    double tc_k = model.tc_abs / 1.8, pc_atm = s.Pc / 14.696;
    double xi = std::pow(tc_k, 1.0 / 6.0) / (std::sqrt((double)s.Wm) * std::pow(pc_atm, 2.0 / 3.0));
    p.visc_xi = 2.4190883 / xi;                       // cP to lbm/(hr ft)
    double pc_bar = s.Pc * 0.0689475729;
    double gamma =
        210 * std::pow(tc_k * std::pow((double)s.Wm, 3) / std::pow(pc_bar, 4), 1.0 / 6.0);
    // The group's Zc is that of the normal fluid of the same acentric factor,
    // Zc = 0.291 - 0.080 omega (K. S. Pitzer, D. Z. Lippmann, R. F. Curl, C. M. Huggins
    // and D. E. Petersen, "The volumetric and thermodynamic properties of fluids. II",
    // Journal of the American Chemical Society 77 (1955) 3433-3440): the correlation was
    // made on nonpolar substances, whose Zc follows omega, and a hydrogen-bonded liquid's
    // low Zc, which is association and not size or shape, would put its fifth power out
    // by a factor of two or more.
    double zn = 0.291 - 0.080 * p.omega;
    p.cond_gamma = 0.5777893 / (gamma * std::pow(zn, 5));   // W/(m K) to Btu/(hr ft F)
    p.cond_assoc = association_share(tb, tc_k, pc_atm);
    p.cond_latini = 0.5777893 * latini_a(tb * tc_k, tc_k, s.Wm);
    p.tc_k = tc_k;
    p.wm = s.Wm;
    p.vc_cm3 = (double)s.Zc * 83.14462618 * tc_k / pc_bar;
    // The de Boer parameter from Chung et al.'s sigma and epsilon (Angstrom, K): h, the
    // atomic mass unit and k in SI.
    double sigma = 0.809e-10 * std::cbrt(p.vc_cm3), eps = 1.380649e-23 * tc_k / 1.2593;
    double lambda = 6.62607015e-34 / (sigma * std::sqrt(p.wm * 1.66053907e-27 * eps));
    p.quantum = lambda * lambda / 1.2593;
    PrrSat j;
    if (!prr_sat_t(v, 0.98, &j))
        return prr_messages[PMSG_SATURATION];
    p.visc_rho_j = (PR_ZC - p.shift) / j.wl;
    if (!prr_visc_fit(v, p))
        return prr_messages[PMSG_SATURATION];
    model.visc_scale = 1;
    model.cond_scale = 1;
    double wcrit = PR_ZC - p.shift;
    if (s.Dc > 0)
        model.visc_scale = (float)(s.Dc / prr_gas_viscosity(v, 1, wcrit));
    else
        model.visc_scale = (float)(-s.Dc / prr_gas_viscosity(v, t77, wmax));
    // Kc is the dilute gas's at 77 F, or the value at the critical point (the dense part
    // included). One far below the correlation's is more likely a slip than a fluid.
    if (s.Kc > 0)
        model.cond_scale = (float)(s.Kc / prr_gas_conductivity(v, 1, wcrit));
    else
        model.cond_scale = (float)(-s.Kc / prr_gas_conductivity(v, t77, wmax));
    if (!(model.cond_scale > 0.2))
        return prr_messages[PMSG_CONDUCTIVITY];
    // A Dc or Kc near the float limit is finite itself but gives an infinite scale, and
    // every viscosity or conductivity with it: refused as the program's own method refuses
    // it (its first message, the non-finite constant).
    if (!std::isfinite(model.visc_scale) || !std::isfinite(model.cond_scale))
        return model_messages[0];
    return nullptr;
}
