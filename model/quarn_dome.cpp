// The program's own method's saturation states for the table, and its rule for the dome:
// in its reduced volume, between its splined saturated volumes, the side from vr = 1.
#include "model/quarn_internal.h"

// One search of the table where the saturation state has one; the clamped values of
// the one-value routines elsewhere.
bool quarn_sat_t(const ModelEval &model, double tr, double *pr, double *vl, double *vv)
{
    if (tr >= model->tr_min && tr < 1) {
        double zv;
        sat_at(model, tr, pr, vl, &zv);
        *vv = zv * tr / (model->Zc * *pr);
        return true;
    }
    *pr = quarn_sat_pressure(model, tr);
    *vl = quarn_sat_liquid_volume(model, tr);
    *vv = quarn_sat_vapour_volume(model, tr);
    return tr < 1;
}

bool quarn_sat_p(const ModelEval &model, double pr, double *tr, double *vl, double *vv)
{
    double ps;
    *tr = quarn_sat_temperature(model, pr);
    quarn_sat_t(model, *tr, &ps, vl, vv);
    return pr < 1;
}

DomeSplit quarn_dome_split(const ModelEval &model, double tr, double vr, double)
{
    DomeSplit d = {false, vr > 1 ? 1 : -1, vr > 1 ? 1e9 : -1e9, 0, 0};
    if (tr < 1) {
        double ps, vl, vv;   // one search of the table, the same values as one at a time
        quarn_sat_t(model, tr, &ps, &vl, &vv);
        // Within float rounding of the critical point the splined volumes can meet: a dome
        // without width has no lever rule.
        if (vl <= vr && vr <= vv && vl < vv) {
            d.inside = true;
            d.x = (vr - vl) / (vv - vl);
            d.vl = vl;
            d.vv = vv;
        }
    }
    return d;
}

double quarn_critical_volume(const ModelEval &)
{
    return 1.0;
}
