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
