#include "services/format.h"
#include "reports/reports.h"
#include "tests/reports/report_support.h"
#include "tests/support/scratch.h"
#include "ui/box.h"
#include "ui/menu.h"
#include <functional>

namespace {

class Screens : public ::testing::Test {
protected:
    Scratch scratch;
    Substance saved_sel;
    SubstanceModel saved_model;
    short saved_ready;
    bool saved_batch;

    void SetUp() override
    {
        crt_headless();
        saved_sel = selected;
        saved_model = model;
        saved_ready = model_ready;
        saved_batch = batch_mode;
        batch_mode = false;
        selected = report_water();
        ASSERT_EQ(model_build(selected), nullptr);
        report_units(false);
    }
    void TearDown() override
    {
        while (mendepth())
            menend();
        while (boxdepth())
            boxend();
        selected = saved_sel;
        model = saved_model;
        model_ready = saved_ready;
        batch_mode = saved_batch;
        report_units(false);
    }

    // Runs a screen on typed lines (each ends with Enter); the printed copy.
    std::string run(const std::function<void()> &screen, const char *typed)
    {
        SpoolCapture cap;
        crt_queue_keys(typed);
        screen();
        EXPECT_EQ(crt_queue_size(), 0);
        return cap.text();
    }

    // The lines of the copy after the header and the title.
    static std::vector<std::string> results(const std::string &copy, const char *title)
    {
        size_t at = copy.find(title);
        EXPECT_NE(at, std::string::npos) << copy;
        if (at == std::string::npos)
            return {};
        return report_lines(copy.substr(at + strlen(title)));
    }

    static std::string field(const std::string &line, const char *name)
    {
        size_t at = line.find(name);
        if (at == std::string::npos)
            return "";
        at += strlen(name);
        size_t end = line.find(',', at);
        return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
};

TEST_F(Screens, TandPSinglePhaseStateHasNoQuality)
{
    std::string copy = run(props_from_tp, "100 14.7\r\r");
    // the copy: header, title, the state, one form feed
    EXPECT_EQ(copy.rfind(BANNER1, 0), 0u);
    EXPECT_NE(copy.find("\nsubstance: WATER\n"), std::string::npos);
    ASSERT_EQ(copy.back(), '\f');
    EXPECT_EQ(copy.find('\f'), copy.size() - 1);
    std::vector<std::string> r = results(copy, "\nproperties from T & P\n");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0], "");
    EXPECT_EQ(r[1].substr(0, 23), "T= 1.00E+02, P=1.47E+01");
    EXPECT_EQ(r[1].find(", X="), std::string::npos);
    EXPECT_EQ(r[2].substr(0, 2), "H=");
    EXPECT_NE(r[2].find(", K="), std::string::npos);
    EXPECT_EQ(r[3], "\f");
    // prompts and answers are on the screen only
    EXPECT_EQ(copy.find("enter T,P"), std::string::npos);
    EXPECT_NE(report_screen().find("enter T,P (or blank to quit) 100 14.7"), std::string::npos);
}

TEST_F(Screens, TsatAboveTheCriticalPointIsHeldAtIt)
{
    std::vector<std::string> r = results(run([] { props_from_sat(true); }, "800\r\r"),
                                         "\nproperties from Tsat\n");
    ASSERT_GE(r.size(), 4u);
    EXPECT_EQ(r[1].substr(0, 25), "Ts= 7.05E+02, Ps=3.21E+03");
    EXPECT_EQ(field(r[1], "Vf="), field(r[1], "Vg="));
    EXPECT_EQ(field(r[1], "Vf="), trim(model.vc));
    EXPECT_EQ(r[2].substr(0, 5), "f: H=");
    EXPECT_EQ(r[3].substr(0, 5), "g: H=");
}

TEST_F(Screens, PsatAtOneAtmosphereBoilsAt212)
{
    std::vector<std::string> r = results(run([] { props_from_sat(false); }, "14.696\r\r"),
                                         "\nproperties from Psat\n");
    ASSERT_GE(r.size(), 4u);
    EXPECT_EQ(r[1].substr(0, 25), "Ts= 2.12E+02, Ps=1.47E+01");
    EXPECT_NE(field(r[1], "Vf="), field(r[1], "Vg="));
    // the liquid and the vapour lines differ in enthalpy
    EXPECT_NE(r[2].substr(0, 14), r[3].substr(0, 14));
}

TEST_F(Screens, TsatAndXClampsTheQuality)
{
    std::string copy = run([] { props_from_sat_x(true); }, "212 1.5\r212 -0.2\r212 0.5\r\r");
    std::vector<std::string> r = results(copy, "\nproperties from Tsat & X\n");
    ASSERT_GE(r.size(), 9u);
    double tr = enter_t(212);
    EXPECT_EQ(field(r[1], "X="), "1.00E+00");
    EXPECT_EQ(field(r[1], "V="), trim(show_v(sat_vapour_volume(model, (float)tr))));
    EXPECT_EQ(field(r[4], "X="), "0.00E+00");
    EXPECT_EQ(field(r[4], "V="), trim(show_v(sat_liquid_volume(model, (float)tr))));
    EXPECT_EQ(field(r[7], "X="), "5.00E-01");
    EXPECT_EQ(field(r[7], "P="), field(r[1], "P="));
}

TEST_F(Screens, TsatAndXAboveTcGivesTheCriticalVolume)
{
    std::vector<std::string> r =
        results(run([] { props_from_sat_x(true); }, "900 0.3\r\r"), "\nproperties from Tsat & X\n");
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(field(r[1], "T="), " 9.00E+02");
    EXPECT_EQ(field(r[1], "P="), trim(show_p(1)));
    EXPECT_EQ(field(r[1], "V="), trim(show_v(1)));
    EXPECT_EQ(r[1].find(", X="), std::string::npos);
}

TEST_F(Screens, PsatAndX)
{
    std::vector<std::string> r = results(run([] { props_from_sat_x(false); }, "14.696 0.25\r\r"),
                                         "\nproperties from Psat & X\n");
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(r[1].substr(0, 23), "T= 2.12E+02, P=1.47E+01");
    EXPECT_EQ(field(r[1], "X="), "2.50E-01");
}

TEST_F(Screens, TandVRaisesAVolumeBelowTheMinimum)
{
    std::string copy = run(props_from_tv, "100 0\r100 1e30\r\r");
    std::vector<std::string> r = results(copy, "\nproperties from T & V\n");
    ASSERT_GE(r.size(), 6u);
    float tr = (float)enter_t(100);
    EXPECT_EQ(field(r[1], "V="), trim(show_v((float)eos_min_volume(model, tr))));
    EXPECT_EQ(field(r[4], "V="), trim(show_v(model.vr_max)));
    EXPECT_EQ(field(r[1], "T="), " 1.00E+02");
}

// Just inside the saturated-liquid volume the equation's pressure is its unstable branch's
// (negative for water at 300 K): the screen lists the saturated liquid there, and a liquid
// squeezed further keeps its own, higher pressure.
TEST_F(Screens, TandVJustInsideTheLiquidVolumeIsTheSaturatedLiquid)
{
    const double t = 300 * 1.8 - 459.67;   // 300 K in degrees F
    float tr = (float)enter_t((float)t);
    double vf = sat_liquid_volume(model, tr), psat = sat_pressure(model, tr);
    std::string typed;
    for (double below : {1e-5, 1e-4, 3e-4, 3e-2}) {
        char line[64];
        snprintf(line, sizeof line, "%.9g %.9g\r", t, show_v(vf * (1 - below)));
        typed += line;
    }
    std::vector<std::string> r =
        results(run(props_from_tv, (typed + "\r").c_str()), "\nproperties from T & V\n");
    ASSERT_GE(r.size(), 12u);
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        const std::string &state = r[1 + 3 * i];
        EXPECT_EQ(field(state, "P="), trim(show_p((float)psat))) << state;
        EXPECT_EQ(field(state, "V="), trim(show_v(vf))) << state;
        EXPECT_EQ(field(state, "X="), trim(0)) << state;
        EXPECT_EQ(r[2 + 3 * i].find("nan"), std::string::npos) << r[2 + 3 * i];
    }
    EXPECT_GT(atof(field(r[10], "P=").c_str()), 10 * show_p(psat)) << r[10];
    EXPECT_EQ(field(r[10], "X="), "") << r[10];
}

// Every screen on the second method's model: its heading names the method, the states are
// finite and the two-way screens agree with each other.
TEST_F(Screens, EveryScreenWorksWithTheSecondMethod)
{
    selected_method = method_find("PR-RACKETT");
    const char *fail = model_build(selected);
    selected_method = method_find("QUARN");
    ASSERT_EQ(fail, nullptr) << fail;
    const struct { std::function<void()> screen; const char *typed, *title; } screens[] = {
        {[] { props_from_sat(true); }, "212\r\r", "\nproperties from Tsat\n"},
        {[] { props_from_sat(false); }, "14.696\r\r", "\nproperties from Psat\n"},
        {props_from_tp, "100 14.7\r500 100\r\r", "\nproperties from T & P\n"},
        {props_from_tv, "500 5\r\r", "\nproperties from T & V\n"},
        {[] { props_from_sat_x(true); }, "212 0.5\r\r", "\nproperties from Tsat & X\n"},
        {[] { props_from_sat_x(false); }, "14.696 0.5\r\r", "\nproperties from Psat & X\n"},
        {[] { props_from_ph_ps(true); }, "14.696 600\r\r", "\nproperties from P & H\n"},
        {[] { props_from_ph_ps(false); }, "14.696 2.2\r\r", "\nproperties from P & S\n"},
    };
    for (const auto &sc : screens) {
        SCOPED_TRACE(sc.title);
        std::string copy = run(sc.screen, sc.typed);
        EXPECT_NE(copy.find("QUARN/V4.00: fast estimation of properties   method: PR-RACKETT\n"),
                  std::string::npos)
            << copy;
        EXPECT_GE(results(copy, sc.title).size(), 3u);
        for (const char *bad : {"nan", "NAN", "inf", "INF"})
            EXPECT_EQ(copy.find(bad), std::string::npos) << copy;
    }
    // P,H gives back the state of T,P, to what the printed H holds (three digits: 5 Btu/lbm
    // near 1280, some 10 F of superheated steam)
    std::vector<std::string> r =
        results(run(props_from_tp, "500 100\r\r"), "\nproperties from T & P\n");
    ASSERT_GE(r.size(), 3u);
    std::string h = field(r[2], "H=");
    std::vector<std::string> back =
        results(run([] { props_from_ph_ps(true); }, ("100 " + h + "\r\r").c_str()),
                "\nproperties from P & H\n");
    ASSERT_GE(back.size(), 2u);
    EXPECT_NEAR(atof(field(back[1], "T=").c_str()), 500, 10) << back[1];
    EXPECT_EQ(field(back[1], "P="), "1.00E+02") << back[1];
}

TEST_F(Screens, PandHInsideTheDome)
{
    std::vector<std::string> r = results(run([] { props_from_ph_ps(true); }, "14.696 600\r\r"),
                                         "\nproperties from P & H\n");
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(r[1].substr(0, 23), "T= 2.12E+02, P=1.47E+01");
    EXPECT_NE(r[1].find(", X="), std::string::npos);
    EXPECT_EQ(field(r[2], "H="), " 6.00E+02");
}

TEST_F(Screens, PandSSuperheated)
{
    std::vector<std::string> r = results(run([] { props_from_ph_ps(false); }, "14.696 2.2\r\r"),
                                         "\nproperties from P & S\n");
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(r[1].find(", X="), std::string::npos);
    EXPECT_GT(atof(field(r[1], "T=").c_str()), 212);
    EXPECT_EQ(field(r[2], "S="), " 2.20E+00");
}

TEST_F(Screens, AnIncompleteLineOrEndOfInputEndsTheScreen)
{
    const char *const endings[] = {"100\r", "x 5\r", "\x04", "\x1A", "100,14.7\r"};
    for (const char *typed : endings) {
        std::string copy = run(props_from_tp, typed);
        std::vector<std::string> r = results(copy, "\nproperties from T & P\n");
        EXPECT_EQ(r.size(), 1u) << typed;
        EXPECT_EQ(copy.back(), '\f') << typed;   // the header was printed: one page out
    }
}

TEST_F(Screens, UnitsAffectWhatIsTypedAndPrinted)
{
    report_units(true);
    std::string copy = run(props_from_tp, "37.77778 1.01325\r\r");
    std::vector<std::string> r = results(copy, "\nproperties from T & P\n");
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(r[1].substr(0, 23), "T= 3.78E+01, P=1.01E+00");
    EXPECT_NE(copy.find("SI units "), std::string::npos);
}

TEST_F(Screens, WithPrintingOffNothingIsCopied)
{
    SpoolCapture cap(false);
    crt_queue_keys("100 14.7\r\r");
    props_from_tp();
    EXPECT_EQ(cap.text(), "");
    EXPECT_NE(report_screen().find("T= 1.00E+02, P=1.47E+01"), std::string::npos);
}

TEST_F(Screens, MenuRunsAScreenAndReturns)
{
    SpoolCapture cap;
    crt_queue_keys("3100 14.7\r\r");
    crt_queue_key(KEY_ESC);
    properties_menu();
    EXPECT_EQ(crt_queue_size(), 0);
    EXPECT_EQ(mendepth(), 0);
    EXPECT_NE(cap.text().find("\nT= 1.00E+02, P=1.47E+01"), std::string::npos);
    std::string s = report_screen();
    for (const char *item :
         {"1. properties from Tsat", "2. properties from Psat", "3. properties from T and P",
          "4. properties from T and V", "5. properties from T and X",
          "6. properties from P and X", "7. properties from P and H",
          "8. properties from P and S", "Critical properties", "Printer->OFF (to quit printing)",
          "Units->SI (to select SI)", " then Enter to select, ?=help, Esc=return"})
        EXPECT_NE(s.find(item), std::string::npos) << item;
}

TEST_F(Screens, MenuSwitchesPrinterAndUnits)
{
    SpoolCapture cap;
    crt_queue_keys("p");          // printing off
    crt_queue_keys("u ");         // SI, and the units screen waits for a key
    crt_queue_key(KEY_ESC);
    properties_menu();
    EXPECT_FALSE(channel.printing);
    EXPECT_TRUE(units.si);
    std::string s = report_screen();
    EXPECT_NE(s.find("Printer->ON (to begin printing)"), std::string::npos);
    EXPECT_NE(s.find("Units->English (to select English)"), std::string::npos);
}

TEST_F(Screens, MenuListsTheCriticalProperties)
{
    SpoolCapture cap(false);
    crt_queue_keys("cn");
    crt_queue_key(KEY_ESC);
    properties_menu();
    EXPECT_NE(read_file("QUARN.OUT").find("critical temperature ....."), std::string::npos);
    EXPECT_EQ(crt_queue_size(), 0);
}

TEST_F(Screens, MenuNeedsAModel)
{
    model_ready = 0;
    crt_queue_keys("3");
    properties_menu();
    EXPECT_EQ(crt_queue_size(), 1);
    EXPECT_EQ(mendepth(), 0);
}

} // namespace
