// The library's side of QUARN.DAT: where the file is, reading it, finding a record by its
// name, CAS number, common name or alias (the aliases and search() are in search.cpp), and
// what the companion file says of its sources.
//
// Unlike the program, the library never looks in the current directory or along PATH: a
// stray QUARN.DAT in whatever directory a script runs from must not replace the data it
// was written against.
#include "api/internal.h"
#include "api/quarn/quarn.h"
#include "database/companion.h"
#include "database/database.h"
#include "model/model.h"
#include "model/tab.h"
#include "platform/platform.h"
#include "ui/file.h"
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace quarn {

static const char DB_FILE[] = "QUARN.DAT";
enum { PATH_SIZE = 4096 };

// ---- where the database is --------------------------------------------------------------

// The file named, or QUARN_DATA (a file, or a directory holding QUARN.DAT), or QUARN.DAT in
// the user's data directory (where the program's saves go), then in the bundled data.
static std::string database_path(const std::string &path)
{
    char found[PATH_SIZE];
    if (!path.empty()) {
        if (!plat_exists(path.c_str()) || plat_is_dir(path.c_str()))
            throw FileError("can't find datafile " + path);
        return path;
    }
    // Set, it is the user's choice: one that names nothing is an error, not a reason to
    // read some other file.
    const char *env = plat_getenv("QUARN_DATA");
    if (env && *env) {
        if (!plat_is_dir(env)) {
            if (plat_exists(env))
                return env;
            throw FileError(std::string("can't find datafile ") + env + " (named by QUARN_DATA)");
        }
        if (file_in_dir(env, DB_FILE, found, sizeof found))
            return found;
        throw FileError(std::string("can't find datafile QUARN.DAT in ") + env +
                        " (named by QUARN_DATA)");
    }
    std::string searched;
    for (const char *dir : {plat_user_data_dir(), plat_bundled_data_dir()}) {
        if (!dir || !*dir)
            continue;
        if (file_in_dir(dir, DB_FILE, found, sizeof found))
            return found;
        searched += std::string(searched.empty() ? "" : ", ") + dir;
    }
    throw FileError("can't find datafile QUARN.DAT (QUARN_DATA is not set; looked in " +
                    (searched.empty() ? std::string("no data directory") : searched) + ")");
}

std::string database_file(const std::string &path)
{
    return database_path(path);
}

// ---- reading ----------------------------------------------------------------------------

// A text file opened for reading; FileError naming it when it cannot be.
static FILE *open_text(const std::string &file, const char *what)
{
    // Opening a FIFO waits for a writer, and a device need never end.
    if (!plat_is_regular(file.c_str()))
        throw FileError(std::string("can't open ") + what + file + " (not a regular file)");
    errno = 0;
    FILE *fp = std::fopen(file.c_str(), "r");
    if (!fp)
        throw FileError(std::string("can't open ") + what + file +
                        (errno ? std::string(": ") + std::strerror(errno) : ""));
    return fp;
}

// Calls each(line) for each line of the file until it returns true. A read error is not
// the end of the file: it throws, so that a short read never passes for a short database.
template <class Each> static void read_lines(FILE *fp, const std::string &file, Each each)
{
    char line[256];
    while (true) {
        errno = 0;
        if (!readline(fp, line, sizeof line)) {
            int err = errno;
            if (std::ferror(fp)) {
                std::fclose(fp);
                throw FileError("can't read " + file + ": " +
                                std::strerror(err ? err : EIO));
            }
            break;
        }
        if (each(line))
            break;
    }
    std::fclose(fp);
}

// Calls each(record) for every line of the database file that parses, in file order, until
// it returns true. A file without a single record is not a database.
template <class Each> static void read_database(const std::string &file, Each each)
{
    FILE *fp = open_text(file, "datafile ");
    Substance s;
    bool any = false;
    read_lines(fp, file, [&](const char *line) {
        if (!substance_parse(line, &s))
            return false;
        any = true;
        return each(s);
    });
    if (!any)
        throw FileError("datafile " + file + " holds no substance record");
}

// ---- each file parsed once per process -----------------------------------------------

// A file's parsed contents are kept for as long as the file is the same version: the same
// inode (a save renames a new file over the old), size and change times. A file whose last
// change is less than two seconds old may change again within the same tick of the file
// system's clock and keep its stamp; such a version is parsed again on every call until it
// has settled. Parsed versions are shared read-only between threads.
static const long long SETTLE_NS = 2000000000LL;
enum { CACHED_FILES = 32 };

static bool same_version(const PlatFileStamp &a, const PlatFileStamp &b)
{
    return a.dev == b.dev && a.ino == b.ino && a.size == b.size && a.mtime_ns == b.mtime_ns &&
           a.ctime_ns == b.ctime_ns;
}

static bool settled(const PlatFileStamp &s)
{
    return s.read_ns - std::max(s.mtime_ns, s.ctime_ns) > SETTLE_NS;
}

template <class T> struct Parsed {
    std::mutex lock;
    std::unordered_map<std::string, std::shared_ptr<const T>> files;
};

// What parse(file) makes of the file as it is now, from the cache when it holds this
// version. parse throws FileError as a fresh read would.
template <class T, class Parse>
static std::shared_ptr<const T> parsed(Parsed<T> &cache, const std::string &file, Parse parse)
{
    PlatFileStamp now;
    if (!plat_file_stamp(file.c_str(), &now))
        return parse(file);   // no plain file: the read says why
    {
        std::lock_guard<std::mutex> hold(cache.lock);
        auto it = cache.files.find(file);
        if (it != cache.files.end() && same_version(it->second->stamp, now) &&
            settled(it->second->stamp))
            return it->second;
    }
    std::shared_ptr<T> fresh = parse(file);
    fresh->stamp = now;
    std::lock_guard<std::mutex> hold(cache.lock);
    if (cache.files.size() >= CACHED_FILES)
        cache.files.clear();
    cache.files[file] = fresh;
    return fresh;
}

// A database's records in file order, where each name (case ignored) first stands, and
// each name once in file order.
struct DatabaseIndex {
    PlatFileStamp stamp;
    std::vector<Substance> records;
    std::unordered_map<std::string, size_t> first;
    std::vector<std::string> names;
};

static std::shared_ptr<DatabaseIndex> parse_database(const std::string &file)
{
    auto ix = std::make_shared<DatabaseIndex>();
    read_database(file, [&](const Substance &s) {
        std::string key = upper(s.name);
        if (ix->first.emplace(key, ix->records.size()).second)
            ix->names.push_back(s.name);
        ix->records.push_back(s);
        return false;
    });
    return ix;
}

static std::shared_ptr<const DatabaseIndex> database_index(const std::string &file)
{
    static Parsed<DatabaseIndex> cache;
    return parsed(cache, file, parse_database);
}

static bool same_name(const char *a, const std::string &b)
{
    size_t n = std::strlen(a);
    if (n != b.size())
        return false;
    for (size_t i = 0; i < n; i++)
        if (std::toupper((unsigned char)a[i]) != std::toupper((unsigned char)b[i]))
            return false;
    return true;
}

// ---- the companion file: CAS numbers, common names, sources ------------------------------

struct Row {
    std::string name, cas, common_name, formula, licence;
    std::string common_upper;   // the common name in capitals, for the look-up
    std::vector<std::pair<std::string, std::string>> sources;
};

// The constants in the order of a record, and their source columns.
static const char *const CONSTANT_NAMES[9] = {"Wm", "Tz", "Tb", "Tc", "Pc",
                                              "Zc", "Cp", "Dc", "Kc"};

// The whole of a small text file; FileError when it cannot be read.
std::string slurp(const std::string &file)
{
    FILE *fp = open_text(file, "");
    std::string text;
    char buf[65536];
    size_t got;
    errno = 0;
    while ((got = std::fread(buf, 1, sizeof buf, fp)) > 0)
        text.append(buf, got);
    int err = errno;
    bool failed = std::ferror(fp);
    std::fclose(fp);
    if (failed)
        throw FileError("can't read " + file + ": " + std::strerror(err ? err : EIO));
    return text;
}

// A companion of a database (QUARNSRC.CSV, QUARNALS.CSV): beside it (case ignored), else
// in the bundled data. Empty when there is none.
std::string companion_path(const std::string &database, const char *name)
{
    char found[PATH_SIZE], dir[PATH_SIZE];
    if (plat_real_dir_of(database.c_str(), dir, sizeof dir) &&
        file_in_dir(dir, name, found, sizeof found))
        return found;
    const char *data = plat_bundled_data_dir();
    if (data && *data && file_in_dir(data, name, found, sizeof found))
        return found;
    return "";
}

struct CompanionIndex {
    PlatFileStamp stamp;
    std::vector<Row> rows;
};

static std::shared_ptr<CompanionIndex> parse_companion(const std::string &file)
{
    auto ix = std::make_shared<CompanionIndex>();
    std::vector<Row> &rows = ix->rows;
    CsvTable t = csv_table(slurp(file));
    if (t.head.empty())
        return ix;   // an empty file
    int c_name = t.column("name"), c_cas = t.column("cas"), c_common = t.column("common_name"),
        c_formula = t.column("formula"), c_licence = t.column("licence");
    if (c_name < 0)
        throw FileError(file + ": the first line names no column \"name\"");
    int c_src[9];
    for (int k = 0; k < 9; k++)
        c_src[k] = t.column((std::string("src_") + CONSTANT_NAMES[k]).c_str());
    for (size_t i = 0; i < t.rows.size(); i++) {
        auto get = [&](int c) { return t.field(i, c); };
        Row r;
        r.name = get(c_name);
        if (r.name.empty())
            continue;   // a row that names no record
        r.cas = get(c_cas);
        r.common_name = get(c_common);
        r.common_upper = upper(r.common_name);
        r.formula = get(c_formula);
        r.licence = get(c_licence);
        for (int k = 0; k < 9; k++)
            if (!get(c_src[k]).empty())
                r.sources.emplace_back(CONSTANT_NAMES[k], get(c_src[k]));
        rows.push_back(std::move(r));
    }
    return ix;
}

// The rows of the companion file; none when there is no such file.
static std::shared_ptr<const CompanionIndex> companion(const std::string &database)
{
    static Parsed<CompanionIndex> cache;
    std::string file = companion_path(database, COMPANION_FILE);
    if (file.empty())
        return std::make_shared<const CompanionIndex>();
    return parsed(cache, file, parse_companion);
}

// ---- finding a substance ----------------------------------------------------------------

// Levenshtein distance without regard to case, given up (limit + 1) once it exceeds limit.
static size_t distance(const std::string &a, const std::string &b, size_t limit)
{
    size_t m = a.size(), n = b.size();
    if ((m > n ? m - n : n - m) > limit)
        return limit + 1;
    std::vector<size_t> row(n + 1), next(n + 1);
    for (size_t j = 0; j <= n; j++)
        row[j] = j;
    for (size_t i = 1; i <= m; i++) {
        next[0] = i;
        size_t best = next[0];
        for (size_t j = 1; j <= n; j++) {
            bool same = std::toupper((unsigned char)a[i - 1]) ==
                        std::toupper((unsigned char)b[j - 1]);
            next[j] = std::min({row[j] + 1, next[j - 1] + 1, row[j - 1] + (same ? 0 : 1)});
            best = std::min(best, next[j]);
        }
        if (best > limit)
            return limit + 1;
        row.swap(next);
    }
    return row[n];
}

enum { SUGGESTIONS = 3 };

// "can't find substance in database: NAME", with the nearest names and common names.
static std::string not_found(const std::string &name, const std::vector<std::string> &names,
                             const std::vector<Row> &rows)
{
    // Nearer than this, a name is a likely slip of the keys rather than another substance.
    size_t limit = std::max<size_t>(2, name.size() / 3);
    struct Near {
        size_t d;
        std::string name, shown;
    };
    std::vector<Near> near;   // one for each record name, its nearer key
    std::unordered_map<std::string, size_t> at;
    auto consider = [&](const std::string &record, const std::string &key, bool common) {
        size_t d = distance(name, key, limit);
        if (d > limit)
            return;
        std::string shown = common ? record + " (" + key + ")" : record;
        auto [it, fresh] = at.emplace(record, near.size());
        if (fresh)
            near.push_back({d, record, shown});
        else if (d < near[it->second].d)
            near[it->second] = {d, record, shown};
    };
    if (!name.empty()) {
        for (const std::string &n : names)
            consider(n, n, false);
        std::unordered_set<std::string> have(names.begin(), names.end());
        for (const Row &r : rows)
            if (!r.common_name.empty() && have.count(upper(r.name)))
                consider(upper(r.name), r.common_name, upper(r.common_name) != upper(r.name));
    }
    std::stable_sort(near.begin(), near.end(),
                     [](const Near &a, const Near &b) { return a.d < b.d; });
    std::string msg = "can't find substance in database: " + name;
    for (size_t i = 0; i < near.size() && i < SUGGESTIONS; i++)
        msg += (i ? ", " : " (nearest: ") + near[i].shown;
    return near.empty() ? msg : msg + ")";
}

struct Lookup {
    Substance record;
    std::string database;                          // the file it came from
    std::shared_ptr<const CompanionIndex> rows;    // the companion, when it was read
};

// The record a user's name for it means: a record's name (case ignored), else a CAS number
// or a common name (case ignored) of the companion file. FileError with the nearest names
// when nothing matches.
static Lookup find(const std::string &given, const std::string &path)
{
    Lookup out;
    std::string name = trimmed(given);
    out.database = database_path(path);
    std::shared_ptr<const DatabaseIndex> ix = database_index(out.database);
    auto record = [&](const std::string &n, Substance *s) {
        auto it = ix->first.find(upper(n));
        if (it == ix->first.end())
            return false;
        *s = ix->records[it->second];
        return true;
    };
    if (record(name, &out.record))
        return out;
    out.rows = companion(out.database);
    std::string wanted = upper(name);
    for (const Row &r : out.rows->rows) {
        if (name.empty() || (r.cas != name && r.common_upper != wanted))
            continue;
        if (record(r.name, &out.record))
            return out;
    }
    std::string aliased = alias_record(out.database, name);
    if (!aliased.empty() && record(aliased, &out.record))
        return out;
    throw FileError(not_found(name, ix->names, out.rows->rows));
}

Fluid load(const std::string &name, const std::string &path, const std::string &method)
{
    int id = method_of(method);   // a bad method name fails before the file is read
    Lookup found = find(name, path);
    // A method that uses the molecule (an ideal-gas Cp of its shape) has it where the
    // companion file gives its formula; the others read the nine constants alone.
    std::string formula;
    // A companion that cannot be read costs only that shape, not the record found by name.
    if (method_table[id]->uses_molecule) {
        std::shared_ptr<const CompanionIndex> rows = found.rows;
        try {
            if (!rows)
                rows = companion(found.database);
        } catch (const FileError &) {
            rows = nullptr;
        }
        for (const Row &r : rows ? rows->rows : std::vector<Row>{})
            if (same_name(found.record.name, r.name)) {
                Molecule m;
                if (molecule_from_formula(r.formula.c_str(), &m))   // else: not known
                    formula = r.formula;
                break;
            }
    }
    return build(found.record, method, formula);
}

std::vector<std::string> substances(const std::string &path)
{
    return database_index(database_path(path))->names;
}

int detail::installed_data(const char *dir)
{
    plat_installed_data_dir(dir);
    return 0;
}

Info info(const std::string &name, const std::string &path)
{
    Lookup found = find(name, path);
    if (!found.rows)
        found.rows = companion(found.database);
    Info out;
    out.name = found.record.name;
    for (const Row &r : found.rows->rows)
        if (same_name(found.record.name, r.name)) {
            out.common_name = r.common_name;
            out.cas = r.cas;
            out.formula = r.formula;
            out.sources = r.sources;
            out.licence = r.licence;
            break;
        }
    out.aliases = aliases_of(found.database, out.name);
    return out;
}

}   // namespace quarn
