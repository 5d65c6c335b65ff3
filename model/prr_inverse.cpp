// PR-RACKETT states from pressure and enthalpy or entropy: the lever rule inside the
// dome, outside it Newton's method on temperature with the exact slope (cp, or cp / T)
// inside a bracket that bisection keeps when a step would leave it.
#include "model/prr_internal.h"
#include <cmath>

enum Given { GIVEN_H, GIVEN_S };

static double prop(const ModelEval &model, Given g, double tr, double w)
{
    return g == GIVEN_H ? prr_h(model, tr, w) : prr_s(model, tr, w);
}

static double other(const ModelEval &model, Given g, double tr, double w)
{
    return g == GIVEN_H ? prr_s(model, tr, w) : prr_h(model, tr, w);
}

static void state_from(const ModelEval &model, Given g, double pr, double y, double *tr_out,
                       double *vr_out, double *x_out, double *o_out)
{
    const PrrModel &p = prr_of(model);
    double lo = model->tr_min, hi = model->tr_max, t = 1;
    int phase = 0;
    if (pr < 1) {
        PrrSat st;
        if (prr_sat_p(model, std::log(pr), &st)) {
            double yl = prop(model, g, st.tr, st.wl), yv = prop(model, g, st.tr, st.wv);
            if (yl <= y && y <= yv && yl < yv) {
                double x = (y - yl) / (yv - yl);
                double ol = other(model, g, st.tr, st.wl), ov = other(model, g, st.tr, st.wv);
                *tr_out = st.tr;
                *x_out = x;
                *vr_out = (st.wl + x * (st.wv - st.wl)) / p.zc;
                *o_out = ol + x * (ov - ol);
                return;
            }
            double ts = st.tr, ws;
            if (y < yl) {
                hi = ts;
                phase = -1;
                ws = st.wl;
            } else {
                lo = ts;
                phase = 1;
                ws = st.wv;
            }
            double slope = prr_cp(model, ts, ws);
            if (g == GIVEN_S)
                slope /= ts;
            t = ts + (y - (phase < 0 ? yl : yv)) / slope;
        }
    }
    t = dmax(lo, dmin(hi, t));
    double w = prr_w_tp(model, t, pr, phase);
    for (int pass = 0; pass < 200; pass++) {
        double f = prop(model, g, t, w) - y;
        if (f > 0)
            hi = t;
        else
            lo = t;
        double slope = prr_cp(model, t, w);
        if (g == GIVEN_S)
            slope /= t;
        if (f == 0 || hi - lo < 1e-15 * t)
            break;
        // A step below the rounding of t ends it, even one onto the bracket's end; but
        // not where the slope is all but infinite (the critical point) and f is not small.
        double step = f / slope;
        bool small = std::fabs(step) < 1e-14 * t;
        if (small && std::fabs(f) < 1e-9 * (1 + std::fabs(y)))
            break;
        double next = t - step;
        if (small || !(next > lo && next < hi) || !(slope > 0))
            next = (lo + hi) / 2;
        t = next;
        w = prr_w_tp(model, t, pr, phase);
    }
    *tr_out = t;
    *vr_out = w / p.zc;
    *x_out = *vr_out > p.vr_crit ? 1e9 : -1e9;
    *o_out = other(model, g, t, w);
}

void prr_state_ph(const ModelEval &model, double pr, double h, double *tr, double *vr,
                  double *x, double *s)
{
    double other;
    state_from(model, GIVEN_H, pr, h, tr, vr, x, s ? s : &other);
}

void prr_state_ps(const ModelEval &model, double pr, double s, double *tr, double *vr,
                  double *x, double *h)
{
    double other;
    state_from(model, GIVEN_S, pr, s, tr, vr, x, h ? h : &other);
}
