// Speed of the property model: initialisation and the solvers over every region.
// Every benchmark also counts heap allocations inside its timed loop; the model makes none.
#include "bench/bench_support.h"
#include "model/model.h"
#include "services/selection.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// Times the solvers of the property model and counts the heap allocations made inside their calls.
// The replaced operator new bumps one running total, and COUNTED adds its growth across a single
// call to a second total, which report checks at the end. That second total is shared by the
// benchmarks, so each clears it before its loop. The solver benchmarks also have to build the
// model before they take the grid from it. Both totals are plain longs, so the measured code has
// to stay on one thread.
static long allocations;

// The replacements pair malloc with free themselves; GCC cannot see that across inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void *operator new(std::size_t n)
{
    // Counts requests, not bytes. The default new[] comes through here as well, while a direct
    // malloc does not.
    allocations++;
    // malloc(0) may return null, which would end in bad_alloc below, yet a new of zero bytes must
    // give a valid pointer.
    if (void *p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

// Only the model's calls are counted: the framework may allocate between iterations.
static long model_allocations;

// Being one statement, it can be the body of a for without braces. If the total is 7 before the
// call and 9 after it, 2 is added. Commas in the body have to stand inside parentheses, or the
// preprocessor takes them as separating arguments.
#define COUNTED(body)                                                                   \
    do {                                                                                \
        long at_start = allocations;                                                   \
        body;                                                                           \
        model_allocations += allocations - at_start;                                   \
    } while (0)

static void report(benchmark::State &state, double calls_per_iteration)
{
    bench_per_item(state, "per_call", calls_per_iteration);
    state.counters["allocs"] = (double)model_allocations;
    // A single allocation over the whole run is enough to mark the benchmark as failed.
    if (model_allocations != 0)
        state.SkipWithError("the model allocated memory");
}

static void BM_initialize_properties(benchmark::State &state, const Substance *s)
{
    model_set_hooks(ModelHooks{});
    // initialize_properties takes no arguments: the substance reaches it through this global.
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
BENCHMARK_CAPTURE(BM_initialize_properties, water, &BENCH_WATER);
BENCHMARK_CAPTURE(BM_initialize_properties, r134a, &BENCH_R134A);

// volume_tp has no two-phase answer: its grid is the three single-phase regions.
static void BM_volume_tp(benchmark::State &state, const Substance *sub)
{
    model_set_hooks(ModelHooks{});
    if (model_build(*sub))
        state.SkipWithError("initialisation failed");
    std::vector<BenchState> g = bench_grid(model);
    std::vector<BenchState> single;
    // The grid holds five states a region, so i / 5 is the region: 5 to 9 give 1, the two-phase
    // block, and 15 of the 20 states stay.
    for (size_t i = 0; i < g.size(); i++)
        if (i / 5 != 1)
            single.push_back(g[i]);
    model_allocations = 0;
    for (auto _ : state)
        for (const BenchState &p : single)
            COUNTED(benchmark::DoNotOptimize(volume_tp(model, p.tr, p.pr)));
    report(state, (double)single.size());
}
BENCHMARK_CAPTURE(BM_volume_tp, water, &BENCH_WATER);
BENCHMARK_CAPTURE(BM_volume_tp, r134a, &BENCH_R134A);

static void BM_state_ph(benchmark::State &state, const Substance *sub)
{
    model_set_hooks(ModelHooks{});
    if (model_build(*sub))
        state.SkipWithError("initialisation failed");
    std::vector<BenchState> g = bench_grid(model);
    model_allocations = 0;
    float tr, vr, x, s;
    for (auto _ : state)
        for (const BenchState &p : g) {
            COUNTED(state_ph(model, p.pr, p.h, &tr, &vr, &x, &s));
            // The results land in locals that nothing else reads; using tr here keeps the
            // optimizer from dropping the work.
            benchmark::DoNotOptimize(tr);
        }
    report(state, (double)g.size());
}
BENCHMARK_CAPTURE(BM_state_ph, water, &BENCH_WATER);
BENCHMARK_CAPTURE(BM_state_ph, r134a, &BENCH_R134A);

static void BM_state_ps(benchmark::State &state, const Substance *sub)
{
    model_set_hooks(ModelHooks{});
    if (model_build(*sub))
        state.SkipWithError("initialisation failed");
    // The same grid as for (P, h), so the two solvers are timed on the same states.
    std::vector<BenchState> g = bench_grid(model);
    model_allocations = 0;
    float tr, vr, x, h;
    for (auto _ : state)
        for (const BenchState &p : g) {
            COUNTED(state_ps(model, p.pr, p.s, &tr, &vr, &x, &h));
            benchmark::DoNotOptimize(tr);
        }
    report(state, (double)g.size());
}
BENCHMARK_CAPTURE(BM_state_ps, water, &BENCH_WATER);
BENCHMARK_CAPTURE(BM_state_ps, r134a, &BENCH_R134A);

static void BM_sound_speed(benchmark::State &state, const Substance *sub)
{
    model_set_hooks(ModelHooks{});
    if (model_build(*sub))
        state.SkipWithError("initialisation failed");
    std::vector<BenchState> g = bench_grid(model);
    model_allocations = 0;
    // The whole grid is used, two-phase states included, with the volume taken from the grid and
    // not solved for in the timed loop.
    for (auto _ : state)
        for (const BenchState &p : g)
            COUNTED(benchmark::DoNotOptimize(sound_speed(model, p.tr, p.vr, p.pr)));
    report(state, (double)g.size());
}
BENCHMARK_CAPTURE(BM_sound_speed, water, &BENCH_WATER);
BENCHMARK_CAPTURE(BM_sound_speed, r134a, &BENCH_R134A);

BENCHMARK_MAIN();
