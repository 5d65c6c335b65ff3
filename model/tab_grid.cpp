// Uniform grids of cubic Hermite patches. The derivatives at the nodes come from
// fourth-order differences of the values (five nodes, one-sided at the ends), so that a
// patch depends on its neighbourhood only: a kink in the base (a floor on cp, a switch of
// formula) spoils the few cells about it and no more, and the check at the build sends
// those to the base.
#include "model/tab_internal.h"
#include <cmath>

void tab_axis(TabAxis *ax, double lo, double hi, int n)
{
    ax->lo = lo;
    ax->n = n;
    ax->step = (hi - lo) / (n - 1);
    ax->inv = 1 / ax->step;
}

TabAt tab_at(const TabAxis &ax, double u)
{
    double x = (u - ax.lo) * ax.inv;
    int i = (int)x;
    if (!(x >= 0))
        i = 0;
    else if (i > ax.n - 2)
        i = ax.n - 2;
    return {i, x - i};
}

// The derivative at node i of values f[0], f[stride], ... (n of them), times the step.
static double slope(const double *f, int stride, int n, int i)
{
    auto y = [&](int k) { return f[(size_t)k * stride]; };
    if (n < 5) {
        if (n < 2)
            return 0;
        int k = i == 0 ? 0 : i == n - 1 ? n - 2 : i - 1;
        int m = i == 0 ? 1 : i == n - 1 ? n - 1 : i + 1;
        return (y(m) - y(k)) / (m - k);
    }
    if (i >= 2 && i <= n - 3)
        return (y(i - 2) - 8 * y(i - 1) + 8 * y(i + 1) - y(i + 2)) / 12;
    if (i == 0)
        return (-25 * y(0) + 48 * y(1) - 36 * y(2) + 16 * y(3) - 3 * y(4)) / 12;
    if (i == 1)
        return (-3 * y(0) - 10 * y(1) + 18 * y(2) - 6 * y(3) + y(4)) / 12;
    if (i == n - 1)
        return (25 * y(n - 1) - 48 * y(n - 2) + 36 * y(n - 3) - 16 * y(n - 4) + 3 * y(n - 5)) /
               12;
    return (3 * y(n - 1) + 10 * y(n - 2) - 18 * y(n - 3) + 6 * y(n - 4) - y(n - 5)) / 12;
}

void tab_line_fit(TabLine &l)
{
    int n = l.a.n, np = l.np;
    for (int p = 0; p < np; p++)
        for (int i = 0; i < n; i++)
            l.data[((size_t)i * np + p) * 2 + 1] = slope(&l.data[p * 2], np * 2, n, i);
}

void tab_grid_alloc(TabGrid &g, int np)
{
    g.np = np;
    g.data.assign((size_t)g.a.n * g.b.n * np * 4, 0.0);
    g.base_cell.assign((size_t)(g.a.n - 1) * (g.b.n - 1), 0);
}

void tab_grid_fit(TabGrid &g)
{
    int na = g.a.n, nb = g.b.n, np = g.np;
    size_t row = (size_t)nb * np * 4, col = (size_t)np * 4;
    for (int p = 0; p < np; p++) {
        for (int i = 0; i < na; i++)
            for (int j = 0; j < nb; j++) {
                double *base = &g.data[p * 4];
                base[i * row + j * col + 1] = slope(base + j * col, (int)row, na, i);
                base[i * row + j * col + 2] = slope(base + i * row, (int)col, nb, j);
            }
        // the cross derivative: the b-slope of the a-slopes
        for (int i = 0; i < na; i++)
            for (int j = 0; j < nb; j++) {
                double *base = &g.data[p * 4 + 1];
                base[i * row + j * col + 2] = slope(base + i * row, (int)col, nb, j);
            }
    }
}

// The cubic Hermite basis at t: value weights of the left and right nodes, slope weights.
struct Basis {
    double v0, d0, v1, d1;
};

static Basis basis(double t)
{
    double s = 1 - t;
    return {(1 + 2 * t) * s * s, t * s * s, t * t * (3 - 2 * t), -t * t * s};
}

static Basis basis_rate(double t)
{
    return {6 * t * (t - 1), (1 - t) * (1 - 3 * t), 6 * t * (1 - t), t * (3 * t - 2)};
}

void tab_line_eval(const TabLine &l, TabAt at, int p0, int n, double *v, double *d)
{
    Basis w = basis(at.t);
    const double *lo = &l.data[((size_t)at.i * l.np + p0) * 2];
    const double *hi = lo + (size_t)l.np * 2;
    for (int k = 0; k < n; k++)
        v[k] = w.v0 * lo[2 * k] + w.d0 * lo[2 * k + 1] + w.v1 * hi[2 * k] + w.d1 * hi[2 * k + 1];
    if (d) {
        Basis r = basis_rate(at.t);
        for (int k = 0; k < n; k++)
            d[k] = (r.v0 * lo[2 * k] + r.d0 * lo[2 * k + 1] + r.v1 * hi[2 * k] +
                    r.d1 * hi[2 * k + 1]) *
                   l.a.inv;
    }
}

// One property of a patch from its four corners' (f, fa, fb, fab), with weights wa in a
// and wb in b.
static inline double patch(const double *c00, const double *c01, const double *c10,
                           const double *c11, const Basis &wa, const Basis &wb)
{
    double left = wb.v0 * (wa.v0 * c00[0] + wa.d0 * c00[1]) +
                  wb.d0 * (wa.v0 * c00[2] + wa.d0 * c00[3]) +
                  wb.v1 * (wa.v0 * c01[0] + wa.d0 * c01[1]) +
                  wb.d1 * (wa.v0 * c01[2] + wa.d0 * c01[3]);
    double right = wb.v0 * (wa.v1 * c10[0] + wa.d1 * c10[1]) +
                   wb.d0 * (wa.v1 * c10[2] + wa.d1 * c10[3]) +
                   wb.v1 * (wa.v1 * c11[0] + wa.d1 * c11[1]) +
                   wb.d1 * (wa.v1 * c11[2] + wa.d1 * c11[3]);
    return left + right;
}

void tab_grid_eval(const TabGrid &g, TabAt ia, TabAt ib, int p0, int n, double *v,
                   double *da, double *db)
{
    size_t np4 = (size_t)g.np * 4;
    const double *c00 = &g.data[((size_t)ia.i * g.b.n + ib.i) * np4 + p0 * 4];
    const double *c01 = c00 + np4;
    const double *c10 = c00 + (size_t)g.b.n * np4;
    const double *c11 = c10 + np4;
    Basis wa = basis(ia.t), wb = basis(ib.t);
    for (int k = 0; k < n; k++)
        v[k] = patch(c00 + 4 * k, c01 + 4 * k, c10 + 4 * k, c11 + 4 * k, wa, wb);
    if (da) {
        Basis ra = basis_rate(ia.t);
        for (int k = 0; k < n; k++)
            da[k] = patch(c00 + 4 * k, c01 + 4 * k, c10 + 4 * k, c11 + 4 * k, ra, wb) * g.a.inv;
    }
    if (db) {
        Basis rb = basis_rate(ib.t);
        for (int k = 0; k < n; k++)
            db[k] = patch(c00 + 4 * k, c01 + 4 * k, c10 + 4 * k, c11 + 4 * k, wa, rb) * g.b.inv;
    }
}
