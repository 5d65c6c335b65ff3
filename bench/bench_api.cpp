// The library against the program's own routines: building a fluid, a (P, h) state, and
// many fluids on several threads at once.
#include "api/quarn/quarn.h"
#include "bench/bench_support.h"
#include "database/database.h"
#include "model/model.h"
#include "model/unit_factors.h"
#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <thread>
#include <vector>

static const Substance &WATER = BENCH_WATER;

static quarn::Constants constants_of(const Substance &s)
{
    return {s.Wm, s.Tz, s.Tb, s.Tc, s.Pc, s.Zc, s.Cp, s.Dc, s.Kc};
}

static void BM_build_program(benchmark::State &state)
{
    static SubstanceModel m;
    for (auto _ : state)
        benchmark::DoNotOptimize(model_build(m, WATER));
}
BENCHMARK(BM_build_program);

static void BM_build_api(benchmark::State &state)
{
    quarn::Constants c = constants_of(WATER);
    for (auto _ : state)
        benchmark::DoNotOptimize(quarn::make_fluid("WATER", c, quarn::Units::english, "QUARN"));
}
BENCHMARK(BM_build_api);

// Loading a bundled substance by its name, CAS number or common name (range 0: 0, 1, 2:
// water, water, carbon dioxide), with either method (range 1), beside building the same
// fluid from its constants (range 2): the database is parsed once per process, so what a
// load adds to the build is finding the file and seeing that it has not changed.
static void BM_load_api(benchmark::State &state)
{
    const std::string db = QUARN_DATA_DIR "/QUARN.DAT";
    const char *const keys[] = {"WATER", "7732-18-5", "carbon dioxide"};
    const char *key = keys[state.range(0)];
    std::string method = state.range(1) ? "PR-RACKETT" : "QUARN";
    if (state.range(2)) {
        quarn::Fluid f = quarn::load(key, db, method);
        quarn::Constants c = quarn::constants(f, quarn::Units::english);
        std::string name = quarn::name(f);
        for (auto _ : state)
            benchmark::DoNotOptimize(quarn::make_fluid(name, c, quarn::Units::english, method));
    } else {
        for (auto _ : state)
            benchmark::DoNotOptimize(quarn::load(key, db, method));
    }
}
BENCHMARK(BM_load_api)
    ->ArgNames({"by", "pr_rackett", "from_constants"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {0, 1}});

// A (P, h) state, reduced.
struct Point { double pr, h; };

// The grid in SI base units, as a caller of the library gives it.
static void si_points(const SubstanceModel &m, std::vector<double> *P, std::vector<double> *h)
{
    for (const BenchState &p : bench_grid(m)) {
        P->push_back(units_show_p(m, unit_factors[1], p.pr) * 1e5);
        h->push_back(units_show_h(m, unit_factors[1], p.h) * 1e3);
    }
}

// What the P and H screen computes for one line typed in SI: the entry conversions, the
// state, then Cp, Cv and transport. Its reduced inputs are the library's to the bit.
static void BM_state_ph_program(benchmark::State &state)
{
    static SubstanceModel m;
    model_build(m, WATER);
    std::vector<double> P, h;
    si_points(m, &P, &h);
    const float *si = unit_factors[1];
    std::vector<Point> g;
    for (size_t i = 0; i < P.size(); i++)
        g.push_back({(float)units_enter_p(m, si, (float)(P[i] / 1e5)),
                     (float)units_enter_h(m, si, (float)(h[i] / 1e3))});
    for (auto _ : state)
        for (const Point &p : g) {
            float tr, vr, x, s, cp, cv, d, k;
            state_ph(m, p.pr, p.h, &tr, &vr, &x, &s);
            transport_tvp(m, tr, vr, p.pr, &cp, &cv, &d, &k);
            benchmark::DoNotOptimize(k);
        }
    bench_per_item(state, "per_state", (double)g.size());
}
BENCHMARK(BM_state_ph_program);

// The same points through the library, in SI, one call each and as one array call.
static void BM_state_ph_api(benchmark::State &state)
{
    quarn::Fluid f =
        quarn::make_fluid("WATER", constants_of(WATER), quarn::Units::english, "QUARN");
    static SubstanceModel m;
    model_build(m, WATER);
    std::vector<double> P, h;
    si_points(m, &P, &h);
    bool array = state.range(0);
    std::vector<double> T(P.size());
    quarn::Columns out;
    out.T = T.data();
    for (auto _ : state) {
        if (array) {
            quarn::states(f, quarn::Pair::ph, P.data(), h.data(), P.size(), out);
        } else {
            for (size_t i = 0; i < P.size(); i++)
                benchmark::DoNotOptimize(quarn::state_ph(f, P[i], h[i]));
        }
        benchmark::ClobberMemory();
    }
    bench_per_item(state, "per_state", (double)P.size());
}
BENCHMARK(BM_state_ph_api)->ArgName("array")->Arg(0)->Arg(1);

// The shuffled states of water (bench_support.h), by the program's own method.
using Inputs = ShuffledStates;
static const Inputs &water_inputs()
{
    static const Inputs in = shuffled_states(
        quarn::make_fluid("WATER", constants_of(WATER), quarn::Units::english, "QUARN"));
    return in;
}

// One scalar call a state of water_inputs, with either method (range 1), everything or
// only the outputs `fewer` (range 0), as the label says.
template <class Call> static void scalar_calls(benchmark::State &state, unsigned fewer, Call call)
{
    quarn::Fluid f = quarn::make_fluid("WATER", constants_of(WATER), quarn::Units::english,
                                       state.range(1) ? "PR-RACKETT" : "QUARN");
    const Inputs &in = water_inputs();
    quarn::Options opt;
    if (state.range(0))
        opt.outputs = fewer;
    for (auto _ : state)
        for (size_t i = 0; i < in.T.size(); i++)
            benchmark::DoNotOptimize(call(f, in, i, opt));
    bench_per_item(state, "per_state", (double)in.T.size());
}

static void BM_tp_api(benchmark::State &state)
{
    scalar_calls(state, quarn::OUT_V | quarn::OUT_H | quarn::OUT_S,
                 [](const quarn::Fluid &f, const Inputs &in, size_t i, const quarn::Options &o) {
                     return quarn::state_tp(f, in.T[i], in.P[i], o);
                 });
}
BENCHMARK(BM_tp_api)->ArgNames({"v_h_s_only", "pr_rackett"})->ArgsProduct({{0, 1}, {0, 1}});

static void BM_ph_api(benchmark::State &state)
{
    scalar_calls(state, quarn::OUT_T | quarn::OUT_X,
                 [](const quarn::Fluid &f, const Inputs &in, size_t i, const quarn::Options &o) {
                     return quarn::state_ph(f, in.P[i], in.h[i], o);
                 });
}
BENCHMARK(BM_ph_api)->ArgNames({"T_x_only", "pr_rackett"})->ArgsProduct({{0, 1}, {0, 1}});

// The model's own (P, h) solve on the same states, without the library around it.
static void BM_ph_model(benchmark::State &state)
{
    static SubstanceModel m;
    model_build(m, WATER);
    const Inputs &in = water_inputs();
    const float *si = unit_factors[1];
    std::vector<Point> g;
    for (size_t i = 0; i < in.P.size(); i++)
        g.push_back({(float)units_enter_p(m, si, (float)(in.P[i] / 1e5)),
                     (float)units_enter_h(m, si, (float)(in.h[i] / 1e3))});
    for (auto _ : state)
        for (const Point &p : g) {
            float tr, vr, x, s;
            state_ph(m, p.pr, p.h, &tr, &vr, &x, &s);
            benchmark::DoNotOptimize(tr);
        }
    bench_per_item(state, "per_state", (double)g.size());
}
BENCHMARK(BM_ph_model);

static void BM_saturation_t_api(benchmark::State &state)
{
    scalar_calls(state, quarn::OUT_P | quarn::OUT_V,
                 [](const quarn::Fluid &f, const Inputs &in, size_t i, const quarn::Options &o) {
                     return quarn::saturation_t(f, in.Tsat[i], o);
                 });
}
BENCHMARK(BM_saturation_t_api)->ArgNames({"P_v_only", "pr_rackett"})->ArgsProduct({{0, 1}, {0, 1}});

// 1,000 fluids (the bundled substances with their critical temperature moved a little),
// each built and evaluated on 1,000 (T, P) states over its range, spread over the threads.
static std::vector<quarn::Constants> recipes()
{
    const std::string db = QUARN_DATA_DIR "/QUARN.DAT";
    std::vector<quarn::Constants> base;
    for (const std::string &n : quarn::substances(db))
        base.push_back(quarn::constants(quarn::load(n, db, "QUARN"), quarn::Units::english));
    std::vector<quarn::Constants> out;
    for (int i = 0; out.size() < 1000; i++) {
        quarn::Constants c = base[i % base.size()];
        c.Tc += 0.1 * (i / base.size());
        out.push_back(c);
    }
    return out;
}

static void evaluate(const quarn::Constants &c, std::vector<double> &T, std::vector<double> &P,
                     std::vector<double> &h)
{
    quarn::Fluid f = quarn::make_fluid("F", c, quarn::Units::english, "QUARN");
    quarn::Limits lim = quarn::limits(f);
    const int N = 1000, ROWS = 40;
    for (int i = 0; i < N; i++) {
        T[i] = lim.T_min + (lim.T_max - lim.T_min) * (i / ROWS) / (N / ROWS - 1);
        P[i] = lim.P_min * std::pow(lim.P_max / lim.P_min, (double)(i % ROWS) / (ROWS - 1));
    }
    quarn::Columns out;
    out.h = h.data();
    quarn::states(f, quarn::Pair::tp, T.data(), P.data(), N, out);
}

static void BM_many_fluids(benchmark::State &state)
{
    static const std::vector<quarn::Constants> jobs = recipes();
    const int threads = (int)state.range(0);
    for (auto _ : state) {
        // Each thread takes the next fluid when it is done with one.
        std::atomic<size_t> next{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; t++)
            pool.emplace_back([&next] {
                std::vector<double> T(1000), P(1000), h(1000);
                for (size_t i; (i = next++) < jobs.size();)
                    evaluate(jobs[i], T, P, h);
            });
        for (std::thread &th : pool)
            th.join();
    }
    state.counters["states_per_s"] =
        benchmark::Counter(1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_many_fluids)->ArgName("threads")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
