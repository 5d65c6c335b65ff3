// The tabular methods: tables of a base method's states, sampled once through the base's
// public routines and read back by piecewise-cubic patches. A tabular record is its base's
// record (limits, scales, reference state) with its own method id and a shared pointer to
// read-only tables, which hold a copy of the base record for what is not tabulated and
// for the band around the critical point.
#pragma once
#include "model/model.h"

// Its data in a record that it built.
inline const TabData &tab_of(const SubstanceModel &m)
{
    return *std::get_if<TabData>(&m.data);
}
inline const TabData &tab_of(const ModelEval &model)
{
    return tab_of(*model.rec);
}

// The base record the tables were sampled from.
const SubstanceModel &tab_base(const ModelEval &model);

// Builds the base record of s with the base method (its entry's base in the table), then
// the tables; null on success, else the base's failure message.
const char *tab_build(SubstanceModel &model, const Substance &s, const ModelHooks &hooks,
                      const Molecule &molecule);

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

// Where (tr, vr, pr) lies against the dome by the rule of the tables' caloric: the
// tables' saturated volumes where they answer, the base's dome_split elsewhere.
DomeSplit tab_dome_split(const ModelEval &model, double tr, double vr, double pr);
bool tab_sat_t(const ModelEval &model, double tr, double *pr, double *vl, double *vv);
bool tab_sat_p(const ModelEval &model, double pr, double *tr, double *vl, double *vv);
double tab_sat_slope(const ModelEval &model, double tr, double pr);
// The base's own, of every routine the tables do not hold.
double tab_min_volume(const ModelEval &model, double tr);
double tab_pressure(const ModelEval &model, double tr, double vr);
double tab_dpdv(const ModelEval &model, double tr, double vr);
double tab_dpdt(const ModelEval &model, double tr, double vr);
double tab_pressure_tv(const ModelEval &model, double tr, double vr);
double tab_h(const ModelEval &model, double tr, double vr, double pr);
double tab_s(const ModelEval &model, double tr, double vr, double pr);
double tab_cp(const ModelEval &model, double tr, double vr, double pr);
double tab_cv(const ModelEval &model, double tr, double vr, double pr);
double tab_visc_ratio(const ModelEval &model, double tr, double vr, double pr);
double tab_cond_ratio(const ModelEval &model, double tr, double vr, double pr);
double tab_sound_1phase(const ModelEval &model, double tr, double vr, double pr);
double tab_critical_volume(const ModelEval &model);

// The record of a tabular method over base: computes in double, not the program's
// reference nor the design method; reads the molecule where its base does; no messages
// of its own (its base's are the failures of its build).
constexpr MethodOps tab_record(const char *name, const char *menu_text, const MethodOps *base)
{
    return MethodOps{
        name, menu_text, method_data<TabData>(), false, false, false, base->uses_molecule,
        base, nullptr, 0,
        tab_build,
        tab_sat_t, tab_sat_p, tab_sat_slope, tab_sat_pressure, tab_sat_temperature,
        tab_sat_liquid_volume, tab_sat_vapour_volume, tab_dome_split,
        tab_min_volume, tab_pressure, tab_dpdv, tab_dpdt, tab_volume_tp,
        tab_h, tab_s, tab_cp, tab_cv, tab_visc_ratio, tab_cond_ratio, tab_sound_1phase,
        tab_critical_volume,
        tab_pressure_tv, tab_caloric_tvp, tab_transport_tvp, tab_state_ph, tab_state_ps,
    };
}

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
