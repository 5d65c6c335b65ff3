// The property model of a substance, in reduced quantities. Every routine computes from
// the record it is given and nothing else: no state of its own, no I/O (progress, BREAK
// polling and failures go through hooks).
//
// Reduced quantities: tr = T(R) / tc_abs, pr = P(psia) / Pc, vr = V(ft3/lbm) / vc,
// h = H / (gas_const * tc_abs), s, Cp, Cv divided by gas_const. Quality x is 0..1 in the
// dome, +1e9 (vr > 1) or -1e9 (vr <= 1) outside it. EOS functions give -999.0 outside
// their domain. Every stored field is a float (save the cached equation-of-state terms);
// arithmetic is double.
#pragma once
#include "model/prr.h"
#include "model/substance.h"
#include <memory>

struct TabTables;

// The estimation methods. Each turns the nine constants into a model; the record says which
// one built it and the public routines below dispatch on it. METHOD_QUARN is the program's
// own and its reference: every output it gives stays bit-identical. METHOD_PR_RACKETT
// computes and stores in double (its data live in SubstanceModel::prr). The tabular
// methods read tables of either one (model/tab.h): their record is the base's, with its
// limits and reference state, and a shared pointer to the read-only tables.
enum Method : unsigned char {
    METHOD_QUARN = 0, METHOD_PR_RACKETT = 1, METHOD_QUARN_TABLES = 2, METHOD_PRR_TABLES = 3,
    METHOD_COUNT
};
// "QUARN", "PR-RACKETT", "QUARN+TABLES", "PR-RACKETT+TABLES"
extern const char *const method_names[METHOD_COUNT];
// The method of that name, case ignored; -1 for none.
int method_find(const char *name);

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

struct SubstanceModel {
    unsigned char method;                // a Method; METHOD_QUARN unless built otherwise
    float Pc, Zc;                        // copies from the substance, for the hot paths
    float tc_abs, tz_red, gas_const, vc, omega, alpha_c;
    float eos_b_coef, eos_c_coef, eos_a_coef, eos_c_exp;
    float cp0_a, cp0_b, h_offset, s_offset, h_crit, s_crit;
    float tr_min, tr_max, pr_min, pr_max, vr_max;
    float h_min, s_min, h_max, s_max;
    float visc_scale, cond_scale;
    float sat_tr[SAT_POINTS], sat_lnpr[SAT_POINTS], sat_vl[SAT_POINTS], sat_zv[SAT_POINTS];
    SplineCoef lnpr_of_tr[SAT_POINTS], vl_of_tr[SAT_POINTS], zv_of_tr[SAT_POINTS],
               tr_of_lnpr[SAT_POINTS];
    PrrModel prr;                        // METHOD_PR_RACKETT only
    // The terms at the ends of the temperature bracket of the (P, h) and (P, s) solves,
    // which every solve outside the dome evaluates: computed once when the model is built.
    EosTerms eos_ends[2];
    // The tabular methods' tables, shared by every copy of the record and never written
    // after the build; null for the other methods.
    std::shared_ptr<const TabTables> tab;
};

// What the model needs from the rest of the program. Null members do nothing
// (poll returns 0, interactive is false), so tests and benchmarks run the model bare.
struct ModelHooks {
    void (*clear_screen)();
    void (*bar_start)(const char *text, unsigned long total);
    void (*bar_step)();
    void (*bar_end)();
    int (*poll_key)();
    void (*fail)(const char *message);          // a validation or build failure: help topic
    void (*fatal)(const char *message);         // "illegal call to Vs": ends the program
    bool (*interactive)();                      // false in batch mode
};

// What every model routine is given: the record it computes from (read through ->), the
// hooks of this call, and the equation-of-state terms at the last temperature asked for.
// A routine called with a plain SubstanceModel gets a view of its own that lasts until the
// call returns, so the record is only ever read and one record serves any number of
// threads at once. A caller that asks about one temperature many times in a row may hold a
// view for longer; a view itself belongs to one thread.
struct ModelEval {
    ModelEval(const SubstanceModel &m, const ModelHooks *h = nullptr) : rec(&m), hooks(h) {}
    const SubstanceModel *operator->() const { return rec; }
    const SubstanceModel *rec;
    const ModelHooks *hooks;
    mutable EosTerms memo = {};
    mutable PrrMemo prr_memo = {};       // METHOD_PR_RACKETT's terms
    // The tabular methods' last one-phase state, which a volume_tp and the caloric_tvp
    // after it share.
    mutable struct { const void *tables; double stamp, tr, pr, v, h, s; } tab_memo = {};
};

// Validation, fits, saturation table, reference state, limits, transport scales, of the
// record s into model; returns null on success, else the failure message (one of
// model_messages). Progress and BREAK polling go through hooks. molecule, where the
// database knows it, shapes PR-RACKETT's ideal-gas Cp; the program's own method ignores it.
const char *model_build(SubstanceModel &model, const Substance &s,
                        const ModelHooks &hooks = ModelHooks{}, int method = METHOD_QUARN,
                        const Molecule &molecule = Molecule{0, 0});

// Every message initialisation can fail with, in the order the checks run: the
// validation messages, then "BREAK detected at keyboard" and the saturation anomaly.
// Each one is a help topic of QUARN.HLP.
enum { MODEL_MESSAGES = 23 };
extern const char *const model_messages[MODEL_MESSAGES];

// numeric utilities
double dmax(double a, double b);
double dmin(double a, double b);
double ipow(double x, short n);          // float steps; 0 when x = 0
short nearest_int(double x);             // halves away from zero
double sig_digits(double x, unsigned short n);

// equation of state
double eos_a(const ModelEval &model, double tr);
double eos_b(const ModelEval &model, double tr);
double eos_c(const ModelEval &model, double tr);
double eos_a_energy(const ModelEval &model, double tr);
double eos_b_energy(const ModelEval &model, double tr);
double eos_c_energy(const ModelEval &model, double tr);
double eos_min_volume(const ModelEval &model, double tr);
double eos_pressure(const ModelEval &model, double tr, double vr);
double eos_dpdv(const ModelEval &model, double tr, double vr);
// (dpr/dtr) at constant vr, in double from the equation's own temperature functions;
// -999.0 outside its domain, as eos_dpdv.
double eos_dpdt(const ModelEval &model, double tr, double vr);
void cubic_roots(double p, double q, double r, double *x1, double *y1, double *x2,
                 double *y2, double *x3, double *y3);
double Vs(const ModelEval &model, double tr, double pr, double a, double b, double c,
          int liquid);

// saturation
short spline_fit(const float *x, const float *y, unsigned n, SplineCoef *coef);
double spline_eval(const float *x, const float *y, unsigned n, const SplineCoef *coef,
                   double u, int deriv);
double sat_pressure(const ModelEval &model, double tr);
double sat_temperature(const ModelEval &model, double pr);
double sat_liquid_volume(const ModelEval &model, double tr);
double sat_vapour_volume(const ModelEval &model, double tr);

// single phase and caloric
double fugacity_coef(const ModelEval &model, double tr, double vr, double pr);
double enthalpy_departure(const ModelEval &model, double tr, double vr, double pr);
double entropy_departure(const ModelEval &model, double tr, double vr, double pr);
double enthalpy_tvp(const ModelEval &model, double tr, double vr, double pr);
double entropy_tvp(const ModelEval &model, double tr, double vr, double pr);
double volume_tp(const ModelEval &model, double tr, double pr);
double pressure_tv(const ModelEval &model, double tr, double vr);
void caloric_tvp(const ModelEval &model, double tr, double vr, double pr, float *h,
                 float *s, float *x);
// The same for a state of a temperature and a pressure, a root of volume_tp: one phase
// unless the pressure is the saturation pressure (as the method holds them), though its
// volume may fall between the splined saturated ones.
void caloric_tp(const ModelEval &model, double tr, double vr, double pr, float *h, float *s,
                float *x);

// heat capacities, transport, sound speed
double cp_tvp(const ModelEval &model, double tr, double vr, double pr);
double cv_tvp(const ModelEval &model, double tr, double vr, double pr);
double viscosity_ratio(const ModelEval &model, double tr, double vr, double pr);
double conductivity_ratio(const ModelEval &model, double tr, double vr, double pr);
void transport_tvp(const ModelEval &model, double tr, double vr, double pr, float *cp,
                   float *cv, float *d, float *k);
double sound_speed_1phase(const ModelEval &model, double tr, double vr, double pr);
double sound_speed(const ModelEval &model, double tr, double vr, double pr);
// The thermodynamic sound speed, reduced as sound_speed's: w^2 = -(cp/cv) vr^2 (dpr/dvr)_T
// from the equation of state's own derivatives and the model's cv, and Wood's relation in
// the dome; NaN where the isotherm does not fall. sound_speed_cv is the single-phase value
// for a cv already known. (sound_speed stays the program's own, for its nozzle screen.)
double sound_speed_thermo(const ModelEval &model, double tr, double vr, double pr);
double sound_speed_cv(const ModelEval &model, double tr, double vr, double cv);

// The same in double, for callers that want every digit a method has: with METHOD_QUARN
// they give the float results above widened; with METHOD_PR_RACKETT, full double results.
void caloric_tvp_d(const ModelEval &model, double tr, double vr, double pr, double *h,
                   double *s, double *x);
void caloric_tp_d(const ModelEval &model, double tr, double vr, double pr, double *h,
                  double *s, double *x);
void transport_tvp_d(const ModelEval &model, double tr, double vr, double pr, double *cp,
                     double *cv, double *d, double *k);

// The reduced volume of the method's critical point: 1 for METHOD_QUARN; for
// METHOD_PR_RACKETT that of its translated equation (h_crit and s_crit are there).
double critical_volume(const ModelEval &model);

// state from pressure and enthalpy or entropy; a null s (h) is not computed
void state_ph(const ModelEval &model, double pr, double h, float *tr, float *vr, float *x,
              float *s);
void state_ps(const ModelEval &model, double pr, double s, float *tr, float *vr, float *x,
              float *h);
void state_ph_d(const ModelEval &model, double pr, double h, double *tr, double *vr,
                double *x, double *s);
void state_ps_d(const ModelEval &model, double pr, double s, double *tr, double *vr,
                double *x, double *h);
