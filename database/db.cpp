// QUARN.DAT: one substance a line; anything that does not parse is passed over.
#include "database/database.h"
#include "platform/platform.h"
#include "ui/crt.h"
#include "ui/file.h"
#include "ui/str.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char *const substance_labels[9] = {
    "molecular weight",           "reference temperature",        "boiling point at 1 atm",
    "critical temperature",       "critical pressure",            "critical compressibility",
    "zero pressure specific heat", "critical dynamic viscosity", "critical thermal conductivity"};
const char *const substance_units_english[9] = {"",     "degrees F", "degrees F",
                                                "degrees F", "psia", "",
                                                "Btu/lbm-F", "lbm/hr-ft", "Btu/hr-ft-F"};
const char *const substance_units_si[9] = {"",     "degrees C", "degrees C", "degrees C", "bars",
                                           "",     "KJ/kg-C",   "poise",     "W/m-C"};

static const char DB_NAME[] = "QUARN.DAT";
static const char DB_HEADING[] =
    "               Wm    Tz   Tb   Tc   Pc   Zc    Cp      Dc       Kc\n";

static DatabaseHooks db_hooks;

void db_set_hooks(const DatabaseHooks &h)
{
    db_hooks = h;
}

[[noreturn]] static void db_fatal(const char *message)
{
    if (db_hooks.fatal)
        db_hooks.fatal(message);
    std::abort();
}

static void db_fail_open()
{
    db_fatal("can't open datafile QUARN.DAT");
}

// The table grows as needed: a file of more records than the old fixed table held is
// loaded and saved whole, so no record is ever lost by a save.
static void db_insert(SubstanceTable *t, const Substance &s, int at)
{
    if (t->count == t->capacity) {
        int cap = t->capacity ? t->capacity * 2 : DB_CAPACITY;
        Substance *p = (Substance *)realloc(t->rec, (size_t)cap * sizeof(Substance));
        if (!p)
            db_fatal("can't allocate memory");
        t->rec = p;
        t->capacity = cap;
    }
    memmove(t->rec + at + 1, t->rec + at, (size_t)(t->count - at) * sizeof(Substance));
    t->rec[at] = s;
    t->count++;
}

FILE *db_open()
{
    FILE *f = openfile(DB_NAME, "rt");
    if (!f)
        db_fail_open();
    return f;
}

void db_read(SubstanceTable *t, FILE *f, const char *dup_text)
{
    char line[256];
    while (readline(f, line, sizeof line)) {
        pollkey();
        Substance s;
        if (!substance_parse(line, &s))
            continue;
        // The table is sorted and unique, so halving finds the same place as a walk from
        // the start, without a walk per line on a large file.
        int at = 0, hi = t->count;
        bool dup = false;
        while (at < hi) {
            int mid = at + (hi - at) / 2;
            int c = scmp(s.name, t->rec[mid].name);
            if (c == 0) {
                at = mid;
                dup = true;
                break;
            }
            if (c < 0)
                hi = mid;
            else
                at = mid + 1;
        }
        if (dup) {
            char msg[128];
            snprintf(msg, sizeof msg, "duplicate %s%s", s.name, dup_text);
            if (db_hooks.notice)
                db_hooks.notice(msg);
            continue;
        }
        db_insert(t, s, at);
    }
    fclose(f);
}

void db_table_init(SubstanceTable *t)
{
    t->rec = (Substance *)malloc((size_t)DB_CAPACITY * sizeof(Substance));
    if (!t->rec)
        db_fatal("can't allocate memory");
    t->count = 0;
    t->capacity = DB_CAPACITY;
}

void dbload(SubstanceTable *t, int capacity, const char *dup_text)
{
    (void)capacity;
    db_table_init(t);
    db_read(t, db_open(), dup_text);
}

void dbfree(SubstanceTable *t)
{
    free(t->rec);
    t->rec = nullptr;
    t->count = t->capacity = 0;
}

static bool db_write_record(FILE *f, const Substance &s)
{
    return fprintf(f, "%-12s %5.1f %4.0f %4.0f %4.0f %4.0f %5.3f %5.3f %8.5f %8.5f\n", s.name,
                   s.Wm, s.Tz, s.Tb, s.Tc, s.Pc, s.Zc, s.Cp, s.Dc, s.Kc) > 0;
}

struct DbSave {
    const SubstanceTable *t;
    const Substance *edited;
    bool replaced;
};

static bool db_writer(FILE *f, void *ctx)
{
    const DbSave *d = (const DbSave *)ctx;
    bool ok = fputs(DB_HEADING, f) >= 0;
    bool written = d->replaced;
    for (int i = 0; i < d->t->count && ok; i++) {
        if (!written && scmp(d->edited->name, d->t->rec[i].name) < 0) {
            ok = db_write_record(f, *d->edited);
            written = true;
        }
        ok = ok && db_write_record(f, d->t->rec[i]);
    }
    if (ok && !written)
        ok = db_write_record(f, *d->edited);
    return ok;
}

void dbsave(SubstanceTable *t, const Substance &edited, bool replaced)
{
    const char *found = findfile(DB_NAME);
    char path[4096];
    if (found)
        snprintf(path, sizeof path, "%s", found);
    else if (!plat_local_name(DB_NAME, path, sizeof path))
        db_fatal("can't reopen datafile QUARN.DAT");
    DbSave d = {t, &edited, replaced};
    bool ok = plat_write_atomic(path, db_writer, &d);
    dbfree(t);
    // A failed rewrite leaves the old file exactly as it was; say so.
    if (!ok)
        db_fatal("can't reopen datafile QUARN.DAT (the database is unchanged)");
}
