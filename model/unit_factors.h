// The program's two unit systems. Every value is held in English units (QUARN.DAT's); a
// temperature shows as (T + t_offset) * t_scale, anything else as value * factor. The
// screens, the books and the library all convert through these, so they print alike.
#pragma once
#include "model/model.h"

enum {
    UF_T_OFFSET, UF_T_SCALE, UF_P, UF_V, UF_H, UF_CP, UF_K, UF_D, UF_U, UF_F, UF_POWER,
    UNIT_FACTORS
};
extern const float unit_factors[2][UNIT_FACTORS];   // [0] English, [1] SI

// ft2/s2 per psia ft3/lbm (144 gc): a sound speed in ft/s is sqrt(Pc vc this) times the
// reduced one.
constexpr double SOUND_SQ_PER_PV = 4633.056;

// Display values from reduced ones (f is a row of unit_factors) and back; inline, since
// every state a library call gives converts a handful of values.
inline double units_show_t(const SubstanceModel &m, const float *f, double tr)
{
    return (tr * m.tc_abs + f[UF_T_OFFSET] - 459.67) * f[UF_T_SCALE];
}

inline double units_show_p(const SubstanceModel &m, const float *f, double pr)
{
    return pr * m.Pc * f[UF_P];
}

inline double units_show_v(const SubstanceModel &m, const float *f, double vr)
{
    return vr * m.vc * f[UF_V];
}

inline double units_show_h(const SubstanceModel &m, const float *f, double h)
{
    return h * m.gas_const * m.tc_abs * f[UF_H];
}

inline double units_show_s(const SubstanceModel &m, const float *f, double s)
{
    return s * m.gas_const * f[UF_CP];
}

inline double units_show_d(const SubstanceModel &m, const float *f, double ratio)
{
    return ratio * m.visc_scale * f[UF_D];
}

inline double units_show_k(const SubstanceModel &m, const float *f, double ratio)
{
    return ratio * m.cond_scale * f[UF_K];
}

inline double units_enter_t(const SubstanceModel &m, const float *f, double t)
{
    return (t / f[UF_T_SCALE] - f[UF_T_OFFSET] + 459.67) / m.tc_abs;
}

inline double units_enter_p(const SubstanceModel &m, const float *f, double p)
{
    return p / m.Pc / f[UF_P];
}

inline double units_enter_v(const SubstanceModel &m, const float *f, double v)
{
    return v / m.vc / f[UF_V];
}

inline double units_enter_h(const SubstanceModel &m, const float *f, double h)
{
    return h / m.gas_const / m.tc_abs / f[UF_H];
}

inline double units_enter_s(const SubstanceModel &m, const float *f, double s)
{
    return s / m.gas_const / f[UF_CP];
}
