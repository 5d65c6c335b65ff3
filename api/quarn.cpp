// The library's face over the model: the same conversions and the same calls as the
// property screens, with range errors where the screens clamp. Its parts, one file each:
// units, ranges, states, derived, pairs, fluids, references, values, scalar, arrays.
#include "api/quarn/quarn.h"
#include "api/internal.h"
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

const Reach &reach(const FluidModel &fm)
{
    std::call_once(fm.reach_once->once, [&] { fm.reach_once->reach = reach_of(fm.m); });
    return fm.reach_once->reach;
}

const FluidModel &model_of(const Fluid &f)
{
    if (!f.model)
        throw Error("quarn: empty fluid");
    return *f.model;
}

std::string version()
{
    return QUARN_VERSION;
}


}   // namespace quarn
