// The property model of a substance, in reduced quantities. Every routine computes from
// the record it is given and nothing else: no state of its own, no I/O (progress, BREAK
// polling and failures go through hooks).
//
// Reduced quantities: tr = T(R) / tc_abs, pr = P(psia) / Pc, vr = V(ft3/lbm) / vc,
// h = H / (gas_const * tc_abs), s, Cp, Cv divided by gas_const. Quality x is 0..1 in the
// dome, +1e9 on the vapour's side of the critical volume or -1e9 on the liquid's outside
// it. EOS functions give -999.0 outside their domain. The record's common fields are
// 4-byte reals; arithmetic is double.
//
// The routines below forward to the method that built the record (method.h), through its
// entry of the one table of methods.
#pragma once
#include "model/method.h"
#include "model/prr.h"
#include "model/quarn.h"
#include "model/substance.h"
#include "model/tab_data.h"
#include <type_traits>
#include <variant>

// Each method's own data: one alternative per kind of method; each entry of method_table
// names its own (the table checks that every entry's is one of these and every one is an
// entry's when it compiles). A record holds its own method's only.
using MethodData = std::variant<QuarnData, PrrModel, TabData>;

// The position of D among them, for the method's record.
template <class D, unsigned long I = 0> constexpr unsigned long method_data()
{
    if constexpr (I == std::variant_size_v<MethodData>)
        return I;
    else if constexpr (std::is_same_v<std::variant_alternative_t<I, MethodData>, D>)
        return I;
    else
        return method_data<D, I + 1>();
}

struct SubstanceModel {
    unsigned char method;                // its entry in method_table
    float Pc, Zc;                        // copies from the substance, for the hot paths
    float tc_abs, tz_red, gas_const, vc, omega;
    float h_crit, s_crit;
    float tr_min, tr_max, pr_min, pr_max, vr_max;
    float h_min, s_min, h_max, s_max;
    float visc_scale, cond_scale;
    MethodData data;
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

// The tabular methods' last one-phase state in a view (below).
struct TabMemo {
    const void *tables;
    double stamp, tr, pr, v, h, s;
    bool rates;
    double dpdv, dpdt;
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
    mutable EosTerms memo = {};          // what the methods keep of their last terms
    mutable PrrMemo prr_memo = {};
    // The tabular methods' last one-phase state, which a volume_tp and the caloric_tvp
    // after it share; and, once its transport was read, the equation's dP/dv and dP/dT
    // there.
    mutable TabMemo tab_memo = {};
};

inline const MethodOps &method_ops(const SubstanceModel &model)
{
    return *method_table[model.method];
}
inline const MethodOps &method_ops(const ModelEval &model)
{
    return *method_table[model->method];
}

// Validation, fits, saturation table, reference state, limits, transport scales, of the
// record s into model; returns null on success, else the failure message (one of
// model_messages or of the method's messages). Progress and BREAK polling go through
// hooks. method is an entry of method_table; -1 is the program's own (method_reference).
// molecule, where the database knows it, shapes the ideal-gas Cp of a method that uses it.
const char *model_build(SubstanceModel &model, const Substance &s,
                        const ModelHooks &hooks = ModelHooks{}, int method = -1,
                        const Molecule &molecule = Molecule{0, 0});

// Every message initialisation can fail with, in the order the checks run: the
// validation messages, then "BREAK detected at keyboard" and the saturation anomaly of
// the program's own method. Each one is a help topic of QUARN.HLP.
enum { MODEL_MESSAGES = 23 };
extern const char *const model_messages[MODEL_MESSAGES];

// numeric utilities
double dmax(double a, double b);
double dmin(double a, double b);
double ipow(double x, short n);          // float steps; 0 when x = 0
short nearest_int(double x);             // halves away from zero
double sig_digits(double x, unsigned short n);

// equation of state
double eos_min_volume(const ModelEval &model, double tr);
double eos_pressure(const ModelEval &model, double tr, double vr);
double eos_dpdv(const ModelEval &model, double tr, double vr);
// (dpr/dtr) at constant vr, in double from the equation's own temperature functions;
// -999.0 outside its domain, as eos_dpdv.
double eos_dpdt(const ModelEval &model, double tr, double vr);

// saturation
double sat_pressure(const ModelEval &model, double tr);
double sat_temperature(const ModelEval &model, double pr);
double sat_liquid_volume(const ModelEval &model, double tr);
double sat_vapour_volume(const ModelEval &model, double tr);
// dpr/dtr along the saturation curve at tr (pr its pressure).
double saturation_slope(const ModelEval &model, double tr, double pr);

// single phase and caloric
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
// Where (tr, vr, pr) lies against the dome, and the quality caloric_tvp_d gives it; and
// the quality caloric_tp_d gives a (T, P) state.
DomeSplit dome_split(const ModelEval &model, double tr, double vr, double pr);
double quality_tvp(const ModelEval &model, double tr, double vr, double pr);
double quality_tp(const ModelEval &model, double tr, double vr, double pr);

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

// The same in double, for callers that want every digit a method has: a method that holds
// 4-byte reals gives the float results above widened, the others full double results.
void caloric_tvp_d(const ModelEval &model, double tr, double vr, double pr, double *h,
                   double *s, double *x);
void caloric_tp_d(const ModelEval &model, double tr, double vr, double pr, double *h,
                  double *s, double *x);
void transport_tvp_d(const ModelEval &model, double tr, double vr, double pr, double *cp,
                     double *cv, double *d, double *k);

// The reduced volume of the method's critical point (h_crit and s_crit are there): 1 where
// the method's equation meets the record's Zc.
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
