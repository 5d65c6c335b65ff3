// PR-RACKETT's saturation states for the table, and its rule for the dome: in w, the
// volume of its own equation (prr_dome), with the phase edge below; every phase and
// quality of the method comes from prr_split.
#include "model/prr_internal.h"
#include <cmath>

bool prr_saturation_t(const ModelEval &model, double tr, double *pr, double *vl, double *vv)
{
    const PrrModel &p = prr_of(model);
    PrrSat s;
    if (tr < 1 && prr_sat_t(model, tr, &s)) {
        *pr = std::exp(s.lnpr);
        *vl = s.wl / p.zc;
        *vv = s.wv / p.zc;
        return true;
    }
    *pr = prr_sat_pressure(model, tr);
    *vl = prr_sat_liquid_volume(model, tr);
    *vv = prr_sat_vapour_volume(model, tr);
    return false;
}

bool prr_saturation_p(const ModelEval &model, double pr, double *tr, double *vl, double *vv)
{
    const PrrModel &p = prr_of(model);
    PrrSat s;
    if (pr < 1 && pr >= model->pr_min && prr_sat_p(model, std::log(pr), &s)) {
        *tr = s.tr;
        *vl = s.wl / p.zc;
        *vv = s.wv / p.zc;
        return true;
    }
    *tr = prr_sat_temperature(model, pr);
    *vl = prr_sat_liquid_volume(model, *tr);
    *vv = prr_sat_vapour_volume(model, *tr);
    return false;
}

// A compressed liquid at low temperature has all but the saturated liquid's volume, and
// a vapour just below the saturation pressure all but the saturated vapour's: at the ends
// of the dome the pressure given tells which side a state is on.
static bool off_saturation(double q, double pr, double lnps)
{
    double ps = std::exp(lnps);
    return (q < 1e-9 && pr > ps * (1 + 1e-6)) || (q > 1 - 1e-9 && pr < ps * (1 - 1e-6));
}

bool prr_split(const ModelEval &model, double tr, double w, double pr, PrrSat *st, double *q)
{
    return prr_dome(model, tr, w, st, q) && !off_saturation(*q, pr, st->lnpr);
}

DomeSplit prr_dome_split(const ModelEval &model, double tr, double vr, double pr)
{
    const PrrModel &p = prr_of(model);
    DomeSplit d = {false, vr > p.vr_crit ? 1 : -1, vr > p.vr_crit ? 1e9 : -1e9, 0, 0};
    PrrSat st;
    double q;
    if (prr_split(model, tr, vr * p.zc, pr, &st, &q)) {
        d.inside = true;
        d.x = q;
        d.vl = st.wl / p.zc;
        d.vv = st.wv / p.zc;
    }
    return d;
}

// Its curve is its equation's own (equal fugacities): Clapeyron's slope exactly,
// ds / (Zc dv) in reduced quantities, which costs two entropies instead of two
// saturation solves.
double prr_sat_slope(const ModelEval &model, double tr, double pr)
{
    double vl = prr_sat_liquid_volume(model, tr), vv = prr_sat_vapour_volume(model, tr);
    return (prr_entropy_tvp(model, tr, vv, pr) - prr_entropy_tvp(model, tr, vl, pr)) /
           ((double)model->Zc * (vv - vl));
}

double prr_critical_volume(const ModelEval &model)
{
    return prr_of(model).vr_crit;
}
