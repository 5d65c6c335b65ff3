// The public routines of model.h. Each forwards to the method that built the record, and
// what the methods share is written here once over their primitives: pressure from
// (T, v), the phase and quality from the method's dome_split alone, the lever rule of the
// caloric and transport values in the dome, the sound speed there, and the double and
// float forms (a method that holds 4-byte reals has its results narrowed to them).
#include "model/internal.h"
#include <cmath>

static double held(const MethodOps &m, double v)
{
    return m.holds_floats ? (double)(float)v : v;
}

double eos_min_volume(const ModelEval &model, double tr)
{
    return method_ops(model).min_volume(model, tr);
}

double eos_pressure(const ModelEval &model, double tr, double vr)
{
    return method_ops(model).pressure(model, tr, vr);
}

double eos_dpdv(const ModelEval &model, double tr, double vr)
{
    return method_ops(model).dpdv(model, tr, vr);
}

double eos_dpdt(const ModelEval &model, double tr, double vr)
{
    return method_ops(model).dpdt(model, tr, vr);
}

double sat_pressure(const ModelEval &model, double tr)
{
    return method_ops(model).sat_pressure(model, tr);
}

double sat_temperature(const ModelEval &model, double pr)
{
    return method_ops(model).sat_temperature(model, pr);
}

double sat_liquid_volume(const ModelEval &model, double tr)
{
    return method_ops(model).sat_liquid_volume(model, tr);
}

double sat_vapour_volume(const ModelEval &model, double tr)
{
    return method_ops(model).sat_vapour_volume(model, tr);
}

double saturation_slope(const ModelEval &model, double tr, double pr)
{
    const MethodOps &m = method_ops(model);
    if (m.sat_slope)
        return m.sat_slope(model, tr, pr);
    double d = 1e-5 * tr;
    double hi = std::fmin(tr + d, 1.0), lo = hi - 2 * d;
    return (m.sat_pressure(model, hi) - m.sat_pressure(model, lo)) / (hi - lo);
}

double enthalpy_tvp(const ModelEval &model, double tr, double vr, double pr)
{
    return method_ops(model).h(model, tr, vr, pr);
}

double entropy_tvp(const ModelEval &model, double tr, double vr, double pr)
{
    return method_ops(model).s(model, tr, vr, pr);
}

double volume_tp(const ModelEval &model, double tr, double pr)
{
    return method_ops(model).volume_tp(model, tr, pr);
}

double cp_tvp(const ModelEval &model, double tr, double vr, double pr)
{
    return method_ops(model).cp(model, tr, vr, pr);
}

double cv_tvp(const ModelEval &model, double tr, double vr, double pr)
{
    return method_ops(model).cv(model, tr, vr, pr);
}

double viscosity_ratio(const ModelEval &model, double tr, double vr, double pr)
{
    return method_ops(model).visc_ratio(model, tr, vr, pr);
}

double conductivity_ratio(const ModelEval &model, double tr, double vr, double pr)
{
    return method_ops(model).cond_ratio(model, tr, vr, pr);
}

double sound_speed_1phase(const ModelEval &model, double tr, double vr, double pr)
{
    return method_ops(model).sound_1phase(model, tr, vr, pr);
}

double critical_volume(const ModelEval &model)
{
    return method_ops(model).critical_volume(model);
}

// Inside the saturated volumes the saturation pressure; the equation elsewhere.
double pressure_tv(const ModelEval &model, double tr, double vr)
{
    const MethodOps &m = method_ops(model);
    if (m.pressure_tv)
        return m.pressure_tv(model, tr, vr);
    double ps, vl, vv;
    if (tr < 1 && m.sat_t(model, tr, &ps, &vl, &vv) && vl <= vr && vr <= vv)
        return ps;
    return m.pressure(model, tr, vr);
}

DomeSplit dome_split(const ModelEval &model, double tr, double vr, double pr)
{
    return method_ops(model).dome_split(model, tr, vr, pr);
}

double quality_tvp(const ModelEval &model, double tr, double vr, double pr)
{
    const MethodOps &m = method_ops(model);
    return held(m, m.dome_split(model, tr, vr, pr).x);
}

void shared_caloric(const ModelEval &model, double tr, double vr, double pr, double *h,
                    double *s, double *x)
{
    const MethodOps &m = method_ops(model);
    DomeSplit d = m.dome_split(model, tr, vr, pr);
    if (d.inside) {
        double hl = m.h(model, tr, d.vl, pr), hv = m.h(model, tr, d.vv, pr);
        double sl = m.s(model, tr, d.vl, pr), sv = m.s(model, tr, d.vv, pr);
        *h = hl + d.x * (hv - hl);
        *s = sl + d.x * (sv - sl);
    } else {
        *h = m.h(model, tr, vr, pr);
        *s = m.s(model, tr, vr, pr);
    }
    *h = held(m, *h);
    *s = held(m, *s);
    *x = held(m, d.x);
}

void caloric_tvp_d(const ModelEval &model, double tr, double vr, double pr, double *h,
                   double *s, double *x)
{
    const MethodOps &m = method_ops(model);
    (m.caloric ? m.caloric : shared_caloric)(model, tr, vr, pr, h, s, x);
}

// A (T, P) state, a root of volume_tp: one phase unless pr is the saturation pressure as
// the method holds them, though its volume may fall between the saturated ones.
static bool off_saturation(const MethodOps &m, const ModelEval &model, double tr, double pr)
{
    return held(m, pr) != held(m, m.sat_pressure(model, tr));
}

static double side_of(const MethodOps &m, const ModelEval &model, double vr)
{
    return vr > m.critical_volume(model) ? 1e9 : -1e9;
}

void caloric_tp_d(const ModelEval &model, double tr, double vr, double pr, double *h,
                  double *s, double *x)
{
    const MethodOps &m = method_ops(model);
    caloric_tvp_d(model, tr, vr, pr, h, s, x);
    if (*x >= 0 && *x <= 1 && off_saturation(m, model, tr, pr)) {
        *h = held(m, m.h(model, tr, vr, pr));
        *s = held(m, m.s(model, tr, vr, pr));
        *x = side_of(m, model, vr);
    }
}

double quality_tp(const ModelEval &model, double tr, double vr, double pr)
{
    const MethodOps &m = method_ops(model);
    double x = quality_tvp(model, tr, vr, pr);
    if (x >= 0 && x <= 1 && off_saturation(m, model, tr, pr))
        x = side_of(m, model, vr);
    return x;
}

void caloric_tp(const ModelEval &model, double tr, double vr, double pr, float *h, float *s,
                float *x)
{
    double dh, ds, dx;
    caloric_tp_d(model, tr, vr, pr, &dh, &ds, &dx);
    *h = (float)dh, *s = (float)ds, *x = (float)dx;
}

void caloric_tvp(const ModelEval &model, double tr, double vr, double pr, float *h,
                 float *s, float *x)
{
    double dh, ds, dx;
    caloric_tvp_d(model, tr, vr, pr, &dh, &ds, &dx);
    *h = (float)dh, *s = (float)ds, *x = (float)dx;
}

static void transport_1phase(const MethodOps &m, const ModelEval &model, double tr,
                             double vr, double pr, double out[4])
{
    out[0] = m.cp(model, tr, vr, pr);
    out[1] = m.cv(model, tr, vr, pr);
    out[2] = m.visc_ratio(model, tr, vr, pr);
    out[3] = m.cond_ratio(model, tr, vr, pr);
}

// In the dome each value by the lever rule over the saturated volumes.
void shared_transport(const ModelEval &model, double tr, double vr, double pr, double *cp,
                      double *cv, double *d, double *k)
{
    const MethodOps &m = method_ops(model);
    DomeSplit ds = m.dome_split(model, tr, vr, pr);
    double r[4];
    if (ds.inside) {
        double l[4], v[4];
        transport_1phase(m, model, tr, ds.vl, pr, l);
        transport_1phase(m, model, tr, ds.vv, pr, v);
        for (int i = 0; i < 4; i++)
            r[i] = l[i] + ds.x * (v[i] - l[i]);
    } else {
        transport_1phase(m, model, tr, vr, pr, r);
    }
    *cp = held(m, r[0]);
    *cv = held(m, r[1]);
    *d = held(m, r[2]);
    *k = held(m, r[3]);
}

void transport_tvp_d(const ModelEval &model, double tr, double vr, double pr, double *cp,
                     double *cv, double *d, double *k)
{
    const MethodOps &m = method_ops(model);
    (m.transport ? m.transport : shared_transport)(model, tr, vr, pr, cp, cv, d, k);
}

void transport_tvp(const ModelEval &model, double tr, double vr, double pr, float *cp,
                   float *cv, float *d, float *k)
{
    double a, b, c, e;
    transport_tvp_d(model, tr, vr, pr, &a, &b, &c, &e);
    *cp = (float)a, *cv = (float)b, *d = (float)c, *k = (float)e;
}

double wood_speed(double vr, double vl, double vv, double cl, double cv)
{
    double x = (vr - vl) / (vv - vl);
    double alpha = (x == 0 || x == 1) ? x : 1 / (1 + (1 - x) / x * vl / vv);   // vapour's share
    return 1 / std::sqrt((alpha / vv + (1 - alpha) / vl) *
                         (alpha * vv / (cv * cv) + (1 - alpha) * vl / (cl * cl)));
}

double dome_sound_speed(const ModelEval &model, double tr, double vr, double pr,
                        double (*one_phase)(const ModelEval &, double, double, double))
{
    DomeSplit d = dome_split(model, tr, vr, pr);
    if (d.inside) {
        double cl = one_phase(model, tr, d.vl, pr);
        double cv = one_phase(model, tr, d.vv, pr);
        return wood_speed(vr, d.vl, d.vv, cl, cv);
    }
    return one_phase(model, tr, vr, pr);
}

double sound_speed(const ModelEval &model, double tr, double vr, double pr)
{
    return dome_sound_speed(model, tr, vr, pr, method_ops(model).sound_1phase);
}

void state_ph_d(const ModelEval &model, double pr, double h, double *tr, double *vr,
                double *x, double *s)
{
    const MethodOps &m = method_ops(model);
    (m.state_ph ? m.state_ph : shared_state_ph)(model, pr, h, tr, vr, x, s);
}

void state_ps_d(const ModelEval &model, double pr, double s, double *tr, double *vr,
                double *x, double *h)
{
    const MethodOps &m = method_ops(model);
    (m.state_ps ? m.state_ps : shared_state_ps)(model, pr, s, tr, vr, x, h);
}

void state_ph(const ModelEval &model, double pr, double h, float *tr, float *vr, float *x,
              float *s)
{
    double a, b, c, e;
    state_ph_d(model, pr, h, &a, &b, &c, s ? &e : nullptr);
    *tr = (float)a, *vr = (float)b, *x = (float)c;
    if (s)
        *s = (float)e;
}

void state_ps(const ModelEval &model, double pr, double s, float *tr, float *vr, float *x,
              float *h)
{
    double a, b, c, e;
    state_ps_d(model, pr, s, &a, &b, &c, h ? &e : nullptr);
    *tr = (float)a, *vr = (float)b, *x = (float)c;
    if (h)
        *h = (float)e;
}
