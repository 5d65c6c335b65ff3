// The tables of the tabular methods: uniform grids of cubic Hermite patches, their build
// from a base record, and their evaluation. Only model/tab_*.cpp include this.
#pragma once
#include "model/tab.h"
#include <vector>

// A uniform axis of n nodes lo, lo + step, ...
struct TabAxis {
    double lo, step, inv;
    int n;
};

// Where a coordinate falls: the cell, the fraction across it.
struct TabAt {
    int i;
    double t;
};

// Values and first derivatives at the nodes of a line, derivatives already times the step:
// node i, property p at data[(i * np + p) * 2].
struct TabLine {
    TabAxis a;
    int np;
    std::vector<double> data;
};

// Values, both first derivatives and the cross derivative at the nodes of a grid, the
// derivatives times the steps: node (i, j), property p at data[((i * nb + j) * np + p) * 4].
// One flag a cell: nonzero where the patch failed its check (or lies in the critical band)
// and the state comes from the base.
struct TabGrid {
    TabAxis a, b;
    int np;
    std::vector<double> data;
    std::vector<unsigned char> base_cell;
};

// The regions of the (T, P) tables. Below Tc the liquid lies between the saturation
// pressure and the highest pressure, the vapour between the lowest pressure and the
// saturation pressure; each is a rectangle in tau = sqrt(1 - tr) and its own fraction xi
// across the pressures, so that no patch straddles the dome (the liquid's xi the square
// root of its fraction of P, which crowds its nodes towards the curve, where its cp and
// compressibility change fastest; the vapour's linear in sqrt P, since a gas departs
// from the ideal one in powers of P and its viscosity here in powers of sqrt P, which a
// grid in ln P would stretch near the curve).
// Above Tc: sqrt(tr - 1) and ln P.
enum { REG_LIQ, REG_VAP, REG_SUP, REG_COUNT };
// The properties of a (T, P) region: v (the liquid's itself, the vapour's and the fluid's
// above Tc pr vr / tr, which is 1 for the ideal gas and stays within a decade where v
// spans many; read back by a product, not an exponential), h, s (the vapour's s + ln pr,
// without the ideal gas's logarithm); and cp, cv, the logarithms of the viscosity and
// conductivity ratios (a liquid's viscosity falls by decades along its temperatures), and
// the equation of state's dP/dv and dP/dT, which the sound speed and the compressibility,
// expansion and Joule-Thomson coefficient read (the liquid's and the fluid's above Tc as
// ln -dP/dv and dP/dT; the vapour's as -v dP/dv / P and T dP/dT / P, both 1 for the ideal
// gas; above Tc dP/dT as the vapour's, which it is at low pressure).
enum { PA_V, PA_H, PA_S, PA_COUNT };
enum { PB_CP, PB_CV, PB_D, PB_K, PB_DPDV, PB_DPDT, PB_COUNT };
// The saturation curve in tau: ln pr, the liquid's volume, the vapour's pr v / tr, the
// square root of pr, both ends' h, s and transport. (The pressure spans many decades at
// the lowest temperatures: its logarithm is what a cubic follows, and what the saturation
// pressure and the dome come from. Its square root, fitted on its own, is what the
// coordinates of the one-phase regions come from and what decides the side of the curve
// away from it: no exponential a state.)
enum {
    ST_LNP, ST_VL, ST_ZV, ST_RS, ST_HL, ST_HV, ST_SL, ST_SV,
    ST_CPL, ST_CVL, ST_DL, ST_KL, ST_CPV, ST_CVV, ST_DV, ST_KV, ST_COUNT
};
// The saturation curve in sigma = sqrt(ln Pc,sat - ln P): temperature, the liquid's
// volume, the vapour's pr v / tr, h and s.
enum { SP_T, SP_VL, SP_ZV, SP_HL, SP_HV, SP_SL, SP_SV, SP_COUNT };
// The inverse regions of (P, h) and (P, s): the liquid below Tsat (or Tc), the vapour from
// Tsat to Tc, the fluid above Tc; each a rectangle in ln P and the fraction eta between the
// edges' h (or s), its bounds a line in ln P.
enum { INV_LIQ, INV_VAP, INV_SUP, INV_COUNT };

// What an inverse grid holds at (ln P, eta): tr, the volume as the region's (T, P) grid
// holds it (v in the liquid, pr v / tr elsewhere) and the other of h and s. A cell whose
// three agree with the solve on the (T, P) patches to far below the tables' own error gives
// the state itself; the rest (base_cell set) give only the solve's start.
enum { IV_T, IV_V, IV_OTHER, IV_COUNT };

struct TabInverse {
    TabLine edges;               // lo and hi of each inverse region, 2 * INV_COUNT
    TabGrid t[INV_COUNT];
};

struct TabTables {
    SubstanceModel base;
    double tr_min, tr_max, pr_min, pr_max, ln_pr_min, ln_pr_max, rt_pr_min;
    double tau_max;              // sqrt(1 - tr_min)
    double pr_csat, ln_pr_csat;  // the saturation pressure at tr = 1
    // Four times the largest relative difference between the fitted pressure (rs squared) and
    // the curve's own, over the curve: beyond it the two give pr the same side.
    double ps_fit_tol;
    double vr_crit;              // the base's critical volume, which splits liquid and vapour
    TabLine sat_t, sat_p;
    TabGrid a[REG_COUNT], b[REG_COUNT];
    TabInverse inv_h, inv_s;
    TabCensus census;
    // What the record was built from, folded into one number: a view's memo holds it beside
    // the tables' address, which a rebuild may hand to new tables.
    double stamp;
};

// grids
void tab_axis(TabAxis *ax, double lo, double hi, int n);
// Fills the derivatives of a line or grid whose values are set.
void tab_line_fit(TabLine &l);
void tab_grid_fit(TabGrid &g);
void tab_grid_alloc(TabGrid &g, int np);
inline double &tab_node(TabGrid &g, int i, int j, int p)
{
    return g.data[((size_t)(i * g.b.n + j) * g.np + p) * 4];
}

// The evaluation, inline (and always: with the count of properties known where it is
// called, the loops unroll): every state reads a few patches, and a call costs as much as
// the arithmetic of one. The cell of a coordinate is arithmetic on the uniform
// axis, not a search.
inline TabAt tab_at(const TabAxis &ax, double u)
{
    double x = (u - ax.lo) * ax.inv;
    int i = (int)x;
    if (!(x >= 0))
        i = 0;
    else if (i > ax.n - 2)
        i = ax.n - 2;
    return {i, x - i};
}

// The cubic Hermite basis at t: value weights of the left and right nodes, slope weights.
struct TabBasis {
    double v0, d0, v1, d1;
};

inline TabBasis tab_basis(double t)
{
    double s = 1 - t;
    return {(1 + 2 * t) * s * s, t * s * s, t * t * (3 - 2 * t), -t * t * s};
}

inline TabBasis tab_basis_rate(double t)
{
    return {6 * t * (t - 1), (1 - t) * (1 - 3 * t), 6 * t * (1 - t), t * (3 * t - 2)};
}

// Values (and derivatives by the coordinate, when d is not null) of properties p0..p0+n-1.
[[gnu::always_inline]] inline void tab_line_eval(const TabLine &l, TabAt at, int p0, int n, double *v,
                          double *d = nullptr)
{
    TabBasis w = tab_basis(at.t);
    const double *lo = &l.data[((size_t)at.i * l.np + p0) * 2];
    const double *hi = lo + (size_t)l.np * 2;
    for (int k = 0; k < n; k++)
        v[k] = w.v0 * lo[2 * k] + w.d0 * lo[2 * k + 1] + w.v1 * hi[2 * k] + w.d1 * hi[2 * k + 1];
    if (d) {
        TabBasis r = tab_basis_rate(at.t);
        for (int k = 0; k < n; k++)
            d[k] = (r.v0 * lo[2 * k] + r.d0 * lo[2 * k + 1] + r.v1 * hi[2 * k] +
                    r.d1 * hi[2 * k + 1]) *
                   l.a.inv;
    }
}

// One property of a patch from its four corners' (f, fa, fb, fab), with weights wa in a
// and wb in b.
inline double tab_patch(const double *c00, const double *c01, const double *c10,
                        const double *c11, const TabBasis &wa, const TabBasis &wb)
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

// Values of n properties from p0 at (a, b) of cell (ia, ib); da and db, when not null,
// get the derivatives by a and b.
[[gnu::always_inline]] inline void tab_grid_eval(const TabGrid &g, TabAt ia, TabAt ib, int p0, int n, double *v,
                          double *da = nullptr, double *db = nullptr)
{
    size_t np4 = (size_t)g.np * 4;
    const double *c00 = &g.data[((size_t)ia.i * g.b.n + ib.i) * np4 + p0 * 4];
    const double *c01 = c00 + np4;
    const double *c10 = c00 + (size_t)g.b.n * np4;
    const double *c11 = c10 + np4;
    TabBasis wa = tab_basis(ia.t), wb = tab_basis(ib.t);
    for (int k = 0; k < n; k++)
        v[k] = tab_patch(c00 + 4 * k, c01 + 4 * k, c10 + 4 * k, c11 + 4 * k, wa, wb);
    if (da) {
        TabBasis ra = tab_basis_rate(ia.t);
        for (int k = 0; k < n; k++)
            da[k] = tab_patch(c00 + 4 * k, c01 + 4 * k, c10 + 4 * k, c11 + 4 * k, ra, wb) *
                    g.a.inv;
    }
    if (db) {
        TabBasis rb = tab_basis_rate(ib.t);
        for (int k = 0; k < n; k++)
            db[k] = tab_patch(c00 + 4 * k, c01 + 4 * k, c10 + 4 * k, c11 + 4 * k, wa, rb) *
                    g.b.inv;
    }
}
inline bool tab_grid_base(const TabGrid &g, TabAt ia, TabAt ib)
{
    return g.base_cell[(size_t)ia.i * (g.b.n - 1) + ib.i] != 0;
}

// evaluation shared by the build and the routines
// The region of a one-phase (tr, pr) (liquid when liquid is set below Tc), its patch
// coordinates, and their derivatives by tr at constant pr when dadt is not null.
// A volume as a region's grids hold it (the liquid's vr, elsewhere pr vr / tr) and back.
inline double tab_held_volume(int region, double vr, double tr, double pr)
{
    return region == REG_LIQ ? vr : pr * vr / tr;
}
inline double tab_volume(int region, double held, double tr, double pr)
{
    return region == REG_LIQ ? held : held * tr / pr;
}

struct TabPoint {
    int region;
    TabAt a, b;
    double dadt, dbdt;
    double lnpr;   // ln pr, where the region's s needs it
    // below Tc the curve at tr: ln of its pressure, the fitted pressure (rs squared), the
    // liquid's volume, the vapour's Z
    double lnps, psf, vl, zv;
};
TabPoint tab_point(const TabTables &t, int region, double tr, double pr, double lnpr,
                   bool rates);
// v, h, s of a one-phase point; dh and ds (by tr at constant pr) when not null.
void tab_props_a(const TabTables &t, const TabPoint &p, double tr, double pr, double *v,
                 double *h, double *s, double *dhdt = nullptr, double *dsdt = nullptr);
// cp, cv, d, k, dP/dv and dP/dT of a one-phase point (tr, pr) whose volume is v.
void tab_props_b(const TabGrid &g, const TabPoint &p, double tr, double pr, double v,
                 double out[PB_COUNT]);

// h and s of a one-phase (tr, vr, pr) from the patches where the tables hold that state
// (vr their own volume there); false where the base must answer.
bool tab_hs_1phase(const ModelEval &model, double tr, double vr, double pr, double *h,
                   double *s);
// The saturation pressure and both volumes at tr from one reading of the curve, as
// tab_sat_pressure and the volumes give them; false where the base answers.
bool tab_sat_state(const ModelEval &model, double tr, double *pr, double *vl, double *vv);
