// The data of the PR-RACKETT method, all in double. Filled by its build, read by its routines.
#pragma once

// Nodes of the saturation table, denser towards the critical point, read from the fitted
// curve below (the transport's liquid-volume inverse reads it).
enum { PRR_SAT_POINTS = 64 };
// The oscillators of the ideal-gas heat capacity: the X-H stretches, then two bands of
// three.
enum { PRR_CP0_MODES = 7 };
// The highest temperature of the method's range is this or 5 Tc, whichever is higher:
// 1,500 K in degrees R.
constexpr double PRR_T_HIGH_R = 2700.0;

// The saturation curve, fitted once when the method is built: in tau = sqrt(1 - tr), in
// which the two volumes lose the square-root corner they have at the critical point,
// PRR_FIT_PIECES polynomials of degree PRR_FIT_DEGREE in x (-1 to 1 across a piece) from
// the critical point (tau 0) to tr_min, the pieces shorter towards tr_min where ln pr
// steepens, each interpolating solved equilibria at its Chebyshev-Lobatto points. Three
// functions of tau: tr ln pr; the liquid's untranslated volume wl + shift; the vapour's
// untranslated Z, pr (wv + shift) / tr (which stays near 1 where wv itself grows as 1 / pr).
enum { PRR_FIT_PIECES = 5, PRR_FIT_DEGREE = 12, PRR_FIT_NODES = PRR_FIT_PIECES * PRR_FIT_DEGREE + 1 };
struct PrrSatFit {
    double tau_max;                                          // sqrt(1 - tr_min)
    double tau_edge[PRR_FIT_PIECES + 1];                     // the pieces' ends, rising
    double lnpr_edge[PRR_FIT_PIECES + 1];                    // ln pr there, falling
    double coef[PRR_FIT_PIECES][PRR_FIT_DEGREE + 1][3];      // per piece, per power of x
};

// The alpha function: Soave's, sqrt(alpha) = 1 + m (1 - sqrt(tr)) up to Tc, and
// exp(sc (1 - tr^sd)) above.
struct PrrAlphaCoef { double m, sc, sd; };

struct PrrModel {
    double omega;        // acentric factor estimated from Tb, Tc and Pc
    PrrAlphaCoef alpha;  // the alpha function, fitted to the vapour pressure
    double zc;           // Zc of the record: vr = w / zc for w in units of R Tc / Pc
    double shift;        // volume translation, units of R Tc / Pc (true w = EOS w - shift)
    double vr_crit;      // the method's critical volume, reduced by the record's vc
    double tz;           // reference temperature, reduced
    // Ideal-gas Cp / R = cp0_c + sum cp0_n[i] E(cp0_theta[i] / tr), E Einstein's function,
    // plus, for a diatomic of small moment of inertia, what its rotation lacks of the
    // classical 1 R: cp0_rot_theta its rotational temperature, reduced (0: classical), and
    // cp0_rot_odd the share of molecules in odd-J states held from the warm gas (ortho- and
    // para-hydrogen), negative for a heteronuclear one, all of whose levels are open.
    double cp0_c, cp0_n[PRR_CP0_MODES], cp0_theta[PRR_CP0_MODES];
    double cp0_rot_theta, cp0_rot_odd;
    // The oscillators' energy and entropy sums at the reference temperature tz, which every
    // h0 and s0 is measured from: computed once with the fit.
    double cp0_u_tz, cp0_s_tz;
    double h_offset, s_offset;
    double tr_min;
    // Transport: the Letsou-Stiel group, and the density (by the method's critical
    // density) above which the liquid correlations hold whole.
    double visc_xi;      // lbm/(hr ft) per unit of mu xi
    double visc_rho_j;
    double visc_low;     // below tr = 0.76, lbm/(hr ft) per Pa s of the friction theory's
    // Below visc_tr_a (so also below tr_min, for compressed liquids), Andrade's form:
    // ln mu = visc_ln_a + visc_b_a (1 / tr - 1 / visc_tr_a), mu in lbm/(hr ft).
    double visc_tr_a, visc_ln_a, visc_b_a;
    double cond_gamma;   // Btu/(hr ft F) per unit of the Stiel-Thodos (k - k0) Gamma Zc^5
    // The associated liquid's conductivity: Latini's A, Btu/(hr ft F), and the share of
    // it (0 for a normal liquid, 1 for a fully associated one).
    double cond_latini, cond_assoc;
    // The de Boer quantum parameter squared by the reduced temperature's scale,
    // Lambda*^2 / 1.2593, with sigma = 0.809 Vc^(1/3) and epsilon / k = Tc / 1.2593.
    double quantum;
    // Chung et al.'s constants: Tc in K, M in g/mol, Vc = Zc R Tc / Pc in cm3/mol.
    double tc_k, wm, vc_cm3;
    double sat_tr[PRR_SAT_POINTS], sat_lnpr[PRR_SAT_POINTS], sat_dlnpr[PRR_SAT_POINTS];
    double sat_wl[PRR_SAT_POINTS];   // the saturated liquid's w at the nodes
    PrrSatFit sat_fit;
};

// What a view keeps of the method's last evaluations: the alpha function at one
// temperature and the last saturation state solved.
struct PrrAlpha { double a, da, d2a; };   // alpha and its first two tr-derivatives
struct PrrMemo {
    double alpha_tr;
    PrrAlphaCoef alpha_coef;
    PrrAlpha alpha;
    double sat_tr, sat_m, sat_shift, sat_tau_max, sat_lnpr, sat_wl, sat_wv, sat_pr;
    bool alpha_set, sat_set;
};
