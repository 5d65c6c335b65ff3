// Pen plotters and the plot file: the SVG page that gnuplot drew, read back as polylines and
// texts, and written out as HP-GL.
#include "plotter/kurvo.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

// Turns an SVG page into polylines and labels in plotter units, then writes those as HP-GL.
// kv_svg_to_page walks the tags once from front to back and keeps the attributes of the open g
// elements on a stack, from which the path, symbol and text handlers take inherited colours and
// label placement. The handlers append to the PlotPage, with y turned upwards and colours already
// reduced to pen numbers. kv_hpgl works from that PlotPage alone. Both halves rely on the same
// unit of 0.025 mm, ten to a pixel here, so a change of scale also changes the size of the letters
// on paper.
static const double KV_UNITS_PER_PX = 10.0;

typedef std::map<std::string, std::string> SvgAttrs;

// State of one pass over the page. The strings and the PlotPage are borrowed from the caller of
// kv_svg_to_page and must outlive it.
struct SvgReader {
    const std::string *s;
    size_t at;
    double height;               // the page in pixels, for turning y upwards
    int pens;
    PlotPage *pg;
    // Attributes of the g elements open at this point, outermost first.
    std::vector<SvgAttrs> groups;
};

// Takes the text between the angle brackets, steps over the element name and collects name and
// value pairs. A name without a value is stored as an empty string; a value without proper quotes
// ends the scan, and the pairs read before it are kept.
static SvgAttrs svg_attrs(const std::string &tag)
{
    SvgAttrs a;
    size_t i = 0;
    while (i < tag.size() && tag[i] != ' ' && tag[i] != '\t' && tag[i] != '\n')
        i++;
    while (i < tag.size()) {
        // The slash counts as a separator so that the end of a self-closing tag does not become an
        // attribute.
        while (i < tag.size() && strchr(" \t\r\n/", tag[i]))
            i++;
        size_t b = i;
        while (i < tag.size() && tag[i] != '=' && !strchr(" \t\r\n", tag[i]))
            i++;
        std::string name = tag.substr(b, i - b);
        if (i >= tag.size() || tag[i] != '=') {
            if (!name.empty())
                a[name] = "";
            continue;
        }
        i++;
        if (i >= tag.size())
            break;
        char q = tag[i];
        if (q != '\'' && q != '"')
            break;
        // The value ends at the same kind of quote that opened it, so the other kind may stand
        // inside.
        size_t e = tag.find(q, i + 1);
        if (e == std::string::npos)
            break;
        a[name] = tag.substr(i + 1, e - i - 1);
        i = e + 1;
    }
    return a;
}

static std::string svg_unescape(const std::string &s)
{
    std::string o;
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] != '&') {
            o += s[i];
            continue;
        }
        // An entity must end within 10 characters of its ampersand; otherwise the ampersand is
        // ordinary text.
        size_t e = s.find(';', i);
        if (e == std::string::npos || e - i > 10) {
            o += s[i];
            continue;
        }
        std::string ent = s.substr(i + 1, e - i - 1);
        long code = -1;
        if (ent == "amp") code = '&';
        else if (ent == "lt") code = '<';
        else if (ent == "gt") code = '>';
        else if (ent == "quot") code = '"';
        else if (ent == "apos") code = '\'';
        else if (ent.size() > 1 && ent[0] == '#')
            code = ent[1] == 'x' ? strtol(ent.c_str() + 2, nullptr, 16) : strtol(ent.c_str() + 1, nullptr, 10);
        // An unknown entity keeps its ampersand, and the characters after it are then copied one
        // by one.
        if (code < 0) {
            o += s[i];
            continue;
        }
        o += code >= 32 && code < 127 ? (char)code : '?';
        // Going on after the semicolon means nothing is decoded twice: "&amp;lt;" gives "&lt;",
        // not "<".
        i = e;
    }
    return o;
}

// The plotter has no other characters.
static std::string svg_ascii(const std::string &s)
{
    // In UTF-8 a byte from C0h up starts a character and 80h to BFh continue one, so each such
    // character becomes a single '?': the degree sign C2h B0h gives "?". Control bytes are
    // dropped, which also keeps the label terminator 03h out of the text.
    std::string o;
    for (size_t i = 0; i < s.size(); i++) {
        unsigned char c = (unsigned char)s[i];
        if (c >= 32 && c < 127)
            o += (char)c;
        else if (c >= 0xC0)
            o += '?';
    }
    return o;
}

// On false the three outputs may be unset, so they must not be read.
static bool svg_colour(const std::string &v, int *r, int *g, int *b)
{
    if (v.rfind("rgb(", 0) == 0)
        return sscanf(v.c_str(), "rgb(%d ,%d ,%d", r, g, b) == 3 ||
               sscanf(v.c_str(), "rgb( %d, %d, %d", r, g, b) == 3;
    if (v.size() == 7 && v[0] == '#') {
        // Two hex digits per channel: "#FF8000" gives 255, 128, 0.
        unsigned x = (unsigned)strtoul(v.c_str() + 1, nullptr, 16);
        *r = (int)(x >> 16) & 255;
        *g = (int)(x >> 8) & 255;
        *b = (int)x & 255;
        return true;
    }
    if (v == "black") { *r = *g = *b = 0; return true; }
    if (v == "white") { *r = *g = *b = 255; return true; }
    if (v == "gray" || v == "grey") { *r = *g = *b = 128; return true; }
    return false;
}

// Greys are the frame and the grid, pen 1; colours go to the pens in turn.
static int svg_pen(const SvgReader &rd, const std::string &colour)
{
    int r, g, b;
    if (!svg_colour(colour, &r, &g, &b) || (r == g && g == b))
        return 1;
    int best = 0;
    long bestd = -1;
    // Nearest palette colour by squared RGB distance. Grey entries are passed over, since pen 1
    // already stands for them, and on a tie the lower number wins.
    for (int c = 1; c < 16; c++) {
        int pr, pgn, pb;
        kv_palette_rgb(c, &pr, &pgn, &pb);
        if (pr == pgn && pgn == pb)
            continue;
        long d = (long)(pr - r) * (pr - r) + (long)(pgn - g) * (pgn - g) + (long)(pb - b) * (pb - b);
        if (bestd < 0 || d < bestd) {
            bestd = d;
            best = c;
        }
    }
    // Palette numbers wrap round the pens present: with 6 pens, colour 9 gives 1 + 8 % 6 = pen 3.
    return rd.pens > 1 ? 1 + (best - 1) % rd.pens : 1;
}

// An inherited attribute; currentColor is the nearest "color".
static std::string svg_lookup(const SvgReader &rd, const SvgAttrs &a, const char *name)
{
    // The element's own attribute wins, then the innermost open group that has it. An empty value
    // also ends the search.
    auto it = a.find(name);
    if (it != a.end())
        return it->second;
    for (size_t i = rd.groups.size(); i-- > 0;) {
        auto g = rd.groups[i].find(name);
        if (g != rd.groups[i].end())
            return g->second;
    }
    return "";
}

static std::string svg_inherited(const SvgReader &rd, const SvgAttrs &a, const char *name)
{
    // "none" comes back unchanged, and svg_path depends on that to tell a path without a stroke.
    std::string v = svg_lookup(rd, a, name);
    if (v == "currentColor" || v.empty())
        v = svg_lookup(rd, a, "color");
    return v.empty() || v == "currentColor" ? "black" : v;
}

static int svg_x(double px) { return (int)lround(px * KV_UNITS_PER_PX); }
// SVG counts y downwards and the plotter upwards: on a page 600 pixels high, y 100 becomes 5000.
static int svg_y(const SvgReader &rd, double py) { return (int)lround((rd.height - py) * KV_UNITS_PER_PX); }

static void svg_flush(SvgReader &rd, PlotLine &l)
{
    // Two numbers are one point. A line of a single point is kept, because kv_hpgl draws it as a
    // dot.
    if (l.xy.size() >= 2)
        rd.pg->lines.push_back(l);
    l.xy.clear();
}

static void svg_path(SvgReader &rd, const SvgAttrs &a)
{
    auto d = a.find("d");
    if (d == a.end())
        return;
    std::string stroke = svg_inherited(rd, a, "stroke");
    // A shape that is only filled is drawn as its outline in the fill colour; with neither stroke
    // nor fill of its own it is skipped.
    if (stroke == "none") {
        auto f = a.find("fill");
        if (f == a.end() || f->second == "none")
            return;
        stroke = f->second;
    }
    PlotLine l = {svg_pen(rd, stroke), {}};
    const std::string &s = d->second;
    size_t i = 0;
    char cmd = 0;
    double cx = 0, cy = 0, sx = 0, sy = 0;
    // Reads the next number after blanks and commas and moves i past it; false at the end of the
    // data or where no number stands.
    auto number = [&](double *v) {
        while (i < s.size() && (s[i] == ' ' || s[i] == ',' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
            i++;
        if (i >= s.size())
            return false;
        char *end = nullptr;
        *v = strtod(s.c_str() + i, &end);
        if (end == s.c_str() + i)
            return false;
        i = (size_t)(end - s.c_str());
        return true;
    };
    while (i < s.size()) {
        char c = s[i];
        if (strchr(" ,\t\r\n", c)) {
            i++;
            continue;
        }
        if (isalpha((unsigned char)c)) {
            cmd = c;
            i++;
            // Closing adds the start of the subpath as a last point, and relative commands after
            // it count from there.
            if (c == 'Z' || c == 'z') {
                l.xy.push_back(svg_x(sx));
                l.xy.push_back(svg_y(rd, sy));
                cx = sx;
                cy = sy;
            }
            continue;
        }
        // The command letter stays in force, so "L1,1 2,2" comes through here twice, once for each
        // pair.
        double v1, v2;
        bool rel = cmd >= 'a' && cmd <= 'z';
        switch (cmd) {
        case 'M': case 'm': case 'L': case 'l':
            if (!number(&v1) || !number(&v2))
                return svg_flush(rd, l);
            cx = rel ? cx + v1 : v1;
            cy = rel ? cy + v2 : v2;
            // A move ends the polyline so far and remembers the new start for Z. Further pairs
            // after it are line ends, as SVG defines, hence the switch to L.
            if (cmd == 'M' || cmd == 'm') {
                svg_flush(rd, l);
                sx = cx;
                sy = cy;
                cmd = rel ? 'l' : 'L';
            }
            break;
        case 'H': case 'h':
            if (!number(&v1))
                return svg_flush(rd, l);
            cx = rel ? cx + v1 : v1;
            break;
        case 'V': case 'v':
            if (!number(&v1))
                return svg_flush(rd, l);
            cy = rel ? cy + v1 : v1;
            break;
        default:
            // Curves and other commands are not followed: the polyline up to here is kept and the
            // rest of the path is dropped.
            return svg_flush(rd, l);
        }
        l.xy.push_back(svg_x(cx));
        l.xy.push_back(svg_y(rd, cy));
    }
    svg_flush(rd, l);
}

struct SvgTransform {
    double x, y, angle, scale;
};

static SvgTransform svg_transform(const std::string &t)
{
    // Each function is searched for by name, whatever its order, and one that is absent keeps its
    // neutral value. The results are not multiplied into a matrix.
    SvgTransform r = {0, 0, 0, 1};
    size_t p = t.find("translate(");
    if (p != std::string::npos)
        sscanf(t.c_str() + p, "translate(%lf ,%lf", &r.x, &r.y);
    p = t.find("rotate(");
    if (p != std::string::npos)
        sscanf(t.c_str() + p, "rotate(%lf", &r.angle);
    p = t.find("scale(");
    if (p != std::string::npos)
        sscanf(t.c_str() + p, "scale(%lf", &r.scale);
    return r;
}

static void svg_symbol(SvgReader &rd, const SvgAttrs &a)
{
    auto t = a.find("transform");
    if (t == a.end())
        return;
    SvgTransform tr = svg_transform(t->second);
    std::string href = a.count("xlink:href") ? a.at("xlink:href") : "";
    // The symbol number is in the reference: "#gpPt4" is shape 4. Any other reference is drawn as
    // shape 6.
    int shape = href.rfind("#gpPt", 0) == 0 ? atoi(href.c_str() + 5) : 6;
    std::string colour = svg_inherited(rd, a, "color");
    int pen = svg_pen(rd, colour);
    // A filled shape gets rings at 1.0, 0.7, 0.4 and 0.1 of the radius; for an open one the step
    // of 2.0 ends the loop after the first ring.
    bool filled = shape == 4 || shape == 6 || shape == 8 || shape == 10 || shape == 12 || shape == 14;
    double r = tr.scale > 0 && tr.scale < 100 ? tr.scale : 3;
    // Every symbol is drawn as a circle; a filled one as rings down to a dot.
    for (double f = 1.0; f > 0.05; f -= filled ? 0.3 : 2.0) {
        PlotLine l = {pen, {}};
        // 17 points for 16 sides: the last repeats the first and closes the circle.
        for (int k = 0; k <= 16; k++) {
            double ang = 2 * M_PI * k / 16;
            l.xy.push_back(svg_x(tr.x + r * f * cos(ang)));
            l.xy.push_back(svg_y(rd, tr.y + r * f * sin(ang)));
        }
        rd.pg->lines.push_back(l);
    }
    if (filled)
        rd.pg->lines.push_back(PlotLine{pen, {svg_x(tr.x), svg_y(rd, tr.y)}});
}

static void svg_text(SvgReader &rd, const std::string &content)
{
    std::string text;
    bool in_tag = false;
    for (char c : content) {
        if (c == '<')
            in_tag = true;
        else if (c == '>')
            in_tag = false;
        else if (!in_tag)
            text += c;
    }
    // Tags are removed before entities are decoded; the other way round, a "&lt;" in the text
    // would look like the start of a tag.
    text = com_trim(svg_ascii(svg_unescape(text)));
    if (text.empty())
        return;
    SvgTransform tr = {0, 0, 0, 1};
    double fs = 12;
    int align = 0;
    std::string fill = "black";
    // Only the innermost group with a transform is used. What it does not give stays at the
    // defaults above, even if an outer group has it.
    for (size_t i = rd.groups.size(); i-- > 0;) {
        const SvgAttrs &g = rd.groups[i];
        if (g.count("transform")) {
            tr = svg_transform(g.at("transform"));
            if (g.count("font-size"))
                fs = atof(g.at("font-size").c_str());
            if (g.count("text-anchor")) {
                const std::string &an = g.at("text-anchor");
                align = an == "middle" ? 1 : an == "end" ? 2 : 0;
            }
            if (g.count("fill"))
                fill = g.at("fill");
            break;
        }
    }
    if (!(fs > 0 && fs < 200))
        fs = 12;
    PlotText t;
    t.pen = svg_pen(rd, fill);
    t.x = svg_x(tr.x);
    t.y = svg_y(rd, tr.y);
    // SVG angles run clockwise and plotter angles anticlockwise: -90 becomes 810, and modulo 360
    // that is 90, text reading upwards.
    t.angle = (int)lround(std::fmod(-tr.angle + 720.0, 360.0));
    // Letter height in plotter units: a 12 pixel font gives 84, which kv_hpgl writes as 0.21 cm.
    t.height = (int)lround(fs * 0.7 * KV_UNITS_PER_PX);
    t.align = align;
    t.text = text;
    rd.pg->texts.push_back(t);
}

// Clears pg first, so nothing of an earlier page remains. False means no svg element or no usable
// size; a page that breaks off later still gives true, with what was read until then.
bool kv_svg_to_page(const std::string &svg, int pens, PlotPage &pg, std::string &err)
{
    pg = PlotPage{0, 0, {}, {}};
    size_t root = svg.find("<svg");
    if (root == std::string::npos) {
        err = "gnuplot wrote no SVG page";
        return false;
    }
    size_t rend = svg.find('>', root);
    SvgAttrs ra = svg_attrs(svg.substr(root + 1, rend - root - 1));
    double w = ra.count("width") ? atof(ra["width"].c_str()) : 0;
    double h = ra.count("height") ? atof(ra["height"].c_str()) : 0;
    // Written as a negated test so that NaN is refused too.
    if (!(w > 0 && h > 0 && w < 6000 && h < 6000)) {
        err = "gnuplot wrote an SVG page without a size";
        return false;
    }
    pg.width = svg_x(w);
    pg.height = svg_x(h);
    SvgReader rd = {&svg, rend + 1, h, pens, &pg, {}};
    while (rd.at < svg.size()) {
        size_t lt = svg.find('<', rd.at);
        if (lt == std::string::npos)
            break;
        size_t gt = svg.find('>', lt);
        if (gt == std::string::npos)
            break;
        std::string tag = svg.substr(lt + 1, gt - lt - 1);
        rd.at = gt + 1;
        bool closing = !tag.empty() && tag[0] == '/';
        bool self = !tag.empty() && tag.back() == '/';
        std::string name = tag.substr(closing ? 1 : 0, tag.find_first_of(" \t\r\n/>", closing ? 1 : 0) - (closing ? 1 : 0));
        // Definitions are skipped whole, or their shapes would be drawn as if they were on the
        // page; svg_symbol works from the symbol number alone.
        if (name == "defs" && !closing && !self) {
            size_t e = svg.find("</defs>", rd.at);
            rd.at = e == std::string::npos ? svg.size() : e + 7;
        } else if (name == "title" && !closing && !self) {
            size_t e = svg.find("</title>", rd.at);
            rd.at = e == std::string::npos ? svg.size() : e + 8;
        } else if (name == "g") {
            if (closing) {
                if (!rd.groups.empty())
                    rd.groups.pop_back();
            } else if (!self) {
                // A self-closing group has no end tag to pop it, so it must not be pushed.
                rd.groups.push_back(svg_attrs(tag));
            }
        } else if (name == "path" && !closing) {
            svg_path(rd, svg_attrs(tag));
        } else if (name == "use" && !closing) {
            svg_symbol(rd, svg_attrs(tag));
        } else if (name == "text" && !closing && !self) {
            // The content is taken in one piece, so tags nested in the text go to svg_text and not
            // to this loop.
            size_t e = svg.find("</text>", rd.at);
            if (e == std::string::npos)
                break;
            svg_text(rd, svg.substr(rd.at, e - rd.at));
            rd.at = e + 7;
        }
    }
    return true;
}

// ---- HP-GL ----------------------------------------------------------------------------

static void hp_pen(std::string &o, int *cur, int pen)
{
    if (*cur != pen) {
        o += "SP" + std::to_string(pen) + ";";
        *cur = pen;
    }
}

std::string kv_hpgl(const PlotPage &pg, bool serial, bool page_feed)
{
    std::string o;
    // On a serial line: plotter on, then XON/XOFF pacing with DC1 and DC3.
    if (serial)
        o += "\x1b.(\x1b.I81;;17:\x1b.N;19:";
    o += "IN;\n";
    int cur = 0;
    std::vector<const PlotLine *> lines;
    for (const PlotLine &l : pg.lines)
        lines.push_back(&l);
    // Sorting by pen selects each pen once for the lines; being stable, it keeps the drawing order
    // within a pen. The pointers refer into pg.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const PlotLine *a, const PlotLine *b) { return a->pen < b->pen; });
    for (const PlotLine *l : lines) {
        size_t n = l->xy.size() / 2;
        if (n == 0)
            continue;
        hp_pen(o, &cur, l->pen);
        o += "PU" + std::to_string(l->xy[0]) + "," + std::to_string(l->xy[1]) + ";";
        if (n == 1) {
            o += "PD;PU;\n";
            continue;
        }
        // At most 32 points go into one PD. A line of 70 points is one PU and then 32, 32 and 5
        // points; the pen stays down between them, so the line has no gap.
        for (size_t i = 1; i < n; i += 32) {
            o += "PD";
            for (size_t k = i; k < n && k < i + 32; k++)
                o += (k > i ? "," : "") + std::to_string(l->xy[2 * k]) + "," +
                     std::to_string(l->xy[2 * k + 1]);
            o += ";";
        }
        o += "PU;\n";
    }
    // Label origins on the baseline for left, centred and right, indexed by the align value that
    // svg_text sets.
    static const int origin[3] = {1, 4, 7};
    for (const PlotText &t : pg.texts) {
        hp_pen(o, &cur, t.pen);
        double a = t.angle * M_PI / 180.0;
        // SI wants centimetres, and a plotter unit is 0.0025 cm.
        double hcm = t.height * 0.0025;
        char buf[128];
        snprintf(buf, sizeof buf, "PU%d,%d;DI%.4f,%.4f;SI%.3f,%.3f;LO%d;", t.x, t.y, cos(a),
                 sin(a), hcm * 0.62, hcm, origin[t.align >= 0 && t.align <= 2 ? t.align : 0]);
        o += buf;
        // Byte 03h ends a label, so the text is filtered once more here for pages that did not
        // come through svg_text.
        o += "LB" + svg_ascii(t.text) + "\x03;\n";
    }
    // SP0 puts the pen back in its holder.
    o += "PU;SP0;";
    if (page_feed)
        o += "PG;";
    // Plotter off has to follow the last command, since the plotter ignores what comes after it.
    if (serial)
        o += "\x1b.)";
    o += "\n";
    return o;
}
