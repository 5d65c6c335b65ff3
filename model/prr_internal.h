// The PR-RACKETT method's routines, behind the public ones of model.h (which reach them
// through its record in the table of methods, at the end here) and shared between its
// own files.
//
// The equation is Peng-Robinson with a constant volume translation. Inside, volumes are
// w = V Pc / (R Tc) and energies are per R Tc, so the reduced gas constant is 1; the true
// volume is w = zc vr, and the equation sees w + shift.
#pragma once
#include "model/model.h"
#include <cmath>

// Its data in a record that it built.
inline const PrrModel &prr_of(const SubstanceModel &m)
{
    return *std::get_if<PrrModel>(&m.data);
}
inline PrrModel &prr_of(SubstanceModel &m)
{
    return *std::get_if<PrrModel>(&m.data);
}
inline const PrrModel &prr_of(const ModelEval &model)
{
    return prr_of(*model.rec);
}

// The messages the method's own checks fail with (after the validation every method
// runs); each one is a help topic of QUARN.HLP.
enum { PRR_MESSAGES = 6 };
extern const char *const prr_messages[PRR_MESSAGES];

// Builds the PR-RACKETT model of s into model (whose method is already set); null or the
// failure message, which names the constant at fault.
// The molecule's atoms shape the ideal-gas Cp; with none known they are estimated.
const char *prr_build(SubstanceModel &model, const Substance &s, const ModelHooks &hooks,
                      const Molecule &molecule);

// Peng-Robinson's critical constants: X the real root of X^3 + 6 X^2 + 12 X - 8 = 0,
// omega_b = X / (X + 3), omega_a = 8 (5 X + 1) / (49 - 37 X), Zc = (X + 1) / (X + 3).
constexpr double PR_OMEGA_A = 0.45723552892138218938;
constexpr double PR_OMEGA_B = 0.077796073903888455972;
constexpr double PR_ZC = 0.30740130869870405374;
constexpr double SQRT2 = 1.41421356237309504880;

// The alpha function and its first two temperature derivatives.
const PrrAlpha &prr_alpha(const ModelEval &model, double tr);
// Soave's form above Tc from its m.
void prr_alpha_supercritical(PrrAlphaCoef *k);

// The roots in Z of the untranslated cubic at (tr, pr) above the covolume, ascending;
// returns how many (1 or 3).
int prr_z_roots(const ModelEval &model, double tr, double pr, double z[3]);
// ln of the fugacity coefficient and the residual enthalpy (per R Tc) of the untranslated
// equation at Z; both phases of a saturation state share the translation's terms.
double prr_lnphi_z(const ModelEval &model, double tr, double pr, double z);
double prr_hres_z(const ModelEval &model, double tr, double pr, double z);

// H. G. Rackett, "Equation of state for saturated liquids", Journal of Chemical and
// Engineering Data 15 (1970) 514-517: the saturated-liquid volume at tr (up to 1), with
// Z_RA = Zc, in units of R Tc / Pc. The translation is fitted to it, and the liquid's
// transport correlations in density read it.
inline double prr_rackett_w(double zc, double tr)
{
    return std::pow(zc, 1 + std::pow(1 - (tr < 1 ? tr : 1), 2.0 / 7.0));
}

// A saturation state: true volumes wl, wv (units of R Tc / Pc), ln pr and pr.
struct PrrSat { double tr, lnpr, wl, wv, pr; };
// The saturation table's nodes: the interval lo, lo + 1 of an ascending column x (of
// PRR_SAT_POINTS values) that holds u, for u inside the column; and the cubic Hermite
// piece through (x0, y0) and (x1, y1) with the slopes d0 and d1 there.
int prr_table_interval(const double *x, double u);
double prr_hermite(double x0, double x1, double y0, double y1, double d0, double d1,
                   double x);
// At tr or at ln pr: the fitted curve from tr_min to Tc, solved below it; false when it
// cannot be solved.
bool prr_sat_t(const ModelEval &model, double tr, PrrSat *out);
bool prr_sat_p(const ModelEval &model, double lnpr, PrrSat *out);
// Whether the true volume w at tr lies in the dome, the saturated volumes themselves
// included to rounding; if so, its saturation state and vapour share q, 0 to 1.
bool prr_dome(const ModelEval &model, double tr, double w, PrrSat *st, double *q);
// The definition: equal fugacities solved at tr from a guess of ln pr.
bool prr_sat_solve_t(const ModelEval &model, double tr, double lnpr_guess, PrrSat *out);
// Fits p.sat_fit from tr_min (p.tr_min) to Tc, solving at its nodes from tr_min up (the
// first from guess); false when a node cannot be solved or the curve does not rise
// (pressure and liquid volume up, vapour volume down with tr), *broken on BREAK.
bool prr_sat_fit_build(const ModelEval &view, PrrModel &p, const ModelHooks &hooks,
                       double guess, bool *broken);

// Single-phase properties at (tr, w) of the translated equation.
double prr_pressure_w(const ModelEval &model, double tr, double w);
double prr_dpdw(const ModelEval &model, double tr, double w);
double prr_dpdt(const ModelEval &model, double tr, double w);
double prr_u(const ModelEval &model, double tr, double w);
double prr_h(const ModelEval &model, double tr, double w);
double prr_s(const ModelEval &model, double tr, double w);
double prr_cv(const ModelEval &model, double tr, double w);
double prr_cp(const ModelEval &model, double tr, double w);
// The stable root at (tr, pr) as a true w; liquid < 0 forces the liquid root, > 0 the
// vapour root, 0 the root of lower Gibbs energy.
double prr_w_tp(const ModelEval &model, double tr, double pr, int liquid);

// The ideal-gas parts: Cp / R, h (per R Tc) and s (per R) from the reference temperature.
// prr_cp0_fit sets the curve from the record's Cp / R at 77 F, Wm, Tc in K, the atoms and
// the lowest temperature of the range, reduced.
void prr_cp0_fit(PrrModel &p, double cp_r, double wm, double tc_k, const Molecule &mol,
                 double tr_min);
double prr_h0(const PrrModel &p, double tr);
double prr_s0(const PrrModel &p, double tr);
double prr_cp0(const PrrModel &p, double tr);

// Chung et al.'s gas viscosity and conductivity at (tr, w) before the one-point correction
// by Dc and Kc, lbm/(hr ft) and Btu/(hr ft F).
double prr_gas_viscosity(const ModelEval &model, double tr, double w);
double prr_gas_conductivity(const ModelEval &model, double tr, double w);
// The saturated liquid's viscosity below tr = 0.76: the friction theory's in proportion
// (their ratio at 0.76) and Andrade's continuation below; false where the saturation
// states are not solved.
bool prr_visc_fit(const ModelEval &model, PrrModel &p);

// Its entries of the table (model.h says what each gives).
double prr_eos_min_volume(const ModelEval &model, double tr);
double prr_eos_pressure(const ModelEval &model, double tr, double vr);
double prr_eos_dpdv(const ModelEval &model, double tr, double vr);
double prr_eos_dpdt(const ModelEval &model, double tr, double vr);
double prr_sat_pressure(const ModelEval &model, double tr);
double prr_sat_temperature(const ModelEval &model, double pr);
double prr_sat_liquid_volume(const ModelEval &model, double tr);
double prr_sat_vapour_volume(const ModelEval &model, double tr);
bool prr_saturation_t(const ModelEval &model, double tr, double *pr, double *vl, double *vv);
bool prr_saturation_p(const ModelEval &model, double pr, double *tr, double *vl, double *vv);
DomeSplit prr_dome_split(const ModelEval &model, double tr, double vr, double pr);
// The method's one rule for the dome: prr_dome and, at its edges, the pressure given
// (a state within 1e-9 of a saturated volume but off the saturation pressure is that
// phase); the saturation state and the quality in w when inside.
bool prr_split(const ModelEval &model, double tr, double w, double pr, PrrSat *st, double *q);
double prr_sat_slope(const ModelEval &model, double tr, double pr);
double prr_enthalpy_tvp(const ModelEval &model, double tr, double vr, double pr);
double prr_entropy_tvp(const ModelEval &model, double tr, double vr, double pr);
double prr_volume_tp(const ModelEval &model, double tr, double pr);
double prr_pressure_tv(const ModelEval &model, double tr, double vr);
void prr_caloric_tvp(const ModelEval &model, double tr, double vr, double pr, double *h,
                     double *s, double *x);
double prr_cp_tvp(const ModelEval &model, double tr, double vr, double pr);
double prr_cv_tvp(const ModelEval &model, double tr, double vr, double pr);
double prr_viscosity_ratio(const ModelEval &model, double tr, double vr, double pr);
double prr_conductivity_ratio(const ModelEval &model, double tr, double vr, double pr);
double prr_sound_speed_1phase(const ModelEval &model, double tr, double vr, double pr);
double prr_critical_volume(const ModelEval &model);
void prr_state_ph(const ModelEval &model, double pr, double h, double *tr, double *vr,
                  double *x, double *s);
void prr_state_ps(const ModelEval &model, double pr, double s, double *tr, double *vr,
                  double *x, double *h);

// Its record: double throughout, the design method, its ideal-gas Cp from the molecule.
inline constexpr MethodOps PRR_METHOD = {
    "PR-RACKETT", "PR-RACKETT (Peng-Robinson, Rackett liquid volumes: for design)",
    method_data<PrrModel>(), false, false, true, true, nullptr, prr_messages, PRR_MESSAGES,
    prr_build,
    prr_saturation_t, prr_saturation_p, prr_sat_slope, prr_sat_pressure, prr_sat_temperature,
    prr_sat_liquid_volume, prr_sat_vapour_volume, prr_dome_split,
    prr_eos_min_volume, prr_eos_pressure, prr_eos_dpdv, prr_eos_dpdt, prr_volume_tp,
    prr_enthalpy_tvp, prr_entropy_tvp, prr_cp_tvp, prr_cv_tvp,
    prr_viscosity_ratio, prr_conductivity_ratio, prr_sound_speed_1phase,
    prr_critical_volume,
    prr_pressure_tv, prr_caloric_tvp, nullptr, prr_state_ph, prr_state_ps,
};
