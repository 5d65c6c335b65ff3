#include "substances.h"
#include "services/selection.h"
#include <cmath>
#include <gtest/gtest.h>

TEST(Transport, RatiosAreOneAtTheCriticalPointForEveryZc)
{
    for (float zc : {0.2f, 0.229f, 0.26f, 0.29f, 0.333f}) {
        Substance s = water();
        s.Zc = zc;
        build_bare(s);   // the ratios need only Zc and b
        EXPECT_NEAR(viscosity_ratio(model, 1, 1, 0.3), 1, 1e-12) << zc;
        EXPECT_NEAR(viscosity_ratio(model, 1, 1, 7), 1, 1e-12) << zc;
        EXPECT_NEAR(conductivity_ratio(model, 1, 1, 1), 1, 1e-5) << zc;
    }
}

TEST(Transport, DiluteLimits)
{
    ASSERT_EQ(build_bare(r134a()), nullptr);
    double tr = 1.7, g = 1 - 1.9 * model.Zc, e = (0.8 * tr + 1.15) / (1.6 * tr + 1.0);
    EXPECT_NEAR(viscosity_ratio(model, tr, model.vr_max, 1e-6), g * std::pow(tr, e), 1e-5);
    double gk = 3.5 * model.Zc - 0.6, ek = 1.5 * (tr + 1) / (2 * tr + 1);
    EXPECT_NEAR(conductivity_ratio(model, tr, model.vr_max, 1e-6), gk * std::pow(tr, ek), 1e-6);
    // denser is more viscous and more conductive
    EXPECT_GT(viscosity_ratio(model, tr, 0.5, 5), viscosity_ratio(model, tr, 5, 0.5));
    EXPECT_GT(conductivity_ratio(model, tr, 0.5, 5), conductivity_ratio(model, tr, 5, 0.5));
}

class HeatCapacity : public testing::TestWithParam<Substance> {
protected:
    void SetUp() override { ASSERT_EQ(build_bare(GetParam()), nullptr); }
};

TEST_P(HeatCapacity, IdealGasLikeStateGivesTheIdealValues)
{
    double tr = 3, vr = 1e6, pr = eos_pressure(model, tr, vr);
    double cp0 = quarn_of(model).cp0_a + quarn_of(model).cp0_b * tr;
    EXPECT_NEAR(cp_tvp(model, tr, vr, pr), cp0, 2e-3 * cp0);
    EXPECT_NEAR(cv_tvp(model, tr, vr, pr), cp0 - 1, 2e-3 * cp0);
}

TEST_P(HeatCapacity, FloorsHold)
{
    for (double tr : {0.5, 0.9, 0.999, 1.0, 1.001, 2.0})
        for (double pr : {0.01, 0.5, 1.0, 5.0}) {
            double v = volume_tp(model, tr, pr);
            EXPECT_GE(cp_tvp(model, tr, v, pr), 2.5);
            EXPECT_GE(cv_tvp(model, tr, v, pr), 1.5);
        }
}

TEST_P(HeatCapacity, SaturatedPhasesStepAwayFromTheDome)
{
    // the finite difference must not cross the dome: liquid steps down, vapour up
    for (double tr : {0.55, 0.75, 0.9}) {
        double ps = sat_pressure(model, tr), vl = sat_liquid_volume(model, tr), vv = sat_vapour_volume(model, tr);
        EXPECT_LT(cp_tvp(model, tr, vl, ps), 100) << tr;
        EXPECT_LT(cp_tvp(model, tr, vv, ps), 100) << tr;
        EXPECT_LT(cv_tvp(model, tr, vl, ps), 100) << tr;
    }
}

TEST_P(HeatCapacity, LiquidCpExceedsVapourCpAndCv)
{
    double tr = 0.6, ps = sat_pressure(model, tr);
    double vl = volume_tp(model, tr, 2 * ps), vv = volume_tp(model, tr, ps / 2);
    EXPECT_GT(cp_tvp(model, tr, vl, 2 * ps), cp_tvp(model, tr, vv, ps / 2));
    EXPECT_GT(cp_tvp(model, tr, vv, ps / 2), cv_tvp(model, tr, vv, ps / 2));
}

TEST_P(HeatCapacity, TransportMixesTheSaturatedPhasesInTheDome)
{
    double tr = 0.8, pr = sat_pressure(model, tr), vl = sat_liquid_volume(model, tr),
           vv = sat_vapour_volume(model, tr);
    float cp, cv, d, k;
    transport_tvp(model, tr, vl, pr, &cp, &cv, &d, &k);
    EXPECT_FLOAT_EQ(cp, (float)cp_tvp(model, tr, vl, pr));
    EXPECT_FLOAT_EQ(cv, (float)cv_tvp(model, tr, vl, pr));
    EXPECT_FLOAT_EQ(d, (float)viscosity_ratio(model, tr, vl, pr));
    EXPECT_FLOAT_EQ(k, (float)conductivity_ratio(model, tr, vl, pr));
    float cp1, cv1, d1, k1;
    transport_tvp(model, tr, vv, pr, &cp1, &cv1, &d1, &k1);
    EXPECT_FLOAT_EQ(d1, (float)viscosity_ratio(model, tr, vv, pr));
    EXPECT_FLOAT_EQ(k1, (float)conductivity_ratio(model, tr, vv, pr));
    float cpm, cvm, dm, km;
    transport_tvp(model, tr, 0.5 * (vl + vv), pr, &cpm, &cvm, &dm, &km);
    EXPECT_NEAR(dm, 0.5 * (d + d1), 1e-6 * d);
    EXPECT_NEAR(km, 0.5 * (k + k1), 1e-6 * k);
    // outside the dome the state itself
    float cpo, cvo, dout, kout;
    transport_tvp(model, 1.5, 2, 1, &cpo, &cvo, &dout, &kout);
    EXPECT_FLOAT_EQ(dout, (float)viscosity_ratio(model, 1.5, 2, 1));
    EXPECT_FLOAT_EQ(cpo, (float)cp_tvp(model, 1.5, 2, 1));
}

TEST_P(HeatCapacity, SoundSpeedOfAnIdealGasState)
{
    // For a dilute gas (reduced units) c^2 = gamma tr / Zc.
    double tr = 2.5, pr = 1e-3, vr = volume_tp(model, tr, pr);
    double cp0 = quarn_of(model).cp0_a + quarn_of(model).cp0_b * tr, gamma = cp0 / (cp0 - 1);
    double c = sound_speed_1phase(model, tr, vr, pr);
    EXPECT_NEAR(c * c / (gamma * tr / model.Zc), 1, 0.02);
    EXPECT_EQ(sound_speed(model, tr, vr, pr), c);
}

TEST_P(HeatCapacity, SoundSpeedAtTheDomeEdgesIsThePhaseValue)
{
    double tr = 0.8, pr = sat_pressure(model, tr), vl = sat_liquid_volume(model, tr),
           vv = sat_vapour_volume(model, tr);
    // Wood's relation gives the phase's own value back, to the rounding of its products
    EXPECT_DOUBLE_EQ(sound_speed(model, tr, vl, pr), sound_speed_1phase(model, tr, vl, pr));
    EXPECT_DOUBLE_EQ(sound_speed(model, tr, vv, pr), sound_speed_1phase(model, tr, vv, pr));
    // Wood: 1/(rho c^2) is the volume-weighted mean of the phases' 1/(rho c^2), with
    // rho the mixture density and the vapour's volume fraction as weight
    double cl = sound_speed_1phase(model, tr, vl, pr), cv = sound_speed_1phase(model, tr, vv, pr);
    for (double x : {0.01, 0.3, 0.9}) {
        double v = vl + x * (vv - vl), alpha = x * vv / v;
        double rho = alpha / vv + (1 - alpha) / vl;
        double inv = alpha * vv / (cv * cv) + (1 - alpha) * vl / (cl * cl);
        double want = 1 / std::sqrt(rho * inv);
        EXPECT_NEAR(sound_speed(model, tr, v, pr) / want, 1, 1e-9) << x;
        EXPECT_LT(sound_speed(model, tr, v, pr), cv) << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Substances, HeatCapacity,
                         testing::Values(water(), r134a(), nitrogen()),
                         [](const testing::TestParamInfo<Substance> &i) {
                             return std::string(i.param.name);
                         });
