// The nine constants of a substance, as the model reads them (English units of QUARN.DAT).
#pragma once

struct Substance {
    char name[13];
    float Wm, Tz, Tb, Tc, Pc, Zc, Cp, Dc, Kc;
};

// What a database may know of a substance beyond its nine constants: the atoms of its
// molecule, from the molecular formula. atoms 0: not known.
struct Molecule {
    int atoms, hydrogens;
};
