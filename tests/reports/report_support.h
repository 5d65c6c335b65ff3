// Shared pieces of the report tests: a water record, a captured output channel, the
// headless screen as text.
#pragma once
#include "model/model.h"
#include "services/format.h"
#include "services/output.h"
#include "shell/shell.h"
#include "services/units.h"
#include "substance/substance.h"
#include "ui/crt.h"
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

// The program's two number formats as strings, for comparing with report lines.
inline std::string sci9(double v)
{
    char t[32] = "";
    append_sci9(v, t);
    return t;
}

inline std::string trim(double v)
{
    char t[32] = "";
    append_sci_trim(v, t);
    return t;
}

inline Substance report_water()
{
    Substance w = {};
    snprintf(w.name, sizeof w.name, "WATER");
    w.Wm = 18.016f;
    w.Tz = 32.0f;
    w.Tb = 212.0f;
    w.Tc = 705.47f;
    w.Pc = 3208.2f;
    w.Zc = 0.229f;
    w.Cp = 0.444f;
    w.Dc = 0.0945f;
    w.Kc = 0.27f;
    return w;
}

// The selected substance, its model and the batch flag, put back as they were at the end.
struct SavedSelection {
    Substance sel = selected;
    SubstanceModel fitted = model;
    short ready = model_ready;
    bool batch = batch_mode;
    ~SavedSelection()
    {
        selected = sel;
        model = fitted;
        model_ready = ready;
        batch_mode = batch;
    }
};

inline void report_units(bool si)
{
    units.si = si;
    unitset();
}

// The output channel pointed at a scratch stream with printing on; put back afterwards.
struct SpoolCapture {
    OutputChannel saved;
    FILE *f;
    SpoolCapture(bool printing = true)
    {
        saved = channel;
        f = tmpfile();
        channel.stream = f;
        channel.printing = printing;
        channel.eject_pending = false;
        snprintf(channel.device_name, sizeof channel.device_name, "SPOOL.TXT");
    }
    ~SpoolCapture()
    {
        if (channel.stream == f)
            fclose(f);
        channel = saved;
    }
    std::string text()
    {
        fflush(f);
        long at = ftell(f);
        std::string s;
        rewind(f);
        int c;
        while ((c = fgetc(f)) != EOF)
            s += (char)c;
        fseek(f, at, SEEK_SET);
        return s;
    }
    void clear()
    {
        fclose(f);
        f = tmpfile();
        channel.stream = f;
    }
};

inline std::vector<std::string> report_lines(const std::string &text)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at <= text.size()) {
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos) {
            if (at < text.size())
                out.push_back(text.substr(at));
            break;
        }
        out.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    return out;
}

inline std::string report_screen()
{
    std::string s;
    char row[81];
    for (int r = 0; r < CRT_ROWS; r++) {
        crt_row_text(r, row);
        std::string line(row, 80);
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        s += line + "\n";
    }
    return s;
}

// Inside a death test: the teletype screen, with its text on stderr where the matcher looks.
inline void report_death_output()
{
    crt_test_teletype();
    fflush(stdout);
    dup2(2, 1);
}
