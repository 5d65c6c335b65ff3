// The thermodynamic sound speed of the model, w^2 = -(cp/cv) v^2 (dP/dv)_T, from the
// equation of state's own derivatives and the model's heat capacity. A difference over
// isentropic states (sound_speed) cannot resolve a liquid's stiffness when volumes are
// held in 4-byte reals; the derivatives have no such limit. Everything is asked of the
// public routines, so the value follows whichever method built the record.
//
// The form used is the same speed written without the ratio cp/cv: with
// cp - cv = -T (dP/dT)_v^2 / (dP/dv)_T,
//   w^2 = v^2 (-(dP/dv)_T + T (dP/dT)_v^2 / cv),
// which stays finite through the critical point, where (dP/dv)_T vanishes and a cp of
// finite differences cannot follow it up (the product form there falls to nothing).
// In reduced quantities (dP/dv in pr per vr, cv in gas constants) the second term carries
// Zc = Pc vc / (R Tc).
#include "model/internal.h"
#include <cmath>
#include <limits>

static const double NaN = std::numeric_limits<double>::quiet_NaN();

double sound_speed_cv(const ModelEval &model, double tr, double vr, double cv)
{
    double dpdv = eos_dpdv(model, tr, vr);
    if (dpdv == -999.0 || !(dpdv <= 0))   // outside the equation's domain, or unstable
        return NaN;
    double dpdt = eos_dpdt(model, tr, vr);
    if (dpdt == -999.0)
        return NaN;
    double w2 = vr * vr * (-dpdv + model->Zc * tr * dpdt * dpdt / cv);
    if (!(w2 > 0) || !std::isfinite(w2))
        return NaN;
    return std::sqrt(w2);
}

static double sound_1phase(const ModelEval &model, double tr, double vr, double pr)
{
    return sound_speed_cv(model, tr, vr, cv_tvp(model, tr, vr, pr));
}

// In the dome, Wood's relation over the saturated phases.
double sound_speed_thermo(const ModelEval &model, double tr, double vr, double pr)
{
    return dome_sound_speed(model, tr, vr, pr, sound_1phase);
}
