// Labels on the SVG copy: none drawn over another or over the substance name.
#include "tests/plotter/plotter_support.h"
#include <cmath>

namespace {

// A text of the SVG as gnuplot writes it: a group translated to its baseline start and
// turned by rotate(r), degrees clockwise on the page.
struct SvgLabel {
    std::string text;
    double x, y, rot, size;
};

std::vector<SvgLabel> svg_labels(const std::string &svg)
{
    std::vector<SvgLabel> out;
    for (size_t at = svg.find("<g transform=\"translate("); at != std::string::npos;
         at = svg.find("<g transform=\"translate(", at + 1)) {
        size_t head_end = svg.find('>', at), open = svg.find("<text>", at);
        if (head_end == std::string::npos || open == std::string::npos ||
            open > svg.find("</g>", at))
            continue;
        std::string head = svg.substr(at, head_end - at);
        SvgLabel l = {"", 0, 0, 0, 0};
        sscanf(head.c_str(), "<g transform=\"translate(%lf,%lf", &l.x, &l.y);
        size_t r = head.find("rotate(");
        if (r != std::string::npos)
            l.rot = atof(head.c_str() + r + 7);
        size_t f = head.find("font-size=\"");
        if (f == std::string::npos)
            continue;
        l.size = atof(head.c_str() + f + 11);
        l.text = pl_unxml(svg.substr(open + 6, svg.find("</text>", open) - open - 6));
        bool dup = false;   // a boxed text comes twice: its ground, then its letters
        for (const SvgLabel &o : out)
            dup = dup || (o.text == l.text && o.x == l.x && o.y == l.y && o.rot == l.rot);
        if (!dup)
            out.push_back(l);
    }
    return out;
}

struct Box {
    double x0, y0, x1, y1;
};

// The page area a text takes, upright or turned: its letters measured sparingly (a little
// over half an em a character, from just under the baseline to the caps), so that only a
// real overlap counts; the height is that of the letters with their descent.
Box box_of(const SvgLabel &l)
{
    int n = 0;
    for (unsigned char c : l.text)
        n += (c & 0xC0) != 0x80;
    double len = 0.55 * l.size * n, a = l.rot * M_PI / 180;
    double ux = cos(a), uy = sin(a), vx = sin(a), vy = -cos(a);
    const double u[4] = {0, len, len, 0}, v[4] = {-0.25 * l.size, -0.25 * l.size,
                                                 0.75 * l.size, 0.75 * l.size};
    Box b = {1e300, 1e300, -1e300, -1e300};
    for (int i = 0; i < 4; i++) {
        double x = l.x + u[i] * ux + v[i] * vx, y = l.y + u[i] * uy + v[i] * vy;
        b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
        b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
    }
    return b;
}

bool overlap(const Box &a, const Box &b)
{
    return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > 0.5 &&
           std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > 0.5;
}

bool is_level_label(const std::string &t)
{
    return t.rfind("P=", 0) == 0 || t.rfind("T=", 0) == 0;
}

TEST_F(PlotterFixture, NoLabelLiesOnAnother)
{
    for (int type : {5, 1}) {   // the Mollier and the P-V chart of water
        SCOPED_TRACE(type);
        make_chart(type, false);
        RunResult r = run("kurvo", "NOBEEP LU=? QUARN.PLT");
        ASSERT_EQ(r.status, 0) << r.out;
        std::vector<SvgLabel> all = svg_labels(read_file(type == 5 ? "WATER-MOLLIER.svg"
                                                                    : "WATER-P-V.svg"));
        std::vector<SvgLabel> labels;
        int levels = 0;
        for (const SvgLabel &l : all)
            if (is_level_label(l.text) || l.text == "WATER") {
                labels.push_back(l);
                levels += l.text != "WATER";
            }
        int asked = 0;
        for (const std::string &t : pl_facts().texts)
            asked += is_level_label(t);
        // Moved along their curves, nearly all find a place; the critical ones among them.
        EXPECT_GE(levels, asked - asked / 10) << asked;
        auto drawn = [&](const std::string &text) {
            for (const SvgLabel &l : labels)
                if (l.text == text)
                    return true;
            return false;
        };
        EXPECT_TRUE(drawn("T=705\xC2\xB0" "F"));
        if (type == 5) {
            EXPECT_TRUE(drawn("P=3200 psia"));
        }
        for (size_t i = 0; i < labels.size(); i++)
            for (size_t j = i + 1; j < labels.size(); j++)
                EXPECT_FALSE(overlap(box_of(labels[i]), box_of(labels[j])))
                    << labels[i].text << " at " << labels[i].x << "," << labels[i].y << " and "
                    << labels[j].text << " at " << labels[j].x << "," << labels[j].y;
    }
}

}  // namespace
