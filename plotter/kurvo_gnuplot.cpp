// The chart as a gnuplot script, for an SVG page or the terminal, and running gnuplot.
#include "plotter/kurvo.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// The sixteen colours, darkened where the light ones would vanish on white paper.
static const unsigned char kv_palette[16][3] = {
    {0, 0, 0},      {0, 0, 168},    {0, 128, 0},    {0, 139, 139},
    {176, 0, 0},    {160, 0, 160},  {160, 80, 0},   {128, 128, 128},
    {85, 85, 85},   {48, 80, 255},  {32, 160, 32},  {0, 150, 200},
    {220, 30, 30},  {200, 60, 200}, {200, 150, 0},  {0, 0, 0},
};

int kv_device_colour(int colour)
{
    int c = colour >= 0 && colour < (int)chart.pen_map.size() ? chart.pen_map[colour] : colour;
    return c >= 0 && c < 16 ? c : 0;
}

void kv_palette_rgb(int colour, int *r, int *g, int *b)
{
    const unsigned char *p = kv_palette[colour >= 0 && colour < 16 ? colour : 0];
    *r = p[0];
    *g = p[1];
    *b = p[2];
}

static std::string kv_rgb(int device_colour)
{
    int r, g, b;
    kv_palette_rgb(device_colour, &r, &g, &b);
    char buf[16];
    snprintf(buf, sizeof buf, "#%02x%02x%02x", r, g, b);
    return buf;
}

// A gnuplot string. Single quotes take everything literally (no backquotes, no macros, no
// escapes), but gnuplot reads a doubled quote at the start of one as an empty string: a
// quote in the text is therefore spliced in as the constant "'", in parentheses, so that the
// whole stays one string expression wherever it stands.
static std::string kv_quote(const std::string &s)
{
    std::string o, run;
    int pieces = 0;
    auto flush = [&]() {
        if (!run.empty()) {
            o += (pieces++ ? " . '" : "'") + run + "'";
            run.clear();
        }
    };
    for (char c : s) {
        if (c == '\'') {
            flush();
            o += pieces++ ? " . \"'\"" : "\"'\"";
        } else if (c != '\n' && c != '\r') {
            run += c;
        }
    }
    flush();
    if (pieces == 0)
        return "''";
    return pieces == 1 && o[0] == '\'' ? o : "(" + o + ")";
}

static std::string kv_num(double v)
{
    char buf[40];
    snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

static int kv_utf8_len(const std::string &s)
{
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            n++;
    return n;
}

// Where a value lies across an axis, 0 at lo and 1 at hi.
static double kv_frac(const ChartAxis &a, double v)
{
    if (a.log)
        return (log10(v) - log10(a.lo)) / (log10(a.hi) - log10(a.lo));
    return (v - a.lo) / (a.hi - a.lo);
}

// A log axis that spans fewer than three decades is labelled at 1, 2 and 5 in each decade,
// with minor ticks at the other digits.
static std::string kv_log_tics(const ChartAxis &a, const char *n)
{
    double lo = std::min(a.lo, a.hi), hi = std::max(a.lo, a.hi);
    int k0 = (int)floor(log10(lo)), k1 = (int)ceil(log10(hi));
    int decades = 0;
    for (int k = k0; k <= k1; k++)
        if (pow(10.0, k) >= lo * (1 - 1e-9) && pow(10.0, k) <= hi * (1 + 1e-9))
            decades++;
    if (decades >= 3 || k1 - k0 > 6)
        return "";
    std::string major, minor;
    for (int k = k0; k <= k1; k++)
        for (int m = 1; m <= 9; m++) {
            double v = m * pow(10.0, k);
            if (v < lo * (1 - 1e-9) || v > hi * (1 + 1e-9))
                continue;
            std::string &to = (m == 1 || m == 2 || m == 5) ? major : minor;
            to += (to.empty() ? "" : ", ") + ((m == 1 || m == 2 || m == 5) ? kv_num(v) : "'' " + kv_num(v) + " 1");
        }
    std::string s = std::string("set ") + n + "tics (" + major + ")\n";
    if (!minor.empty())
        s += std::string("set ") + n + "tics add (" + minor + ")\n";
    return s;
}

static void kv_axis_lines(std::string &s, const ChartAxis &a, const char *n, int minor, bool dumb)
{
    s += std::string("set ") + n + "range [" + kv_num(a.lo) + ":" + kv_num(a.hi) + "]\n";
    std::string few = a.log ? kv_log_tics(a, n) : "";
    if (!few.empty()) {
        s += std::string("set logscale ") + n + " 10\n";
        s += std::string("set format ") + n + " '%g'\n";
        s += few;
    } else if (a.log) {
        s += std::string("set logscale ") + n + " 10\n";
        s += std::string("set format ") + n + (a.tickl ? " '%g'\n" : " '10^%L'\n");
    } else {
        s += std::string("set format ") + n + " '%g'\n";
    }
    if (dumb)
        s += std::string("unset m") + n + "tics\n";
    else if (minor > 0)
        s += std::string("set m") + n + "tics " + std::to_string(minor) + "\n";
    else
        s += std::string("set m") + n + "tics\n";
    s += std::string("set ") + n + "tics " + (chart.ticks ? "mirror" : "nomirror") + "\n";
}

struct KvCell {
    int cols, rows;              // the canvas
    int left, right, top, bottom;   // the frame, in cells
    std::vector<std::string> used;
};

static bool kv_cell_free(KvCell &c, int row, int col, int n)
{
    if (row < 0 || row >= c.rows || col < 0 || col + n > c.cols)
        return false;
    for (int k = col - 1; k <= col + n; k++)
        if (k >= 0 && k < c.cols && c.used[row][k])
            return false;
    for (int k = col; k < col + n; k++)
        c.used[row][k] = 1;
    return true;
}

static void kv_cell_label(std::string &s, int &tag, const KvCell &c, int row, int col,
                          const std::string &text, const std::string &colour)
{
    double fx = c.cols > 1 ? (double)col / (c.cols - 1) : 0;
    double fy = c.rows > 1 ? (double)(c.rows - 1 - row) / (c.rows - 1) : 0;
    s += "set label " + std::to_string(++tag) + " " + kv_quote(text) + " at screen " +
         kv_num(fx) + "," + kv_num(fy) + " left front";
    if (!colour.empty())
        s += " textcolor rgb '" + colour + "'";
    s += "\n";
}

// The terminal has no rotated text and room for few words: texts go in whole cells, and a
// label that would run into another is left out.
static void kv_dumb_texts(std::string &s, const KvTarget &t, int &tag)
{
    KvCell c;
    c.cols = t.width;
    c.rows = t.height;
    c.left = 8;
    c.right = t.width - 3;
    c.top = 1;
    c.bottom = t.height - 4;
    c.used.assign((size_t)c.rows, std::string((size_t)c.cols, '\0'));
    s += "set lmargin 8\nset rmargin 2\nset tmargin 1\nset bmargin 3\n";
    s += "unset xlabel\nunset ylabel\n";
    // Axis titles in the rows above and below the frame.
    std::string yt = kv_render_text(chart.y.title, t.degrees).text;
    std::string xt = kv_render_text(chart.x.title, t.degrees).text;
    if (!yt.empty() && kv_cell_free(c, 0, 0, std::min(kv_utf8_len(yt), c.cols)))
        kv_cell_label(s, tag, c, 0, 0, yt, "");
    int xn = kv_utf8_len(xt);
    int xcol = std::max(0, (c.left + c.right) / 2 - xn / 2);
    if (!xt.empty() && kv_cell_free(c, c.rows - 2, xcol, std::min(xn, c.cols - xcol)))
        kv_cell_label(s, tag, c, c.rows - 2, xcol, xt, "");
    // Page and frame texts before the labels, so that no label hides them.
    for (int pass = 0; pass < 2; pass++) {
        for (const ChartText &ct : chart.texts) {
            if ((pass == 0) != (ct.frame != FRAME_DATA))
                continue;
            KvText rt = kv_render_text(ct.raw, t.degrees);
            int n = kv_utf8_len(rt.text);
            if (n == 0)
                continue;
            double col, row;
            if (ct.frame == FRAME_PAGE) {
                col = ct.x * (c.cols - 1);
                row = (1 - ct.y) * (c.rows - 1);
            } else {
                double fx = ct.x, fy = ct.y;
                if (ct.frame == FRAME_DATA) {
                    if ((chart.x.log && ct.x <= 0) || (chart.y.log && ct.y <= 0))
                        continue;
                    fx = kv_frac(chart.x, ct.x);
                    fy = kv_frac(chart.y, ct.y);
                    if (!(fx >= 0 && fx <= 1 && fy >= 0 && fy <= 1))
                        continue;
                }
                col = c.left + fx * (c.right - c.left);
                row = c.top + (1 - fy) * (c.bottom - c.top);
            }
            int r = (int)lround(row), k = (int)lround(col);
            if (rt.right)
                k -= n - 1;
            int lo = ct.frame == FRAME_DATA ? c.left + 1 : 0;
            int hi = ct.frame == FRAME_DATA ? c.right - 1 : c.cols;
            if (k + n > hi)
                k = hi - n;
            if (k < lo)
                continue;
            if (ct.frame == FRAME_DATA && (r <= c.top || r >= c.bottom))
                continue;
            if (r < 0)
                r = 0;
            if (r >= c.rows)
                r = c.rows - 1;
            if (kv_cell_free(c, r, k, n))
                kv_cell_label(s, tag, c, r, k, rt.text, "");
        }
    }
}

// ---- label placement on the page ----------------------------------------------------
// In page pixels with y upwards; the frame is where kv_script puts it.

struct KvBox {
    double x0, y0, x1, y1;
};

struct KvPlace {
    double x0, y0, x1, y1;    // the frame
};

static KvPlace kv_frame(const KvTarget &t)
{
    return KvPlace{105.0, 90.0, t.width - 25.0, t.height - 25.0};
}

// Widths in ems of a sans-serif face, generous so that a box holds its letters.
static double kv_text_ems(const std::string &text)
{
    double w = 0;
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char c = (unsigned char)text[i];
        if ((c & 0xC0) == 0x80)
            continue;
        if (c >= '0' && c <= '9')
            w += 0.64;
        else if (c == '=' || c == '+' || c == '<' || c == '>')
            w += 0.84;
        else if (c == ' ' || c == '.' || c == ',' || c == ':' || c == ';' || c == 'i' ||
                 c == 'l' || c == 'j' || c == '!' || c == '|' || c == '\'')
            w += 0.34;
        else if (c >= 'A' && c <= 'Z')
            w += c == 'M' || c == 'W' ? 0.9 : 0.72;
        else if (c == 'm' || c == 'w')
            w += 0.92;
        else
            w += 0.62;
    }
    return w;
}

// The area a text covers with its anchor at (x, y): from just below the centre line, where
// gnuplot puts the descent, to above the caps; turned texts by their upright bounding box.
static KvBox kv_text_box(double x, double y, double angle_deg, double em, double ems,
                         bool right, double across)
{
    double a = angle_deg * M_PI / 180.0, ux = cos(a), uy = sin(a), vx = -sin(a), vy = cos(a);
    double len = ems * em, u0 = right ? -len : 0, u1 = right ? 0 : len;
    double v0 = across - 0.6 * em, v1 = across + 0.5 * em;
    KvBox b = {1e300, 1e300, -1e300, -1e300};
    for (double u : {u0, u1})
        for (double v : {v0, v1}) {
            double px = x + u * ux + v * vx, py = y + u * uy + v * vy;
            b.x0 = std::min(b.x0, px), b.x1 = std::max(b.x1, px);
            b.y0 = std::min(b.y0, py), b.y1 = std::max(b.y1, py);
        }
    // A pixel of clearance all round, so that neighbours do not touch.
    b.x0 -= 1, b.y0 -= 1, b.x1 += 1, b.y1 += 1;
    return b;
}

static bool kv_boxes_meet(const KvBox &a, const KvBox &b)
{
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

static bool kv_box_free(const KvBox &b, const std::vector<KvBox> &taken)
{
    for (const KvBox &o : taken)
        if (kv_boxes_meet(b, o))
            return false;
    return true;
}

static bool kv_box_inside(const KvBox &b, const KvPlace &f)
{
    return b.x0 >= f.x0 && b.x1 <= f.x1 && b.y0 >= f.y0 && b.y1 <= f.y1;
}

// A curve of the chart as page pixels, the points that have a place on the axes.
static std::vector<double> kv_curve_pixels(const ChartCurve &c, const KvPlace &f)
{
    std::vector<double> px;
    for (size_t i = 0; i + 1 < c.xy.size(); i += 2) {
        double x = c.xy[i], y = c.xy[i + 1];
        if ((chart.x.log && x <= 0) || (chart.y.log && y <= 0))
            continue;
        double fx = kv_frac(chart.x, x), fy = kv_frac(chart.y, y);
        if (!std::isfinite(fx) || !std::isfinite(fy))
            continue;
        px.push_back(f.x0 + fx * (f.x1 - f.x0));
        px.push_back(f.y0 + fy * (f.y1 - f.y0));
    }
    return px;
}

// Where on a polyline the point nearest (x, y) lies: its distance, and its arc length.
static double kv_nearest_on(const std::vector<double> &p, double x, double y, double *arc)
{
    double best = 1e300, run = 0;
    *arc = 0;
    for (size_t i = 0; i + 3 < p.size(); i += 2) {
        double ax = p[i], ay = p[i + 1], dx = p[i + 2] - ax, dy = p[i + 3] - ay;
        double len2 = dx * dx + dy * dy, len = sqrt(len2);
        double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0;
        double d = hypot(ax + t * dx - x, ay + t * dy - y);
        if (d < best) {
            best = d;
            *arc = run + t * len;
        }
        run += len;
    }
    return best;
}

static double kv_nearest_end(const std::vector<double> &p, double x, double y, double *arc)
{
    double run = 0;
    for (size_t i = 0; i + 3 < p.size(); i += 2)
        run += hypot(p[i + 2] - p[i], p[i + 3] - p[i + 1]);
    double first = hypot(p[0] - x, p[1] - y);
    double last = hypot(p[p.size() - 2] - x, p[p.size() - 1] - y);
    *arc = first <= last ? 0 : run;
    return std::min(first, last);
}

static bool kv_point_at(const std::vector<double> &p, double arc, double *x, double *y)
{
    double run = 0;
    for (size_t i = 0; i + 3 < p.size(); i += 2) {
        double dx = p[i + 2] - p[i], dy = p[i + 3] - p[i + 1], len = hypot(dx, dy);
        if (arc <= run + len && len > 0) {
            double t = (arc - run) / len;
            *x = p[i] + t * dx;
            *y = p[i + 1] + t * dy;
            return true;
        }
        run += len;
    }
    return false;
}

// Where a polyline first crosses the level y at or right of x (within reach): the distance
// to the right, and the arc length there; a huge distance when it does not.
static double kv_crossing_right(const std::vector<double> &p, double x, double y, double reach,
                                double *arc)
{
    double best = 1e300, run = 0;
    for (size_t i = 0; i + 3 < p.size(); i += 2) {
        double ax = p[i], ay = p[i + 1], bx = p[i + 2], by = p[i + 3];
        double len = hypot(bx - ax, by - ay);
        if ((ay - y) * (by - y) <= 0 && ay != by) {
            double t = (y - ay) / (by - ay), cx = ax + t * (bx - ax);
            if (cx >= x - 0.5 && cx - x <= reach && cx - x < best) {
                best = std::max(0.0, cx - x);
                *arc = run + t * len;
            }
        }
        run += len;
    }
    return best;
}

// The curve a level label names, among the isobars for "P=" and the isotherms for "T=":
// the one the label sits on, else the first one met to the right of it on its level
// (labels stand just left of the point they name), else the one that ends nearest (labels
// past the end of their curve), else the nearest; each only when no other is nearly as
// close.
// None when that is in doubt, so that a label is never moved onto a curve it does not name.
static int kv_label_curve(const std::string &text, const std::vector<std::vector<double>> &px,
                          double x, double y, double reach, double *arc)
{
    const char *want = text.rfind("P=", 0) == 0 ? "ISOBAR"
                       : text.rfind("T=", 0) == 0 ? "ISOTHERM"
                                                  : nullptr;
    bool any_named = false;
    if (want)
        for (const ChartFile &f : chart.files)
            any_named = any_named || com_upper(f.legend).find(want) != std::string::npos;
    for (int way = 0; way < 4; way++) {
        int best = -1;
        double d1 = 1e300, d2 = 1e300, best_arc = 0;
        for (size_t k = 0; k < chart.curves.size(); k++) {
            const ChartFile &f = chart.files[(size_t)chart.curves[k].file];
            if (f.style.mode == 2 || kv_is_dome(f) || px[k].size() < 4)
                continue;
            if (any_named && com_upper(f.legend).find(want) == std::string::npos)
                continue;
            double a = 0;
            double d = way == 1   ? kv_crossing_right(px[k], x, y, reach, &a)
                       : way == 2 ? kv_nearest_end(px[k], x, y, &a)
                                  : kv_nearest_on(px[k], x, y, &a);
            if (d < d1) {
                d2 = d1;
                d1 = d;
                best = (int)k;
                best_arc = a;
            } else if (d < d2) {
                d2 = d;
            }
        }
        bool found = way == 0 ? d1 <= 1.5 && d2 > 4 : d1 <= reach && d1 < 0.6 * d2;
        if (best >= 0 && found) {
            *arc = best_arc;
            return best;
        }
    }
    return -1;
}

static void kv_page_texts(std::string &s, const KvTarget &t, int &tag)
{
    const KvPlace frame = kv_frame(t);
    std::vector<std::vector<double>> curve_px;
    for (const ChartCurve &c : chart.curves)
        curve_px.push_back(kv_curve_pixels(c, frame));
    // Texts of the page and the frame first, the substance name among them; then each
    // level label where it was asked for, or moved along its curve to the nearest place
    // clear of those already set, or left out.
    std::vector<KvBox> taken;
    std::vector<std::string> lines(chart.texts.size());
    for (int pass = 0; pass < 2; pass++)
        for (size_t i = 0; i < chart.texts.size(); i++) {
            const ChartText &ct = chart.texts[i];
            if ((pass == 0) == (ct.frame == FRAME_DATA))
                continue;
            KvText rt = kv_render_text(ct.raw, t.degrees);
            if (rt.text.empty())
                continue;
            double fs = (ct.frame == FRAME_DATA ? 8.0 : 12.0) * ct.size;
            // gnuplot centres a text on its position; the offset moves it across its direction.
            double a = ct.angle * M_PI / 180.0;
            double shift = (ct.dy + 0.5) * fs;
            double ox = -sin(a) * shift, oy = cos(a) * shift;
            double fx = ct.x, fy = ct.y;
            double px, py;
            if (ct.frame == FRAME_DATA) {
                if ((chart.x.log && ct.x <= 0) || (chart.y.log && ct.y <= 0))
                    continue;
                // A label that strays just past the frame is drawn at its edge, not in the
                // margin among the tick numbers.
                fx = std::clamp(kv_frac(chart.x, ct.x), 0.0, 1.0);
                fy = std::clamp(kv_frac(chart.y, ct.y), 0.0, 1.0);
                if (!std::isfinite(fx) || !std::isfinite(fy))
                    continue;
            }
            if (ct.frame == FRAME_PAGE) {
                px = (0.01 + 0.98 * ct.x) * t.width;
                py = (0.015 + 0.97 * ct.y) * t.height;
            } else {
                px = frame.x0 + fx * (frame.x1 - frame.x0);
                py = frame.y0 + fy * (frame.y1 - frame.y0);
            }
            double ems = kv_text_ems(rt.text);
            KvBox box = kv_text_box(px, py, ct.angle, fs, ems, rt.right, shift);
            if (ct.frame == FRAME_DATA && !kv_box_free(box, taken)) {
                double arc = 0;
                double reach = 0.025 * (frame.x1 - frame.x0);
                int k = kv_label_curve(rt.text, curve_px, px, py, reach, &arc);
                if (k < 0)
                    continue;
                const std::vector<double> &c = curve_px[(size_t)k];
                double cx = 0, cy = 0;
                kv_point_at(c, arc, &cx, &cy);
                double dx = px - cx, dy = py - cy;
                bool placed = false;
                // Near where it was asked for, or not at all.
                double far = 0.25 * (frame.x1 - frame.x0);
                for (double step = 3; !placed && step <= far; step += 3)
                    for (double sgn : {1.0, -1.0}) {
                        double nx, ny;
                        if (!kv_point_at(c, arc + sgn * step, &nx, &ny))
                            continue;
                        KvBox b = kv_text_box(nx + dx, ny + dy, ct.angle, fs, ems, rt.right,
                                              shift);
                        if (kv_box_inside(b, frame) && kv_box_free(b, taken)) {
                            px = nx + dx;
                            py = ny + dy;
                            box = b;
                            placed = true;
                            break;
                        }
                    }
                if (!placed)
                    continue;
                fx = (px - frame.x0) / (frame.x1 - frame.x0);
                fy = (py - frame.y0) / (frame.y1 - frame.y0);
            }
            taken.push_back(box);
            std::string at;
            if (ct.frame == FRAME_PAGE)
                at = "screen " + kv_num(0.01 + 0.98 * ct.x) + ", screen " +
                     kv_num(0.015 + 0.97 * ct.y);
            else
                at = "graph " + kv_num(fx) + ", graph " + kv_num(fy);
            // Level texts lie on the curves they name: they get a white ground. Turned ones
            // stand beside their curves, close to their neighbours, and get none.
            bool boxed = t.kind == TARGET_SVG && ct.frame != FRAME_PAGE && ct.angle == 0;
            lines[i] = " " + kv_quote(rt.text) + " at " + at + (rt.right ? " right" : " left") +
                       " rotate by " + kv_num(ct.angle) + " font '," + kv_num(fs) +
                       "' offset screen " + kv_num(ox / t.width) + "," + kv_num(oy / t.height) +
                       " front textcolor rgb '#000000'" + (boxed ? " boxed" : "") + "\n";
        }
    // In the order of the command file, as before.
    for (const std::string &l : lines)
        if (!l.empty())
            s += "set label " + std::to_string(++tag) + l;
}

// The saturation line: by its file or by its legend.
bool kv_is_dome(const ChartFile &f)
{
    std::string n = com_upper(f.name), l = com_upper(com_trim(f.legend));
    return (n.size() >= 4 && n.compare(n.size() - 4, 4, ".SAT") == 0) ||
           l.rfind("SATURATION", 0) == 0;
}

static int kv_symbol(int symbol, bool filled)
{
    switch (symbol) {
    case 2: return filled ? 5 : 4;
    case 3: return filled ? 9 : 8;
    case 4: return filled ? 13 : 12;
    case 5: return 2;
    default: return filled ? 7 : 6;
    }
}

std::string kv_script(const KvTarget &t)
{
    bool dumb = t.kind == TARGET_DUMB;
    std::string s = "set encoding utf8\n";
    if (dumb) {
        static const char *const modes[3] = {"mono", "ansi", "ansi256"};
        s += "set terminal dumb size " + std::to_string(t.width) + "," + std::to_string(t.height) +
             " noenhanced nofeed " + modes[t.colour] + "\n";
    } else {
        s += "set terminal svg size " + std::to_string(t.width) + "," + std::to_string(t.height) +
             " noenhanced font 'Sans,12' background rgb 'white'\n";
    }
    s += "set output\n";
    s += chart.nolegends ? "unset key\n" : "set key top right opaque box\n";
    if (!dumb) {
        double lm = 105.0 / t.width, bm = 90.0 / t.height;
        s += "set lmargin at screen " + kv_num(lm) + "\nset rmargin at screen " +
             kv_num(1 - 25.0 / t.width) + "\nset bmargin at screen " + kv_num(bm) +
             "\nset tmargin at screen " + kv_num(1 - 25.0 / t.height) + "\n";
    }
    kv_axis_lines(s, chart.x, "x", chart.minor_x, dumb);
    kv_axis_lines(s, chart.y, "y", chart.minor_y, dumb);
    if (!dumb) {
        std::string grid;
        if (chart.shade[SHADE_MAJOR])
            grid += " xtics ytics";
        if (chart.shade[SHADE_MINOR])
            grid += " mxtics mytics";
        // On paper a grid would be drawn as heavy as the curves.
        if (!grid.empty() && t.kind == TARGET_SVG)
            s += "set grid" + grid + " back lw 0.6 lc rgb '#c8c8c8' dt " +
                 (chart.solid ? "solid" : "3") + ", lw 0.4 lc rgb '#e4e4e4' dt " +
                 (chart.solid ? "solid" : "3") + "\n";
        s += std::string("set border 15 back lw ") + (chart.shade[SHADE_FRAME] ? "1.6" : "1") + "\n";
        s += "set xlabel " + kv_quote(kv_render_text(chart.x.title, t.degrees).text) +
             " font ',13'\n";
        s += "set ylabel " + kv_quote(kv_render_text(chart.y.title, t.degrees).text) +
             " font ',13'\n";
    } else {
        s += "set border 15\n";
    }
    // Labels on a white ground, so that the curves under them do not cross the letters.
    if (t.kind == TARGET_SVG)
        s += "set style textbox opaque noborder margins 0.5,0.5\n";
    int tag = 0;
    if (dumb)
        kv_dumb_texts(s, t, tag);
    else
        kv_page_texts(s, t, tag);
    // One data block per curve, so that each is a plot element of its own.
    for (size_t k = 0; k < chart.curves.size(); k++) {
        s += "$C" + std::to_string(k + 1) + " << EOD\n";
        const std::vector<double> &xy = chart.curves[k].xy;
        for (size_t i = 0; i + 1 < xy.size(); i += 2)
            s += kv_num(xy[i]) + " " + kv_num(xy[i + 1]) + "\n";
        s += "EOD\n";
    }
    // The dome over the isolines, and symbols last, so that no curve covers the critical
    // point.
    std::vector<size_t> order;
    for (int pass = 0; pass < 3; pass++)
        for (size_t k = 0; k < chart.curves.size(); k++) {
            const ChartFile &f = chart.files[(size_t)chart.curves[k].file];
            int rank = f.style.mode == 2 ? 2 : kv_is_dome(f) ? 1 : 0;
            if (rank == pass)
                order.push_back(k);
        }
    std::string plot;
    for (size_t k : order) {
        const ChartCurve &c = chart.curves[k];
        const ChartFile &f = chart.files[(size_t)c.file];
        // The saturation line shares its style with the critical isobar and isotherm; a
        // reader looks for the dome first, so it is drawn heavy and black.
        bool dome = kv_is_dome(f) && f.style.mode != 2;
        std::string colour = dome ? "#000000" : kv_rgb(kv_device_colour(f.style.colour));
        double lw = 0.6 * (f.style.width > 0 ? f.style.width : 2) + 0.3;
        if (dome)
            lw *= 1.8;
        int dt = f.style.line >= 1 && f.style.line <= 4 ? f.style.line : 1;
        int pt = kv_symbol(f.style.symbol, chart.shade[SHADE_SYMBOLS] != 0);
        std::string e = "$C" + std::to_string(k + 1);
        if (dumb && f.style.mode == 2)
            e += " with points pt 'O'";
        else if (f.style.mode == 2)
            e += " with points pt " + std::to_string(pt) + " ps 1.4";
        else if (c.xy.size() < 4)
            e += " with points pt 7 ps 0.4";
        else if (f.style.mode == 3)
            e += " with linespoints pt " + std::to_string(pt) + " ps 0.8 lw " + kv_num(lw) +
                 " dt " + std::to_string(dt);
        else
            e += " with lines lw " + kv_num(lw) + " dt " + std::to_string(dt);
        // Without colours the curves in the colour of the first file draw with '*', the
        // others with '+'.
        if (dumb && dome)
            e += " lt 2";
        else if (dumb && f.style.mode != 2)
            e += f.style.colour == chart.files[0].style.colour ? " lt 1" : " lt 0";
        // On a terminal the dome keeps the terminal's own colour, which shows on any ground.
        e += dumb && dome ? std::string(" lc -1") : " lc rgb '" + colour + "'";
        if (!chart.nolegends && (int)k == f.first && !f.legend.empty())
            e += " title " + kv_quote(kv_render_text(f.legend, t.degrees).text);
        else
            e += " notitle";
        plot += (plot.empty() ? "plot " : ", \\\n     ") + e;
    }
    if (plot.empty())
        plot = "plot 1/0 notitle";
    s += plot + "\n";
    return s;
}

bool kv_gnuplot(const std::string &script, std::string &out, std::string &err)
{
    std::string gp = com_find_program("gnuplot");
    if (gp.empty()) {
        err = "can't find gnuplot along PATH (install the gnuplot-nox package)";
        return false;
    }
    const char *tmp = getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/kurvo-XXXXXX";
    std::vector<char> buf(name.begin(), name.end());
    buf.push_back(0);
    int fd = mkstemp(buf.data());
    if (fd < 0) {
        err = "can't create a temporary file for gnuplot in " + name.substr(0, name.size() - 13);
        return false;
    }
    bool written = com_write_all(fd, script);
    close(fd);
    std::string path(buf.data());
    if (!written) {
        unlink(path.c_str());
        err = "can't write the temporary file for gnuplot";
        return false;
    }
    ComRun r = com_run_capture({gp, "-d", path});
    unlink(path.c_str());
    out = r.out;
    if (r.status != 0 || out.empty()) {
        std::string why;
        for (const std::string &w : com_words(r.err))
            why += (why.empty() ? "" : " ") + w;
        if (why.size() > 160)
            why = why.substr(0, 160) + "...";
        err = r.status < 0 ? "can't start gnuplot (" + gp + ")"
                           : "gnuplot failed" + (why.empty() ? std::string() : ": " + why);
        return false;
    }
    return true;
}
