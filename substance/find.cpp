// The batch search: NAME= picks one record of QUARN.DAT and builds its model.
#include "substance/substance.h"
#include "services/services.h"
#include "ui/crt.h"
#include "ui/file.h"
#include "ui/str.h"
#include <cstdio>

// Reads the database line by line up to the first record that parses and whose name cisame matches
// to the selected one, then fits the model to it.
void dbfind()
{
    crtputs("accessing database\n");
    FILE *f = db_open();
    crtputs("searching database for ");
    crtputs(selected.name);
    crtputs("\n");
    char line[256];
    bool found = false;
    Substance s;
    while (readline(f, line, sizeof line)) {
        pollkey();
        if (substance_parse(line, &s) && cisame(s.name, selected.name)) {
            found = true;
            break;
        }
    }
    fclose(f);
    if (!found)
        terminate("can't find substance in database");
    // The constants must be in place before initialize_properties, which takes no arguments.
    selected = s;
    initialize_properties();
}
