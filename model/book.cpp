// The grid of the book of tables: temperature steps chosen so that the saturation range fits
// the length's rows, pressures in a decade pattern, all in display units.
#include "model/book.h"
#include "model/unit_factors.h"

const char *const book_unit_names[2][7] = {
    {"degF", "psia", "ft3/lbm", "Btu/lbm", "Btu/lbm-F", "lbm/hr-ft", "Btu/hr-ft-F"},
    {"degC", "bar", "m3/kg", "kJ/kg", "kJ/kg-C", "poise", "W/m-C"},
};

const BookTableInfo book_tables[BOOK_TABLES] = {
    {"saturation by temperature", "sat-by-t", 8,
     {{"Tsat", BQ_T}, {"Psat", BQ_P}, {"Vf", BQ_V}, {"Vg", BQ_V},
      {"Hf", BQ_H}, {"Hg", BQ_H}, {"Sf", BQ_S}, {"Sg", BQ_S}}},
    {"saturation by temperature: heat capacities and transport", "sat-by-t-transport", 8,
     {{"Tsat", BQ_T}, {"Cf", BQ_S}, {"Cpg", BQ_S}, {"Cvg", BQ_S},
      {"Df", BQ_D}, {"Dg", BQ_D}, {"Kf", BQ_K}, {"Kg", BQ_K}}},
    {"saturation by pressure", "sat-by-p", 8,
     {{"Tsat", BQ_T}, {"Psat", BQ_P}, {"Vf", BQ_V}, {"Vg", BQ_V},
      {"Hf", BQ_H}, {"Hg", BQ_H}, {"Sf", BQ_S}, {"Sg", BQ_S}}},
    {"saturation by pressure: heat capacities and transport", "sat-by-p-transport", 8,
     {{"Tsat", BQ_T}, {"Cf", BQ_S}, {"Cpg", BQ_S}, {"Cvg", BQ_S},
      {"Df", BQ_D}, {"Dg", BQ_D}, {"Kf", BQ_K}, {"Kg", BQ_K}}},
    {"single phase", "single-phase", 9,
     {{"P", BQ_P}, {"T", BQ_T}, {"V", BQ_V}, {"H", BQ_H}, {"S", BQ_S},
      {"Cp", BQ_S}, {"Cv", BQ_S}, {"D", BQ_D}, {"K", BQ_K}}},
};

struct BookLength {
    int most_rows;                      // temperature rows per range
    int sat_increment, sat_limit;       // saturation pressures per decade
    int phase_increment, phase_limit;   // single-phase pressures per decade
};

static const BookLength book_lengths[3] = {
    {24, 4, 5, 9, 1},
    {48, 2, 9, 4, 5},
    {96, 1, 9, 2, 9},
};

static const int temperature_steps[] = {1,   2,   5,    10,   20,   25,   50,  100,
                                        200, 250, 500, 1000, 2000, 2500, 5000};

// One walk: the model, its units and the visitor, passed to every step.
struct Walk {
    const SubstanceModel &m;
    const ModelEval &e;   // one view for the whole walk: neighbouring rows share its terms
    const float *f;       // a row of unit_factors
    const BookLength &len;
    const BookVisitor &v;
    double psat_min;   // saturation pressure at tr_min
};

// A mantissa times a power of ten, in display units.
struct Pattern {
    int m, e;
    int increment, limit;
};

// The power of ten comes from ipow's 4-byte steps; the mantissa times it is exact.
static double pattern_next(Pattern &p)
{
    p.m += p.increment;
    if (p.m > p.limit) {
        p.m = 1;
        p.e++;
    }
    return p.m * ipow(10.0, (short)p.e);
}

// The pattern's value as a decimal number says it: m times ten to the e, rounded once.
static double pattern_exact(const Pattern &p)
{
    double ten = 1;
    for (int i = 0; i < (p.e < 0 ? -p.e : p.e); i++)
        ten *= 10;   // exact up to 1e22, far beyond a book's decades
    return p.e < 0 ? p.m / ten : p.m * ten;
}

static void mark_grid(BookRow &r, int column, double value)
{
    r.grid_mask |= 1u << column;
    r.grid[column] = value;
}

static Pattern pattern_start(int increment, int limit)
{
    return Pattern{9, -10, increment, limit};
}

// The first step for which the range fits the length's rows; past the list, the last.
static int choose_step(const Walk &w, double high, double low)
{
    const int n = (int)(sizeof temperature_steps / sizeof temperature_steps[0]);
    for (int i = 0; i < n; i++) {
        double rows = (high - low) / temperature_steps[i];
        if (rows < 32767 && nearest_int(rows) <= w.len.most_rows)
            return temperature_steps[i];
    }
    return temperature_steps[n - 1];
}

// A grid state as the method holds its inputs: a 4-byte real for a method that holds
// them so (the program's own method's books stay as they always were), every digit for
// one that computes in double.
static double held(const Walk &w, double v)
{
    return method_ops(w.m).holds_floats ? (double)(float)v : v;
}

static double grid_tr(const Walk &w, int k, int step)
{
    return held(w, units_enter_t(w.m, w.f, -500.0 + (double)k * step));
}

// The pattern's pressure in display units: the 4-byte steps for a method that holds 4-byte
// reals, the decimal value itself for one that computes in double.
static double grid_p(const Walk &w, double stepped, double exact)
{
    return method_ops(w.m).holds_floats ? stepped : exact;
}

static bool stopped(const Walk &w)
{
    return w.v.poll && w.v.poll(w.v.ctx);
}

static void start(const Walk &w, int table, double p = 0, double pr = 0)
{
    if (w.v.start)
        w.v.start(w.v.ctx, table, p, pr);
}

static void end(const Walk &w, int table)
{
    if (w.v.end)
        w.v.end(w.v.ctx, table);
}

static void emit(const Walk &w, const BookRow &r)
{
    if (w.v.row)
        w.v.row(w.v.ctx, r);
}

// One saturation row at (tr, pr): the properties (A) or the heat and transport columns (B).
// grid_column, when not -1, holds the grid value grid of the row.
static void saturation_row(const Walk &w, int table, double tr, double pr, int grid_column,
                           double grid)
{
    double vf = sat_liquid_volume(w.e, tr), vg = sat_vapour_volume(w.e, tr);
    BookRow r = {table, {}, 0, {}};
    r.value[0] = units_show_t(w.m, w.f, tr);
    if (table == BOOK_SAT_T_A || table == BOOK_SAT_P_A) {
        r.value[1] = units_show_p(w.m, w.f, pr);
        r.value[2] = units_show_v(w.m, w.f, vf);
        r.value[3] = units_show_v(w.m, w.f, vg);
        r.value[4] = units_show_h(w.m, w.f, enthalpy_tvp(w.e, tr, vf, pr));
        r.value[5] = units_show_h(w.m, w.f, enthalpy_tvp(w.e, tr, vg, pr));
        r.value[6] = units_show_s(w.m, w.f, entropy_tvp(w.e, tr, vf, pr));
        r.value[7] = units_show_s(w.m, w.f, entropy_tvp(w.e, tr, vg, pr));
    } else {
        r.value[1] = units_show_s(w.m, w.f, cp_tvp(w.e, tr, vf, pr));
        r.value[2] = units_show_s(w.m, w.f, cp_tvp(w.e, tr, vg, pr));
        r.value[3] = units_show_s(w.m, w.f, cv_tvp(w.e, tr, vg, pr));
        r.value[4] = units_show_d(w.m, w.f, viscosity_ratio(w.e, tr, vf, pr));
        r.value[5] = units_show_d(w.m, w.f, viscosity_ratio(w.e, tr, vg, pr));
        r.value[6] = units_show_k(w.m, w.f, conductivity_ratio(w.e, tr, vf, pr));
        r.value[7] = units_show_k(w.m, w.f, conductivity_ratio(w.e, tr, vg, pr));
    }
    if (grid_column >= 0)
        mark_grid(r, grid_column, grid);
    emit(w, r);
}

// Tables 1 and 2: by temperature, ending with the critical point whatever the grid value.
static bool saturation_by_temperature(const Walk &w, int table, int step)
{
    start(w, table);
    for (int k = 1;; k++) {
        if (stopped(w))
            return false;
        double tr = grid_tr(w, k, step);
        if (tr < w.m.tr_min)
            continue;
        bool critical = tr > 1;   // the last row: the critical point, not a grid value
        if (critical)
            tr = 1;
        saturation_row(w, table, tr, sat_pressure(w.e, tr), critical ? -1 : 0,
                       -500.0 + (double)k * step);
        if (tr == 1)
            break;
    }
    end(w, table);
    return true;
}

// Tables 3 and 4: by pressure, ending with the critical pressure.
static bool saturation_by_pressure(const Walk &w, int table)
{
    start(w, table);
    Pattern pat = pattern_start(w.len.sat_increment, w.len.sat_limit);
    for (;;) {
        if (stopped(w))
            return false;
        double stepped = pattern_next(pat), exact = pattern_exact(pat);
        double p = grid_p(w, stepped, exact);
        double pr = held(w, units_enter_p(w.m, w.f, p));
        if (pr < w.psat_min)
            continue;
        bool critical = pr > 1;
        if (critical)
            pr = 1;
        // the transport table has no pressure column
        int column = critical || table != BOOK_SAT_P_A ? -1 : 1;
        saturation_row(w, table, sat_temperature(w.e, pr), pr, column, exact);
        if (pr == 1)
            break;
    }
    end(w, table);
    return true;
}

static void single_phase_row(const Walk &w, double p, double p_exact, double t, double tr,
                             double pr)
{
    double vr = volume_tp(w.e, tr, pr);
    BookRow r = {BOOK_SINGLE_PHASE, {}, 0, {}};
    r.value[0] = p;
    r.value[1] = t;
    r.value[2] = units_show_v(w.m, w.f, vr);
    r.value[3] = units_show_h(w.m, w.f, enthalpy_tvp(w.e, tr, vr, pr));
    r.value[4] = units_show_s(w.m, w.f, entropy_tvp(w.e, tr, vr, pr));
    r.value[5] = units_show_s(w.m, w.f, cp_tvp(w.e, tr, vr, pr));
    r.value[6] = units_show_s(w.m, w.f, cv_tvp(w.e, tr, vr, pr));
    r.value[7] = units_show_d(w.m, w.f, viscosity_ratio(w.e, tr, vr, pr));
    r.value[8] = units_show_k(w.m, w.f, conductivity_ratio(w.e, tr, vr, pr));
    mark_grid(r, 0, p_exact);
    mark_grid(r, 1, t);
    emit(w, r);
}

// Table 5: one block per pressure below 10 Pc, each up to tr_max.
static bool single_phase(const Walk &w)
{
    int step = choose_step(w, units_show_t(w.m, w.f, w.m.tr_max),
                           units_show_t(w.m, w.f, w.m.tr_min));
    Pattern pat = pattern_start(w.len.phase_increment, w.len.phase_limit);
    for (;;) {
        if (stopped(w))
            return false;
        double stepped = pattern_next(pat), exact = pattern_exact(pat);
        double p = grid_p(w, stepped, exact);
        double pr = units_enter_p(w.m, w.f, p);
        if (!(pr < w.m.pr_max))
            return true;
        if (pr < w.psat_min)
            continue;
        start(w, BOOK_SINGLE_PHASE, p, pr);
        for (int k = 1;; k++) {
            if (stopped(w))
                return false;
            double tr = grid_tr(w, k, step);
            if (!(tr < w.m.tr_max)) {
                end(w, BOOK_SINGLE_PHASE);
                break;
            }
            if (tr < w.m.tr_min)
                continue;
            single_phase_row(w, p, exact, -500.0 + (double)k * step, tr, pr);
        }
    }
}

bool book_walk(const SubstanceModel &m, const float *f, int length, const BookVisitor &v)
{
    if (length < 1 || length > 3)
        return false;
    ModelEval e(m);
    Walk w = {m, e, f, book_lengths[length - 1], v, sat_pressure(e, m.tr_min)};
    int step = choose_step(w, units_show_t(m, f, 1.0), units_show_t(m, f, m.tr_min));
    return saturation_by_temperature(w, BOOK_SAT_T_A, step) &&
           saturation_by_temperature(w, BOOK_SAT_T_B, step) &&
           saturation_by_pressure(w, BOOK_SAT_P_A) && saturation_by_pressure(w, BOOK_SAT_P_B) &&
           single_phase(w);
}
