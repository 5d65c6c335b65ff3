/*
 * Checks that state_ph and state_ps, which take a pressure with an enthalpy or an entropy, undo
 * the forward functions. Each round trip starts from a known temperature, computes volume,
 * enthalpy and entropy there, feeds one property back and compares what returns. The states cover
 * the single-phase regions, the two-phase dome and its ends, the critical pressure, and targets
 * beyond the reachable range. The tests read one shared model, so the build in SetUp has to
 * succeed before a test body runs.
 */
#include "substances.h"
#include "services/selection.h"
#include <cmath>
#include <gtest/gtest.h>
#include <string>

struct Region { const char *name; double tr, pr_over_ps, pr; };

// Liquid and vapour are placed relative to the saturation pressure; supercritical
// states take pr directly.
static const Region regions[] = {
    {"cold liquid", 0.45, 5.0, 0},
    {"liquid", 0.7, 3.0, 0},
    {"hot compressed liquid", 0.95, 1.5, 0},
    {"low-pressure vapour", 0.5, 0.2, 0},
    {"vapour", 0.8, 0.5, 0},
    {"superheated vapour", 2.0, 0, 0.05},
    {"supercritical dense", 1.05, 0, 2.0},
    {"supercritical", 1.5, 0, 5.0},
    {"hot gas", 4.5, 0, 9.0},
};

static double region_pr(const Region &r)
{
    // A zero pr means "use the ratio", so the saturation pressure is only asked for in rows with
    // tr below 1. The "liquid" row gives 3 times the saturation pressure at 0.7.
    return r.pr ? r.pr : r.pr_over_ps * sat_pressure(model, r.tr);
}

class Inverse : public testing::TestWithParam<Substance> {
protected:
    // A fatal failure here makes googletest skip the test body, so no test runs on a model that
    // did not build.
    void SetUp() override { ASSERT_EQ(build_bare(GetParam()), nullptr); }
};

TEST_P(Inverse, StatePhReturnsTheTemperatureInEveryRegion)
{
    for (const Region &r : regions) {
        double pr = region_pr(r);
        if (pr > model.pr_max)
            continue;
        double v = volume_tp(model, r.tr, pr), h = enthalpy_tvp(model, r.tr, v, pr);
        float tr, vr, x, s;
        state_ph(model, pr, h, &tr, &vr, &x, &s);
        EXPECT_NEAR(tr, r.tr, 1e-4 * r.tr) << r.name;
        EXPECT_NEAR(vr / v, 1, 2e-3) << r.name;
        EXPECT_NEAR(s, entropy_tvp(model, r.tr, v, pr), 1e-3) << r.name;
        // Outside the dome x is a marker, not a quality: 1e9f for a reduced volume above 1 and
        // -1e9f otherwise, supercritical states included.
        EXPECT_EQ(x, v > 1 ? 1e9f : -1e9f) << r.name;
    }
}

TEST_P(Inverse, StatePsReturnsTheTemperatureInEveryRegion)
{
    for (const Region &r : regions) {
        double pr = region_pr(r);
        if (pr > model.pr_max)
            continue;
        double v = volume_tp(model, r.tr, pr), s = entropy_tvp(model, r.tr, v, pr);
        float tr, vr, x, h;
        state_ps(model, pr, s, &tr, &vr, &x, &h);
        EXPECT_NEAR(tr, r.tr, 1e-4 * r.tr) << r.name;
        EXPECT_NEAR(vr / v, 1, 2e-3) << r.name;
        // The absolute 1e-3 keeps the tolerance from vanishing where the enthalpy is close to
        // zero.
        EXPECT_NEAR(h, enthalpy_tvp(model, r.tr, v, pr), 2e-3 * std::fabs(h) + 1e-3) << r.name;
        EXPECT_EQ(x, v > 1 ? 1e9f : -1e9f) << r.name;
    }
}

TEST_P(Inverse, TwoPhaseStatesComeFromTheLeverRule)
{
    for (double tr : {0.5, 0.75, 0.95}) {
        double pr = sat_pressure(model, tr);
        // The properties are taken at ts, not tr, because the returned temperature is compared
        // exactly and the round trip through the pressure may change the last bits.
        double ts = sat_temperature(model, pr);
        double vl = sat_liquid_volume(model, ts), vv = sat_vapour_volume(model, ts);
        double hl = enthalpy_tvp(model, ts, vl, pr), hv = enthalpy_tvp(model, ts, vv, pr);
        double sl = entropy_tvp(model, ts, vl, pr), sv = entropy_tvp(model, ts, vv, pr);
        for (double q : {0.0, 0.3, 1.0}) {
            float t, v, x, o;
            // hl + 1 * (hv - hl) can round to a value just past hv, outside the dome, so q = 1
            // passes hv itself.
            state_ph(model, pr, q == 1 ? hv : hl + q * (hv - hl), &t, &v, &x, &o);
            EXPECT_EQ(t, (float)ts);
            EXPECT_NEAR(x, q, 1e-6) << tr << " " << q;
            EXPECT_NEAR(v, vl + q * (vv - vl), 1e-5 * vv);
            EXPECT_NEAR(o, sl + q * (sv - sl), 1e-5);
            state_ps(model, pr, q == 1 ? sv : sl + q * (sv - sl), &t, &v, &x, &o);
            EXPECT_EQ(t, (float)ts);
            EXPECT_NEAR(x, q, 1e-5) << tr << " " << q;
            EXPECT_NEAR(o, hl + q * (hv - hl), 1e-4);
        }
    }
}

TEST_P(Inverse, EndsOfTheDomeAreExactlyZeroAndOne)
{
    double pr = sat_pressure(model, 0.7), ts = sat_temperature(model, pr);
    double vl = sat_liquid_volume(model, ts), vv = sat_vapour_volume(model, ts);
    float t, v, x, o;
    state_ph(model, pr, enthalpy_tvp(model, ts, vl, pr), &t, &v, &x, &o);
    EXPECT_EQ(x, 0);
    state_ph(model, pr, enthalpy_tvp(model, ts, vv, pr), &t, &v, &x, &o);
    EXPECT_EQ(x, 1);
}

TEST_P(Inverse, AboveTheCriticalPressureThereIsNoDome)
{
    // The critical pressure itself already counts as having no dome. At 0.9 the fluid is a dense
    // liquid, hence the -1e9f marker.
    double pr = 1.0;
    double v = volume_tp(model, 0.9, pr), h = enthalpy_tvp(model, 0.9, v, pr);
    float t, vr, x, s;
    state_ph(model, pr, h, &t, &vr, &x, &s);
    EXPECT_NEAR(t, 0.9, 1e-4);
    EXPECT_EQ(x, -1e9f);
}

TEST_P(Inverse, UnreachableEnthalpyEndsNearTheTopTemperature)
{
    float t, v, x, s;
    // A target that no temperature reaches is not an error: the search closes in on the end of the
    // range and stays within it.
    state_ph(model, 0.5, model.h_max * 10.0, &t, &v, &x, &s);
    EXPECT_GT(t, model.tr_max * 0.999);
    EXPECT_LE(t, model.tr_max);
    EXPECT_EQ(x, 1e9f);
    state_ps(model, 0.5, model.s_min - 50.0, &t, &v, &x, &s);
    EXPECT_LT(t, model.tr_min * 1.001);
    EXPECT_GE(t, model.tr_min);
}

TEST_P(Inverse, FallbackIsTwentyFiveHalvings)
{
    // An entropy below every reachable one: each halving keeps the lower half, so the
    // result is the 25th midpoint, one 2^25th of the range above tr_min.
    double pr = 0.5, span = (double)model.tr_max - model.tr_min;
    float t, v, x, h;
    state_ps(model, pr, model.s_min - 50.0, &t, &v, &x, &h);
    double t25 = model.tr_min + span / (1 << 25);
    EXPECT_NEAR(t, t25, 2e-8);   // a float; the 24th or 26th midpoint is 7e-8 or more away
    // Exact equality holds only if the volume is computed from the midpoint in double and narrowed
    // afterwards; starting from the float t could differ.
    EXPECT_EQ(v, (float)volume_tp(model, t25, pr));
    state_ph(model, pr, model.h_min - 50.0, &t, &v, &x, &h);
    EXPECT_NEAR(t, t25, 2e-8);
}

INSTANTIATE_TEST_SUITE_P(Substances, Inverse, testing::Values(water(), r134a(), nitrogen()),
                         [](const testing::TestParamInfo<Substance> &i) {
                             // googletest accepts only letters, digits and underscores in this
                             // suffix.
                             return std::string(i.param.name);
                         });
