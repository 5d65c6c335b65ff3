// The second method against the reference data: below the figures it was built to beat,
// and quarn-accuracy's choice of method.
#include "support.h"
#include "tests/support/scratch.h"

static std::vector<AccuracyReport> bundled_reports(const std::string &method)
{
    RefData data;
    std::string error;
    std::vector<AccuracyReport> out;
    EXPECT_TRUE(refdata_read(bundled(REF_BUNDLED), &data, &error)) << error;
    EXPECT_TRUE(accuracy_reports(data, {}, bundled("QUARN.DAT"), &out, &error, method))
        << error;
    return out;
}

TEST(Methods, PrRackettIsBelowItsTargetsOnTheReferenceData)
{
    std::vector<AccuracyReport> prr = bundled_reports("PR-RACKETT");
    ASSERT_EQ(prr.size(), 21u);
    EXPECT_EQ(prr[0].method, "PR-RACKETT");
    // The mean over the substances of each one's mean |deviation|, per cent: at or below
    // those of a Peng-Robinson equation given the true acentric factor, and well below
    // the program's own method for the transport properties.
    const double target[REF_PROPERTIES] = {1.6, 10, 3.1, 4.0, 19, 13, 17};
    for (int p = 0; p < REF_PROPERTIES; p++)
        EXPECT_LT(accuracy_mean(prr, p), target[p]) << ref_labels[p];
}

// The single-phase states: the gas's cp follows the molecule's ideal-gas curve and its
// transport Chung's corresponding states, within the figures the method was built to.
TEST(Methods, PrRackettSinglePhaseIsBelowItsTargets)
{
    SpData data;
    std::string error;
    ASSERT_TRUE(spdata_load(bundled(SP_BUNDLED), &data, &error)) << error;
    std::vector<SpReport> prr, own;
    ASSERT_TRUE(sp_reports(data, bundled("QUARN.DAT"), "PR-RACKETT", &prr, &error)) << error;
    ASSERT_TRUE(sp_reports(data, bundled("QUARN.DAT"), "QUARN", &own, &error)) << error;
    const struct { int region, property; double below; } targets[] = {
        {SP_IDEAL_GAS, SP_CP, 5}, {SP_VAPOUR, SP_CP, 6},      {SP_SUPERCRITICAL, SP_CP, 8},
        {SP_VAPOUR, SP_MU, 6},    {SP_SUPERCRITICAL, SP_MU, 12}, {SP_VAPOUR, SP_K, 12},
        {SP_SUPERCRITICAL, SP_K, 15}, {SP_LIQUID, SP_RHO, 3}, {SP_LIQUID, SP_CP, 10}, {SP_LIQUID, SP_MU, 13},
        {SP_LIQUID, SP_K, 15},
    };
    for (const auto &t : targets) {
        EXPECT_LT(sp_mean(prr, t.region, t.property), t.below)
            << sp_region_names[t.region] << " " << sp_labels[t.property];
        EXPECT_LT(sp_mean(prr, t.region, t.property), sp_mean(own, t.region, t.property))
            << sp_region_names[t.region] << " " << sp_labels[t.property];
    }
}

TEST(Methods, PrRackettIsNoWorseThanTheProgramsMethodForAnySubstance)
{
    std::vector<AccuracyReport> prr = bundled_reports("PR-RACKETT");
    std::vector<AccuracyReport> own = bundled_reports("");
    ASSERT_EQ(prr.size(), own.size());
    for (size_t i = 0; i < prr.size(); i++) {
        ASSERT_EQ(prr[i].substance, own[i].substance);
        for (int p : {REF_PSAT, REF_VLIQ, REF_VVAP, REF_LATENT}) {
            double a = prr[i].summary[p].mean, b = own[i].summary[p].mean;
            // Two exceptions, bounded: water's vapour pressure, whose steep curve below
            // the boiling point is out of reach of a curve fixed by Tb, Tc and Pc alone,
            // and hydrogen's vapour pressure and latent heat, a quantum fluid's, which
            // Soave's form follows less well (README, "Accuracy and limits").
            const std::string &n = prr[i].substance;
            if (p == REF_PSAT && n == "WATER")
                EXPECT_LT(a, 2.5);
            else if ((p == REF_PSAT || p == REF_LATENT) && n == "HYDROGEN")
                EXPECT_LT(a, b + 1.5);
            else
                EXPECT_LE(a, b) << prr[i].substance << " " << ref_labels[p];
        }
    }
}

TEST(Methods, QuarnAccuracyTakesTheMethodByNameInAnyCase)
{
    Scratch s;
    RunResult r = run_program("quarn-accuracy", {"--method", "pr-rackett", "-u", "SI", "WATER"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "WATER (PR-RACKETT): the model against reference data, SI units");
    RunResult q = run_program("quarn-accuracy", {"-mQuArN", "-u", "SI", "WATER"});
    RunResult plain = run_program("quarn-accuracy", {"-u", "SI", "WATER"});
    EXPECT_EQ(q.status, 0);
    EXPECT_EQ(q.out, plain.out);
    EXPECT_NE(q.out, r.out);

    RunResult t = run_program("quarn-accuracy", {"-t", "--method=PR-Rackett"});
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.out.substr(0, t.out.find('\n')), "Method: PR-RACKETT");
    EXPECT_EQ(t.out.find("QUARN\n"), std::string::npos) << "that method's table alone";
    // the saturation table, then the single-phase one
    SpData sp;
    std::string error;
    std::vector<SpReport> spr;
    ASSERT_TRUE(spdata_load(bundled(SP_BUNDLED), &sp, &error)) << error;
    ASSERT_TRUE(sp_reports(sp, bundled("QUARN.DAT"), "PR-RACKETT", &spr, &error)) << error;
    EXPECT_EQ(t.out.substr(t.out.find('\n') + 1),
              accuracy_method_table(bundled_reports("PR-RACKETT")) + "\n" +
                  sp_method_table(spr));
    // a reference file of one's own brings no single-phase table unless one is named
    RunResult own = run_program("quarn-accuracy",
                                {"-t", "-m", "PR-RACKETT", "-r", bundled(REF_BUNDLED)});
    EXPECT_EQ(own.status, 0);
    EXPECT_EQ(own.out.find("single phase"), std::string::npos);
    RunResult named = run_program("quarn-accuracy", {"-t", "-m", "PR-RACKETT", "-r",
                                                     bundled(REF_BUNDLED), "-s",
                                                     bundled(SP_BUNDLED), "WATER"});
    EXPECT_EQ(named.status, 0);
    EXPECT_NE(named.out.find("| ideal-gas | "), std::string::npos) << named.out;

    RunResult bad = run_program("quarn-accuracy", {"--method", "VDW", "WATER"});
    EXPECT_EQ(bad.status, 2) << "a wrong command line";
    EXPECT_EQ(bad.out,
              "quarn-accuracy: no method named \"VDW\" (the methods are QUARN, PR-RACKETT, QUARN+TABLES, "
              "PR-RACKETT+TABLES)\n"
              "Try 'quarn-accuracy --help' for more information.\n");
    RunResult empty = run_program("quarn-accuracy", {"--method="});
    EXPECT_EQ(empty.status, 2);
}
