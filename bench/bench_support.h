// Shared set-up of the benchmarks: a scratch directory for the files they write, and the
// bundled water record with its model.
#pragma once
#include "model/model.h"
#include "substance/substance.h"
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <unistd.h>

inline std::string &bench_scratch_dir()
{
    static std::string dir;
    return dir;
}

inline bool bench_enter_scratch()
{
    std::string &dir = bench_scratch_dir();
    if (dir.empty()) {
        char tmpl[] = "/tmp/quarn-bench-XXXXXX";
        if (!mkdtemp(tmpl) || chdir(tmpl) != 0)
            return false;
        dir = tmpl;
    }
    return true;
}

// Removes the files a benchmark wrote, then the scratch directory.
inline void bench_leave_scratch(std::initializer_list<const char *> files)
{
    std::string &dir = bench_scratch_dir();
    if (dir.empty())
        return;
    for (const char *f : files)
        remove(f);
    if (chdir("/") == 0)
        rmdir(dir.c_str());
    dir.clear();
}

// Selects WATER as data/QUARN.DAT holds it (under the given name) and builds its model.
inline bool bench_select_water(const char *name = "WATER")
{
    Substance w = {};
    snprintf(w.name, sizeof w.name, "%s", name);
    w.Wm = 18.0f;
    w.Tz = 32.0f;
    w.Tb = 212.0f;
    w.Tc = 705.0f;
    w.Pc = 3200.0f;
    w.Zc = 0.229f;
    w.Cp = 0.445f;
    w.Dc = -0.02395f;
    w.Kc = -0.01069f;
    selected = w;
    return model_build(selected) == nullptr;
}
