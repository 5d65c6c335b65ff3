// The tabular methods' entries of the table that the tables do not hold: the base's own
// routines, through its record, and the saturation states at once from the tables'.
#include "model/tab_internal.h"
#include <cmath>

bool tab_sat_t(const ModelEval &model, double tr, double *pr, double *vl, double *vv)
{
    if (tab_sat_state(model, tr, pr, vl, vv))
        return tr < 1;
    *pr = tab_sat_pressure(model, tr);
    *vl = tab_sat_liquid_volume(model, tr);
    *vv = tab_sat_vapour_volume(model, tr);
    return tr < 1;
}

bool tab_sat_p(const ModelEval &model, double pr, double *tr, double *vl, double *vv)
{
    *tr = tab_sat_temperature(model, pr);
    *vl = tab_sat_liquid_volume(model, *tr);
    *vv = tab_sat_vapour_volume(model, *tr);
    return pr < 1;
}

// The tables' curve is one of equal fugacities to their precision: Clapeyron's slope,
// ds / (Zc dv) in reduced quantities, over the tables' volumes and the base's entropies.
double tab_sat_slope(const ModelEval &model, double tr, double pr)
{
    double vl = tab_sat_liquid_volume(model, tr), vv = tab_sat_vapour_volume(model, tr);
    return (entropy_tvp(model, tr, vv, pr) - entropy_tvp(model, tr, vl, pr)) /
           ((double)model->Zc * (vv - vl));
}

double tab_min_volume(const ModelEval &model, double tr)
{
    return eos_min_volume(tab_base(model), tr);
}

double tab_pressure(const ModelEval &model, double tr, double vr)
{
    return eos_pressure(tab_base(model), tr, vr);
}

// The state whose transport the tables just gave has its rates from them too; any other
// (tr, vr) is the base's.
static const TabMemo *rates_of(const ModelEval &model, double tr, double vr)
{
    const auto &m = model.tab_memo;
    const TabTables &t = *tab_of(model).tables;
    return m.rates && m.tables == &t && m.stamp == t.stamp && m.tr == tr && m.v == vr ? &m
                                                                                     : nullptr;
}

double tab_dpdv(const ModelEval &model, double tr, double vr)
{
    if (const auto *m = rates_of(model, tr, vr))
        return m->dpdv;
    return eos_dpdv(tab_base(model), tr, vr);
}

double tab_dpdt(const ModelEval &model, double tr, double vr)
{
    if (const auto *m = rates_of(model, tr, vr))
        return m->dpdt;
    return eos_dpdt(tab_base(model), tr, vr);
}

double tab_pressure_tv(const ModelEval &model, double tr, double vr)
{
    return pressure_tv(tab_base(model), tr, vr);
}

// A one-phase state the tables hold gives its h and s from them, so that a check of a
// state the tables solved (the library's (P, h) and (P, s)) compares like with like; any
// other (tr, vr) is the base's.
double tab_h(const ModelEval &model, double tr, double vr, double pr)
{
    double h, s;
    return tab_hs_1phase(model, tr, vr, pr, &h, &s) ? h : enthalpy_tvp(tab_base(model), tr, vr, pr);
}

double tab_s(const ModelEval &model, double tr, double vr, double pr)
{
    double h, s;
    return tab_hs_1phase(model, tr, vr, pr, &h, &s) ? s : entropy_tvp(tab_base(model), tr, vr, pr);
}

double tab_cp(const ModelEval &model, double tr, double vr, double pr)
{
    return cp_tvp(tab_base(model), tr, vr, pr);
}

double tab_cv(const ModelEval &model, double tr, double vr, double pr)
{
    return cv_tvp(tab_base(model), tr, vr, pr);
}

double tab_visc_ratio(const ModelEval &model, double tr, double vr, double pr)
{
    return viscosity_ratio(tab_base(model), tr, vr, pr);
}

double tab_cond_ratio(const ModelEval &model, double tr, double vr, double pr)
{
    return conductivity_ratio(tab_base(model), tr, vr, pr);
}

double tab_sound_1phase(const ModelEval &model, double tr, double vr, double pr)
{
    return sound_speed_1phase(tab_base(model), tr, vr, pr);
}

double tab_critical_volume(const ModelEval &model)
{
    return critical_volume(tab_base(model));
}
