// The PR-RACKETT method's fitted saturation curve against its definition, equal
// fugacities solved from the equation of state, over every bundled record.
#include "model/prr_internal.h"
#include "substances.h"
#include <cmath>
#include <gtest/gtest.h>
#include <string>

static double rel(double a, double b)
{
    return std::fabs(a - b) / std::fabs(b);
}

// The definition at tr, started well away from the fit's pressure so that the solve
// owes nothing to it.
static PrrSat solved(const SubstanceModel &m, double tr, double lnpr_near)
{
    PrrSat s;
    const ModelEval e(m);
    EXPECT_TRUE(prr_sat_solve_t(e, tr, lnpr_near * 1.2 - 0.1, &s)) << tr;
    return s;
}

static Substance n_butane()
{
    return make_substance("N-BUTANE", 58.1f, -40, 31, 306, 551, 0.274f, 0.405f, -0.01790f,
                          -0.00948f);
}

static PrrSat fitted(const SubstanceModel &m, double tr)
{
    PrrSat s;
    const ModelEval e(m);
    EXPECT_TRUE(prr_sat_t(e, tr, &s)) << tr;
    return s;
}

// Temperatures from tr_min to 1 - 1e-6: even in tau = sqrt(1 - tr) and in tr, the ends of
// every piece of the fit and a hair either side of them.
static std::vector<double> temperatures(const SubstanceModel &m)
{
    std::vector<double> t;
    const PrrSatFit &f = prr_of(m).sat_fit;
    const double top = 1 - 1e-6;
    for (int i = 0; i <= 60; i++) {
        double tau = 1e-3 + (f.tau_max - 1e-3) * i / 60.0;
        t.push_back(1 - tau * tau);
        t.push_back(m.tr_min + (top - m.tr_min) * i / 60.0);
    }
    for (double tau : f.tau_edge)
        for (double d : {-1e-9, 0.0, 1e-9}) {
            double tr = 1 - (tau + d) * (tau + d);
            if (tr >= m.tr_min && tr <= top)
                t.push_back(tr);
        }
    return t;
}

TEST(PrrSaturationFit, PressureAndBothVolumesAreTheSolvedEquilibriumsOverEveryRecord)
{
    int records = 0;
    for (const DataLine &r : bundled_records()) {
        SubstanceModel m;
        ASSERT_EQ(model_build(m, r.s, ModelHooks{}, method_find("PR-RACKETT")), nullptr) << r.s.name;
        for (double tr : temperatures(m)) {
            PrrSat f = fitted(m, tr), s = solved(m, tr, f.lnpr);
            ASSERT_LT(rel(std::exp(f.lnpr), std::exp(s.lnpr)), 1e-10) << r.s.name << " " << tr;
            ASSERT_LT(rel(f.wl, s.wl), 1e-10) << r.s.name << " " << tr;
            ASSERT_LT(rel(f.wv, s.wv), 1e-10) << r.s.name << " " << tr;
        }
        records++;
    }
    EXPECT_GT(records, 400);
}

// Within 1e-6 of Tc the volumes hang on the pressure through an all but flat isotherm,
// and any two ways of solving differ in them by more than 1e-10; what defines the state
// is still sharp there: the equation's pressure at both volumes, and equal fugacities.
TEST(PrrSaturationFit, NearTheCriticalPointTheFitMeetsTheEquilibriumConditions)
{
    for (const Substance &sub : {water(), r134a(), nitrogen()}) {
        SubstanceModel m;
        ASSERT_EQ(model_build(m, sub, ModelHooks{}, method_find("PR-RACKETT")), nullptr);
        const ModelEval e(m);
        double sh = prr_of(m).shift;
        for (double tau = 1e-3; tau > 3e-5; tau /= 1.5) {
            double tr = 1 - tau * tau;
            PrrSat f = fitted(m, tr);
            double p = std::exp(f.lnpr);
            ASSERT_LT(f.wl, f.wv) << sub.name << " " << tr;
            EXPECT_NEAR(prr_pressure_w(e, tr, f.wl) / p, 1, 1e-12) << sub.name << " " << tr;
            EXPECT_NEAR(prr_pressure_w(e, tr, f.wv) / p, 1, 1e-12) << sub.name << " " << tr;
            EXPECT_NEAR(prr_lnphi_z(e, tr, p, (f.wl + sh) * p / tr),
                        prr_lnphi_z(e, tr, p, (f.wv + sh) * p / tr), 1e-13)
                << sub.name << " " << tr;
            // and its pressure is the solved one
            EXPECT_LT(rel(p, std::exp(solved(m, tr, f.lnpr).lnpr)), 1e-12) << sub.name;
        }
    }
}

TEST(PrrSaturationFit, SaturationAtPressureInvertsTheCurveAndIsTheSolvedOne)
{
    for (const Substance &sub : {water(), r134a(), nitrogen(), n_butane()}) {
        SubstanceModel m;
        ASSERT_EQ(model_build(m, sub, ModelHooks{}, method_find("PR-RACKETT")), nullptr);
        for (double tr : temperatures(m)) {
            double pr = sat_pressure(m, tr);
            PrrSat at_p;
            const ModelEval e(m);
            ASSERT_TRUE(prr_sat_p(e, std::log(pr), &at_p));
            EXPECT_NEAR(at_p.tr, tr, 1e-13) << sub.name << " " << tr;
            // the equilibrium at that temperature has that pressure
            EXPECT_LT(rel(std::exp(solved(m, at_p.tr, at_p.lnpr).lnpr), pr), 1e-10) << tr;
            EXPECT_LT(rel(at_p.wl, fitted(m, at_p.tr).wl), 1e-12) << tr;
        }
        // the lowest pressure (a 4-byte real) is the lowest temperature's
        EXPECT_NEAR(sat_temperature(m, m.pr_min), m.tr_min, 1e-8) << sub.name;
        EXPECT_EQ(sat_temperature(m, m.pr_min * 0.999), m.tr_min) << sub.name;
    }
}

TEST(PrrSaturationFit, BelowTheFittedRangeTheStateIsSolved)
{
    SubstanceModel m;
    ASSERT_EQ(model_build(m, water(), ModelHooks{}, method_find("PR-RACKETT")), nullptr);
    double tr = m.tr_min * 0.97;
    PrrSat f = fitted(m, tr), s = solved(m, tr, f.lnpr);
    EXPECT_LT(rel(f.wv, s.wv), 1e-12);
    EXPECT_LT(f.lnpr, std::log(m.pr_min));
}

