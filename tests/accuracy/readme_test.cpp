// The README's accuracy table is what the report prints for the bundled files.
#include "support.h"
#include "tests/support/scratch.h"

static const char BEGIN[] = "<!-- accuracy table: build/quarn-accuracy --table -->\n";
static const char END[] = "<!-- end of accuracy table -->";

TEST(Readme, TheAccuracyTableIsWhatTheReportPrints)
{
    std::string readme = read_file(std::string(QUARN_SOURCE_DIR) + "/README.md");
    size_t a = readme.find(BEGIN), b = readme.find(END);
    ASSERT_NE(a, std::string::npos) << "README.md lacks the line " << BEGIN;
    ASSERT_NE(b, std::string::npos) << "README.md lacks the line " << END;
    a += strlen(BEGIN);
    ASSERT_LT(a, b);

    RefData data;
    std::string error;
    ASSERT_TRUE(refdata_read(bundled(REF_BUNDLED), &data, &error)) << error;
    std::vector<AccuracyReport> reports;
    for (const std::string &name : refdata_substances(data)) {
        quarn::Fluid f = bundled_fluid(name.c_str());
        AccuracyReport r;
        ASSERT_TRUE(accuracy_compute(f, data, &r, &error)) << error;
        reports.push_back(r);
    }
    EXPECT_EQ(reports.size(), 21u);
    EXPECT_EQ(readme.substr(a, b - a), accuracy_table(reports))
        << "the figures have changed: put the output of build/quarn-accuracy --table into "
           "README.md between its two marker lines";
}
