// penrast: plot files as ESC/P bit images and PCL raster graphics, read back into dots.
#include "tests/plotter/plotter_support.h"

// Rows may differ in length, since each one holds just the dots its transfer carried. Reading past
// the end of a row, or below the last one, gives a blank dot.
struct Dots {
    int width = 0, height = 0;
    std::vector<std::vector<char>> rows;
    bool at(int x, int y) const { return y < (int)rows.size() && x < (int)rows[y].size() && rows[y][x]; }
    // A plain sum works because the readers store each dot as 0 or 1.
    long count() const
    {
        long n = 0;
        for (const auto &r : rows)
            for (char c : r)
                n += c;
        return n;
    }
};

// ESC/P: bands of 8 (ESC K, ESC L) or 24 (ESC *) dot rows, each band ended by CR LF.
static Dots read_escp(const std::string &d, int pins, std::string *modes)
{
    Dots dots;
    size_t i = 0;
    std::vector<std::vector<char>> band((size_t)pins);
    while (i < d.size()) {
        if (d[i] == '\x1b' && i + 1 < d.size() && (d[i + 1] == 'K' || d[i + 1] == 'L' || d[i + 1] == '*')) {
            bool star = d[i + 1] == '*';
            // ESC * carries a mode byte before the column count, so its count starts one byte
            // later than that of ESC K and ESC L.
            size_t h = i + (star ? 3 : 2);
            if (modes)
                *modes += star ? std::string("*") + std::to_string((int)(unsigned char)d[i + 2]) + " "
                               : std::string(1, d[i + 1]) + " ";
            // The count has its low byte first: C0h 03h is 192 + 3 * 256 = 960 columns.
            int n = (unsigned char)d[h] | ((unsigned char)d[h + 1] << 8);
            int bytes = pins / 8;
            i = h + 2;
            for (auto &r : band)
                r.assign((size_t)n, 0);
            // Data runs column by column, top byte first, with bit 7 as the upper dot. With 24
            // pins, the second byte of a column fills rows 8 to 15. Moving i along here keeps data
            // bytes from being taken for commands or line ends.
            for (int x = 0; x < n; x++)
                for (int b = 0; b < bytes; b++, i++)
                    for (int k = 0; k < 8; k++)
                        band[(size_t)(8 * b + k)][(size_t)x] = ((unsigned char)d[i] >> (7 - k)) & 1;
            dots.width = std::max(dots.width, n);
        } else if (d.compare(i, 2, "\r\n") == 0) {
            // Rows enter the picture only at CR LF. A band without graphics still adds its full
            // number of rows, though empty ones, so the height stays true.
            for (auto &r : band) {
                dots.rows.push_back(r);
                r.clear();
            }
            i += 2;
        } else {
            // Bytes outside a band, such as the reset and the line spacing, are passed over one at
            // a time.
            i++;
        }
    }
    dots.height = (int)dots.rows.size();
    return dots;
}

// PCL: one ESC * b n W transfer per dot row.
static Dots read_pcl(const std::string &d)
{
    Dots dots;
    size_t i = 0;
    while ((i = d.find("\x1b*b", i)) != std::string::npos) {
        char *end = nullptr;
        long n = strtol(d.c_str() + i + 3, &end, 10);
        // Any ESC * b command that does not end in W stops the reading, and the rows collected so
        // far are returned.
        if (*end != 'W')
            break;
        size_t at = (size_t)(end - d.c_str()) + 1;
        std::vector<char> r;
        for (long b = 0; b < n; b++)
            for (int k = 0; k < 8; k++)
                r.push_back(((unsigned char)d[at + (size_t)b] >> (7 - k)) & 1);
        dots.width = std::max(dots.width, (int)r.size());
        dots.rows.push_back(r);
        // The search resumes after the data, so raster bytes that happen to look like ESC * b are
        // not read as a command.
        i = at + (size_t)n;
    }
    dots.height = (int)dots.rows.size();
    return dots;
}

struct PenrastCase {
    const char *tail;
    const char *mode;        // the graphics command used for every band
    int pins;                // 0: PCL
    // The height is the one before rounding up to whole bands: 8 * 72 * 4 / 5 is 460 in integer
    // arithmetic.
    int max_width, height;   // dots, for a page 5:4
};

// The page is 8 inches across.
static const PenrastCase penrast_cases[] = {
    {"IBM KURVO.OUT BINARY DOUBLE", "L", 8, 960, 8 * 72 * 4 / 5},
    {"STAR KURVO.OUT BINARY DOUBLE", "L", 8, 960, 8 * 72 * 4 / 5},
    {"STAR KURVO.OUT BINARY", "K", 8, 480, 8 * 72 * 4 / 5},
    {"EPSON KURVO.OUT BINARY DOUBLE", "*33", 24, 960, 8 * 180 * 4 / 5},
    {"EPSON KURVO.OUT BINARY", "*32", 24, 480, 8 * 180 * 4 / 5},
    {"LASERJET KURVO.OUT BINARY", "", 0, 1200, 8 * 150 * 4 / 5},
};

TEST_F(PlotterFixture, PrintersGetTheChartInTheirOwnLanguage)
{
    make_chart(5, false);
    // The plot file is made once by kurvo, and each printer case then reads the same KURVO.OUT.
    RunResult r = run("kurvo", "NOBEEP BINARY LU=7550 " + scratch->path("QUARN.PLT") + " KURVO.OUT");
    ASSERT_EQ(r.status, 0) << r.out;
    for (const PenrastCase &c : penrast_cases) {
        SCOPED_TRACE(c.tail);
        // Without this, output left by the previous case could pass for output of this one.
        remove("prn.out");
        r = run("penrast", c.tail, "QUARN_PRINTER=prn.out");
        ASSERT_EQ(r.status, 0) << r.out;
        expect_one_line(r, "penrast");
        std::string p = read_file("prn.out");
        ASSERT_FALSE(p.empty());
        Dots dots;
        if (c.pins) {
            // Reset, line spacing of one pass, the bands, form feed.
            EXPECT_EQ(p.rfind("\x1b@\x1b" "3\x18", 0), 0u);
            EXPECT_EQ(p.substr(p.size() - 3), "\f\x1b@");
            std::string modes;
            dots = read_escp(p, c.pins, &modes);
            // The loop below would pass without comparing anything if no band had been found.
            ASSERT_FALSE(modes.empty());
            std::string want = std::string(c.mode) + " ";
            for (size_t at = 0; at < modes.size(); at += want.size())
                ASSERT_EQ(modes.compare(at, want.size(), want), 0) << modes.substr(0, 40);
            // The last band is printed whole: 460 rows on 8 pins become 58 bands, or 464 rows,
            // while 1152 rows on 24 pins are exactly 48 bands.
            EXPECT_EQ(dots.height, (c.height + c.pins - 1) / c.pins * c.pins);
        } else {
            EXPECT_EQ(p.rfind("\x1b" "E", 0), 0u);
            EXPECT_NE(p.find("\x1b*t150R"), std::string::npos);
            EXPECT_NE(p.find("\x1b*r1A"), std::string::npos);
            EXPECT_EQ(p.substr(p.size() - 7), "\x1b*rB\f\x1b" "E");
            dots = read_pcl(p);
            // PCL sends single rows, so there is no rounding to bands here.
            EXPECT_EQ(dots.height, c.height);
        }
        EXPECT_LE(dots.width, c.max_width);
        // For a limit of 960 dots the widest band must exceed 864.
        EXPECT_GT(dots.width, c.max_width * 9 / 10) << "the chart spans the page";
        EXPECT_GT(dots.count(), (long)dots.height * 4) << "curves, frame and texts are inked";
    }
}

// Appends the low byte first, the order plot files use: 1000 becomes E8h 03h.
static void u16(std::string &s, int v)
{
    s += (char)(v & 0xFF);
    s += (char)((v >> 8) & 0xFF);
}

// A page of 1000 x 500 plotter units with a line across and one up the middle lands on
// exactly one dot row and one dot column of the LaserJet's 1200 x 600 dots.
TEST_F(PlotterFixture, LinesLandOnTheirDots)
{
    // The file is built by hand, so the expected dots do not depend on kurvo. After the name come
    // the word 1, the width and the height. Each L record holds a pen byte, a point count and the
    // x, y pairs, and E closes the file.
    std::string f = "KURVOPLT";
    u16(f, 1);
    u16(f, 1000);
    u16(f, 500);
    f += 'L';
    f += (char)1;
    u16(f, 2);
    u16(f, 0), u16(f, 250), u16(f, 1000), u16(f, 250);
    f += 'L';
    f += (char)2;
    u16(f, 2);
    u16(f, 500), u16(f, 0), u16(f, 500), u16(f, 500);
    f += 'E';
    write_file("LINES.PLT", f);
    RunResult r = run("penrast", "LASERJET LINES.PLT BINARY", "QUARN_PRINTER=prn.out");
    ASSERT_EQ(r.status, 0) << r.out;
    Dots d = read_pcl(read_file("prn.out"));
    ASSERT_EQ(d.height, 600);
    int full_rows = 0, other = 0;
    for (int y = 0; y < d.height; y++) {
        int n = 0;
        // Counting to a fixed 1200 is possible because dots missing from a short row read as
        // blank.
        for (int x = 0; x < 1200; x++)
            n += d.at(x, y);
        // The crossing is a single dot, so the row of the level line still counts 1200. Any other
        // row must hold just the one dot of the upright line.
        if (n == 1200)
            full_rows++;
        else if (n != 1)
            other++;
        // x = 500 of 1000 falls on the boundary at 600 of 1200, so the dot on either side is
        // accepted.
        EXPECT_TRUE(d.at(600, y) || d.at(599, y)) << "the upright line, row " << y;
    }
    EXPECT_EQ(full_rows, 1);
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(d.at(0, 299) || d.at(0, 300));
}

// Texts are drawn in dots near their anchor, and clear what lies under them.
TEST_F(PlotterFixture, TextsAreDrawn)
{
    std::string f = "KURVOPLT";
    u16(f, 1);
    u16(f, 1000);
    u16(f, 500);
    f += 'L';
    f += (char)1;
    u16(f, 2);
    u16(f, 0), u16(f, 250), u16(f, 1000), u16(f, 250);
    // A T record holds the pen, x, y, angle, height, alignment and text length, then the
    // characters.
    f += 'T';
    f += (char)1;
    u16(f, 500), u16(f, 250), u16(f, 0), u16(f, 35);
    f += (char)1;
    u16(f, 3);
    f += "HHH";
    f += 'E';
    write_file("TEXT.PLT", f);
    RunResult r = run("penrast", "LASERJET TEXT.PLT", "QUARN_PRINTER=prn.out");
    ASSERT_EQ(r.status, 0) << r.out;
    Dots d = read_pcl(read_file("prn.out"));
    // 35 units high is about 42 dots; three letters of six glyph dots about 54 across.
    int inside = 0, outside = 0;
    for (int y = 0; y < d.height; y++)
        for (int x = 0; x < d.width; x++) {
            // Row 300 is where the level line at y = 250 lies, so it is left out of both counts.
            // Had the line landed on row 299, its dots would show up as outside.
            if (!d.at(x, y) || y == 300)
                continue;
            // The box is centred on x = 600 and reaches mostly upward from row 300, where the text
            // stands.
            if (x > 520 && x < 680 && y > 240 && y < 305)
                inside++;
            else
                outside++;
        }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
    EXPECT_FALSE(d.at(600, 300)) << "the line is cleared under the text";
}
