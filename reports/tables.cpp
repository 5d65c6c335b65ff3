// The book of tables of properties in QUARN.OUT: the critical page, four saturation tables
// and the single-phase blocks, one per pressure.
#include "reports/reports.h"
#include "model/model.h"
#include "platform/platform.h"
#include "services/format.h"
#include "services/output.h"
#include "services/selection.h"
#include "services/services.h"
#include "services/units.h"
#include "ui/crt.h"
#include "ui/menu.h"
#include "ui/msg.h"
#include <cstdio>
#include <cstring>

enum TableKind { KIND_A, KIND_B, KIND_C };

struct TableHeading {
    const char *columns;
    const char *units[2];   // English, SI
};

static const TableHeading table_headings[3] = {
    {"Tsat   Psat      Vf       Vg        Hf        Hg        Sf        Sg\n",
     {"degF   psia    ft3/lbm  ft3/lbm   Btu/lbm   Btu/lbm  Btu/lbmF  Btu/lbmF\n",
      "degC   bars     m3/kg    m3/Kg     KJ/Kg     KJ/kg   KJ/kgC    KJ/kgC\n"}},
    {"Tsat    Cf      Cpg      Cvg        Df        Dg       Kf        Kg\n",
     {"degF Btu/lbmF Btu/lbmF Btu/lbmF  lbm/fthr  lbm/fthr Btu/ftFhr Btu/ftFhr\n",
      "degC  KJ/kgC   KJ/kgC   KJ/kgC     poise     poise    W/mC      W/mC\n"}},
    {"  T     V         H         S       Cp        Cv       D        K\n",
     {"degF ft3/lbm   Btu/lbm   Btu/lbmF Btu/lbmF Btu/lbmF lbm/fthr Btu/ftFhr\n",
      "degC   m3/kg    Kg/kg     Kg/kgC   KJ/kgC   KJ/kgC   poise     W/mC\n"}},
};

struct TableLength {
    const char *menu_text;
    unsigned long pages;
    int most_rows;
    int sat_increment, sat_limit;       // saturation pressures per decade
    int phase_increment, phase_limit;   // single-phase pressures per decade
};

static const TableLength table_lengths[3] = {
    {"Short  table (\xF7 13 pages)", 13, 24, 4, 5, 9, 1},
    {"Medium table (\xF7 20 pages)", 21, 48, 2, 9, 4, 5},
    {"Long   table (\xF7 90 pages)", 89, 96, 1, 9, 2, 9},
};

static const int temperature_steps[] = {1,   2,   5,    10,   20,   25,   50,  100,
                                        200, 250, 500, 1000, 2000, 2500, 5000};

// One book being written.
struct TableRun {
    FILE *out;
    const TableLength *len;
    int c;            // lines on the current page; 0 starts a new one
    double psat_min;  // saturation pressure at tr_min
    bool broken;
};
static TableRun run;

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

static Pattern pattern_start(int increment, int limit)
{
    return Pattern{9, -10, increment, limit};
}

// The first step for which the range fits the length's rows; past the list, the last.
static int choose_step(double high, double low)
{
    const int n = (int)(sizeof temperature_steps / sizeof temperature_steps[0]);
    for (int i = 0; i < n; i++) {
        double rows = (high - low) / temperature_steps[i];
        if (rows < 32767 && nearest_int(rows) <= run.len->most_rows)
            return temperature_steps[i];
    }
    return temperature_steps[n - 1];
}

static float grid_tr(int k, int step)
{
    return (float)enter_t(-500.0 + (double)k * step);
}

// The BREAK test made before every grid value and pattern pressure.
static bool table_break()
{
    if (!pollkey())
        return false;
    fclose(run.out);
    run.out = nullptr;
    run.broken = true;
    showhelp(warning_colours, "BREAK detected at keyboard");
    return true;
}

static void write_heading(TableKind kind)
{
    const TableHeading &h = table_headings[kind];
    fputs(h.columns, run.out);
    fputs(h.units[units.si ? 1 : 0], run.out);
}

// Continues the "substance: " line of filehead.
static void write_pressure_line(double p, double pr)
{
    char line[128] = "                  P=";
    append_sci_trim(p, line);
    size_t n = strlen(line);
    n += snprintf(line + n, sizeof line - n, "%s", units.si ? " bars" : " psia");
    if (pr <= 1)
        snprintf(line + n, sizeof line - n, " (Tsat=%1.0f%s",
                 show_t(sat_temperature(model, pr)), units.si ? " C)" : " F)");
    fprintf(run.out, "%s\n\n", line);
}

static void page_control(TableKind kind, double p = 0, double pr = 0)
{
    if (run.c >= 1 && run.c < 55)
        return;
    barinc();
    if (run.c > 1)
        fputc('\f', run.out);
    filehead(run.out);
    if (kind == KIND_C)
        write_pressure_line(p, pr);
    else
        fputs("\n\n", run.out);
    write_heading(kind);
    run.c = 7;
}

static void write_row()
{
    fprintf(run.out, "%s\n", textbuf);
    run.c++;
}

static void begin_row(double t)
{
    snprintf(textbuf, TEXTBUF_SIZE, "%4.0f", t);
}

// One saturation row at (tr, pr), of kind A or B.
static void saturation_row(TableKind kind, double tr, double pr)
{
    double vf = sat_liquid_volume(model, tr), vg = sat_vapour_volume(model, tr);
    begin_row(show_t(tr));
    if (kind == KIND_A) {
        append_sci9(show_p(pr), textbuf);
        append_sci9(show_v(vf), textbuf);
        append_sci9(show_v(vg), textbuf);
        append_sci10(show_h(enthalpy_tvp(model, tr, vf, pr)), textbuf);
        append_sci10(show_h(enthalpy_tvp(model, tr, vg, pr)), textbuf);
        append_sci10(show_s(entropy_tvp(model, tr, vf, pr)), textbuf);
        append_sci10(show_s(entropy_tvp(model, tr, vg, pr)), textbuf);
    } else {
        append_sci9(show_s(cp_tvp(model, tr, vf, pr)), textbuf);
        append_sci9(show_s(cp_tvp(model, tr, vg, pr)), textbuf);
        append_sci9(show_s(cv_tvp(model, tr, vg, pr)), textbuf);
        append_sci10(show_d(viscosity_ratio(model, tr, vf, pr)), textbuf);
        append_sci10(show_d(viscosity_ratio(model, tr, vg, pr)), textbuf);
        append_sci10(show_k(conductivity_ratio(model, tr, vf, pr)), textbuf);
        append_sci10(show_k(conductivity_ratio(model, tr, vg, pr)), textbuf);
    }
    write_row();
}

// Tables 1 and 2: by temperature, ending with the critical point.
static bool saturation_by_temperature(TableKind kind, int step)
{
    run.c = 0;
    for (int k = 1;; k++) {
        if (table_break())
            return false;
        float tr = grid_tr(k, step);
        if (tr < model.tr_min)
            continue;
        page_control(kind);
        if (tr > 1)
            tr = 1;
        saturation_row(kind, tr, sat_pressure(model, tr));
        if (tr == 1)
            break;
    }
    fputc('\f', run.out);
    return true;
}

// Tables 3 and 4: by pressure, ending with the critical pressure.
static bool saturation_by_pressure(TableKind kind)
{
    run.c = 0;
    Pattern pat = pattern_start(run.len->sat_increment, run.len->sat_limit);
    for (;;) {
        if (table_break())
            return false;
        double p = pattern_next(pat);
        float pr = (float)enter_p(p);
        if (pr < run.psat_min)
            continue;
        page_control(kind);
        if (pr > 1)
            pr = 1;
        saturation_row(kind, sat_temperature(model, pr), pr);
        if (pr == 1)
            break;
    }
    fputc('\f', run.out);
    return true;
}

static void single_phase_row(int k, int step, float tr, double pr)
{
    double vr = volume_tp(model, tr, pr);
    begin_row(-500.0 + (double)k * step);
    append_sci9(show_v(vr), textbuf);
    append_sci10(show_h(enthalpy_tvp(model, tr, vr, pr)), textbuf);
    append_sci10(show_s(entropy_tvp(model, tr, vr, pr)), textbuf);
    append_sci9(show_s(cp_tvp(model, tr, vr, pr)), textbuf);
    append_sci9(show_s(cv_tvp(model, tr, vr, pr)), textbuf);
    append_sci9(show_d(viscosity_ratio(model, tr, vr, pr)), textbuf);
    append_sci10(show_k(conductivity_ratio(model, tr, vr, pr)), textbuf);
    write_row();
}

// Table 5: one block per pressure below 10 Pc, each up to tr_max.
static bool single_phase()
{
    int step = choose_step(show_t(model.tr_max), show_t(model.tr_min));
    Pattern pat = pattern_start(run.len->phase_increment, run.len->phase_limit);
    for (;;) {
        if (table_break())
            return false;
        double p = pattern_next(pat);
        double pr = enter_p(p);
        if (!(pr < model.pr_max))
            return true;
        if (pr < run.psat_min)
            continue;
        run.c = 0;
        for (int k = 1;; k++) {
            if (table_break())
                return false;
            float tr = grid_tr(k, step);
            if (!(tr < model.tr_max)) {
                fputc('\f', run.out);
                break;
            }
            if (tr < model.tr_min)
                continue;
            page_control(KIND_C, p, pr);
            single_phase_row(k, step, tr, pr);
        }
    }
}

// Interactive choice of the length: 1..3, or 0 for Esc.
static int choose_length()
{
    menu_open();
    for (const TableLength &l : table_lengths)
        mentxt(l.menu_text);
    menu_show("return");
    int item = menu_choose("TABLE_LENGTH");
    if (item)
        crtclear();
    return item >= 1 && item <= 3 ? item : 0;
}

void table_of_properties()
{
    if (!model_ready)
        return;
    int length = batch_mode ? batch.table_length : choose_length();
    if (length < 1 || length > 3)
        return;
    run = TableRun{};
    run.len = &table_lengths[length - 1];
    barini("creating table of properties", run.len->pages);
    list_critical_properties();
    char path[4096];
    run.out = plat_local_name("QUARN.OUT", path, sizeof path) ? fopen(path, "a") : nullptr;
    if (!run.out)
        terminate("can't access output file QUARN.OUT");
    run.psat_min = sat_pressure(model, model.tr_min);

    int step = choose_step(show_t(1.0), show_t(model.tr_min));
    if (!saturation_by_temperature(KIND_A, step) || !saturation_by_temperature(KIND_B, step) ||
        !saturation_by_pressure(KIND_A) || !saturation_by_pressure(KIND_B) || !single_phase())
        return;
    fclose(run.out);
    run.out = nullptr;
    barend();
    offercopy("QUARN.OUT");
}
