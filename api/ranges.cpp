// The library's ranges: each input against the bounds of the model, and the volumes,
// enthalpies and entropies the range reaches.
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

// "NAME = VALUE UNIT is below the LIMIT, VALUE UNIT" for a reduced r outside b.
const char *outside(const SubstanceModel &m, Units u, const Input &in, double r,
                    const Bound &b, char *msg)
{
    bool low = r < b.lo;
    const char *unit = unit_of(u, in.q), *gap = *unit ? " " : "";
    snprintf(msg, MSG_SIZE, "%s = %g%s%s is %s the %s, %.6g%s%s", in.name, in.value, gap, unit,
             low ? "below" : "above", low ? b.below : b.above,
             shown(m, u, in.q, low ? b.lo : b.hi), gap, unit);
    return msg;
}

// Null, or the message of an input outside its bound, naming the limit in the caller's
// units. The value in range goes to *out, held as the method holds it.
const char *check(const SubstanceModel &m, Units u, const Input &in, const Bound &b,
                  double *out, char *msg)
{
    double r = reduced(m, u, in.q, in.value);
    if (std::isfinite(in.value) && inside(r, b)) {
        *out = hold(m, std::fmax(b.lo, std::fmin(b.hi, r)));
        return nullptr;
    }
    if (!std::isfinite(in.value)) {
        snprintf(msg, MSG_SIZE, "%s is not a finite number", in.name);
        return msg;
    }
    return outside(m, u, in, r, b, msg);
}

Bound t_bound(const SubstanceModel &m)
{
    return {"lowest temperature", "highest temperature", m.tr_min, m.tr_max};
}

Bound p_bound(const SubstanceModel &m)
{
    return {"lowest pressure", "highest pressure", m.pr_min, m.pr_max};
}

Bound tsat_bound(const SubstanceModel &m)
{
    return {"lowest temperature", "critical temperature", m.tr_min, 1};
}

Bound psat_bound(const SubstanceModel &m)
{
    return {"lowest pressure", "critical pressure", m.pr_min, 1};
}

// The h and s bounds in the fluid's reference state: those of the states inside the
// temperature and pressure limits.
Bound h_bound(const FluidModel &fm)
{
    const Reach &r = reach(fm);
    return {"lowest enthalpy of the model's range", "highest enthalpy of the model's range",
            r.h_lo + fm.dh, r.h_hi + fm.dh};
}

Bound s_bound(const FluidModel &fm)
{
    const Reach &r = reach(fm);
    return {"lowest entropy of the model's range", "highest entropy of the model's range",
            r.s_lo + fm.ds, r.s_hi + fm.ds};
}

Probe probe(const ModelEval &e, double lt, double lp)
{
    // (the exponential of a limit's logarithm may lie a rounding outside it)
    double tr = std::fmax(e->tr_min, std::fmin(e->tr_max, std::exp(lt)));
    double pr = std::fmax(e->pr_min, std::fmin(e->pr_max, std::exp(lp)));
    double v = volume_tp(e, tr, pr);
    return {v, enthalpy_tvp(e, tr, v, pr), entropy_tvp(e, tr, v, pr)};
}

// The extreme (sign +1 the largest, -1 the smallest) of one of v, h, s over the box of
// limits, from the best point of a grid by a pattern search in (ln T, ln P): h at the
// highest temperature peaks at a pressure inside the range, and hydrogen's liquid h and s
// dip just above the lowest temperature.
static double extreme(const ModelEval &e, double Probe::*q, int sign, double lt0, double lp0,
                      const double box[4])
{
    double lt = lt0, lp = lp0, best = sign * (probe(e, lt, lp).*q);
    double dt = (box[1] - box[0]) / 48, dp = (box[3] - box[2]) / 48;
    for (int pass = 0; pass < 200 && (dt > 1e-12 || dp > 1e-12); pass++) {
        bool moved = false;
        const double step[4][2] = {{dt, 0}, {-dt, 0}, {0, dp}, {0, -dp}};
        for (const auto &d : step) {
            double t = std::fmax(box[0], std::fmin(box[1], lt + d[0]));
            double p = std::fmax(box[2], std::fmin(box[3], lp + d[1]));
            double y = sign * (probe(e, t, p).*q);
            if (y > best) {
                best = y, lt = t, lp = p, moved = true;
                break;
            }
        }
        if (!moved)
            dt /= 2, dp /= 2;
    }
    return sign * best;
}

Reach reach_of(const SubstanceModel &m)
{
    const ModelEval e(m);
    const double box[4] = {std::log((double)m.tr_min), std::log((double)m.tr_max),
                           std::log((double)m.pr_min), std::log((double)m.pr_max)};
    double Probe::*const q[3] = {&Probe::v, &Probe::h, &Probe::s};
    struct At {
        double y, lt, lp;
    } lo[3], hi[3];
    for (int k = 0; k < 3; k++)
        lo[k] = {INFINITY, 0, 0}, hi[k] = {-INFINITY, 0, 0};
    // The grid in ln T, with the tenth above the lowest temperature closer.
    std::vector<double> lts;
    for (int i = 0; i <= 48; i++)
        lts.push_back(box[0] + (box[1] - box[0]) * i / 48);
    for (int i = 1; i < 20; i++)
        lts.push_back(box[0] + std::log(1 + 0.005 * i));
    for (double lt : lts)
        for (int j = 0; j <= 48; j++) {
            double lp = box[2] + (box[3] - box[2]) * j / 48;
            Probe st = probe(e, lt, lp);
            for (int k = 0; k < 3; k++) {
                double y = st.*q[k];
                if (y < lo[k].y)
                    lo[k] = {y, lt, lp};
                if (y > hi[k].y)
                    hi[k] = {y, lt, lp};
            }
        }
    double r[6];
    for (int k = 0; k < 3; k++) {
        r[2 * k] = extreme(e, q[k], -1, lo[k].lt, lo[k].lp, box);
        r[2 * k + 1] = extreme(e, q[k], 1, hi[k].lt, hi[k].lp, box);
    }
    return {r[0], r[1], r[2], r[3], r[4], r[5]};
}

// An h or s input in range, in the model's own reference state.
const char *check_h(const FluidModel &fm, Units u, double value, double *out, char *msg)
{
    const char *bad = check(fm.m, u, {"h", Q_H, value}, h_bound(fm), out, msg);
    if (!bad && fm.reference != REF_QUARN)
        *out = hold(fm.m, *out - fm.dh);
    return bad;
}

const char *check_s(const FluidModel &fm, Units u, double value, double *out, char *msg)
{
    const char *bad = check(fm.m, u, {"s", Q_S, value}, s_bound(fm), out, msg);
    if (!bad && fm.reference != REF_QUARN)
        *out = hold(fm.m, *out - fm.ds);
    return bad;
}

}   // namespace quarn
