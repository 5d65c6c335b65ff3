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
//
// Translation and rotation are classical (2.5 R and 1 or 1.5 R) but where a molecule's
// rotational levels lie so far apart that its rotation freezes out within the range: a
// diatomic of hydrogen isotopes (rotational temperature 88 K for H2, 44 K for D2), whose
// liquid and cold gas rotate hardly at all. There the rotor's own levels E_J = J (J + 1)
// k theta_rot are summed (the rigid rotor's partition function, McQuarrie, above, chapter
// 6), with theta_rot = hbar^2 / (2 k mu r^2) from the reduced mass and the sum of the two
// atoms' covalent radii. Two like nuclei allow only even or only odd J in each nuclear-spin
// state, and the gas keeps the share of each that it has warm (ortho- and para-hydrogen
// convert only on a catalyst): for protium, a fermion, 3/4 of the molecules in odd-J
// states; for deuterium, a boson, 1/3. Each share has its own partition function, and Cp
// is the sum of their variances (normal hydrogen's, H. W. Woolley, R. B. Scott and F. G.
// Brickwedde, "Compilation of thermal properties of hydrogen in its various isotopic and
// ortho-para modifications", Journal of Research of the National Bureau of Standards 41
// (1948) 379-475).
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

// The rotor's Cp / R, energy (per R Tc) and entropy (per R) at tr less the classical
// rotor's (1, tr and ln tr), for the rotational temperature th (reduced) and odd-J share
// odd (negative: every level). Within a share the levels count from its lowest, so each
// share's energy and entropy start at 0 and only differences of them are used.
struct Rotor { double cp, u, s; };

static Rotor rotor(double th, double odd, double tr)
{
    double x = th / tr;
    Rotor r = {0, -tr, -std::log(tr)};
    if (!(x > 0))   // NaN in, NaN out, without summing
        return {x, x, x};
    for (int parity = 0; parity < 2; parity++) {
        double share = odd < 0 ? (parity == 0 ? 1 : 0) : parity == 1 ? odd : 1 - odd;
        if (share == 0)
            continue;
        int j0 = odd < 0 ? 0 : parity, step = odd < 0 ? 1 : 2;
        double e0 = j0 * (j0 + 1.0), z = 0, s1 = 0, s2 = 0;
        // the terms rise to J near 1 / sqrt(2 x) and then fall faster than geometrically
        for (int j = j0; j < 100000; j += step) {
            double e = j * (j + 1.0) - e0, g = (2 * j + 1) * std::exp(-e * x);
            z += g;
            s1 += g * e;
            s2 += g * e * e;
            if (g < 1e-17 * z && e * x > 1)
                break;
        }
        double m1 = s1 / z, m2 = s2 / z;
        r.cp += share * x * x * (m2 - m1 * m1);
        r.u += share * th * m1;
        r.s += share * (std::log(z) + x * m1);
    }
    r.cp -= 1;
    return r;
}

// The rotor is summed where its levels matter within the range: theta_rot above half the
// lowest temperature (below that the classical value is within 0.01 R everywhere). So are
// the hydrogen isotopes (theta_rot 3 to 8 times their lowest temperature); the hydrogen
// halides (0.1 to 0.2 times) rotate classically, without the quantum rotor's slight excess
// over 1 R that would make their curve fall by 1e-4 on warming.
static const double ROTOR_QUANTUM = 0.5;
// Covalent radii, m: hydrogen's is half the H-H bond (0.741 A); a first-row atom's.
static const double RADIUS_H = 0.37e-10, RADIUS_HEAVY = 0.75e-10;

// The diatomic's rotational temperature in K and odd-J share (negative: heteronuclear).
static void diatomic_rotor(double wm, double hydrogens, double *theta_k, double *odd)
{
    const double hbar = 1.054571817e-34, kb = 1.380649e-23, avogadro = 6.02214076e23;
    double m1 = wm / 2, m2 = wm / 2, r = 2 * RADIUS_HEAVY;
    *odd = -1;
    if (hydrogens > 1.5) {
        r = 2 * RADIUS_H;
        // like nuclei: the mass number tells protium or tritium (spin 1/2) from deuterium
        // (spin 1)
        long a = std::lround(wm / 2);
        *odd = a == 2 ? 1.0 / 3.0 : 0.75;
    } else if (hydrogens > 0.5) {
        m1 = 1.008;
        m2 = dmax(1.008, wm - 1.008);
        r = RADIUS_H + RADIUS_HEAVY;
    }
    double mu = m1 * m2 / (m1 + m2) / (1000 * avogadro);   // kg
    *theta_k = hbar * hbar / (2 * kb * mu * r * r);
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

// The scale that brings the curve's rigid and vibrational parts to target at 77 F (the
// vibrational part falls as the scale rises), held within its range; bisection in ln
// scale.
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
        // a diatomic lighter than 5 g/mol is made of hydrogen isotopes (the next lightest
        // molecule, Li2, weighs 13.9)
        *atoms = 2, *hydrogens = wm < 5 ? 2 : 0;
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

// The oscillators' and the rotor's energy sum and entropy sum at tr (their parts of h0 and
// s0 before the reference temperature's are taken off), each alone for h0 or s0.
static double osc_u(const PrrModel &p, double tr)
{
    double su = 0;
    for (int i = 0; i < PRR_CP0_MODES; i++)
        if (p.cp0_n[i] > 0) {
            double th = p.cp0_theta[i];
            su += p.cp0_n[i] * th * einstein_u(th / tr);
        }
    if (p.cp0_rot_theta > 0)
        su += rotor(p.cp0_rot_theta, p.cp0_rot_odd, tr).u;
    return su;
}

static double osc_s(const PrrModel &p, double tr)
{
    double ss = 0;
    for (int i = 0; i < PRR_CP0_MODES; i++)
        if (p.cp0_n[i] > 0)
            ss += p.cp0_n[i] * einstein_s(p.cp0_theta[i] / tr);
    if (p.cp0_rot_theta > 0)
        ss += rotor(p.cp0_rot_theta, p.cp0_rot_odd, tr).s;
    return ss;
}

void prr_cp0_fit(PrrModel &p, double cp_r, double wm, double tc_k, const Molecule &mol,
                 double tr_min)
{
    double atoms = mol.atoms, hydrogens = mol.hydrogens;
    if (mol.atoms < 1)
        estimate_molecule(cp_r, wm, &atoms, &hydrogens);
    Modes m = modes_of(atoms, hydrogens);
    p.cp0_rot_theta = 0;
    p.cp0_rot_odd = -1;
    double rot77 = 0, rigid_min = 2.5;
    if (atoms > 1.5 && atoms < 2.5) {
        double theta_k, odd;
        diatomic_rotor(wm, hydrogens, &theta_k, &odd);
        if (theta_k > ROTOR_QUANTUM * tr_min * tc_k) {
            p.cp0_rot_theta = theta_k / tc_k;
            p.cp0_rot_odd = odd;
            rot77 = rotor(p.cp0_rot_theta, odd, T77_K / tc_k).cp;
            rigid_min = 3.5;   // the rotor's classical 1 R is what freezes out
        }
    }
    double scale = solve_scale(m, cp_r - rot77);
    // Where the scale is held at its end, the rigid part takes up the difference (so
    // that the curve still passes through the record's value), never below 2.5 (with a
    // rotor that freezes out, never below the 3.5 whose rotation it loses).
    p.cp0_c = dmax(rigid_min, cp_r - rot77 - vib_cp(m, scale, T77_K));
    for (int i = 0; i < PRR_CP0_MODES; i++) {
        p.cp0_n[i] = m.n[i];
        p.cp0_theta[i] = m.theta[i] * (i == 0 ? 1 : scale) / tc_k;
    }
    p.cp0_u_tz = osc_u(p, p.tz);
    p.cp0_s_tz = osc_s(p, p.tz);
}

double prr_cp0(const PrrModel &p, double tr)
{
    double sum = p.cp0_c;
    for (int i = 0; i < PRR_CP0_MODES; i++)
        if (p.cp0_n[i] > 0)
            sum += p.cp0_n[i] * einstein_e(p.cp0_theta[i] / tr);
    if (p.cp0_rot_theta > 0)
        sum += rotor(p.cp0_rot_theta, p.cp0_rot_odd, tr).cp;
    return sum;
}

// The sums are taken in the order of their sum at tz, so that h0 and s0 are 0 there exactly.
double prr_h0(const PrrModel &p, double tr)
{
    return p.cp0_c * (tr - p.tz) + (osc_u(p, tr) - p.cp0_u_tz);
}

double prr_s0(const PrrModel &p, double tr)
{
    return p.cp0_c * std::log(tr / p.tz) + (osc_s(p, tr) - p.cp0_s_tz);
}
