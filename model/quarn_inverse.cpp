// States from pressure and enthalpy or entropy: the lever rule inside the dome, a
// safeguarded secant on temperature outside it, bisection when the secant stalls.
#include "model/quarn_internal.h"
#include <cmath>

enum Given { GIVEN_H, GIVEN_S };

template <Given g> static double prop(const ModelEval &model, double tr, double vr, double pr)
{
    if constexpr (g == GIVEN_H)
        return quarn_enthalpy_tvp(model, tr, vr, pr);
    else
        return quarn_entropy_tvp(model, tr, vr, pr);
}

template <Given g> static double other(const ModelEval &model, double tr, double vr, double pr)
{
    return prop<g == GIVEN_H ? GIVEN_S : GIVEN_H>(model, tr, vr, pr);
}

// dmax and dmin, where the solver can have them inline
static inline double larger(double a, double b)
{
    return a < b ? b : a;
}
static inline double smaller(double a, double b)
{
    return a < b ? a : b;
}

// sat_liquid_volume and sat_vapour_volume at ts, from one table search where it can.
static void sat_volumes(const ModelEval &model, double ts, double *vl, double *vv)
{
    if (ts >= model->tr_min && ts < 1) {
        double ps, zv;
        sat_at(model, ts, &ps, vl, &zv);
        *vv = zv * ts / (model->Zc * ps);
        return;
    }
    *vl = quarn_sat_liquid_volume(model, ts);
    *vv = quarn_sat_vapour_volume(model, ts);
}

// y is the given h or s; writes tr, vr, x and, unless o_out is null, the other of h and s.
template <Given g>
static void state_from(const ModelEval &model, double pr, double y,
                       float *tr_out, float *vr_out, float *x_out, float *o_out)
{
    double ts = 0, yl = 0, yv = 0;
    bool below_critical = pr < 1;
    if (below_critical) {
        ts = quarn_sat_temperature(model, pr);
        double vl, vv;
        sat_volumes(model, ts, &vl, &vv);
        yl = prop<g>(model, ts, vl, pr);
        yv = prop<g>(model, ts, vv, pr);
        if (yl <= y && y <= yv && yl < yv) {   // a dome without width has no lever rule
            double x = (y - yl) / (yv - yl);
            *tr_out = (float)ts;
            *x_out = (float)x;
            *vr_out = (float)(vl + x * (vv - vl));
            if (o_out) {
                double ol = other<g>(model, ts, vl, pr), ov = other<g>(model, ts, vv, pr);
                *o_out = (float)(ol + x * (ov - ol));
            }
            return;
        }
    }

    // The bracket; an end that the saturation state replaces is not evaluated.
    double tl = solve_tr_low(*model.rec), th = solve_tr_high(*model.rec);
    bool liquid = below_critical && yl > y, vapour = below_critical && yv < y;
    double fl = 0, fh = 0;
    if (liquid) {
        th = ts;
        fh = yl;
    } else {
        fh = prop<g>(model, th, quarn_volume_tp(model, th, pr), pr);
    }
    if (vapour) {
        tl = ts;
        fl = yv;
    } else {
        fl = prop<g>(model, tl, quarn_volume_tp(model, tl, pr), pr);
    }

    // The slope floor keeps a flat stretch from throwing the step out of the bracket:
    // Cp/R >= 2.5 and, for entropy, that bound over the highest temperature.
    double floor = g == GIVEN_H ? 2.5 : 2.5 / model->tr_max;
    double t1 = tl, y1 = fl, t2 = th, y2 = fh;
    double tr = t2, vr = 0;
    bool converged = false;
    for (int pass = 0; pass < 25; pass++) {
        if (std::fabs(t2 - t1) < 0.0001)
            break;
        double slope = larger(floor, (y2 - y1) / (t2 - t1));
        double tn = larger(tl, smaller(th, t2 + (y - y2) / slope));
        t1 = t2;
        y1 = y2;
        t2 = tn;
        vr = quarn_volume_tp(model, t2, pr);
        y2 = prop<g>(model, t2, vr, pr);
        tr = t2;
        if (std::fabs(y2 - y) < 0.0001) {
            converged = true;
            break;
        }
    }
    if (!converged) {
        double lo = model->tr_min, hi = model->tr_max;
        for (int halving = 0; halving < 25; halving++) {
            tr = (lo + hi) / 2;
            vr = quarn_volume_tp(model, tr, pr);
            if (prop<g>(model, tr, vr, pr) < y)
                lo = tr;
            else
                hi = tr;
        }
    }
    *tr_out = (float)tr;
    *vr_out = (float)vr;
    *x_out = vr > 1 ? 1e9f : -1e9f;
    if (o_out)
        *o_out = (float)other<g>(model, tr, vr, pr);
}

// The table's double forms: the 4-byte results widened.
void quarn_state_ph(const ModelEval &model, double pr, double h, double *tr, double *vr,
                    double *x, double *s)
{
    float a, b, c, e;
    state_from<GIVEN_H>(model, pr, h, &a, &b, &c, s ? &e : nullptr);
    *tr = a, *vr = b, *x = c;
    if (s)
        *s = e;
}

void quarn_state_ps(const ModelEval &model, double pr, double s, double *tr, double *vr,
                    double *x, double *h)
{
    float a, b, c, e;
    state_from<GIVEN_S>(model, pr, s, &a, &b, &c, h ? &e : nullptr);
    *tr = a, *vr = b, *x = c;
    if (h)
        *h = e;
}
