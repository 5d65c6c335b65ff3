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
