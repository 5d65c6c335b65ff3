// The library against the program's own routines: building a fluid, a (P, h) state, and
// many fluids on several threads at once.
#include "api/quarn/quarn.h"
#include "database/database.h"
#include "model/model.h"
#include "model/unit_factors.h"
#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <thread>
#include <vector>

static const Substance WATER = {"WATER", 18.0f, 32, 212, 705, 3200, 0.229f, 0.445f, -0.02395f,
                                -0.01069f};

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
        benchmark::DoNotOptimize(quarn::make_fluid("WATER", c, quarn::Units::english));
}
BENCHMARK(BM_build_api);

// The (P, h) points of bench_model's grid: compressed liquid, two-phase, superheated vapour
// and supercritical, five each, reduced.
struct Point { double pr, h; };
static std::vector<Point> grid(const SubstanceModel &m)
{
    std::vector<Point> g;
    auto add = [&](double tr, double pr, double v) {
        g.push_back({pr, enthalpy_tvp(m, tr, v, pr)});
    };
    for (double tr : {0.45, 0.6, 0.75, 0.9, 0.97}) {
        double pr = 2 * sat_pressure(m, tr);
        add(tr, pr, volume_tp(m, tr, pr));
    }
    for (double tr : {0.45, 0.6, 0.75, 0.9, 0.97}) {
        double vl = sat_liquid_volume(m, tr), vv = sat_vapour_volume(m, tr);
        float h, s, q;
        caloric_tvp(m, tr, vl + 0.4 * (vv - vl), sat_pressure(m, tr), &h, &s, &q);
        g.push_back({sat_pressure(m, tr), h});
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

// The grid in SI base units, as a caller of the library gives it.
static void si_points(const SubstanceModel &m, std::vector<double> *P, std::vector<double> *h)
{
    for (const Point &p : grid(m)) {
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
    state.counters["per_state"] = benchmark::Counter(
        (double)g.size(), benchmark::Counter::kIsIterationInvariantRate |
                              benchmark::Counter::kInvert);
}
BENCHMARK(BM_state_ph_program);

// The same points through the library, in SI, one call each and as one array call.
static void BM_state_ph_api(benchmark::State &state)
{
    quarn::Fluid f = quarn::make_fluid("WATER", constants_of(WATER), quarn::Units::english);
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
    state.counters["per_state"] = benchmark::Counter(
        (double)P.size(), benchmark::Counter::kIsIterationInvariantRate |
                              benchmark::Counter::kInvert);
}
BENCHMARK(BM_state_ph_api)->ArgName("array")->Arg(0)->Arg(1);

// 10,000 (T, P) states of water over its range, shuffled so that no two neighbours share
// a temperature: liquid, vapour and supercritical, in SI, with the (P, h) and saturation
// inputs of the same states.
struct Inputs {
    std::vector<double> T, P, h, Tsat;
};
static const Inputs &water_inputs()
{
    static const Inputs in = [] {
        quarn::Fluid f =
            quarn::make_fluid("WATER", constants_of(WATER), quarn::Units::english);
        quarn::Limits lim = quarn::limits(f);
        double Tc = quarn::critical(f).T;
        Inputs r;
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
            r.Tsat.push_back(lim.T_min + (Tc - lim.T_min) * next());
        }
        return r;
    }();
    return in;
}

static void per_state(benchmark::State &state, size_t n)
{
    state.counters["per_state"] = benchmark::Counter(
        (double)n,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One scalar call a state, everything or only what the label says, with either method.
static void BM_tp_api(benchmark::State &state)
{
    quarn::Fluid f = quarn::make_fluid("WATER", constants_of(WATER), quarn::Units::english,
                                       state.range(1) ? "PR-RACKETT" : "");
    const Inputs &in = water_inputs();
    quarn::Options opt;
    if (state.range(0))
        opt.outputs = quarn::OUT_V | quarn::OUT_H | quarn::OUT_S;
    for (auto _ : state)
        for (size_t i = 0; i < in.T.size(); i++)
            benchmark::DoNotOptimize(quarn::state_tp(f, in.T[i], in.P[i], opt));
    per_state(state, in.T.size());
}
BENCHMARK(BM_tp_api)->ArgNames({"v_h_s_only", "pr_rackett"})->ArgsProduct({{0, 1}, {0, 1}});

static void BM_ph_api(benchmark::State &state)
{
    quarn::Fluid f = quarn::make_fluid("WATER", constants_of(WATER), quarn::Units::english,
                                       state.range(1) ? "PR-RACKETT" : "");
    const Inputs &in = water_inputs();
    quarn::Options opt;
    if (state.range(0))
        opt.outputs = quarn::OUT_T | quarn::OUT_X;
    for (auto _ : state)
        for (size_t i = 0; i < in.T.size(); i++)
            benchmark::DoNotOptimize(quarn::state_ph(f, in.P[i], in.h[i], opt));
    per_state(state, in.T.size());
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
    per_state(state, g.size());
}
BENCHMARK(BM_ph_model);

static void BM_saturation_t_api(benchmark::State &state)
{
    quarn::Fluid f = quarn::make_fluid("WATER", constants_of(WATER), quarn::Units::english,
                                       state.range(1) ? "PR-RACKETT" : "");
    const Inputs &in = water_inputs();
    quarn::Options opt;
    if (state.range(0))
        opt.outputs = quarn::OUT_P | quarn::OUT_V;
    for (auto _ : state)
        for (size_t i = 0; i < in.T.size(); i++)
            benchmark::DoNotOptimize(quarn::saturation_t(f, in.Tsat[i], opt));
    per_state(state, in.T.size());
}
BENCHMARK(BM_saturation_t_api)->ArgNames({"P_v_only", "pr_rackett"})->ArgsProduct({{0, 1}, {0, 1}});

// 1,000 fluids (the bundled substances with their critical temperature moved a little),
// each built and evaluated on 1,000 (T, P) states over its range, spread over the threads.
static std::vector<quarn::Constants> recipes()
{
    const std::string db = QUARN_DATA_DIR "/QUARN.DAT";
    std::vector<quarn::Constants> base;
    for (const std::string &n : quarn::substances(db))
        base.push_back(quarn::constants(quarn::load(n, db), quarn::Units::english));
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
    quarn::Fluid f = quarn::make_fluid("F", c, quarn::Units::english);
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
