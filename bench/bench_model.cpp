// Speed of the property model: initialisation and the solvers over every region.
// Every benchmark also counts heap allocations inside its timed loop; the model makes none.
#include "model/model.h"
#include "services/selection.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

static long allocations;

// The replacements pair malloc with free themselves; GCC cannot see that across inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void *operator new(std::size_t n)
{
    allocations++;
    if (void *p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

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

// Only the model's calls are counted: the framework may allocate between iterations.
static long model_allocations;

#define COUNTED(body)                                                                   \
    do {                                                                                \
        long at_start = allocations;                                                   \
        body;                                                                           \
        model_allocations += allocations - at_start;                                   \
    } while (0)

static void report(benchmark::State &state, double calls_per_iteration)
{
    state.counters["per_call"] = benchmark::Counter(
        calls_per_iteration,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs"] = (double)model_allocations;
    if (model_allocations != 0)
        state.SkipWithError("the model allocated memory");
}

static void BM_initialize_properties(benchmark::State &state, const Substance *s)
{
    model_set_hooks(ModelHooks{});
    selected = *s;
    model_allocations = 0;
    for (auto _ : state) {
        COUNTED(initialize_properties());
        benchmark::DoNotOptimize(model_ready);
    }
    if (model_ready != 50)
        state.SkipWithError("initialisation failed");
    report(state, 1);
}
BENCHMARK_CAPTURE(BM_initialize_properties, water, &WATER);
BENCHMARK_CAPTURE(BM_initialize_properties, r134a, &R134A);

// A state of the grid: temperature and pressure, and its h, s and volume.
struct State { double tr, pr, vr, h, s; };

// Four regions, five states each: compressed liquid, two-phase (lever rule from the
// saturated ends), superheated vapour, supercritical.
static std::vector<State> grid()
{
    std::vector<State> g;
    for (double tr : {0.45, 0.6, 0.75, 0.9, 0.97}) {
        double pr = 2 * sat_pressure(model, tr), v = volume_tp(model, tr, pr);
        g.push_back({tr, pr, v, enthalpy_tvp(model, tr, v, pr), entropy_tvp(model, tr, v, pr)});
    }
    for (double tr : {0.45, 0.6, 0.75, 0.9, 0.97}) {
        double pr = sat_pressure(model, tr), vl = sat_liquid_volume(model, tr), vv = sat_vapour_volume(model, tr);
        double x = 0.4, v = vl + x * (vv - vl);
        float h, s, q;
        caloric_tvp(model, tr, v, pr, &h, &s, &q);
        g.push_back({tr, pr, v, h, s});
    }
    for (double tr : {0.6, 0.8, 0.95, 1.3, 2.5}) {
        double pr = tr < 1 ? 0.5 * sat_pressure(model, tr) : 0.3, v = volume_tp(model, tr, pr);
        g.push_back({tr, pr, v, enthalpy_tvp(model, tr, v, pr), entropy_tvp(model, tr, v, pr)});
    }
    for (double tr : {1.02, 1.2, 1.6, 2.5, 4.5}) {
        double pr = tr < 1.5 ? 1.5 : 6.0, v = volume_tp(model, tr, pr);
        g.push_back({tr, pr, v, enthalpy_tvp(model, tr, v, pr), entropy_tvp(model, tr, v, pr)});
    }
    return g;
}

// volume_tp has no two-phase answer: its grid is the three single-phase regions.
static void BM_volume_tp(benchmark::State &state, const Substance *sub)
{
    model_set_hooks(ModelHooks{});
    if (model_build(*sub))
        state.SkipWithError("initialisation failed");
    std::vector<State> g = grid();
    std::vector<State> single;
    for (size_t i = 0; i < g.size(); i++)
        if (i / 5 != 1)
            single.push_back(g[i]);
    model_allocations = 0;
    for (auto _ : state)
        for (const State &p : single)
            COUNTED(benchmark::DoNotOptimize(volume_tp(model, p.tr, p.pr)));
    report(state, (double)single.size());
}
BENCHMARK_CAPTURE(BM_volume_tp, water, &WATER);
BENCHMARK_CAPTURE(BM_volume_tp, r134a, &R134A);

static void BM_state_ph(benchmark::State &state, const Substance *sub)
{
    model_set_hooks(ModelHooks{});
    if (model_build(*sub))
        state.SkipWithError("initialisation failed");
    std::vector<State> g = grid();
    model_allocations = 0;
    float tr, vr, x, s;
    for (auto _ : state)
        for (const State &p : g) {
            COUNTED(state_ph(model, p.pr, p.h, &tr, &vr, &x, &s));
            benchmark::DoNotOptimize(tr);
        }
    report(state, (double)g.size());
}
BENCHMARK_CAPTURE(BM_state_ph, water, &WATER);
BENCHMARK_CAPTURE(BM_state_ph, r134a, &R134A);

static void BM_state_ps(benchmark::State &state, const Substance *sub)
{
    model_set_hooks(ModelHooks{});
    if (model_build(*sub))
        state.SkipWithError("initialisation failed");
    std::vector<State> g = grid();
    model_allocations = 0;
    float tr, vr, x, h;
    for (auto _ : state)
        for (const State &p : g) {
            COUNTED(state_ps(model, p.pr, p.s, &tr, &vr, &x, &h));
            benchmark::DoNotOptimize(tr);
        }
    report(state, (double)g.size());
}
BENCHMARK_CAPTURE(BM_state_ps, water, &WATER);
BENCHMARK_CAPTURE(BM_state_ps, r134a, &R134A);

static void BM_sound_speed(benchmark::State &state, const Substance *sub)
{
    model_set_hooks(ModelHooks{});
    if (model_build(*sub))
        state.SkipWithError("initialisation failed");
    std::vector<State> g = grid();
    model_allocations = 0;
    for (auto _ : state)
        for (const State &p : g)
            COUNTED(benchmark::DoNotOptimize(sound_speed(model, p.tr, p.vr, p.pr)));
    report(state, (double)g.size());
}
BENCHMARK_CAPTURE(BM_sound_speed, water, &WATER);
BENCHMARK_CAPTURE(BM_sound_speed, r134a, &R134A);

BENCHMARK_MAIN();
