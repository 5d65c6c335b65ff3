// What every method's build shares: the validation of the nine constants, the record's
// scales, and the choice of the method that fits the rest.
#include "model/internal.h"
#include <cmath>
#include <cstdlib>

const char *const model_messages[MODEL_MESSAGES] = {
    "critical data contain a non-finite number",
    "molecular weight < 1",
    "molecular weight > 999",
    "critical pressure < 5 atmospheres",
    "critical pressure > 500 atmospheres",
    "critical temperature > 9999 F",
    "critical temperature <= -459.67 F",
    "reference temperature < Tc/3",
    "reference temperature > critical temperature",
    "normal boiling point < Tc/3",
    "normal boiling point > 3Tc/4",
    "specific heat, Cp < 2.5 R",
    "critical compressibility, Zc < 0.2",
    "critical compressibility, Zc > 1/3",
    "critical dynamic viscosity, Dc = 0",
    "critical thermal conductivity, Kc = 0",
    "specific heat, Cp > 10 Btu/lbm-F",
    "critical dynamic viscosity, |Dc| < 0.0001 lbm/hr-ft",
    "critical dynamic viscosity, |Dc| > 10 lbm/hr-ft",
    "critical thermal conductivity, |Kc| < 0.00001 Btu/hr-ft-F",
    "critical thermal conductivity, |Kc| > 10 Btu/hr-ft-F",
    "BREAK detected at keyboard",
    "anomalous saturation properties - check critical data",
};

enum {
    MSG_NONFINITE, MSG_WM_LOW, MSG_WM_HIGH, MSG_PC_LOW, MSG_PC_HIGH, MSG_TC_HIGH,
    MSG_TC_ABSOLUTE, MSG_TZ_LOW, MSG_TZ_HIGH, MSG_TB_LOW, MSG_TB_HIGH, MSG_CP, MSG_ZC_LOW,
    MSG_ZC_HIGH, MSG_DC, MSG_KC, MSG_CP_HIGH, MSG_DC_LOW, MSG_DC_HIGH, MSG_KC_LOW, MSG_KC_HIGH
};

// Bounds far outside every real substance, that keep the model's arithmetic sound: an
// ideal-gas Cp per unit mass is at most a few R per atom of one atomic mass unit (atomic
// hydrogen, 2.5 R / 1.008, is 4.93 Btu/lbm-F), and gas and critical viscosities and
// conductivities lie within two decades of 0.03 lbm/hr-ft and 0.02 Btu/hr-ft-F. Beyond
// them a Cp of 1e13 gives no latent heat and a Dc of 1e-45 no finite transport.
static const double CP_MAX = 10;          // Btu/lbm-F
static const double DC_MIN = 1e-4, DC_MAX = 10;   // lbm/hr-ft
static const double KC_MIN = 1e-5, KC_MAX = 10;   // Btu/hr-ft-F

void model_fatal(const ModelEval &model, const char *message)
{
    if (model.hooks && model.hooks->fatal)
        model.hooks->fatal(message);
    std::abort();
}

// The constants are 4-byte reals, so a bound is compared at that precision: a value typed
// equal to its bound passes even where the bound has no exact float.
static bool below(double v, double bound)
{
    return (float)v < (float)bound;
}

static bool above(double v, double bound)
{
    return (float)v > (float)bound;
}

// tz_red and tb are computed before the checks; a non-positive tc_abs leaves them 0.
const char *model_validate(const SubstanceModel &model, const Substance &s, double tb)
{
    const float k[9] = {s.Wm, s.Tz, s.Tb, s.Tc, s.Pc, s.Zc, s.Cp, s.Dc, s.Kc};
    for (float v : k)
        if (!std::isfinite(v))
            return model_messages[MSG_NONFINITE];
    if (below(s.Wm, 1))
        return model_messages[MSG_WM_LOW];
    if (above(s.Wm, 999))
        return model_messages[MSG_WM_HIGH];
    if (below(s.Pc, 73.48))
        return model_messages[MSG_PC_LOW];
    if (above(s.Pc, 7348))
        return model_messages[MSG_PC_HIGH];
    if (above(s.Tc, 9999))
        return model_messages[MSG_TC_HIGH];
    if (!(model.tc_abs > 0))
        return model_messages[MSG_TC_ABSOLUTE];
    if (below(model.tz_red, 1.0 / 3.0))
        return model_messages[MSG_TZ_LOW];
    if (above(model.tz_red, 1))
        return model_messages[MSG_TZ_HIGH];
    if (below(tb, 1.0 / 3.0))
        return model_messages[MSG_TB_LOW];
    if (above(tb, 0.75))
        return model_messages[MSG_TB_HIGH];
    if (above(4.968 / s.Wm, s.Cp))
        return model_messages[MSG_CP];
    if (below(s.Zc, 0.2))
        return model_messages[MSG_ZC_LOW];
    if (above(s.Zc, 1.0 / 3.0))
        return model_messages[MSG_ZC_HIGH];
    if (s.Dc == 0)
        return model_messages[MSG_DC];
    if (s.Kc == 0)
        return model_messages[MSG_KC];
    if (above(s.Cp, CP_MAX))
        return model_messages[MSG_CP_HIGH];
    if (below(std::fabs(s.Dc), DC_MIN))
        return model_messages[MSG_DC_LOW];
    if (above(std::fabs(s.Dc), DC_MAX))
        return model_messages[MSG_DC_HIGH];
    if (below(std::fabs(s.Kc), KC_MIN))
        return model_messages[MSG_KC_LOW];
    if (above(std::fabs(s.Kc), KC_MAX))
        return model_messages[MSG_KC_HIGH];
    return nullptr;
}

// What every method shares: the record's scales, the range convention and the validation
// of the constants. tb gets the reduced normal boiling point.
const char *model_scales(SubstanceModel &model, const Substance &s, double *tb_out)
{
    model.Pc = s.Pc;
    model.Zc = s.Zc;
    model.tc_abs = (float)((double)s.Tc + 459.67);
    // Reduced by the stored tc_abs, as every later reduction is: the first saturation
    // point is sensitive enough for the last bit to decide whether tr_min is raised.
    double tb = 0;
    model.tz_red = 0;
    if (model.tc_abs > 0) {
        model.tz_red = (float)(((double)s.Tz + 459.67) / model.tc_abs);
        tb = ((double)s.Tb + 459.67) / model.tc_abs;
    }
    model.pr_min = 1e-9f;
    model.pr_max = 10;
    model.tr_min = (float)(1.0 / 3.0);
    model.tr_max = 5;
    model.vr_max = 1e9f;

    *tb_out = tb;
    if (const char *msg = model_validate(model, s, tb))
        return msg;

    model.gas_const = (float)(1.9872 / s.Wm);
    model.vc = (float)((double)s.Zc * model.gas_const * model.tc_abs / s.Pc * 777.9 / 144);
    return nullptr;
}

// The method's build fills its own alternative of the record's data.
const char *model_build(SubstanceModel &model, const Substance &s, const ModelHooks &hooks,
                        int method, const Molecule &molecule)
{
    if (method < 0 || method >= method_count())
        method = method_reference();
    model.method = (unsigned char)method;
    return method_table[method]->build(model, s, hooks, molecule);
}
