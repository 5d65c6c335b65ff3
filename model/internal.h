// Shared between the model's own files only.
#pragma once
#include "model/model.h"

extern ModelHooks model_hooks;

// Ends the program through the fatal hook; aborts if there is none or it returns.
[[noreturn]] void model_fatal(const char *message);

// Builds the saturation table and its splines from the vapour-pressure correlation
// ln pr = (g (1 - tr^2) + k (tr + 3)(1 - tr)^3) / tr. May raise tr_min; tb is the
// reduced normal boiling point. Returns null or the failure message.
const char *sat_build(double g, double k, double tb);

// The temperature functions of the equation of state at one tr. The solvers ask for them
// at one temperature many times in a row, so the last set is kept together with
// everything it depends on; a changed coefficient (fit 2 moves eos_c_exp) recomputes it.
struct EosTerms {
    double tr, a0, m, n, w;
    double a, c, dadt, dcdt;
    bool set;
};
extern EosTerms eos_memo;
const EosTerms &eos_terms_at(double tr);
inline const EosTerms &eos_terms(double tr)
{
    const EosTerms &t = eos_memo;
    if (t.set && t.tr == tr && t.a0 == model.eos_a_coef && t.m == model.eos_c_coef &&
        t.n == model.eos_c_exp && t.w == model.omega)
        return t;
    return eos_terms_at(tr);
}

// The liquid-side cubic of Vs and volume_tp, in x = 1/vr, and the vapour-side cubic in
// z = Zc pr vr / tr; roots as cubic_roots gives them.
struct CubicRoots { double x[3], y[3]; };
void liquid_cubic(double tr, double pr, double a, double b, double c, CubicRoots *r);
void vapour_cubic(double tr, double pr, double a, double b, double c, CubicRoots *r);
