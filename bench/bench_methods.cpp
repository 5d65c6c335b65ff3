// The two estimation methods side by side: building a fluid, and the (P, h) and (P, s)
// states over one grid of every region (compressed liquid, two-phase, vapour,
// supercritical), each method on the states of its own model.
#include "bench/bench_support.h"
#include "model/model.h"
#include <benchmark/benchmark.h>
#include <vector>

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
BENCHMARK_CAPTURE(BM_build, quarn_water, Case{&BENCH_WATER, method_find("QUARN")});
BENCHMARK_CAPTURE(BM_build, prr_water, Case{&BENCH_WATER, method_find("PR-RACKETT")});
BENCHMARK_CAPTURE(BM_build, quarn_r134a, Case{&BENCH_R134A, method_find("QUARN")});
BENCHMARK_CAPTURE(BM_build, prr_r134a, Case{&BENCH_R134A, method_find("PR-RACKETT")});

// Each call gets a view of its own, as the library's scalar calls do. The (P, s) states
// when by_s, else the (P, h) ones.
static void run_states(benchmark::State &state, Case c, bool by_s)
{
    SubstanceModel m;
    if (const char *msg = model_build(m, *c.s, ModelHooks{}, c.method)) {
        state.SkipWithError(msg);
        return;
    }
    std::vector<BenchState> g = bench_grid(m);
    auto solve = by_s ? state_ps_d : state_ph_d;
    double tr, vr, x, other;
    for (auto _ : state)
        for (const BenchState &p : g) {
            solve(m, p.pr, by_s ? p.s : p.h, &tr, &vr, &x, &other);
            benchmark::DoNotOptimize(tr);
        }
    bench_per_item(state, "per_call", (double)g.size());
}

static void BM_state_ph(benchmark::State &state, Case c)
{
    run_states(state, c, false);
}
BENCHMARK_CAPTURE(BM_state_ph, quarn_water, Case{&BENCH_WATER, method_find("QUARN")});
BENCHMARK_CAPTURE(BM_state_ph, prr_water, Case{&BENCH_WATER, method_find("PR-RACKETT")});
BENCHMARK_CAPTURE(BM_state_ph, quarn_r134a, Case{&BENCH_R134A, method_find("QUARN")});
BENCHMARK_CAPTURE(BM_state_ph, prr_r134a, Case{&BENCH_R134A, method_find("PR-RACKETT")});

static void BM_state_ps(benchmark::State &state, Case c)
{
    run_states(state, c, true);
}
BENCHMARK_CAPTURE(BM_state_ps, quarn_water, Case{&BENCH_WATER, method_find("QUARN")});
BENCHMARK_CAPTURE(BM_state_ps, prr_water, Case{&BENCH_WATER, method_find("PR-RACKETT")});
BENCHMARK_CAPTURE(BM_state_ps, quarn_r134a, Case{&BENCH_R134A, method_find("QUARN")});
BENCHMARK_CAPTURE(BM_state_ps, prr_r134a, Case{&BENCH_R134A, method_find("PR-RACKETT")});

BENCHMARK_MAIN();
