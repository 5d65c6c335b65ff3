// The library's units: reduced values to and from the caller's, as the screens convert
// them.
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

double si_from_display(Quantity q, double v)
{
    switch (q) {
    case Q_T: return v + KELVIN;
    case Q_P: return v * PA_PER_BAR;
    case Q_H:
    case Q_S: return v * J_PER_KJ;
    case Q_D: return v * PA_S_PER_POISE;
    default: return v;
    }
}

double display_from_si(Quantity q, double v)
{
    switch (q) {
    case Q_T: return v - KELVIN;
    case Q_P: return v / PA_PER_BAR;
    case Q_H:
    case Q_S: return v / J_PER_KJ;
    case Q_D: return v / PA_S_PER_POISE;
    default: return v;
    }
}

// A reduced value as the caller's units show it.
double shown(const SubstanceModel &m, Units u, Quantity q, double r)
{
    const float *f = factors(u);
    double v = 0;
    switch (q) {
    case Q_T: v = units_show_t(m, f, r); break;
    case Q_P: v = units_show_p(m, f, r); break;
    case Q_V: v = units_show_v(m, f, r); break;
    case Q_H: v = units_show_h(m, f, r); break;
    case Q_S: v = units_show_s(m, f, r); break;
    case Q_D: v = units_show_d(m, f, r); break;
    case Q_K: v = units_show_k(m, f, r); break;
    case Q_W: v = r * f[UF_U]; break;
    case Q_X: v = r; break;
    }
    return u == Units::si ? si_from_display(q, v) : v;
}

// The reduced value of an input. The program's method scans it into a 4-byte real in
// display units first, as the screens scan what is typed, so that the same number gives
// the same state.
double reduced(const SubstanceModel &m, Units u, Quantity q, double v)
{
    const float *f = factors(u);
    double typed = hold(m, u == Units::si ? display_from_si(q, v) : v);
    switch (q) {
    case Q_T: return units_enter_t(m, f, typed);
    case Q_P: return units_enter_p(m, f, typed);
    case Q_V: return units_enter_v(m, f, typed);
    case Q_H: return units_enter_h(m, f, typed);
    case Q_S: return units_enter_s(m, f, typed);
    default: return typed;
    }
}

static const char *const unit_names[2][9] = {
    {"F", "psia", "ft3/lbm", "Btu/lbm", "Btu/(lbm F)", "lbm/(hr ft)", "Btu/(hr ft F)", "ft/s",
     ""},
    {"K", "Pa", "m3/kg", "J/kg", "J/(kg K)", "Pa s", "W/(m K)", "m/s", ""},
};

const char *unit_of(Units u, Quantity q)
{
    return unit_names[u == Units::si][q];
}

}   // namespace quarn
