// The plot command file QUARN.PLT, line for line.
#include "tests/plots/plot_fixture.h"
#include <algorithm>
#include <cmath>

// Checks the text of the plot command file, mostly by running a chart and comparing what it leaves
// on disk. The file falls into four parts: 26 fixed header lines, a body of axis and curve-file
// lines up to the next "!DRAW", a label section, and five closing lines. The helpers cut out one
// part each, and the header length 26 is repeated in plt_body, plt_labels and the header test, so
// the numbers must change together. Expected values come from the shared plot state as it stands
// after the run; isothermlist and isobarlist also refill plot.steplist at each call.
static const char *const header[26] = {
    "KURVO",
    "???",
    "!TILT",
    "!ALTER",
    "!STAND",
    "!MAP",
    "15 1 2 3 4 5 6 7 8 9 10 11 12 13 14",
    "!DRAW",
    "!BOUNDS",
    "0 0 100 100",
    "!RELATIVE",
    "\x06   QUARN/V4.00;@ZQX",
    "0 0 -.5 1 0 0 0 1",
    "||||||||||/:DATE:/",
    "100 0 -.5 1 0 0 0 1",
    "!PLOT",
    "ASPECT",
    "3*1.25",
    "SHADE title labels numbers frame major minor symbols legends",
    "        0     0       0      1     1     0      1       0",
    "SOLID",
    "MINOR",
    "-9 -9 0 0",
    "SUPPRESS",
    "NOLEGENDS",
    "TICKS",
};

// Builds an expected range line. %G keeps six significant digits and drops trailing zeros, so
// 100.0 and 0.5 give "100 0.5".
static std::string g_pair(double x, double y)
{
    char buf[64];
    snprintf(buf, sizeof buf, "%G %G", x, y);
    return buf;
}

// The logarithms are taken in double and rounded to float before printing, because the last of the
// six digits can depend on that rounding.
static std::string g_log_pair(float a, float b)
{
    return g_pair((float)std::log10((double)a), (float)std::log10((double)b));
}

// The lines after the header up to "!DRAW": axes and curve-file blocks.
static std::vector<std::string> plt_body(const std::vector<std::string> &l)
{
    std::vector<std::string> out;
    // The search starts past the header because the header holds a "!DRAW" of its own at index 7;
    // starting at 0 would end the body there. A file of 26 lines or fewer gives an empty body.
    for (size_t i = 26; i < l.size() && l[i] != "!DRAW"; i++)
        out.push_back(l[i]);
    return out;
}

// Picks the body lines that begin with "QUARN." and keeps their order, so a test can compare the
// sequence of curve files as well as the set. rfind with position 0 is a prefix test.
static std::vector<std::string> plt_files(const std::vector<std::string> &body)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < body.size(); i++)
        if (body[i].rfind("QUARN.", 0) == 0)
            out.push_back(body[i]);
    return out;
}

// The extremes of every y written to the data files of a property chart, the critical
// point included.
static void written_y_range(double *ymin, double *ymax)
{
    *ymin = 1e30;
    *ymax = -1e30;
    // Separator entries mark the end of a curve and carry no value, so they must not take part in
    // the extremes.
    for (const char *f : {"QUARN.CRI", "QUARN.SAT", "QUARN.PSB", "QUARN.PCR", "QUARN.PSH"})
        for (const PlotPoint &p : plot_points(f))
            if (!p.separator) {
                *ymin = std::min(*ymin, p.y);
                *ymax = std::max(*ymax, p.y);
            }
}

// The label section: pairs of a text line (05h) and position lines.
struct Label {
    std::string text;
    // Linear data coordinates as printed in the file, even where the axis is logarithmic.
    double x, y;
    int angle;
};

static std::vector<Label> plt_labels(const std::vector<std::string> &l)
{
    std::vector<Label> out;
    size_t i = 26;
    while (i < l.size() && l[i] != "!DRAW")
        i++;
    // Steps over "!DRAW" and the one line after it, which is not checked. If no "!DRAW" was found
    // the index is now past the end and the result is empty.
    i += 2;
    std::string text;
    for (; i < l.size() && l[i] != "!BOUNDS"; i++) {
        // A text stays in force until the next 05h line, so one text followed by two position
        // lines yields two labels with the same text. The 05h line of the trailer is not met,
        // since it follows "!BOUNDS".
        if (!l[i].empty() && l[i][0] == 5) {
            text = l[i].substr(1);
            continue;
        }
        Label lab = {text, 0, 0, 0};
        char tail[64] = "";
        // The literals -.5 and 1.25 must match for the scan to reach the angle. From "3.5 200 -.5
        // 1.25 270 0 0 1" it takes 3.5, 200, 270 and the tail "0 0 1", four conversions in all. A
        // fractional angle such as 270.5 would leave ".5 0 0 1" as the tail and be reported.
        if (sscanf(l[i].c_str(), "%lf %lf -.5 1.25 %d %63[^\n]", &lab.x, &lab.y, &lab.angle,
                   tail) != 4 ||
            std::string(tail) != "0 0 1")
            ADD_FAILURE() << "bad position line '" << l[i] << "'";
        // A malformed line is still added after the failure is recorded, so the label counts
        // checked later do not shift as well.
        out.push_back(lab);
    }
    return out;
}

// Counts back from the end of the file, so the number of labels before the trailer does not
// matter. The size check keeps n - 5 from wrapping round; when it fails it leaves this helper but
// not the calling test.
static void expect_trailer(const std::vector<std::string> &l, const char *position)
{
    ASSERT_GE(l.size(), 5u);
    size_t n = l.size();
    EXPECT_EQ(l[n - 5], "!BOUNDS");
    EXPECT_EQ(l[n - 4], "0 0 100 100");
    EXPECT_EQ(l[n - 3], "\x05WATER");
    EXPECT_EQ(l[n - 2], position);
    EXPECT_EQ(l[n - 1], "!END");
}

using PlotCommand = PlotFixture;

TEST_F(PlotCommand, HeaderIsTheSameForEveryType)
{
    for (int type = 1; type <= 10; type++) {
        SCOPED_TRACE(type);
        run_chart(type);
        std::string text = read_file("QUARN.PLT");
        ASSERT_EQ(text.back(), '\n');
        std::vector<std::string> l = plot_lines(text);
        ASSERT_GT(l.size(), 26u);
        for (int i = 0; i < 26; i++)
            EXPECT_EQ(l[i], header[i]) << "line " << i + 1;
        // The charts that draw isotherms, types 1, 3 and 5, expect the fluid name at height 2 of
        // the 0 to 100 bounds, the others at height 96.
        expect_trailer(l, type == 1 || type == 3 || type == 5 ? "3 2 -1 1.25 0 0 0 1"
                                                              : "3 96 -1 1.25 0 0 0 1");
    }
}

TEST_F(PlotCommand, PvChartHasTwoLogAxesAndOnlyIsotherms)
{
    run_chart(1);
    std::vector<std::string> l = plot_file_lines("QUARN.PLT");
    std::vector<std::string> body = plt_body(l);
    ASSERT_GE(body.size(), 9u);
    // Two LOG/TICKL pairs, NOTITLE, then a title and a range for each axis make nine lines; the
    // curve-file blocks start at index 9.
    std::vector<std::string> axes(body.begin(), body.begin() + 9);
    std::vector<std::string> want = {
        "LOGX", "TICKL", "LOGY", "TICKL", "NOTITLE", "SPECIFIC VOLUME ;[ft3/lbm;]",
        g_log_pair(plot_V(plot.v_lo), plot_V(plot.v_hi)), "PRESSURE ;[psia;]",
        g_log_pair(plot_P(plot.pr_lo), plot_P(plot.pr_hi))};
    EXPECT_EQ(axes, want);
    std::vector<std::string> files = plt_files(body);
    EXPECT_EQ(files, (std::vector<std::string>{"QUARN.SAT", "QUARN.CRI", "QUARN.TCR",
                                               "QUARN.TSB", "QUARN.TSH"}));
    // The blocks in full: four lines each, NEWFILE before all but the first.
    std::vector<std::string> blocks(body.begin() + 9, body.end());
    std::vector<std::string> want_blocks = {
        "QUARN.SAT", "2 1 1", "1 2 1 1 12", "SATURATION LINE",
        "NEWFILE", "QUARN.CRI", "2 1 1", "1 2 1 2 11", "CRITICAL POINT",
        "NEWFILE", "QUARN.TCR", "2 1 1", "1 2 1 1 12", "CRITICAL ISOTHERM",
        "NEWFILE", "QUARN.TSB", "2 1 1", "1 2 1 1 2", "SUB-CRITICAL ISOTHERMS",
        "NEWFILE", "QUARN.TSH", "2 1 1", "1 2 1 1 2", "SUPER-CRITICAL ISOTHERMS"};
    EXPECT_EQ(blocks, want_blocks);
    std::vector<Label> labels = plt_labels(l);
    int sub = isothermlist(plot.tr_lo, 0.95, 10);
    int super = isothermlist(1.1, plot.tr_hi, 10);
    // One label for each listed isotherm and one for the critical isotherm, which belongs to
    // neither list because they stop at 0.95 and start again at 1.1.
    ASSERT_EQ(labels.size(), (size_t)(sub + super + 1));
    for (const Label &lab : labels) {
        EXPECT_EQ(lab.text.rfind("T=", 0), 0u) << lab.text;   // no isobar labels
        EXPECT_EQ(lab.angle, 0);
        // Linear data coordinates, not logarithms.
        EXPECT_GT(lab.y, plot_P(plot.pr_lo) * 0.999) << lab.text;
        EXPECT_LT(lab.y, plot_P(plot.pr_hi) * 1.001) << lab.text;
        EXPECT_GT(lab.x, 0.0);
    }
    EXPECT_EQ(labels.back().text, "T=705^oF");
    // The first label sits at the saturated vapour of the first isotherm, nudged left.
    double tr = plot_tr_of(100.0);
    EXPECT_EQ(labels[0].text, "T=100");
    EXPECT_NEAR(labels[0].y, plot_P(sat_pressure(model, tr)), 1e-3 * labels[0].y);
}

TEST_F(PlotCommand, CpChartHasNoCriticalPointAndACappedYRange)
{
    run_chart(6);
    double ymin, ymax;
    written_y_range(&ymin, &ymax);
    // The cap is 2.22 in English units. The assertion below makes sure the written data really
    // exceeds it, otherwise the upper end of the axis would prove nothing about capping.
    double cap = 5.0 * 0.444f;
    ASSERT_GT(ymax, cap);   // water's Cp grows without bound near the critical point
    std::vector<std::string> l = plot_file_lines("QUARN.PLT");
    std::vector<std::string> body = plt_body(l);
    std::vector<std::string> want = {
        "NOTITLE", "TEMPERATURE ;[degrees F;]", g_pair(plot_T(plot.tr_lo), plot_T(plot.tr_hi)),
        "CONSTANT PRESSURE SPECIFIC HEAT ;[Btu/lbm-F;]", g_pair((float)ymin, (float)cap)};
    ASSERT_GE(body.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(body.begin(), body.begin() + 5), want);
    // QUARN.CRI is read by written_y_range for this chart, yet the command file must not list it.
    EXPECT_EQ(plt_files(body), (std::vector<std::string>{"QUARN.SAT", "QUARN.PCR",
                                                         "QUARN.PSB", "QUARN.PSH"}));
    std::vector<Label> labels = plt_labels(l);
    // Round pressures below and above the critical one, plus the critical isobar itself, whose
    // label comes last.
    int n = isobarlist(plot.pr_lo, 0.666667) + isobarlist(1.333333, plot.pr_hi) + 1;
    ASSERT_EQ(labels.size(), (size_t)n);
    EXPECT_EQ(labels.back().text, "P=3200 psia");
    for (const Label &lab : labels)
        EXPECT_EQ(lab.angle, 0);
    EXPECT_EQ(labels[0].text, "P=1");
}

TEST_F(PlotCommand, SiCpChartCapsInSiUnits)
{
    use_si();
    run_chart(6);
    std::vector<std::string> body = plt_body(plot_file_lines("QUARN.PLT"));
    ASSERT_GE(body.size(), 5u);
    EXPECT_EQ(body[1], "TEMPERATURE ;[degrees C;]");
    EXPECT_EQ(body[3], "CONSTANT PRESSURE SPECIFIC HEAT ;[KJ/kg-C;]");
    double lo = 0, hi = 0;
    ASSERT_EQ(sscanf(body[4].c_str(), "%lf %lf", &lo, &hi), 2);
    // The cap is fixed in English units and then multiplied by the unit factor, so the SI axis
    // cuts the curves at the same physical value.
    EXPECT_TRUE(same_g(hi, (float)(5.0 * 0.444f * units.cp_factor))) << body[4];
}

TEST_F(PlotCommand, ViscosityChartHasALogYAxisOverEveryValueWritten)
{
    run_chart(8);
    double ymin, ymax;
    written_y_range(&ymin, &ymax);
    std::vector<std::string> body = plt_body(plot_file_lines("QUARN.PLT"));
    // The LOGY and TICKL lines push everything down by two: titles stand at 3 and 5, the y range
    // at 6.
    ASSERT_GE(body.size(), 7u);
    EXPECT_EQ(body[0], "LOGY");
    EXPECT_EQ(body[1], "TICKL");
    EXPECT_EQ(body[2], "NOTITLE");
    EXPECT_EQ(body[3], "TEMPERATURE ;[degrees F;]");
    EXPECT_EQ(body[5], "DYNAMIC VISCOSITY ;[lbm/hr-ft;]");
    double lo = 0, hi = 0;
    ASSERT_EQ(sscanf(body[6].c_str(), "%lf %lf", &lo, &hi), 2);
    // The data files hold six digits, the range the logarithm of the exact values.
    EXPECT_NEAR(lo, std::log10(ymin), 1e-5);
    // Six-digit data is off by at most 5e-6 relative, about 2.2e-6 in the logarithm, and printing
    // a logarithm of magnitude under 10 adds up to 5e-6. The sum stays below the tolerance of
    // 1e-5.
    EXPECT_NEAR(hi, std::log10(ymax), 1e-5);
    EXPECT_EQ(std::count(body.begin(), body.end(), "LOGX"), 0);
}

// Covers the types whose axis lines have no test of their own, in SI units.
TEST_F(PlotCommand, AxisTitlesOfTheOtherTypes)
{
    struct Case {
        int type;
        bool logx, logy;
        const char *x, *y;
    };
    static const Case cases[] = {
        {2, true, false, "SPECIFIC VOLUME ;[m3/kg;]", "TEMPERATURE ;[degrees C;]"},
        {3, false, true, "ENTHALPY ;[KJ/kg;]", "PRESSURE ;[bars;]"},
        {4, false, false, "ENTROPY ;[KJ/kg-C;]", "TEMPERATURE ;[degrees C;]"},
        {5, false, false, "ENTROPY ;[KJ/kg-C;]", "ENTHALPY ;[KJ/kg;]"},
        {7, false, false, "TEMPERATURE ;[degrees C;]", "CONSTANT VOLUME SPECIFIC HEAT ;[KJ/kg-C;]"},
        {9, false, true, "TEMPERATURE ;[degrees C;]", "THERMAL CONDUCTIVITY ;[W/m-C;]"},
        {10, false, false, "TEMPERATURE ;[degrees C;]", "PRANDTL NUMBER, Pr=C*D/K"},
    };
    use_si();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        run_chart(c.type);
        std::vector<std::string> body = plt_body(plot_file_lines("QUARN.PLT"));
        // Moves past the optional LOG/TICKL pairs, so the later offsets hold for each type. For
        // type 2 it stops at 3: x title at 3, x range at 4, y title at 5, y range at 6.
        size_t i = 0;
        if (c.logx) {
            EXPECT_EQ(body[i++], "LOGX");
            EXPECT_EQ(body[i++], "TICKL");
        }
        if (c.logy) {
            EXPECT_EQ(body[i++], "LOGY");
            EXPECT_EQ(body[i++], "TICKL");
        }
        EXPECT_EQ(body[i++], "NOTITLE");
        EXPECT_EQ(body[i], c.x);
        EXPECT_EQ(body[i + 2], c.y);
        if (c.type == 5) {
            EXPECT_EQ(body[i + 1], g_pair(plot_S(plot.s_lo), plot_S(plot.s_hi)));
            EXPECT_EQ(body[i + 3], g_pair(plot_H(plot.h_lo), plot_H(plot.h_hi)));
        }
        if (c.type == 3) {
            EXPECT_EQ(body[i + 3], g_log_pair(plot_P(plot.pr_lo), plot_P(plot.pr_hi)));
        }
    }
}

TEST_F(PlotCommand, MollierChartListsAllEightFilesAndBothLabelKinds)
{
    run_chart(5);
    std::vector<std::string> l = plot_file_lines("QUARN.PLT");
    EXPECT_EQ(plt_files(plt_body(l)),
              (std::vector<std::string>{"QUARN.SAT", "QUARN.CRI", "QUARN.PCR", "QUARN.PSB",
                                        "QUARN.PSH", "QUARN.TCR", "QUARN.TSB", "QUARN.TSH"}));
    std::vector<Label> labels = plt_labels(l);
    int isobars = 0, isotherms = 0;
    for (const Label &lab : labels) {
        if (lab.text.rfind("P=", 0) == 0) {
            isobars++;
            EXPECT_EQ(lab.angle, 80);
            // Isobar labels stand nine tenths of the way up the enthalpy range. The cast makes the
            // subtraction run in double, which can affect the last printed digit.
            EXPECT_TRUE(same_g(lab.y, plot_H(plot.h_lo + 0.9 * ((double)plot.h_hi - plot.h_lo))))
                << lab.y;
        } else {
            ASSERT_EQ(lab.text.rfind("T=", 0), 0u);
            isotherms++;
            EXPECT_TRUE(lab.angle == 270 || lab.angle == 0) << lab.angle;
        }
    }
    EXPECT_EQ(isobars, isobarlist(plot.pr_lo, 0.666667) + isobarlist(1.333333, plot.pr_hi) + 1);
    // Must be worked out after run_chart, since the type 5 chart moves plot.tr_hi and with it the
    // number of super-critical isotherms.
    int values = isothermlist(plot.tr_lo, 0.95, 10) + isothermlist(1.1, plot.tr_hi, 10) + 1;
    // One or two positions per isotherm; the second one is always there and upright.
    EXPECT_GE(isotherms, values);
    EXPECT_LE(isotherms, 2 * values);
    int upright = 0;
    // Adds 1 for a label that is both an isotherm's and at angle 0. The total must equal the
    // number of isotherms, so none lacks its upright label and none has two.
    for (const Label &lab : labels)
        upright += lab.text.rfind("T=", 0) == 0 && lab.angle == 0;
    EXPECT_EQ(upright, values);
}

TEST_F(PlotCommand, PhChartIsothermLabelsStandAtTheFootAndHalfTheTopPressure)
{
    run_chart(3);
    std::vector<Label> labels = plt_labels(plot_file_lines("QUARN.PLT"));
    // With the top reduced pressure at 10 and a critical pressure of 3200 psia, the half mark is
    // 16000 psia. The foot is five times the lowest pressure of the chart.
    float p_foot = plot_P(5.0 * plot.pr_lo), p_half = plot_P(0.5 * plot.pr_hi);
    int foot = 0, half = 0;
    for (const Label &lab : labels) {
        EXPECT_EQ(lab.angle, 270);
        if (same_g(lab.y, p_foot))
            foot++;
        else if (same_g(lab.y, p_half))
            half++;
        else
            ADD_FAILURE() << lab.text << " at " << lab.y;
    }
    int sub = isothermlist(plot.tr_lo, 0.95, 10);
    int super = isothermlist(1.1, plot.tr_hi, 10);
    EXPECT_EQ(half, sub + 1);    // passes 1 and 3
    // A lower bound, because super + 1 leaves out whatever labels pass 2 adds for the sub-critical
    // isotherms.
    EXPECT_GE(foot, super + 1);  // pass 2, the critical isotherm, and the warmer isotherms
}

TEST_F(PlotCommand, IsobarLabelAnglesAndSpots)
{
    run_chart(2);
    for (const Label &lab : plt_labels(plot_file_lines("QUARN.PLT"))) {
        EXPECT_EQ(lab.angle, 85);
        // Nine tenths of the way up the temperature range, the counterpart of the enthalpy rule on
        // the type 5 chart.
        EXPECT_TRUE(same_g(lab.y, plot_T(plot.tr_lo + 0.9 * ((double)plot.tr_hi - plot.tr_lo))))
            << lab.y;
    }
    run_chart(4);
    for (const Label &lab : plt_labels(plot_file_lines("QUARN.PLT")))
        EXPECT_EQ(lab.angle, 80);
}

TEST_F(PlotCommand, LabelTexts)
{
    char buf[64];
    struct Case {
        // Already in display units; the text routines format it without converting.
        double value;
        bool critical;
        const char *want;
    };
    // Ordinary isotherms show two significant digits, so 123.4 becomes 120. Magnitudes below 1
    // become a plain 0, with no minus sign and no exponent, and 0.99 is not rounded up to 1. The
    // critical isotherm shows whole degrees and the unit.
    static const Case temps[] = {
        {0.0, false, "T=0"},    {-0.4, false, "T=0"},   {0.99, false, "T=0"},
        {1e-5, false, "T=0"},   {1.0, false, "T=1"},    {-50.0, false, "T=-50"},
        {123.4, false, "T=120"}, {705.4, true, "T=705^oF"}, {0.3, true, "T=0^oF"},
    };
    for (const Case &c : temps) {
        plot_isotherm_text(c.value, c.critical, buf, sizeof buf);
        EXPECT_STREQ(buf, c.want) << c.value;
    }
    plot_isobar_text(3200.0, true, buf, sizeof buf);
    EXPECT_STREQ(buf, "P=3200 psia");
    plot_isobar_text(2000.0, false, buf, sizeof buf);
    EXPECT_STREQ(buf, "P=2000");
    plot_isobar_text(0.000137, false, buf, sizeof buf);
    EXPECT_STREQ(buf, "P=0.00014");
    use_si();
    plot_isotherm_text(374.1, true, buf, sizeof buf);
    EXPECT_STREQ(buf, "T=374^oC");
    // The test converts the pressure itself: 3200 * 0.06894745 is 220.632, shown with four digits
    // and the unit.
    plot_isobar_text(3200.0 * 0.06894745, true, buf, sizeof buf);
    EXPECT_STREQ(buf, "P=220.6 bars");
}

// In SI units water's sub-critical isotherms start at 0 C, which comes back from the
// conversion as a small residue.
TEST_F(PlotCommand, SiIsothermAtZeroIsLabelledZero)
{
    use_si();
    run_chart(1);
    std::vector<Label> labels = plt_labels(plot_file_lines("QUARN.PLT"));
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels[0].text, "T=0");
    // Refills plot.steplist, so that entry 0 below is the first sub-critical isotherm; the check
    // ensures there is one.
    ASSERT_GT(isothermlist(plot.tr_lo, 0.95, 10), 0);
    float t = plot_T(plot.steplist[0]);
    EXPECT_NEAR(t, 0.0, 1e-3);
}

// The critical isotherm's label on the P-V chart sits at the square root of the saturation
// pressure of the last sub-critical isotherm labelled, or of the chart's lowest pressure
// when there was none.
TEST_F(PlotCommand, PvCriticalIsothermLabelPressure)
{
    for (bool none_below : {false, true}) {
        SCOPED_TRACE(none_below);
        // Preparing and writing by hand leaves room to change tr_lo in between. Each pass prepares
        // again, so the altered range does not carry over.
        plot_prepare(1);
        if (none_below)
            plot.tr_lo = 0.95f;   // a range of no width holds no round temperature
        int sub = isothermlist(plot.tr_lo, 0.95, 10);
        // Confirms that the pass tests the case it is meant to, and keeps steplist[sub - 1] from
        // being read at index -1.
        ASSERT_EQ(sub == 0, none_below);
        double p_last = none_below ? plot.pr_lo : sat_pressure(model, plot.steplist[sub - 1]);
        ASSERT_TRUE(plot_write_plt());
        std::vector<Label> labels = plt_labels(plot_file_lines("QUARN.PLT"));
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.back().text, "T=705^oF");
        // Reduced pressure is 1 at the critical point, so the square root is the halfway point on
        // the logarithmic axis: 0.25 gives 0.5. With no isotherm below and a lowest pressure of
        // 0.7348 psia, the label stands near 48.5 psia.
        double pr = std::sqrt(p_last);
        EXPECT_TRUE(same_g(labels.back().y, plot_P(pr))) << labels.back().y;
        // The label is shifted left by one hundredth of the logarithmic width of the volume axis.
        // For a v_hi / v_lo of 10000 the divisor is exp(0.0921), about 1.096.
        float x = (float)(plot_V(volume_tp(model, 1.0, pr)) /
                          std::exp(0.01 * std::log((double)plot.v_hi / plot.v_lo)));
        EXPECT_TRUE(same_g(labels.back().x, x)) << labels.back().x;
    }
}
