#include "services/selection.h"
#include "substances.h"
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>

static int message_index(const char *msg)
{
    for (int i = 0; i < MODEL_MESSAGES; i++)
        if (msg && std::strcmp(msg, model_messages[i]) == 0)
            return i;
    return -1;
}

enum { VALIDATION_MESSAGES = 21 };

TEST(Validation, MessagesAreTheDocumentedTextsInOrder)
{
    const char *want[MODEL_MESSAGES] = {
        "critical data contain a non-finite number",
        "molecular weight < 1",
        "molecular weight > 999",
        "critical pressure < 5 atmospheres",
        "critical pressure > 500 atmospheres",
        "critical temperature > 9999 F",
        "critical temperature <= -459.67 F",
        "reference temperature < Tc/3",
        "reference temperature > critical temperature",
        "normal boiling point < Tc/3",
        "normal boiling point > 3Tc/4",
        "specific heat, Cp < 2.5 R",
        "critical compressibility, Zc < 0.2",
        "critical compressibility, Zc > 1/3",
        "critical dynamic viscosity, Dc = 0",
        "critical thermal conductivity, Kc = 0",
        "specific heat, Cp > 10 Btu/lbm-F",
        "critical dynamic viscosity, |Dc| < 0.0001 lbm/hr-ft",
        "critical dynamic viscosity, |Dc| > 10 lbm/hr-ft",
        "critical thermal conductivity, |Kc| < 0.00001 Btu/hr-ft-F",
        "critical thermal conductivity, |Kc| > 10 Btu/hr-ft-F",
        "BREAK detected at keyboard",
        "anomalous saturation properties - check critical data",
    };
    for (int i = 0; i < MODEL_MESSAGES; i++)
        EXPECT_STREQ(model_messages[i], want[i]);
}

struct Case {
    const char *what;
    std::function<void(Substance &)> edit;
    const char *want;   // null: success
};

static const char *run_case(const Case &c)
{
    Substance s = water();
    c.edit(s);
    return build_bare(s);
}

static std::string show(const char *m)
{
    return m ? m : "(success)";
}

TEST(Validation, EachFailingBoundGivesItsMessage)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"Wm nan", [&](Substance &s) { s.Wm = nan; }, model_messages[0]},
        {"Kc inf", [&](Substance &s) { s.Kc = inf; }, model_messages[0]},
        {"Wm 0.99", [](Substance &s) { s.Wm = 0.99f; }, "molecular weight < 1"},
        {"Wm 999.1", [](Substance &s) { s.Wm = 999.1f; }, "molecular weight > 999"},
        {"Pc 73.4", [](Substance &s) { s.Pc = 73.4f; }, "critical pressure < 5 atmospheres"},
        {"Pc 7349", [](Substance &s) { s.Pc = 7349; }, "critical pressure > 500 atmospheres"},
        {"Tc 10000", [](Substance &s) { s.Tc = 10000; }, "critical temperature > 9999 F"},
        {"Tc -459.67", [](Substance &s) { s.Tc = -459.67f; },
         "critical temperature <= -459.67 F"},
        {"Tz < Tc/3", [](Substance &s) { s.Tz = -100; }, "reference temperature < Tc/3"},
        {"Tz > Tc", [](Substance &s) { s.Tz = 706; },
         "reference temperature > critical temperature"},
        {"Tb < Tc/3", [](Substance &s) { s.Tb = -80; }, "normal boiling point < Tc/3"},
        {"Tb > 3Tc/4", [](Substance &s) { s.Tb = 420; }, "normal boiling point > 3Tc/4"},
        {"Cp below 2.5 R", [](Substance &s) { s.Cp = 0.275f; }, "specific heat, Cp < 2.5 R"},
        {"Zc 0.199", [](Substance &s) { s.Zc = 0.199f; }, "critical compressibility, Zc < 0.2"},
        {"Zc 0.3334", [](Substance &s) { s.Zc = 0.3334f; },
         "critical compressibility, Zc > 1/3"},
        {"Dc 0", [](Substance &s) { s.Dc = 0; }, "critical dynamic viscosity, Dc = 0"},
        {"Kc 0", [](Substance &s) { s.Kc = 0; }, "critical thermal conductivity, Kc = 0"},
        // absurd magnitudes: no latent heat, cp below cv, no finite transport
        {"Cp 1e13", [](Substance &s) { s.Cp = 1e13f; }, "specific heat, Cp > 10 Btu/lbm-F"},
        {"Cp 2^63", [](Substance &s) { s.Cp = 9.223372e18f; },
         "specific heat, Cp > 10 Btu/lbm-F"},
        {"Cp 10.01", [](Substance &s) { s.Cp = 10.01f; }, "specific heat, Cp > 10 Btu/lbm-F"},
        {"Dc -1e-45", [](Substance &s) { s.Dc = -1e-45f; },
         "critical dynamic viscosity, |Dc| < 0.0001 lbm/hr-ft"},
        {"Dc 9e-5", [](Substance &s) { s.Dc = 9e-5f; },
         "critical dynamic viscosity, |Dc| < 0.0001 lbm/hr-ft"},
        {"Dc -10.1", [](Substance &s) { s.Dc = -10.1f; },
         "critical dynamic viscosity, |Dc| > 10 lbm/hr-ft"},
        {"Kc 1e-30", [](Substance &s) { s.Kc = 1e-30f; },
         "critical thermal conductivity, |Kc| < 0.00001 Btu/hr-ft-F"},
        {"Kc -11", [](Substance &s) { s.Kc = -11; },
         "critical thermal conductivity, |Kc| > 10 Btu/hr-ft-F"},
    };
    int seen[VALIDATION_MESSAGES] = {};
    for (const Case &c : cases) {
        const char *got = run_case(c);
        EXPECT_EQ(show(got), show(c.want)) << c.what;
        EXPECT_EQ(model_ready, 0) << c.what;
        int i = message_index(got);
        if (i >= 0 && i < VALIDATION_MESSAGES)
            seen[i]++;
    }
    // every validation message is reachable
    for (int i = 0; i < VALIDATION_MESSAGES; i++)
        EXPECT_GE(seen[i], 1) << model_messages[i];
}

// Tz and Tb are reduced by the stored (float) tc_abs, so their bounds are thirds of it.
TEST(Validation, ValuesOnTheirBoundsPass)
{
    const Case cases[] = {
        {"Wm 1", [](Substance &s) { s.Wm = 1; s.Cp = 4.968f; }, nullptr},
        {"Wm 999", [](Substance &s) { s.Wm = 999; }, nullptr},
        // so low a Pc needs a boiling point near 3Tc/4 to make a curve at all
        {"Pc 73.48",
         [](Substance &s) {
             s.Pc = 73.48f;
             s.Tb = (float)(0.74 * 1164.67 - 459.67);
             s.Tz = 400;
         },
         nullptr},
        {"Pc 7348", [](Substance &s) { s.Pc = 7348; }, nullptr},
        {"Tc 9999",
         [](Substance &s) {
             s.Tc = 9999;
             s.Tz = (float)(0.45 * 10458.67 - 459.67);
             s.Tb = (float)(0.6 * 10458.67 - 459.67);
         },
         nullptr},
        {"Tz Tc/3", [](Substance &s) { s.Tz = (float)((double)1164.67f / 3 - 459.67); },
         nullptr},
        {"Tz Tc", [](Substance &s) { s.Tz = s.Tc; }, nullptr},
        // every boiling point this low makes the table bend back at once
        {"Tb Tc/3", [](Substance &s) { s.Tb = (float)((double)1164.67f / 3 - 459.67); },
         model_messages[MODEL_MESSAGES - 1]},
        {"Tb 3Tc/4",
         [](Substance &s) {
             s.Tb = (float)(0.75 * 1164.67 - 459.67);
             s.Tz = 300;
         },
         nullptr},
        {"Cp 2.5 R", [](Substance &s) { s.Cp = 0.276f; }, nullptr},   // 4.968 / 18
        {"Zc 0.2", [](Substance &s) { s.Zc = 0.2f; }, nullptr},
        {"Zc 1/3", [](Substance &s) { s.Zc = (float)(1.0 / 3.0); }, nullptr},
        {"Tc just above absolute zero",
         [](Substance &s) {
             s.Tc = -440;
             s.Tz = -445;
             s.Tb = -447;
         },
         nullptr},
        {"Dc, Kc positive", [](Substance &s) { s.Dc = 0.1f; s.Kc = 0.05f; }, nullptr},
        {"Cp 10 (hydrogen is 3.4)", [](Substance &s) { s.Cp = 10; }, nullptr},
        {"Dc -1e-4, Kc 1e-5", [](Substance &s) { s.Dc = -1e-4f; s.Kc = 1e-5f; }, nullptr},
        {"Dc 10, Kc -10", [](Substance &s) { s.Dc = 10; s.Kc = -10; }, nullptr},
    };
    for (const Case &c : cases) {
        const char *got = run_case(c);
        EXPECT_EQ(show(got), show(c.want)) << c.what;
    }
}

TEST(Validation, NonFiniteIsCaughtInEveryField)
{
    const float bad[3] = {std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
    for (int field = 0; field < 9; field++) {
        for (float v : bad) {
            Substance s = water();
            float *f[9] = {&s.Wm, &s.Tz, &s.Tb, &s.Tc, &s.Pc, &s.Zc, &s.Cp, &s.Dc, &s.Kc};
            *f[field] = v;
            EXPECT_STREQ(build_bare(s), model_messages[0]) << field << " " << v;
        }
    }
}

// Finite constants whose transport scale is no float: refused as an infinite one is, not
// taken and every viscosity or conductivity made infinite.
TEST(Validation, ATransportValueTooLargeForItsScaleIsRefused)
{
    for (float v : {-2.02e38f, -3.4e38f, 3.4e38f}) {
        for (int field : {7, 8}) {
            Substance s = water();
            (field == 7 ? s.Dc : s.Kc) = v;
            const char *got = build_bare(s);
            if (got) {
                EXPECT_STREQ(got, field == 7 ? "critical dynamic viscosity, |Dc| > 10 lbm/hr-ft"
                                             : "critical thermal conductivity, |Kc| > 10 "
                                               "Btu/hr-ft-F")
                    << field << " " << v;
                EXPECT_EQ(model_ready, 0);
                continue;
            }
            // Taken: then every transport value of the model is finite.
            EXPECT_TRUE(std::isfinite(model.visc_scale) && std::isfinite(model.cond_scale))
                << field << " " << v;
        }
    }
    Substance s = water();
    s.Kc = -2.02e38f;   // -3.5e38 W/(m K) in the file's units
    EXPECT_STREQ(build_bare(s), "critical thermal conductivity, |Kc| > 10 Btu/hr-ft-F");
}

TEST(Validation, TheFirstFailingTestWins)
{
    Substance s = water();
    s.Wm = 0.5f;
    s.Kc = 0;
    s.Zc = 0.5f;
    EXPECT_STREQ(build_bare(s), "molecular weight < 1");
    s.Wm = 18;
    EXPECT_STREQ(build_bare(s), "critical compressibility, Zc > 1/3");
    s.Tc = -500;   // reduced temperatures would be meaningless: caught before them
    EXPECT_STREQ(build_bare(s), "critical temperature <= -459.67 F");
    s.Tz = std::numeric_limits<float>::quiet_NaN();
    EXPECT_STREQ(build_bare(s), model_messages[0]);
}

TEST(Validation, FailureAfterSuccessLeavesTheModelNotReady)
{
    ASSERT_EQ(build_bare(water()), nullptr);
    EXPECT_EQ(model_ready, 50);
    Substance s = water();
    s.Dc = 0;
    EXPECT_NE(build_bare(s), nullptr);
    EXPECT_EQ(model_ready, 0);
    ASSERT_EQ(build_bare(r134a()), nullptr);
    EXPECT_EQ(model_ready, 50);
}

TEST(Constants, OmegaAndAlphaAreClamped)
{
    struct { float zc; double omega, alpha; } cases[] = {
        {0.2f, 0.75, 10.0},
        {0.231f, 0.75, 3.846 / 0.231 - 7.308},
        {0.22221f, 0.75, 10.0},
        {0.26f, (0.291 - 0.26) / 0.08, 3.846 / 0.26 - 7.308},
        {0.291f, 0.0, 3.846 / 0.291 - 7.308},
        {0.29323f, 0.0, 5.808},
        {0.31f, 0.0, 5.808},
    };
    for (auto c : cases) {
        Substance s = water();
        s.Zc = c.zc;
        build_bare(s);
        EXPECT_NEAR(model.omega, c.omega, 1e-5) << c.zc;
        EXPECT_NEAR(quarn_of(model).alpha_c, c.alpha, 1e-4) << c.zc;
    }
}

TEST(Constants, DerivedFromTheRecord)
{
    Substance s = water();
    ASSERT_EQ(build_bare(s), nullptr);
    EXPECT_FLOAT_EQ(model.tc_abs, 1164.67f);
    EXPECT_FLOAT_EQ(model.tz_red, (float)(491.67 / 1164.67));
    EXPECT_FLOAT_EQ(model.gas_const, (float)(1.9872 / 18));
    EXPECT_FLOAT_EQ(model.vc, (float)(0.229 * (1.9872 / 18) * 1164.67 / 3200 * 777.9 / 144));
    EXPECT_EQ(model.Pc, s.Pc);
    EXPECT_EQ(model.Zc, s.Zc);
    EXPECT_EQ(model.tr_max, 5);
    EXPECT_EQ(model.pr_max, 10);
    EXPECT_EQ(model.vr_max, 1e9f);
    EXPECT_EQ(model.tr_min, (float)(1.0 / 3.0));
    EXPECT_FLOAT_EQ(model.pr_min, (float)sat_pressure(model, model.tr_min));
    // ideal-gas heat capacity equals Cp at 77 F
    double t77 = 536.67 / model.tc_abs;
    EXPECT_NEAR((quarn_of(model).cp0_a + quarn_of(model).cp0_b * t77) * model.gas_const, s.Cp, 1e-6);
    EXPECT_FLOAT_EQ(quarn_of(model).cp0_b, (float)(0.3 * model.omega * quarn_of(model).cp0_a));
}

class Reference : public testing::TestWithParam<Substance> {
protected:
    void SetUp() override { ASSERT_EQ(build_bare(GetParam()), nullptr); }
};

TEST_P(Reference, SaturatedLiquidAtTheReferenceHasZeroEnergyAndEntropy)
{
    double tz = model.tz_red, vz = sat_liquid_volume(model, tz), pz = sat_pressure(model, tz);
    EXPECT_NEAR(enthalpy_tvp(model, tz, vz, pz), model.Zc * pz * vz, 1e-6);
    EXPECT_NEAR(entropy_tvp(model, tz, vz, pz), 0, 1e-6);
}

TEST_P(Reference, StoredLimitsAreTheStatesTheyName)
{
    EXPECT_FLOAT_EQ(model.h_crit, (float)enthalpy_tvp(model, 1, 1, 1));
    EXPECT_FLOAT_EQ(model.s_crit, (float)entropy_tvp(model, 1, 1, 1));
    double vlow = sat_liquid_volume(model, model.tr_min);
    EXPECT_FLOAT_EQ(model.h_min, (float)enthalpy_tvp(model, model.tr_min, vlow, model.pr_min));
    EXPECT_FLOAT_EQ(model.s_min, (float)entropy_tvp(model, model.tr_min, vlow, model.pr_min));
    double phigh = eos_pressure(model, model.tr_max, model.vr_max);
    EXPECT_FLOAT_EQ(model.h_max, (float)enthalpy_tvp(model, model.tr_max, model.vr_max, phigh));
    EXPECT_FLOAT_EQ(model.s_max, (float)entropy_tvp(model, model.tr_max, model.vr_max, phigh));
    EXPECT_LT(model.h_min, model.h_crit);
    EXPECT_LT(model.h_crit, model.h_max);
    EXPECT_LT(model.s_min, model.s_max);
}

TEST_P(Reference, DiluteGasTransportAt77FIsTheGivenValue)
{
    const Substance &s = GetParam();
    ASSERT_LT(s.Dc, 0);
    double t77 = 536.67 / model.tc_abs, p77 = eos_pressure(model, t77, model.vr_max);
    EXPECT_NEAR(model.visc_scale * viscosity_ratio(model, t77, model.vr_max, p77), -s.Dc,
                1e-6 * -s.Dc);
    EXPECT_NEAR(model.cond_scale * conductivity_ratio(model, t77, model.vr_max, p77), -s.Kc,
                1e-6 * -s.Kc);
}

INSTANTIATE_TEST_SUITE_P(Substances, Reference, testing::Values(water(), r134a(), nitrogen()),
                         [](const testing::TestParamInfo<Substance> &i) {
                             return std::string(i.param.name);
                         });

TEST(Constants, PositiveTransportValuesAreCriticalPointValues)
{
    Substance s = water();
    s.Dc = 0.0965f;
    s.Kc = 0.25f;
    ASSERT_EQ(build_bare(s), nullptr);
    EXPECT_NEAR(model.visc_scale * viscosity_ratio(model, 1, 1, 1), 0.0965, 1e-7);
    EXPECT_NEAR(model.cond_scale * conductivity_ratio(model, 1, 1, 1), 0.25, 1e-6);
}

// Hooks record what the model asks of the rest of the program.
static std::string events;
static int steps, polls, break_after;
static bool interactive_answer;

static void on_clear() { events += "clear;"; }
static void on_start(const char *text, unsigned long total)
{
    events += std::string("start ") + text + " " + std::to_string(total) + ";";
}
static void on_step() { steps++; }
static void on_end() { events += "end;"; }
static int on_poll()
{
    polls++;
    return break_after && polls >= break_after ? 'x' : 0;
}
static void on_fail(const char *m) { events += std::string("fail ") + m + ";"; }
static bool on_interactive() { return interactive_answer; }

static void install_recorder()
{
    events.clear();
    steps = polls = break_after = 0;
    interactive_answer = false;
    ModelHooks h{};
    h.clear_screen = on_clear;
    h.bar_start = on_start;
    h.bar_step = on_step;
    h.bar_end = on_end;
    h.poll_key = on_poll;
    h.fail = on_fail;
    h.interactive = on_interactive;
    model_set_hooks(h);
}

class Hooks : public testing::Test {
protected:
    void TearDown() override { model_set_hooks(ModelHooks{}); }
};

TEST_F(Hooks, ProgressRunsFiftyStepsAndPollsOncePerPoint)
{
    install_recorder();
    ASSERT_EQ(model_build(water()), nullptr);
    EXPECT_EQ(events, "start initializing properties 50;end;");
    EXPECT_EQ(steps, 50);
    EXPECT_EQ(polls, 49);
}

TEST_F(Hooks, AKeyDuringTheBuildIsABreak)
{
    install_recorder();
    break_after = 3;
    EXPECT_STREQ(model_build(water()), "BREAK detected at keyboard");
    EXPECT_EQ(model_ready, 0);
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(events, "start initializing properties 50;");   // not finished
}

TEST_F(Hooks, InitializePropertiesUsesTheSelectedRecord)
{
    install_recorder();
    interactive_answer = true;
    selected = r134a();
    initialize_properties();
    EXPECT_EQ(model_ready, 50);
    EXPECT_FLOAT_EQ(model.tc_abs, 214 + 459.67f);
    EXPECT_EQ(events, "clear;start initializing properties 50;end;");
}

TEST_F(Hooks, BatchModeDoesNotClearTheScreen)
{
    install_recorder();
    selected = water();
    initialize_properties();
    EXPECT_EQ(events, "start initializing properties 50;end;");
    ModelHooks bare{};
    bare.clear_screen = on_clear;   // no interactive hook: batch
    model_set_hooks(bare);
    events.clear();
    initialize_properties();
    EXPECT_EQ(events, "");
    EXPECT_EQ(model_ready, 50);
}

TEST_F(Hooks, FailuresGoToTheFailHook)
{
    install_recorder();
    selected = water();
    selected.Zc = 0.1f;
    initialize_properties();
    EXPECT_EQ(events, "fail critical compressibility, Zc < 0.2;");
    EXPECT_EQ(model_ready, 0);

    install_recorder();
    break_after = 1;
    selected = water();
    initialize_properties();
    EXPECT_EQ(events, "start initializing properties 50;fail BREAK detected at keyboard;");
}

TEST_F(Hooks, NullHooksDoNothing)
{
    model_set_hooks(ModelHooks{});
    selected = water();
    selected.Kc = 0;
    initialize_properties();   // nothing to report to: must simply return
    EXPECT_EQ(model_ready, 0);
}

// A low Zc and a boiling point near 3Tc/4: the bottom of the table bends back until
// tr_min has been raised seven times.
static Substance raised_substance()
{
    return make_substance("RAISED", 50, 40.33f, 290.33f, 540.33f, 700, 0.26f, 0.3f, -0.02f,
                          -0.01f);
}

TEST_F(Hooks, AnomalousTableRaisesTrMinAndRebuilds)
{
    install_recorder();
    ASSERT_EQ(model_build(raised_substance()), nullptr);
    float want = (float)(1.0 / 3.0);
    for (int i = 0; i < 7; i++)
        want = (float)(want * 1.05);
    EXPECT_EQ(model.tr_min, want);
    EXPECT_EQ(quarn_of(model).sat_tr[0], model.tr_min);
    EXPECT_NEAR(sat_temperature(model, model.pr_min), model.tr_min, 1e-5);
    // one step before the table and one per point tried, over eight builds
    EXPECT_EQ(steps, polls + 1);
    EXPECT_GE(polls, 49 + 7 * 2);
    EXPECT_EQ(events, "start initializing properties 50;end;");
    // a fresh build starts again from Tc/3
    ASSERT_EQ(model_build(water()), nullptr);
    EXPECT_EQ(model.tr_min, (float)(1.0 / 3.0));
}

TEST_F(Hooks, TableThatCannotBeCuredFails)
{
    install_recorder();
    Substance s = raised_substance();
    s.Tb = 0.4f * 1000 - 459.67f;   // tb = 0.4: the bending goes on past it
    EXPECT_STREQ(model_build(s), "anomalous saturation properties - check critical data");
    EXPECT_EQ(model_ready, 0);
    EXPECT_GT(model.tr_min, 0.4f);
    EXPECT_EQ(events, "start initializing properties 50;");   // not finished
}

TEST(Constants, RaisingStopsAtTheReferenceTemperature)
{
    // the same curve with the reference just above Tc/3 cannot be raised at all
    Substance s = raised_substance();
    s.Tz = 0.34f * 1000 - 459.67f;
    EXPECT_STREQ(build_bare(s), "anomalous saturation properties - check critical data");
    EXPECT_FLOAT_EQ(model.tr_min, (float)(1.0 / 3.0 * 1.05));
}

// Near ethylene glycol: the first saturation point sits on an unconverged substitution, so
// tb and tz_red must be reduced by the stored tc_abs, to the last bit, for the table to
// bend back twice at its foot.
TEST(Constants, ReducedBoilingPointUsesTheStoredCriticalTemperature)
{
    Substance s = make_substance("GLYCOL", 62.1f, 32, 387.1f, 836.33f, 1190, 0.246f, 0.3f,
                                 -0.02f, -0.008f);
    ASSERT_EQ(build_bare(s), nullptr);
    float want = (float)(1.0 / 3.0);
    for (int i = 0; i < 2; i++)
        want = (float)(want * 1.05);
    EXPECT_EQ(model.tr_min, want);
    EXPECT_EQ(model.tz_red, (float)(491.67 / (double)model.tc_abs));
}

// Cp over R is formed in double: a float quotient is off in the last bit for these.
TEST(Constants, IdealGasHeatCapacityIsFormedInDouble)
{
    for (const Substance &s :
         {r134a(), make_substance("ARGON", 39.9f, -303, -303, -188, 705, 0.290f, 0.125f,
                                  -0.05467f, -0.01023f)}) {
        ASSERT_EQ(build_bare(s), nullptr) << s.name;
        double t77 = 536.67 / model.tc_abs;
        float want = (float)(((double)s.Cp / model.gas_const) / (1 + 0.3 * model.omega * t77));
        EXPECT_EQ(quarn_of(model).cp0_a, want) << s.name;
    }
}
