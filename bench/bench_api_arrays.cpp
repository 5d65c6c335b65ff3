// The library's array call for (P, h) on 100,000 points: the C++ side of
// bench/python_state_ph.py, which times the Python module on the same points.
#include "api/quarn/quarn.h"
#include <benchmark/benchmark.h>
#include <vector>

// The 20 states of bench_model's grid (compressed liquid, two-phase, superheated vapour,
// supercritical), given as SI (P, h) through the library and repeated to n points.
static void ph_grid(const quarn::Fluid &f, size_t n, std::vector<double> &P,
                    std::vector<double> &h)
{
    quarn::State c = quarn::critical(f);
    auto psat = [&](double tr) { return quarn::saturation_t(f, tr * c.T).liquid.P; };
    std::vector<double> p20, h20;
    for (double tr : {0.45, 0.6, 0.75, 0.9, 0.97}) {
        p20.push_back(2 * psat(tr));
        h20.push_back(quarn::state_tp(f, tr * c.T, p20.back()).h);
    }
    for (double tr : {0.45, 0.6, 0.75, 0.9, 0.97}) {
        p20.push_back(psat(tr));
        h20.push_back(quarn::state_tx(f, tr * c.T, 0.4).h);
    }
    for (double tr : {0.6, 0.8, 0.95, 1.3, 2.5}) {
        p20.push_back(tr < 1 ? 0.5 * psat(tr) : 0.3 * c.P);
        h20.push_back(quarn::state_tp(f, tr * c.T, p20.back()).h);
    }
    for (double tr : {1.02, 1.2, 1.6, 2.5, 4.5}) {
        p20.push_back((tr < 1.5 ? 1.5 : 6.0) * c.P);
        h20.push_back(quarn::state_tp(f, tr * c.T, p20.back()).h);
    }
    P.resize(n);
    h.resize(n);
    for (size_t i = 0; i < n; i++) {
        P[i] = p20[i % p20.size()];
        h[i] = h20[i % h20.size()];
    }
}

static void BM_states_ph_array(benchmark::State &state)
{
    const size_t n = 100000;
    quarn::Fluid f = quarn::load("WATER");
    std::vector<double> P, h;
    ph_grid(f, n, P, h);
    std::vector<std::vector<double>> col(10, std::vector<double>(n));
    quarn::Columns out;
    double **slot[10] = {&out.T, &out.P, &out.v, &out.h, &out.s,
                         &out.x, &out.cp, &out.cv, &out.mu, &out.k};
    for (int i = 0; i < 10; i++)
        *slot[i] = col[i].data();
    for (auto _ : state) {
        quarn::states(f, quarn::Pair::ph, P.data(), h.data(), n, out);
        benchmark::DoNotOptimize(col[0].data());
    }
    state.counters["per_call"] = benchmark::Counter(
        (double)n * (double)state.iterations(),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_states_ph_array)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
