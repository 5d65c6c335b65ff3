// The library's scalar calls: one state or saturation a call.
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

State one(const Fluid &f, Pair pair, double a, double b, const Options &opt)
{
    State st;
    char msg[MSG_SIZE];
    const FluidModel &fm = model_of(f);
    const ModelEval e(fm.m);
    if (eval_pair(ask(fm, e, opt), pair, a, b, &st, msg))
        throw RangeError(msg);
    return st;
}

static Saturation one_sat(const Fluid &f, bool by_pressure, double a, const Options &opt)
{
    Saturation sat;
    char msg[MSG_SIZE];
    const FluidModel &fm = model_of(f);
    const ModelEval e(fm.m);
    if (eval_sat(ask(fm, e, opt), by_pressure, a, &sat, msg))
        throw RangeError(msg);
    return sat;
}

Saturation saturation_t(const Fluid &f, double T, Options opt)
{
    return one_sat(f, false, T, opt);
}

Saturation saturation_p(const Fluid &f, double P, Options opt)
{
    return one_sat(f, true, P, opt);
}

State state_tp(const Fluid &f, double T, double P, Options opt)
{
    return one(f, Pair::tp, T, P, opt);
}

State state_tv(const Fluid &f, double T, double v, Options opt)
{
    return one(f, Pair::tv, T, v, opt);
}

State state_tx(const Fluid &f, double T, double x, Options opt)
{
    return one(f, Pair::tx, T, x, opt);
}

State state_px(const Fluid &f, double P, double x, Options opt)
{
    return one(f, Pair::px, P, x, opt);
}

State state_ph(const Fluid &f, double P, double h, Options opt)
{
    return one(f, Pair::ph, P, h, opt);
}

State state_ps(const Fluid &f, double P, double s, Options opt)
{
    return one(f, Pair::ps, P, s, opt);
}

State state_hs(const Fluid &f, double h, double s, Options opt)
{
    return one(f, Pair::hs, h, s, opt);
}

State state_th(const Fluid &f, double T, double h, Options opt)
{
    return one(f, Pair::th, T, h, opt);
}

State state_ts(const Fluid &f, double T, double s, Options opt)
{
    return one(f, Pair::ts, T, s, opt);
}

State state_trho(const Fluid &f, double T, double rho, Options opt)
{
    return one(f, Pair::trho, T, rho, opt);
}

State state_prho(const Fluid &f, double P, double rho, Options opt)
{
    return one(f, Pair::prho, P, rho, opt);
}

}   // namespace quarn
