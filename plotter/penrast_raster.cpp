// Drawing a plot file into dots, and the dots in the printers' own languages.
#include "plotter/penrast.h"
#include <algorithm>
#include <cmath>
#include <cstring>

// Dots off the page are dropped here, so pr_line and pr_text can pass coordinates outside the
// bitmap and still draw the part that lies on it.
static void pr_set(Bitmap &bm, int x, int y)
{
    if (x >= 0 && y >= 0 && x < bm.width && y < bm.height)
        bm.dots[(size_t)y * (size_t)bm.width + (size_t)x] = 1;
}

// Bresenham's line in whole numbers, both ends drawn. From (0,0) to (3,1): dx = 3, dy = -1, err =
// 2, and the dots are (0,0), (1,0), (2,1), (3,1).
static void pr_line(Bitmap &bm, int x0, int y0, int x1, int y1)
{
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        pr_set(bm, x0, y0);
        // Tested after the dot is set, so a line of no length still leaves one dot.
        if (x0 == x1 && y0 == y1)
            break;
        // Taken once, before either step changes err; both tests must see the same value, or
        // diagonal steps go astray.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// The two scales differ because a printer's dots need not be square.
struct PrScale {
    double sx, sy;            // dots per plotter unit
    int page_height;          // plotter units
};

static double pr_dev_x(const PrScale &s, double x) { return x * s.sx; }
// Plotter y runs upward, bitmap rows downward.
static double pr_dev_y(const PrScale &s, double y) { return (s.page_height - y) * s.sy; }

// Each dot of a glyph becomes a block of printer dots, turned with the text.
static void pr_text(Bitmap &bm, const PrScale &s, const PlotText &t)
{
    int n = (int)t.text.size();
    // A height of zero would make u zero, and u is a divisor below.
    if (n == 0 || t.height <= 0)
        return;
    // No letter is taller than the page.
    double u = std::min(t.height, s.page_height) / 7.0;   // plotter units per glyph dot
    double a = t.angle * M_PI / 180.0;
    // (dx, dy) runs along the text and (nx, ny) from its foot to its head.
    double dx = cos(a), dy = sin(a), nx = -sin(a), ny = cos(a);
    // A letter takes 5 dots and a gap of 1, with no gap after the last: two letters are 11 wide.
    double width = 6.0 * n - 1;
    double off = t.align == 1 ? -width / 2 : t.align == 2 ? -width : 0;
    // Rounded up, so that neighbouring glyph dots of upright text leave no white seams.
    int bw = (int)ceil(u * s.sx), bh = (int)ceil(u * s.sy);
    if (bw < 1)
        bw = 1;
    if (bh < 1)
        bh = 1;
    // The text stands on a clear ground, one glyph dot wider than itself all round.
    double corners[4][2] = {{off - 1, -3}, {off + width + 1, -3}, {off - 1, 8}, {off + width + 1, 8}};
    // The upright box round the turned rectangle, which limits the dots visited below.
    double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
    for (const double *c : corners) {
        double px = pr_dev_x(s, t.x + u * (c[0] * dx + c[1] * nx));
        double py = pr_dev_y(s, t.y + u * (c[0] * dy + c[1] * ny));
        x0 = std::fmin(x0, px);
        y0 = std::fmin(y0, py);
        x1 = std::fmax(x1, px);
        y1 = std::fmax(y1, py);
    }
    for (int y = std::max(0, (int)floor(y0)); y <= std::min(bm.height - 1, (int)ceil(y1)); y++)
        for (int x = std::max(0, (int)floor(x0)); x <= std::min(bm.width - 1, (int)ceil(x1)); x++) {
            // Undoes pr_dev_x, pr_dev_y and the turn, giving the dot's place in glyph units. The
            // box is larger than a turned rectangle, and dots outside the rectangle must keep what
            // is drawn there.
            double rx = x / s.sx - t.x, ry = (s.page_height - y / s.sy) - t.y;
            double fx = (rx * dx + ry * dy) / u, fy = (rx * nx + ry * ny) / u;
            if (fx >= off - 1 && fx <= off + width + 1 && fy >= -3 && fy <= 8)
                bm.dots[(size_t)y * (size_t)bm.width + (size_t)x] = 0;
        }
    for (int i = 0; i < n; i++) {
        const unsigned char *g = pr_glyph(t.text[(size_t)i]);
        double drop = strchr("gjpqy", t.text[(size_t)i]) ? 2 : 0;   // descenders
        for (int r = 0; r < 7; r++)
            for (int c = 0; c < 5; c++) {
                if (!(g[r] & (0x10 >> c)))
                    continue;
                // The centre of the glyph dot, row 0 being the top; half a block is taken off
                // below to reach the block's corner.
                double fx = 6.0 * i + c + 0.5 + off, fy = 6 - r + 0.5 - drop;
                double px = t.x + u * (fx * dx + fy * nx);
                double py = t.y + u * (fx * dy + fy * ny);
                int cx = (int)lround(pr_dev_x(s, px) - bw / 2.0);
                int cy = (int)lround(pr_dev_y(s, py) - bh / 2.0);
                // Skips blocks wholly off the page; pr_set trims those partly on it.
                if (cx >= bm.width || cy >= bm.height || cx + bw <= 0 || cy + bh <= 0)
                    continue;
                for (int yy = 0; yy < bh; yy++)
                    for (int xx = 0; xx < bw; xx++)
                        pr_set(bm, cx + xx, cy + yy);
            }
    }
}

// A page of 1000 x 750 units at 60 x 72 dots per inch becomes 480 x 432 dots. pg.width is a
// divisor and must not be zero.
void pr_rasterise(const PlotPage &pg, int dpi_x, int dpi_y, Bitmap &bm)
{
    double inches = PR_PAGE_INCHES;
    bm.width = (int)lround(inches * dpi_x);
    bm.height = (int)lround(inches * pg.height / pg.width * dpi_y);
    if (bm.height < 1)
        bm.height = 1;
    if (bm.height > 20 * dpi_y)          // no page is longer than this
        bm.height = 20 * dpi_y;
    bm.dots.assign((size_t)bm.width * (size_t)bm.height, 0);
    // One less than the size, so that the page's far edge falls on the last dot. A page cut to the
    // longest height is squeezed, not cropped, as the scale uses the final height.
    PrScale s = {(bm.width - 1) / (double)pg.width, (bm.height - 1) / (double)pg.height,
                 pg.height};
    for (const PlotLine &l : pg.lines) {
        size_t n = l.xy.size() / 2;
        if (n == 1) {
            pr_set(bm, (int)lround(pr_dev_x(s, l.xy[0])), (int)lround(pr_dev_y(s, l.xy[1])));
            continue;
        }
        for (size_t i = 1; i < n; i++)
            pr_line(bm, (int)lround(pr_dev_x(s, l.xy[2 * i - 2])),
                    (int)lround(pr_dev_y(s, l.xy[2 * i - 1])), (int)lround(pr_dev_x(s, l.xy[2 * i])),
                    (int)lround(pr_dev_y(s, l.xy[2 * i + 1])));
    }
    // Texts come after the lines, because each clears its ground first.
    for (const PlotText &t : pg.texts)
        pr_text(bm, s, t);
}

// Rows below the page read as blank, which fills out the last band. x is not checked: callers keep
// it below the width.
static bool pr_dot(const Bitmap &bm, int x, int y)
{
    return y < bm.height && bm.dots[(size_t)y * (size_t)bm.width + (size_t)x];
}

// ESC/P bit images, one pass of the head per band: 8 dots high for the 9-pin printers
// (line feed 24/216 in), 24 for the 24-pin ones (24/180 in). The top pin is the high bit.
std::string pr_escp(const Bitmap &bm, bool pins24, bool dbl)
{
    // The literal is split because "\x1b3" would be read as one longer hex escape.
    std::string o = "\x1b@\x1b" "3\x18";
    int band = pins24 ? 24 : 8, bytes = band / 8;
    for (int top = 0; top < bm.height; top += band) {
        int last = -1;
        for (int x = 0; x < bm.width; x++)
            for (int y = top; y < top + band && y < bm.height; y++)
                if (pr_dot(bm, x, y))
                    last = x;
        // Blank columns on the right are not sent, and a blank band is just a line feed.
        if (last >= 0) {
            int n = last + 1;
            if (pins24) {
                o += "\x1b*";
                o += (char)(dbl ? 33 : 32);
            } else {
                o += dbl ? "\x1bL" : "\x1bK";
            }
            // Column count, low byte first: 480 goes out as 0xE0, 0x01.
            o += (char)(n & 0xFF);
            o += (char)(n >> 8);
            for (int x = 0; x < n; x++)
                for (int b = 0; b < bytes; b++) {
                    unsigned char v = 0;
                    for (int k = 0; k < 8; k++)
                        if (pr_dot(bm, x, top + 8 * b + k))
                            v |= (unsigned char)(0x80 >> k);
                    o += (char)v;
                }
        }
        o += "\r\n";
    }
    o += "\f\x1b@";
    return o;
}

// PCL raster graphics, one transfer per row, an inch in from the top left corner.
std::string pr_pcl(const Bitmap &bm, int dpi)
{
    // Reset, portrait, resolution, cursor position, then raster start at the cursor.
    std::string o = "\x1b" "E\x1b&l0O\x1b*t" + std::to_string(dpi) + "R\x1b*p300x300Y\x1b*r1A";
    int row_bytes = (bm.width + 7) / 8;
    std::vector<unsigned char> row((size_t)row_bytes);
    for (int y = 0; y < bm.height; y++) {
        int used = 0;
        for (int b = 0; b < row_bytes; b++) {
            unsigned char v = 0;
            for (int k = 0; k < 8; k++) {
                int x = 8 * b + k;
                // The last byte of a row can reach past the width, which pr_dot does not check.
                if (x < bm.width && pr_dot(bm, x, y))
                    v |= (unsigned char)(0x80 >> k);
            }
            row[(size_t)b] = v;
            if (v)
                used = b + 1;
        }
        // Zero bytes at the end of a row are left out. A blank row is still sent, with count 0, so
        // that the next one lands a row lower.
        o += "\x1b*b" + std::to_string(used) + "W";
        o.append((const char *)row.data(), (size_t)used);
    }
    o += "\x1b*rB\f\x1b" "E";
    return o;
}
