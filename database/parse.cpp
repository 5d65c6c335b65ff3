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

// A count after a symbol or a group: none is one; a huge one is not a molecule of this
// program's fluids.
static bool formula_count(const char **at, long *n)
{
    const char *p = *at;
    if (*p < '0' || *p > '9') {
        *n = 1;
        return true;
    }
    long v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p - '0');
        if (v > 100000)
            return false;
        p++;
    }
    *at = p;
    *n = v;
    return true;
}

// Atoms and hydrogens of the formula from *at up to a closing parenthesis (depth > 0) or
// the end.
static bool formula_group(const char **at, int depth, long *atoms, long *hydrogens)
{
    const char *p = *at;
    *atoms = *hydrogens = 0;
    while (*p && *p != ')') {
        long a = 0, h = 0, n;
        if (*p == '(') {
            if (depth > 8)
                return false;
            p++;
            if (!formula_group(&p, depth + 1, &a, &h) || *p != ')')
                return false;
            p++;
        } else if (*p >= 'A' && *p <= 'Z') {
            char el = *p++;
            bool two = *p >= 'a' && *p <= 'z';
            if (two)
                p++;
            a = 1;
            h = !two && (el == 'H' || el == 'D' || el == 'T') ? 1 : 0;
        } else {
            return false;
        }
        if (!formula_count(&p, &n))
            return false;
        *atoms += a * n;
        *hydrogens += h * n;
        if (*atoms > 100000)
            return false;
    }
    if (depth == 0 && *p)
        return false;
    *at = p;
    return true;
}

bool molecule_from_formula(const char *formula, Molecule *out)
{
    *out = Molecule{0, 0};
    if (!formula || !*formula)
        return false;
    const char *p = formula;
    long atoms, hydrogens;
    if (!formula_group(&p, 0, &atoms, &hydrogens) || atoms < 1)
        return false;
    *out = Molecule{(int)atoms, (int)hydrogens};
    return true;
}
