// The PR-RACKETT method: thermodynamic soundness, consistency of its derivatives, its
// limits, round trips of every input pair, and its failures.
#include "database/database.h"
#include "substances.h"
#include "tests/support/scratch.h"
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

static Substance methanol()
{
    return make_substance("METHANOL", 32.0f, 32, 148, 463, 1174, 0.224f, 0.328f, -0.02322f,
                          -0.00844f);
}

static Substance n_decane()
{
    return make_substance("N-DECANE", 142.3f, 32, 345, 652, 305, 0.250f, 0.392f, -0.01161f,
                          -0.00566f);
}

TEST(PrrDatabase, EveryRecordBuildsWithARisingSaturationCurve)
{
    std::vector<DataLine> recs = bundled_records();
    ASSERT_GE(recs.size(), 40u);
    for (const DataLine &r : recs) {
        const Substance &s = r.s;
        SubstanceModel m;
        ASSERT_EQ(model_build(m, s, ModelHooks{}, method_find("PR-RACKETT")), nullptr) << s.name;
        EXPECT_EQ(m.method, method_find("PR-RACKETT"));
        const PrrModel &p = prr_of(m);
        EXPECT_GT(p.alpha.m, 0) << s.name;
        EXPECT_LT(p.shift, 0.9 * 0.0777960739) << s.name;
        for (int i = 1; i < PRR_SAT_POINTS; i++) {
            EXPECT_GT(p.sat_lnpr[i], p.sat_lnpr[i - 1]) << s.name;
            EXPECT_GT(p.sat_wl[i], p.sat_wl[i - 1]) << s.name;
        }
        // the equation's own vapour pressure is 1 atm at the boiling point
        double tb = ((double)s.Tb + 459.67) / m.tc_abs;
        EXPECT_NEAR(sat_pressure(m, tb) * m.Pc / 14.696, 1, 1e-12) << s.name;
    }
}

class Prr : public testing::TestWithParam<Substance> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(model_build(m, GetParam(), ModelHooks{}, method_find("PR-RACKETT")), nullptr);
    }
    SubstanceModel m;
};

INSTANTIATE_TEST_SUITE_P(Substances, Prr,
                         testing::Values(water(), r134a(), nitrogen(), methanol(), hydrogen(),
                                         n_decane()),
                         [](const testing::TestParamInfo<Substance> &i) {
                             // googletest allows no hyphen in a test name, so N-DECANE is
                             // registered as N_DECANE.
                             std::string n = i.param.name;
                             for (char &c : n)
                                 if (c == '-')
                                     c = '_';
                             return n;
                         });

TEST_P(Prr, BothPhasesHaveEqualFugacitiesAtEveryTablePoint)
{
    // A liquid's pressure is too steep in its volume to compare at low temperature; its
    // Gibbs energy and its volume at the pressure are not.
    for (int i = 0; i < PRR_SAT_POINTS; i++) {
        double tr = prr_of(m).sat_tr[i];
        double ps = sat_pressure(m, tr);
        double vl = sat_liquid_volume(m, tr), vv = sat_vapour_volume(m, tr);
        ASSERT_LT(vl, vv) << tr;
        EXPECT_NEAR(eos_pressure(m, tr, vv) / ps, 1, 1e-10) << tr;
        double hl, sl, hv, sv, x;
        caloric_tvp_d(m, tr, vl * (1 - 1e-15), ps, &hl, &sl, &x);
        caloric_tvp_d(m, tr, vv * (1 + 1e-15), ps, &hv, &sv, &x);
        double gl = hl - tr * sl, gv = hv - tr * sv;
        EXPECT_NEAR(gl, gv, 1e-10 * (std::fabs(hv) + tr * std::fabs(sv) + 1)) << tr;
        // just above and below the saturation pressure, the two roots (within what the
        // step moves them, from the slope of the isotherm)
        if (i > 0) {
            double dp = 1e-9 * ps;
            EXPECT_NEAR(volume_tp(m, tr, ps + dp), vl, 2 * dp / -eos_dpdv(m, tr, vl) + 1e-13 * vl)
                << tr;
            EXPECT_NEAR(volume_tp(m, tr, ps - dp), vv, 2 * dp / -eos_dpdv(m, tr, vv) + 1e-13 * vv)
                << tr;
        }
        // both are on their stable branches
        EXPECT_LT(eos_dpdv(m, tr, vl), 0) << tr;
        EXPECT_LT(eos_dpdv(m, tr, vv), 0) << tr;
        EXPECT_LT(eos_dpdv(m, tr, vl * 1.000001), 0) << tr;
    }
}

// Temperatures from the lowest to the highest, and volumes from the smallest the
// equation allows to the dilute gas.
static std::vector<double> grid(double lo, double hi, int n, bool log)
{
    // n must be at least 2, since n - 1 divides, and a log grid needs nonzero ends of the same
    // sign. From 1 to 100 with n = 3, the log grid is 1, 10, 100 and the linear one 1, 50.5, 100.
    // With hi below lo the values descend.
    std::vector<double> g;
    for (int i = 0; i < n; i++) {
        double f = (double)i / (n - 1);
        g.push_back(log ? lo * std::pow(hi / lo, f) : lo + (hi - lo) * f);
    }
    return g;
}

static bool in_dome(const SubstanceModel &m, double tr, double vr)
{
    // tr < 1 is tested first, so the saturation volumes are not asked for at or above the critical
    // temperature. Both ends count as inside.
    return tr < 1 && sat_liquid_volume(m, tr) <= vr && vr <= sat_vapour_volume(m, tr);
}

TEST_P(Prr, IsothermsFallOutsideTheDomeAndTheHeatCapacitiesArePositive)
{
    // Counts the states that survive the skips, so that the test cannot pass by skipping nearly
    // everything.
    int checked = 0;
    for (double tr : grid(m.tr_min, m.tr_max, 41, true)) {
        double vmin = eos_min_volume(m, tr);
        // Starts slightly above the smallest volume, because that limit itself is not a usable
        // state.
        for (double vr : grid(vmin * 1.0001, 1e5, 81, true)) {
            double pr = eos_pressure(m, tr, vr);
            if (in_dome(m, tr, vr) || pr > m.pr_max || pr < m.pr_min)
                continue;
            double cv = cv_tvp(m, tr, vr, pr), cp = cp_tvp(m, tr, vr, pr);
            EXPECT_LT(eos_dpdv(m, tr, vr), 0) << tr << " " << vr;
            // Both heat capacities are needed here: with cv positive, cp > cv also makes cp
            // positive.
            EXPECT_GT(cv, 0) << tr << " " << vr;
            EXPECT_GT(cp, cv) << tr << " " << vr;
            // isotherms do not cross: the pressure rises with temperature at any volume
            EXPECT_GT(eos_pressure(m, tr * 1.001, vr), pr) << tr << " " << vr;
            checked++;
        }
    }
    // The grid has 41 * 81 = 3321 pairs, of which more than 1000 must lie outside the dome and
    // within the pressure limits.
    EXPECT_GT(checked, 1000);
    // and along isobars, which reach the compressed liquid the volume grid barely samples
    for (double tr : grid(m.tr_min, m.tr_max, 41, true))
        for (double pr : grid(m.pr_min * 1.0001, m.pr_max, 41, true)) {
            // This close to saturation, rounding decides which root volume_tp returns, so such a
            // point has no definite phase to test.
            if (tr < 1 && std::fabs(pr / sat_pressure(m, tr) - 1) < 1e-9)
                continue;
            double vr = volume_tp(m, tr, pr);
            double cv = cv_tvp(m, tr, vr, pr), cp = cp_tvp(m, tr, vr, pr);
            EXPECT_LT(eos_dpdv(m, tr, vr), 0) << tr << " " << pr;
            EXPECT_GT(cv, 0) << tr << " " << pr;
            EXPECT_GT(cp, cv) << tr << " " << pr;
            // The right side is recomputed from vr instead of using pr: on a steep liquid
            // isotherm, the rounding in vr alone can shift the pressure noticeably.
            EXPECT_GT(eos_pressure(m, tr * 1.001, vr), eos_pressure(m, tr, vr)) << tr << " " << pr;
        }
}

// Region is also defined in inverse_test.cpp. If both are linked into one program, the two
// definitions have to stay identical, because the type has the same global name in each.
struct Region { const char *name; double tr, pr_over_ps, pr; };

static const Region regions[] = {
    {"cold liquid", 0.45, 5.0, 0},
    {"liquid", 0.7, 3.0, 0},
    {"hot compressed liquid", 0.95, 1.5, 0},
    {"low-pressure vapour", 0.5, 0.2, 0},
    {"vapour", 0.8, 0.5, 0},
    {"near-saturated vapour", 0.9, 0.999, 0},
    {"superheated vapour", 2.0, 0, 0.05},
    {"supercritical dense", 1.05, 0, 2.0},
    {"near the critical isotherm", 1.0001, 0, 1.2},
    {"supercritical", 1.5, 0, 5.0},
    {"hot gas", 4.5, 0, 9.0},
};

static double region_pr(const SubstanceModel &m, const Region &r)
{
    // A nonzero pr wins; otherwise the ratio applies. The "near-saturated vapour" row gives 0.999
    // of the saturation pressure at 0.9, just on the vapour side.
    return r.pr ? r.pr : r.pr_over_ps * sat_pressure(m, r.tr);
}

// (h, s) at (tr, pr) in double.
static void hs_tp(const SubstanceModel &m, double tr, double pr, double *h, double *s,
                  double *v = nullptr)
{
    // The quality or phase marker x is required by the call but dropped. The volume is handed back
    // only on request, for callers that go on to hold it fixed.
    double vr = volume_tp(m, tr, pr), x;
    caloric_tvp_d(m, tr, vr, pr, h, s, &x);
    if (v)
        *v = vr;
}

TEST_P(Prr, CpIsTheSlopeOfEnthalpyAndOfTTimesEntropyAtConstantPressure)
{
    for (const Region &r : regions) {
        double pr = region_pr(m, r);
        if (r.tr < m.tr_min * 1.01 || pr > m.pr_max)
            continue;
        double d = 1e-6 * r.tr, hp, sp, hm, sm, v, h0, s0;
        hs_tp(m, r.tr, pr, &h0, &s0, &v);
        hs_tp(m, r.tr + d, pr, &hp, &sp);
        hs_tp(m, r.tr - d, pr, &hm, &sm);
        double cp, cv, mu, k;
        transport_tvp_d(m, r.tr, v, pr, &cp, &cv, &mu, &k);
        EXPECT_NEAR((hp - hm) / (2 * d) / cp, 1, 1e-6) << r.name;
        EXPECT_NEAR(r.tr * (sp - sm) / (2 * d) / cp, 1, 1e-6) << r.name;
        // cv is the slope of the internal energy at constant volume
        // (of the phase itself: a neighbour at this volume may lie in the dome)
        double pp = eos_pressure(m, r.tr + d, v), pm = eos_pressure(m, r.tr - d, v);
        double zc = prr_of(m).zc;
        double up = enthalpy_tvp(m, r.tr + d, v, pp) - pp * v * zc,
               um = enthalpy_tvp(m, r.tr - d, v, pm) - pm * v * zc;
        EXPECT_NEAR((up - um) / (2 * d) / cv, 1, 1e-6) << r.name;
    }
}

TEST_P(Prr, TheSaturationCurveIsSmoothAndObeysClapeyron)
{
    for (double tr : {0.45, 0.6, 0.75, 0.9, 0.97, 0.995}) {
        if (tr < m.tr_min * 1.01)
            continue;
        double d = 1e-6 * tr;
        double slope = (sat_pressure(m, tr + d) - sat_pressure(m, tr - d)) / (2 * d);
        double vl = sat_liquid_volume(m, tr), vv = sat_vapour_volume(m, tr), ps = sat_pressure(m, tr);
        double hl, sl, hv, sv, x;
        caloric_tvp_d(m, tr, vl, ps, &hl, &sl, &x);
        caloric_tvp_d(m, tr, vv, ps, &hv, &sv, &x);
        // dP/dT = (hv - hl) / (T (vv - vl)), reduced
        EXPECT_NEAR(slope / ((hv - hl) / (tr * (vv - vl) * prr_of(m).zc)), 1, 1e-6) << tr;
        EXPECT_NEAR((hv - hl) / tr, sv - sl, 1e-9 * (sv - sl)) << tr;
    }
}

TEST_P(Prr, AtLowPressureTheGasIsIdealWithTheRecordsCp)
{
    double t77 = 536.67 / m.tc_abs;
    for (double tr : {t77, 1.5, 4.0}) {
        double pr = dmax(1e-9, 2 * m.pr_min);   // departures are of the order of pr
        if (tr < m.tr_min || tr > m.tr_max || (tr < 1 && pr > 0.01 * sat_pressure(m, tr)))
            continue;
        double v = volume_tp(m, tr, pr), tol = 10 * pr / (tr * tr);
        EXPECT_NEAR(prr_of(m).zc * pr * v / tr, 1, tol) << tr;
        double cp, cv, mu, k;
        transport_tvp_d(m, tr, v, pr, &cp, &cv, &mu, &k);
        EXPECT_NEAR(cp - cv, 1, tol) << tr;
        if (tr == t77) {
            // hydrogen's record (Wm rounded to 2.0) lies 0.2 % below what translation and
            // its rotation, freezing out, give at 77 F, which the curve does not go under
            bool h2 = std::string(GetParam().name).rfind("HYDROGEN", 0) == 0;
            EXPECT_NEAR(cp * m.gas_const / GetParam().Cp, 1, h2 ? 3e-3 : tol);
        }
    }
}

TEST_P(Prr, TheCriticalPointIsWhereTheConstantsPutIt)
{
    double vc = critical_volume(m);
    EXPECT_EQ(vc, prr_of(m).vr_crit);
    EXPECT_NEAR(eos_pressure(m, 1, vc), 1, 1e-12);
    double h, s, x;
    caloric_tvp_d(m, 1, vc, 1, &h, &s, &x);
    EXPECT_NEAR(m.h_crit, h, 1e-6 * (1 + std::fabs(h)));
    EXPECT_NEAR(m.s_crit, s, 1e-6 * (1 + std::fabs(s)));
    double d = 1e-4 * vc;
    EXPECT_NEAR(eos_dpdv(m, 1, vc), 0, 1e-10);
    double d2 = (eos_dpdv(m, 1, vc + d) - eos_dpdv(m, 1, vc - d)) / (2 * d);
    EXPECT_NEAR(d2, 0, 1e-6);
    EXPECT_EQ(sat_pressure(m, 1), 1);
    EXPECT_EQ(sat_temperature(m, 1), 1);
    EXPECT_NEAR(sat_pressure(m, 1 - 1e-6), 1, 1e-4);
    EXPECT_NEAR(sat_liquid_volume(m, 1 - 1e-8) / vc, 1, 1e-2);
    EXPECT_NEAR(sat_vapour_volume(m, 1 - 1e-8) / vc, 1, 1e-2);
    EXPECT_GT(eos_dpdv(m, 1.001, vc), -1e-2);
    EXPECT_LT(eos_dpdv(m, 1.001, vc), 0);
}

TEST_P(Prr, EveryInputPairComesBack)
{
    for (const Region &r : regions) {
        double pr = region_pr(m, r);
        if (r.tr < m.tr_min || pr > m.pr_max)
            continue;
        // (T, P) -> v -> (T, v)
        double v = volume_tp(m, r.tr, pr);
        EXPECT_NEAR(volume_tp(m, r.tr, pressure_tv(m, r.tr, v)) / v, 1, 1e-12) << r.name;
        double h, s, x;
        caloric_tvp_d(m, r.tr, v, pr, &h, &s, &x);
        EXPECT_EQ(x, v > prr_of(m).vr_crit ? 1e9 : -1e9) << r.name;
        // (P, h) and (P, s)
        double t2, v2, x2, o;
        state_ph_d(m, pr, h, &t2, &v2, &x2, &o);
        EXPECT_NEAR(t2 / r.tr, 1, 1e-9) << r.name;
        EXPECT_NEAR(v2 / v, 1, 1e-8) << r.name;
        EXPECT_NEAR(o, s, 1e-9 * (1 + std::fabs(s))) << r.name;
        state_ps_d(m, pr, s, &t2, &v2, &x2, &o);
        EXPECT_NEAR(t2 / r.tr, 1, 1e-9) << r.name;
        EXPECT_NEAR(o, h, 1e-9 * (1 + std::fabs(h))) << r.name;
        // the float forms agree to their precision
        float ft, fv, fx, fo;
        state_ph(m, pr, h, &ft, &fv, &fx, &fo);
        EXPECT_NEAR(ft / r.tr, 1, 1e-6) << r.name;
    }
    // (T, x) and (P, x), and (P, h) inside the dome
    for (double tr : {0.5, 0.8, 0.99}) {
        if (tr < m.tr_min)
            continue;
        double ps = sat_pressure(m, tr);
        EXPECT_NEAR(sat_temperature(m, ps) / tr, 1, 1e-12) << tr;
        double vl = sat_liquid_volume(m, tr), vv = sat_vapour_volume(m, tr);
        for (double q : {0.0, 0.3, 1.0}) {
            double vr = vl + q * (vv - vl), h, s, x;
            caloric_tvp_d(m, tr, vr, ps, &h, &s, &x);
            EXPECT_NEAR(x, q, 1e-12) << tr;
            if (q > 0) {
                EXPECT_NEAR(pressure_tv(m, tr, vr) / ps, 1, 1e-12) << tr;
            }
            double t2, v2, x2, o;
            state_ph_d(m, ps, h, &t2, &v2, &x2, &o);
            EXPECT_NEAR(t2 / tr, 1, 1e-9) << tr << " " << q;
            // at the ends, the saturated phase itself may come back as single-phase
            if (!(q == 0 && x2 == -1e9) && !(q == 1 && x2 == 1e9)) {
                EXPECT_NEAR(x2, q, 1e-7) << tr << " " << q;
            }
            state_ps_d(m, ps, s, &t2, &v2, &x2, &o);
            EXPECT_NEAR(t2 / tr, 1, 1e-9) << tr << " " << q;
            EXPECT_NEAR(o, h, 1e-9 * (1 + std::fabs(h))) << tr << " " << q;
        }
    }
}

TEST_P(Prr, TheReferenceStateAndLimitsFollowTheProgramsConvention)
{
    double tz = m.tz_red, pz = sat_pressure(m, tz), vz = sat_liquid_volume(m, tz);
    double h, s, x;
    caloric_tvp_d(m, tz, vz, pz, &h, &s, &x);
    EXPECT_NEAR(h - prr_of(m).zc * pz * vz, 0, 1e-12);   // u = 0
    EXPECT_NEAR(s, 0, 1e-12);
    // 1,500 K or 5 Tc, whichever is higher (hydrogen's is 45 Tc)
    EXPECT_EQ(m.tr_max, (float)dmax(5.0, 2700.0 / m.tc_abs));
    EXPECT_GE(m.tr_max * m.tc_abs / 1.8, 1500 * (1 - 1e-6));
    EXPECT_EQ(m.pr_max, 10);
    EXPECT_GE(m.tr_min, (float)(1.0 / 3.0));
    EXPECT_NEAR(m.pr_min, sat_pressure(m, m.tr_min), 1e-6 * m.pr_min);
    double vl = sat_liquid_volume(m, m.tr_min);
    caloric_tvp_d(m, m.tr_min, vl, m.pr_min, &h, &s, &x);
    EXPECT_NEAR(m.h_min, h, 1e-5 * (1 + std::fabs(h)));
    EXPECT_NEAR(m.s_min, s, 1e-5 * (1 + std::fabs(s)));
    EXPECT_NEAR(m.vc, m.Zc * m.gas_const * m.tc_abs / m.Pc * 777.9 / 144, 1e-6 * m.vc);
}

TEST_P(Prr, TransportIsPositiveAndJoinsTheGasSmoothly)
{
    for (double tr : grid(m.tr_min, m.tr_max, 21, true)) {
        double prev_mu = 0, prev_k = 0, prev_rho = 0;
        double vmin = eos_min_volume(m, tr);
        for (double vr : grid(1e4, vmin * 1.01, 120, true)) {
            double pr = eos_pressure(m, tr, vr);
            if (in_dome(m, tr, vr) || pr > m.pr_max || pr < m.pr_min)
                continue;
            double mu = viscosity_ratio(m, tr, vr, pr), k = conductivity_ratio(m, tr, vr, pr);
            EXPECT_GT(mu, 0) << tr << " " << vr;
            EXPECT_GT(k, 0) << tr << " " << vr;
            // no jump between neighbouring volumes 4 % apart
            if (prev_mu > 0 && 1 / vr / prev_rho < 1.05) {
                EXPECT_NEAR(mu / prev_mu, 1, 0.25) << tr << " " << vr;
                EXPECT_NEAR(k / prev_k, 1, 0.25) << tr << " " << vr;
            }
            prev_mu = mu;
            prev_k = k;
            prev_rho = 1 / vr;
        }
    }
}

TEST_P(Prr, PressureSlopeInTemperatureIsTheDerivativeOfThePressure)
{
    for (double tr : {0.5, 0.8, 1.0, 2.0, 4.5})
        for (double vr : {0.3, 1.0, 3.0, 300.0}) {
            if (eos_pressure(m, tr, vr) == -999.0)
                continue;
            double d = 1e-5 * tr;
            double fd = (eos_pressure(m, tr + d, vr) - eos_pressure(m, tr - d, vr)) / (2 * d);
            EXPECT_NEAR(eos_dpdt(m, tr, vr), fd, 1e-7 * (1 + std::fabs(fd))) << tr << " " << vr;
        }
    EXPECT_EQ(eos_dpdt(m, 0.8, 0.5 * eos_min_volume(m, 0.8)), -999.0);
}

TEST_P(Prr, SoundSpeedIsTheThermodynamicOne)
{
    double tr = 1.5, pr = 2.0, v = volume_tp(m, tr, pr);
    double cp = cp_tvp(m, tr, v, pr), cv = cv_tvp(m, tr, v, pr);
    // The square of the sound speed is -(cp / cv) v² dp/dv in reduced units. The slope is negative
    // in a stable state, so the minus sign makes the result positive.
    double w2 = -(cp / cv) * v * v * eos_dpdv(m, tr, v);
    EXPECT_NEAR(sound_speed(m, tr, v, pr), std::sqrt(w2), 1e-12 * std::sqrt(w2));
    // in the dome, slower than either phase (Wood)
    double t = 0.8, vl = sat_liquid_volume(m, t), vv = sat_vapour_volume(m, t),
           ps = sat_pressure(m, t);
    // Half the mass is vapour. Such a mixture is nearly as compressible as the gas but far denser,
    // which is why it is slower than both.
    double mix = sound_speed(m, t, vl + 0.5 * (vv - vl), ps);
    EXPECT_LT(mix, sound_speed(m, t, vv, ps));
    EXPECT_LT(mix, sound_speed(m, t, vl, ps));
    EXPECT_GT(mix, 0);
}

TEST(PrrFailures, ConstantsTheMethodCannotFitNameTheConstantAndLeaveTheProgramsMethod)
{
    struct Case { Substance s; const char *message; };
    // Boiling points near 3 Tc / 4 with a high critical pressure give acentric factors far
    // above any real substance's.
    const Case cases[] = {
        {make_substance("HIGH-OMEGA", 100, 300, 400, 700, 2000, 0.27f, 0.4f, -0.02f, -0.01f),
         "normal boiling point gives an acentric factor > 1.1"},
        // A critical conductivity below the dense-fluid part alone.
        {make_substance("LOW-KC", 18.0f, 32, 212, 705, 3200, 0.229f, 0.445f, -0.02395f,
                        0.0001f),
         "critical thermal conductivity, Kc below the PR-RACKETT dense-fluid part"},
    };
    for (const Case &c : cases) {
        SubstanceModel m;
        EXPECT_STREQ(model_build(m, c.s, ModelHooks{}, method_find("PR-RACKETT")), c.message)
            << c.s.name;
        SubstanceModel q;
        EXPECT_EQ(model_build(q, c.s, ModelHooks{}, method_find("QUARN")), nullptr) << c.s.name;
        EXPECT_EQ(q.method, method_find("QUARN"));
    }
    // The validation of the nine constants is the same for both methods.
    Substance bad = water();
    bad.Zc = 0.1f;
    SubstanceModel m, q;
    EXPECT_STREQ(model_build(m, bad, ModelHooks{}, method_find("PR-RACKETT")),
                 model_build(q, bad, ModelHooks{}, method_find("QUARN")));
    // Transport scales near the float limit: every viscosity or conductivity would be
    // infinite, so both methods refuse them as a non-finite constant.
    for (float big : {-1e38f, -3.4e38f}) {
        for (int which = 0; which < 2; which++) {
            Substance s = water();
            (which ? s.Kc : s.Dc) = big;
            SubstanceModel pm, qm;
            const char *own = model_build(qm, s, ModelHooks{}, method_find("QUARN"));
            ASSERT_NE(own, nullptr) << big;
            EXPECT_STREQ(model_build(pm, s, ModelHooks{}, method_find("PR-RACKETT")), own)
                << (which ? "Kc " : "Dc ") << big;
        }
    }
}

TEST(PrrFailures, EveryMessageIsAHelpTopic)
{
    std::string text = read_file(QUARN_SOURCE_DIR "/data/QUARN.HLP");
    ASSERT_FALSE(text.empty());
    // The newlines on both sides require the message to fill a whole line of the help text;
    // finding it inside a sentence is not enough.
    for (const char *msg : prr_messages)
        EXPECT_NE(text.find(std::string("\n") + msg + "\n"), std::string::npos) << msg;
}

TEST(PrrBuild, AHeavyFluidKeepsItsLowestTemperatureAtTcOverThree)
{
    // An alcohol heavier than pentanol (acentric factor 0.65): at Tc / 3 its vapour
    // pressure is 4e-10 Pc, where the liquid and middle roots of the cubic lie within
    // 1e-10 of each other.
    Substance s = make_substance("HEAVY-POLAR", 88.15f, 32, 280, 586, 570, 0.26f, 0.43f,
                                 -0.0110f, -0.0050f);
    SubstanceModel m;
    ASSERT_STREQ(model_build(m, s, ModelHooks{}, method_find("PR-RACKETT")), nullptr);
    EXPECT_EQ(m.tr_min, (float)(1.0 / 3.0));
    EXPECT_LT(m.pr_min, 1e-9);
    double tr = m.tr_min, ps = sat_pressure(m, tr);
    double vl = sat_liquid_volume(m, tr), vv = sat_vapour_volume(m, tr);
    double hl, sl, hv, sv, x;
    caloric_tvp_d(m, tr, vl, ps, &hl, &sl, &x);
    caloric_tvp_d(m, tr, vv, ps, &hv, &sv, &x);
    EXPECT_NEAR(hl - tr * sl, hv - tr * sv, 1e-10 * (std::fabs(hv) + tr * std::fabs(sv)));
    EXPECT_NEAR(prr_of(m).zc * ps * vv / tr, 1, 1e-6);
}

TEST(PrrBuild, BreakStopsTheBuild)
{
    ModelHooks h{};
    h.poll_key = [] { return 1; };
    SubstanceModel m;
    EXPECT_STREQ(model_build(m, water(), h, method_find("PR-RACKETT")), "BREAK detected at keyboard");
}

TEST(PrrBuild, AViewKeptAcrossRebuildsGivesTheNewRecordsStates)
{
    SubstanceModel m;
    ASSERT_EQ(model_build(m, water(), ModelHooks{}, method_find("PR-RACKETT")), nullptr);
    ModelEval view(m);
    double before = sat_liquid_volume(view, 0.7);
    Substance other = water();
    other.Zc = 0.25f;   // a new translation, the same alpha function
    ASSERT_EQ(model_build(m, other, ModelHooks{}, method_find("PR-RACKETT")), nullptr);
    SubstanceModel fresh;
    ASSERT_EQ(model_build(fresh, other, ModelHooks{}, method_find("PR-RACKETT")), nullptr);
    EXPECT_EQ(sat_liquid_volume(view, 0.7), sat_liquid_volume(fresh, 0.7));
    EXPECT_NE(sat_liquid_volume(view, 0.7), before);
}

// The associated liquids' conductivity: the share follows the liquid's hydrogen bonding
// (its excess entropy of vaporization), not its polarity or its size.
TEST(PrrTransport, OnlyTheHydrogenBondedLiquidsTakeTheAssociatedConductivity)
{
    const struct { Substance s; double lo, hi; } cases[] = {
        {water(), 0.4, 1},   {methanol(), 0.4, 1}, {n_decane(), 0, 0},
        {r134a(), 0, 0},     {nitrogen(), 0, 0},   {hydrogen(), 0, 0},
    };
    for (const auto &c : cases) {
        SubstanceModel m;
        ASSERT_EQ(model_build(m, c.s, ModelHooks{}, method_find("PR-RACKETT")), nullptr);
        EXPECT_GE(prr_of(m).cond_assoc, c.lo) << c.s.name;
        EXPECT_LE(prr_of(m).cond_assoc, c.hi) << c.s.name;
    }
}

// Along the saturated liquid the conductivity falls smoothly through the range where the
// associated share fades out (tr 0.8 to 0.98), and liquid water at 300 K is near its
// 0.610 W/(m K) (the nonpolar correlation alone gave 1.54).
TEST(PrrTransport, TheAssociatedLiquidsConductivityIsSmoothAndNearWaters)
{
    for (const Substance &s : {water(), methanol()}) {
        SubstanceModel m;
        ASSERT_EQ(model_build(m, s, ModelHooks{}, method_find("PR-RACKETT")), nullptr);
        double prev = 0;
        for (double tr = 0.7; tr < 0.985; tr += 0.0025) {
            double vl = sat_liquid_volume(m, tr) * (1 - 1e-9);
            double k = conductivity_ratio(m, tr, vl, sat_pressure(m, tr));
            ASSERT_GT(k, 0) << s.name << " " << tr;
            if (prev > 0) {
                EXPECT_LT(k, prev * 1.01) << s.name << " " << tr;
                EXPECT_GT(k, prev * 0.96) << s.name << " " << tr;
            }
            prev = k;
        }
    }
    SubstanceModel m;
    ASSERT_EQ(model_build(m, water(), ModelHooks{}, method_find("PR-RACKETT")), nullptr);
    double tr = 300 * 1.8 / m.tc_abs, pr = 1.01325e5 / 6894.757 / m.Pc;
    double v = volume_tp(m, tr, pr);
    double k = conductivity_ratio(m, tr, v, pr) * m.cond_scale / 0.5777893;
    EXPECT_GT(k, 0.61 * 0.75);
    EXPECT_LT(k, 0.61 * 1.25);
}

// The saturated liquid's viscosity below T/Tc = 0.76 follows the friction theory from the
// equation's own pressures: it rises steadily as the liquid cools, without a jump or a
// corner where it takes over from Letsou and Stiel's correlation, and liquid water at
// 300 K is near its 0.853 mPa s (the correlation continued in Andrade's form gave 1.63).
TEST(PrrTransport, TheColdLiquidsViscosityIsSmoothAcrossItsJoinAndNearWaters)
{
    for (const Substance &s : {water(), methanol(), n_decane(), r134a(), nitrogen()}) {
        SubstanceModel m;
        ASSERT_EQ(model_build(m, s, ModelHooks{}, method_find("PR-RACKETT")), nullptr);
        auto ln_mu = [&](double tr) {
            double vl = sat_liquid_volume(m, tr) * (1 - 1e-9);
            return std::log(viscosity_ratio(m, tr, vl, sat_pressure(m, tr)));
        };
        const double h = 0.005;
        double lo = (double)m.tr_min + h;
        double prev_slope = 0;
        for (double tr = lo; tr < 0.9; tr += h) {
            double slope = (ln_mu(tr + h) - ln_mu(tr)) / h;
            ASSERT_LT(slope, 0) << s.name << " " << tr;
            if (tr > lo) {
                EXPECT_NEAR(slope, prev_slope, 0.25 * std::fabs(prev_slope)) << s.name << " " << tr;
            }
            prev_slope = slope;
        }
    }
    SubstanceModel m;
    ASSERT_EQ(model_build(m, water(), ModelHooks{}, method_find("PR-RACKETT")), nullptr);
    double tr = 300 * 1.8 / m.tc_abs, pr = 1.01325e5 / 6894.757 / m.Pc;
    double v = volume_tp(m, tr, pr);
    double mu = viscosity_ratio(m, tr, v, pr) * m.visc_scale / 2419.0883;   // Pa s
    EXPECT_GT(mu, 0.853e-3 * 0.85);
    EXPECT_LT(mu, 0.853e-3 * 1.15);
}

// Along the saturated liquid of every bundled record, from the lowest temperature to the
// critical point, the viscosity falls as the liquid warms, and both transport properties
// stay positive and finite there and over the whole range of states outside the dome
// (the compressed liquid to the smallest volume the equation allows, the hot gas to the
// highest temperature): no join of the liquid forms lets them rise or break.
TEST(PrrTransport, EveryRecordsSaturatedLiquidThinsAsItWarms)
{
    for (const DataLine &r : bundled_records()) {
        SubstanceModel m;
        ASSERT_EQ(model_build(m, r.s, ModelHooks{}, method_find("PR-RACKETT")), nullptr)
            << r.s.name;
        double prev = HUGE_VAL;
        for (double tr = (double)m.tr_min; tr < 0.9995; tr += 0.002) {
            double vl = sat_liquid_volume(m, tr) * (1 - 1e-9), pr = sat_pressure(m, tr);
            double mu = viscosity_ratio(m, tr, vl, pr), k = conductivity_ratio(m, tr, vl, pr);
            ASSERT_TRUE(std::isfinite(mu) && mu > 0) << r.s.name << " " << tr;
            ASSERT_TRUE(std::isfinite(k) && k > 0) << r.s.name << " " << tr;
            ASSERT_LT(mu, prev) << r.s.name << " " << tr;
            prev = mu;
        }
        for (double tr : grid(m.tr_min, m.tr_max, 13, true))
            for (double vr : grid(eos_min_volume(m, tr) * 1.001, 1e4, 25, true)) {
                if (in_dome(m, tr, vr))
                    continue;
                double pr = eos_pressure(m, tr, vr);
                double mu = viscosity_ratio(m, tr, vr, pr), k = conductivity_ratio(m, tr, vr, pr);
                ASSERT_TRUE(std::isfinite(mu) && mu > 0) << r.s.name << " " << tr << " " << vr;
                ASSERT_TRUE(std::isfinite(k) && k > 0) << r.s.name << " " << tr << " " << vr;
            }
    }
}

// Near Tc the saturated liquid's viscosity passes from Letsou and Stiel's form to the
// residual form in density (tr 0.9 to 0.98): ln mu keeps a slope that changes steadily
// between neighbouring steps, with no jump or corner at either end of the blend.
TEST(PrrTransport, TheNearCriticalViscosityJoinsWithoutACorner)
{
    for (const Substance &s : {water(), methanol(), n_decane(), r134a(), nitrogen(), hydrogen()}) {
        SubstanceModel m;
        ASSERT_EQ(model_build(m, s, ModelHooks{}, method_find("PR-RACKETT")), nullptr);
        auto ln_mu = [&](double tr) {
            double vl = sat_liquid_volume(m, tr) * (1 - 1e-9);
            return std::log(viscosity_ratio(m, tr, vl, sat_pressure(m, tr)));
        };
        const double h = 0.0025;
        double prev_slope = 0;
        // to just past the blend's end; beyond, the slope steepens with the density's own
        // as the critical point nears
        for (double tr = 0.85; tr < 0.981; tr += h) {
            double slope = (ln_mu(tr + h) - ln_mu(tr)) / h;
            ASSERT_LT(slope, 0) << s.name << " " << tr;
            if (prev_slope != 0) {
                EXPECT_NEAR(slope, prev_slope, 0.2 * std::fabs(prev_slope)) << s.name << " " << tr;
            }
            prev_slope = slope;
        }
    }
}

// The quantum correction of the liquid's conductivity: against the same model with it
// taken out, liquid hydrogen at Tc / 2 loses more than a third, neon (Lambda* 0.59) up to
// a tenth near its triple point, nitrogen and the heavier molecules nothing that shows;
// at the critical point, where the constants already hold the quantum fluid's own, it
// vanishes for all.
TEST(PrrTransport, TheQuantumCorrectionActsOnLightMoleculesOnly)
{
    Substance neon{};
    for (const DataLine &r : bundled_records())
        if (std::string(r.s.name) == "NEON")
            neon = r.s;
    ASSERT_STREQ(neon.name, "NEON");
    const struct { Substance s; double tr, lo, hi; } cases[] = {
        {hydrogen(), 0.5, 0.35, 0.6},  {neon, 0.6, 0.88, 0.96},      {nitrogen(), 0.55, 0.97, 1},
        {water(), 0.45, 0.99, 1},      {n_decane(), 0.45, 0.999, 1}, {hydrogen(), 0.999, 0.999, 1},
    };
    for (const auto &c : cases) {
        SubstanceModel m;
        ASSERT_EQ(model_build(m, c.s, ModelHooks{}, method_find("PR-RACKETT")), nullptr);
        SubstanceModel classical = m;
        prr_of(classical).quantum = 0;
        double vl = sat_liquid_volume(m, c.tr) * (1 - 1e-9), pr = sat_pressure(m, c.tr);
        double ratio = conductivity_ratio(m, c.tr, vl, pr) / conductivity_ratio(classical, c.tr, vl, pr);
        EXPECT_GE(ratio, c.lo) << c.s.name << " " << c.tr;
        EXPECT_LE(ratio, c.hi) << c.s.name << " " << c.tr;
    }
}
