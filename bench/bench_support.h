// Shared set-up of the benchmarks: a scratch directory for the files they write, the
// bundled water and R134A records, the model's grid of states over every region, and the
// time-per-item counter.
#pragma once
#include "api/quarn/quarn.h"
#include "model/model.h"
#include "substance/substance.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <vector>

inline Substance bench_record(const char *name, float wm, float tz, float tb, float tc,
                              float pc, float zc, float cp, float dc, float kc)
{
    Substance s;
    std::memset(&s, 0, sizeof s);
    std::strncpy(s.name, name, 12);
    s.Wm = wm; s.Tz = tz; s.Tb = tb; s.Tc = tc; s.Pc = pc;
    s.Zc = zc; s.Cp = cp; s.Dc = dc; s.Kc = kc;
    return s;
}

// As data/QUARN.DAT holds them.
inline const Substance BENCH_WATER =
    bench_record("WATER", 18.0f, 32, 212, 705, 3200, 0.229f, 0.445f, -0.02395f, -0.01069f);
inline const Substance BENCH_R134A =
    bench_record("R134A", 102.0f, -40, -15, 214, 589, 0.260f, 0.200f, -0.02855f, -0.00786f);

// A state of the grid: temperature and pressure, and its volume, h and s.
struct BenchState { double tr, pr, vr, h, s; };

// Four regions, five states each: compressed liquid, two-phase (lever rule from the
// saturated ends), superheated vapour, supercritical.
inline std::vector<BenchState> bench_grid(const SubstanceModel &m)
{
    std::vector<BenchState> g;
    auto add = [&](double tr, double pr, double v) {
        g.push_back({tr, pr, v, enthalpy_tvp(m, tr, v, pr), entropy_tvp(m, tr, v, pr)});
    };
    for (double tr : {0.45, 0.6, 0.75, 0.9, 0.97}) {
        double pr = 2 * sat_pressure(m, tr);
        add(tr, pr, volume_tp(m, tr, pr));
    }
    for (double tr : {0.45, 0.6, 0.75, 0.9, 0.97}) {
        double pr = sat_pressure(m, tr), vl = sat_liquid_volume(m, tr);
        double v = vl + 0.4 * (sat_vapour_volume(m, tr) - vl), h, s, x;
        caloric_tvp_d(m, tr, v, pr, &h, &s, &x);
        g.push_back({tr, pr, v, h, s});
    }
    for (double tr : {0.6, 0.8, 0.95, 1.3, 2.5}) {
        double pr = tr < 1 ? 0.5 * sat_pressure(m, tr) : 0.3;
        add(tr, pr, volume_tp(m, tr, pr));
    }
    for (double tr : {1.02, 1.2, 1.6, 2.5, 4.5}) {
        double pr = tr < 1.5 ? 1.5 : 6.0;
        add(tr, pr, volume_tp(m, tr, pr));
    }
    return g;
}

// The counter `name`: the time of one of the n items an iteration goes through.
inline void bench_per_item(benchmark::State &state, const char *name, double n)
{
    state.counters[name] = benchmark::Counter(
        n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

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
    selected = BENCH_WATER;
    std::memset(selected.name, 0, sizeof selected.name);
    std::strncpy(selected.name, name, 12);
    return model_build(selected) == nullptr;
}

// 10,000 (T, P) states of a fluid over its range, shuffled so that no two neighbours share
// a temperature: liquid, vapour and supercritical, in SI, each with its h and s by the
// fluid's own method and a saturation temperature. The same seed for every benchmark, so
// that their figures are of the same states.
struct ShuffledStates {
    std::vector<double> T, P, h, s, Tsat;
};

inline ShuffledStates shuffled_states(const quarn::Fluid &f)
{
    quarn::Limits lim = quarn::limits(f);
    double Tc = quarn::critical(f).T;
    ShuffledStates r;
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return ((seed >> 8) & 0xffff) / 65535.0;
    };
    while (r.T.size() < 10000) {
        double T = lim.T_min + (2 * Tc - lim.T_min) * next();
        double P = lim.P_min * std::pow(lim.P_max / 10 / lim.P_min, next());
        quarn::State st = quarn::state_tp(f, T, P);
        r.T.push_back(T);
        r.P.push_back(P);
        r.h.push_back(st.h);
        r.s.push_back(st.s);
        r.Tsat.push_back(lim.T_min + (Tc - lim.T_min) * next());
    }
    return r;
}
