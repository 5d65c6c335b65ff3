// The library's states: one evaluation of a fluid's model and the state it gives.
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

Ask ask(const FluidModel &fm, const ModelEval &e, const Options &opt,
        unsigned columns)
{
    unsigned want = opt.outputs & columns;
    return {fm, e, opt.units, want, opt.sound_speed && (want & OUT_W) != 0};
}

bool caloric_wanted(const Ask &a)
{
    return (a.want & (OUT_H | OUT_S | OUT_U)) != 0;
}

bool transport_wanted(const Ask &a)
{
    return (a.want & (OUT_CP | OUT_CV | OUT_MU | OUT_K | OUT_JT)) != 0 || a.sound;
}

void set_nan(State *st)
{
    st->T = st->P = st->v = st->h = st->s = st->x = NaN;
    st->cp = st->cv = st->mu = st->k = st->w = st->z = NaN;
    st->rho = st->u = NaN;
    st->isothermal_compressibility = st->isobaric_expansion = st->joule_thomson = NaN;
    st->surface_tension = NaN;
    st->phase = Phase::two_phase;
}

// The quality as caloric_tvp_d finds it (the method's dome_split), for states that need
// no caloric values.
double quality(const ModelEval &e, double tr, double vr, double pr)
{
    return quality_tvp(e, tr, vr, pr);
}

}   // namespace quarn
