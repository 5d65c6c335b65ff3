/*
 * Converts between the model's reduced values and displayed ones in two steps: the substance's own
 * constants lead to English units, then a row of the table leads to the chosen system. The enter
 * functions undo the show functions, so a value survives the round trip only if both get the same
 * row and substance.
 */
#include "model/unit_factors.h"
#include "model/model.h"

// t_offset, t_scale, p, v, h, cp, k, d, u, f, power
const float unit_factors[2][UNIT_FACTORS] = {
    {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0002930712f},
    {-32.0f, 0.5555556f, 0.06894745f, 0.062428f, 2.326f, 4.1868f, 1.7307326f, 0.004133769f,
     0.30478513f, 0.00012597632f, 0.0002930712f},
};

double units_show_t(const SubstanceModel &m, const float *f, double tr)
{
    // The product is an absolute temperature in Rankine: 671.67 shows as 212 in row 0 and, after
    // the -32 offset, as 100 in row 1.
    return (tr * m.tc_abs + f[UF_T_OFFSET] - 459.67) * f[UF_T_SCALE];
}

double units_show_p(const SubstanceModel &m, const float *f, double pr)
{
    return pr * m.Pc * f[UF_P];
}

double units_show_v(const SubstanceModel &m, const float *f, double vr)
{
    return vr * m.vc * f[UF_V];
}

double units_show_h(const SubstanceModel &m, const float *f, double h)
{
    return h * m.gas_const * m.tc_abs * f[UF_H];
}

double units_show_s(const SubstanceModel &m, const float *f, double s)
{
    // Reduced entropy counts gas constants, so tc_abs does not enter as it does for enthalpy.
    return s * m.gas_const * f[UF_CP];
}

double units_show_d(const SubstanceModel &m, const float *f, double ratio)
{
    return ratio * m.visc_scale * f[UF_D];
}

double units_show_k(const SubstanceModel &m, const float *f, double ratio)
{
    return ratio * m.cond_scale * f[UF_K];
}

double units_enter_t(const SubstanceModel &m, const float *f, double t)
{
    // The scale must go before the offset: 100 in row 1 becomes 180, then 212, then 671.67
    // absolute.
    return (t / f[UF_T_SCALE] - f[UF_T_OFFSET] + 459.67) / m.tc_abs;
}

double units_enter_p(const SubstanceModel &m, const float *f, double p)
{
    return p / m.Pc / f[UF_P];
}

double units_enter_v(const SubstanceModel &m, const float *f, double v)
{
    return v / m.vc / f[UF_V];
}

double units_enter_h(const SubstanceModel &m, const float *f, double h)
{
    return h / m.gas_const / m.tc_abs / f[UF_H];
}

double units_enter_s(const SubstanceModel &m, const float *f, double s)
{
    return s / m.gas_const / f[UF_CP];
}
