// Real plot command files and data files for water, made by the plots code in a scratch
// directory, and the built plotting programs run on them.
#pragma once
#include "model/model.h"
#include "plots/plots.h"
#include "shell/shell.h"
#include "services/units.h"
#include "substance/substance.h"
#include "tests/support/scratch.h"
#include "ui/crt.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

#ifndef QUARN_BINARY_DIR
#define QUARN_BINARY_DIR "."
#endif

struct ChartCase {
    int type;
    const char *name;     // the chart part of the SVG name
    bool logx, logy;
};

// The charts the tests draw: P-V, P-H, T-S, Mollier, Cp and viscosity.
static const ChartCase chart_cases[] = {
    {1, "P-V", true, true},
    {3, "P-H", false, true},
    {4, "T-S", false, false},
    {5, "MOLLIER", false, false},
    {6, "CP", false, false},
    {8, "VISCOSITY", false, true},
};

// Every chart in both unit systems, for the parameterised tests, and their test names.
inline auto chart_params()
{
    return ::testing::Combine(
        ::testing::Range(0, (int)(sizeof chart_cases / sizeof chart_cases[0])), ::testing::Bool());
}

inline std::string chart_param_name(const ::testing::TestParamInfo<std::tuple<int, bool>> &i)
{
    std::string n = chart_cases[std::get<0>(i.param)].name;
    for (char &ch : n)
        if (ch == '-')
            ch = '_';
    return n + (std::get<1>(i.param) ? "_SI" : "_English");
}

inline std::vector<std::string> pl_lines(const std::string &text)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        out.push_back(text.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
        if (nl == std::string::npos)
            break;
        at = nl + 1;
    }
    return out;
}

inline bool pl_has_program(const char *prog)
{
    return file_exists(std::string(QUARN_BINARY_DIR) + "/" + prog);
}

// What the command file says, read here independently of kurvo.
struct PltFacts {
    bool logx = false, logy = false;
    std::vector<std::string> texts;           // 05h and 06h texts, control byte removed
    std::vector<std::string> files;           // data files in order
    std::vector<std::string> styles;          // their style lines
    std::string xtitle, ytitle;               // the two lines after NOTITLE's range lines
    int curves = 0;                           // non-empty curves in all data files
    int symbol_curves = 0;                    // of them in files drawn as symbols
};

inline int pl_curves_in(const std::string &name)
{
    int n = 0;
    bool open = false;
    for (const std::string &l : pl_lines(read_file(name))) {
        if (l.empty())
            continue;
        if (l == "-999 -999") {
            open = false;
            continue;
        }
        if (!open)
            n++;
        open = true;
    }
    return n;
}

inline PltFacts pl_facts(const std::string &plt = "QUARN.PLT")
{
    PltFacts f;
    std::vector<std::string> l = pl_lines(read_file(plt));
    for (size_t i = 0; i < l.size(); i++) {
        if (l[i] == "LOGX")
            f.logx = true;
        if (l[i] == "LOGY")
            f.logy = true;
        if (l[i] == "NOTITLE" && i + 3 < l.size()) {
            f.xtitle = l[i + 1];
            f.ytitle = l[i + 3];
        }
        if (!l[i].empty() && (l[i][0] == '\x05' || l[i][0] == '\x06'))
            f.texts.push_back(l[i].substr(1));
        if (l[i].rfind("QUARN.", 0) == 0 && i + 2 < l.size() && l[i + 1] == "2 1 1") {
            f.files.push_back(l[i]);
            f.styles.push_back(l[i + 2]);
            int c = pl_curves_in(l[i]);
            f.curves += c;
            if (l[i + 2] == "1 2 1 2 11")
                f.symbol_curves += c;
        }
    }
    return f;
}

// "^o" as a reader writes it, and the escaped brackets and font codes of the command
// language taken out.
inline std::string pl_readable(const std::string &raw, bool utf8)
{
    std::string o;
    for (size_t i = 0; i < raw.size(); i++) {
        if (raw.compare(i, 2, "^o") == 0) {
            if (utf8) {
                o += "\xC2\xB0";
            } else {
                o += " deg ";
            }
            i++;
        } else if (raw.compare(i, 2, ";[") == 0 || raw.compare(i, 2, ";]") == 0) {
            o += raw[i + 1];
            i++;
        } else if (raw.compare(i, 2, ";@") == 0) {
            break;
        } else {
            o += raw[i];
        }
    }
    // Blanks at the ends and doubled inside do not count.
    std::string t;
    for (char c : o)
        if (c != ' ' || (!t.empty() && t.back() != ' '))
            t += c;
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    return t;
}

struct PlotterFixture : ::testing::Test {
    Scratch *scratch = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(pl_has_program("kurvo") && pl_has_program("penrast") && pl_has_program("limor"))
            << "build the kurvo, penrast and limor targets first";
        scratch = new Scratch;
        crt_headless();
        batch_mode = true;
        batch = BatchCommands{};
        units.si = false;
        unitset();
        Substance w = {};
        snprintf(w.name, sizeof w.name, "WATER");
        w.Wm = 18.016f;
        w.Tz = 32.0f;
        w.Tb = 212.0f;
        w.Tc = 705.4f;
        w.Pc = 3200.0f;
        w.Zc = 0.229f;
        w.Cp = 0.444f;
        w.Dc = 0.0945f;
        w.Kc = 0.27f;
        selected = w;
        ASSERT_EQ(model_build(selected), nullptr);
    }

    void TearDown() override
    {
        units.si = false;
        unitset();
        batch = BatchCommands{};
        delete scratch;
    }

    // The data files and QUARN.PLT of one chart, as makeplot writes them.
    void make_chart(int type, bool si)
    {
        units.si = si;
        unitset();
        plot_prepare(type);
        ASSERT_TRUE(plot_write_cri() && plot_write_sat());
        if (type == 2 || type == 4 || type >= 5) {
            ASSERT_TRUE(plot_write_psb() && plot_write_pcr() && plot_write_psh());
        }
        if (type == 1 || type == 3 || type == 5) {
            ASSERT_TRUE(plot_write_tsb() && plot_write_tcr() && plot_write_tsh());
        }
        ASSERT_TRUE(plot_write_plt());
        ASSERT_TRUE(file_exists("QUARN.PLT"));
    }

    // The plotting program with its tail as one argument, as quarn runs it.
    RunResult run(const char *prog, const std::string &tail, const std::string &env = "")
    {
        return run_program(prog, {tail}, "SOURCE_DATE_EPOCH=0\n" + env);
    }
};

// One line of output, naming the program.
inline void expect_one_line(const RunResult &r, const char *prog)
{
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
    EXPECT_EQ(r.out.rfind(std::string(prog) + ": ", 0), 0u) << r.out;
}

// The texts of an SVG file with their anchors.
struct SvgText {
    double x, y;
    std::string anchor, text;
};

inline std::string pl_unxml(const std::string &s)
{
    std::string o;
    for (size_t i = 0; i < s.size(); i++) {
        static const char *const ent[5][2] = {
            {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}};
        bool done = false;
        for (auto &e : ent)
            if (s.compare(i, strlen(e[0]), e[0]) == 0) {
                o += e[1];
                i += strlen(e[0]) - 1;
                done = true;
                break;
            }
        if (!done)
            o += s[i];
    }
    return o;
}

inline std::vector<SvgText> svg_texts(const std::string &svg)
{
    std::vector<SvgText> out;
    size_t at = 0;
    while ((at = svg.find("<text>", at)) != std::string::npos) {
        size_t end = svg.find("</text>", at);
        size_t g = svg.rfind("<g transform=\"translate(", at);
        SvgText t = {0, 0, "", pl_unxml(svg.substr(at + 6, end - at - 6))};
        while (!t.text.empty() && t.text[0] == ' ')
            t.text.erase(0, 1);
        if (g != std::string::npos) {
            sscanf(svg.c_str() + g, "<g transform=\"translate(%lf,%lf", &t.x, &t.y);
            size_t a = svg.find("text-anchor=\"", g);
            if (a != std::string::npos && a < at)
                t.anchor = svg.substr(a + 13, svg.find('"', a + 13) - a - 13);
        }
        out.push_back(t);
        at = end;
    }
    return out;
}

// The balanced <g>...</g> element that starts at pos.
inline std::string svg_group(const std::string &svg, size_t pos)
{
    int depth = 0;
    size_t at = pos;
    while (at < svg.size()) {
        size_t open = svg.find("<g", at), close = svg.find("</g>", at);
        if (close == std::string::npos)
            return svg.substr(pos);
        if (open != std::string::npos && open < close &&
            (svg[open + 2] == ' ' || svg[open + 2] == '>')) {
            depth++;
            at = open + 2;
        } else {
            depth--;
            at = close + 4;
            if (depth == 0)
                return svg.substr(pos, at - pos);
        }
    }
    return svg.substr(pos);
}

inline int count_of(const std::string &s, const std::string &what)
{
    int n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size()))
        n++;
    return n;
}

// The plot file read back here on its own terms (little-endian records after the header).
struct PfLine {
    int pen;
    std::vector<int> xy;
};
struct PfText {
    int pen, x, y, angle, height, align;
    std::string text;
};
struct PfFile {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<PfLine> lines;
    std::vector<PfText> texts;
};

inline PfFile pf_read(const std::string &d)
{
    PfFile f;
    auto u16 = [&](size_t at) { return (int)(unsigned char)d[at] | ((int)(unsigned char)d[at + 1] << 8); };
    if (d.size() < 15 || d.compare(0, 8, "KURVOPLT") != 0 || u16(8) != 1)
        return f;
    f.width = u16(10);
    f.height = u16(12);
    size_t at = 14;
    while (at < d.size()) {
        char k = d[at++];
        if (k == 'E') {
            f.ok = at == d.size();
            return f;
        }
        if (k == 'L' && at + 3 <= d.size()) {
            PfLine l;
            l.pen = (unsigned char)d[at];
            int n = u16(at + 1);
            at += 3;
            if (at + 4 * (size_t)n > d.size())
                return f;
            for (int i = 0; i < 2 * n; i++, at += 2)
                l.xy.push_back(u16(at));
            f.lines.push_back(l);
        } else if (k == 'T' && at + 12 <= d.size()) {
            PfText t;
            t.pen = (unsigned char)d[at];
            t.x = u16(at + 1);
            t.y = u16(at + 3);
            t.angle = (short)u16(at + 5);
            t.height = u16(at + 7);
            t.align = (unsigned char)d[at + 9];
            int n = u16(at + 10);
            at += 12;
            if (at + (size_t)n > d.size())
                return f;
            t.text = d.substr(at, (size_t)n);
            at += (size_t)n;
            f.texts.push_back(t);
        } else {
            return f;
        }
    }
    return f;
}
