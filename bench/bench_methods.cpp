// The two estimation methods side by side: building a fluid, and the (P, h) and (P, s)
// states over one grid of every region (compressed liquid, two-phase, vapour,
// supercritical), each method on the states of its own model.
#include "model/model.h"
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

static Substance record(const char *name, float wm, float tz, float tb, float tc, float pc,
                        float zc, float cp, float dc, float kc)
{
    Substance s;
    std::memset(&s, 0, sizeof s);
    std::strncpy(s.name, name, 12);
    s.Wm = wm; s.Tz = tz; s.Tb = tb; s.Tc = tc; s.Pc = pc;
    s.Zc = zc; s.Cp = cp; s.Dc = dc; s.Kc = kc;
    return s;
}

static const Substance WATER =
    record("WATER", 18.0f, 32, 212, 705, 3200, 0.229f, 0.445f, -0.02395f, -0.01069f);
static const Substance R134A =
    record("R134A", 102.0f, -40, -15, 214, 589, 0.260f, 0.200f, -0.02855f, -0.00786f);

struct Case { const Substance *s; int method; };

static void BM_build(benchmark::State &state, Case c)
{
    SubstanceModel m;
    const char *msg = nullptr;
    for (auto _ : state) {
        msg = model_build(m, *c.s, ModelHooks{}, c.method);
        benchmark::DoNotOptimize(m.h_max);
    }
    if (msg)
        state.SkipWithError(msg);
}
BENCHMARK_CAPTURE(BM_build, quarn_water, Case{&WATER, METHOD_QUARN});
BENCHMARK_CAPTURE(BM_build, prr_water, Case{&WATER, METHOD_PR_RACKETT});
BENCHMARK_CAPTURE(BM_build, quarn_r134a, Case{&R134A, METHOD_QUARN});
BENCHMARK_CAPTURE(BM_build, prr_r134a, Case{&R134A, METHOD_PR_RACKETT});

struct Point { double pr, h, s; };

// Five states in each region, as bench_model places them.
static std::vector<Point> grid(const SubstanceModel &m)
{
    std::vector<Point> g;
    auto add = [&](double tr, double pr, double v) {
        double h, s, x;
        caloric_tvp_d(m, tr, v, pr, &h, &s, &x);
        g.push_back({pr, h, s});
    };
    for (double tr : {0.45, 0.6, 0.75, 0.9, 0.97}) {
        double pr = 2 * sat_pressure(m, tr);
        add(tr, pr, volume_tp(m, tr, pr));
    }
    for (double tr : {0.45, 0.6, 0.75, 0.9, 0.97}) {
        double vl = sat_liquid_volume(m, tr), vv = sat_vapour_volume(m, tr);
        add(tr, sat_pressure(m, tr), vl + 0.4 * (vv - vl));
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

static void per_call(benchmark::State &state, size_t n)
{
    state.counters["per_call"] = benchmark::Counter(
        (double)n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Each call gets a view of its own, as the library's scalar calls do.
static void BM_state_ph(benchmark::State &state, Case c)
{
    SubstanceModel m;
    if (const char *msg = model_build(m, *c.s, ModelHooks{}, c.method)) {
        state.SkipWithError(msg);
        return;
    }
    std::vector<Point> g = grid(m);
    double tr, vr, x, s;
    for (auto _ : state)
        for (const Point &p : g) {
            state_ph_d(m, p.pr, p.h, &tr, &vr, &x, &s);
            benchmark::DoNotOptimize(tr);
        }
    per_call(state, g.size());
}
BENCHMARK_CAPTURE(BM_state_ph, quarn_water, Case{&WATER, METHOD_QUARN});
BENCHMARK_CAPTURE(BM_state_ph, prr_water, Case{&WATER, METHOD_PR_RACKETT});
BENCHMARK_CAPTURE(BM_state_ph, quarn_r134a, Case{&R134A, METHOD_QUARN});
BENCHMARK_CAPTURE(BM_state_ph, prr_r134a, Case{&R134A, METHOD_PR_RACKETT});

static void BM_state_ps(benchmark::State &state, Case c)
{
    SubstanceModel m;
    if (const char *msg = model_build(m, *c.s, ModelHooks{}, c.method)) {
        state.SkipWithError(msg);
        return;
    }
    std::vector<Point> g = grid(m);
    double tr, vr, x, h;
    for (auto _ : state)
        for (const Point &p : g) {
            state_ps_d(m, p.pr, p.s, &tr, &vr, &x, &h);
            benchmark::DoNotOptimize(tr);
        }
    per_call(state, g.size());
}
BENCHMARK_CAPTURE(BM_state_ps, quarn_water, Case{&WATER, METHOD_QUARN});
BENCHMARK_CAPTURE(BM_state_ps, prr_water, Case{&WATER, METHOD_PR_RACKETT});
BENCHMARK_CAPTURE(BM_state_ps, quarn_r134a, Case{&R134A, METHOD_QUARN});
BENCHMARK_CAPTURE(BM_state_ps, prr_r134a, Case{&R134A, METHOD_PR_RACKETT});

BENCHMARK_MAIN();
