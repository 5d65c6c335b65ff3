// The bundled database: well formed, and every record initialises.
#include "database/database.h"
#include "services/selection.h"
#include "substances.h"
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

TEST(Database, IsWrittenInTheProgramsOwnFormat)
{
    std::vector<std::string> lines = file_lines(QUARN_SOURCE_DIR "/data/QUARN.DAT");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "               Wm    Tz   Tb   Tc   Pc   Zc    Cp      Dc       Kc\n");
    std::vector<DataLine> recs = bundled_records();
    EXPECT_EQ(recs.size() + 1, lines.size());   // nothing but the heading is passed over
    EXPECT_GE(recs.size(), 40u);
    std::string last;
    for (const DataLine &r : recs) {
        const Substance &s = r.s;
        char again[256];
        std::snprintf(again, sizeof again,
                      "%-12s %5.1f %4.0f %4.0f %4.0f %4.0f %5.3f %5.3f %8.5f %8.5f\n", s.name,
                      s.Wm, s.Tz, s.Tb, s.Tc, s.Pc, s.Zc, s.Cp, s.Dc, s.Kc);
        EXPECT_EQ(r.text, again) << "a rewrite would change this record";
        size_t n = std::strlen(s.name);
        EXPECT_GE(n, 1u);
        EXPECT_LE(n, 12u);
        for (size_t i = 0; i < n; i++)
            EXPECT_FALSE(s.name[i] >= 'a' && s.name[i] <= 'z') << s.name;
        EXPECT_LT(last, std::string(s.name)) << "sorted, without duplicates";
        last = s.name;
    }
}

TEST(Database, HoldsTheCommonSubstances)
{
    std::set<std::string> names;
    for (const DataLine &r : bundled_records())
        names.insert(r.s.name);
    for (const char *want :
         {"WATER", "AMMONIA", "CO2", "NITROGEN", "OXYGEN", "ARGON", "HYDROGEN", "METHANE",
          "ETHANE", "PROPANE", "N-BUTANE", "N-PENTANE", "N-HEXANE", "N-HEPTANE", "N-OCTANE",
          "R11", "R12", "R22", "R32", "R123", "R134A", "R152A", "METHANOL", "ETHANOL",
          "BENZENE", "TOLUENE"})
        EXPECT_EQ(names.count(want), 1u) << want;
}

TEST(Database, EveryRecordInitialises)
{
    int raised = 0;
    for (const DataLine &r : bundled_records()) {
        const Substance &s = r.s;
        const char *msg = build_bare(s);
        EXPECT_EQ(std::string(msg ? msg : "ok"), "ok") << s.name;
        if (model_ready == 0)
            continue;
        double tb = reduced_tb(s);
        EXPECT_LE(model.tr_min, dmin(tb, model.tz_red)) << s.name;
        raised += model.tr_min > (float)(1.0 / 3.0);
        // the fitted curve passes 1 atm at the boiling point
        EXPECT_NEAR(sat_pressure(model, tb) * s.Pc, 14.696, 0.02) << s.name;
        // and the reference state is saturated liquid at Tz
        double vz = sat_liquid_volume(model, model.tz_red), pz = sat_pressure(model, model.tz_red);
        EXPECT_NEAR(entropy_tvp(model, model.tz_red, vz, pz), 0, 1e-5) << s.name;
    }
    // the alcohols and n-decane need a raised lower limit: the walk covers that path too
    EXPECT_GE(raised, 2);
}

TEST(Database, WaterIsReferencedToTheIcePoint)
{
    for (const DataLine &r : bundled_records())
        if (std::strcmp(r.s.name, "WATER") == 0) {
            EXPECT_EQ(r.s.Tz, 32);
            ASSERT_EQ(build_bare(r.s), nullptr);
            // saturation pressure at 32 F and 212 F, psia
            double tc = model.tc_abs;
            EXPECT_NEAR(sat_pressure(model, 491.67 / tc) * r.s.Pc, 0.0887, 0.003);
            EXPECT_NEAR(sat_pressure(model, 671.67 / tc) * r.s.Pc, 14.696, 0.02);
            return;
        }
    FAIL() << "no WATER record";
}

// Every record with every method the program has: each one builds, and its fitted curve
// gives a finite pressure below the critical one at the boiling point.
class DatabaseMethod : public testing::TestWithParam<int> {};

TEST_P(DatabaseMethod, EveryRecordInitialises)
{
    const int method = GetParam();
    std::vector<DataLine> recs = bundled_records();
    ASSERT_GE(recs.size(), 400u);
    auto m = std::make_unique<SubstanceModel>();
    const char *first = model_build(*m, recs[0].s, ModelHooks{}, method);
    // a method this build holds only the placeholder of is not there to test yet
    if (first && std::string(first) == std::string("method ") + method_table[method]->name +
                                           " is not available")
        GTEST_SKIP() << first;
    int failed = 0;
    for (const DataLine &r : recs) {
        const char *msg = model_build(*m, r.s, ModelHooks{}, method);
        EXPECT_EQ(std::string(msg ? msg : "ok"), "ok") << r.s.name;
        if (msg) {
            failed++;
            continue;
        }
        EXPECT_EQ(m->method, method) << r.s.name;
        double p = sat_pressure(*m, reduced_tb(r.s));
        EXPECT_TRUE(std::isfinite(p) && p > 0 && p < 1) << r.s.name << " " << p;
    }
    EXPECT_EQ(failed, 0);
}

INSTANTIATE_TEST_SUITE_P(All, DatabaseMethod, testing::Range(0, (int)method_count()),
                         [](const testing::TestParamInfo<int> &i) {
                             std::string n = method_table[i.param]->name;
                             for (char &c : n)
                                 if (!std::isalnum((unsigned char)c))
                                     c = '_';
                             return n;
                         });
