#include "services/format.h"
#include "reports/reports.h"
#include "tests/reports/report_support.h"
#include "tests/support/scratch.h"
#include "ui/help.h"
#include "ui/menu.h"
#include <cmath>
#include <cstdlib>

namespace {

Substance bundled(const char *name)
{
    Substance s = {};
    std::string text = read_file(QUARN_SOURCE_DIR "/data/QUARN.DAT");
    for (const std::string &l : report_lines(text))
        if (l.rfind(name, 0) == 0 && l.size() > strlen(name) && l[strlen(name)] == ' ') {
            EXPECT_TRUE(substance_parse(l.c_str(), &s)) << l;
        }
    EXPECT_STREQ(s.name, name);
    return s;
}

std::vector<std::string> split(const std::string &text, char sep)
{
    std::vector<std::string> out;
    size_t at = 0;
    for (;;) {
        size_t n = text.find(sep, at);
        if (n == std::string::npos) {
            out.push_back(text.substr(at));
            return out;
        }
        out.push_back(text.substr(at, n - at));
        at = n + 1;
    }
}

double leading_number(const std::string &row)
{
    return atof(row.substr(0, 4).c_str());
}

class Tables : public ::testing::Test {
protected:
    Scratch scratch;
    Substance saved_sel;
    bool saved_batch;
    BatchCommands saved_cmds;
    SubstanceModel saved_model;
    short saved_ready;

    void SetUp() override
    {
        crt_headless();
        saved_sel = selected;
        saved_batch = batch_mode;
        saved_cmds = batch;
        saved_model = model;
        saved_ready = model_ready;
        batch_mode = true;
        batch = BatchCommands{};
        use(bundled("WATER"));
        report_units(false);
    }
    void TearDown() override
    {
        while (mendepth())
            menend();
        selected = saved_sel;
        batch_mode = saved_batch;
        batch = saved_cmds;
        model = saved_model;
        model_ready = saved_ready;
        report_units(false);
    }
    void use(const Substance &s)
    {
        selected = s;
        ASSERT_EQ(model_build(selected), nullptr);
    }
    // A batch book; the text of QUARN.OUT.
    std::string book(int length)
    {
        batch.table_length = length;
        SpoolCapture off(false);
        table_of_properties();
        return read_file("QUARN.OUT");
    }
    // The rows of every page whose column heading is the given one.
    static std::vector<std::string> pages_with(const std::string &out, const char *heading)
    {
        std::vector<std::string> found;
        for (const std::string &page : split(out, '\f'))
            if (page.find(heading) != std::string::npos)
                found.push_back(page);
        return found;
    }
};

const char HEAD_A[] = "Tsat   Psat      Vf       Vg        Hf        Hg        Sf        Sg";
const char HEAD_B[] = "Tsat    Cf      Cpg      Cvg        Df        Dg       Kf        Kg";
const char HEAD_C[] = "  T     V         H         S       Cp        Cv       D        K";
const char UNITS_A_EN[] = "degF   psia    ft3/lbm  ft3/lbm   Btu/lbm   Btu/lbm  Btu/lbmF  Btu/lbmF";
const char UNITS_A_SI[] = "degC   bars     m3/kg    m3/Kg     KJ/Kg     KJ/kg   KJ/kgC    KJ/kgC";
const char UNITS_B_EN[] = "degF Btu/lbmF Btu/lbmF Btu/lbmF  lbm/fthr  lbm/fthr Btu/ftFhr Btu/ftFhr";
const char UNITS_C_EN[] = "degF ft3/lbm   Btu/lbm   Btu/lbmF Btu/lbmF Btu/lbmF lbm/fthr Btu/ftFhr";
const char UNITS_C_SI[] = "degC   m3/kg    Kg/kg     Kg/kgC   KJ/kgC   KJ/kgC   poise     W/mC";

// Every page of a table: the file heading, a blank line, the column heading, the units
// line and at most 48 rows; the rows of one page, in order.
std::vector<std::string> page_rows(const std::string &page, const char *heading,
                                   const char *units_line)
{
    std::vector<std::string> l = report_lines(page);
    EXPECT_GE(l.size(), 8u) << page;
    if (l.size() < 8)
        return {};
    EXPECT_EQ(l[0], BANNER1);
    EXPECT_EQ(l[1], BANNER2);
    EXPECT_EQ(l[2], "");
    EXPECT_EQ(l[3].substr(0, 23), "substance: WATER       ");
    EXPECT_EQ(l[4], "");
    EXPECT_EQ(l[5], heading);
    EXPECT_EQ(l[6], units_line);
    std::vector<std::string> rows(l.begin() + 7, l.end());
    EXPECT_LE(rows.size(), 48u);
    return rows;
}

TEST_F(Tables, ShortBookForWater)
{
    std::string out = book(1);
    std::vector<std::string> pages = split(out, '\f');
    // critical page, tables 1 to 4 on one page each, eight single-phase blocks
    ASSERT_EQ(pages.size(), 14u);
    EXPECT_EQ(pages.back(), "");   // the file ends with a form feed
    EXPECT_NE(pages[0].find("critical temperature"), std::string::npos);

    // 776 F from tr_min to Tc: 31 rows of 25 F are too many, 16 of 50 F fit
    std::vector<std::string> rows = page_rows(pages[1], HEAD_A, UNITS_A_EN);
    ASSERT_EQ(rows.size(), 17u);
    for (size_t i = 0; i + 1 < rows.size(); i++)
        EXPECT_EQ(leading_number(rows[i]), -50.0 + 50.0 * i) << rows[i];
    EXPECT_EQ(rows.back().substr(0, 4), " 705");
    for (const std::string &r : rows)
        EXPECT_EQ(r.size(), 4u + 3 * 9 + 4 * 10) << r;
    // the critical point: Psat = Pc, Vf = Vg
    EXPECT_EQ(rows.back().substr(4, 9), " 3.20E+03");
    EXPECT_EQ(rows.back().substr(13, 9), rows.back().substr(22, 9));

    std::vector<std::string> rows_b = page_rows(pages[2], HEAD_B, UNITS_B_EN);
    ASSERT_EQ(rows_b.size(), rows.size());
    for (size_t i = 0; i < rows.size(); i++)
        EXPECT_EQ(rows_b[i].substr(0, 4), rows[i].substr(0, 4));

    // by pressure: 5e-4 psia is the first above the saturation pressure at tr_min
    std::vector<std::string> by_p = page_rows(pages[3], HEAD_A, UNITS_A_EN);
    const char *const pressures[] = {" 5.00E-04", " 1.00E-03", " 5.00E-03", " 1.00E-02",
                                     " 5.00E-02", " 1.00E-01", " 5.00E-01", " 1.00E+00",
                                     " 5.00E+00", " 1.00E+01", " 5.00E+01", " 1.00E+02",
                                     " 5.00E+02", " 1.00E+03", " 3.20E+03"};
    ASSERT_EQ(by_p.size(), 15u);
    for (size_t i = 0; i < by_p.size(); i++)
        EXPECT_EQ(by_p[i].substr(4, 9), pressures[i]) << by_p[i];
    EXPECT_EQ(by_p.back().substr(0, 4), " 705");
    EXPECT_NEAR(leading_number(by_p[7]), 102, 5);   // water boils near 102 F at 1 psia
    EXPECT_EQ(page_rows(pages[4], HEAD_B, UNITS_B_EN).size(), 15u);

    // single phase: one block per decade from 1e-3 psia to 1e4 psia, steps of 250 F
    const char *const blocks[] = {"1.00E-03", "1.00E-02", "1.00E-01", "1.00E+00",
                                  "1.00E+01", "1.00E+02", "1.00E+03", "1.00E+04"};
    for (int b = 0; b < 8; b++) {
        const std::string &page = pages[5 + b];
        std::vector<std::string> l = report_lines(page);
        ASSERT_GE(l.size(), 4u);
        std::string head = std::string("substance: WATER                         P=") +
                           blocks[b] + " psia";
        EXPECT_EQ(l[3].substr(0, head.size()), head);
        if (b < 7)
            EXPECT_EQ(l[3].substr(head.size(), 7), " (Tsat=") << l[3];
        else
            EXPECT_EQ(l[3], head);   // above Pc
        std::vector<std::string> r = page_rows(page, HEAD_C, UNITS_C_EN);
        ASSERT_EQ(r.size(), 22u);
        for (size_t i = 0; i < r.size(); i++) {
            EXPECT_EQ(leading_number(r[i]), 250.0 * i) << r[i];
            EXPECT_EQ(r[i].size(), 4u + 4 * 9 + 3 * 10) << r[i];
        }
    }
    // the saturation temperature of a block is that of its pressure in table 3
    for (int b = 0; b < 7; b++) {
        std::string line = report_lines(pages[5 + b])[3];
        std::string row = by_p[1 + 2 * b];
        ASSERT_EQ(row.substr(5, 8), blocks[b]);
        char tsat[32];
        snprintf(tsat, sizeof tsat, " (Tsat=%d F)", (int)leading_number(row));
        EXPECT_EQ(line.substr(line.find(" (Tsat=")), tsat);
    }
}

TEST_F(Tables, StepFiftyFromFortyDegrees)
{
    // Tc 705.47 F with the model's lowest temperature at 40 F: 665.47 / 25 rounds to 27
    // rows, more than 24; 665.47 / 50 to 13.
    use(report_water());
    model.tr_min = (float)((40 + 459.67) / model.tc_abs);
    std::vector<std::string> rows =
        page_rows(pages_with(book(1), HEAD_A)[0], HEAD_A, UNITS_A_EN);
    ASSERT_EQ(rows.size(), 15u);
    for (size_t i = 0; i < 14; i++)
        EXPECT_EQ(leading_number(rows[i]), 50.0 * (i + 1)) << rows[i];
    EXPECT_EQ(rows[14].substr(0, 4), " 705");
}

TEST_F(Tables, ShortBookInSI)
{
    report_units(true);
    std::string out = book(1);
    std::vector<std::string> a = pages_with(out, HEAD_A);
    ASSERT_EQ(a.size(), 2u);
    // by temperature: steps of 20 C (431 C / 20 rounds to 22), from -40 C
    std::vector<std::string> by_t = page_rows(a[0], HEAD_A, UNITS_A_SI);
    ASSERT_EQ(by_t.size(), 22u);
    for (size_t i = 0; i < 21; i++)
        EXPECT_EQ(leading_number(by_t[i]), -40.0 + 20.0 * i) << by_t[i];
    EXPECT_EQ(by_t[21].substr(0, 4), " 374");
    // by pressure: 1, 5, 10, 50 ... bar, ending at Pc
    std::vector<std::string> by_p = page_rows(a[1], HEAD_A, UNITS_A_SI);
    std::vector<std::string> psat;
    for (const std::string &r : by_p)
        psat.push_back(r.substr(4, 9));
    const std::vector<std::string> expect = {
        " 5.00E-05", " 1.00E-04", " 5.00E-04", " 1.00E-03", " 5.00E-03", " 1.00E-02",
        " 5.00E-02", " 1.00E-01", " 5.00E-01", " 1.00E+00", " 5.00E+00", " 1.00E+01",
        " 5.00E+01", " 1.00E+02", " 2.21E+02"};
    EXPECT_EQ(psat, expect);
    // single phase in bars, the saturation temperature in C
    std::vector<std::string> c = pages_with(out, HEAD_C);
    ASSERT_EQ(c.size(), 8u);
    std::string ten_bar = report_lines(c[5])[3];
    char tsat[32];
    snprintf(tsat, sizeof tsat, " (Tsat=%d C)", (int)leading_number(by_p[11]));
    EXPECT_EQ(ten_bar, std::string("substance: WATER                         P=1.00E+01 bars") +
                           tsat);
    EXPECT_EQ(report_lines(c[7])[3], "substance: WATER                         P=1.00E+03 bars");
    // steps of 200 C from -500: -300 and -100 lie below tr_min, 100 ... 2900 C below tr_max
    std::vector<std::string> rows = page_rows(c[0], HEAD_C, UNITS_C_SI);
    ASSERT_EQ(rows.size(), 15u);
    for (size_t i = 0; i < rows.size(); i++)
        EXPECT_EQ(leading_number(rows[i]), 100.0 + 200.0 * i) << rows[i];
    // the critical page in SI
    EXPECT_NE(out.find("critical temperature ............  3.74E+02 degrees C\n"),
              std::string::npos);
}

TEST_F(Tables, LongBookBreaksPagesEvery48Rows)
{
    std::string out = book(3);
    std::vector<std::string> a = pages_with(out, HEAD_A);
    // steps of 10 F: -70 ... 700 and Tc, 79 rows on two pages
    ASSERT_GE(a.size(), 3u);
    std::vector<std::string> p1 = page_rows(a[0], HEAD_A, UNITS_A_EN);
    std::vector<std::string> p2 = page_rows(a[1], HEAD_A, UNITS_A_EN);
    ASSERT_EQ(p1.size(), 48u);
    ASSERT_EQ(p2.size(), 31u);
    EXPECT_EQ(leading_number(p1[0]), -70);
    EXPECT_EQ(leading_number(p1[47]), 400);
    EXPECT_EQ(leading_number(p2[0]), 410);
    EXPECT_EQ(p2.back().substr(0, 4), " 705");
    // by pressure, nine per decade
    std::vector<std::string> b = page_rows(a[2], HEAD_A, UNITS_A_EN);
    ASSERT_GE(b.size(), 10u);
    EXPECT_EQ(b[0].substr(4, 9), " 5.00E-04");
    EXPECT_EQ(b[1].substr(4, 9), " 6.00E-04");
    EXPECT_EQ(b[5].substr(4, 9), " 1.00E-03");
    EXPECT_EQ(b[6].substr(4, 9), " 2.00E-03");
    // single phase: 1, 3, 5, 7, 9 per decade up to 3e4 psia, below 10 Pc; blocks of more
    // than 48 rows
    // go on over pages, each page with its pressure line
    std::vector<std::string> c = pages_with(out, HEAD_C);
    std::vector<std::string> last = report_lines(c.back());
    EXPECT_EQ(last[3].substr(41), "P=3.00E+04 psia");
    size_t big = 0;
    for (const std::string &page : c)
        big += page_rows(page, HEAD_C, UNITS_C_EN).size() == 48;
    EXPECT_GT(big, 0u);
}

TEST_F(Tables, BatchBookWithSpoolIsCopiedWhole)
{
    batch.table_length = 1;
    SpoolCapture cap;
    table_of_properties();
    std::string out = read_file("QUARN.OUT");
    ASSERT_GT(out.size(), 10000u);
    // each line copied with its newline; the last, a lone form feed, gets one too, and
    // the copy's own page eject follows
    EXPECT_EQ(cap.text(), out + "\n\f");
    std::string s = report_screen();
    EXPECT_NE(s.find("printing file: QUARN.OUT"), std::string::npos);
}

TEST_F(Tables, BatchBookWithoutSpoolWarns)
{
    std::string out = book(2);
    EXPECT_FALSE(out.empty());
    std::string s = report_screen();
    EXPECT_NE(s.find("WARNING: batch command but no spool (try spool=prn)"), std::string::npos);
    EXPECT_NE(s.find("creating table of properties... please wait"), std::string::npos);
    EXPECT_NE(s.find("done"), std::string::npos);
}

TEST_F(Tables, NothingWithoutAModel)
{
    model_ready = 0;
    batch.table_length = 1;
    table_of_properties();
    list_critical_properties();
    EXPECT_FALSE(file_exists("QUARN.OUT"));
}

std::string help_screen;
void help_seen()
{
    help_screen = report_screen();
    crt_queue_key(KEY_ESC);
}

TEST_F(Tables, KeyDuringTheBookLeavesAPartialFile)
{
    batch_mode = false;
    copy_bundled_data();
    void (*old_hook)() = help_wait_hook;
    help_wait_hook = help_seen;
    help_screen.clear();
    SpoolCapture off(false);
    crt_queue_key(KEY_ENTER);             // Short, the first item
    // table 1 takes 25 polls, table 2 eight for the grid values below tr_min
    for (int i = 0; i < 36; i++)          // polls that pass: a mouse move is no key
        crt_queue_motion(1, 0);
    crt_queue_keys("x");
    table_of_properties();
    help_wait_hook = old_hook;
    EXPECT_EQ(crt_queue_size(), 0);
    EXPECT_NE(help_screen.find("A key was pressed"), std::string::npos) << help_screen;
    std::string out = read_file("QUARN.OUT");
    std::vector<std::string> pages = split(out, '\f');
    // table 1 written, table 2 cut after three rows
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(page_rows(pages[1], HEAD_A, UNITS_A_EN).size(), 17u);
    std::vector<std::string> cut = page_rows(pages[2], HEAD_B, UNITS_B_EN);
    EXPECT_EQ(cut.size(), 3u);
    EXPECT_NE(out.back(), '\f');
    EXPECT_EQ(report_screen().find("send copy to CRT"), std::string::npos);
}

TEST_F(Tables, PressuresBelowTheTableAreAlsoPolled)
{
    batch_mode = false;
    copy_bundled_data();
    void (*old_hook)() = help_wait_hook;
    help_wait_hook = help_seen;
    // Tables 1 and 2 poll 25 times each; table 3 walks 1e-9 ... 1e-4 psia (eleven
    // pressures below the saturation pressure at tr_min) before its first row, 5e-4.
    struct Case {
        int passing;
        size_t rows;
    } cases[] = {{50 + 11, 0}, {50 + 12, 1}};
    for (const Case &c : cases) {
        crt_headless();
        help_screen.clear();
        SpoolCapture off(false);
        crt_queue_key(KEY_ENTER);
        for (int i = 0; i < c.passing; i++)
            crt_queue_motion(1, 0);
        crt_queue_keys("x");
        table_of_properties();
        EXPECT_EQ(crt_queue_size(), 0);
        EXPECT_FALSE(help_screen.empty()) << c.passing;
        std::vector<std::string> pages = split(read_file("QUARN.OUT"), '\f');
        if (c.rows == 0) {
            // the key came before any page of table 3 was begun
            ASSERT_EQ(pages.size(), 4u);
            EXPECT_EQ(pages[3], "");
        } else {
            ASSERT_EQ(pages.size(), 4u);
            std::vector<std::string> r = page_rows(pages[3], HEAD_A, UNITS_A_EN);
            ASSERT_EQ(r.size(), c.rows);
            EXPECT_EQ(r[0].substr(4, 9), " 5.00E-04");
        }
    }
    help_wait_hook = old_hook;
}

TEST_F(Tables, LengthMenu)
{
    batch_mode = false;
    copy_bundled_data();
    crt_queue_key(KEY_ESC);
    table_of_properties();
    std::string s = report_screen();
    EXPECT_NE(s.find("Short  table (\xF7 13 pages)"), std::string::npos) << s;
    EXPECT_NE(s.find("Medium table (\xF7 20 pages)"), std::string::npos);
    EXPECT_NE(s.find("Long   table (\xF7 90 pages)"), std::string::npos);
    EXPECT_NE(s.find(" then Enter to select, ?=help, Esc=return"), std::string::npos);
    EXPECT_EQ(mendepth(), 0);
    EXPECT_FALSE(file_exists("QUARN.OUT"));   // Esc writes nothing

    void (*old_hook)() = help_wait_hook;
    help_wait_hook = help_seen;
    help_screen.clear();
    crt_queue_keys("?");
    crt_queue_key(KEY_ESC);
    table_of_properties();
    help_wait_hook = old_hook;
    EXPECT_FALSE(help_screen.empty());
    EXPECT_FALSE(file_exists("QUARN.OUT"));
}

} // namespace
