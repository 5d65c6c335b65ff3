// The library's array calls: columns of states, computed without a lock.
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

enum { COLUMNS = 18 };

static void put(const Columns &c, std::size_t i, const State &st, bool valid)
{
    double *const cols[COLUMNS] = {c.T,  c.P,  c.v, c.h, c.s, c.x,   c.cp,
                                   c.cv, c.mu, c.k, c.w, c.z, c.rho, c.u,
                                   c.isothermal_compressibility, c.isobaric_expansion,
                                   c.joule_thomson, c.surface_tension};
    const double vals[COLUMNS] = {st.T,  st.P,  st.v, st.h, st.s, st.x,   st.cp,
                                  st.cv, st.mu, st.k, st.w, st.z, st.rho, st.u,
                                  st.isothermal_compressibility, st.isobaric_expansion,
                                  st.joule_thomson, st.surface_tension};
    for (int j = 0; j < COLUMNS; j++)
        if (cols[j])
            cols[j][i] = vals[j];
    if (c.phase)
        c.phase[i] = valid ? (int)st.phase : -1;
}

// The outputs the columns given ask for.
unsigned wanted(const Columns &c)
{
    const void *const cols[] = {c.T,  c.P, c.v, c.h,     c.s, c.x,   c.cp, c.cv,
                                c.mu, c.k, c.w, c.phase, c.z, c.rho, c.u,
                                c.isothermal_compressibility, c.isobaric_expansion,
                                c.joule_thomson, c.surface_tension};
    const unsigned bits[] = {OUT_T,  OUT_P, OUT_V, OUT_H,     OUT_S, OUT_X,   OUT_CP, OUT_CV,
                             OUT_MU, OUT_K, OUT_W, OUT_PHASE, OUT_Z, OUT_RHO, OUT_U,
                             OUT_KAPPA, OUT_ALPHA, OUT_JT, OUT_SIGMA};
    unsigned m = 0;
    for (std::size_t j = 0; j < sizeof bits / sizeof bits[0]; j++)
        if (cols[j])
            m |= bits[j];
    return m;
}

std::size_t states(const Fluid &f, Pair pair, const double *a, const double *b, std::size_t n,
                   const Columns &out, Options opt, std::vector<std::size_t> *out_of_range)
{
    const FluidModel &fm = model_of(f);
    const ModelEval e(fm.m);
    const Ask q = ask(fm, e, opt, wanted(out));
    std::size_t bad = 0;
    char msg[MSG_SIZE];
    for (std::size_t i = 0; i < n; i++) {
        State st;
        bool valid = !eval_pair(q, pair, a[i], b[i], &st, msg);
        if (!valid) {
            set_nan(&st);
            bad++;
            if (out_of_range)
                out_of_range->push_back(i);
        }
        put(out, i, st, valid);
    }
    return bad;
}

std::size_t saturations(const Fluid &f, bool by_pressure, const double *a, std::size_t n,
                        const Columns &liquid, const Columns &vapour, Options opt,
                        std::vector<std::size_t> *out_of_range)
{
    const FluidModel &fm = model_of(f);
    const ModelEval e(fm.m);
    const Ask q = ask(fm, e, opt, wanted(liquid) | wanted(vapour));
    std::size_t bad = 0;
    char msg[MSG_SIZE];
    for (std::size_t i = 0; i < n; i++) {
        Saturation sat;
        bool valid = !eval_sat(q, by_pressure, a[i], &sat, msg);
        if (!valid) {
            set_nan(&sat.liquid);
            set_nan(&sat.vapour);
            bad++;
            if (out_of_range)
                out_of_range->push_back(i);
        }
        put(liquid, i, sat.liquid, valid);
        put(vapour, i, sat.vapour, valid);
    }
    return bad;
}

std::vector<State> states(const Fluid &f, Pair pair, const std::vector<double> &a,
                          const std::vector<double> &b, Options opt,
                          std::vector<std::size_t> *out_of_range)
{
    if (a.size() != b.size())
        throw Error("quarn: the two input arrays differ in length");
    const FluidModel &fm = model_of(f);
    const ModelEval e(fm.m);
    const Ask q = ask(fm, e, opt);
    std::vector<State> out(a.size());
    char msg[MSG_SIZE];
    for (std::size_t i = 0; i < a.size(); i++)
        if (eval_pair(q, pair, a[i], b[i], &out[i], msg)) {
            set_nan(&out[i]);
            if (out_of_range)
                out_of_range->push_back(i);
        }
    return out;
}

}   // namespace quarn
