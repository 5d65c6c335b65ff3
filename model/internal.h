// Shared between the model's own files only.
#pragma once
#include "model/model.h"

// Ends the program through the fatal hook of the call; aborts if there is none or it
// returns.
[[noreturn]] void model_fatal(const ModelEval &model, const char *message);

// The checks of the nine constants every method runs first: null or the message.
// tz_red and tb are computed before; a non-positive tc_abs leaves them 0.
const char *model_validate(const SubstanceModel &model, const Substance &s, double tb);
// The record's scales and range convention from s, then model_validate; null or its message.
const char *model_scales(SubstanceModel &model, const Substance &s, double *tb);

// Wood's relation for a homogeneous mixture of the two saturated phases at volume vr, from
// their volumes vl < vv and sound speeds cl, cv (A. B. Wood, A Textbook of Sound, 1930):
// 1/(rho w^2) is the volume-weighted sum of the phases' 1/(rho w^2).
double wood_speed(double vr, double vl, double vv, double cl, double cv);
// The sound speed at (tr, vr): in the dome, Wood's relation over the saturated phases whose
// speeds one_phase gives; elsewhere one_phase itself.
double dome_sound_speed(const ModelEval &model, double tr, double vr, double pr,
                        double (*one_phase)(const ModelEval &, double, double, double));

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
    return t.set && t.tr == tr && t.a0 == model->eos_a_coef && t.m == model->eos_c_coef &&
           t.n == model->eos_c_exp && t.w == model->omega;
}
inline const EosTerms *eos_terms_kept(const ModelEval &model, double tr)
{
    const EosTerms &t = model.memo;
    if (eos_terms_hold(t, model, tr))
        return &t;
    for (const EosTerms &end : model->eos_ends)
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
