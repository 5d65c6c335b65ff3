// Finding a substance by what a user calls it: the aliases of QUARNALS.CSV, and search()
// over every name a record goes by.
#include "api/internal.h"
#include "api/quarn/quarn.h"
#include "database/companion.h"
#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace quarn {

static std::string lower(const std::string &s)
{
    std::string l = s;
    for (char &c : l)
        c = (char)std::tolower((unsigned char)c);
    return l;
}

// The aliases beside the database; none without the file.
static std::vector<Alias> aliases(const std::string &database)
{
    std::string file = companion_path(database, ALIASES_FILE);
    return file.empty() ? std::vector<Alias>{} : aliases_in(slurp(file));
}

std::string alias_record(const std::string &database, const std::string &alias)
{
    std::string wanted = lower(alias);
    if (wanted.empty())
        return "";
    for (const Alias &a : aliases(database))
        if (lower(a.alias) == wanted)
            return a.name;
    return "";
}

std::vector<std::pair<std::string, std::string>> aliases_of(const std::string &database,
                                                            const std::string &record)
{
    std::vector<std::pair<std::string, std::string>> out;
    std::string wanted = lower(record);
    for (const Alias &a : aliases(database))
        if (lower(a.name) == wanted)
            out.emplace_back(a.alias, a.source);
    return out;
}

// ---- search -------------------------------------------------------------------------------

// The key without what users write differently: "R-134a", "R 134a" and "r134a" are one.
static std::string bare(const std::string &s)
{
    std::string b;
    for (char c : s)
        if (std::isalnum((unsigned char)c) || (unsigned char)c >= 0x80)
            b += (char)std::tolower((unsigned char)c);
    return b;
}

enum { RANK_NONE = 99 };

// How well key matches the text (lower-cased, and bare): lower is better.
static int rank(const std::string &key, const std::string &text, const std::string &text_bare)
{
    std::string k = lower(key);
    if (k.empty())
        return RANK_NONE;
    if (k == text)
        return 0;
    std::string kb = bare(key);
    if (!text_bare.empty() && kb == text_bare)
        return 1;
    if (k.compare(0, text.size(), text) == 0 ||
        (!text_bare.empty() && kb.compare(0, text_bare.size(), text_bare) == 0))
        return 2;
    for (size_t at = k.find(text); at != std::string::npos; at = k.find(text, at + 1))
        if (at == 0 || !std::isalnum((unsigned char)k[at - 1]))
            return 3;
    if (k.find(text) != std::string::npos)
        return 4;
    return RANK_NONE;
}

std::vector<Match> search(const std::string &given, const std::string &path, std::size_t limit)
{
    std::string text = lower(given);
    size_t a = text.find_first_not_of(" \t"), b = text.find_last_not_of(" \t");
    text = a == std::string::npos ? "" : text.substr(a, b - a + 1);
    std::vector<std::string> names = substances(path);   // FileError as load() throws it
    if (text.empty())
        return {};
    std::string database = database_file(path), text_bare = bare(text);

    struct Record {
        std::string common_name, cas, formula;
        std::vector<std::string> aliases;
    };
    std::unordered_map<std::string, Record> about;   // by upper-case record name
    std::string file = companion_path(database, COMPANION_FILE);
    if (!file.empty()) {
        CsvTable t = csv_table(slurp(file));
        int c_name = t.column("name"), c_common = t.column("common_name"),
            c_cas = t.column("cas"), c_formula = t.column("formula");
        for (size_t i = 0; i < t.rows.size(); i++) {
            Record &r = about[upper(t.field(i, c_name))];
            r.common_name = t.field(i, c_common);
            r.cas = t.field(i, c_cas);
            r.formula = t.field(i, c_formula);
        }
    }
    for (const Alias &al : aliases(database))
        about[upper(al.name)].aliases.push_back(al.alias);

    struct Scored {
        int rank, field;
        size_t length, order;
        Match m;
    };
    static const char *const FIELDS[] = {"name", "alias", "common name", "CAS", "formula"};
    std::vector<Scored> found;
    for (size_t i = 0; i < names.size(); i++) {
        const Record &r = about[upper(names[i])];
        Scored best = {RANK_NONE, 0, 0, i, {}};
        auto consider = [&](int field, const std::string &key) {
            int k = rank(key, text, text_bare);
            if (k == RANK_NONE)
                return;
            if (k < best.rank || (k == best.rank && field < best.field) ||
                (k == best.rank && field == best.field && key.size() < best.length))
                best = {k, field, key.size(), i,
                        {names[i], FIELDS[field], key, r.common_name, r.cas}};
        };
        consider(0, names[i]);
        for (const std::string &al : r.aliases)
            consider(1, al);
        consider(2, r.common_name);
        consider(3, r.cas);
        consider(4, r.formula);
        if (best.rank != RANK_NONE)
            found.push_back(best);
    }
    std::sort(found.begin(), found.end(), [](const Scored &x, const Scored &y) {
        if (x.rank != y.rank)
            return x.rank < y.rank;
        if (x.field != y.field)
            return x.field < y.field;
        if (x.length != y.length)
            return x.length < y.length;
        return x.order < y.order;
    });
    std::vector<Match> out;
    for (const Scored &s : found) {
        if (limit && out.size() == limit)
            break;
        out.push_back(s.m);
    }
    return out;
}

}   // namespace quarn
