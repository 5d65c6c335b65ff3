// The data of the program's own method, QUARN: its equation of state's coefficients, the
// ideal-gas Cp and reference offsets, and the saturation table with its splines, every
// one a 4-byte real; and the equation's terms at the ends of the solvers' bracket.
#pragma once

struct SplineCoef { float b, c, d; };   // y[i] + b t + c t^2 + d t^3, t = u - x[i]

enum { SAT_POINTS = 50 };

// The temperature functions of the equation of state at one tr. The solvers ask for them
// at one temperature many times in a row, so the last set is kept together with
// everything it depends on; a changed coefficient (fit 2 moves eos_c_exp) recomputes it.
// A volume needs only a and c: the derivatives are computed when first asked for (rates).
struct EosTerms {
    double tr, a0, m, n, w;
    double a, c, dadt, dcdt;
    bool set, rates;
};

struct QuarnData {
    float alpha_c;
    float eos_b_coef, eos_c_coef, eos_a_coef, eos_c_exp;
    float cp0_a, cp0_b, h_offset, s_offset;
    float sat_tr[SAT_POINTS], sat_lnpr[SAT_POINTS], sat_vl[SAT_POINTS], sat_zv[SAT_POINTS];
    SplineCoef lnpr_of_tr[SAT_POINTS], vl_of_tr[SAT_POINTS], zv_of_tr[SAT_POINTS],
               tr_of_lnpr[SAT_POINTS];
    // The terms at the ends of the temperature bracket of the (P, h) and (P, s) solves,
    // which every solve outside the dome evaluates: computed once when the model is built.
    EosTerms eos_ends[2];
};
