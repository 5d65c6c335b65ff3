// The program's two unit systems. Every value is held in English units (QUARN.DAT's); a
// temperature shows as (T + t_offset) * t_scale, anything else as value * factor. The
// screens, the books and the library all convert through these, so they print alike.
#pragma once

struct SubstanceModel;

enum {
    UF_T_OFFSET, UF_T_SCALE, UF_P, UF_V, UF_H, UF_CP, UF_K, UF_D, UF_U, UF_F, UF_POWER,
    UNIT_FACTORS
};
extern const float unit_factors[2][UNIT_FACTORS];   // [0] English, [1] SI

// ft2/s2 per psia ft3/lbm (144 gc): a sound speed in ft/s is sqrt(Pc vc this) times the
// reduced one.
constexpr double SOUND_SQ_PER_PV = 4633.056;

// Display values from reduced ones (f is a row of unit_factors) and back.
double units_show_t(const SubstanceModel &m, const float *f, double tr);
double units_show_p(const SubstanceModel &m, const float *f, double pr);
double units_show_v(const SubstanceModel &m, const float *f, double vr);
double units_show_h(const SubstanceModel &m, const float *f, double h);
double units_show_s(const SubstanceModel &m, const float *f, double s);   // also Cp, Cv
double units_show_d(const SubstanceModel &m, const float *f, double ratio);
double units_show_k(const SubstanceModel &m, const float *f, double ratio);
double units_enter_t(const SubstanceModel &m, const float *f, double t);
double units_enter_p(const SubstanceModel &m, const float *f, double p);
double units_enter_v(const SubstanceModel &m, const float *f, double v);
double units_enter_h(const SubstanceModel &m, const float *f, double h);
double units_enter_s(const SubstanceModel &m, const float *f, double s);
