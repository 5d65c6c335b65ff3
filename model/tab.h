// The tabular methods: tables of a base method's states, sampled once through the base's
// public routines and read back by piecewise-cubic patches. A tabular record is its base's
// record (limits, scales, reference state) with its own method id and a shared pointer to
// read-only tables, which hold a copy of the base record for what is not tabulated and
// for the band around the critical point.
#pragma once
#include "model/model.h"

struct TabTables;

inline bool tab_method(int method)
{
    return method == METHOD_QUARN_TABLES || method == METHOD_PRR_TABLES;
}

// The method a tabular method samples.
inline int tab_base_method(int method)
{
    return method == METHOD_PRR_TABLES ? METHOD_PR_RACKETT : METHOD_QUARN;
}

// The base record the tables were sampled from.
const SubstanceModel &tab_base(const ModelEval &model);

// Builds the base record of s with the base method, then the tables; null on success,
// else the base's failure message.
const char *tab_build(SubstanceModel &model, const Substance &s, const ModelHooks &hooks,
                      int method, const Molecule &molecule);

// The tabulated routines; every other public routine forwards to the base record.
double tab_sat_pressure(const ModelEval &model, double tr);
double tab_sat_temperature(const ModelEval &model, double pr);
double tab_sat_liquid_volume(const ModelEval &model, double tr);
double tab_sat_vapour_volume(const ModelEval &model, double tr);
double tab_volume_tp(const ModelEval &model, double tr, double pr);
void tab_caloric_tvp(const ModelEval &model, double tr, double vr, double pr, double *h,
                     double *s, double *x);
void tab_transport_tvp(const ModelEval &model, double tr, double vr, double pr, double *cp,
                       double *cv, double *d, double *k);
void tab_state_ph(const ModelEval &model, double pr, double h, double *tr, double *vr,
                  double *x, double *s);
void tab_state_ps(const ModelEval &model, double pr, double s, double *tr, double *vr,
                  double *x, double *h);

// The 4-byte forms, for the program's screens.
void tab_caloric_tvp_f(const ModelEval &model, double tr, double vr, double pr, float *h,
                       float *s, float *x);
void tab_transport_tvp_f(const ModelEval &model, double tr, double vr, double pr, float *cp,
                         float *cv, float *d, float *k);
void tab_state_ph_f(const ModelEval &model, double pr, double h, float *tr, float *vr,
                    float *x, float *s);
void tab_state_ps_f(const ModelEval &model, double pr, double s, float *tr, float *vr,
                    float *x, float *h);

// What the build found, for the tests and the benchmarks: the cells of the (T, P) tables
// that compute from the base (the critical band and the cells whose check failed), of all.
struct TabCensus {
    long cells, band_cells, failed_cells, nodes;
    double bytes;
};
TabCensus tab_census(const SubstanceModel &model);
// True when (tr, pr) lies in the band around the critical point that the tables leave to
// the base.
bool tab_in_critical_band(double tr, double pr);
