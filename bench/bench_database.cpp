// The substance screens over the bundled database: the list scrolled to its end, a name
// selected by its first letters (the model fitted too), and a save of one record.
#include "database/database.h"
#include "model/model.h"
#include "services/services.h"
#include "substance/substance.h"
#include "ui/crt.h"
#include "bench/bench_support.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>

// Drives the substance screens from a queue of prepared keys and times them on a scratch copy of
// the database. A run first copies the file and counts its lines into file_lines, which then tells
// how many filler keys the loading will use up. The keys have to be queued before dbaccess is
// called, and again for the next iteration. The scratch directory is left once, by main, after the
// last benchmark.
static int file_lines;

// The bundled QUARN.DAT copied into the scratch directory; its line count for the loading,
// which polls the keyboard once a line.
static bool bench_database_setup()
{
    if (!bench_enter_scratch())
        return false;
    FILE *in = fopen(QUARN_DATA_DIR "/QUARN.DAT", "r");
    FILE *out = fopen("QUARN.DAT", "w");
    if (!in || !out) {
        if (in)
            fclose(in);
        if (out)
            fclose(out);
        return false;
    }
    char buf[256];
    file_lines = 0;
    // fgets takes at most 255 characters at a time, so the count equals the lines only while each
    // fits the buffer; a line of 300 would count as two.
    while (fgets(buf, sizeof buf, in)) {
        fputs(buf, out);
        file_lines++;
    }
    fclose(in);
    fclose(out);
    crt_headless();
    batch_mode = false;
    return file_lines > 400;
}

static void queue_load_then(const char *typed, std::initializer_list<int> keys)
{
    // One filler key for each poll of the loading: with 450 lines, the 451st key is the first of
    // typed, and the screen gets it instead of the loader.
    for (int i = 0; i < file_lines; i++)
        crt_queue_key('#');
    crt_queue_keys(typed);
    for (int k : keys)
        crt_queue_key(k);
}

static void BM_ListToTheEndAndBack(benchmark::State &state)
{
    if (!bench_database_setup()) {
        state.SkipWithError("no bundled QUARN.DAT");
        return;
    }
    for (auto _ : state) {
        queue_load_then("wat", {KEY_HOME, KEY_END, KEY_ESC});
        dbaccess(0);
    }
    state.counters["records"] = file_lines - 1;
}
BENCHMARK(BM_ListToTheEndAndBack)->Unit(benchmark::kMillisecond);

static void BM_SelectByFirstLetters(benchmark::State &state)
{
    if (!bench_database_setup()) {
        state.SkipWithError("no bundled QUARN.DAT");
        return;
    }
    for (auto _ : state) {
        queue_load_then("/xenon", {KEY_ENTER});
        dbaccess(1);
        // Checked in each iteration, so that landing on another name, or on no fitted model, is
        // not reported as a time.
        if (std::strcmp(selected.name, "XENON") != 0 || !model_ready) {
            state.SkipWithError("XENON was not selected");
            return;
        }
    }
}
BENCHMARK(BM_SelectByFirstLetters)->Unit(benchmark::kMillisecond);

static void BM_SaveOneRecord(benchmark::State &state)
{
    if (!bench_database_setup()) {
        state.SkipWithError("no bundled QUARN.DAT");
        return;
    }
    for (auto _ : state) {
        SubstanceTable t;
        dbload(&t, DB_CAPACITY, " will be removed from database");
        // A copy of the middle record, index 225 of 450, apart from the table passed beside it.
        Substance edited = t.rec[t.count / 2];
        dbsave(&t, edited, true);
    }
}
BENCHMARK(BM_SaveOneRecord)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench_leave_scratch({"QUARN.DAT"});
    return 0;
}
