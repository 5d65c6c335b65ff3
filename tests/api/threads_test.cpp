// Fitted models are values: many substances built and evaluated on several threads at once,
// and two records used in turn on one thread, give bit for bit what each gives alone.
#include "api/quarn/quarn.h"
#include "model/model.h"
#include "tests/support/scratch.h"
#include <cmath>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// The bundled substances, each also with its critical temperature moved a little, so that
// no two jobs build the same fluid.
std::vector<std::pair<std::string, quarn::Constants>> recipes()
{
    const std::string db = QUARN_DATA_DIR "/QUARN.DAT";
    std::vector<std::pair<std::string, quarn::Constants>> out;
    for (const std::string &name : quarn::substances(db)) {
        quarn::Constants c =
            quarn::constants(quarn::load(name, db, "QUARN"), quarn::Units::english);
        out.push_back({name, c});
        c.Tc += 3;
        out.push_back({name, c});
    }
    return out;
}

// Every property of a grid of (T, P) states over the fluid's range, then the (P, h) states
// of the same points, then the saturation states: one flat vector.
std::vector<double> evaluate(const quarn::Fluid &f)
{
    quarn::Limits lim = quarn::limits(f);
    const int N = 7;
    std::vector<double> T, P;
    for (int i = 0; i < N; i++)
        for (int j = 0; j < N; j++) {
            T.push_back(lim.T_min + (lim.T_max - lim.T_min) * i / (N - 1));
            P.push_back(lim.P_min * std::pow(lim.P_max / lim.P_min, (double)j / (N - 1)));
        }
    size_t n = T.size();
    std::vector<double> out(13 * n * 2 + 2 * 13 * N);
    auto columns = [&](size_t at) {
        double *p = out.data() + at;
        quarn::Columns c;
        double **cols[] = {&c.T, &c.P, &c.v, &c.h, &c.s, &c.x, &c.cp, &c.cv, &c.mu, &c.k, &c.z};
        for (size_t k = 0; k < 11; k++)
            *cols[k] = p + k * n;
        return c;
    };
    quarn::Columns tp = columns(0);
    quarn::states(f, quarn::Pair::tp, T.data(), P.data(), n, tp);
    std::vector<double> h(tp.h, tp.h + n);
    quarn::states(f, quarn::Pair::ph, P.data(), h.data(), n, columns(13 * n));
    for (int i = 0; i < N; i++) {
        double Tc = quarn::critical(f).T;
        quarn::Saturation s = quarn::saturation_t(f, lim.T_min + (Tc - lim.T_min) * i / N);
        const double vals[] = {s.liquid.P, s.liquid.v, s.vapour.v, s.liquid.h, s.vapour.h,
                               s.liquid.cp, s.vapour.cp, s.liquid.mu, s.vapour.k};
        std::memcpy(&out[26 * n + 13 * i], vals, sizeof vals);
    }
    return out;
}

bool identical(const std::vector<double> &a, const std::vector<double> &b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0;
}

TEST(Threads, ManySubstancesOnManyThreadsGiveWhatEachGivesAlone)
{
    auto jobs = recipes();
    ASSERT_GE(jobs.size(), 80u);
    std::vector<std::vector<double>> alone;
    for (const auto &j : jobs)
        alone.push_back(
            evaluate(quarn::make_fluid(j.first, j.second, quarn::Units::english, "QUARN")));
    quarn::Fluid shared = quarn::load("WATER", QUARN_DATA_DIR "/QUARN.DAT", "QUARN");
    std::vector<double> shared_alone = evaluate(shared);

    Scratch scratch;                   // no QUARN.DAT here or along PATH: the bundled one
    PathGuard path("/nonexistent");
    const int THREADS = 8;
    std::vector<std::vector<double>> together(jobs.size());
    std::vector<int> shared_ok(THREADS, 0);
    std::vector<std::thread> pool;
    for (int t = 0; t < THREADS; t++)
        pool.emplace_back([&, t] {
            for (size_t i = t; i < jobs.size(); i += THREADS) {
                quarn::Fluid f = quarn::make_fluid(jobs[i].first, jobs[i].second,
                                                   quarn::Units::english, "QUARN");
                together[i] = evaluate(f);
            }
            // one fluid read by every thread at once, and the database looked up from each
            // (its data directory found the first time, by whichever thread asks first)
            shared_ok[t] = identical(evaluate(shared), shared_alone) &&
                           identical(evaluate(quarn::load("WATER", "", "QUARN")), shared_alone);
        });
    for (std::thread &th : pool)
        th.join();
    for (size_t i = 0; i < jobs.size(); i++)
        EXPECT_TRUE(identical(together[i], alone[i])) << jobs[i].first << " job " << i;
    for (int t = 0; t < THREADS; t++)
        EXPECT_TRUE(shared_ok[t]) << "thread " << t;
}

// Loads by name, CAS number and common name on many threads at once, from the bundled
// database (parsed once, then shared) and from one that another thread keeps saving anew
// (each save renamed over the last, as the program saves): every load finds a record of
// the version it read, whole.
TEST(Threads, LoadsByNameWhileTheDatabaseIsSavedAgain)
{
    Scratch scratch;
    const std::string bundled = QUARN_DATA_DIR "/QUARN.DAT";
    // two versions of one database: the same substances in another order, and a record
    // whose constants differ between them
    const std::string water = "WATER          18.0   32  212  705 3200 0.229 0.445 -0.02395 -0.01069\n";
    const std::string a = water + "VERSION        18.0   32  212  705 3200 0.229 0.445 -0.02395 -0.01069\n";
    const std::string b = "VERSION        18.0   32  212  700 3200 0.229 0.445 -0.02395 -0.01069\n" + water;
    write_file("mine.dat", a);
    ASSERT_EQ(quarn::constants(quarn::load("version", "mine.dat", "QUARN"), quarn::Units::english).Tc, 705);
    std::atomic<bool> stop{false};
    std::thread saver([&] {
        for (int i = 0; i < 200; i++) {
            write_file("next.dat", i % 2 ? a : b);
            std::rename("next.dat", "mine.dat");
        }
        stop = true;
    });
    const int THREADS = 6;
    std::vector<int> bad(THREADS, 0), done(THREADS, 0);
    std::vector<std::thread> pool;
    for (int t = 0; t < THREADS; t++)
        pool.emplace_back([&, t] {
            const char *const keys[] = {"WATER", "7732-18-5", "carbon dioxide"};
            const char *const names[] = {"WATER", "WATER", "CO2"};
            while (!stop || done[t] < 30) {
                int k = done[t] % 3;
                bad[t] += quarn::name(quarn::load(keys[k], bundled, "QUARN")) != names[k];
                double tc = quarn::constants(quarn::load("version", "mine.dat", "QUARN"), quarn::Units::english).Tc;
                bad[t] += tc != 705 && tc != 700;
                done[t]++;
            }
        });
    saver.join();
    for (std::thread &th : pool)
        th.join();
    EXPECT_EQ(bad, std::vector<int>(THREADS, 0));
}

// The records themselves, through the model's routines: calls on one record in between calls
// on another change nothing.
TEST(Threads, TwoRecordsSideBySideOnOneThread)
{
    Substance w = {"WATER", 18.0f, 32, 212, 705, 3200, 0.229f, 0.445f, -0.02395f, -0.01069f};
    Substance r = {"R134A", 102.0f, -40, -15, 214, 589, 0.260f, 0.200f, -0.02855f, -0.00786f};
    static SubstanceModel a, b;
    ASSERT_EQ(model_build(a, w), nullptr);
    ASSERT_EQ(model_build(b, r), nullptr);
    auto one = [](const SubstanceModel &m, double tr, double pr) {
        float t, v, x, s;
        double vr = volume_tp(m, tr, pr);
        state_ph(m, pr, enthalpy_tvp(m, tr, vr, pr), &t, &v, &x, &s);
        return std::vector<double>{vr, t, v, x, s, sound_speed(m, tr, vr, pr)};
    };
    std::vector<std::vector<double>> alone_a, alone_b, mixed_a, mixed_b;
    const double trs[] = {0.5, 0.8, 0.95, 1.2, 2.5}, prs[] = {0.01, 0.3, 1.5};
    for (double tr : trs)
        for (double pr : prs)
            alone_a.push_back(one(a, tr, pr));
    for (double tr : trs)
        for (double pr : prs)
            alone_b.push_back(one(b, tr, pr));
    for (double tr : trs)
        for (double pr : prs) {
            mixed_a.push_back(one(a, tr, pr));
            mixed_b.push_back(one(b, tr, pr));
        }
    EXPECT_EQ(mixed_a, alone_a);
    EXPECT_EQ(mixed_b, alone_b);
    EXPECT_NE(alone_a, alone_b);
}

}   // namespace
