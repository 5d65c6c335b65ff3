// Dc and Kc for a user who has only the other seven constants: the dilute-gas viscosity and
// thermal conductivity at 77 F (298.15 K), which QUARN.DAT writes negative. The import of
// substances (scripts/import_substances.py) calls this same code through the Python module,
// so a record it writes and a fluid built without Dc and Kc get the same numbers.
//
// Corresponding states without the polar and association terms:
//   viscosity     T.-H. Chung, L. L. Lee, K. E. Starling, "Applications of kinetic gas
//                 theories and multiparameter correlation for prediction of dilute gas
//                 viscosity and thermal conductivity", Ind. Eng. Chem. Fundam. 23 (1984) 8,
//                 with the reduced collision integral of the Lennard-Jones 12-6 gas of
//                 P. D. Neufeld, A. R. Janzen, R. A. Aziz, J. Chem. Phys. 57 (1972) 1100;
//   conductivity  T.-H. Chung, M. Ajlan, L. L. Lee, K. E. Starling, "Generalized
//                 multiparameter correlation for nonpolar and polar fluid transport
//                 properties", Ind. Eng. Chem. Res. 27 (1988) 671;
//   acentric factor  the vapour-pressure equation of B. I. Lee and M. G. Kesler, AIChE J.
//                 21 (1975) 510, solved for omega at the normal boiling point.
// The arithmetic is written term for term as the import has always computed it, so that a
// rerun of the import leaves every record's digits as they are.
#include "api/quarn/quarn.h"
#include <cmath>

namespace quarn {

static const double R_MOLAR = 8.314462618;   // J/(mol K)
static const double T77 = 298.15;            // K
static const double ATM = 101325.0;          // Pa
static const double PA_PER_PSI = 6894.757;
static const double J_PER_KG_K_PER_BTU_LB_F = 4186.8;
static const double PA_S_PER_LB_FT_HR = 0.45359237 / (0.3048 * 3600.0);
static const double W_M_K_PER_BTU_HR_FT_F = 1055.05585262 / (3600.0 * 0.3048 / 1.8);

static double acentric_factor(double tb, double tc, double pc)
{
    double t = tb / tc;
    double f0 = 5.92714 - 6.09648 / t - 1.28862 * std::log(t) + 0.169347 * std::pow(t, 6.0);
    double f1 = 15.2518 - 15.6875 / t - 13.4721 * std::log(t) + 0.43577 * std::pow(t, 6.0);
    return (std::log(ATM / pc) - f0) / f1;
}

// Pa s; wm g/mol, tc K, vc m3/mol
static double dilute_gas_viscosity(double wm, double tc, double vc, double omega, double t)
{
    double ts = 1.2593 * t / tc;
    double omega_v = 1.16145 * std::pow(ts, -0.14874) + 0.52487 * std::exp(-0.77320 * ts) +
                     2.16178 * std::exp(-2.43787 * ts);
    double fc = 1.0 - 0.2756 * omega;
    double micropoise =
        40.785 * fc * std::sqrt(wm * t) / (std::pow(vc * 1e6, 2.0 / 3.0) * omega_v);
    return micropoise * 1e-7;
}

// W/(m K); cp0 J/(mol K) at t, eta the dilute-gas viscosity in Pa s
static double dilute_gas_conductivity(double wm, double tc, double cp0, double omega,
                                      double eta, double t)
{
    double cv = cp0 - R_MOLAR;
    double alpha = cv / R_MOLAR - 1.5;
    double beta = 0.7862 - 0.7109 * omega + 1.3168 * std::pow(omega, 2.0);
    double z = 2.0 + 10.5 * std::pow(t / tc, 2.0);
    double psi = 1.0 + alpha * (0.215 + 0.28288 * alpha - 1.061 * beta + 0.26665 * z) /
                           (0.6366 + beta * z + 1.061 * alpha * beta);
    return 3.75 * psi * R_MOLAR * eta / (wm * 1e-3);
}

TransportEstimate estimate_transport(double Wm, double Tb, double Tc, double Pc, double Vc,
                                     double Cp)
{
    TransportEstimate e;
    e.omega = acentric_factor(Tb, Tc, Pc);
    e.mu = dilute_gas_viscosity(Wm, Tc, Vc, e.omega, T77);
    e.k = dilute_gas_conductivity(Wm, Tc, Cp * Wm * 1e-3, e.omega, e.mu, T77);
    return e;
}

Constants with_estimated_transport(const BaseConstants &c, Units units)
{
    bool si = units == Units::si;
    double tb = si ? c.Tb : (c.Tb + 459.67) / 1.8;
    double tc = si ? c.Tc : (c.Tc + 459.67) / 1.8;
    double pc = si ? c.Pc : c.Pc * PA_PER_PSI;
    double cp = si ? c.Cp : c.Cp * J_PER_KG_K_PER_BTU_LB_F;
    double vc = c.Zc * R_MOLAR * tc / pc;   // m3/mol
    TransportEstimate e = estimate_transport(c.Wm, tb, tc, pc, vc, cp);
    // Constants the estimate cannot use (a boiling point above Tc, a negative pressure)
    // give NaN or worse, which the fit refuses as it refuses them.
    double dc = si ? -e.mu : -e.mu / PA_S_PER_LB_FT_HR;
    double kc = si ? -e.k : -e.k / W_M_K_PER_BTU_HR_FT_F;
    return {c.Wm, c.Tz, c.Tb, c.Tc, c.Pc, c.Zc, c.Cp, dc, kc};
}

Fluid make_fluid(const std::string &name, const BaseConstants &c, Units units,
                 const std::string &method, const std::string &reference)
{
    return make_fluid(name, with_estimated_transport(c, units), units, method, reference);
}

}   // namespace quarn
