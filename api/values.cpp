// The library's fluids as values: comparison, loading, and what a fluid tells of itself.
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

bool operator==(const Fluid &a, const Fluid &b)
{
    if (!a.model || !b.model)
        return !a.model && !b.model;
    if (a.model == b.model)
        return true;
    const Substance &x = a.model->s, &y = b.model->s;
    return std::strcmp(x.name, y.name) == 0 && x.Wm == y.Wm && x.Tz == y.Tz && x.Tb == y.Tb &&
           x.Tc == y.Tc && x.Pc == y.Pc && x.Zc == y.Zc && x.Cp == y.Cp && x.Dc == y.Dc &&
           x.Kc == y.Kc && a.model->m.method == b.model->m.method &&
           a.model->molecule.atoms == b.model->molecule.atoms &&
           a.model->molecule.hydrogens == b.model->molecule.hydrogens &&
           a.model->reference == b.model->reference;
}

bool operator!=(const Fluid &a, const Fluid &b)
{
    return !(a == b);
}

Fluid load(const std::string &name, const std::string &path, const std::string &method,
           const std::string &reference)
{
    reference_of(reference);   // a bad name fails before the file is read
    return with_reference(load(name, path, method), reference);
}

std::string name(const Fluid &f)
{
    return model_of(f).s.name;
}

Constants constants(const Fluid &f, Units units)
{
    const Substance &s = model_of(f).s;
    if (units == Units::english)
        return {s.Wm, s.Tz, s.Tb, s.Tc, s.Pc, s.Zc, s.Cp, s.Dc, s.Kc};
    // As the critical-properties page shows them, then to base units.
    const float *f9 = factors(units);
    auto temp = [&](float t) {
        return si_from_display(Q_T, ((double)t + f9[UF_T_OFFSET]) * f9[UF_T_SCALE]);
    };
    return {s.Wm,
            temp(s.Tz),
            temp(s.Tb),
            temp(s.Tc),
            si_from_display(Q_P, (double)s.Pc * f9[UF_P]),
            s.Zc,
            si_from_display(Q_S, (double)s.Cp * f9[UF_CP]),
            si_from_display(Q_D, (double)s.Dc * f9[UF_D]),
            (double)s.Kc * f9[UF_K]};
}


State critical(const Fluid &f, Options opt)
{
    const FluidModel &fm = model_of(f);
    const ModelEval e(fm.m);
    if (in_floats(fm.m))
        return make_state(ask(fm, e, opt), 1, 1, 1, fm.m.h_crit, fm.m.s_crit, -1e9);
    // The second method's critical volume is its equation's own, not the record's vc.
    double vc = critical_volume(e), h, s, x;
    caloric_tvp_d(e, 1, vc, 1, &h, &s, &x);
    return make_state(ask(fm, e, opt), 1, vc, 1, h, s, -1e9);
}

Limits limits(const Fluid &f, Units units)
{
    const FluidModel &fm = model_of(f);
    const SubstanceModel &m = fm.m;
    const Bound hb = h_bound(fm), sb = s_bound(fm);
    return {shown(m, units, Q_T, m.tr_min), shown(m, units, Q_T, m.tr_max),
            shown(m, units, Q_P, m.pr_min), shown(m, units, Q_P, m.pr_max),
            shown(m, units, Q_V, reach(fm).v_lo), shown(m, units, Q_V, reach(fm).v_hi),
            shown(m, units, Q_H, hb.lo),         shown(m, units, Q_H, hb.hi),
            shown(m, units, Q_S, sb.lo),         shown(m, units, Q_S, sb.hi)};
}

}   // namespace quarn
