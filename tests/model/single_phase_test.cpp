#include "substances.h"
#include "services/selection.h"
#include <cmath>
#include <gtest/gtest.h>

class SinglePhase : public testing::TestWithParam<Substance> {
protected:
    void SetUp() override { ASSERT_EQ(build_bare(GetParam()), nullptr); }
};

TEST_P(SinglePhase, VolumeOutsideTheLimitsIsALimitVolume)
{
    double vmin = eos_min_volume(model, 1);
    EXPECT_EQ(volume_tp(model, model.tr_min - 0.01, 0.5), eos_min_volume(model, model.tr_min - 0.01));
    EXPECT_EQ(volume_tp(model, 0.7, model.pr_min / 2), model.vr_max);
    EXPECT_EQ(volume_tp(model, 6, 0.5), model.vr_max);
    EXPECT_EQ(volume_tp(model, 0.7, 11), vmin);
    // the low-temperature and high-pressure tests come first
    EXPECT_EQ(volume_tp(model, model.tr_min - 0.01, model.pr_min / 2), vmin);
    EXPECT_EQ(volume_tp(model, 6, 11), vmin);
}

TEST_P(SinglePhase, VolumeJustOffSaturationIsNearTheSaturatedVolume)
{
    for (double tr : {0.5, 0.7, 0.9}) {
        double ps = sat_pressure(model, tr);
        double vl = sat_liquid_volume(model, tr), vv = sat_vapour_volume(model, tr);
        EXPECT_NEAR(volume_tp(model, tr, 1.01 * ps) / vl, 1, 0.01) << tr;
        EXPECT_NEAR(volume_tp(model, tr, 0.99 * ps) / vv, 1, 0.03) << tr;
    }
}

TEST_P(SinglePhase, NearTheCriticalPointThePhaseTestsPickTheRightRoot)
{
    // where the loop is narrow all three roots are close to the pressure, so only the
    // phase tests tell liquid from vapour
    for (double tr : {0.97, 0.985, 0.995}) {
        double ps = sat_pressure(model, tr), vl = sat_liquid_volume(model, tr), vv = sat_vapour_volume(model, tr);
        double above = volume_tp(model, tr, 1.002 * ps), below = volume_tp(model, tr, ps / 1.002);
        EXPECT_LT(above, vl * 1.01) << tr;
        EXPECT_GT(below, vv / 1.01) << tr;
    }
}

TEST_P(SinglePhase, VolumeReproducesThePressure)
{
    for (double tr : {0.5, 0.8, 0.99, 1.0, 1.01, 1.5, 3.0, 4.9})
        for (double pr : {0.001, 0.1, 0.9, 1.1, 3.0, 9.5}) {
            if (tr < 1 && std::fabs(pr / sat_pressure(model, tr) - 1) < 0.02)
                continue;   // too close to the dome for the phase tests
            double v = volume_tp(model, tr, pr);
            // a liquid root of the closed-form cubic is good to about 1e-12 in volume,
            // which a stiff liquid turns into a few 1e-6 of a low pressure
            EXPECT_NEAR(eos_pressure(model, tr, v) / pr, 1, 1e-5) << tr << " " << pr;
            EXPECT_LT(eos_dpdv(model, tr, v), 0) << tr << " " << pr;
        }
}

TEST_P(SinglePhase, PhaseFollowsTheSaturationPressure)
{
    double tr = 0.75, ps = sat_pressure(model, tr);
    EXPECT_LT(volume_tp(model, tr, 2 * ps), sat_liquid_volume(model, tr));
    EXPECT_GT(volume_tp(model, tr, ps / 2), sat_vapour_volume(model, tr));
}

TEST_P(SinglePhase, CriticalStateGivesTheStoredValues)
{
    EXPECT_FLOAT_EQ((float)enthalpy_tvp(model, 1, 1, 1), model.h_crit);
    EXPECT_FLOAT_EQ((float)entropy_tvp(model, 1, 1, 1), model.s_crit);
}

TEST_P(SinglePhase, DilutedGasLosesItsDepartures)
{
    double tr = 2.0, vr = 1e8, pr = eos_pressure(model, tr, vr);
    EXPECT_NEAR(enthalpy_departure(model, tr, vr, pr), 0, 1e-6);
    EXPECT_NEAR(entropy_departure(model, tr, vr, pr), 0, 1e-6);
    EXPECT_NEAR(fugacity_coef(model, tr, vr, pr), 1, 1e-6);
}

TEST_P(SinglePhase, EnthalpyAndEntropyFollowTheIdealGasHeatCapacity)
{
    // Along a dilute isobar dh/dtr = Cp0/R and ds/dtr = Cp0/(R tr).
    double pr = 1e-4, t1 = 2.0, t2 = 2.001;
    double v1 = volume_tp(model, t1, pr), v2 = volume_tp(model, t2, pr);
    double tm = (t1 + t2) / 2, cp0 = quarn_of(model).cp0_a + quarn_of(model).cp0_b * tm;
    EXPECT_NEAR((enthalpy_tvp(model, t2, v2, pr) - enthalpy_tvp(model, t1, v1, pr)) / (t2 - t1), cp0, 1e-3);
    EXPECT_NEAR((entropy_tvp(model, t2, v2, pr) - entropy_tvp(model, t1, v1, pr)) / (t2 - t1), cp0 / tm,
                1e-3);
    // and entropy falls by ln 2 when the pressure doubles
    double va = volume_tp(model, t1, pr), vb = volume_tp(model, t1, 2 * pr);
    EXPECT_NEAR(entropy_tvp(model, t1, va, pr) - entropy_tvp(model, t1, vb, 2 * pr), std::log(2.0), 1e-3);
}

TEST_P(SinglePhase, DepartureFunctionsAreMarkedOutsideTheirDomain)
{
    double b = eos_b(model, 1);
    EXPECT_EQ(fugacity_coef(model, 0, 1, 1), -999.0);
    EXPECT_EQ(fugacity_coef(model, 1, b, 1), -999.0);
    EXPECT_EQ(enthalpy_departure(model, 1, 1, 0), -999.0);
    EXPECT_EQ(entropy_departure(model, 1, 1, -1), -999.0);
    EXPECT_EQ(entropy_departure(model, -1, 1, 1), -999.0);
}

TEST_P(SinglePhase, QualityIsZeroAndOneOnTheDomeAndMarkedOutside)
{
    for (double tr : {0.55, 0.8, 0.97}) {
        double pr = sat_pressure(model, tr), vl = sat_liquid_volume(model, tr), vv = sat_vapour_volume(model, tr);
        float h, s, x;
        caloric_tvp(model, tr, vl, pr, &h, &s, &x);
        EXPECT_EQ(x, 0);
        EXPECT_FLOAT_EQ(h, (float)enthalpy_tvp(model, tr, vl, pr));
        caloric_tvp(model, tr, vv, pr, &h, &s, &x);
        EXPECT_EQ(x, 1);
        EXPECT_FLOAT_EQ(s, (float)entropy_tvp(model, tr, vv, pr));
        caloric_tvp(model, tr, 0.25 * vl + 0.75 * vv, pr, &h, &s, &x);
        EXPECT_NEAR(x, 0.75, 1e-6);
        double hl = enthalpy_tvp(model, tr, vl, pr), hv = enthalpy_tvp(model, tr, vv, pr);
        EXPECT_NEAR(h, hl + 0.75 * (hv - hl), 1e-5 * std::fabs(hv) + 1e-6);
        caloric_tvp(model, tr, vl * 0.999, pr, &h, &s, &x);
        EXPECT_EQ(x, -1e9f);
        caloric_tvp(model, tr, vv * 1.001, pr, &h, &s, &x);
        EXPECT_EQ(x, 1e9f);
    }
    float h, s, x;
    caloric_tvp(model, 1.5, 0.9, 2, &h, &s, &x);
    EXPECT_EQ(x, -1e9f);
    caloric_tvp(model, 1.5, 1.1, 2, &h, &s, &x);
    EXPECT_EQ(x, 1e9f);
    EXPECT_FLOAT_EQ(h, (float)enthalpy_tvp(model, 1.5, 1.1, 2));
}

TEST_P(SinglePhase, PressureIsConstantAcrossTheDome)
{
    double tr = 0.8, ps = sat_pressure(model, tr), vl = sat_liquid_volume(model, tr),
           vv = sat_vapour_volume(model, tr);
    for (double f : {0.0, 0.1, 0.5, 0.9, 1.0})
        EXPECT_EQ(pressure_tv(model, tr, vl + f * (vv - vl)), ps) << f;
    EXPECT_EQ(pressure_tv(model, tr, 2 * vv), eos_pressure(model, tr, 2 * vv));
    EXPECT_EQ(pressure_tv(model, tr, 0.9 * vl), eos_pressure(model, tr, 0.9 * vl));
    EXPECT_EQ(pressure_tv(model, 1.2, 1.0), eos_pressure(model, 1.2, 1.0));
}

INSTANTIATE_TEST_SUITE_P(Substances, SinglePhase,
                         testing::Values(water(), r134a(), nitrogen()),
                         [](const testing::TestParamInfo<Substance> &i) {
                             return std::string(i.param.name);
                         });

// A table whose saturated volumes meet below the critical temperature, as the float
// splines can within rounding of it. At node 24 (the first midpoint the spline search
// tries, so its value comes back exactly) the liquid and vapour volumes are both 0.5.
class ClosedDome : public testing::Test {
protected:
    static constexpr double TR = 0.5, V = 0.5;
    void SetUp() override
    {
        ASSERT_EQ(build_bare(water()), nullptr);
        for (int i = 0; i < SAT_POINTS; i++) {
            quarn_of(model).sat_tr[i] = i < 49 ? (float)(0.3 + 0.2 * i / 24) : 1.0f;
            quarn_of(model).sat_lnpr[i] = (float)((i - 24) / 49.0);        // 0 at node 24: pr = 1
            quarn_of(model).sat_vl[i] = (float)(0.4 + 0.1 * i / 24);
            quarn_of(model).sat_zv[i] = (float)(model.Zc + 0.001 * (24 - i));
        }
        quarn_of(model).sat_zv[24] = model.Zc;
        spline_fit(quarn_of(model).sat_tr, quarn_of(model).sat_lnpr, SAT_POINTS, quarn_of(model).lnpr_of_tr);
        spline_fit(quarn_of(model).sat_tr, quarn_of(model).sat_vl, SAT_POINTS, quarn_of(model).vl_of_tr);
        spline_fit(quarn_of(model).sat_tr, quarn_of(model).sat_zv, SAT_POINTS, quarn_of(model).zv_of_tr);
        spline_fit(quarn_of(model).sat_lnpr, quarn_of(model).sat_tr, SAT_POINTS, quarn_of(model).tr_of_lnpr);
        ASSERT_EQ(quarn_of(model).sat_tr[24], (float)TR);
        ASSERT_EQ(sat_liquid_volume(model, TR), V);
        ASSERT_EQ(sat_vapour_volume(model, TR), V);
    }
};

TEST_F(ClosedDome, StateOnItIsSinglePhase)
{
    float h, s, x;
    caloric_tvp(model, TR, V, 0.9, &h, &s, &x);
    EXPECT_EQ(x, -1e9f);
    EXPECT_EQ(h, (float)enthalpy_tvp(model, TR, V, 0.9));
    EXPECT_EQ(s, (float)entropy_tvp(model, TR, V, 0.9));
    float cp, cv, d, k;
    transport_tvp(model, TR, V, 0.9, &cp, &cv, &d, &k);
    EXPECT_EQ(cp, (float)cp_tvp(model, TR, V, 0.9));
    EXPECT_EQ(cv, (float)cv_tvp(model, TR, V, 0.9));
    EXPECT_EQ(d, (float)viscosity_ratio(model, TR, V, 0.9));
    EXPECT_EQ(k, (float)conductivity_ratio(model, TR, V, 0.9));
    EXPECT_EQ(sound_speed(model, TR, V, 0.9), sound_speed_1phase(model, TR, V, 0.9));
}
