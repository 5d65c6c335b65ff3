// The saturation table, its cubic splines and the saturation lookups.
#include "model/quarn_internal.h"
#include <cmath>

enum { SPLINE_MAX = 5461 };   // nodes of 12 bytes in one 64 KB block

// At each end the third derivative matches that of the cubic through the four end
// points. The coefficient slots double as the work arrays, so every intermediate is
// held as a float.
short spline_fit(const float *x, const float *y, unsigned n, SplineCoef *coef)
{
    if (n < 2)
        return 1;
    if (n > SPLINE_MAX)
        return 2;
    for (unsigned i = 1; i < n; i++)
        if (!(x[i - 1] < x[i]))
            return 3;
    if (n == 2) {
        float slope = (float)(((double)y[1] - y[0]) / ((double)x[1] - x[0]));
        for (unsigned i = 0; i < 2; i++)
            coef[i] = SplineCoef{slope, 0, 0};
        return 0;
    }
    // Slots of node i: b[i], c[i], d[i].
    auto B = [&](unsigned i) -> float & { return coef[i].b; };
    auto C = [&](unsigned i) -> float & { return coef[i].c; };
    auto D = [&](unsigned i) -> float & { return coef[i].d; };
    unsigned last = n - 1;

    D(0) = (float)((double)x[1] - x[0]);
    C(1) = (float)(((double)y[1] - y[0]) / D(0));
    for (unsigned i = 1; i < last; i++) {
        D(i) = (float)((double)x[i + 1] - x[i]);
        B(i) = (float)(2.0 * ((double)D(i - 1) + D(i)));
        C(i + 1) = (float)(((double)y[i + 1] - y[i]) / D(i));
        C(i) = (float)((double)C(i + 1) - C(i));
    }

    B(0) = -D(0);
    B(last) = -D(last - 1);
    C(0) = 0;
    C(last) = 0;
    if (n > 3) {
        C(0) = (float)((double)C(2) / ((double)x[3] - x[1]) -
                       (double)C(1) / ((double)x[2] - x[0]));
        C(last) = (float)((double)C(last - 1) / ((double)x[last] - x[last - 2]) -
                          (double)C(last - 2) / ((double)x[last - 1] - x[last - 3]));
        C(0) = (float)((double)C(0) * D(0) * D(0) / ((double)x[3] - x[0]));
        C(last) = (float)(-(double)C(last) * D(last - 1) * D(last - 1) /
                          ((double)x[last] - x[last - 3]));
    }

    for (unsigned i = 1; i < n; i++) {
        double t = (double)D(i - 1) / B(i - 1);
        B(i) = (float)(B(i) - t * D(i - 1));
        C(i) = (float)(C(i) - t * C(i - 1));
    }

    C(last) = (float)((double)C(last) / B(last));
    for (unsigned i = last; i-- > 0;)
        C(i) = (float)(((double)C(i) - (double)D(i) * C(i + 1)) / B(i));

    B(last) = (float)(((double)y[last] - y[last - 1]) / D(last - 1) +
                      (double)D(last - 1) * ((double)C(last - 1) + 2.0 * C(last)));
    for (unsigned i = 0; i < last; i++) {
        B(i) = (float)(((double)y[i + 1] - y[i]) / D(i) -
                       (double)D(i) * ((double)C(i + 1) + 2.0 * C(i)));
        D(i) = (float)(((double)C(i + 1) - C(i)) / D(i));
        C(i) = (float)(3.0 * C(i));
    }
    C(last) = (float)(3.0 * C(last));
    D(last) = D(last - 1);
    return 0;
}

// The node whose piece holds u, or -1 where the search fails (spline_eval gives 0 there).
static int spline_node(const float *x, unsigned n, double u)
{
    if (u <= x[0])
        return 0;
    if (u >= x[n - 1])
        return (int)n - 1;
    unsigned lo = 0, hi = n - 1;
    for (int halving = 0; halving < 14; halving++) {
        unsigned mid = (lo + hi) / 2;
        if (x[mid] > u || mid == n - 1)
            hi = mid;
        else if (x[mid + 1] < u)
            lo = mid;
        else
            return (int)mid;
    }
    return -1;
}

static double spline_value(const float *x, const float *y, const SplineCoef *coef, int i,
                           double u)
{
    double t = u - x[i];
    double b = coef[i].b, c = coef[i].c, d = coef[i].d;
    return y[i] + t * (b + t * (c + t * d));
}

double spline_eval(const float *x, const float *y, unsigned n, const SplineCoef *coef,
                   double u, int deriv)
{
    if (n < 2 || n > SPLINE_MAX)
        return 0;
    int i = spline_node(x, n, u);
    if (i < 0)
        return 0;
    if (deriv == 0)
        return spline_value(x, y, coef, i, u);
    double t = u - x[i];
    double b = coef[i].b, c = coef[i].c, d = coef[i].d;
    switch (deriv) {
    case 1:
        return b + t * (2 * c + 3 * d * t);
    case 2:
        return 2 * c + 6 * d * t;
    default:
        return 6 * d;
    }
}

void sat_at(const ModelEval &model, double tr, double *pr, double *vl, double *zv)
{
    const QuarnData &q = quarn_of(model);
    int i = spline_node(q.sat_tr, SAT_POINTS, tr);
    if (i < 0) {
        *pr = std::exp(0.0);
        *vl = *zv = 0;
        return;
    }
    *pr = std::exp(spline_value(q.sat_tr, q.sat_lnpr, q.lnpr_of_tr, i, tr));
    *vl = spline_value(q.sat_tr, q.sat_vl, q.vl_of_tr, i, tr);
    *zv = spline_value(q.sat_tr, q.sat_zv, q.zv_of_tr, i, tr);
}

// ln of the saturation pressure at tr, as sat_pressure has it before the exponential.
static double sat_lnpr_at(const SubstanceModel &m, double tr)
{
    const QuarnData &q = quarn_of(m);
    return spline_eval(q.sat_tr, q.sat_lnpr, SAT_POINTS, q.lnpr_of_tr, tr, 0);
}

double quarn_sat_pressure(const ModelEval &model, double tr)
{
    if (tr >= 1)
        return 1.0;
    if (tr < model->tr_min)
        tr = model->tr_min;
    return std::exp(sat_lnpr_at(*model.rec, tr));
}

// The root of the saturation-pressure curve itself, so that sat_pressure gives back the
// pressure: the inverse fit through the same table strays from it by kelvins at low
// pressures. The root is bracketed on the table's nodes, found in double by Newton's
// method kept inside the bracket (the inverse fit gives the first guess), and then held
// as a 4-byte real as every number of the method is: of the floats either side of the
// root, the one whose pressure is nearer.
double quarn_sat_temperature(const ModelEval &model, double pr)
{
    if (pr >= 1)
        return 1.0;
    if (pr < model->pr_min)
        return model->tr_min;
    const SubstanceModel &m = *model.rec;
    const QuarnData &q = quarn_of(m);
    double lnp = std::log(pr);
    auto gap = [&](double t) { return sat_lnpr_at(m, t) - lnp; };
    double lo = m.tr_min, hi = 1;
    if (!(gap(lo) < 0))
        return m.tr_min;
    // The nodes whose pieces hold the root: the spline's own values, not the table's,
    // decide, as the pieces' float coefficients need not meet the table exactly.
    unsigned a = 0, b = SAT_POINTS - 1;
    while (b - a > 1) {
        unsigned mid = (a + b) / 2;
        if (gap(q.sat_tr[mid]) < 0)
            a = mid;
        else
            b = mid;
    }
    lo = dmax(lo, q.sat_tr[a]);
    hi = q.sat_tr[b];
    double t = spline_eval(q.sat_lnpr, q.sat_tr, SAT_POINTS, q.tr_of_lnpr, lnp, 0);
    if (!(t > lo && t < hi))
        t = 0.5 * (lo + hi);
    for (int pass = 0; pass < 60 && hi - lo > 1e-15 * hi; pass++) {
        double f = gap(t);
        if (f == 0)
            break;
        if (f < 0)
            lo = t;
        else
            hi = t;
        double slope = spline_eval(q.sat_tr, q.sat_lnpr, SAT_POINTS, q.lnpr_of_tr, t, 1);
        double next = t - f / slope;
        if (!(next > lo && next < hi))
            next = 0.5 * (lo + hi);
        if (std::fabs(next - t) <= 1e-16 * t) {
            t = next;
            break;
        }
        t = next;
    }
    float best = (float)t;
    double best_gap = std::fabs(gap(best));
    const float either[2] = {std::nextafter(best, 0.0f), std::nextafter(best, 2.0f)};
    for (float f : either) {
        if (f < m.tr_min || f > 1)
            continue;
        double g = std::fabs(gap(f));
        if (g < best_gap)
            best = f, best_gap = g;
    }
    return best;
}

double quarn_sat_liquid_volume(const ModelEval &model, double tr)
{
    if (tr >= 1)
        return 1.0;
    if (tr < model->tr_min)
        tr = model->tr_min;
    const QuarnData &q = quarn_of(model);
    return spline_eval(q.sat_tr, q.sat_vl, SAT_POINTS, q.vl_of_tr, tr, 0);
}

double quarn_sat_vapour_volume(const ModelEval &model, double tr)
{
    if (tr >= 1)
        return 1.0;
    if (tr < model->tr_min)
        tr = model->tr_min;
    const QuarnData &q = quarn_of(model);
    return spline_eval(q.sat_tr, q.sat_zv, SAT_POINTS, q.zv_of_tr, tr, 0) * tr /
           (model->Zc * quarn_sat_pressure(model, tr));
}

// One saturation point by successive substitution on the equal-area pressure.
static void sat_point(const ModelEval &model, double tr, double g, double k,
                      double *pr_out, double *vl_out, double *vv_out)
{
    double a = eos_a(model, tr), b = eos_b(model, tr), c = eos_c(model, tr);
    double pr = std::exp((g * (1 - tr * tr) + k * (tr + 3) * ipow(1 - tr, 3)) / tr);
    double vl = 0, vv = 0;
    for (int pass = 0; pass < 25; pass++) {
        vl = Vs(model, tr, pr, a, b, c, 1);
        vv = Vs(model, tr, pr, a, b, c, 0);
        double pm = (tr * std::log((vv - b) / (vl - b)) +
                     (a / c) * std::log((vv + c) * vl / (vv * (vl + c)))) /
                    model->Zc / (vv - vl);
        double next = dmax(pr / 2, dmin(0.9999, dmin(2 * pr, pm)));
        bool done = std::fabs(pr - next) < 1e-5 * next;
        pr = next;
        if (done)
            break;
    }
    *pr_out = pr;
    *vl_out = vl;
    *vv_out = vv;
}

static bool sat_anomalous(const ModelEval &model, int i)
{
    const QuarnData &q = quarn_of(model);
    return q.sat_lnpr[i - 1] >= q.sat_lnpr[i] || q.sat_vl[i - 1] >= q.sat_vl[i] ||
           q.sat_zv[i - 1] <= q.sat_zv[i] || q.sat_zv[i] > 1.001;
}

// The table is written into out, which model views.
const char *sat_build(const ModelEval &model, SubstanceModel &out, double g, double k,
                      double tb)
{
    QuarnData &q = quarn_of(out);
    int i = 0;
    while (i < SAT_POINTS - 1) {
        if (model.hooks->poll_key && model.hooks->poll_key())
            return "BREAK detected at keyboard";
        if (model.hooks->bar_step)
            model.hooks->bar_step();
        double tr_min = model->tr_min;
        double tr = tr_min + (1 - tr_min) * std::pow(i / 49.0, 1.0 / 3.0);
        double pr, vl, vv;
        sat_point(model, tr, g, k, &pr, &vl, &vv);
        q.sat_tr[i] = (float)tr;
        q.sat_lnpr[i] = (float)std::log(pr);
        q.sat_vl[i] = (float)vl;
        q.sat_zv[i] = (float)(model->Zc * pr * vv / tr);
        if (i > 0 && sat_anomalous(model, i)) {
            // A curve that bends back near the bottom is usually cured by starting higher;
            // never past the reference temperature or the boiling point.
            out.tr_min = (float)(out.tr_min * 1.05);
            if (dmin(tb, model->tz_red) < model->tr_min)
                return "anomalous saturation properties - check critical data";
            i = 0;
            continue;
        }
        i++;
    }
    q.sat_tr[SAT_POINTS - 1] = 1;
    q.sat_lnpr[SAT_POINTS - 1] = 0;
    q.sat_vl[SAT_POINTS - 1] = 1;
    q.sat_zv[SAT_POINTS - 1] = model->Zc;
    spline_fit(q.sat_tr, q.sat_lnpr, SAT_POINTS, q.lnpr_of_tr);
    spline_fit(q.sat_tr, q.sat_vl, SAT_POINTS, q.vl_of_tr);
    spline_fit(q.sat_tr, q.sat_zv, SAT_POINTS, q.zv_of_tr);
    spline_fit(q.sat_lnpr, q.sat_tr, SAT_POINTS, q.tr_of_lnpr);
    return nullptr;
}
