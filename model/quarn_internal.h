// The program's own method, QUARN: its routines, shared between its own files and given to
// the table of methods by its record here.
#pragma once
#include "model/internal.h"

// Its data in a record that it built.
inline const QuarnData &quarn_of(const SubstanceModel &m)
{
    return *std::get_if<QuarnData>(&m.data);
}
inline QuarnData &quarn_of(SubstanceModel &m)
{
    return *std::get_if<QuarnData>(&m.data);
}
inline const QuarnData &quarn_of(const ModelEval &model)
{
    return quarn_of(*model.rec);
}

// Its equation of state: the temperature functions, the cubic and the volume root.
double eos_a(const ModelEval &model, double tr);
double eos_b(const ModelEval &model, double tr);
double eos_c(const ModelEval &model, double tr);
double eos_a_energy(const ModelEval &model, double tr);
double eos_b_energy(const ModelEval &model, double tr);
double eos_c_energy(const ModelEval &model, double tr);
void cubic_roots(double p, double q, double r, double *x1, double *y1, double *x2,
                 double *y2, double *x3, double *y3);
double Vs(const ModelEval &model, double tr, double pr, double a, double b, double c,
          int liquid);
short spline_fit(const float *x, const float *y, unsigned n, SplineCoef *coef);
double spline_eval(const float *x, const float *y, unsigned n, const SplineCoef *coef,
                   double u, int deriv);
double fugacity_coef(const ModelEval &model, double tr, double vr, double pr);
double enthalpy_departure(const ModelEval &model, double tr, double vr, double pr);
double entropy_departure(const ModelEval &model, double tr, double vr, double pr);

// Its entries of the table (model.h says what each gives).
const char *quarn_build(SubstanceModel &model, const Substance &s, const ModelHooks &hooks,
                        const Molecule &molecule);
double quarn_eos_min_volume(const ModelEval &model, double tr);
double quarn_eos_pressure(const ModelEval &model, double tr, double vr);
double quarn_eos_dpdv(const ModelEval &model, double tr, double vr);
double quarn_eos_dpdt(const ModelEval &model, double tr, double vr);
double quarn_sat_pressure(const ModelEval &model, double tr);
double quarn_sat_temperature(const ModelEval &model, double pr);
double quarn_sat_liquid_volume(const ModelEval &model, double tr);
double quarn_sat_vapour_volume(const ModelEval &model, double tr);
bool quarn_sat_t(const ModelEval &model, double tr, double *pr, double *vl, double *vv);
bool quarn_sat_p(const ModelEval &model, double pr, double *tr, double *vl, double *vv);
DomeSplit quarn_dome_split(const ModelEval &model, double tr, double vr, double pr);
double quarn_enthalpy_tvp(const ModelEval &model, double tr, double vr, double pr);
double quarn_entropy_tvp(const ModelEval &model, double tr, double vr, double pr);
double quarn_volume_tp(const ModelEval &model, double tr, double pr);
double quarn_cp_tvp(const ModelEval &model, double tr, double vr, double pr);
double quarn_cv_tvp(const ModelEval &model, double tr, double vr, double pr);
double quarn_viscosity_ratio(const ModelEval &model, double tr, double vr, double pr);
double quarn_conductivity_ratio(const ModelEval &model, double tr, double vr, double pr);
double quarn_sound_speed_1phase(const ModelEval &model, double tr, double vr, double pr);
double quarn_critical_volume(const ModelEval &model);
void quarn_state_ph(const ModelEval &model, double pr, double h, double *tr, double *vr,
                    double *x, double *s);
void quarn_state_ps(const ModelEval &model, double pr, double s, double *tr, double *vr,
                    double *x, double *h);

// Its record: 4-byte reals, the program's reference, the nine constants alone. Of model_messages, the saturation
// anomaly (the last) is its own.
inline constexpr MethodOps QUARN_METHOD = {
    "QUARN", "QUARN (the program's own method)", method_data<QuarnData>(), true, true, false,
    false, nullptr,
    model_messages + MODEL_MESSAGES - 1, 1,
    quarn_build,
    quarn_sat_t, quarn_sat_p, nullptr, quarn_sat_pressure, quarn_sat_temperature,
    quarn_sat_liquid_volume, quarn_sat_vapour_volume, quarn_dome_split,
    quarn_eos_min_volume, quarn_eos_pressure, quarn_eos_dpdv, quarn_eos_dpdt, quarn_volume_tp,
    quarn_enthalpy_tvp, quarn_entropy_tvp, quarn_cp_tvp, quarn_cv_tvp,
    quarn_viscosity_ratio, quarn_conductivity_ratio, quarn_sound_speed_1phase,
    quarn_critical_volume,
    nullptr, nullptr, nullptr, quarn_state_ph, quarn_state_ps,
};

// Builds the saturation table and its splines from the vapour-pressure correlation
// ln pr = (g (1 - tr^2) + k (tr + 3)(1 - tr)^3) / tr. May raise tr_min; tb is the
// reduced normal boiling point. Returns null or the failure message.
const char *sat_build(const ModelEval &model, SubstanceModel &out, double g, double k,
                      double tb);

// The equation-of-state terms at tr, from the view's memo while it holds them, else from
// those the record keeps at the solvers' bracket ends. eos_volume_terms may leave dadt
// and dcdt out (volume_tp needs a and c only); eos_terms has them all.
const EosTerms &eos_terms_at(const ModelEval &model, double tr);
const EosTerms &eos_terms_ac(const ModelEval &model, double tr);
void eos_rates(const ModelEval &model);
inline bool eos_terms_hold(const EosTerms &t, const ModelEval &model, double tr)
{
    return t.set && t.tr == tr && t.a0 == quarn_of(model).eos_a_coef && t.m == quarn_of(model).eos_c_coef &&
           t.n == quarn_of(model).eos_c_exp && t.w == model->omega;
}
inline const EosTerms *eos_terms_kept(const ModelEval &model, double tr)
{
    const EosTerms &t = model.memo;
    if (eos_terms_hold(t, model, tr))
        return &t;
    for (const EosTerms &end : quarn_of(model).eos_ends)
        if (eos_terms_hold(end, model, tr)) {
            model.memo = end;
            return &model.memo;
        }
    return nullptr;
}
inline const EosTerms &eos_terms(const ModelEval &model, double tr)
{
    if (const EosTerms *t = eos_terms_kept(model, tr)) {
        if (!t->rates)
            eos_rates(model);
        return *t;
    }
    return eos_terms_at(model, tr);
}
inline const EosTerms &eos_volume_terms(const ModelEval &model, double tr)
{
    if (const EosTerms *t = eos_terms_kept(model, tr))
        return *t;
    return eos_terms_ac(model, tr);
}

// The temperature bracket of the (P, h) and (P, s) solves outside the dome.
inline double solve_tr_low(const SubstanceModel &m)
{
    return 1.01 * m.tr_min;
}
inline double solve_tr_high(const SubstanceModel &m)
{
    return m.tr_max / 1.01;
}

// The saturation pressure, liquid volume and vapour compressibility at one tr with
// tr_min <= tr < 1, as sat_pressure, sat_liquid_volume and the zv spline give them, from
// one search of the table.
void sat_at(const ModelEval &model, double tr, double *pr, double *vl, double *zv);

// A volume root at tr, pr, polished by Newton's method on the equation of state where
// one step would move it by more than 1e-8 of itself (always: from any start); else v.
double polish_volume(const ModelEval &model, double tr, double pr, double v,
                     bool always = false);

// The liquid-side cubic of Vs and volume_tp, in x = 1/vr, and the vapour-side cubic in
// z = Zc pr vr / tr; roots as cubic_roots gives them.
struct CubicRoots { double x[3], y[3]; };
void liquid_cubic(const ModelEval &model, double tr, double pr, double a, double b,
                  double c, CubicRoots *r);
void vapour_cubic(const ModelEval &model, double tr, double pr, double a, double b,
                  double c, CubicRoots *r);
void both_cubics(const ModelEval &model, double tr, double pr, double a, double b, double c,
                 CubicRoots *liquid, CubicRoots *vapour);
