// The tabular methods beside their bases: the build of the tables, and the library's lean
// scalar calls ((T, P) -> v, h, s; (P, h) -> T, x; (P, s) -> T, x; saturation at T ->
// P, volumes) and a full state with the sound speed, over the same 10,000 shuffled states
// of water for every method; and the model's own routines without the library around them.
// Run it pinned to one core (taskset -c 0) for the one-core build time.
#include "api/quarn/quarn.h"
#include "bench/bench_support.h"
#include "model/model.h"
#include "model/tab.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

static const char *const METHODS[4] = {"QUARN", "PR-RACKETT", "QUARN+TABLES",
                                       "PR-RACKETT+TABLES"};
static const int METHOD_IDS[4] = {method_find("QUARN"), method_find("PR-RACKETT"), method_find("QUARN+TABLES"),
                                  method_find("PR-RACKETT+TABLES")};

static quarn::Constants constants_of(const Substance &s)
{
    return {s.Wm, s.Tz, s.Tb, s.Tc, s.Pc, s.Zc, s.Cp, s.Dc, s.Kc};
}

static void BM_tables_build(benchmark::State &state)
{
    const Substance &s = state.range(1) ? BENCH_R134A : BENCH_WATER;
    int method = METHOD_IDS[state.range(0)];
    SubstanceModel m;
    const char *msg = nullptr;
    for (auto _ : state) {
        msg = model_build(m, s, ModelHooks{}, method);
        benchmark::DoNotOptimize(m.h_max);
    }
    if (msg)
        state.SkipWithError(msg);
    state.SetLabel(std::string(METHODS[state.range(0)]) + (state.range(1) ? " R134A" : " WATER"));
}
BENCHMARK(BM_tables_build)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The shuffled states of water (bench_support.h), each by its own method.
using Inputs = ShuffledStates;

// One scalar call a state with the method of range(0), with only the outputs `lean`, or
// every output and the sound speed when range(1) is set.
template <class Call> static void scalar_calls(benchmark::State &state, unsigned lean, Call call)
{
    quarn::Fluid f = quarn::make_fluid("WATER", constants_of(BENCH_WATER),
                                       quarn::Units::english, METHODS[state.range(0)]);
    Inputs in = shuffled_states(f);
    quarn::Options opt;
    opt.outputs = lean;
    if (state.range(1)) {
        opt.outputs = quarn::OUT_ALL;
        opt.sound_speed = true;
    }
    for (auto _ : state)
        for (size_t i = 0; i < in.T.size(); i++)
            benchmark::DoNotOptimize(call(f, in, i, opt));
    bench_per_item(state, "per_state", (double)in.T.size());
    state.SetLabel(std::string(METHODS[state.range(0)]) + (state.range(1) ? " full" : " lean"));
}

static void BM_tab_tp(benchmark::State &state)
{
    scalar_calls(state, quarn::OUT_V | quarn::OUT_H | quarn::OUT_S,
                 [](const quarn::Fluid &f, const Inputs &in, size_t i, const quarn::Options &o) {
                     return quarn::state_tp(f, in.T[i], in.P[i], o);
                 });
}
BENCHMARK(BM_tab_tp)->ArgsProduct({{0, 1, 2, 3}, {0, 1}});

static void BM_tab_ph(benchmark::State &state)
{
    scalar_calls(state, quarn::OUT_T | quarn::OUT_X,
                 [](const quarn::Fluid &f, const Inputs &in, size_t i, const quarn::Options &o) {
                     return quarn::state_ph(f, in.P[i], in.h[i], o);
                 });
}
BENCHMARK(BM_tab_ph)->ArgsProduct({{0, 1, 2, 3}, {0}});

static void BM_tab_ps(benchmark::State &state)
{
    scalar_calls(state, quarn::OUT_T | quarn::OUT_X,
                 [](const quarn::Fluid &f, const Inputs &in, size_t i, const quarn::Options &o) {
                     return quarn::state_ps(f, in.P[i], in.s[i], o);
                 });
}
BENCHMARK(BM_tab_ps)->ArgsProduct({{0, 1, 2, 3}, {0}});

static void BM_tab_saturation_t(benchmark::State &state)
{
    scalar_calls(state, quarn::OUT_P | quarn::OUT_V,
                 [](const quarn::Fluid &f, const Inputs &in, size_t i, const quarn::Options &o) {
                     return quarn::saturation_t(f, in.Tsat[i], o);
                 });
}
BENCHMARK(BM_tab_saturation_t)->ArgsProduct({{0, 1, 2, 3}, {0}});

// The model's routines on the reduced states of the same inputs: (T, P) -> v, h, s and
// (P, h) -> T, x, each call with a view of its own as the library's scalar calls have.
static void BM_tab_model(benchmark::State &state)
{
    int k = (int)state.range(0);
    SubstanceModel m;
    if (const char *msg = model_build(m, BENCH_WATER, ModelHooks{}, METHOD_IDS[k])) {
        state.SkipWithError(msg);
        return;
    }
    quarn::Fluid f = quarn::make_fluid("WATER", constants_of(BENCH_WATER),
                                       quarn::Units::english, METHODS[k]);
    Inputs in = shuffled_states(f);
    std::vector<BenchState> g;
    for (size_t i = 0; i < in.T.size(); i++) {
        double tr = (in.T[i] * 1.8) / m.tc_abs, pr = in.P[i] / 6894.757 / m.Pc;
        double v = volume_tp(m, tr, pr), h, s, x;
        caloric_tvp_d(m, tr, v, pr, &h, &s, &x);
        g.push_back({tr, pr, v, h, s});
    }
    bool ph = state.range(1) != 0;
    for (auto _ : state)
        for (const BenchState &p : g) {
            if (ph) {
                double tr, vr, x;
                state_ph_d(m, p.pr, p.h, &tr, &vr, &x, nullptr);
                benchmark::DoNotOptimize(tr);
            } else {
                ModelEval e(m);
                double v = volume_tp(e, p.tr, p.pr), h, s, x;
                caloric_tvp_d(e, p.tr, v, p.pr, &h, &s, &x);
                benchmark::DoNotOptimize(h);
            }
        }
    bench_per_item(state, "per_state", (double)g.size());
    state.SetLabel(std::string(METHODS[k]) + (ph ? " (P, h) -> T, v, x" : " (T, P) -> v, h, s"));
}
BENCHMARK(BM_tab_model)->ArgsProduct({{0, 1, 2, 3}, {0, 1}});

BENCHMARK_MAIN();
