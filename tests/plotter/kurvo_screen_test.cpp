// kurvo LU=? on a terminal: the picture drawn at the terminal's size, here into the file
// that QUARN_SCREEN names.
#include "tests/plotter/plotter_support.h"

// What a terminal shows of a line: escape sequences take no room, a UTF-8 character one cell.
static std::string visible(const std::string &l)
{
    std::string o;
    for (size_t i = 0; i < l.size(); i++) {
        // Only sequences that open with ESC and '[' are dropped; any other ESC stays in the result
        // and counts as a cell.
        if (l[i] == '\x1b' && i + 1 < l.size() && l[i + 1] == '[') {
            // Step past the '[' too: it lies between '@' and '~' itself and would end the scan
            // below at once. The scan stops on the final byte, and the loop's own i++ then passes
            // it, so "\x1b[38;5;9mAB" gives "AB". A sequence cut off by the end of the line drops
            // the rest.
            i += 2;
            while (i < l.size() && !(l[i] >= '@' && l[i] <= '~'))
                i++;
            continue;
        }
        o += l[i];
    }
    return o;
}

static int cells(const std::string &s)
{
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so the degree mark, C2
    // B0, is one cell.
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            n++;
    return n;
}

static void expect_fits(const std::string &pic, int cols, int rows)
{
    std::vector<std::string> lines = pl_lines(pic);
    // An empty last line, as a closing newline can leave after splitting, takes no row; only one
    // is dropped.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    // One row stays free for the prompt.
    EXPECT_LE((int)lines.size(), rows - 1);
    // With 24 rows the picture must have 21 to 23 lines.
    EXPECT_GE((int)lines.size(), rows - 3) << "the chart uses the height it has";
    for (const std::string &l : lines) {
        EXPECT_LE(cells(visible(l)), cols) << visible(l);
        EXPECT_EQ(l.find('\f'), std::string::npos);
    }
}

// The parameters are an index into chart_cases and whether the chart is in SI units.
struct KurvoScreen : PlotterFixture, ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(KurvoScreen, FitsEightyByTwentyFourWithItsTitles)
{
    const ChartCase &c = chart_cases[std::get<0>(GetParam())];
    bool si = std::get<1>(GetParam());
    make_chart(c.type, si);
    PltFacts facts = pl_facts();
    RunResult r = run("kurvo", "NOBEEP LU=? " + scratch->path("QUARN.PLT"),
                      "QUARN_SCREEN=screen.txt\nCOLUMNS=80\nLINES=24\nTERM=xterm-256color\nLANG=C.UTF-8");
    ASSERT_EQ(r.status, 0) << r.out;
    expect_one_line(r, "kurvo");
    EXPECT_NE(r.out.find("screen.txt"), std::string::npos);
    EXPECT_TRUE(file_exists(pl_svg_name(c.name, si))) << "the SVG copy as well";
    std::string pic = read_file("screen.txt");
    expect_fits(pic, 80, 24);
    // Texts are sought with the escapes removed, since a colour change could split them; the
    // colour check below needs the raw picture.
    std::string seen = visible(pic);
    EXPECT_NE(seen.find(pl_readable(facts.xtitle, true)), std::string::npos) << seen;
    EXPECT_NE(seen.find(pl_readable(facts.ytitle, true)), std::string::npos) << seen;
    EXPECT_NE(seen.find("WATER"), std::string::npos);
    EXPECT_NE(seen.find("QUARN/V4.00"), std::string::npos);
    EXPECT_NE(pic.find("\x1b[38;5;"), std::string::npos) << "256 colours";
}

INSTANTIATE_TEST_SUITE_P(Charts, KurvoScreen, chart_params(), chart_param_name);

// Other terminal sizes and colour settings.
TEST_F(PlotterFixture, ScreenSizesAndColours)
{
    make_chart(5, false);
    struct Case {
        const char *env;
        int cols, rows;
        bool colour;
    } cases[] = {
        {"COLUMNS=132\nLINES=43\nTERM=xterm-256color", 132, 43, true},
        {"COLUMNS=80\nLINES=24\nTERM=xterm\nNO_COLOR=1", 80, 24, false},
        {"COLUMNS=100\nLINES=30\nTERM=dumb", 100, 30, false},
        {"COLUMNS=80\nLINES=24\nTERM=linux", 80, 24, true},
    };
    for (const Case &c : cases) {
        // A picture left by the case before would otherwise pass for this one's.
        remove("screen.txt");
        RunResult r = run("kurvo", "NOBEEP LU=? QUARN.PLT", std::string("QUARN_SCREEN=screen.txt\n") + c.env);
        ASSERT_EQ(r.status, 0) << r.out;
        std::string pic = read_file("screen.txt");
        SCOPED_TRACE(c.env);
        expect_fits(pic, c.cols, c.rows);
        // Checked both ways: NO_COLOR must win over a TERM that has colours.
        EXPECT_EQ(pic.find('\x1b') != std::string::npos, c.colour);
    }
}

// Without a UTF-8 locale the degree mark is spelled out.
TEST_F(PlotterFixture, ScreenDegreesWithoutUtf8)
{
    make_chart(1, false);
    // Without colour no escape can split the texts sought in the raw picture below.
    RunResult r = run("kurvo", "NOBEEP LU=? QUARN.PLT",
                      "QUARN_SCREEN=screen.txt\nCOLUMNS=160\nLINES=60\nNO_COLOR=1\nLANG=C\nLC_ALL=C");
    ASSERT_EQ(r.status, 0) << r.out;
    std::string pic = read_file("screen.txt");
    // As a signed char, a byte from 0x80 up would be negative and pass the test.
    for (unsigned char ch : pic)
        EXPECT_LT(ch, 0x80) << "ASCII only";
    EXPECT_NE(pic.find("SPECIFIC VOLUME [ft3/lbm]"), std::string::npos);
    EXPECT_NE(pic.find("T=705 deg F"), std::string::npos) << pic;
}
