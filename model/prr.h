// The data of the PR-RACKETT method, all in double. Filled by its build, read by its routines.
#pragma once

struct SubstanceModel;
struct Substance;
struct ModelHooks;

// Nodes of the saturation table, denser towards the critical point. The table only
// starts the solvers: every saturation state is solved from the equation of state.
enum { PRR_SAT_POINTS = 64 };

struct PrrModel {
    double omega;        // acentric factor estimated from Tb, Tc and Pc
    double omega_alpha;  // the acentric factor of the alpha function
    double zc;           // Zc of the record: vr = w / zc for w in units of R Tc / Pc
    double shift;        // volume translation, units of R Tc / Pc (true w = EOS w - shift)
    double vr_crit;      // the method's critical volume, reduced by the record's vc
    double tz;           // reference temperature, reduced
    double cp0_a, cp0_b; // ideal-gas Cp / R = cp0_a + cp0_b tr
    double h_offset, s_offset;
    double tr_min;
    double tb;           // normal boiling point, reduced
    // Liquid transport: Letsou-Stiel parameter and the Sato-Riedel value at Tb.
    double visc_xi;      // lbm/(hr ft) per unit of the Letsou-Stiel group
    double cond_tb;      // Btu/(hr ft F) factor of the Sato-Riedel liquid conductivity
    double cond_b;       // the covolume of the program's dense-gas conductivity form
    double sat_tr[PRR_SAT_POINTS], sat_lnpr[PRR_SAT_POINTS], sat_dlnpr[PRR_SAT_POINTS];
};

// What a view keeps of the method's last evaluations: the alpha function at one
// temperature and the last saturation state solved.
struct PrrAlpha { double a, da, d2a; };   // alpha and its first two tr-derivatives
struct PrrMemo {
    double alpha_tr, alpha_w;
    PrrAlpha alpha;
    double sat_tr, sat_w, sat_lnpr, sat_wl, sat_wv;
    bool alpha_set, sat_set;
};

// The messages the method's own checks fail with (after the validation every method
// runs); each one is a help topic of QUARN.HLP.
enum { PRR_MESSAGES = 4 };
extern const char *const prr_messages[PRR_MESSAGES];

// Builds the PR-RACKETT model of s into model (whose method is already set); null or the
// failure message, which names the constant at fault.
const char *prr_build(SubstanceModel &model, const Substance &s, const ModelHooks &hooks);
