// QUARN.DAT: one substance a line; anything that does not parse is passed over.
#include "database/database.h"
#include "platform/platform.h"
#include "ui/crt.h"
#include "ui/file.h"
#include "ui/str.h"
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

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
    const char *found = findfile(DB_NAME);
    if (found && !plat_is_regular(found))
        db_fatal("can't open datafile QUARN.DAT (not a regular file)");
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

static std::string db_format(const Substance &s)
{
    char line[256];
    snprintf(line, sizeof line, "%-12s %5.1f %4.0f %4.0f %4.0f %4.0f %5.3f %5.3f %8.5f %8.5f",
             s.name, s.Wm, s.Tz, s.Tb, s.Tc, s.Pc, s.Zc, s.Cp, s.Dc, s.Kc);
    return line;
}

// One record line as it stands in the file, so that a save gives back untouched records
// byte for byte instead of in the rounded write format.
struct DbLine {
    char name[13];
    std::string text;
};

// The record lines of a file in name order, first of each name only, as dbload keeps them.
// A file that cannot be opened gives none.
static std::vector<DbLine> db_lines(const char *path)
{
    std::vector<DbLine> out;
    FILE *f = path && plat_is_regular(path) ? fopen(path, "r") : nullptr;
    if (!f)
        return out;
    std::string raw;
    int c = 0;
    while (c != EOF) {
        raw.clear();
        while ((c = fgetc(f)) != EOF && c != '\n' && c != 0x1A)
            raw += (char)c;
        if (c == 0x1A)
            c = EOF;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        Substance s;
        // Parsed as readline would hand it over: its first 254 characters.
        if (!substance_parse(raw.substr(0, 254).c_str(), &s))
            continue;
        DbLine l;
        memcpy(l.name, s.name, sizeof l.name);
        l.text = raw;
        out.push_back(l);
    }
    fclose(f);
    std::stable_sort(out.begin(), out.end(),
                     [](const DbLine &a, const DbLine &b) { return scmp(a.name, b.name) < 0; });
    out.erase(std::unique(out.begin(), out.end(),
                          [](const DbLine &a, const DbLine &b) {
                              return scmp(a.name, b.name) == 0;
                          }),
              out.end());
    return out;
}

static bool db_writer(FILE *f, void *ctx)
{
    const std::vector<DbLine> *lines = (const std::vector<DbLine> *)ctx;
    bool ok = fputs(DB_HEADING, f) >= 0;
    for (size_t i = 0; i < lines->size() && ok; i++)
        ok = fprintf(f, "%s\n", (*lines)[i].text.c_str()) > 0;
    return ok;
}

// Where a save goes: the file the search finds, except that the bundled database is
// read-only data and a save of it becomes the user's own copy, which the search finds
// from then on. source is what the new file starts from.
static bool db_target(char *target, char *source, size_t size)
{
    const char *found = findfile(DB_NAME);
    source[0] = 0;
    if (found && !plat_in_dir(found, plat_data_dir())) {
        snprintf(target, size, "%s", found);
        snprintf(source, size, "%s", found);
        return true;
    }
    if (!found)
        return plat_local_name(DB_NAME, target, size);
    snprintf(source, size, "%s", found);
    const char *user = plat_user_data_dir();
    return user && plat_make_dirs(user) &&
           (size_t)snprintf(target, size, "%s/%s", user, DB_NAME) < size;
}

void dbsave(SubstanceTable *t, const Substance &edited, bool replaced)
{
    // The table only decided whether to ask about an overwrite: another session may have
    // saved since it was read, so the file is read again under the lock and only this
    // record is added or replaced.
    (void)replaced;
    dbfree(t);
    char target[4096], source[4096];
    bool ok = db_target(target, source, sizeof target);
    if (ok) {
        int lock = plat_lock_beside(target);
        // Under the lock no other save is half way, so what is left is a killed save's.
        if (lock >= 0)
            plat_remove_leftovers(target);
        if (plat_exists(target))
            snprintf(source, sizeof source, "%s", target);
        std::vector<DbLine> lines = db_lines(source[0] ? source : nullptr);
        DbLine mine;
        memcpy(mine.name, edited.name, sizeof mine.name);
        strup(mine.name);
        mine.text = db_format(edited);
        auto at = std::lower_bound(
            lines.begin(), lines.end(), mine,
            [](const DbLine &a, const DbLine &b) { return scmp(a.name, b.name) < 0; });
        if (at != lines.end() && scmp(at->name, mine.name) == 0)
            *at = mine;
        else
            lines.insert(at, mine);
        ok = plat_write_atomic(target, db_writer, &lines);
        plat_unlock(lock);
    }
    // A failed rewrite leaves the old file exactly as it was; say so.
    if (!ok)
        db_fatal("can't reopen datafile QUARN.DAT (the database is unchanged)");
}
