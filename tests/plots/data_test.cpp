// Plot data files: ranges, value lists, the point format and the curve families.
#include "tests/plots/plot_fixture.h"
#include <cmath>

static const char *const data_files[8] = {"QUARN.CRI", "QUARN.SAT", "QUARN.PSB", "QUARN.PCR",
                                          "QUARN.PSH", "QUARN.TSB", "QUARN.TCR", "QUARN.TSH"};

static std::string g_pair(double x, double y)
{
    char buf[64];
    snprintf(buf, sizeof buf, "%G %G", x, y);
    return buf;
}

static bool near_rel(double a, double b, double tol)
{
    return std::fabs(a - b) <= tol * std::fmax(std::fabs(a), std::fabs(b));
}

using PlotData = PlotFixture;

TEST_F(PlotData, SaturationLineHas101PointsWithTheCriticalPointAs51st)
{
    run_chart(1);
    std::vector<PlotPoint> sat = plot_points("QUARN.SAT");
    ASSERT_EQ(sat.size(), 101u);
    std::vector<std::string> cri = plot_file_lines("QUARN.CRI");
    ASSERT_EQ(cri.size(), 1u);
    // P-V in English units: the critical volume and Pc.
    EXPECT_EQ(cri[0], g_pair((float)model.vc, 3200.0f));
    EXPECT_TRUE(near_rel(sat[50].x, model.vc, 1e-4)) << sat[50].x;
    EXPECT_TRUE(near_rel(sat[50].y, 3200.0, 1e-4)) << sat[50].y;
    for (const PlotPoint &p : sat)
        EXPECT_FALSE(p.separator);
    // Up the liquid branch to the critical point, back down the vapour branch.
    for (int i = 1; i <= 50; i++)
        EXPECT_GT(sat[i].y, sat[i - 1].y) << i;
    for (int i = 51; i <= 100; i++)
        EXPECT_LT(sat[i].y, sat[i - 1].y) << i;
    EXPECT_TRUE(near_rel(sat[0].y, sat[100].y, 1e-5));
    EXPECT_LT(sat[0].x, sat[50].x);
    EXPECT_GT(sat[100].x, sat[50].x);
    EXPECT_TRUE(same_g(sat[0].y, plot_P(sat_pressure(model, plot.tr_lo))));
}

// Which files each chart writes, and every line in the C library's %G form.
TEST_F(PlotData, EachTypeWritesItsFilesInGForm)
{
    for (int type = 1; type <= 10; type++) {
        SCOPED_TRACE(type);
        for (const char *f : data_files)
            remove(f);
        run_chart(type);
        bool isobars = type == 2 || type == 4 || type >= 5;
        bool isotherms = type == 1 || type == 3 || type == 5;
        bool want[8] = {true, true, isobars, isobars, isobars, isotherms, isotherms, isotherms};
        for (int i = 0; i < 8; i++) {
            ASSERT_EQ(file_exists(data_files[i]), want[i]) << data_files[i];
            if (!want[i])
                continue;
            for (const std::string &l : plot_file_lines(data_files[i])) {
                double x = 0, y = 0;
                ASSERT_EQ(sscanf(l.c_str(), "%lf %lf", &x, &y), 2) << l;
                ASSERT_TRUE(std::isfinite(x) && std::isfinite(y)) << data_files[i] << ": " << l;
                // Printing the values again gives the same text only for the %G form.
                ASSERT_EQ(g_pair(x, y), l) << data_files[i];
            }
        }
    }
}

TEST_F(PlotData, ChartRangesFollowTheModel)
{
    plot_prepare(4);
    EXPECT_FLOAT_EQ(plot.pr_lo, (float)dmax(model.pr_min, 0.7348 / 3200.0));
    EXPECT_EQ(plot.pr_hi, 10.0f);
    EXPECT_EQ(plot.tr_hi, 2.5f);
    EXPECT_FLOAT_EQ(plot.tr_lo, (float)sat_temperature(model, plot.pr_lo));
    EXPECT_FLOAT_EQ(plot.v_lo, (float)volume_tp(model, plot.tr_lo, 10.0));
    EXPECT_FLOAT_EQ(plot.v_hi, (float)volume_tp(model, 2.5, plot.pr_lo));
    EXPECT_LT(plot.h_lo, plot.h_hi);
    EXPECT_LT(plot.s_lo, plot.s_hi);
    EXPECT_EQ(plot.curve_count, 0);
    EXPECT_EQ(plot.ymin, 1.0e30f);
    EXPECT_EQ(plot.ymax, 1.0e-30f);
}

TEST_F(PlotData, SiLowerPressureBoundUsesThePressureFactorAsAMultiplier)
{
    use_si();
    plot_prepare(1);
    double bound = 0.7348 * 0.06894745 / 3200.0;
    ASSERT_GT(bound, model.pr_min);
    EXPECT_FLOAT_EQ(plot.pr_lo, (float)bound);
}

TEST_F(PlotData, SiPointsAreConvertedButPrandtlIsNot)
{
    run_chart(1);
    std::string english = plot_file_lines("QUARN.CRI")[0];
    run_chart(10);
    std::string pr_english = plot_file_lines("QUARN.CRI")[0];
    use_si();
    run_chart(1);
    EXPECT_NE(plot_file_lines("QUARN.CRI")[0], english);
    EXPECT_EQ(plot_file_lines("QUARN.CRI")[0],
              g_pair((float)((double)model.vc * units.v_factor),
                     (float)(3200.0 * units.p_factor)));
    run_chart(10);
    std::vector<PlotPoint> si = plot_points("QUARN.CRI");
    double x = 0, y = 0;
    sscanf(pr_english.c_str(), "%lf %lf", &x, &y);
    EXPECT_NEAR(si[0].x, (705.4 - 32) * 0.5555556, 0.01);   // degrees C
    EXPECT_EQ(si[0].y, y);                                   // the same Prandtl number
}

TEST_F(PlotData, IsobarListForPc3200HoldsElevenRoundPressures)
{
    int n = isobarlist(0.000229, 0.666667);
    static const double psia[11] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000};
    ASSERT_EQ(n, 11);
    for (int i = 0; i < 11; i++)
        EXPECT_FLOAT_EQ(plot.steplist[i], (float)(psia[i] / 3200.0)) << i;
    EXPECT_EQ(plot.steps, 11);
}

TEST_F(PlotData, IsobarListEdges)
{
    // No round pressure in the range.
    EXPECT_EQ(isobarlist(0.7 / 3200.0, 0.9 / 3200.0), 0);
    // A range of round pressures wider than the list stops at fifty.
    EXPECT_EQ(isobarlist(1e-14, 1e9), 50);
    EXPECT_FLOAT_EQ(plot.steplist[0], (float)(1e-9 / 3200.0));
    // In SI units the values are round in bars.
    use_si();
    int n = isobarlist(1.333333, 10.0);
    ASSERT_EQ(n, 3);   // 500, 1000, 2000 bars between 294 and 2206 bars
    static const double bars[3] = {500, 1000, 2000};
    for (int i = 0; i < n; i++)
        EXPECT_FLOAT_EQ(plot.steplist[i], (float)(bars[i] / 3200.0 / 0.06894745)) << i;
}

struct IsothermCase {
    double lo, hi;
    bool si;
    double step;      // display degrees
    int count;
    double first;     // display temperature of the first entry
};

TEST_F(PlotData, IsothermListTakesTheFirstRoundStepThatCoversTheRange)
{
    static const IsothermCase cases[] = {
        // tc_abs = 1000 R: reduced 0.5 is 40.33 F.
        {0.5, 1.1, false, 100, 6, 100},     // 600 degrees: 10 x 50 is too small
        {0.5, 0.75, false, 25, 10, 50},     // 250 degrees
        {0.5, 0.5008, false, 0.1, 8, 40.4}, // 0.8 degrees: 10 x 0.1 covers it
        {0.5, 0.5, false, 0.1, 0, 0},       // a point range lies between two steps
        {0.45, 0.6, true, 10, 9, -20},      // 83.3 C wide, from -23.2 C: step 10
    };
    float old_tc = model.tc_abs;
    model.tc_abs = 1000.0f;
    for (const IsothermCase &c : cases) {
        SCOPED_TRACE(c.hi);
        units.si = c.si;
        unitset();
        int n = isothermlist(c.lo, c.hi, 10);
        EXPECT_EQ(n, c.count);
        for (int i = 0; i < n; i++) {
            double t = plot_T(plot.steplist[i]);
            EXPECT_NEAR(t, c.first + i * c.step, 1e-3 + 1e-4 * c.step) << i;
            EXPECT_GE(plot.steplist[i], (float)c.lo);
            EXPECT_LE(plot.steplist[i], (float)c.hi);
        }
    }
    model.tc_abs = old_tc;
}

TEST_F(PlotData, HvolumeFindsTheCompressedLiquidOfAnEnthalpy)
{
    for (double tr : {0.5, 0.7, 0.8}) {
        double vl = sat_liquid_volume(model, tr);
        double v = 0.5 * (eos_min_volume(model, tr) + vl);
        double h = enthalpy_tvp(model, tr, v, eos_pressure(model, tr, v));
        EXPECT_NEAR(hvolume(tr, h), v, 1e-5 * v) << tr;
    }
}

static int count_separators(const std::vector<PlotPoint> &pts)
{
    int n = 0;
    for (const PlotPoint &p : pts)
        n += p.separator;
    return n;
}

TEST_F(PlotData, CpIsobarsHoldOnlyVapourPointsBetweenSeparators)
{
    run_chart(6);
    std::vector<PlotPoint> psb = plot_points("QUARN.PSB");
    int isobars = isobarlist(plot.pr_lo, 0.666667);
    ASSERT_GT(isobars, 3);
    ASSERT_FALSE(psb.empty());
    EXPECT_TRUE(psb.front().separator);
    EXPECT_TRUE(psb.back().separator);
    EXPECT_EQ(count_separators(psb), 2 * isobars);
    // Each curve starts at its saturation temperature and rises to the top of the chart.
    for (size_t i = 1; i < psb.size(); i++)
        if (!psb[i].separator && !psb[i - 1].separator) {
            EXPECT_GT(psb[i].x, psb[i - 1].x) << i;
        }
    // The critical isobar above the critical temperature only.
    std::vector<PlotPoint> pcr = plot_points("QUARN.PCR");
    EXPECT_EQ(pcr.size(), 50u);
    EXPECT_EQ(count_separators(pcr), 0);
    EXPECT_GT(pcr.front().x, 705.4f);
}

TEST_F(PlotData, CvIsobarsHaveNoEmptyCurves)
{
    run_chart(7);
    std::vector<PlotPoint> psb = plot_points("QUARN.PSB");
    for (size_t i = 1; i < psb.size(); i++)
        EXPECT_FALSE(psb[i].separator && psb[i - 1].separator) << i;
    EXPECT_EQ(plot_points("QUARN.PCR").size(), 101u);
}

TEST_F(PlotData, TvIsobarsJoinTheirLiquidAndVapourSegments)
{
    run_chart(2);
    std::vector<PlotPoint> psb = plot_points("QUARN.PSB");
    int isobars = isobarlist(plot.pr_lo, 0.666667);
    EXPECT_EQ(count_separators(psb), isobars);
    // One curve per isobar: the saturated liquid and vapour points lie at one temperature.
    size_t start = 0;
    for (int k = 0; k < isobars; k++) {
        size_t end = start;
        while (end < psb.size() && !psb[end].separator)
            end++;
        ASSERT_LT(end, psb.size());
        bool joined = false;
        for (size_t i = start + 1; i < end; i++)
            if (psb[i].y == psb[i - 1].y && psb[i].x > psb[i - 1].x)
                joined = true;
        EXPECT_TRUE(joined) << "isobar " << k;
        start = end + 1;
    }
    EXPECT_EQ(plot_points("QUARN.PCR").size(), 101u);
    int super = isobarlist(1.333333, plot.pr_hi);
    std::vector<PlotPoint> psh = plot_points("QUARN.PSH");
    EXPECT_EQ(psh.size(), (size_t)super * (26 + 25 + 1));
}

TEST_F(PlotData, IsothermFamiliesOfThePvChart)
{
    run_chart(1);
    int sub = isothermlist(plot.tr_lo, 0.95, 10);
    ASSERT_GT(sub, 2);
    std::vector<PlotPoint> tsb = plot_points("QUARN.TSB");
    EXPECT_EQ(tsb.size(), (size_t)sub * 53);
    EXPECT_EQ(count_separators(tsb), sub);
    // The liquid end of each isotherm is at the chart's top pressure, the vapour end at
    // its lowest.
    EXPECT_TRUE(near_rel(tsb[0].y, 32000.0, 1e-3)) << tsb[0].y;
    EXPECT_TRUE(near_rel(tsb[51].y, plot_P(plot.pr_lo), 1e-3)) << tsb[51].y;
    std::vector<PlotPoint> tcr = plot_points("QUARN.TCR");
    ASSERT_EQ(tcr.size(), 101u);
    EXPECT_EQ(count_separators(tcr), 0);
    EXPECT_TRUE(near_rel(tcr[50].x, model.vc, 1e-4));   // the critical point, once
    int super = isothermlist(1.1, plot.tr_hi, 10);
    std::vector<PlotPoint> tsh = plot_points("QUARN.TSH");
    EXPECT_EQ(tsh.size(), (size_t)super * 53);
    EXPECT_EQ(tsh[25].x, tsh[26].x);   // vr = 1 twice
}

TEST_F(PlotData, MollierMovesTheTopTemperatureToTheChartsTopEnthalpy)
{
    run_chart(5);
    int super = isobarlist(1.333333, plot.pr_hi);
    ASSERT_GT(super, 0);
    float tr, vr, x, s;
    state_ph(model, plot.steplist[super - 1], plot.h_hi, &tr, &vr, &x, &s);
    EXPECT_EQ(plot.tr_hi, tr);
    EXPECT_NE(plot.tr_hi, 2.5f);
    // Sub-critical isotherms break into a liquid and a vapour curve.
    int sub = isothermlist(plot.tr_lo, 0.95, 10);
    EXPECT_EQ(count_separators(plot_points("QUARN.TSB")), 2 * sub);
    // Every isobar ends near the top enthalpy.
    std::vector<PlotPoint> psb = plot_points("QUARN.PSB");
    double h_top = plot_H(plot.h_hi);
    for (size_t i = 1; i < psb.size(); i++)
        if (psb[i].separator) {
            EXPECT_TRUE(near_rel(psb[i - 1].y, h_top, 2e-3)) << i << " " << psb[i - 1].y;
        }
}

TEST_F(PlotData, CurveCountCoversEveryIsobarAndIsotherm)
{
    run_chart(5);
    int n = isobarlist(plot.pr_lo, 0.666667) + isobarlist(1.333333, plot.pr_hi) +
            isothermlist(plot.tr_lo, 0.95, 10) + isothermlist(1.1, plot.tr_hi, 10) + 2;
    EXPECT_EQ(plot.curve_count, n);
}

// A state outside the model's domain gives no line, and leaves the y extremes alone.
TEST_F(PlotData, NonFinitePointsAreNotWritten)
{
    struct Case {
        int type;
        double tr, vr, pr, h, s;
    };
    static const Case cases[] = {
        {5, 0.6, 0.3, 0.01, 1.0, NAN},        // entropy of a negative pressure
        {3, 0.6, 0.3, 0.01, INFINITY, 0.0},
        {1, 0.6, NAN, 0.01, 0.0, 0.0},
        {8, NAN, 0.3, 0.01, 0.0, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        plot_prepare(c.type);
        plot_open("QUARN.SAT", "can't create output file ");
        plotpoint(c.tr, c.vr, c.pr, c.h, c.s);
        plotpoint(0.7, sat_vapour_volume(model, 0.7), sat_pressure(model, 0.7), 1.0, 1.0);
        plot_close();
        EXPECT_EQ(plot_file_lines("QUARN.SAT").size(), 1u);
        if (c.type > 5) {
            EXPECT_TRUE(std::isfinite(plot.ymin) && std::isfinite(plot.ymax));
            EXPECT_EQ(plot.ymin, plot.ymax);
        }
    }
}

// The progress bars of a chart, in the order the files are written.
TEST_F(PlotData, ProgressBarsNameEachFamilyInOrder)
{
    struct Case {
        int type;
        std::vector<std::string> bars;
    };
    const Case cases[] = {
        {5, {"saturation curve", "sub-critical isobars", "critical isobar",
             "super-critical isobars", "sub-critical isotherms", "critical isotherm",
             "super-critical isotherms", "creating plot command file"}},
        {1, {"saturation curve", "sub-critical isotherms", "critical isotherm",
             "super-critical isotherms", "creating plot command file"}},
        {9, {"saturation curve", "sub-critical isobars", "critical isobar",
             "super-critical isobars", "creating plot command file"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        crt_test_teletype();
        testing::internal::CaptureStdout();
        batch.plot_type = c.type;
        batch.plot_device = 12;   // no plotter
        makeplot();
        std::string out = testing::internal::GetCapturedStdout();
        crt_headless();
        std::vector<std::string> seen;
        size_t at = 0;
        while ((at = out.find("... please wait", at)) != std::string::npos) {
            size_t start = out.rfind('\n', at);
            start = start == std::string::npos ? 0 : start + 1;
            std::string line = out.substr(start, at - start);
            // The message is written over the line characters of the title.
            const std::string rule = "\xe2\x94\x80";
            size_t text = line.rfind("start", 0) == 0 ? 5 : 0;
            while (line.compare(text, rule.size(), rule) == 0)
                text += rule.size();
            seen.push_back(line.substr(text));
            at++;
        }
        EXPECT_EQ(seen, c.bars);
        size_t done = 0;
        for (at = 0; (at = out.find("done\n", at)) != std::string::npos; at++)
            done++;
        EXPECT_EQ(done, c.bars.size());
    }
}

// Where the points of a curve lie along it: spot checks of each family's spacing on the
// T-V and P-V charts, where one coordinate is the temperature or the volume itself.
TEST_F(PlotData, PointSpacingAlongTheCurves)
{
    const double e = 0.333333;
    run_chart(2);
    double lo = plot.tr_lo, hi = plot.tr_hi;
    std::vector<PlotPoint> sat = plot_points("QUARN.SAT");
    ASSERT_EQ(sat.size(), 101u);
    EXPECT_TRUE(same_g(sat[10].y, plot_T(lo + (1 - lo) * std::sqrt(10 / 50.0))));
    EXPECT_TRUE(same_g(sat[60].y, plot_T(lo + (1 - lo) * std::sqrt((49 - 9) / 50.0))));
    std::vector<PlotPoint> pcr = plot_points("QUARN.PCR");
    ASSERT_EQ(pcr.size(), 101u);
    EXPECT_TRUE(same_g(pcr[0].y, plot_T(lo)));
    EXPECT_TRUE(same_g(pcr[25].y, plot_T(lo + (1 - lo) * std::pow(0.5, e))));
    EXPECT_TRUE(same_g(pcr[51].y, plot_T(hi + (1 - hi) * std::pow(49 / 50.0, e))));
    EXPECT_TRUE(same_g(pcr[100].y, plot_T(hi)));
    // The first sub-critical isobar: liquid points up to the saturated liquid (a point
    // that volume_tp already finds on the vapour side is left out), the saturated vapour,
    // 25 vapour points.
    isobarlist(plot.pr_lo, 0.666667);
    double ts = sat_temperature(model, plot.steplist[0]);
    std::vector<PlotPoint> psb = plot_points("QUARN.PSB");
    size_t vap = 1;
    while (vap < psb.size() && !(psb[vap].y == psb[vap - 1].y && psb[vap].x > psb[vap - 1].x))
        vap++;
    ASSERT_GE(vap, 20u);
    ASSERT_LE(vap, 26u);
    ASSERT_GT(psb.size(), vap + 26);
    EXPECT_TRUE(same_g(psb[10].y, plot_T(lo + (ts - lo) * std::pow(10 / 25.0, e))));
    EXPECT_TRUE(same_g(psb[vap].y, plot_T(ts)));
    EXPECT_TRUE(same_g(psb[vap + 10].y, plot_T(hi + (ts - hi) * std::pow(15 / 25.0, e))));
    EXPECT_TRUE(same_g(psb[vap + 25].y, plot_T(hi)));
    EXPECT_TRUE(psb[vap + 26].separator);
    // A super-critical isobar: 26 points up to the critical temperature, 25 above it.
    std::vector<PlotPoint> psh = plot_points("QUARN.PSH");
    ASSERT_GT(psh.size(), 51u);
    EXPECT_TRUE(same_g(psh[25].y, plot_T(1.0)));
    EXPECT_TRUE(same_g(psh[26].y, plot_T(hi + (1 - hi) * std::pow(24 / 25.0, e))));
    EXPECT_TRUE(psh[51].separator);

    // Isotherms step geometrically in volume.
    run_chart(1);
    double va = volume_tp(model, 1.0, plot.pr_hi), vb = volume_tp(model, 1.0, plot.pr_lo);
    std::vector<PlotPoint> tcr = plot_points("QUARN.TCR");
    ASSERT_EQ(tcr.size(), 101u);
    EXPECT_TRUE(same_g(tcr[0].x, plot_V(va)));
    EXPECT_TRUE(same_g(tcr[20].x, plot_V(va * std::exp(std::log(1 / va) * 20 / 50.0))));
    EXPECT_TRUE(same_g(tcr[70].x, plot_V(std::exp(std::log(vb) * 20 / 50.0))));
    EXPECT_TRUE(same_g(tcr[100].x, plot_V(vb)));
    int sub = isothermlist(plot.tr_lo, 0.95, 10);
    ASSERT_GT(sub, 0);
    double tr = plot.steplist[0];
    double vl = sat_liquid_volume(model, tr), vv = sat_vapour_volume(model, tr);
    va = volume_tp(model, tr, plot.pr_hi);
    vb = volume_tp(model, tr, plot.pr_lo);
    std::vector<PlotPoint> tsb = plot_points("QUARN.TSB");
    ASSERT_GT(tsb.size(), 52u);
    EXPECT_TRUE(same_g(tsb[5].x, plot_V(va * std::exp(std::log(vl / va) * 5 / 25.0))));
    EXPECT_TRUE(same_g(tsb[25].x, plot_V(vl)));
    EXPECT_TRUE(same_g(tsb[26].x, plot_V(vv)));
    EXPECT_TRUE(same_g(tsb[30].x, plot_V(vv * std::exp(std::log(vb / vv) * 4 / 25.0))));
    EXPECT_TRUE(tsb[52].separator);
}
