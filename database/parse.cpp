// One QUARN.DAT line into a record. On its own, so that the library reads the file
// without the screen code that loading for the menus brings along.
#include "database/database.h"
#include "ui/str.h"
#include <cstdio>
#include <cstring>

bool substance_parse(const char *line, Substance *out)
{
    Substance s;
    memset(&s, 0, sizeof s);
    if (sscanf(line, "%12s %f %f %f %f %f %f %f %f %f", s.name, &s.Wm, &s.Tz, &s.Tb, &s.Tc,
               &s.Pc, &s.Zc, &s.Cp, &s.Dc, &s.Kc) != 10)
        return false;
    strup(s.name);
    *out = s;
    return true;
}
