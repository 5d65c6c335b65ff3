// The nine constants of a substance, as the model reads them (English units of QUARN.DAT).
#pragma once

struct Substance {
    char name[13];
    float Wm, Tz, Tb, Tc, Pc, Zc, Cp, Dc, Kc;
};
