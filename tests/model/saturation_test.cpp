#include "substances.h"
#include "services/selection.h"
#include <cmath>
#include <gtest/gtest.h>

static double cubic(double u)
{
    return 2 - u + 0.5 * u * u - 0.25 * u * u * u;
}

TEST(Spline, ReproducesACubicExactly)
{
    // The end conditions match the third derivative of the cubic through the end
    // points, so cubic data give back the cubic itself.
    float x[7] = {0, 0.5f, 1, 1.75f, 2.5f, 3, 4};
    float y[7];
    for (int i = 0; i < 7; i++)
        y[i] = (float)cubic(x[i]);
    SplineCoef c[7];
    ASSERT_EQ(spline_fit(x, y, 7, c), 0);
    for (double u = 0; u <= 4; u += 0.125) {
        EXPECT_NEAR(spline_eval(x, y, 7, c, u, 0), cubic(u), 2e-5) << u;
        EXPECT_NEAR(spline_eval(x, y, 7, c, u, 1), -1 + u - 0.75 * u * u, 2e-4) << u;
        EXPECT_NEAR(spline_eval(x, y, 7, c, u, 2), 1 - 1.5 * u, 2e-3) << u;
    }
    EXPECT_NEAR(spline_eval(x, y, 7, c, 1.2, 3), -1.5, 1e-2);
}

TEST(Spline, ExtrapolatesWithTheEndIntervals)
{
    float x[5] = {0, 1, 2, 3, 4};
    float y[5];
    for (int i = 0; i < 5; i++)
        y[i] = (float)cubic(x[i]);
    SplineCoef c[5];
    ASSERT_EQ(spline_fit(x, y, 5, c), 0);
    EXPECT_NEAR(spline_eval(x, y, 5, c, 5, 0), cubic(5), 1e-3);
    EXPECT_NEAR(spline_eval(x, y, 5, c, -1, 0), cubic(-1), 1e-3);
    // beyond the last node the last node's own coefficients are used
    double t = 5 - x[4];
    double want = y[4] + t * (c[4].b + t * (c[4].c + t * c[4].d));
    EXPECT_DOUBLE_EQ(spline_eval(x, y, 5, c, 5, 0), want);
}

TEST(Spline, TwoNodesGiveAStraightLine)
{
    float x[2] = {1, 3}, y[2] = {2, 6};
    SplineCoef c[2];
    ASSERT_EQ(spline_fit(x, y, 2, c), 0);
    EXPECT_EQ(c[0].b, 2);
    EXPECT_EQ(c[1].b, 2);
    EXPECT_EQ(c[0].c, 0);
    EXPECT_EQ(c[1].d, 0);
    EXPECT_DOUBLE_EQ(spline_eval(x, y, 2, c, 2, 0), 4);
    EXPECT_DOUBLE_EQ(spline_eval(x, y, 2, c, 10, 0), 20);
    EXPECT_DOUBLE_EQ(spline_eval(x, y, 2, c, 2, 1), 2);
}

TEST(Spline, ThreeNodesAreAccepted)
{
    float x[3] = {0, 1, 2}, y[3] = {0, 1, 4};
    SplineCoef c[3];
    ASSERT_EQ(spline_fit(x, y, 3, c), 0);
    for (int i = 0; i < 3; i++)
        EXPECT_NEAR(spline_eval(x, y, 3, c, x[i], 0), y[i], 1e-6);
}

TEST(Spline, StatusCodes)
{
    float x[4] = {0, 1, 2, 3}, y[4] = {0, 1, 2, 3};
    SplineCoef c[4];
    EXPECT_EQ(spline_fit(x, y, 0, c), 1);
    EXPECT_EQ(spline_fit(x, y, 1, c), 1);
    EXPECT_EQ(spline_fit(x, y, 5462, c), 2);
    EXPECT_EQ(spline_eval(x, y, 1, c, 0.5, 0), 0);
    EXPECT_EQ(spline_eval(x, y, 5462, c, 0.5, 0), 0);
}

TEST(Spline, RepeatedOrDecreasingNodesAreRefusedUntouched)
{
    float rep[4] = {0, 1, 1, 2}, dec[4] = {0, 2, 1, 3}, y[4] = {0, 1, 2, 3};
    SplineCoef c[4];
    for (auto &k : c)
        k = SplineCoef{7, 8, 9};
    EXPECT_EQ(spline_fit(rep, y, 4, c), 3);
    EXPECT_EQ(spline_fit(dec, y, 4, c), 3);
    for (auto &k : c) {
        EXPECT_EQ(k.b, 7);
        EXPECT_EQ(k.c, 8);
        EXPECT_EQ(k.d, 9);
    }
}

TEST(Spline, LargeTablesAreSearchedWithinFourteenHalvings)
{
    enum { N = 5000 };
    static float x[N], y[N];
    static SplineCoef c[N];
    for (int i = 0; i < N; i++) {
        x[i] = (float)i;
        y[i] = (float)(0.5 * i);
    }
    ASSERT_EQ(spline_fit(x, y, N, c), 0);
    EXPECT_NEAR(spline_eval(x, y, N, c, 4321.5, 0), 2160.75, 1e-2);
    EXPECT_NEAR(spline_eval(x, y, N, c, 0.25, 0), 0.125, 1e-3);
    // the largest table: 14 halvings still find every interval
    enum { M = 5461 };
    static float xm[M], ym[M];
    static SplineCoef cm[M];
    for (int i = 0; i < M; i++) {
        xm[i] = (float)i;
        ym[i] = 1;
    }
    ASSERT_EQ(spline_fit(xm, ym, M, cm), 0);
    for (double u = 0.5; u < M - 1; u += 1)
        ASSERT_NEAR(spline_eval(xm, ym, M, cm, u, 0), 1, 1e-4) << u;
}

class Saturation : public testing::TestWithParam<Substance> {
protected:
    void SetUp() override { ASSERT_EQ(build_bare(GetParam()), nullptr); }
};

TEST_P(Saturation, TableIsMonotonicAndEndsAtTheCriticalPoint)
{
    EXPECT_EQ(quarn_of(model).sat_tr[0], model.tr_min);
    EXPECT_EQ(quarn_of(model).sat_tr[49], 1);
    EXPECT_EQ(quarn_of(model).sat_lnpr[49], 0);
    EXPECT_EQ(quarn_of(model).sat_vl[49], 1);
    EXPECT_EQ(quarn_of(model).sat_zv[49], model.Zc);
    for (int i = 1; i < SAT_POINTS; i++) {
        EXPECT_LT(quarn_of(model).sat_tr[i - 1], quarn_of(model).sat_tr[i]);
        EXPECT_LT(quarn_of(model).sat_lnpr[i - 1], quarn_of(model).sat_lnpr[i]);
        EXPECT_LT(quarn_of(model).sat_vl[i - 1], quarn_of(model).sat_vl[i]);
        EXPECT_GT(quarn_of(model).sat_zv[i - 1], quarn_of(model).sat_zv[i]);
    }
    // the points crowd towards the critical point
    double tm = model.tr_min;
    EXPECT_FLOAT_EQ(quarn_of(model).sat_tr[1], (float)(tm + (1 - tm) * std::cbrt(1 / 49.0)));
    EXPECT_FLOAT_EQ(quarn_of(model).sat_tr[48], (float)(tm + (1 - tm) * std::cbrt(48 / 49.0)));
}

TEST_P(Saturation, LookupsAtTheCriticalPoint)
{
    EXPECT_EQ(sat_pressure(model, 1), 1);
    EXPECT_EQ(sat_liquid_volume(model, 1), 1);
    EXPECT_EQ(sat_vapour_volume(model, 1), 1);
    EXPECT_EQ(sat_temperature(model, 1), 1);
    EXPECT_EQ(sat_pressure(model, 1.5), 1);
    EXPECT_EQ(sat_temperature(model, 3), 1);
}

TEST_P(Saturation, LowerEndAndItsInverse)
{
    EXPECT_NEAR(sat_pressure(model, model.tr_min) / model.pr_min, 1, 1e-6);
    EXPECT_NEAR(sat_temperature(model, model.pr_min), model.tr_min, 1e-5);
    EXPECT_EQ(sat_temperature(model, model.pr_min / 2), model.tr_min);
    // below tr_min the value at tr_min, not an extrapolation
    double below = model.tr_min - 0.05;
    EXPECT_EQ(sat_pressure(model, below), sat_pressure(model, model.tr_min));
    EXPECT_EQ(sat_liquid_volume(model, below), sat_liquid_volume(model, model.tr_min));
    EXPECT_EQ(sat_vapour_volume(model, below), sat_vapour_volume(model, model.tr_min));
}

TEST_P(Saturation, TemperatureIsTheInverseOfPressure)
{
    // Two separate splines; the first interval of the table is wide (tr_min to about
    // 0.52), so the round trip is close only from the second node up.
    for (double tr = quarn_of(model).sat_tr[1]; tr < 0.999; tr += 0.0137) {
        EXPECT_NEAR(sat_temperature(model, sat_pressure(model, tr)), tr, 5e-5) << tr;
        double pr = sat_pressure(model, tr);
        EXPECT_NEAR(sat_pressure(model, sat_temperature(model, pr)) / pr, 1, 1e-3) << tr;
    }
    EXPECT_NEAR(sat_temperature(model, sat_pressure(model, 0.7)), 0.7, 1e-6);
    for (int i = 0; i < SAT_POINTS; i += 7)
        EXPECT_NEAR(sat_temperature(model, std::exp((double)quarn_of(model).sat_lnpr[i])), quarn_of(model).sat_tr[i], 1e-6);
    // monotonic through the wide interval all the same
    double last = 0;
    for (double tr = model.tr_min; tr < quarn_of(model).sat_tr[1]; tr += 0.002) {
        double t = sat_temperature(model, sat_pressure(model, tr));
        EXPECT_GT(t, last) << tr;
        last = t;
    }
}

TEST_P(Saturation, VolumesAtTableNodesAreTheTableValues)
{
    for (int i = 0; i < SAT_POINTS - 1; i += 6) {
        double tr = quarn_of(model).sat_tr[i];
        EXPECT_NEAR(sat_liquid_volume(model, tr), quarn_of(model).sat_vl[i], 1e-6 * quarn_of(model).sat_vl[i]);
        double pr = std::exp((double)quarn_of(model).sat_lnpr[i]);
        EXPECT_NEAR(sat_pressure(model, tr) / pr, 1, 1e-6);
        double vv = quarn_of(model).sat_zv[i] * tr / (model.Zc * pr);
        EXPECT_NEAR(sat_vapour_volume(model, tr) / vv, 1, 1e-5);
    }
}

TEST_P(Saturation, CoexistingPhasesHaveTheSameFugacity)
{
    // at the table's own points, with the volume roots at the stored pressure
    for (int i = 0; i < SAT_POINTS - 1; i += 4) {
        double tr = quarn_of(model).sat_tr[i], pr = std::exp((double)quarn_of(model).sat_lnpr[i]);
        double a = eos_a(model, tr), b = eos_b(model, tr), c = eos_c(model, tr);
        double vl = Vs(model, tr, pr, a, b, c, 1), vv = Vs(model, tr, pr, a, b, c, 0);
        EXPECT_NEAR(fugacity_coef(model, tr, vl, pr) / fugacity_coef(model, tr, vv, pr), 1, 1e-3) << tr;
        // next to the critical point the volume is all but indifferent to pressure
        EXPECT_NEAR(vl / quarn_of(model).sat_vl[i], 1, tr < 0.99 ? 1e-5 : 5e-4) << tr;
    }
}

TEST_P(Saturation, SplinedVolumesAreTheEquationOfStateRoots)
{
    for (double tr : {0.6, 0.8, 0.95}) {
        double pr = sat_pressure(model, tr);
        double a = eos_a(model, tr), b = eos_b(model, tr), c = eos_c(model, tr);
        EXPECT_NEAR(sat_liquid_volume(model, tr) / Vs(model, tr, pr, a, b, c, 1), 1, 1e-4) << tr;
        EXPECT_NEAR(sat_vapour_volume(model, tr) / Vs(model, tr, pr, a, b, c, 0), 1, 2e-3) << tr;
    }
}

INSTANTIATE_TEST_SUITE_P(Substances, Saturation,
                         testing::Values(water(), r134a(), nitrogen()),
                         [](const testing::TestParamInfo<Substance> &i) {
                             return std::string(i.param.name);
                         });
