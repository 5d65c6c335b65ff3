// Equipment tests: a water model, typed lines as queued keys, the spool copy as lines.
#pragma once
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "equipment/equipment.h"
#include "model/model.h"
#include "services/format.h"
#include "services/output.h"
#include "shell/shell.h"
#include "services/units.h"
#include "substance/substance.h"
#include "ui/crt.h"

inline Substance equip_water()
{
    Substance w = {};
    std::snprintf(w.name, sizeof w.name, "WATER");
    w.Wm = 18.0f;
    w.Tz = 32.0f;
    w.Tb = 212.0f;
    w.Tc = 705.0f;
    w.Pc = 3204.0f;
    w.Zc = 0.229f;
    w.Cp = 0.444f;
    w.Dc = -0.02395f;
    w.Kc = -0.01069f;
    return w;
}

// One stream or nozzle row: the seven numbers after its label (X is nan for "******")
// and whether it ends in the choke mark.
struct Row {
    double t, p, v, h, s, x, f;
    bool choked;
    std::string text;   // the line after the label
};

inline std::vector<std::string> equip_lines(const std::string &text)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at <= text.size()) {
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos) {
            out.push_back(text.substr(at));
            break;
        }
        out.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    return out;
}

inline bool starts_with(const std::string &s, const std::string &head)
{
    return s.compare(0, head.size(), head) == 0;
}

inline Row parse_row(const std::string &rest)
{
    Row r = {};
    r.text = rest;
    std::string body = rest;
    r.choked = !body.empty() && body.back() == '!';
    if (r.choked)
        body.pop_back();
    double *slot[7] = {&r.t, &r.p, &r.v, &r.h, &r.s, &r.x, &r.f};
    const char *p = body.c_str();
    for (int i = 0; i < 7; i++) {
        while (*p == ' ')
            p++;
        if (std::strncmp(p, "******", 6) == 0) {
            *slot[i] = NAN;
            p += 6;
            continue;
        }
        char *end;
        *slot[i] = std::strtod(p, &end);
        if (end == p) {
            ADD_FAILURE() << "not a stream row: [" << rest << "]";
            return r;
        }
        p = end;
    }
    return r;
}

// Whether the text holds a word "nan", "inf" or "infinity" in any case, as printf
// writes non-finite numbers.
inline bool has_non_finite(const std::string &text)
{
    std::string word;
    for (size_t i = 0; i <= text.size(); i++) {
        char c = i < text.size() ? text[i] : ' ';
        if (std::isalpha((unsigned char)c)) {
            word += (char)std::tolower((unsigned char)c);
            continue;
        }
        if (word == "nan" || word == "inf" || word == "infinity")
            return true;
        word.clear();
    }
    return false;
}

struct EquipTest : ::testing::Test {
    FILE *spool = nullptr;
    OutputChannel saved = {};

    static void SetUpTestSuite()
    {
        selected = equip_water();
        const char *fail = model_build(selected);
        ASSERT_EQ(fail, nullptr) << fail;
        ASSERT_NE(model_ready, 0);
    }

    void SetUp() override
    {
        crt_headless();
        batch_mode = false;
        use_units(false);
        saved = channel;
        spool = std::tmpfile();
        ASSERT_NE(spool, nullptr);
        channel.stream = spool;
        channel.printing = true;
        channel.eject_pending = false;
    }

    void TearDown() override
    {
        channel = saved;
        std::fclose(spool);
        use_units(false);
    }

    static void use_units(bool si)
    {
        units.si = si;
        unitset();
    }

    // Types the lines (each ending in Enter), then ends the input, runs the calculation
    // and returns what went to the spool since the last call.
    std::string run(void (*calc)(), const std::vector<std::string> &typed)
    {
        while (crt_queue_size() > 0)      // what an earlier run left unread
            pollkey();
        for (const std::string &line : typed) {
            crt_queue_keys(line.c_str());
            crt_queue_key(KEY_ENTER);
        }
        for (int i = 0; i < 4; i++)
            crt_queue_key(4);        // Ctrl-D: end of input, should a calculation ask more
        long from = std::ftell(spool);
        calc();
        std::fflush(spool);
        long to = std::ftell(spool);
        std::string out((size_t)(to - from), '\0');
        std::fseek(spool, from, SEEK_SET);
        size_t got = std::fread(&out[0], 1, out.size(), spool);
        out.resize(got);
        std::fseek(spool, 0, SEEK_END);
        EXPECT_FALSE(has_non_finite(out)) << out;
        return out;
    }

    std::vector<std::string> lines;

    std::vector<std::string> &run_lines(void (*calc)(), const std::vector<std::string> &typed)
    {
        lines = equip_lines(run(calc, typed));
        return lines;
    }

    // The k-th row (from 0) with this label.
    Row row(const std::string &label, int k = 0) const
    {
        for (const std::string &l : lines)
            if (starts_with(l, label) && k-- == 0)
                return parse_row(l.substr(label.size()));
        ADD_FAILURE() << "no row " << label;
        return Row{};
    }

    int count(const std::string &head) const
    {
        int n = 0;
        for (const std::string &l : lines)
            if (starts_with(l, head))
                n++;
        return n;
    }

    // The number after the first line that starts with head.
    double value(const std::string &head, int k = 0) const
    {
        for (const std::string &l : lines)
            if (starts_with(l, head) && k-- == 0)
                return std::strtod(l.c_str() + head.size(), nullptr);
        ADD_FAILURE() << "no line " << head;
        return NAN;
    }

    bool contains(const std::string &part) const
    {
        for (const std::string &l : lines)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }

    bool has_line(const std::string &whole) const
    {
        for (const std::string &l : lines)
            if (l == whole)
                return true;
        return false;
    }
};

// Display values of a state, for typing it back.
inline double shown_p(double pr) { return show_p(pr); }
inline double shown_h(double h) { return show_h(h); }

// Enthalpy (display units) of water at pressure P (display units) and quality x.
inline double wet_h(double p_shown, double x)
{
    double pr = enter_p(p_shown);
    double ts = sat_temperature(model, pr);
    double vl = sat_liquid_volume(model, ts), vv = sat_vapour_volume(model, ts);
    double hl = enthalpy_tvp(model, ts, vl, pr), hv = enthalpy_tvp(model, ts, vv, pr);
    return show_h(hl + x * (hv - hl));
}

inline std::string fmt(const char *f, double a, double b = 0, double c = 0, double d = 0)
{
    char buf[200];
    std::snprintf(buf, sizeof buf, f, a, b, c, d);
    return buf;
}

// Two printed numbers agree to the rounding of three significant digits.
inline bool same3(double a, double b)
{
    double m = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) <= 0.0051 * m + 1e-12;
}
