// The batch search: NAME= picks one record of QUARN.DAT and builds its model.
#include "substance/substance.h"
#include "database/companion.h"
#include "platform/platform.h"
#include "services/services.h"
#include "ui/crt.h"
#include "ui/file.h"
#include "ui/str.h"
#include <cstdio>
#include <string>

// The first record of that name (case ignored) in the open database, which it closes;
// false when there is none.
static bool find_record(FILE *f, const char *name, Substance *out)
{
    char line[256];
    bool found = false;
    while (readline(f, line, sizeof line)) {
        pollkey();
        if (substance_parse(line, out) && cisame(out->name, name)) {
            found = true;
            break;
        }
    }
    fclose(f);
    return found;
}

// The record name that the companion file beside the database gives a CAS number, "" when
// there is no companion, it cannot be read or it lists no such number.
static std::string record_of_cas_number(const char *cas)
{
    const char *db = findfile("QUARN.DAT");
    char dir[4096], file[4096];
    if (!db || !plat_real_dir_of(db, dir, sizeof dir) ||
        !file_in_dir(dir, COMPANION_FILE, file, sizeof file))
        return "";
    FILE *f = fopen(file, "r");
    if (!f)
        return "";
    std::string text;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    bool failed = ferror(f);
    fclose(f);
    return failed ? "" : record_of_cas(text, cas);
}

void dbfind()
{
    crtputs("accessing database\n");
    FILE *f = db_open();
    crtputs("searching database for ");
    crtputs(selected.name);
    crtputs("\n");
    Substance s;
    bool found = find_record(f, selected.name, &s);
    // A CAS number (it fits in the 12 characters of NAME=) names the record it belongs to.
    if (!found) {
        std::string record = record_of_cas_number(selected.name);
        found = !record.empty() && find_record(db_open(), record.c_str(), &s);
    }
    if (!found)
        terminate("can't find substance in database");
    selected = s;
    initialize_properties();
}
