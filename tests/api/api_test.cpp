// The library's errors and its array calls: validation failures with the program's
// messages, inputs out of range (an error for one point, NaN for points of an array), the
// database lookups.
#include "api/quarn/quarn.h"
#include "tests/api/api_support.h"
#include "tests/support/scratch.h"
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using quarn::Units;

const quarn::Constants WATER = {18.0, 32, 212, 705, 3200, 0.229, 0.445, -0.02395, -0.01069};

quarn::Fluid water()
{
    return quarn::make_fluid("WATER", WATER, Units::english, "QUARN");
}

// The message make_fluid fails with, or "" when it builds.
std::string failure(const quarn::Constants &c, Units u = Units::english)
{
    try {
        quarn::make_fluid("TRIAL", c, u, "QUARN");
    } catch (const quarn::ValidationError &e) {
        return e.what();
    }
    return "";
}

TEST(ApiValidation, EachFailingCheckRaisesTheProgramsMessage)
{
    struct Case {
        double quarn::Constants::*field;
        double value;
        const char *message;
    };
    using C = quarn::Constants;
    const Case cases[] = {
        {&C::Wm, NAN, "critical data contain a non-finite number"},
        {&C::Kc, INFINITY, "critical data contain a non-finite number"},
        {&C::Wm, 0.5, "molecular weight < 1"},
        {&C::Wm, 1000, "molecular weight > 999"},
        {&C::Pc, 50, "critical pressure < 5 atmospheres"},
        {&C::Pc, 8000, "critical pressure > 500 atmospheres"},
        {&C::Tc, 10000, "critical temperature > 9999 F"},
        {&C::Tc, -500, "critical temperature <= -459.67 F"},
        {&C::Tz, -300, "reference temperature < Tc/3"},
        {&C::Tz, 800, "reference temperature > critical temperature"},
        {&C::Tb, -300, "normal boiling point < Tc/3"},
        {&C::Tb, 600, "normal boiling point > 3Tc/4"},
        {&C::Cp, 0.1, "specific heat, Cp < 2.5 R"},
        {&C::Zc, 0.15, "critical compressibility, Zc < 0.2"},
        {&C::Zc, 0.34, "critical compressibility, Zc > 1/3"},
        {&C::Dc, 0, "critical dynamic viscosity, Dc = 0"},
        {&C::Kc, 0, "critical thermal conductivity, Kc = 0"},
    };
    for (const Case &c : cases) {
        quarn::Constants k = WATER;
        k.*c.field = c.value;
        EXPECT_EQ(failure(k), c.message) << c.message;
    }
    // a saturation curve that bends back past the boiling point
    EXPECT_EQ(failure({50, 40.33, 0.4 * 1000 - 459.67, 540.33, 700, 0.26, 0.3, -0.02, -0.01}),
              "anomalous saturation properties - check critical data");
    // the checks see SI constants in QUARN.DAT's units: 3 bar is below 5 atmospheres
    quarn::Constants si = quarn::constants(water(), Units::si);
    EXPECT_EQ(failure(si, Units::si), "");
    si.Pc = 3e5;
    EXPECT_EQ(failure(si, Units::si), "critical pressure < 5 atmospheres");
    // absurd magnitudes, in either unit system, with either method
    const quarn::Constants si_water = quarn::constants(water(), Units::si);
    struct Absurd {
        double quarn::Constants::*field;
        double value;
        Units units;
        const char *message;
    } absurd[] = {
        {&C::Cp, 1e13, Units::si, "specific heat, Cp > 10 Btu/lbm-F"},
        {&C::Cp, 9.223372036854775808e18, Units::si, "specific heat, Cp > 10 Btu/lbm-F"},
        {&C::Dc, -1e-45, Units::english, "critical dynamic viscosity, |Dc| < 0.0001 lbm/hr-ft"},
        {&C::Dc, 1.0, Units::si, "critical dynamic viscosity, |Dc| > 10 lbm/hr-ft"},
        {&C::Kc, -1e-9, Units::si, "critical thermal conductivity, |Kc| < 0.00001 Btu/hr-ft-F"},
    };
    for (const Absurd &c : absurd)
        for (const char *method : {"QUARN", "PR-RACKETT"}) {
            quarn::Constants k = c.units == Units::si ? si_water : WATER;
            k.*c.field = c.value;
            try {
                quarn::make_fluid("X", k, c.units, method);
                ADD_FAILURE() << c.message << " " << method << ": accepted";
            } catch (const quarn::ValidationError &e) {
                EXPECT_STREQ(e.what(), c.message) << method;
            }
        }
}

TEST(ApiValidation, ANameIsOneToTwelveCharactersWithoutBlanks)
{
    for (const char *bad : {"", "THIRTEEN-CHAR", "TWO WORDS"})
        EXPECT_THROW(quarn::make_fluid(bad, WATER, Units::english), quarn::Error) << bad;
    EXPECT_EQ(quarn::name(quarn::make_fluid("r134a", WATER, Units::english)), "R134A");
    EXPECT_THROW(quarn::name(quarn::Fluid{}), quarn::Error);
    EXPECT_THROW(quarn::state_tp(quarn::Fluid{}, 300, 1e5), quarn::Error);
}

TEST(ApiRange, AScalarOutsideTheModelRaisesNamingTheLimit)
{
    quarn::Fluid f = water();
    quarn::Limits lim = quarn::limits(f);
    quarn::Limits en = quarn::limits(f, Units::english);
    EXPECT_NEAR(lim.T_max, 5 * (705 + 459.67) / 1.8, 0.01);
    EXPECT_NEAR(en.P_max, 32000, 0.01);
    EXPECT_NEAR(lim.P_max / (32000 * 6894.745), 1, 1e-7);   // bar as the program converts
    quarn::State crit = quarn::critical(f, {Units::english});
    EXPECT_NEAR(crit.T, 705, 1e-3);
    EXPECT_NEAR(crit.P, 3200, 1e-3);
    EXPECT_NEAR(crit.z, 0.229, 1e-6);
    EXPECT_TRUE(std::isnan(crit.x));
    EXPECT_NEAR(quarn::critical(f).T, (705 - 32) / 1.8 + 273.15, 1e-3);
    struct Case {
        quarn::Pair pair;
        double a, b;
        Units units;
        const char *says;   // "" for in range
    };
    using P = quarn::Pair;
    const Case cases[] = {
        {P::tp, lim.T_min, lim.P_min, Units::si, ""},
        {P::tp, lim.T_max, lim.P_max, Units::si, ""},
        {P::tp, lim.T_min - 1, 1e5, Units::si, "T = "},
        {P::tp, lim.T_min - 1, 1e5, Units::si, "is below the lowest temperature"},
        {P::tp, 300, 2 * lim.P_max, Units::si, "is above the highest pressure"},
        {P::tp, 300, lim.P_min / 2, Units::si, "is below the lowest pressure"},
        {P::tp, 6000, 100, Units::english, "is above the highest temperature, 5363.68 F"},
        {P::tp, NAN, 100, Units::english, "T is not a finite number"},
        {P::tv, 300, 0, Units::english, "is below the smallest volume"},
        {P::tx, 706, 0.5, Units::english, "is above the critical temperature"},
        {P::tx, 705, 0.5, Units::english, ""},
        {P::tx, 300, 1.5, Units::english, "x = 1.5 is above the highest quality, 1"},
        {P::px, 300, -0.1, Units::english, "is below the lowest quality"},
        {P::px, 3300, 0.5, Units::english, "is above the critical pressure"},
        {P::ph, 14.7, -1e4, Units::english, "is below the lowest enthalpy of the model's range"},
        {P::ph, 14.7, 1e5, Units::english, "is above the highest enthalpy of the model's range"},
        {P::ps, 14.7, 100, Units::english, "is above the highest entropy of the model's range"},
        {P::ps, 14.7, 1.0, Units::english, ""},
    };
    for (const Case &c : cases) {
        quarn::Options opt;
        opt.units = c.units;
        std::vector<quarn::State> one;
        std::string msg = range_error([&] {
            switch (c.pair) {
            case P::tp: quarn::state_tp(f, c.a, c.b, opt); break;
            case P::tv: quarn::state_tv(f, c.a, c.b, opt); break;
            case P::tx: quarn::state_tx(f, c.a, c.b, opt); break;
            case P::px: quarn::state_px(f, c.a, c.b, opt); break;
            case P::ph: quarn::state_ph(f, c.a, c.b, opt); break;
            case P::ps: quarn::state_ps(f, c.a, c.b, opt); break;
            case P::hs: quarn::state_hs(f, c.a, c.b, opt); break;
            case P::th: quarn::state_th(f, c.a, c.b, opt); break;
            case P::ts: quarn::state_ts(f, c.a, c.b, opt); break;
            case P::trho: quarn::state_trho(f, c.a, c.b, opt); break;
            case P::prho: quarn::state_prho(f, c.a, c.b, opt); break;
            }
        });
        if (!*c.says)
            EXPECT_EQ(msg, "") << c.a << " " << c.b;
        else
            EXPECT_NE(msg.find(c.says), std::string::npos) << msg;
    }
    EXPECT_NE(range_error([&] { quarn::saturation_t(f, 1000, {Units::english}); })
                  .find("above the critical temperature"),
              std::string::npos);
    EXPECT_NE(range_error([&] { quarn::saturation_p(f, 0); }).find("below the lowest pressure"),
              std::string::npos);
}

bool same(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

TEST(ApiArrays, PointsOutOfRangeAreNaNAndNamedTheOthersAsAlone)
{
    quarn::Fluid f = water();
    const double P[] = {1e5, 1e5, 1e7, -5, 2e5, NAN};
    const double h[] = {1e5, 2e6, 3.5e6, 1e6, 1e9, 1e6};
    const size_t n = 6;
    double T[n], x[n], cp[n], w[n];
    int phase[n];
    quarn::Columns out;
    out.T = T;
    out.x = x;
    out.cp = cp;
    out.w = w;
    out.phase = phase;
    std::vector<size_t> bad;
    quarn::Options opt;
    opt.sound_speed = true;
    EXPECT_EQ(quarn::states(f, quarn::Pair::ph, P, h, n, out, opt, &bad), 3u);
    EXPECT_EQ(bad, (std::vector<size_t>{3, 4, 5}));
    for (size_t i = 0; i < n; i++) {
        SCOPED_TRACE(i);
        if (i >= 3) {
            EXPECT_TRUE(std::isnan(T[i]) && std::isnan(x[i]) && std::isnan(cp[i]));
            EXPECT_EQ(phase[i], -1);
            continue;
        }
        quarn::State st = quarn::state_ph(f, P[i], h[i], opt);
        EXPECT_EQ(T[i], st.T);
        EXPECT_TRUE(same(x[i], st.x));
        EXPECT_EQ(cp[i], st.cp);
        EXPECT_EQ(w[i], st.w);
        EXPECT_EQ(phase[i], (int)st.phase);
    }
    EXPECT_EQ(phase[0], (int)quarn::Phase::liquid);
    EXPECT_EQ(phase[1], (int)quarn::Phase::two_phase);
    EXPECT_EQ(phase[2], (int)quarn::Phase::vapour);
    EXPECT_GT(w[0], w[2]);   // sound is faster in the liquid

    // the vector form agrees, and saturations name their bad points too
    std::vector<size_t> bad2;
    std::vector<quarn::State> v = quarn::states(f, quarn::Pair::ph, {P, P + n}, {h, h + n}, {},
                                                &bad2);
    EXPECT_EQ(bad2, bad);
    EXPECT_EQ(v[1].T, T[1]);
    EXPECT_TRUE(std::isnan(v[4].h));
    const double Ts[] = {300, 1000, 400};
    double vf[3], vg[3];
    quarn::Columns liq, vap;
    liq.v = vf;
    vap.v = vg;
    bad.clear();
    EXPECT_EQ(quarn::saturations(f, false, Ts, 3, liq, vap, {}, &bad), 1u);
    EXPECT_EQ(bad, std::vector<size_t>{1});
    EXPECT_TRUE(std::isnan(vf[1]) && std::isnan(vg[1]));
    EXPECT_EQ(vg[2], quarn::saturation_t(f, 400).vapour.v);
    EXPECT_LT(vf[0], vf[2]);
}

TEST(ApiDatabase, FluidsAndNamesFromAQuarnDatFoundAsTheProgramFindsIt)
{
    Scratch scratch;
    EnvGuard data("QUARN_DATA", scratch.dir.c_str());   // the library's search: tests/api/files_test.cpp
    write_file("quarn.dat", "               Wm    Tz   Tb   Tc   Pc   Zc    Cp      Dc       Kc\n"
                            "WATER         18.0   32  212  705 3200 0.229 0.445 -0.02395 -0.01069\r\n"
                            "not a record\n"
                            "argon         39.9 -303 -303 -188  705 0.290 0.125 -0.05467 -0.01023\n"
                            "WATER         99.0   32  212  705 3200 0.229 0.445 -0.02395 -0.01069\n");
    EXPECT_EQ(quarn::substances(), (std::vector<std::string>{"WATER", "ARGON"}));
    quarn::Fluid a = quarn::load("Argon");
    EXPECT_EQ(quarn::name(a), "ARGON");
    EXPECT_FLOAT_EQ(quarn::constants(a, Units::english).Tc, -188);
    // the first of two records of one name, as the batch search takes it
    EXPECT_EQ(quarn::constants(quarn::load("water"), Units::english).Wm, 18.0);
    EXPECT_EQ(quarn::state_tp(quarn::load("WATER", "", "QUARN"), 400, 1e5).h,
              quarn::state_tp(water(), 400, 1e5).h);
    EXPECT_THROW(quarn::load("HELIUM"), quarn::FileError);
    // an explicit path names the file itself
    write_file("other.txt", "NEON 20.2 -410 -411 -380 395 0.311 0.248 -0.0753 -0.0113\n");
    EXPECT_EQ(quarn::substances(scratch.path("other.txt")), std::vector<std::string>{"NEON"});
    EXPECT_EQ(quarn::name(quarn::load("neon", "other.txt")), "NEON");
    EXPECT_THROW(quarn::substances("missing.dat"), quarn::FileError);
    EXPECT_THROW(quarn::substances(scratch.dir), quarn::FileError);
}

TEST(ApiDatabase, AFifoOrADeviceIsRefusedAtOnce)
{
    // Opening a FIFO waits for a writer, and /dev/zero is one endless line.
    Scratch scratch;
    ASSERT_EQ(mkfifo(scratch.path("fifo.dat").c_str(), 0600), 0);
    for (std::string path : {scratch.path("fifo.dat"), std::string("/dev/zero")}) {
        try {
            quarn::substances(path);
            ADD_FAILURE() << path << " was read";
        } catch (const quarn::FileError &e) {
            EXPECT_EQ(std::string(e.what()), "can't open datafile " + path + " (not a regular file)");
        }
        EXPECT_THROW(quarn::load("WATER", path), quarn::FileError) << path;
    }
}

}   // namespace

// Without Dc and Kc a fluid gets the import's estimate: the dilute-gas values at 77 F by
// Chung et al., in either unit system, near propane's handbook values.
TEST(ApiEstimate, AFluidWithoutDcAndKcGetsTheDiluteGasEstimate)
{
    quarn::Fluid propane = quarn::load("PROPANE", QUARN_DATA_DIR "/QUARN.DAT", "PR-RACKETT");
    for (Units u : {Units::si, Units::english}) {
        quarn::Constants c = quarn::constants(propane, u);
        quarn::BaseConstants seven = {c.Wm, c.Tz, c.Tb, c.Tc, c.Pc, c.Zc, c.Cp};
        quarn::Constants est = quarn::with_estimated_transport(seven, u);
        EXPECT_LT(est.Dc, 0);
        EXPECT_LT(est.Kc, 0);
        EXPECT_NEAR(est.Dc / c.Dc, 1, 0.05);
        EXPECT_NEAR(est.Kc / c.Kc, 1, 0.08);
        quarn::Constants built =
            quarn::constants(quarn::make_fluid("MINE", seven, u, "PR-RACKETT"), u);
        EXPECT_NEAR(built.Dc / est.Dc, 1, 1e-6);
        EXPECT_NEAR(built.Kc / est.Kc, 1, 1e-6);
        EXPECT_EQ(built.Tc, c.Tc);
    }
    // the SI estimate itself: Vc from Zc R Tc / Pc
    quarn::Constants si = quarn::constants(propane, Units::si);
    quarn::TransportEstimate e = quarn::estimate_transport(
        si.Wm, si.Tb, si.Tc, si.Pc, si.Zc * 8.314462618 * si.Tc / si.Pc, si.Cp);
    EXPECT_NEAR(e.omega, 0.152, 0.01);   // propane's acentric factor
    EXPECT_NEAR(-e.mu / quarn::with_estimated_transport(
                            {si.Wm, si.Tz, si.Tb, si.Tc, si.Pc, si.Zc, si.Cp}).Dc, 1, 1e-12);
    // constants the correlation cannot take are refused as the fit refuses them
    EXPECT_THROW(quarn::make_fluid("BAD", quarn::BaseConstants{18, 32, 800, 705, 3200, 0.229,
                                                                 0.445},
                                   Units::english),
                 quarn::ValidationError);
}
