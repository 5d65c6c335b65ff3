// PR-RACKETT's ideal-gas heat capacity: a Planck-Einstein sum of harmonic oscillators
// over the molecule's vibrational modes, on top of the classical translation and rotation.
//
//   Cp0 / R = c + sum_i n_i E(theta_i / T),   E(x) = x^2 e^x / (e^x - 1)^2
//
// (A. Einstein, "Die Plancksche Theorie der Strahlung und die Theorie der spezifischen
// Waerme", Annalen der Physik 22 (1907) 180-190; the sum over normal modes is the
// harmonic-oscillator partition function of the statistical-mechanics texts, e.g.
// D. A. McQuarrie, Statistical Mechanics, Harper and Row, 1976, chapter 8.) Every term
// rises from 0 to 1 with temperature, so the curve rises towards c + 3N - 6 (the limit the
// molecule's size sets) and is never below c >= 2.5. h and s integrate in closed form.
//
// The 3N - 6 modes of an N-atom molecule (one for a diatomic) fall into three bands: one
// X-H stretch per hydrogen atom near 4,200 K (about 2,900 cm-1), two bends per hydrogen
// near 2,000 K, and the skeleton's remaining modes near 700 K; each of the last two bands
// is spread over three oscillators a factor 1.5 apart, since a real spectrum is a band
// and one Einstein term alone rises too steeply. The stretches are held; the two other
// bands are scaled by one factor, solved so that the curve passes through the record's
// Cp at 77 F. Without a formula the molecule is estimated from Wm and Cp (see below).
#include "model/internal.h"
#include "model/prr_internal.h"
#include <cmath>

static const double THETA_STRETCH = 4200, THETA_BEND = 2000, THETA_SKELETON = 700;
static const double BAND_SPREAD = 1.5;
// The scale factor's range: within it the bands stay where molecules have them.
static const double SCALE_LOW = 0.25, SCALE_HIGH = 4;
static const double T77_K = 298.15;

// E(x), and the integrals of E over T and of E / T over T (per theta, in x = theta / T).
static double einstein_e(double x)
{
    if (x > 700)
        return 0;
    double em = std::expm1(-x);   // e^-x - 1
    return x * x * (em + 1) / (em * em);
}

// int E dT = theta / (e^x - 1): the oscillator's energy (per R theta) at x.
static double einstein_u(double x)
{
    return x > 700 ? 0 : 1 / std::expm1(x);
}

// int E / T dT = x / (e^x - 1) - ln(1 - e^-x): the oscillator's entropy (per R) at x.
static double einstein_s(double x)
{
    return x > 700 ? 0 : x / std::expm1(x) - std::log(-std::expm1(-x));
}

// The oscillators in kelvin before scaling: counts and temperatures, the stretches first.
struct Modes {
    double c;                       // rigid part, Cp / R
    double n[PRR_CP0_MODES], theta[PRR_CP0_MODES];
};

static Modes modes_of(double atoms, double hydrogens)
{
    Modes m = {2.5, {0}, {0}};
    for (int i = 0; i < PRR_CP0_MODES; i++)
        m.theta[i] = THETA_SKELETON;
    if (atoms < 1.5)
        return m;
    if (atoms < 2.5) {   // diatomic: one mode, a stretch when one atom is hydrogen
        m.c = 3.5;
        if (hydrogens > 0) {
            m.n[0] = 1;
            m.theta[0] = THETA_STRETCH;
        } else {
            m.n[2] = 1;
        }
        return m;
    }
    m.c = 4;
    double total = 3 * atoms - 6;
    double stretch = dmin(hydrogens, total);
    double bend = dmin(2 * hydrogens, total - stretch), skeleton = total - stretch - bend;
    m.n[0] = stretch;
    m.theta[0] = THETA_STRETCH;
    const double spread[3] = {1 / BAND_SPREAD, 1, BAND_SPREAD};
    for (int k = 0; k < 3; k++) {
        m.n[1 + k] = bend / 3;
        m.theta[1 + k] = THETA_BEND * spread[k];
        m.n[4 + k] = skeleton / 3;
        m.theta[4 + k] = THETA_SKELETON * spread[k];
    }
    return m;
}

// The vibrational Cp / R at T (kelvin) with the scaled bands at scale.
static double vib_cp(const Modes &m, double scale, double t)
{
    double sum = 0;
    for (int i = 0; i < PRR_CP0_MODES; i++)
        sum += m.n[i] * einstein_e(m.theta[i] * (i == 0 ? 1 : scale) / t);
    return sum;
}

// The scale that brings the curve to target at 77 F (the vibrational part falls as the
// scale rises), held within its range; bisection in ln scale.
static double solve_scale(const Modes &m, double target)
{
    double lo = std::log(SCALE_LOW), hi = std::log(SCALE_HIGH);
    auto f = [&](double l) { return m.c + vib_cp(m, std::exp(l), T77_K) - target; };
    if (f(lo) <= 0)
        return SCALE_LOW;
    if (f(hi) >= 0)
        return SCALE_HIGH;
    for (int k = 0; k < 80; k++) {
        double mid = (lo + hi) / 2;
        if (f(mid) > 0)
            lo = mid;
        else
            hi = mid;
    }
    return std::exp((lo + hi) / 2);
}

// Without a formula: a molecule of N atoms, a share of them hydrogen such that the mean
// atomic mass is Wm / N (hydrogen 1 against 14 for the first-row atoms of organic
// molecules, at most 70 % hydrogen), with N such that the unscaled bands give the record's
// Cp. A Cp near 2.5 R is an atom, one below 4 R a diatomic.
static void estimate_molecule(double target, double wm, double *atoms, double *hydrogens)
{
    const double heavy = 14;
    if (target < 2.6) {
        *atoms = 1, *hydrogens = 0;
        return;
    }
    if (target < 4.0) {
        *atoms = 2, *hydrogens = 0;
        return;
    }
    double lo = 3, hi = 300, n = 3, h = 0;
    for (int k = 0; k < 60; k++) {
        n = (lo + hi) / 2;
        h = n * dmax(0, dmin(0.7, (heavy - wm / n) / (heavy - 1)));
        Modes m = modes_of(n, h);
        if (m.c + vib_cp(m, 1, T77_K) > target)
            hi = n;
        else
            lo = n;
    }
    *atoms = n, *hydrogens = h;
}

void prr_cp0_fit(PrrModel &p, double cp_r, double wm, double tc_k, const Molecule &mol)
{
    double atoms = mol.atoms, hydrogens = mol.hydrogens;
    if (mol.atoms < 1)
        estimate_molecule(cp_r, wm, &atoms, &hydrogens);
    Modes m = modes_of(atoms, hydrogens);
    double scale = solve_scale(m, cp_r);
    // Where the scale is held at its end, the rigid part takes up the difference (so
    // that the curve still passes through the record's value), never below 2.5.
    p.cp0_c = dmax(2.5, cp_r - vib_cp(m, scale, T77_K));
    p.cp0_u_tz = p.cp0_s_tz = 0;
    for (int i = 0; i < PRR_CP0_MODES; i++) {
        p.cp0_n[i] = m.n[i];
        p.cp0_theta[i] = m.theta[i] * (i == 0 ? 1 : scale) / tc_k;
        if (p.cp0_n[i] > 0) {
            double th = p.cp0_theta[i];
            p.cp0_u_tz += p.cp0_n[i] * th * einstein_u(th / p.tz);
            p.cp0_s_tz += p.cp0_n[i] * einstein_s(th / p.tz);
        }
    }
}

double prr_cp0(const PrrModel &p, double tr)
{
    double sum = p.cp0_c;
    for (int i = 0; i < PRR_CP0_MODES; i++)
        if (p.cp0_n[i] > 0)
            sum += p.cp0_n[i] * einstein_e(p.cp0_theta[i] / tr);
    return sum;
}

double prr_h0(const PrrModel &p, double tr)
{
    // the oscillators summed in the order of their sum at tz, so that h0(tz) is 0 exactly
    double osc = 0;
    for (int i = 0; i < PRR_CP0_MODES; i++)
        if (p.cp0_n[i] > 0) {
            double th = p.cp0_theta[i];
            osc += p.cp0_n[i] * th * einstein_u(th / tr);
        }
    return p.cp0_c * (tr - p.tz) + (osc - p.cp0_u_tz);
}

double prr_s0(const PrrModel &p, double tr)
{
    double osc = 0;
    for (int i = 0; i < PRR_CP0_MODES; i++)
        if (p.cp0_n[i] > 0)
            osc += p.cp0_n[i] * einstein_s(p.cp0_theta[i] / tr);
    return p.cp0_c * std::log(tr / p.tz) + (osc - p.cp0_s_tz);
}
