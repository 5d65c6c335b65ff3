// kurvo LU=? without a terminal: the SVG copy of each chart, in both unit systems.
#include "tests/plotter/plotter_support.h"
#include <cmath>

struct Tick {
    double value, pos;
};

// Numeric texts with the anchor gnuplot gives tick labels: centred under the x axis,
// right-aligned left of the y axis.
static std::vector<Tick> ticks(const std::vector<SvgText> &texts, const char *anchor, bool x)
{
    std::vector<Tick> out;
    for (const SvgText &t : texts) {
        char *end = nullptr;
        double v = strtod(t.text.c_str(), &end);
        if (t.anchor != anchor || t.text.empty() || *end)
            continue;
        out.push_back({v, x ? t.x : t.y});
    }
    return out;
}

// The labels sit where their values fall on the axis: at equal steps of log10 of the value
// on a logarithmic axis, of the value itself on a linear one. A log axis names whole
// decades, or 1, 2 and 5 in each when it spans only a few.
static void expect_axis(const std::vector<Tick> &t, bool log, const char *what)
{
    ASSERT_GE(t.size(), 3u) << what;
    auto f = [&](double v) { return log ? std::log10(v) : v; };
    for (const Tick &k : t)
        if (log) {
            ASSERT_GT(k.value, 0) << what;
            double m = k.value / std::pow(10.0, std::floor(std::log10(k.value) + 1e-9));
            EXPECT_TRUE(std::fabs(m - 1) < 1e-6 || std::fabs(m - 2) < 1e-6 || std::fabs(m - 5) < 1e-6)
                << what << " label " << k.value;
        }
    double scale = (t.back().pos - t[0].pos) / (f(t.back().value) - f(t[0].value));
    for (const Tick &k : t)
        EXPECT_NEAR(k.pos, t[0].pos + scale * (f(k.value) - f(t[0].value)), 1.0)
            << what << " label " << k.value;
}

struct KurvoSvg : PlotterFixture, ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(KurvoSvg, AxesCurvesAndLabelsAsTheCommandFileSays)
{
    const ChartCase &c = chart_cases[std::get<0>(GetParam())];
    bool si = std::get<1>(GetParam());
    make_chart(c.type, si);
    PltFacts facts = pl_facts();
    ASSERT_EQ(facts.logx, c.logx);
    ASSERT_EQ(facts.logy, c.logy);

    RunResult r = run("kurvo", "NOBEEP LU=? " + scratch->path("QUARN.PLT"));
    ASSERT_EQ(r.status, 0) << r.out;
    expect_one_line(r, "kurvo");
    std::string name = pl_svg_name(c.name, si);
    EXPECT_NE(r.out.find(name), std::string::npos) << r.out;
    std::string svg = read_file(name);
    ASSERT_NE(svg.find("<svg"), std::string::npos) << name;

    // One plot element per curve, each one path, or its symbols for the critical point.
    int groups = 0, symbols = 0;
    for (size_t at = svg.find("<g id=\"gnuplot_plot_"); at != std::string::npos;
         at = svg.find("<g id=\"gnuplot_plot_", at + 1)) {
        std::string g = svg_group(svg, at);
        int paths = count_of(g, "<path"), uses = count_of(g, "<use");
        groups++;
        if (uses > 0) {
            symbols++;
            EXPECT_EQ(paths, 0) << g.substr(0, 200);
        } else {
            EXPECT_EQ(paths, 1) << g.substr(0, 200);
        }
    }
    EXPECT_EQ(groups, facts.curves);
    EXPECT_EQ(symbols, facts.symbol_curves);

    std::vector<SvgText> texts = svg_texts(svg);
    auto has = [&](const std::string &want) {
        for (const SvgText &t : texts)
            if (t.text == want)
                return true;
        return false;
    };
    ASSERT_FALSE(facts.texts.empty());
    for (const std::string &t : facts.texts)
        EXPECT_TRUE(has(pl_readable(t, true))) << "label '" << t << "' as '" << pl_readable(t, true) << "'";
    EXPECT_TRUE(has(pl_readable(facts.xtitle, true))) << facts.xtitle;
    EXPECT_TRUE(has(pl_readable(facts.ytitle, true))) << facts.ytitle;
    EXPECT_TRUE(has("01 Jan 1970")) << "the date line, SOURCE_DATE_EPOCH=0";
    EXPECT_TRUE(has("QUARN/V4.00"));
    EXPECT_EQ(svg.find("^o"), std::string::npos);
    EXPECT_EQ(svg.find(";["), std::string::npos);

    expect_axis(ticks(texts, "middle", true), c.logx, "x axis");
    std::vector<Tick> y = ticks(texts, "end", false);
    expect_axis(y, c.logy, "y axis");
}

INSTANTIATE_TEST_SUITE_P(Charts, KurvoSvg, chart_params(), chart_param_name);

// The degree mark of the critical isotherm's label, in both unit systems; the two
// pictures of one chart lie side by side.
TEST_F(PlotterFixture, CriticalIsothermLabelShowsDegrees)
{
    for (bool si : {false, true}) {
        make_chart(1, si);
        RunResult r = run("kurvo", "NOBEEP LU=? QUARN.PLT");
        ASSERT_EQ(r.status, 0) << r.out;
        std::string svg = read_file(pl_svg_name("P-V", si));
        EXPECT_NE(svg.find(si ? "T=374\xC2\xB0" "C" : "T=705\xC2\xB0" "F"), std::string::npos);
    }
    EXPECT_NE(read_file(pl_svg_name("P-V", false)).find("T=705\xC2\xB0" "F"), std::string::npos)
        << "the SI run left the English picture alone";
}

// The tail as quarn builds it: the path may hold blanks; from a shell it may come in words;
// the data files are found without regard to case.
TEST_F(PlotterFixture, CommandTailForms)
{
    make_chart(4, false);
    std::string dir = scratch->path("my charts");
    ASSERT_EQ(system(("mkdir '" + dir + "' && cp QUARN.* '" + dir + "'").c_str()), 0);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    RunResult r = run("kurvo", "NOBEEP LU=? " + dir + "/QUARN.PLT");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(file_exists("WATER-T-S.svg"));

    remove("WATER-T-S.svg");
    r = run_program("kurvo", {"NOBEEP", "LU=?", "QUARN.PLT"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(file_exists("WATER-T-S.svg"));

    ASSERT_EQ(rename("QUARN.SAT", "quarn.sat"), 0);
    remove("WATER-T-S.svg");
    r = run("kurvo", "nobeep lu=? quarn.plt");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(file_exists("WATER-T-S.svg"));
    ASSERT_EQ(chdir(scratch->dir.c_str()), 0);
}

// A substance name is outside text: it names the SVG file only with safe characters.
TEST_F(PlotterFixture, SvgNameFromAnOddSubstanceName)
{
    make_chart(4, false);
    std::string plt = read_file("QUARN.PLT");
    size_t at = plt.rfind("\x05WATER\n");
    ASSERT_NE(at, std::string::npos);
    plt.replace(at, 7, "\x05../R-12 /x\n");
    write_file("QUARN.PLT", plt);
    RunResult r = run("kurvo", "NOBEEP LU=? QUARN.PLT");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(file_exists("R-12_X-T-S.svg")) << r.out;
    EXPECT_FALSE(file_exists("../R-12 "));
}

// A point the model could not compute is left out of its curve; the chart is still drawn.
TEST_F(PlotterFixture, UnusablePointsAreLeftOut)
{
    make_chart(4, false);
    std::string sat = read_file("QUARN.SAT");
    size_t mid = sat.find('\n', sat.size() / 2);
    sat.insert(mid + 1, "NAN NAN\nINF 100\n");
    write_file("QUARN.SAT", sat);
    RunResult r = run("kurvo", "NOBEEP LU=? QUARN.PLT");
    EXPECT_EQ(r.status, 0) << r.out;
    std::string svg = read_file("WATER-T-S.svg");
    EXPECT_EQ(count_of(svg, "<g id=\"gnuplot_plot_"), pl_facts().curves);
    EXPECT_EQ(svg.find("nan"), std::string::npos);
}

// Texts are code page 437, as everywhere in the program; the SVG holds them as UTF-8.
TEST_F(PlotterFixture, Cp437TextsBecomeUtf8)
{
    make_chart(4, false);
    std::string plt = read_file("QUARN.PLT");
    size_t at = plt.rfind("\x05WATER\n");
    ASSERT_NE(at, std::string::npos);
    plt.replace(at, 7, "\x05\x8ETHER\n");
    write_file("QUARN.PLT", plt);
    RunResult r = run("kurvo", "NOBEEP LU=? QUARN.PLT");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(file_exists("THER-T-S.svg")) << r.out;
    EXPECT_NE(read_file("THER-T-S.svg").find("<text>\xC3\x84THER</text>"), std::string::npos);
}
