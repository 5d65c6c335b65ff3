// kurvo on command and data files that are odd but not wrong: it still draws a chart, and
// what a file says is only ever drawn, never run.
#include "tests/plotter/plotter_support.h"
#include <cmath>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

static void replace_once(const char *name, const std::string &from, const std::string &to)
{
    std::string s = read_file(name);
    size_t at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    s.replace(at, from.size(), to);
    write_file(name, s);
}

// The line after the one that starts with key.
static void replace_line_after(const char *name, const std::string &key, int skip, const std::string &to)
{
    std::vector<std::string> l = pl_lines(read_file(name));
    size_t i = 0;
    while (i < l.size() && l[i] != key)
        i++;
    ASSERT_LT(i + (size_t)skip, l.size()) << key;
    l[i + (size_t)skip] = to;
    std::string s;
    for (size_t k = 0; k < l.size(); k++)
        s += l[k] + (k + 1 < l.size() ? "\n" : "");
    write_file(name, s);
}

static int plot_groups(const std::string &svg) { return count_of(svg, "<g id=\"gnuplot_plot_"); }

// The (x, y) pixel positions of the first path of every plot group.
static std::vector<std::vector<double>> group_paths(const std::string &svg, std::vector<std::string> *strokes,
                                                    std::vector<double> *widths)
{
    std::vector<std::vector<double>> out;
    for (size_t at = svg.find("<g id=\"gnuplot_plot_"); at != std::string::npos;
         at = svg.find("<g id=\"gnuplot_plot_", at + 1)) {
        std::string g = svg_group(svg, at);
        size_t p = g.find("<path");
        if (p == std::string::npos)
            continue;
        size_t w = g.rfind("stroke-width=\"", p);
        widths->push_back(w == std::string::npos ? 0 : atof(g.c_str() + w + 14));
        size_t s = g.find("stroke='", p);
        strokes->push_back(s == std::string::npos ? "" : g.substr(s + 8, g.find('\'', s + 8) - s - 8));
        size_t d = g.find("d='", p);
        std::vector<double> pts;
        const char *c = g.c_str() + d + 3;
        while (*c && *c != '\'') {
            if (*c == 'M' || *c == 'L') {
                double x, y;
                if (sscanf(c + 1, "%lf,%lf", &x, &y) == 2) {
                    pts.push_back(x);
                    pts.push_back(y);
                }
            }
            c++;
        }
        out.push_back(pts);
    }
    return out;
}

static int finite_points(const std::string &file)
{
    int n = 0;
    for (const std::string &l : pl_lines(read_file(file))) {
        double x, y;
        if (sscanf(l.c_str(), "%lf %lf", &x, &y) == 2 && std::isfinite(x) && std::isfinite(y) &&
            !(x == -999 && y == -999))
            n++;
    }
    return n;
}

// The saturation line is written with the same style as the critical isobar and isotherm;
// the chart must still tell the dome from them: one curve in black, heavier than any other,
// with the points of QUARN.SAT.
TEST_F(PlotterFixture, DomeStandsOutFromTheIsolines)
{
    for (int type : {1, 4, 5, 6}) {
        SCOPED_TRACE(type);
        make_chart(type, type == 4);
        RunResult r = run("kurvo", "NOBEEP LU=? QUARN.PLT");
        ASSERT_EQ(r.status, 0) << r.out;
        std::string svg;
        for (const ChartCase &c : chart_cases)
            if (c.type == type)
                svg = read_file(pl_svg_name(c.name, type == 4));
        std::vector<std::string> strokes;
        std::vector<double> widths;
        std::vector<std::vector<double>> paths = group_paths(svg, &strokes, &widths);
        ASSERT_FALSE(paths.empty());
        int black = -1, blacks = 0;
        double other = 0;
        for (size_t k = 0; k < paths.size(); k++) {
            if (strokes[k] == "rgb(  0,   0,   0)") {
                black = (int)k;
                blacks++;
            } else {
                other = std::fmax(other, widths[k]);
            }
        }
        ASSERT_EQ(blacks, 1);
        EXPECT_GT(widths[(size_t)black], 1.5 * other);
        // The whole line, but for the points gnuplot clips at the frame.
        EXPECT_GE((int)paths[(size_t)black].size() / 2, finite_points("QUARN.SAT") * 3 / 4);
        EXPECT_LE((int)paths[(size_t)black].size() / 2, finite_points("QUARN.SAT"));
    }
    // Without colours the terminal draws the dome in a character of its own.
    make_chart(5, false);
    RunResult r = run("kurvo", "NOBEEP LU=? QUARN.PLT", "QUARN_SCREEN=screen.txt\nTERM=dumb\nLANG=C");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_GE(count_of(read_file("screen.txt"), "#"), 20);
}

// Texts of the command file are drawn as they stand: gnuplot's quotes, commands, backquotes
// and macros in a label, a legend or the substance name run nothing.
TEST_F(PlotterFixture, TextsCannotRunCommands)
{
    const std::string evil[] = {
        "A' . system('touch PWN1') . 'B",
        "`touch PWN2`",
        "@evil",
        "x'\n!touch PWN3",
        "\" . system(\"touch PWN4\") . \"",
        "'; print system('touch PWN5'); '",
        "\\' ; system('touch PWN6') #",
    };
    for (const char *target : {"svg", "screen"}) {
        SCOPED_TRACE(target);
        make_chart(4, false);
        // Legends too, so that they are drawn.
        replace_once("QUARN.PLT", "\nNOLEGENDS\n", "\n");
        replace_once("QUARN.PLT", "\nSATURATION LINE\n", "\n" + evil[0] + "\n");
        replace_once("QUARN.PLT", "\nCRITICAL POINT\n", "\n" + evil[5] + "\n");
        std::string plt = read_file("QUARN.PLT");
        size_t at = plt.find("\x05P=");
        for (int k = 1; k < 7 && at != std::string::npos; k++) {
            size_t nl = plt.find('\n', at);
            std::string text = evil[k];
            if (text.find('\n') != std::string::npos)
                text = text.substr(0, text.find('\n'));
            plt.replace(at + 1, nl - at - 1, text);
            at = plt.find("\x05P=", at + 1 + text.size());
        }
        write_file("QUARN.PLT", plt);
        replace_once("QUARN.PLT", "\x05WATER\n", "\x05W' . system('touch PWN7') . '\n");
        std::string env = std::string(target) == "screen" ? "QUARN_SCREEN=screen.txt\nTERM=dumb" : "";
        RunResult r = run("kurvo", "NOBEEP LU=? QUARN.PLT", env);
        EXPECT_EQ(r.status, 0) << r.out;
        for (int k = 1; k <= 7; k++)
            EXPECT_FALSE(file_exists("PWN" + std::to_string(k))) << k;
        if (std::string(target) == "svg") {
            std::string svg = pl_unxml(read_file("W_SYSTEM_TOUCH_PWN7-T-S.svg"));
            EXPECT_NE(svg.find(evil[0]), std::string::npos);
            EXPECT_NE(svg.find("`touch PWN2`"), std::string::npos);
            EXPECT_NE(svg.find("@evil"), std::string::npos);
            EXPECT_NE(svg.find(evil[4]), std::string::npos);
            EXPECT_NE(svg.find("W' . system('touch PWN7') . '"), std::string::npos);
        }
    }
}

struct OddCase {
    const char *what;
    int type;
    std::function<void()> change;
    int curves_lost;       // curves of the unchanged files that this leaves out
    const char *has;       // a text still on the chart, or ""
    const char *hasnt;     // a text no longer on it, or ""
};

// Each still gives a chart with every other curve, and an exit status of 0.
TEST_F(PlotterFixture, OddFilesStillGiveAChart)
{
    const OddCase cases[] = {
        {"empty data file", 1, [] { write_file("QUARN.TSH", ""); }, -1, "T=705\xC2\xB0" "F", ""},
        {"only separator lines", 1, [] { write_file("QUARN.TSH", "-999 -999\n-999 -999\n"); }, -1, "", ""},
        {"curve of one point", 1, [] { write_file("QUARN.TCR", "0.05 3000\n"); }, 0, "", ""},
        {"zero and negative values on log axes", 1,
         [] { write_file("QUARN.TCR", "0 5\n-1 6\n0.05 0\n0.05 -3\n" + read_file("QUARN.TCR")); }, 0, "", ""},
        {"a curve all below zero on a log axis", 8, [] { write_file("QUARN.PCR", "100 -1\n200 0\n"); }, 1, "", ""},
        {"NAN and INF points", 4,
         [] { write_file("QUARN.SAT", "NAN NAN\nINF 5\n-INF -INF\n1e999 1\n" + read_file("QUARN.SAT")); }, 0, "", ""},
        {"a range the model could not compute", 8,
         [] { replace_line_after("QUARN.PLT", "DYNAMIC VISCOSITY ;[lbm/hr-ft;]", 1, "-INF 0.344"); }, 0, "P=2", ""},
        {"a range of NAN on a linear axis", 6,
         [] { replace_line_after("QUARN.PLT", "CONSTANT PRESSURE SPECIFIC HEAT ;[Btu/lbm-F;]", 1, "NAN NAN"); }, 0,
         "P=2", ""},
        {"a label at a position that is not a number", 4,
         [] { replace_line_after("QUARN.PLT", "\x05P=1", 1, "NAN 1000 -.5 1.25 80 0 0 1"); }, 0, "P=2", "P=1"},
        {"very long line of a label", 4,
         [] { replace_once("QUARN.PLT", "\x05P=2\n", "\x05P=2" + std::string(20000, 'x') + "\n"); }, 0, "P=1", ""},
    };
    for (const OddCase &c : cases) {
        SCOPED_TRACE(c.what);
        make_chart(c.type, false);
        int before = pl_facts().curves;
        c.change();
        int after = pl_facts().curves;
        RunResult r = run("kurvo", "NOBEEP LU=? QUARN.PLT");
        ASSERT_EQ(r.status, 0) << r.out;
        expect_one_line(r, "kurvo");
        std::string name;
        for (const ChartCase &k : chart_cases)
            if (k.type == c.type)
                name = std::string("WATER-") + k.name + ".svg";
        std::string svg = read_file(name);
        ASSERT_NE(svg.find("</svg>"), std::string::npos);
        EXPECT_EQ(svg.find("nan"), std::string::npos);
        // What the files still hold, as pl_facts counts it (an empty file or a point that a
        // log axis cannot show counts as no curve there).
        int want = c.curves_lost < 0 ? after : before - c.curves_lost;
        EXPECT_EQ(plot_groups(svg), want) << before << " " << after;
        std::vector<SvgText> texts = svg_texts(svg);
        auto has = [&](const std::string &t) {
            for (const SvgText &s : texts)
                if (s.text == t)
                    return true;
            return false;
        };
        if (*c.has) {
            EXPECT_TRUE(has(c.has));
        }
        if (*c.hasnt) {
            EXPECT_FALSE(has(c.hasnt));
        }
        remove(name.c_str());
    }
}

// A reason quotes a bad line short and on one line, however long or odd the line is.
TEST_F(PlotterFixture, ReasonsQuoteLinesShort)
{
    struct Case {
        const char *file;
        std::string from, to;
    };
    const Case cases[] = {
        {"QUARN.SAT", "", "1 2 " + std::string(100000, '3') + " x\n"},
        {"QUARN.SAT", "", std::string(200000, '7') + "\n"},
        {"QUARN.PLT", "\nSUPPRESS\n", "\nSUPPRESS\n" + std::string(50000, 'Z') + "\x07\x1b[31m\n"},
    };
    for (const Case &c : cases) {
        make_chart(4, false);
        std::string s = read_file(c.file);
        if (c.from.empty())
            s = c.to + s;
        else
            s.replace(s.find(c.from), c.from.size(), c.to);
        write_file(c.file, s);
        RunResult r = run("kurvo", "NOBEEP LU=? QUARN.PLT");
        EXPECT_NE(r.status, 0);
        expect_one_line(r, "kurvo");
        EXPECT_LT(r.out.size(), 200u) << r.out.substr(0, 300);
        EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
        EXPECT_EQ(r.out.find('\x07'), std::string::npos);
    }
}

// The command tails as quarn builds them by plain concatenation, in a directory whose name
// has blanks: every device form takes the rest of the tail as the path.
TEST_F(PlotterFixture, TailsWithBlanksInThePath)
{
    make_chart(5, false);
    std::string dir = scratch->path("plots and  charts ");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    for (const char *f : {"QUARN.PLT", "QUARN.SAT", "QUARN.CRI", "QUARN.PCR", "QUARN.PSB", "QUARN.PSH",
                          "QUARN.TCR", "QUARN.TSB", "QUARN.TSH"})
        write_file(dir + "/" + f, read_file(f));
    ASSERT_EQ(chdir(dir.c_str()), 0);
    std::string p = dir + "/QUARN.PLT";

    RunResult r = run("kurvo", "NOBEEP LU=7470 PORT=2 " + p, "QUARN_SERIAL2=com2.out");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(read_file("com2.out").rfind("\x1b.(", 0), 0u);

    r = run("kurvo", "NOBEEP LU=7475 " + p, "QUARN_PRINTER=prn.out");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(read_file("prn.out").rfind("IN;", 0), 0u);

    r = run("kurvo", "NOBEEP BINARY LU=7550 " + p + " KURVO.OUT");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(pf_read(read_file("KURVO.OUT")).ok);

    r = run("penrast", "IBM KURVO.OUT BINARY DOUBLE", "QUARN_PRINTER=dots.out");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(read_file("dots.out").rfind("\x1b@", 0), 0u);

    r = run("limor", p, "VISUAL=\nEDITOR=true");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(p), std::string::npos) << r.out;
    ASSERT_EQ(chdir(scratch->dir.c_str()), 0);
}

// The whole way, quarn to kurvo, from a current directory with a blank in its name.
TEST_F(PlotterFixture, QuarnPlotsFromADirectoryWithABlank)
{
    std::string dir = scratch->path("my work");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    copy_bundled_data();
    RunResult r = run_program("quarn", {"NAME=WATER", "PLOT=M=CRT"}, "SOURCE_DATE_EPOCH=0\nQUARN=O");
    EXPECT_NE(r.out.find("kurvo: no terminal: chart written to WATER-MOLLIER.svg"), std::string::npos)
        << r.out;
    EXPECT_TRUE(file_exists("WATER-MOLLIER.svg"));
    r = run_program("quarn", {"NAME=WATER", "PLOT=S=LASER"}, "QUARN=O\nQUARN_PRINTER=" + dir + "/prn.out");
    EXPECT_NE(r.out.find("penrast: KURVO.OUT printed on the HP LaserJet"), std::string::npos) << r.out;
    EXPECT_EQ(read_file("prn.out").rfind("\x1b" "E", 0), 0u);
    ASSERT_EQ(chdir(scratch->dir.c_str()), 0);
}
