// The heaviest chart: every data file and QUARN.PLT of the Mollier chart for water.
#include "model/model.h"
#include "plots/plots.h"
#include "shell/shell.h"
#include "shell/units.h"
#include "substance/substance.h"
#include "ui/crt.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

static std::string dir;

static bool bench_setup(const char *name)
{
    if (dir.empty()) {
        char tmpl[] = "/tmp/quarn-bench-XXXXXX";
        if (!mkdtemp(tmpl) || chdir(tmpl) != 0)
            return false;
        dir = tmpl;
    }
    crt_headless();   // the progress bars go to the cell array, not to the terminal
    batch_mode = true;
    units.si = false;
    unitset();
    Substance w = {};
    snprintf(w.name, sizeof w.name, "%s", name);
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

static void write_mollier()
{
    plot_prepare(5);
    bool ok = plot_write_cri() && plot_write_sat() && plot_write_psb() && plot_write_pcr() &&
              plot_write_psh() && plot_write_tsb() && plot_write_tcr() && plot_write_tsh() &&
              plot_write_plt();
    if (!ok)
        abort();
}

static void BM_MollierChartWater(benchmark::State &state)
{
    if (!bench_setup("WATER")) {
        state.SkipWithError("water model failed");
        return;
    }
    for (auto _ : state) {
        write_mollier();
        benchmark::DoNotOptimize(plot.curve_count);
    }
}
BENCHMARK(BM_MollierChartWater)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!dir.empty()) {
        static const char *const files[] = {"QUARN.CRI", "QUARN.SAT", "QUARN.PSB",
                                            "QUARN.PCR", "QUARN.PSH", "QUARN.TSB",
                                            "QUARN.TCR", "QUARN.TSH", "QUARN.PLT"};
        for (const char *f : files)
            remove(f);
        if (chdir("/") == 0)
            rmdir(dir.c_str());
    }
    return 0;
}
