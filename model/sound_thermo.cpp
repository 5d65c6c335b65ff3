// The thermodynamic sound speed of the model, w^2 = -(cp/cv) v^2 (dP/dv)_T, from the
// equation of state's own derivative and the model's heat capacities. A difference over
// isentropic states (sound_speed) cannot resolve a liquid's stiffness when volumes are
// held in 4-byte reals; the derivative has no such limit. Everything is asked of the
// public routines, so the value follows whichever method built the record.
#include "model/model.h"
#include <cmath>
#include <limits>

double sound_speed_cpcv(const ModelEval &model, double tr, double vr, double cp, double cv)
{
    double dpdv = eos_dpdv(model, tr, vr);
    double w2 = -(cp / cv) * vr * vr * dpdv;
    // -999 (outside the equation's domain) and a rising isotherm both give no sound.
    if (dpdv == -999.0 || !(w2 > 0) || !std::isfinite(w2))
        return std::numeric_limits<double>::quiet_NaN();
    return std::sqrt(w2);
}

static double sound_1phase(const ModelEval &model, double tr, double vr, double pr)
{
    double cp = cp_tvp(model, tr, vr, pr), cv = cv_tvp(model, tr, vr, pr);
    return sound_speed_cpcv(model, tr, vr, cp, cv);
}

// In the dome, Wood's relation for a homogeneous mixture of the saturated phases
// (A. B. Wood, A Textbook of Sound, 1930): 1/(rho w^2) is the volume-weighted sum of the
// phases' 1/(rho w^2).
double sound_speed_thermo(const ModelEval &model, double tr, double vr, double pr)
{
    if (tr < 1) {
        double vl = sat_liquid_volume(model, tr), vv = sat_vapour_volume(model, tr);
        if (vl <= vr && vr <= vv && vl < vv) {
            double x = (vr - vl) / (vv - vl);
            double cl = sound_1phase(model, tr, vl, pr);
            double cv = sound_1phase(model, tr, vv, pr);
            double alpha = (x == 0 || x == 1) ? x : 1 / (1 + (1 - x) / x * vl / vv);
            return 1 / std::sqrt((alpha / vv + (1 - alpha) / vl) *
                                 (alpha * vv / (cv * cv) + (1 - alpha) * vl / (cl * cl)));
        }
    }
    return sound_1phase(model, tr, vr, pr);
}
