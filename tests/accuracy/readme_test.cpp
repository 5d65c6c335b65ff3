// The README's accuracy tables are what the report prints for the bundled files, one for
// each method.
#include "support.h"
#include "tests/support/scratch.h"

static const char END[] = "<!-- end of accuracy table -->";

TEST(Readme, TheAccuracyTablesAreWhatTheReportPrints)
{
    std::string readme = read_file(std::string(QUARN_SOURCE_DIR) + "/README.md");
    RefData data;
    std::string error;
    ASSERT_TRUE(refdata_read(bundled(REF_BUNDLED), &data, &error)) << error;
    for (const std::string &method : quarn::methods()) {
        // a tabular method's figures are its base's, to 1e-5
        if (quarn::method_is_tabular(method))
            continue;
        std::string begin =
            "<!-- accuracy table: build/quarn-accuracy --table --method " + method + " -->\n";
        size_t a = readme.find(begin);
        ASSERT_NE(a, std::string::npos) << "README.md lacks the line " << begin;
        a += begin.size();
        size_t b = readme.find(END, a);
        ASSERT_NE(b, std::string::npos) << "README.md lacks the line " << END;
        std::vector<AccuracyReport> reports;
        for (const std::string &name : refdata_substances(data)) {
            quarn::Fluid f = quarn::load(name, bundled("QUARN.DAT"), method);
            AccuracyReport r;
            ASSERT_TRUE(accuracy_compute(f, data, &r, &error)) << error;
            reports.push_back(r);
        }
        EXPECT_EQ(reports.size(), 21u);
        EXPECT_EQ(readme.substr(a, b - a), accuracy_method_table(reports))
            << "the figures of " << method << " have changed: put its table from "
               "build/quarn-accuracy --table into README.md between its marker lines";
    }
}

// The single-phase tables likewise, one for each method, from the bundled QUARNSP.CSV.
TEST(Readme, TheSinglePhaseTablesAreWhatTheReportPrints)
{
    std::string readme = read_file(std::string(QUARN_SOURCE_DIR) + "/README.md");
    SpData data;
    std::string error;
    ASSERT_TRUE(spdata_load(bundled(SP_BUNDLED), &data, &error)) << error;
    for (const std::string &method : quarn::methods()) {
        if (quarn::method_is_tabular(method))
            continue;   // a tabular method's figures are its base's
        std::string begin = "<!-- single-phase table: build/quarn-accuracy --table --method " +
                            method + " -->\n";
        size_t a = readme.find(begin);
        ASSERT_NE(a, std::string::npos) << "README.md lacks the line " << begin;
        a += begin.size();
        size_t b = readme.find("<!-- end of single-phase table -->", a);
        ASSERT_NE(b, std::string::npos);
        std::vector<SpReport> reports;
        ASSERT_TRUE(sp_reports(data, bundled("QUARN.DAT"), method, &reports, &error)) << error;
        EXPECT_EQ(reports.size(), 21u);
        EXPECT_EQ(readme.substr(a, b - a), sp_method_table(reports))
            << "the single-phase figures of " << method << " have changed";
    }
}
