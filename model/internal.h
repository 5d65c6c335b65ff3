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

// Builds the saturation table and its splines from the vapour-pressure correlation
// ln pr = (g (1 - tr^2) + k (tr + 3)(1 - tr)^3) / tr. May raise tr_min; tb is the
// reduced normal boiling point. Returns null or the failure message.
const char *sat_build(const ModelEval &model, SubstanceModel &out, double g, double k,
                      double tb);

// The equation-of-state terms at tr, from the view's memo while it holds them.
const EosTerms &eos_terms_at(const ModelEval &model, double tr);
inline const EosTerms &eos_terms(const ModelEval &model, double tr)
{
    const EosTerms &t = model.memo;
    if (t.set && t.tr == tr && t.a0 == model->eos_a_coef && t.m == model->eos_c_coef &&
        t.n == model->eos_c_exp && t.w == model->omega)
        return t;
    return eos_terms_at(model, tr);
}

// The liquid-side cubic of Vs and volume_tp, in x = 1/vr, and the vapour-side cubic in
// z = Zc pr vr / tr; roots as cubic_roots gives them.
struct CubicRoots { double x[3], y[3]; };
void liquid_cubic(const ModelEval &model, double tr, double pr, double a, double b,
                  double c, CubicRoots *r);
void vapour_cubic(const ModelEval &model, double tr, double pr, double a, double b,
                  double c, CubicRoots *r);
