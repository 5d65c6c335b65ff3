// The library's side of QUARN.DAT: where the file is, reading it, finding a record.
#include "api/internal.h"
#include "api/quarn/quarn.h"
#include "database/database.h"
#include "platform/platform.h"
#include "ui/file.h"
#include <cctype>
#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace quarn {

// QUARN.DAT as the program finds it, or the file named.
static std::string database_path(const std::string &path)
{
    char found[4096];
    if (!path.empty()) {
        if (!plat_exists(path.c_str()) || plat_is_dir(path.c_str()))
            throw FileError("can't find datafile " + path);
        return path;
    }
    if (!file_along_path("QUARN.DAT", plat_data_dir(), found, sizeof found))
        throw FileError("can't find datafile QUARN.DAT");
    return found;
}

// Calls each(record) for every line that parses, in file order, until it returns true.
template <class Each> static void read_database(const std::string &path, Each each)
{
    std::string file = database_path(path);
    // Opening a FIFO waits for a writer, and a device need never end.
    if (!plat_is_regular(file.c_str()))
        throw FileError("can't open datafile " + file + " (not a regular file)");
    FILE *fp = std::fopen(file.c_str(), "r");
    if (!fp)
        throw FileError("can't open datafile " + file);
    char line[256];
    Substance s;
    while (readline(fp, line, sizeof line))
        if (substance_parse(line, &s) && each(s))
            break;
    std::fclose(fp);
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

Fluid load(const std::string &name, const std::string &path, const std::string &method)
{
    method_of(method);   // a bad method name fails before the file is read
    Substance found;
    bool have = false;
    read_database(path, [&](const Substance &s) {
        have = same_name(s.name, name);
        if (have)
            found = s;
        return have;
    });
    if (!have)
        throw FileError("can't find substance in database: " + name);
    return build(found, method);
}

std::vector<std::string> substances(const std::string &path)
{
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;   // a database may hold 100,000 records
    read_database(path, [&](const Substance &s) {
        if (seen.insert(s.name).second)
            names.push_back(s.name);
        return false;
    });
    return names;
}

}   // namespace quarn
