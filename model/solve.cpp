// The (P, h) and (P, s) states of a method that gives no solve of its own, over its
// primitives alone: inside the dome the lever rule between the saturated phases at the
// saturation temperature of pr; outside it Newton's method on temperature with cp (or
// cp / T) as the slope, kept inside a bracket on the one side of the dome, bisection
// where a step would leave it. The phase of the result is the method's dome_split's side.
#include "model/internal.h"
#include <cmath>

static double held(const MethodOps &m, double v)
{
    return m.holds_floats ? (double)(float)v : v;
}

template <bool by_s>
static void shared_state(const ModelEval &model, double pr, double y, double *tr_out,
                         double *vr_out, double *x_out, double *o_out)
{
    const MethodOps &m = method_ops(model);
    auto prop = [&](bool s, double t, double v) {
        return s ? m.s(model, t, v, pr) : m.h(model, t, v, pr);
    };
    double lo = model->tr_min, hi = model->tr_max, t = (lo + hi) / 2;
    double ts, vl, vv;
    if (pr < 1 && m.sat_p(model, pr, &ts, &vl, &vv)) {
        double yl = prop(by_s, ts, vl), yv = prop(by_s, ts, vv);
        if (yl <= y && y <= yv && yl < yv) {   // a dome without width has no lever rule
            double x = (y - yl) / (yv - yl);
            *tr_out = held(m, ts);
            *x_out = held(m, x);
            *vr_out = held(m, vl + x * (vv - vl));
            if (o_out) {
                double ol = prop(!by_s, ts, vl), ov = prop(!by_s, ts, vv);
                *o_out = held(m, ol + x * (ov - ol));
            }
            return;
        }
        // start from the saturated phase on the state's side, one cp step away
        double ys = y < yl ? yl : yv, vs = y < yl ? vl : vv;
        if (y < yl)
            hi = ts;
        else
            lo = ts;
        double slope = m.cp(model, ts, vs, pr) / (by_s ? ts : 1);
        t = slope > 0 ? ts + (y - ys) / slope : (lo + hi) / 2;
        t = std::fmax(lo, std::fmin(hi, t));
    }
    double v = m.volume_tp(model, t, pr);
    for (int pass = 0; pass < 200; pass++) {
        double f = prop(by_s, t, v) - y;
        if (f > 0)
            hi = t;
        else
            lo = t;
        if (f == 0 || hi - lo < 1e-15 * t)
            break;
        double slope = m.cp(model, t, v, pr) / (by_s ? t : 1);
        double next = t - f / slope;
        if (!(slope > 0) || !(next > lo && next < hi))
            next = (lo + hi) / 2;
        if (std::fabs(next - t) < 1e-15 * t)
            break;
        t = next;
        v = m.volume_tp(model, t, pr);
    }
    *tr_out = held(m, t);
    *vr_out = held(m, v);
    *x_out = m.dome_split(model, t, v, pr).side > 0 ? 1e9 : -1e9;
    if (o_out)
        *o_out = held(m, prop(!by_s, t, v));
}

void shared_state_ph(const ModelEval &model, double pr, double h, double *tr, double *vr,
                     double *x, double *s)
{
    shared_state<false>(model, pr, h, tr, vr, x, s);
}

void shared_state_ps(const ModelEval &model, double pr, double s, double *tr, double *vr,
                     double *x, double *h)
{
    shared_state<true>(model, pr, s, tr, vr, x, h);
}
