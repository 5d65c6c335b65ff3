// The long book of tables for water, written once in English and once in SI units.
#include "model/model.h"
#include "reports/reports.h"
#include "shell/output.h"
#include "shell/shell.h"
#include "shell/units.h"
#include "substance/substance.h"
#include "ui/crt.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

static std::string dir;

static bool bench_setup()
{
    if (dir.empty()) {
        char tmpl[] = "/tmp/quarn-bench-XXXXXX";
        if (!mkdtemp(tmpl) || chdir(tmpl) != 0)
            return false;
        dir = tmpl;
    }
    crt_headless();   // progress bars and the closing warning go to the cell array
    batch_mode = true;
    batch.table_length = 3;
    channel.printing = false;
    Substance w = {};
    snprintf(w.name, sizeof w.name, "WATER");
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

static long long book(bool si)
{
    units.si = si;
    unitset();
    table_of_properties();
    struct stat st;
    return stat("QUARN.OUT", &st) == 0 ? (long long)st.st_size : 0;
}

static void BM_LongBookWaterBothUnits(benchmark::State &state)
{
    if (!bench_setup()) {
        state.SkipWithError("water model failed");
        return;
    }
    long long bytes = 0;
    for (auto _ : state) {
        bytes = book(false) + book(true);
        if (bytes < 100000) {
            state.SkipWithError("the books were not written");
            return;
        }
        crt_headless();
    }
    state.counters["per_book"] = benchmark::Counter(
        2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["bytes"] = (double)bytes;
}
BENCHMARK(BM_LongBookWaterBothUnits)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!dir.empty()) {
        remove("QUARN.OUT");
        if (chdir("/") == 0)
            rmdir(dir.c_str());
    }
    return 0;
}
