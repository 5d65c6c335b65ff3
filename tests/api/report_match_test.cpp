// The library gives the numbers the property screens print: each state of the table is
// typed into its screen and asked of the library, and the library's values, written with the
// program's own number formatter, must make the screen's lines character for character.
#include "api/quarn/quarn.h"
#include "services/format.h"
#include "reports/reports.h"
#include "tests/reports/report_support.h"
#include "tests/support/scratch.h"
#include <cmath>
#include <functional>

namespace {

using quarn::Units;

enum Screen { TSAT, PSAT, TP, TV, TX, PX, PH, PS };

struct Case {
    Screen screen;
    bool si;
    float a, b;       // as typed, in the screen's units
    const char *region;
};

// Water in every region, English and SI: compressed liquid, the dome and its edges,
// superheated and supercritical gas, near the critical point and the lowest temperature.
const Case CASES[] = {
    {TSAT, false, 212, 0, "saturation at 1 atm"},
    {TSAT, false, 650, 0, "saturation near Tc"},
    {PSAT, false, 14.696f, 0, "saturation at 1 atm"},
    {PSAT, false, 2500, 0, "saturation at high pressure"},
    {TP, false, 100, 1000, "compressed liquid"},
    {TP, false, 400, 14.7f, "superheated vapour"},
    {TP, false, 1200, 5000, "supercritical"},
    {TP, false, 700, 3100, "near the critical point"},
    {TP, false, 80, 0.3f, "low temperature vapour"},
    {TV, false, 300, 3, "two-phase by volume"},
    {TV, false, 800, 50, "gas by volume"},
    {TV, false, 150, 0.009f, "liquid by volume"},
    {TX, false, 300, 0.5f, "half quality"},
    {TX, false, 212, 0, "saturated liquid"},
    {TX, false, 212, 1, "saturated vapour"},
    {PX, false, 100, 0.25f, "quarter quality"},
    {PH, false, 1000, 100, "liquid from P and H"},
    {PH, false, 14.696f, 600, "two-phase from P and H"},
    {PH, false, 14.696f, 1200, "vapour from P and H"},
    {PH, false, 5000, 1500, "supercritical from P and H"},
    {PS, false, 14.696f, 1.0f, "two-phase from P and S"},
    {PS, false, 100, 1.8f, "vapour from P and S"},
    {PS, false, 5000, 0.5f, "liquid from P and S"},
    {TSAT, true, 100, 0, "SI saturation"},
    {PSAT, true, 10, 0, "SI saturation by pressure"},
    {TP, true, 25, 1.01325f, "SI liquid"},
    {TP, true, 300, 1, "SI vapour"},
    {TV, true, 120, 0.5f, "SI two-phase by volume"},
    {TX, true, 150, 0.9f, "SI wet steam"},
    {PX, true, 5, 0.1f, "SI wet steam by pressure"},
    {PH, true, 1, 2000, "SI two-phase from P and H"},
    {PH, true, 300, 3000, "SI supercritical from P and H"},
    {PS, true, 0.1f, 7.5f, "SI vapour from P and S"},
};

struct ScreenInfo {
    const char *title;
    std::function<void()> run;
};

ScreenInfo screen_of(Screen s)
{
    switch (s) {
    case TSAT: return {"\nproperties from Tsat\n", [] { props_from_sat(true); }};
    case PSAT: return {"\nproperties from Psat\n", [] { props_from_sat(false); }};
    case TP: return {"\nproperties from T & P\n", props_from_tp};
    case TV: return {"\nproperties from T & V\n", props_from_tv};
    case TX: return {"\nproperties from Tsat & X\n", [] { props_from_sat_x(true); }};
    case PX: return {"\nproperties from Psat & X\n", [] { props_from_sat_x(false); }};
    case PH: return {"\nproperties from P & H\n", [] { props_from_ph_ps(true); }};
    default: return {"\nproperties from P & S\n", [] { props_from_ph_ps(false); }};
    }
}

// The library's SI base units from the screen's SI units, and back for printing.
enum Kind { K_T, K_P, K_V, K_H, K_S, K_D, K_K, K_X };
const double TO_BASE[] = {0, 1e5, 1, 1e3, 1e3, 0.1, 1, 1};

double to_api(bool si, Kind k, double v)
{
    if (!si)
        return v;
    return k == K_T ? v + 273.15 : v * TO_BASE[k];
}

double to_screen(bool si, Kind k, double v)
{
    if (!si)
        return v;
    return k == K_T ? v - 273.15 : v / TO_BASE[k];
}

// print_state_line and print_property_line, written from a library state.
std::string state_line(const quarn::State &st, bool si, const char *t = "T=",
                       const char *p = ", P=")
{
    std::string s = t + sci9(to_screen(si, K_T, st.T)) + p + trim(to_screen(si, K_P, st.P)) +
                    ", V=" + trim(st.v) + ", Z=" + trim(st.z);
    if (!std::isnan(st.x))
        s += ", X=" + trim(st.x);
    return s;
}

std::string property_line(const quarn::State &st, bool si)
{
    return "H=" + sci9(to_screen(si, K_H, st.h)) + ", S=" + sci9(to_screen(si, K_S, st.s)) +
           ", Cp=" + trim(to_screen(si, K_S, st.cp)) + ", Cv=" + trim(to_screen(si, K_S, st.cv)) +
           ", D=" + trim(to_screen(si, K_D, st.mu)) + ", K=" + trim(st.k);
}

// The saturation block: Ts, Ps, both volumes and compressibilities, then f: and g: lines.
std::vector<std::string> saturation_lines(const quarn::Saturation &sat, bool si)
{
    const quarn::State &f = sat.liquid, &g = sat.vapour;
    return {"Ts=" + sci9(to_screen(si, K_T, f.T)) + ", Ps=" + trim(to_screen(si, K_P, f.P)) +
                ", Vf=" + trim(f.v) + ", Vg=" + trim(g.v) + ", Zf=" + trim(f.z) +
                ", Zg=" + trim(g.z),
            "f: " + property_line(f, si), "g: " + property_line(g, si)};
}

std::vector<std::string> library_lines(const quarn::Fluid &fl, const Case &c)
{
    quarn::Options opt;
    opt.units = c.si ? Units::si : Units::english;
    bool si = c.si;
    switch (c.screen) {
    case TSAT: return saturation_lines(quarn::saturation_t(fl, to_api(si, K_T, c.a), opt), si);
    case PSAT: return saturation_lines(quarn::saturation_p(fl, to_api(si, K_P, c.a), opt), si);
    default: break;
    }
    quarn::State st{};
    switch (c.screen) {
    case TP: st = quarn::state_tp(fl, to_api(si, K_T, c.a), to_api(si, K_P, c.b), opt); break;
    case TV: st = quarn::state_tv(fl, to_api(si, K_T, c.a), to_api(si, K_V, c.b), opt); break;
    case TX: st = quarn::state_tx(fl, to_api(si, K_T, c.a), c.b, opt); break;
    case PX: st = quarn::state_px(fl, to_api(si, K_P, c.a), c.b, opt); break;
    case PH: st = quarn::state_ph(fl, to_api(si, K_P, c.a), to_api(si, K_H, c.b), opt); break;
    default: st = quarn::state_ps(fl, to_api(si, K_P, c.a), to_api(si, K_S, c.b), opt); break;
    }
    return {state_line(st, si), property_line(st, si)};
}

class ApiAgainstScreens : public ::testing::Test {
protected:
    Scratch scratch;
    SavedSelection saved;

    void SetUp() override
    {
        crt_headless();
        batch_mode = false;
        selected = report_water();
        ASSERT_EQ(model_build(selected), nullptr);
    }
    void TearDown() override { report_units(false); }

    // The screen's result lines for one typed line: the blank line and the page end dropped.
    std::vector<std::string> screen_lines(const Case &c)
    {
        report_units(c.si);
        ScreenInfo info = screen_of(c.screen);
        char typed[64];
        bool one = c.screen == TSAT || c.screen == PSAT;
        snprintf(typed, sizeof typed, one ? "%.9g\r\r" : "%.9g %.9g\r\r", c.a, c.b);
        SpoolCapture cap;
        crt_queue_keys(typed);
        info.run();
        std::string copy = cap.text();
        size_t at = copy.find(info.title);
        EXPECT_NE(at, std::string::npos);
        std::vector<std::string> out;
        for (const std::string &l : report_lines(copy.substr(at + strlen(info.title))))
            if (!l.empty() && l != "\f")
                out.push_back(l);
        return out;
    }
};

TEST_F(ApiAgainstScreens, EveryRegionPrintsAsTheScreenPrintsIt)
{
    const Substance &w = selected;
    quarn::Fluid fl = quarn::make_fluid(
        w.name, {w.Wm, w.Tz, w.Tb, w.Tc, w.Pc, w.Zc, w.Cp, w.Dc, w.Kc}, Units::english, "QUARN");
    for (const Case &c : CASES) {
        SCOPED_TRACE(std::string(c.region) + (c.si ? " (SI)" : " (English)"));
        EXPECT_EQ(library_lines(fl, c), screen_lines(c));
    }
}

// The same substance given in SI constants is the same fluid: the critical-properties
// page's SI values, given back, rebuild the record that QUARN.DAT holds.
TEST_F(ApiAgainstScreens, SiConstantsGiveTheSameFluid)
{
    const Substance &w = selected;
    quarn::Fluid en = quarn::make_fluid(
        "water", {w.Wm, w.Tz, w.Tb, w.Tc, w.Pc, w.Zc, w.Cp, w.Dc, w.Kc}, Units::english, "QUARN");
    quarn::Fluid si =
        quarn::make_fluid("water", quarn::constants(en, Units::si), Units::si, "QUARN");
    EXPECT_EQ(quarn::name(si), "WATER");
    for (const Case &c : CASES)
        if (c.screen != TSAT && c.screen != PSAT) {
            SCOPED_TRACE(c.region);
            EXPECT_EQ(library_lines(si, c), library_lines(en, c));
        }
}

}   // namespace
