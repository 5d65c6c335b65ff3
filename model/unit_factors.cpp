#include "model/unit_factors.h"
#include "model/model.h"

// t_offset, t_scale, p, v, h, cp, k, d, u, f, power
const float unit_factors[2][UNIT_FACTORS] = {
    {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0002930712f},
    {-32.0f, 0.5555556f, 0.06894745f, 0.062428f, 2.326f, 4.1868f, 1.7307326f, 0.004133769f,
     0.30478513f, 0.00012597632f, 0.0002930712f},
};
