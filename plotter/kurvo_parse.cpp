// The plot command file and its data files.
//
// The file is a list of lines. Section words begin with '!':
//   !TILT !ALTER !STAND   page set-up words of the plotting programs; accepted, the page
//                         here is always landscape with the standard pen speed
//   !MAP                  the next line maps colours 0.. to device colours
//   !DRAW                 texts follow: a text line, then its position line
//   !BOUNDS               the next line "x0 y0 x1 y1": text positions are now fractions of
//                         that box, on the page before !PLOT and on the frame after it
//   !RELATIVE             positions are relative to the current box (the only kind here)
//   !PLOT                 the chart: axes, data files, then !DRAW texts in data units
//   !END                  the end; anything after it is ignored
// "???" stands for the device, which the command tail gives.
// Text lines start with byte 06h (title font), 05h (label font) or nothing (plain).
// A position line: "x y dy size angle 0 0 pen".
// In the chart: ASPECT (next line: width/height of the chart, Fortran style "3*1.25"), SHADE
// (names, next line one number each: 1 draws that element emphasised), SOLID (solid grid
// lines), MINOR (next line: minor intervals on x and y, negative for automatic), SUPPRESS
// (the ranges exactly as given), NOLEGENDS, TICKS (tick marks on all four sides), LOGX and
// LOGY (a logarithmic axis; TICKL after it labels its decades with plain numbers), NOTITLE,
// an axis as a title line and a range line (logarithms on a log axis), and data files, each
// as its name, a layout line (values per point, must be 2, and two reserved numbers), a
// style line and a legend text, the second and later ones after NEWFILE.
#include "plotter/kurvo.h"
#include "platform/platform.h"
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

Chart chart;

struct KvLines {
    const std::vector<std::string> *l;
    size_t i;
};

static std::string kv_at(size_t i) { return "line " + std::to_string(i + 1); }

// A line of the file as a message shows it: one line, short, without control bytes.
static std::string kv_show(const std::string &line)
{
    std::string t = com_trim(line), o;
    for (size_t i = 0; i < t.size() && o.size() < 60; i++)
        o += (unsigned char)t[i] < 32 || t[i] == 127 ? '?' : t[i];
    if (o.size() < t.size())
        o += "...";
    return o;
}

// A line of two to max numbers, where a word may also be INF or NAN (the model's values
// that could not be computed).
static bool kv_is_values(const KvLines &p, size_t i, size_t min, size_t max,
                         std::vector<double> *out = nullptr)
{
    if (i >= p.l->size())
        return false;
    std::vector<std::string> w = com_words((*p.l)[i]);
    if (w.size() < min || w.size() > max)
        return false;
    std::vector<double> v;
    for (const std::string &x : w) {
        char *end = nullptr;
        double d = strtod(x.c_str(), &end);
        if (end == x.c_str() || *end)
            return false;
        v.push_back(d);
    }
    if (out)
        *out = v;
    return true;
}

static bool kv_is_numbers(const KvLines &p, size_t i, size_t min, size_t max,
                          std::vector<double> *out = nullptr)
{
    if (i >= p.l->size())
        return false;
    std::vector<double> v;
    if (!com_numbers((*p.l)[i], v) || v.size() < min || v.size() > max)
        return false;
    if (out)
        *out = v;
    return true;
}

// Fortran list-directed values: "3*1.25" is three times 1.25.
static bool kv_values(const std::string &line, std::vector<double> &out)
{
    out.clear();
    for (const std::string &w : com_words(line)) {
        size_t star = w.find('*');
        double v, n = 1;
        if (star != std::string::npos) {
            if (!com_number(w.substr(0, star), &n) || n < 1 || n > 100 ||
                !com_number(w.substr(star + 1), &v))
                return false;
        } else if (!com_number(w, &v)) {
            return false;
        }
        for (int k = 0; k < (int)n; k++)
            out.push_back(v);
    }
    return !out.empty();
}

static const char *const kv_plot_words[] = {
    "ASPECT", "SHADE", "SOLID", "DASHED", "MINOR", "SUPPRESS", "NOLEGENDS", "LEGENDS",
    "TICKS", "LOGX", "LOGY", "TICKL", "NOTITLE", "NEWFILE",
};

static bool kv_plot_word(const std::string &w)
{
    for (const char *k : kv_plot_words)
        if (w == k)
            return true;
    return false;
}

static void kv_reset()
{
    chart = Chart{};
    chart.x = ChartAxis{"", 0, 1, false, false, false};
    chart.y = ChartAxis{"", 0, 1, false, false, false};
    for (int i = 0; i < 16; i++)
        chart.pen_map.push_back(i);
    chart.aspect = 1.25;
    for (int &s : chart.shade)
        s = 0;
    chart.shade[SHADE_FRAME] = 1;
    chart.shade[SHADE_MAJOR] = 1;
    chart.minor_x = chart.minor_y = -9;
}

static bool kv_axis(KvLines &p, ChartAxis &a, std::string &err)
{
    std::vector<double> r;
    a.title = (*p.l)[p.i];
    kv_is_values(p, p.i + 1, 2, 2, &r);
    a.lo_data = !std::isfinite(r[0]);
    a.hi_data = !std::isfinite(r[1]);
    if (a.lo_data || a.hi_data) {
        // Settled by kv_load_data once the points are known.
        a.lo = a.lo_data ? 0 : a.log ? pow(10.0, r[0]) : r[0];
        a.hi = a.hi_data ? 1 : a.log ? pow(10.0, r[1]) : r[1];
        a.given = true;
        p.i += 2;
        return true;
    }
    if (a.log) {
        if (std::fabs(r[0]) > 300 || std::fabs(r[1]) > 300) {
            err = kv_at(p.i + 1) + ": logarithmic range " + kv_show((*p.l)[p.i + 1]) + " out of reach";
            return false;
        }
        a.lo = pow(10.0, r[0]);
        a.hi = pow(10.0, r[1]);
    } else {
        a.lo = r[0];
        a.hi = r[1];
    }
    // A range of no width (one value in every data file) still gets a frame.
    if (a.lo == a.hi) {
        if (a.log) {
            a.lo /= 2;
            a.hi *= 2;
        } else {
            double d = a.lo != 0 ? std::fabs(a.lo) * 0.05 : 1;
            a.lo -= d;
            a.hi += d;
        }
    }
    a.given = true;
    p.i += 2;
    return true;
}

static bool kv_style(const std::string &line, ChartStyle &s)
{
    std::vector<double> v;
    if (!com_numbers(line, v) || v.size() != 5)
        return false;
    for (double d : v)
        if (d != std::floor(d) || d < 0 || d > 99)
            return false;
    s = ChartStyle{(int)v[0], (int)v[1], (int)v[2], (int)v[3], (int)v[4]};
    return s.mode >= 1 && s.mode <= 3;
}

static bool kv_file_block(KvLines &p, std::string &err)
{
    const std::vector<std::string> &l = *p.l;
    ChartFile f;
    f.name = com_trim(l[p.i]);
    std::vector<double> layout;
    kv_is_numbers(p, p.i + 1, 3, 3, &layout);
    if (layout[0] != 2) {
        err = kv_at(p.i + 1) + ": data file layout \"" + kv_show(l[p.i + 1]) +
              "\" not supported (2 values per point are)";
        return false;
    }
    if (p.i + 3 >= l.size()) {
        err = kv_at(p.i) + ": data file " + kv_show(f.name) + " without its style and legend lines";
        return false;
    }
    if (!kv_style(l[p.i + 2], f.style)) {
        err = kv_at(p.i + 2) + ": bad style line \"" + kv_show(l[p.i + 2]) + "\" for " + kv_show(f.name);
        return false;
    }
    f.legend = l[p.i + 3];
    f.first = f.count = 0;
    chart.files.push_back(f);
    p.i += 4;
    return true;
}

static bool kv_text(KvLines &p, int frame, const double *bounds, std::string &err)
{
    const std::string &line = (*p.l)[p.i];
    ChartText t;
    t.kind = 0;
    t.raw = line;
    if (!line.empty() && (line[0] == '\x05' || line[0] == '\x06')) {
        t.kind = line[0];
        t.raw = line.substr(1);
    }
    std::vector<double> v;
    if (!kv_is_numbers(p, p.i + 1, 2, 8, &v)) {
        // A position the model could not compute: the text is left out.
        if (kv_is_values(p, p.i + 1, 2, 8)) {
            p.i += 2;
            return true;
        }
        err = kv_at(p.i) + ": text \"" + kv_show(t.raw) + "\" without a position line";
        return false;
    }
    v.resize(8, 0.0);
    if ((*p.l)[p.i + 1].empty() || com_words((*p.l)[p.i + 1]).size() < 4)
        v[3] = 1;
    t.frame = frame;
    t.x = v[0];
    t.y = v[1];
    if (frame != FRAME_DATA) {
        t.x = (v[0] - bounds[0]) / (bounds[2] - bounds[0]);
        t.y = (v[1] - bounds[1]) / (bounds[3] - bounds[1]);
    }
    t.dy = v[2];
    t.size = v[3] > 0 && v[3] < 20 ? v[3] : 1;
    t.angle = std::fmod(v[4], 360.0);
    t.pen = (int)v[7];
    chart.texts.push_back(t);
    if (frame == FRAME_GRAPH && chart.substance.empty())
        chart.substance = com_trim(t.raw);
    p.i += 2;
    return true;
}

bool kv_parse(const std::vector<std::string> &lines, std::string &err)
{
    kv_reset();
    KvLines p = {&lines, 0};
    while (p.i < lines.size() && com_trim(lines[p.i]).empty())
        p.i++;
    if (p.i >= lines.size() || com_upper(com_trim(lines[p.i])) != "KURVO") {
        err = "not a plot command file (its first line is not KURVO)";
        return false;
    }
    p.i++;
    enum { HEAD, PLOT, DRAW } section = HEAD;
    bool plotted = false, ended = false;
    int frame = FRAME_PAGE;
    double bounds[4] = {0, 0, 100, 100};
    int newfile = 0;             // NEWFILE seen and not yet used
    while (p.i < lines.size() && !ended) {
        const std::string &raw = lines[p.i];
        std::string w = com_upper(com_trim(raw));
        std::vector<std::string> words = com_words(w);
        std::string first = words.empty() ? "" : words[0];
        if (first.empty() && (raw.empty() || (raw[0] != '\x05' && raw[0] != '\x06'))) {
            p.i++;
            continue;
        }
        if (first[0] == '!') {
            if (first == "!TILT" || first == "!ALTER" || first == "!STAND" || first == "!RELATIVE") {
                p.i++;
            } else if (first == "!MAP") {
                std::vector<double> v;
                if (!kv_is_numbers(p, p.i + 1, 1, 64, &v)) {
                    err = kv_at(p.i + 1) + ": !MAP wants a line of colour numbers";
                    return false;
                }
                chart.pen_map.clear();
                for (double d : v)
                    chart.pen_map.push_back(d >= 0 && d <= 255 ? (int)d : 0);
                p.i += 2;
            } else if (first == "!BOUNDS") {
                std::vector<double> v;
                if (!kv_is_numbers(p, p.i + 1, 4, 4, &v) || v[0] == v[2] || v[1] == v[3]) {
                    err = kv_at(p.i + 1) + ": !BOUNDS wants \"x0 y0 x1 y1\" of a box";
                    return false;
                }
                for (int k = 0; k < 4; k++)
                    bounds[k] = v[k];
                frame = plotted ? FRAME_GRAPH : FRAME_PAGE;
                p.i += 2;
            } else if (first == "!DRAW") {
                section = DRAW;
                frame = plotted ? FRAME_DATA : FRAME_PAGE;
                p.i++;
            } else if (first == "!PLOT") {
                if (plotted) {
                    err = kv_at(p.i) + ": a second !PLOT";
                    return false;
                }
                section = PLOT;
                plotted = true;
                p.i++;
            } else if (first == "!END") {
                ended = true;
            } else {
                err = kv_at(p.i) + ": unknown directive " + kv_show(raw);
                return false;
            }
            continue;
        }
        if (section == HEAD) {
            if (w == "???") {
                p.i++;
                continue;
            }
            err = kv_at(p.i) + ": unknown directive " + kv_show(raw);
            return false;
        }
        if (section == DRAW) {
            if (!kv_text(p, frame, bounds, err))
                return false;
            continue;
        }
        // The chart section.
        if (kv_plot_word(first)) {
            if (first == "ASPECT") {
                std::vector<double> v;
                if (p.i + 1 >= lines.size() || !kv_values(lines[p.i + 1], v) || v[0] <= 0) {
                    err = kv_at(p.i + 1) + ": ASPECT wants a ratio";
                    return false;
                }
                chart.aspect = v[0] < 0.5 ? 0.5 : v[0] > 3 ? 3 : v[0];
                p.i += 2;
            } else if (first == "SHADE") {
                std::vector<double> v;
                if (!kv_is_numbers(p, p.i + 1, 1, 32, &v)) {
                    err = kv_at(p.i + 1) + ": SHADE wants a line of numbers";
                    return false;
                }
                static const char *const names[SHADE_COUNT] = {
                    "TITLE", "LABELS", "NUMBERS", "FRAME", "MAJOR", "MINOR", "SYMBOLS", "LEGENDS"};
                for (size_t k = 1; k < words.size() && k - 1 < v.size(); k++) {
                    int slot = -1;
                    for (int s = 0; s < SHADE_COUNT; s++)
                        if (words[k] == names[s])
                            slot = s;
                    if (slot < 0) {
                        err = kv_at(p.i) + ": SHADE knows no element " + words[k];
                        return false;
                    }
                    chart.shade[slot] = v[k - 1] != 0;
                }
                p.i += 2;
            } else if (first == "MINOR") {
                std::vector<double> v;
                if (!kv_is_numbers(p, p.i + 1, 2, 4, &v)) {
                    err = kv_at(p.i + 1) + ": MINOR wants the minor intervals of x and y";
                    return false;
                }
                chart.minor_x = (int)std::fmax(-50, std::fmin(50, v[0]));
                chart.minor_y = (int)std::fmax(-50, std::fmin(50, v[1]));
                p.i += 2;
            } else {
                if (first == "SOLID")
                    chart.solid = true;
                else if (first == "DASHED")
                    chart.solid = false;
                else if (first == "SUPPRESS")
                    chart.suppress = true;
                else if (first == "NOLEGENDS")
                    chart.nolegends = true;
                else if (first == "LEGENDS")
                    chart.nolegends = false;
                else if (first == "TICKS")
                    chart.ticks = true;
                else if (first == "NOTITLE")
                    chart.notitle = true;
                else if (first == "LOGX")
                    chart.x.log = true;
                else if (first == "LOGY")
                    chart.y.log = true;
                else if (first == "NEWFILE")
                    newfile++;
                else if (first == "TICKL") {
                    // Labels the decades of the log axis named just before.
                    size_t k = p.i;
                    while (k > 0 && com_upper(com_trim(lines[k - 1])) == "TICKL")
                        k--;
                    std::string prev = k > 0 ? com_upper(com_trim(lines[k - 1])) : "";
                    if (prev == "LOGX")
                        chart.x.tickl = true;
                    else if (prev == "LOGY")
                        chart.y.tickl = true;
                    else
                        chart.x.tickl = chart.y.tickl = true;
                }
                p.i++;
            }
            continue;
        }
        if (!chart.y.given && kv_is_values(p, p.i + 1, 2, 2)) {
            if (!kv_axis(p, chart.x.given ? chart.y : chart.x, err))
                return false;
            continue;
        }
        if (kv_is_numbers(p, p.i + 1, 3, 3)) {
            if (!chart.files.empty() && newfile == 0) {
                err = kv_at(p.i) + ": data file " + kv_show(raw) + " without NEWFILE before it";
                return false;
            }
            newfile = 0;
            if (!kv_file_block(p, err))
                return false;
            continue;
        }
        err = kv_at(p.i) + ": unknown directive " + kv_show(raw);
        return false;
    }
    if (!plotted) {
        err = "no !PLOT section";
        return false;
    }
    if (!chart.x.given || !chart.y.given) {
        err = "the chart has no range for its " + std::string(chart.x.given ? "y" : "x") + " axis";
        return false;
    }
    if (chart.files.empty()) {
        err = "the chart names no data file";
        return false;
    }
    return true;
}

// The ends of an axis that the command file left open, from the points drawn.
static void kv_data_range(ChartAxis &a, int k)
{
    if (!a.lo_data && !a.hi_data)
        return;
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const ChartCurve &c : chart.curves)
        for (size_t i = (size_t)k; i < c.xy.size(); i += 2) {
            lo = std::fmin(lo, c.xy[i]);
            hi = std::fmax(hi, c.xy[i]);
        }
    if (!(lo <= hi)) {
        lo = a.log ? 1 : 0;
        hi = a.log ? 10 : 1;
    }
    if (a.lo_data)
        a.lo = lo;
    if (a.hi_data)
        a.hi = hi;
    if (a.lo >= a.hi) {
        if (a.log) {
            a.lo = a.hi / 10;
        } else if (a.lo_data) {
            a.lo = a.hi - (a.hi != 0 ? std::fabs(a.hi) * 0.1 : 1);
        } else {
            a.hi = a.lo + (a.lo != 0 ? std::fabs(a.lo) * 0.1 : 1);
        }
    }
}

bool kv_load_data(std::string &err)
{
    chart.curves.clear();
    for (size_t fi = 0; fi < chart.files.size(); fi++) {
        ChartFile &f = chart.files[fi];
        std::string path = com_local_file(f.name);
        std::vector<std::string> lines;
        if (!com_read_lines(path.c_str(), lines)) {
            err = "can't read data file " + kv_show(f.name) + ": " + strerror(errno);
            return false;
        }
        f.first = (int)chart.curves.size();
        ChartCurve c = {(int)fi, {}};
        for (size_t i = 0; i < lines.size(); i++) {
            std::vector<std::string> w = com_words(lines[i]);
            if (w.empty())
                continue;
            double v[2];
            char *end = nullptr;
            bool ok = w.size() == 2;
            for (int k = 0; ok && k < 2; k++) {
                v[k] = strtod(w[(size_t)k].c_str(), &end);
                ok = end != w[(size_t)k].c_str() && !*end;
            }
            if (!ok) {
                err = kv_show(f.name) + " line " + std::to_string(i + 1) + ": \"" + kv_show(lines[i]) +
                      "\" is not a pair of numbers";
                return false;
            }
            // A point the model could not compute (INF, NAN) is left out.
            if (!std::isfinite(v[0]) || !std::isfinite(v[1]))
                continue;
            if (v[0] == -999 && v[1] == -999) {
                if (!c.xy.empty())
                    chart.curves.push_back(c);
                c.xy.clear();
                continue;
            }
            // A point a log axis cannot show is left out.
            if ((chart.x.log && v[0] <= 0) || (chart.y.log && v[1] <= 0))
                continue;
            c.xy.push_back(v[0]);
            c.xy.push_back(v[1]);
        }
        if (!c.xy.empty())
            chart.curves.push_back(c);
        f.count = (int)chart.curves.size() - f.first;
    }
    kv_data_range(chart.x, 0);
    kv_data_range(chart.y, 1);
    return true;
}

// ---- names -----------------------------------------------------------------------

std::string kv_chart_name()
{
    struct Kind {
        const char *x, *y, *name;
    };
    static const Kind kinds[] = {
        {"SPECIFIC VOLUME", "PRESSURE", "P-V"},
        {"SPECIFIC VOLUME", "TEMPERATURE", "T-V"},
        {"ENTHALPY", "PRESSURE", "P-H"},
        {"ENTROPY", "TEMPERATURE", "T-S"},
        {"ENTROPY", "ENTHALPY", "MOLLIER"},
        {"TEMPERATURE", "CONSTANT PRESSURE", "CP"},
        {"TEMPERATURE", "CONSTANT VOLUME", "CV"},
        {"TEMPERATURE", "DYNAMIC VISCOSITY", "VISCOSITY"},
        {"TEMPERATURE", "THERMAL CONDUCTIVITY", "CONDUCTIVITY"},
        {"TEMPERATURE", "PRANDTL", "PRANDTL"},
    };
    std::string xt = com_upper(com_trim(chart.x.title)), yt = com_upper(com_trim(chart.y.title));
    for (const Kind &k : kinds)
        if (xt.rfind(k.x, 0) == 0 && yt.rfind(k.y, 0) == 0)
            return k.name;
    std::string n;
    if (!yt.empty())
        n += yt[0];
    n += "-";
    if (!xt.empty())
        n += xt[0];
    return n;
}

// A file name from outside text: letters, digits, '-' and '_' only.
static std::string kv_safe(const std::string &s)
{
    std::string o;
    for (char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_')
            o += c;
        else if (!o.empty() && o.back() != '_')
            o += '_';
    }
    while (!o.empty() && o.back() == '_')
        o.pop_back();
    return o.substr(0, 64);
}

// The chart is in SI units when an axis title names one of the SI units: every chart has
// a unit on its x axis.
static bool kv_chart_si()
{
    static const char *const si_units[] = {"DEGREES C", "BARS", "KJ/KG-C", "POISE", "W/M-C",
                                           "M3/KG", "KJ/KG"};
    for (const ChartAxis *a : {&chart.x, &chart.y}) {
        std::string t = com_upper(a->title);
        size_t open = t.find(";["), close = t.find(";]");
        if (open == std::string::npos || close == std::string::npos || close < open)
            continue;
        std::string unit = com_trim(t.substr(open + 2, close - open - 2));
        for (const char *u : si_units)
            if (unit == u)
                return true;
    }
    return false;
}

std::string kv_svg_name()
{
    std::string s = kv_safe(com_upper(kv_render_text(chart.substance, DEG_ASCII).text));
    std::string c = kv_safe(kv_chart_name());
    if (s.empty())
        s = "CHART";
    if (c.empty() || c == "-")
        c = "PLOT";
    // So that the SI picture of a chart does not overwrite the English one.
    return s + "-" + c + (kv_chart_si() ? "-SI" : "") + ".svg";
}

// ---- texts -----------------------------------------------------------------------

static std::string kv_date()
{
    time_t now = time(nullptr);
    const char *sde = getenv("SOURCE_DATE_EPOCH");   // reproducible output
    double v;
    if (sde && com_number(sde, &v) && v >= 0)
        now = (time_t)v;
    struct tm tm;
    char buf[64];
    bool fixed = sde && *sde;
    if (!(fixed ? gmtime_r(&now, &tm) : localtime_r(&now, &tm)) ||
        !strftime(buf, sizeof buf, "%d %b %Y", &tm))
        return "";
    return buf;
}

KvText kv_render_text(const std::string &raw, int degrees)
{
    KvText t = {"", false};
    size_t i = 0;
    while (i < raw.size() && (raw[i] == ' ' || raw[i] == '|')) {
        if (raw[i] == '|')
            t.right = true;
        i++;
    }
    std::string &o = t.text;
    while (i < raw.size()) {
        char c = raw[i];
        if (c == ';' && i + 1 < raw.size()) {
            if (raw[i + 1] == '@') {
                // A font code: ";@" and the letters after it.
                i += 2;
                while (i < raw.size() && isalnum((unsigned char)raw[i]))
                    i++;
            } else {
                o += raw[i + 1];
                i += 2;
            }
        } else if (c == '^' && i + 1 < raw.size() && (raw[i + 1] == 'o' || raw[i + 1] == 'O')) {
            if (degrees == DEG_UTF8) {
                o += "\xC2\xB0";
            } else {
                if (!o.empty() && o.back() != ' ')
                    o += ' ';
                o += "deg";
                if (i + 2 < raw.size() && raw[i + 2] != ' ')
                    o += ' ';
            }
            i += 2;
        } else if (raw.compare(i, 6, ":DATE:") == 0) {
            if (!o.empty() && o.back() == '/')
                o.pop_back();
            o += kv_date();
            i += 6;
            if (i < raw.size() && raw[i] == '/')
                i++;
        } else {
            // Other control bytes have no place on a chart; the rest are code page 437.
            unsigned char u = (unsigned char)c;
            if (u >= 128)
                o += degrees == DEG_UTF8 ? plat_cp437_utf8(u) : "?";
            else if (u >= 32 && u != 127)
                o += c;
            i++;
        }
    }
    t.text = com_trim(o);
    return t;
}
