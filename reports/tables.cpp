// The book of tables of properties in QUARN.OUT: the critical page, four saturation tables
// and the single-phase blocks, one per pressure.
#include "reports/reports.h"
#include "model/book.h"
#include "model/unit_factors.h"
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
};

static const TableLength table_lengths[3] = {
    {"Short  table (\xF7 13 pages)", 13},
    {"Medium table (\xF7 20 pages)", 21},
    {"Long   table (\xF7 90 pages)", 89},
};

// Which heading each table of the book prints under, and the width of each of its columns
// after T: 9 for append_sci9, 1 for append_sci10.
static const TableKind book_kinds[BOOK_TABLES] = {KIND_A, KIND_B, KIND_A, KIND_B, KIND_C};
static const char *const kind_widths[3] = {"9991111", "9991111", "9119991"};

// One book being written.
struct TableRun {
    FILE *out;
    int c;            // lines on the current page; 0 starts a new one
    double p, pr;     // the pressure of the single-phase block being written
    bool broken;
};
static TableRun run;

// The BREAK test made before every grid value and pattern pressure.
static bool table_break(void *)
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

static void page_control(TableKind kind)
{
    if (run.c >= 1 && run.c < 55)
        return;
    barinc();
    if (run.c > 1)
        fputc('\f', run.out);
    filehead(run.out);
    if (kind == KIND_C)
        write_pressure_line(run.p, run.pr);
    else
        fputs("\n\n", run.out);
    write_heading(kind);
    run.c = 7;
}

// A table, or a single-phase block, starts on a new page.
static void table_start(void *, int table, double p, double pr)
{
    csv_start(table);
    run.c = 0;
    run.p = p;
    run.pr = pr;
}

static void table_end(void *, int)
{
    fputc('\f', run.out);
}

// T with "%4.0f", then the columns in the widths of the table's kind.
static void table_row(void *, const BookRow &r)
{
    TableKind kind = book_kinds[r.table];
    page_control(kind);
    const double *v = r.value + (kind == KIND_C ? 1 : 0);
    snprintf(textbuf, TEXTBUF_SIZE, "%4.0f", v[0]);
    const char *w = kind_widths[kind];
    for (int i = 0; w[i]; i++)
        (w[i] == '9' ? append_sci9 : append_sci10)(v[i + 1], textbuf);
    fprintf(run.out, "%s\n", textbuf);
    file_check(run.out, "QUARN.OUT");
    run.c++;
    csv_row(r);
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
    barini("creating table of properties", table_lengths[length - 1].pages);
    list_critical_properties();
    run.out = job_reopen("QUARN.OUT");
    if (!run.out)
        terminate("can't access output file QUARN.OUT");
    BookVisitor v = {nullptr, table_break, table_start, table_row, table_end};
    if (batch_mode && batch.csv_name[0])
        csv_begin(batch.csv_name, units.si);
    bool complete = book_walk(model, unit_factors[units.si ? 1 : 0], length, v);
    csv_finish();
    if (!complete)
        return;
    file_close(run.out, "QUARN.OUT");
    run.out = nullptr;
    barend();
    offercopy("QUARN.OUT");
}
