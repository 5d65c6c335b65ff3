#include "substances.h"
#include "services/selection.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

struct Roots { double x1, y1, x2, y2, x3, y3; };

static Roots roots(double p, double q, double r)
{
    Roots o;
    cubic_roots(p, q, r, &o.x1, &o.y1, &o.x2, &o.y2, &o.x3, &o.y3);
    return o;
}

TEST(CubicRoots, ThreeRealRootsComeSortedAscending)
{
    Roots r = roots(-6, 11, -6);   // (x-1)(x-2)(x-3)
    EXPECT_NEAR(r.x1, 1, 1e-12);
    EXPECT_NEAR(r.x2, 2, 1e-12);
    EXPECT_NEAR(r.x3, 3, 1e-12);
    EXPECT_EQ(r.y1, 0);
    EXPECT_EQ(r.y2, 0);
    EXPECT_EQ(r.y3, 0);
    Roots s = roots(-1, -4, 4);    // (x-2)(x+2)(x-1): roots not in trig order
    EXPECT_NEAR(s.x1, -2, 1e-12);
    EXPECT_NEAR(s.x2, 1, 1e-12);
    EXPECT_NEAR(s.x3, 2, 1e-12);
}

TEST(CubicRoots, OneRealRootFirstThenTheConjugatePair)
{
    Roots r = roots(0, 1, 0);      // x^3 + x
    EXPECT_NEAR(r.x1, 0, 1e-12);
    EXPECT_EQ(r.y1, 0);
    EXPECT_NEAR(r.x2, 0, 1e-12);
    EXPECT_NEAR(r.x3, 0, 1e-12);
    EXPECT_NEAR(r.y2, 1, 1e-12);
    EXPECT_NEAR(r.y3, -1, 1e-12);
    Roots s = roots(-1, 1, -1);    // (x-1)(x^2+1)
    EXPECT_NEAR(s.x1, 1, 1e-12);
    EXPECT_NEAR(std::fabs(s.y2), 1, 1e-12);
    EXPECT_EQ(s.y2, -s.y3);
}

TEST(CubicRoots, AllZeroCoefficientsGiveThreeZeroRoots)
{
    Roots r = roots(0, 0, 0);
    EXPECT_EQ(r.x1, 0);
    EXPECT_EQ(r.x2, 0);
    EXPECT_EQ(r.x3, 0);
    EXPECT_EQ(r.y1, 0);
    EXPECT_EQ(r.y2, 0);
    EXPECT_EQ(r.y3, 0);
}

TEST(CubicRoots, ZeroDiscriminantTakesTheTrigonometricBranch)
{
    Roots r = roots(0, -3, 2);     // (x-1)^2 (x+2): the discriminant is exactly 0
    EXPECT_NEAR(r.x1, -2, 1e-12);
    EXPECT_NEAR(r.x2, 1, 1e-7);
    EXPECT_NEAR(r.x3, 1, 1e-7);
    EXPECT_EQ(r.y1, 0);
    EXPECT_EQ(r.y2, 0);
    EXPECT_EQ(r.y3, 0);
}

class EosFit : public testing::TestWithParam<Substance> {
protected:
    void SetUp() override { ASSERT_EQ(build_bare(GetParam()), nullptr); }
};

TEST_P(EosFit, CriticalPointIsReproduced)
{
    EXPECT_NEAR(eos_pressure(model, 1, 1), 1, 1e-6);
    EXPECT_NEAR(eos_dpdv(model, 1, 1), 0, 1e-5);
    EXPECT_EQ(eos_a(model, 1), (double)quarn_of(model).eos_a_coef);
    EXPECT_EQ(eos_c(model, 1), (double)quarn_of(model).eos_c_coef);
    EXPECT_EQ(eos_b(model, 0.7), (double)quarn_of(model).eos_b_coef);
    EXPECT_EQ(eos_b_energy(model, 0.7), 0);
}

TEST_P(EosFit, CriticalIsothermHasAnInflexionAtTheCriticalVolume)
{
    // both sides of vr = 1 fall: no loop on the critical isotherm near the point
    EXPECT_LT(eos_dpdv(model, 1, 0.95), 0);
    EXPECT_LT(eos_dpdv(model, 1, 1.05), 0);
    double d2 = (eos_dpdv(model, 1, 1.001) - eos_dpdv(model, 1, 0.999)) / 0.002;
    EXPECT_NEAR(d2, 0, 0.05);
}

TEST_P(EosFit, EqualAreaPressureAtTheBoilingPointIsOneAtmosphere)
{
    double tb = reduced_tb(GetParam()), pb = 14.696 / GetParam().Pc;
    double a = eos_a(model, tb), b = eos_b(model, tb), c = eos_c(model, tb);
    double vl = Vs(model, tb, pb, a, b, c, 1), vv = Vs(model, tb, pb, a, b, c, 0);
    double pm = (tb * std::log((vv - b) / (vl - b)) +
                 (a / c) * std::log((vv + c) * vl / (vv * (vl + c)))) /
                model.Zc / (vv - vl);
    EXPECT_NEAR(pm / pb, 1, 1e-4);
    EXPECT_NEAR(sat_pressure(model, tb) / pb, 1, 1e-3);
}

TEST_P(EosFit, EnergyTermsMatchTheirDefinitions)
{
    double tr = 0.8, h = 1e-6;
    double a = eos_a(model, tr), c = eos_c(model, tr);
    double dadt = (eos_a(model, tr + h) - eos_a(model, tr - h)) / (2 * h);
    double dcdt = (eos_c(model, tr + h) - eos_c(model, tr - h)) / (2 * h);
    EXPECT_NEAR(eos_a_energy(model, tr), (a - tr * dadt) / c, 1e-6);
    EXPECT_NEAR(eos_c_energy(model, tr), a * tr * dcdt / c, 1e-6);
}

// Every power of tr is its own pow: powers one apart are not derived from each other.
TEST_P(EosFit, TemperatureFunctionsTakeEachPowerWithPow)
{
    double a0 = quarn_of(model).eos_a_coef, m = quarn_of(model).eos_c_coef, n = quarn_of(model).eos_c_exp, w = model.omega;
    double f = 49.0 * w / 60.0;
    for (double tr : {0.35, 0.61, 0.97, 1.7, 4.9}) {
        double a = a0 * ((1 - f) * std::pow(tr, -0.6) + f * std::pow(tr, -2.6));
        double c = m * ((1 - f) * std::pow(tr, n - 0.6) + f * std::pow(tr, n - 2.6));
        double dadt = a0 * ((1 - f) * (-0.6) * std::pow(tr, -1.6) -
                            (127.4 * w / 60.0) * std::pow(tr, -3.6));
        double dcdt = m * ((1 - f) * (n - 0.6) * std::pow(tr, n - 1.6) +
                           f * (n - 2.6) * std::pow(tr, n - 3.6));
        EXPECT_EQ(eos_a(model, tr), a) << tr;
        EXPECT_EQ(eos_c(model, tr), c) << tr;
        EXPECT_EQ(eos_a_energy(model, tr), (a - tr * dadt) / c) << tr;
        EXPECT_EQ(eos_c_energy(model, tr), a * tr * dcdt / c) << tr;
    }
}

// The pressure's temperature derivative is the slope of the pressure itself, liquid, gas
// and dense fluid alike, and outside the domain the marker.
TEST_P(EosFit, PressureSlopeInTemperatureIsTheDerivativeOfThePressure)
{
    for (double tr : {0.5, 0.8, 1.0, 2.0, 4.5})
        for (double vr : {0.45, 1.0, 3.0, 300.0}) {
            if (eos_pressure(model, tr, vr) == -999.0)
                continue;
            double d = 1e-5 * tr;
            double fd = (eos_pressure(model, tr + d, vr) - eos_pressure(model, tr - d, vr)) /
                        (2 * d);
            EXPECT_NEAR(eos_dpdt(model, tr, vr), fd, 1e-7 * (1 + std::fabs(fd)))
                << tr << " " << vr;
        }
    EXPECT_EQ(eos_dpdt(model, 0.8, 0.5 * quarn_of(model).eos_b_coef), -999.0);
}

TEST_P(EosFit, VolumeRootsSolveTheEquationOfState)
{
    double tr = 0.7, pr = sat_pressure(model, tr);
    double a = eos_a(model, tr), b = eos_b(model, tr), c = eos_c(model, tr);
    double vl = Vs(model, tr, pr, a, b, c, 1), vv = Vs(model, tr, pr, a, b, c, 0);
    EXPECT_LT(vl, 1);
    EXPECT_GT(vv, 1);
    EXPECT_NEAR(eos_pressure(model, tr, vl), pr, 1e-5 * pr + 1e-9);
    EXPECT_NEAR(eos_pressure(model, tr, vv), pr, 1e-5 * pr + 1e-9);
    EXPECT_LT(eos_dpdv(model, tr, vl), 0);
    EXPECT_LT(eos_dpdv(model, tr, vv), 0);
}

INSTANTIATE_TEST_SUITE_P(Substances, EosFit, testing::Values(water(), r134a(), nitrogen()),
                         [](const testing::TestParamInfo<Substance> &i) {
                             return std::string(i.param.name);
                         });

TEST(Eos, OutsideTheDomainIsMarked)
{
    ASSERT_EQ(build_bare(water()), nullptr);
    double b = eos_b(model, 1);
    EXPECT_EQ(eos_pressure(model, 1, b), -999.0);
    EXPECT_EQ(eos_pressure(model, 1, b / 2), -999.0);
    EXPECT_EQ(eos_pressure(model, 0, 1), -999.0);
    EXPECT_EQ(eos_pressure(model, -1, 1), -999.0);
    EXPECT_EQ(eos_dpdv(model, 1, b), -999.0);
    EXPECT_EQ(eos_dpdv(model, 0, 1), -999.0);
    EXPECT_NE(eos_pressure(model, 1, eos_min_volume(model, 1)), -999.0);
    EXPECT_DOUBLE_EQ(eos_min_volume(model, 0.5), 1.0001 * b);
}

TEST(Eos, PressureFollowsTheEquation)
{
    ASSERT_EQ(build_bare(r134a()), nullptr);
    double tr = 1.3, vr = 2.5;
    double want = (tr / (vr - eos_b(model, tr)) - eos_a(model, tr) / (vr * (vr + eos_c(model, tr)))) / model.Zc;
    EXPECT_DOUBLE_EQ(eos_pressure(model, tr, vr), want);
    // the volume derivative agrees with a central difference (to the float squares)
    double h = 1e-5;
    double fd = (eos_pressure(model, tr, vr + h) - eos_pressure(model, tr, vr - h)) / (2 * h);
    EXPECT_NEAR(eos_dpdv(model, tr, vr), fd, 1e-5 * std::fabs(fd));
}

TEST(Eos, TermsFollowACoefficientChange)
{
    ASSERT_EQ(build_bare(water()), nullptr);
    double c1 = eos_c(model, 0.6);
    float saved = quarn_of(model).eos_c_exp;
    quarn_of(model).eos_c_exp = saved + 0.5f;
    double c2 = eos_c(model, 0.6);
    quarn_of(model).eos_c_exp = saved;
    EXPECT_NE(c1, c2);
    EXPECT_EQ(eos_c(model, 0.6), c1);
}

TEST(Vs, SingleRealRootFallsBackToBisectionWithinBounds)
{
    ASSERT_EQ(build_bare(water()), nullptr);
    // far above the saturation pressure only the liquid root is real
    double tr = 0.6, a = eos_a(model, tr), b = eos_b(model, tr), c = eos_c(model, tr);
    double pr = 5;
    double vl = Vs(model, tr, pr, a, b, c, 1);
    EXPECT_GT(vl, eos_min_volume(model, tr));
    EXPECT_LT(vl, 1);
    double vv = Vs(model, tr, pr, a, b, c, 0);
    EXPECT_GE(vv, 1);
    EXPECT_LE(vv, model.vr_max);
    // far below it only the vapour root is real
    double pv = 1e-6;
    double v2 = Vs(model, tr, pv, a, b, c, 1);
    EXPECT_GT(v2, eos_min_volume(model, tr));
    EXPECT_LT(v2, 1);
    double v3 = Vs(model, tr, pv, a, b, c, 0);
    EXPECT_NEAR(model.Zc * pv * v3 / tr, 1, 1e-3);
}

static void fatal_to_stderr(const char *message)
{
    std::fprintf(stderr, "fatal: %s\n", message);
    std::exit(3);
}

TEST(VsDeathTest, CallOutsideTheDomeEndsTheProgram)
{
    ASSERT_EQ(build_bare(water()), nullptr);
    double a = eos_a(model, 1), b = eos_b(model, 1), c = eos_c(model, 1);
    ModelHooks h{};
    h.fatal = fatal_to_stderr;
    const ModelEval with_hook(model, &h);
    EXPECT_EXIT(Vs(with_hook, 1.0, 0.5, a, b, c, 1), testing::ExitedWithCode(3),
                "fatal: illegal call to Vs");
    EXPECT_EXIT(Vs(with_hook, 0.0, 0.5, a, b, c, 0), testing::ExitedWithCode(3),
                "fatal: illegal call to Vs");
    EXPECT_DEATH(Vs(model, 1.5, 0.5, a, b, c, 1), "");
}

static void fatal_that_returns(const char *) {}

TEST(VsDeathTest, AFatalHookThatReturnsStillEndsTheProgram)
{
    ASSERT_EQ(build_bare(water()), nullptr);
    ModelHooks h{};
    h.fatal = fatal_that_returns;
    EXPECT_DEATH(Vs(ModelEval(model, &h), 2.0, 0.5, 1, 0.1, 1, 1), "");
}
