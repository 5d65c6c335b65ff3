// Substances the model tests run on, as the bundled database holds them.
#pragma once
#include "database/database.h"
#include "model/model.h"
#include "model/prr_internal.h"
#include "model/quarn_internal.h"
#include "services/selection.h"
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

inline Substance make_substance(const char *name, float wm, float tz, float tb, float tc,
                                float pc, float zc, float cp, float dc, float kc)
{
    Substance s;
    std::memset(&s, 0, sizeof s);
    std::strncpy(s.name, name, 12);
    s.Wm = wm;
    s.Tz = tz;
    s.Tb = tb;
    s.Tc = tc;
    s.Pc = pc;
    s.Zc = zc;
    s.Cp = cp;
    s.Dc = dc;
    s.Kc = kc;
    return s;
}

inline Substance water()
{
    return make_substance("WATER", 18.0f, 32, 212, 705, 3200, 0.229f, 0.445f, -0.02395f,
                          -0.01069f);
}

inline Substance r134a()
{
    return make_substance("R134A", 102.0f, -40, -15, 214, 589, 0.260f, 0.200f, -0.02855f,
                          -0.00786f);
}

inline Substance nitrogen()
{
    return make_substance("NITROGEN", 28.0f, -320, -320, -233, 493, 0.289f, 0.248f,
                          -0.04306f, -0.01491f);
}

inline Substance hydrogen()
{
    return make_substance("HYDROGEN", 2.0f, -423, -423, -400, 188, 0.303f, 3.417f, -0.02153f,
                          -0.10516f);
}

inline Substance deuterium()
{
    return make_substance("DEUTERIUM", 4.0f, -417, -417, -391, 244, 0.306f, 1.731f,
                          -0.02863f, -0.06851f);
}

// Test names and failure messages show the substance by name.
inline void PrintTo(const Substance &s, std::ostream *os)
{
    *os << s.name;
}

// The reduced normal boiling point of a record.
inline double reduced_tb(const Substance &s)
{
    return ((double)s.Tb + 459.67) / ((double)s.Tc + 459.67);
}

// Runs with the hooks cleared, so no test inherits another's.
inline const char *build_bare(const Substance &s)
{
    model_set_hooks(ModelHooks{});
    return model_build(s);
}

// A record of the bundled database and the line it stands on.
struct DataLine { std::string text; Substance s; };

inline std::vector<std::string> file_lines(const char *path)
{
    std::vector<std::string> lines;
    FILE *f = std::fopen(path, "r");
    if (!f)
        return lines;
    char buf[256];
    while (std::fgets(buf, sizeof buf, f))
        lines.push_back(buf);
    std::fclose(f);
    return lines;
}

// The records of data/QUARN.DAT, in file order.
inline std::vector<DataLine> bundled_records()
{
    std::vector<DataLine> out;
    for (const std::string &line : file_lines(QUARN_SOURCE_DIR "/data/QUARN.DAT")) {
        Substance s;
        if (substance_parse(line.c_str(), &s))
            out.push_back({line, s});
    }
    return out;
}
