// The heaviest chart: every data file and QUARN.PLT of the Mollier chart for water.
#include "model/model.h"
#include "plots/plots.h"
#include "shell/shell.h"
#include "services/units.h"
#include "substance/substance.h"
#include "ui/crt.h"
#include "bench/bench_support.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Times the writing of a full set of chart files for water in English units. The set-up enters the
// scratch directory, sends the screen to the cell array and builds the model; each timed iteration
// then writes the same nine files again, and main removes them once the library has finished.
static bool bench_setup(const char *name)
{
    if (!bench_enter_scratch())
        return false;
    crt_headless();   // the progress bars go to the cell array, not to the terminal
    batch_mode = true;
    units.si = false;
    unitset();
    return bench_select_water(name);
}

static void write_mollier()
{
    plot_prepare(5);
    bool ok = plot_write_cri() && plot_write_sat() && plot_write_psb() && plot_write_pcr() &&
              plot_write_psh() && plot_write_tsb() && plot_write_tcr() && plot_write_tsh() &&
              plot_write_plt();
    // The chain above stops at the first writer that fails, so ending the run here keeps a time
    // for a partial set from being reported.
    if (!ok)
        abort();
}

static void BM_MollierChartWater(benchmark::State &state)
{
    // The library may call this function several times while it settles the iteration count.
    // Repeating the set-up is harmless, since the scratch directory is made only once, and it
    // stays outside the timed loop.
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
    // Every file written has to be named here, because rmdir removes only an empty directory.
    bench_leave_scratch({"QUARN.CRI", "QUARN.SAT", "QUARN.PSB", "QUARN.PCR", "QUARN.PSH",
                         "QUARN.TSB", "QUARN.TCR", "QUARN.TSH", "QUARN.PLT"});
    return 0;
}
