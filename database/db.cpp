// QUARN.DAT: one substance a line; anything that does not parse is passed over.
#include "database/database.h"
#include "platform/platform.h"
#include "ui/crt.h"
#include "ui/file.h"
#include "ui/str.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <strings.h>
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

// A read error half way (a failing disk, a file of /proc) must not pass for the end of the
// file: a short table, or a search that misses, would follow. So the file is read whole
// here and its readers get the copy; only one is open at a time.
static std::string db_text;

[[noreturn]] static void db_fail_read(int e)
{
    std::string msg = std::string("can't read ") + DB_NAME + ": " + strerror(e ? e : EIO);
    db_fatal(msg.c_str());
}

FILE *db_open()
{
    FILE *f = openfile(DB_NAME, "rt");
    if (!f)
        db_fail_open();
    db_text.clear();
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        db_text.append(buf, n);
    int e = ferror(f) ? errno : 0;
    fclose(f);
    if (e)
        db_fail_read(e);
    f = fmemopen(db_text.empty() ? buf : &db_text[0], db_text.size(), "r");
    if (!f)
        db_fatal("can't allocate memory");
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

// The file as it stands, line by line, so that a save gives back every line but the one it
// changes byte for byte: records in the rounded write format only when edited, comments,
// blank and other lines kept where they are.
struct DbLine {
    std::string text;   // with its own line end ("\n", "\r\n", or none for a last line)
    bool record;        // a substance line that the table holds (the first of its name)
    char name[13];
};

struct DbFile {
    std::vector<DbLine> lines;
    std::string tail;   // from an end-of-file mark (Ctrl-Z) on: no reader looks past it
    bool heading;       // the program's heading line is among the lines
};

static bool db_record_name(const std::string &raw, char *name)
{
    std::string body = raw;
    if (!body.empty() && body.back() == '\n')
        body.pop_back();
    if (!body.empty() && body.back() == '\r')
        body.pop_back();
    Substance s;
    // Parsed as readline would hand it over: its first 254 characters.
    if (!substance_parse(body.substr(0, 254).c_str(), &s))
        return false;
    memcpy(name, s.name, 13);
    return true;
}

// A file that cannot be opened gives no lines; one that cannot be read to its end sets
// *read_error, and nothing may be saved from what was read of it.
static DbFile db_lines(const char *path, int *read_error)
{
    DbFile out;
    out.heading = false;
    *read_error = 0;
    FILE *f = path && plat_is_regular(path) ? fopen(path, "rb") : nullptr;
    if (!f)
        return out;
    std::string all;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        all.append(buf, n);
    if (ferror(f))
        *read_error = errno ? errno : EIO;
    fclose(f);
    if (*read_error)
        return out;
    size_t eof = all.find('\x1A');
    if (eof != std::string::npos) {
        out.tail = all.substr(eof);
        all.resize(eof);
    }
    std::set<std::string> names;
    for (size_t at = 0; at < all.size();) {
        size_t nl = all.find('\n', at);
        size_t next = nl == std::string::npos ? all.size() : nl + 1;
        DbLine l;
        l.text = all.substr(at, next - at);
        l.record = db_record_name(l.text, l.name);
        // A later line of a name already held is the duplicate the load reported: it goes.
        if (l.record && !names.insert(l.name).second) {
            at = next;
            continue;
        }
        std::string body = l.text.substr(0, l.text.find_first_of("\r\n"));
        if (body + "\n" == DB_HEADING)
            out.heading = true;
        out.lines.push_back(l);
        at = next;
    }
    return out;
}

static bool db_writer(FILE *f, void *ctx)
{
    const DbFile *file = (const DbFile *)ctx;
    bool ok = file->heading || fputs(DB_HEADING, f) >= 0;
    for (size_t i = 0; i < file->lines.size() && ok; i++)
        ok = fputs(file->lines[i].text.c_str(), f) >= 0;
    if (ok && !file->tail.empty())
        ok = fwrite(file->tail.data(), 1, file->tail.size(), f) == file->tail.size();
    return ok;
}

// The edited record replaces the line of its name where it stands; a new one goes before
// the first record whose name sorts after it (in a file kept in name order, its place), else
// after the last record.
static void db_put(DbFile *file, const Substance &edited)
{
    DbLine mine;
    memcpy(mine.name, edited.name, sizeof mine.name);
    strup(mine.name);
    mine.record = true;
    std::vector<DbLine> &lines = file->lines;
    // Line ends as the file has them.
    bool crlf = !lines.empty() && lines[0].text.size() >= 2 &&
                lines[0].text.compare(lines[0].text.size() - 2, 2, "\r\n") == 0;
    const char *end = crlf ? "\r\n" : "\n";
    mine.text = db_format(edited) + end;
    for (DbLine &l : lines)
        if (l.record && scmp(l.name, mine.name) == 0) {
            l = mine;
            return;
        }
    size_t at = lines.size(), last = lines.size();
    for (size_t i = 0; i < lines.size(); i++) {
        if (!lines[i].record)
            continue;
        last = i + 1;
        if (at == lines.size() && scmp(lines[i].name, mine.name) > 0)
            at = i;
    }
    if (at == lines.size())
        at = last;
    // Only the last line can lack its line end.
    if (at > 0 && lines[at - 1].text.back() != '\n')
        lines[at - 1].text += end;
    lines.insert(lines.begin() + (long)at, mine);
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
        int read_error;
        DbFile file = db_lines(source[0] ? source : nullptr, &read_error);
        if (read_error) {
            plat_unlock(lock);
            std::string msg = std::string("can't read ") + DB_NAME + ": " + strerror(read_error) +
                              " (the database is unchanged)";
            db_fatal(msg.c_str());
        }
        db_put(&file, edited);
        ok = plat_write_atomic(target, db_writer, &file);
        plat_unlock(lock);
    }
    // A failed rewrite leaves the old file exactly as it was; say so.
    if (!ok)
        db_fatal("can't reopen datafile QUARN.DAT (the database is unchanged)");
}

// ---- the companion file: the molecule of a record ---------------------------------------

static const char COMPANION_NAME[] = "QUARNSRC.CSV";

// The fields of one CSV line: quoted fields may hold commas and doubled quotes.
static std::vector<std::string> csv_fields(const char *line)
{
    std::vector<std::string> out(1);
    bool quoted = false;
    for (const char *p = line; *p && *p != '\n' && *p != '\r'; p++) {
        if (quoted) {
            if (*p != '"')
                out.back() += *p;
            else if (p[1] == '"')
                out.back() += *++p;
            else
                quoted = false;
        } else if (*p == '"' && out.back().empty()) {
            quoted = true;
        } else if (*p == ',') {
            out.emplace_back();
        } else {
            out.back() += *p;
        }
    }
    return out;
}

Molecule db_molecule(const char *name)
{
    Molecule mol = {0, 0};
    const char *db = findfile(DB_NAME);
    if (!db || !name || !*name)
        return mol;
    std::string dir = db;
    size_t slash = dir.find_last_of('/');
    dir = slash == std::string::npos ? "" : dir.substr(0, slash);
    char path[4096];
    if (!file_in_dir(dir.c_str(), COMPANION_NAME, path, sizeof path) || !plat_is_regular(path))
        return mol;
    FILE *f = fopen(path, "r");
    if (!f)
        return mol;
    char line[2048];
    int c_name = -1, c_formula = -1;
    bool head = true;
    while (readline(f, line, sizeof line)) {
        std::vector<std::string> fields = csv_fields(line);
        if (head) {
            const char *bom = "\xEF\xBB\xBF";
            if (fields[0].compare(0, 3, bom) == 0)
                fields[0].erase(0, 3);
            for (size_t i = 0; i < fields.size(); i++) {
                if (fields[i] == "name")
                    c_name = (int)i;
                if (fields[i] == "formula")
                    c_formula = (int)i;
            }
            head = false;
            if (c_name < 0 || c_formula < 0)
                break;
            continue;
        }
        if ((int)fields.size() <= (c_name > c_formula ? c_name : c_formula))
            continue;
        if (strcasecmp(fields[c_name].c_str(), name) == 0) {
            molecule_from_formula(fields[c_formula].c_str(), &mol);
            break;
        }
    }
    fclose(f);
    return mol;
}
