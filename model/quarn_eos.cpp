// The reduced cubic equation of state, its temperature functions, the closed-form cubic
// and the saturated-volume roots used while fitting.
#include "model/quarn_internal.h"
#include <cmath>

// a and c at tr into the view's memo; dadt and dcdt wait for eos_rates.
const EosTerms &eos_terms_ac(const ModelEval &model, double tr)
{
    const QuarnData &q = quarn_of(model);
    double a0 = q.eos_a_coef, m = q.eos_c_coef, n = q.eos_c_exp, w = model->omega;
    EosTerms &t = model.memo;
    double f = 49.0 * w / 60.0;
    double p06 = std::pow(tr, -0.6), p26 = std::pow(tr, -2.6);
    double q06 = std::pow(tr, n - 0.6), q26 = std::pow(tr, n - 2.6);
    t.a = a0 * ((1 - f) * p06 + f * p26);
    t.c = m * ((1 - f) * q06 + f * q26);
    t.tr = tr;
    t.a0 = a0;
    t.m = m;
    t.n = n;
    t.w = w;
    t.set = true;
    t.rates = false;
    return t;
}

void eos_rates(const ModelEval &model)
{
    EosTerms &t = model.memo;
    double tr = t.tr, a0 = t.a0, m = t.m, n = t.n, w = t.w;
    double f = 49.0 * w / 60.0;
    double p16 = std::pow(tr, -1.6), p36 = std::pow(tr, -3.6);
    double q16 = std::pow(tr, n - 1.6), q36 = std::pow(tr, n - 3.6);
    t.dadt = a0 * ((1 - f) * (-0.6) * p16 - (127.4 * w / 60.0) * p36);
    t.dcdt = m * ((1 - f) * (n - 0.6) * q16 + f * (n - 2.6) * q36);
    t.rates = true;
}

const EosTerms &eos_terms_at(const ModelEval &model, double tr)
{
    eos_terms_ac(model, tr);
    eos_rates(model);
    return model.memo;
}

double eos_a(const ModelEval &model, double tr)
{
    return eos_terms(model, tr).a;
}

double eos_b(const ModelEval &model, double)
{
    return quarn_of(model).eos_b_coef;
}

double eos_c(const ModelEval &model, double tr)
{
    return eos_terms(model, tr).c;
}

double eos_a_energy(const ModelEval &model, double tr)
{
    const EosTerms &t = eos_terms(model, tr);
    return (t.a - tr * t.dadt) / t.c;
}

double eos_b_energy(const ModelEval &, double)
{
    return 0;
}

double eos_c_energy(const ModelEval &model, double tr)
{
    const EosTerms &t = eos_terms(model, tr);
    return t.a * tr * t.dcdt / t.c;
}

double quarn_eos_min_volume(const ModelEval &model, double tr)
{
    return 1.0001 * eos_b(model, tr);
}

double quarn_eos_pressure(const ModelEval &model, double tr, double vr)
{
    double b = eos_b(model, tr);
    if (tr <= 0 || vr <= b)
        return -999.0;
    const EosTerms &t = eos_terms(model, tr);
    return (tr / (vr - b) - t.a / (vr * (vr + t.c))) / model->Zc;
}

double quarn_eos_dpdv(const ModelEval &model, double tr, double vr)
{
    double b = eos_b(model, tr);
    if (tr <= 0 || vr <= b)
        return -999.0;
    const EosTerms &t = eos_terms(model, tr);
    return (t.a * (2 * vr + t.c) / ipow(vr * (vr + t.c), 2) - tr / ipow(vr - b, 2)) /
           model->Zc;
}

// The derivative of eos_pressure in tr, from the temperature functions' own rates.
double quarn_eos_dpdt(const ModelEval &model, double tr, double vr)
{
    double b = eos_b(model, tr);
    if (tr <= 0 || vr <= b)
        return -999.0;
    const EosTerms &t = eos_terms(model, tr);
    double vc = vr + t.c;
    return (1 / (vr - b) - t.dadt / (vr * vc) + t.a * t.dcdt / (vr * vc * vc)) / model->Zc;
}

static double cube_root(double t)
{
    if (t < 0)
        return -std::pow(-t, 1.0 / 3.0);
    if (t == 0)
        return 0;
    return std::pow(t, 1.0 / 3.0);
}

void cubic_roots(double p, double q, double r, double *x1, double *y1, double *x2,
                 double *y2, double *x3, double *y3)
{
    double a3 = q - p * p / 3;
    double b3 = ((2 * p * p - 9 * q) * p + 27 * r) / 27;
    double d = a3 * a3 * a3 / 27 + b3 * b3 / 4;
    if (d > 0) {
        double s = std::sqrt(d);
        double u = cube_root(-b3 / 2 + s);
        double v = cube_root(-b3 / 2 - s);
        *x1 = u + v - p / 3;
        *y1 = 0;
        *x2 = -(u + v) / 2 - p / 3;
        *x3 = *x2;
        *y2 = (u - v) * std::sqrt(3.0) / 2;
        *y3 = -*y2;
        return;
    }
    const double pi = 3.141592653589793;
    double mm = 2 * std::sqrt(-a3 / 3);
    double t = mm * a3;
    double g = std::fabs(t) > 0 ? 3 * b3 / t : 0;
    double theta = std::acos(g) / 3;
    *x1 = mm * std::cos(theta) - p / 3;
    *x2 = mm * std::cos(theta + 2 * pi / 3) - p / 3;
    *x3 = mm * std::cos(theta + 4 * pi / 3) - p / 3;
    *y1 = *y2 = *y3 = 0;
    double w;
    if (*x2 < *x1) { w = *x1; *x1 = *x2; *x2 = w; }
    if (*x3 < *x2) { w = *x2; *x2 = *x3; *x3 = w; }
    if (*x2 < *x1) { w = *x1; *x1 = *x2; *x2 = w; }
}

void liquid_cubic(const ModelEval &model, double tr, double pr, double a, double b,
                  double c, CubicRoots *r)
{
    double q = model->Zc * pr / tr;
    double a1 = c - 1 / q - b;
    double a2 = a / tr / q - c / q - b * c;
    double a3 = -a * b / tr / q;
    cubic_roots(a2 / a3, a1 / a3, 1 / a3, &r->x[0], &r->y[0], &r->x[1], &r->y[1], &r->x[2],
                &r->y[2]);
}

void vapour_cubic(const ModelEval &model, double tr, double pr, double a, double b,
                  double c, CubicRoots *r)
{
    double q = model->Zc * pr / tr;
    double b1 = q * c - q * b - 1;
    double b2 = a * q / tr - b * c * q * q - q * c;
    double b3 = -a * b * q * q / tr;
    cubic_roots(b1, b2, b3, &r->x[0], &r->y[0], &r->x[1], &r->y[1], &r->x[2], &r->y[2]);
}

// liquid_cubic and vapour_cubic at once, each root as those give it to the bit: the two
// solves are independent chains of divisions, roots and powers, and taken stage by stage
// side by side the processor works on both at a time.
void both_cubics(const ModelEval &model, double tr, double pr, double a, double b, double c,
                 CubicRoots *liquid, CubicRoots *vapour)
{
    double q = model->Zc * pr / tr;
    double a1 = c - 1 / q - b;
    double a2 = a / tr / q - c / q - b * c;
    double a3 = -a * b / tr / q;
    double b1 = q * c - q * b - 1;
    double b2 = a * q / tr - b * c * q * q - q * c;
    double b3 = -a * b * q * q / tr;
    const double P[2] = {a2 / a3, b1}, Q[2] = {a1 / a3, b2}, R[2] = {1 / a3, b3};
    CubicRoots *out[2] = {liquid, vapour};

    // cubic_roots, stage by stage
    double A[2], B[2], D[2];
    for (int k = 0; k < 2; k++) {
        double p = P[k];
        A[k] = Q[k] - p * p / 3;
        B[k] = ((2 * p * p - 9 * Q[k]) * p + 27 * R[k]) / 27;
        D[k] = A[k] * A[k] * A[k] / 27 + B[k] * B[k] / 4;
    }
    double S[2], MM[2], TH[2];
    for (int k = 0; k < 2; k++) {
        if (D[k] > 0) {
            S[k] = std::sqrt(D[k]);
        } else {
            double mm = 2 * std::sqrt(-A[k] / 3);
            double t = mm * A[k];
            double g = std::fabs(t) > 0 ? 3 * B[k] / t : 0;
            MM[k] = mm;
            TH[k] = std::acos(g) / 3;
        }
    }
    for (int k = 0; k < 2; k++) {
        double p = P[k];
        double *x = out[k]->x, *y = out[k]->y;
        if (D[k] > 0) {
            double u = cube_root(-B[k] / 2 + S[k]);
            double v = cube_root(-B[k] / 2 - S[k]);
            x[0] = u + v - p / 3;
            y[0] = 0;
            x[1] = -(u + v) / 2 - p / 3;
            x[2] = x[1];
            y[1] = (u - v) * std::sqrt(3.0) / 2;
            y[2] = -y[1];
            continue;
        }
        const double pi = 3.141592653589793;
        double mm = MM[k], theta = TH[k];
        x[0] = mm * std::cos(theta) - p / 3;
        x[1] = mm * std::cos(theta + 2 * pi / 3) - p / 3;
        x[2] = mm * std::cos(theta + 4 * pi / 3) - p / 3;
        y[0] = y[1] = y[2] = 0;
        double w;
        if (x[1] < x[0]) { w = x[0]; x[0] = x[1]; x[1] = w; }
        if (x[2] < x[1]) { w = x[1]; x[1] = x[2]; x[2] = w; }
        if (x[1] < x[0]) { w = x[0]; x[0] = x[1]; x[1] = w; }
    }
}

// At reduced pressures near 1e-9 and below, the closed-form liquid root keeps few of its
// digits (up to 14 % off, and the liquid then swells with pressure); the equation of state
// itself still has them. Where one Newton step on the pressure would move the root by
// more than 1e-8 of itself, Newton's method polishes it; elsewhere it is left to the bit.
double polish_volume(const ModelEval &model, double tr, double pr, double v, bool always)
{
    double vmin = quarn_eos_min_volume(model, tr);
    for (int pass = 0; pass < 30; pass++) {
        double dpdv = quarn_eos_dpdv(model, tr, v);
        if (!(dpdv < 0))
            return v;
        double step = (quarn_eos_pressure(model, tr, v) - pr) / dpdv;
        if (!(std::fabs(step) > (pass == 0 && !always ? 1e-8 : 1e-15) * v))
            return v;
        double next = v - step;
        v = next > vmin ? next : 0.5 * (v + vmin);
    }
    return v;
}

static bool three_positive(const CubicRoots &r)
{
    return r.y[0] == 0 && r.y[1] == 0 && r.y[2] == 0 && r.x[0] > 0 && r.x[1] > 0 &&
           r.x[2] > 0;
}

double Vs(const ModelEval &model, double tr, double pr, double a, double b, double c,
          int liquid)
{
    if (!(tr > 0 && tr < 1))
        model_fatal(model, "illegal call to Vs");
    double vmin = quarn_eos_min_volume(model, tr);
    double tol = 1e-5 * pr;
    CubicRoots r;
    double v = 0;
    if (liquid) {
        liquid_cubic(model, tr, pr, a, b, c, &r);
        if (three_positive(r) && 1 / r.x[2] > vmin)
            return 1 / r.x[2];
        // A point where the isotherm rises lowers the upper bound.
        double lo = vmin, hi = 1.0;
        for (int pass = 0; pass < 25; pass++) {
            v = std::sqrt(lo * hi);
            double pv = quarn_eos_pressure(model, tr, v);
            if (std::fabs(pv - pr) < tol)
                return v;
            if (pv < pr)
                hi = v;
            else if (quarn_eos_dpdv(model, tr, v) < 0)
                lo = v;
            else
                hi = v;
        }
        return v;
    }
    vapour_cubic(model, tr, pr, a, b, c, &r);
    if (three_positive(r) && r.x[2] < 1.0 && model->Zc < r.x[2])
        return tr * r.x[2] / (model->Zc * pr);
    double lo = 1.0, hi = model->vr_max;
    for (int pass = 0; pass < 25; pass++) {
        v = std::sqrt(lo * hi);
        double pv = quarn_eos_pressure(model, tr, v);
        if (std::fabs(pv - pr) < tol)
            return v;
        if (pv > pr)
            lo = v;
        else if (quarn_eos_dpdv(model, tr, v) < 0)
            hi = v;
        else
            lo = v;
    }
    return v;
}
