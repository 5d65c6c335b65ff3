// kurvo on the pen plotters and printers (HP-GL) and into the plot file (BINARY).
#include "tests/plotter/plotter_support.h"
#include <set>

// Every label of the command file as an HP-GL label, ASCII with the degrees spelled out.
static void expect_hpgl_labels(const std::string &hpgl, const PltFacts &facts)
{
    // Matching from LB to the closing \x03 compares the whole label, so one that is cut short or
    // has extra text at its end isn't accepted.
    for (const std::string &t : facts.texts)
        EXPECT_NE(hpgl.find("LB" + pl_readable(t, false) + "\x03"), std::string::npos) << t;
    EXPECT_NE(hpgl.find("LB" + pl_readable(facts.xtitle, false) + "\x03"), std::string::npos);
    EXPECT_NE(hpgl.find("LB01 Jan 1970\x03"), std::string::npos);
}

// Collects the number after each SP, so "SP2;" gives 2 and the SP0 that puts the pen away gives 0.
// The set is sorted, which lets the caller read the highest pen from its end.
static std::set<int> pens_used(const std::string &hpgl)
{
    std::set<int> p;
    for (size_t at = hpgl.find("SP"); at != std::string::npos; at = hpgl.find("SP", at + 2))
        p.insert(atoi(hpgl.c_str() + at + 2));
    return p;
}

// pens is the number of pens the device holds, an upper limit for the numbers selected.
struct HpglCase {
    const char *tail;       // before the command file
    const char *where;      // the file that stands in for the device
    bool serial, page_feed;
    int pens;
};

// The same plotter appears with and without PORT=: with it the output goes to that serial port,
// without it to the printer. The page feed belongs to the HP-7550 and is expected either way.
static const HpglCase hpgl_cases[] = {
    {"NOBEEP LU=80 ", "prn.out", false, false, 4},
    {"NOBEEP LU=7240 ", "prn.out", false, false, 8},
    {"NOBEEP LU=7470 PORT=1 ", "com1.out", true, false, 2},
    {"NOBEEP LU=7475 PORT=2 ", "com2.out", true, false, 6},
    {"NOBEEP LU=7550 PORT=1 ", "com1.out", true, true, 8},
    {"NOBEEP LU=7470 ", "prn.out", false, false, 2},
    {"NOBEEP LU=7475 ", "prn.out", false, false, 6},
    {"NOBEEP LU=7550 ", "prn.out", false, true, 8},
};

TEST_F(PlotterFixture, HpglToPrinterAndSerialPorts)
{
    for (bool si : {false, true}) {
        make_chart(si ? 1 : 5, si);
        PltFacts facts = pl_facts();
        for (const HpglCase &c : hpgl_cases) {
            SCOPED_TRACE(std::string(c.tail) + (si ? "SI P-V" : "English Mollier"));
            // All three files are removed first, because the count below can't tell a new file
            // from an old one.
            remove("prn.out");
            remove("com1.out");
            remove("com2.out");
            RunResult r = run("kurvo", c.tail + scratch->path("QUARN.PLT"),
                              "QUARN_PRINTER=prn.out\nQUARN_SERIAL1=com1.out\nQUARN_SERIAL2=com2.out");
            ASSERT_EQ(r.status, 0) << r.out;
            expect_one_line(r, "kurvo");
            int written = file_exists("prn.out") + file_exists("com1.out") + file_exists("com2.out");
            EXPECT_EQ(written, 1) << "one device only";
            std::string h = read_file(c.where);
            ASSERT_FALSE(h.empty());
            if (c.serial) {
                // Plotter on and XON/XOFF pacing first, plotter off last.
                EXPECT_EQ(h.rfind("\x1b.(", 0), 0u);
                // The pacing must be set before IN;, the first plotting instruction, so that no
                // drawing data is sent unpaced.
                EXPECT_NE(h.find("\x1b.I81;;17:\x1b.N;19:IN;"), std::string::npos);
                EXPECT_EQ(h.substr(h.size() - 4), "\x1b.)\n");
            } else {
                // Escape sequences are for the serial line only; on the printer path the data
                // starts directly with IN; and contains none.
                EXPECT_EQ(h.rfind("IN;", 0), 0u);
                EXPECT_EQ(h.find('\x1b'), std::string::npos);
            }
            EXPECT_EQ(h.find("PG;") != std::string::npos, c.page_feed);
            EXPECT_NE(h.find("PU;SP0;"), std::string::npos);
            EXPECT_GT(count_of(h, "PD"), facts.curves);
            std::set<int> pens = pens_used(h);
            // Together with the next check this brackets the highest pen. For the HP-7470, with
            // two pens, it must be exactly 2; for LU=80 it may be 2 to 4.
            EXPECT_GE(*pens.rbegin(), c.pens > 1 ? 2 : 1) << "the curves get their own pens";
            EXPECT_LE(*pens.rbegin(), c.pens);
            expect_hpgl_labels(h, facts);
        }
    }
}

TEST_F(PlotterFixture, BinaryWritesThePlotFile)
{
    for (const ChartCase &c : chart_cases) {
        SCOPED_TRACE(c.name);
        make_chart(c.type, c.type == 6);
        PltFacts facts = pl_facts();
        remove("KURVO.OUT");
        // The tail exactly as the plots menu builds it for the printers.
        RunResult r = run("kurvo", "NOBEEP BINARY LU=7550 " + scratch->path("QUARN.PLT") + " KURVO.OUT",
                          "QUARN_PRINTER=prn.out\nQUARN_SERIAL1=com1.out");
        ASSERT_EQ(r.status, 0) << r.out;
        expect_one_line(r, "kurvo");
        // Both devices are configured for this run, so their absence shows that BINARY sends the
        // plot to the named file alone, although LU=7550 is given.
        EXPECT_FALSE(file_exists("prn.out"));
        EXPECT_FALSE(file_exists("com1.out"));
        PfFile f = pf_read(read_file("KURVO.OUT"));
        ASSERT_TRUE(f.ok) << "a well-formed plot file ending with its end record";
        EXPECT_GT(f.width, f.height);
        EXPECT_GE(f.lines.size(), (size_t)facts.curves);
        // xy is a flat list of x, y pairs, hence the step of 2. Each point must lie within the
        // width and height the file itself declares.
        for (const PfLine &l : f.lines)
            for (size_t i = 0; i + 1 < l.xy.size(); i += 2) {
                ASSERT_LE(l.xy[i], f.width);
                ASSERT_LE(l.xy[i + 1], f.height);
            }
        // Gathers all texts first, since the order in the plot file needn't follow the command
        // file. The labels are compared in their ASCII form.
        std::set<std::string> texts;
        for (const PfText &t : f.texts) {
            texts.insert(t.text);
            EXPECT_GT(t.height, 0);
            EXPECT_LE(t.align, 2);
        }
        for (const std::string &t : facts.texts)
            EXPECT_TRUE(texts.count(pl_readable(t, false))) << t;
        EXPECT_TRUE(texts.count(pl_readable(facts.ytitle, false)));
        // The angles of the command file survive: isobar labels at 80 degrees, isotherm
        // labels at the top of a Mollier chart at 270.
        if (c.type == 5) {
            // Only the Mollier chart has all of these angles, so the other charts skip this check.
            std::set<int> angles;
            for (const PfText &t : f.texts)
                angles.insert(t.angle);
            EXPECT_TRUE(angles.count(80));
            EXPECT_TRUE(angles.count(270));
            EXPECT_TRUE(angles.count(90)) << "the y axis title";
        }
    }
}
