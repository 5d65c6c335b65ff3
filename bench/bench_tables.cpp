// The long book of tables for water, written once in English and once in SI units.
#include "model/model.h"
#include "reports/reports.h"
#include "services/output.h"
#include "shell/shell.h"
#include "services/units.h"
#include "substance/substance.h"
#include "ui/crt.h"
#include "bench/bench_support.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Times a pair of property books for water, one in English and one in SI units. The set-up
// prepares the scratch directory, batch options and model outside the timed loop; each iteration
// then writes both books to QUARN.OUT and adds up their sizes, which serve as a check that output
// was produced.
static bool bench_setup()
{
    if (!bench_enter_scratch())
        return false;
    crt_headless();   // progress bars and the closing warning go to the cell array
    batch_mode = true;
    batch.table_length = 3;
    channel.printing = false;
    return bench_select_water();
}

static long long book(bool si)
{
    units.si = si;
    unitset();
    table_of_properties();
    struct stat st;
    // A file that cannot be examined counts as 0 bytes, which the size check in the caller then
    // sees.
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
        // C++ leaves open which call runs first; either order gives the same sum, since each sets
        // its own units before writing.
        bytes = book(false) + book(true);
        if (bytes < 100000) {
            state.SkipWithError("the books were not written");
            return;
        }
        crt_headless();
    }
    // Two books an iteration: 80 ms for the pair is shown as 40 ms per book.
    bench_per_item(state, "per_book", 2);
    state.counters["bytes"] = (double)bytes;
}
BENCHMARK(BM_LongBookWaterBothUnits)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench_leave_scratch({"QUARN.OUT"});
    return 0;
}
