// The library's reference states of h and s.
#include "api/internal.h"
#include "api/quarn/quarn.h"
#include "database/database.h"
#include "model/model.h"
#include "model/unit_factors.h"
#include "platform/platform.h"
#include "ui/file.h"
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace quarn {

int reference_of(const std::string &name)
{
    if (name.empty())
        return REF_QUARN;
    for (int r = 0; r < REF_COUNT; r++) {
        const char *b = reference_names[r];
        size_t i = 0;
        while (i < name.size() && b[i] &&
               std::toupper((unsigned char)name[i]) == (unsigned char)b[i])
            i++;
        if (i == name.size() && !b[i])
            return r;
    }
    std::string known;
    for (int r = 0; r < REF_COUNT; r++)
        known += std::string(r ? ", " : "") + reference_names[r];
    throw ValidationError("no reference state named \"" + name +
                          "\" (the reference states are " + known + ")");
}

std::vector<std::string> references()
{
    return std::vector<std::string>(reference_names, reference_names + REF_COUNT);
}

std::string formula(const Fluid &f)
{
    return model_of(f).formula;
}

std::string reference(const Fluid &f)
{
    return reference_names[model_of(f).reference];
}

Fluid with_reference(Fluid f, const std::string &reference)
{
    const FluidModel &fm = model_of(f);
    int id = reference_of(reference);
    if (id == fm.reference)
        return f;
    auto out = std::make_shared<FluidModel>(fm);
    out->reference = id;
    out->dh = out->ds = 0;
    if (id == REF_QUARN)
        return Fluid{out};
    const SubstanceModel &m = out->m;
    const float *si = factors(Units::si);
    // The convention's point, the saturated liquid at T_ref, found as a (T, x = 0) state is.
    static const double T_REF_C[REF_COUNT] = {0, 0, -40, 0};
    static const char *const POINT[REF_COUNT] = {"", "0 C", "-40 C",
                                                 "the normal boiling point"};
    double tr = id == REF_NBP ? units_enter_t(m, factors(Units::english), out->s.Tb)
                              : units_enter_t(m, si, hold(m, T_REF_C[id]));
    Bound tb = tsat_bound(m);
    if (!inside(tr, tb)) {
        char msg[MSG_SIZE];
        snprintf(msg, MSG_SIZE,
                 "reference state %s: the saturated liquid at %s (%.6g K) lies outside the "
                 "saturation range of %s, %.6g K to %.6g K",
                 reference_names[id], POINT[id], shown(m, Units::si, Q_T, tr), out->s.name,
                 shown(m, Units::si, Q_T, tb.lo), shown(m, Units::si, Q_T, tb.hi));
        throw ValidationError(msg);
    }
    tr = hold(m, std::fmax(tb.lo, std::fmin(tb.hi, tr)));
    const ModelEval e(m);
    double pr = hold(m, sat_pressure(e, tr)), vl = sat_liquid_volume(e, tr), h, s, x;
    caloric_tvp_d(e, tr, vl, pr, &h, &s, &x);
    double h_ref = id == REF_IIR ? units_enter_h(m, si, 200.0) : 0;   // kJ/kg
    double s_ref = id == REF_IIR ? units_enter_s(m, si, 1.0) : 0;     // kJ/(kg K)
    out->dh = h_ref - h;
    out->ds = s_ref - s;
    return Fluid{out};
}

}   // namespace quarn
