// Every chart of every bundled substance and of a few odd ones, in both unit systems: no
// crash, no hang and no non-finite number in a data file or in the command file.
#include "tests/plots/plot_fixture.h"
#include <cmath>

// Constants at the corners the validation lets through. ODDSAT has a high Zc and a boiling
// point at 3/4 of Tc; its isotherms near the lowest temperature reach negative pressures.
static const Substance corner_substances[] = {
    {"ODDSAT", 18.0f, 94.4733f, -39.9175f, 100.0f, 7348.0f, 0.3333f, 0.276276f, 10.0f, 10.0f},
    {"COLDLIGHT", 1.0f, -459.485f, -459.522f, -459.3f, 7348.0f, 0.2f, 7.452f, -1e-4f, 10.0f},
    {"HOTHEAVY", 999.0f, 8953.13f, 5815.53f, 9999.0f, 7348.0f, 0.3333f, 0.00746f, 10.0f, -1e-5f},
};

static std::vector<Substance> bundled_substances()
{
    std::vector<Substance> out(std::begin(corner_substances), std::end(corner_substances));
    for (const std::string &line : plot_lines(read_file(QUARN_SOURCE_DIR "/data/QUARN.DAT"))) {
        Substance s;
        if (substance_parse(line.c_str(), &s))
            out.push_back(s);
    }
    return out;
}

// A number in the file that reads back as nan or inf ("NAN", "-INF", "P=INF", ...).
static bool has_non_finite(const std::string &line)
{
    std::string l = line;
    if (!l.empty() && l[0] == 5)
        l = l.substr(1);
    size_t at = 0;
    while (at < l.size()) {
        size_t end = l.find(' ', at);
        if (end == std::string::npos)
            end = l.size();
        std::string tok = l.substr(at, end - at);
        if (tok.rfind("P=", 0) == 0 || tok.rfind("T=", 0) == 0)
            tok = tok.substr(2);
        char *stop = nullptr;
        double v = strtod(tok.c_str(), &stop);
        if (stop != tok.c_str() && !std::isfinite(v))
            return true;
        at = end + 1;
    }
    return false;
}

static const char *const chart_files[9] = {"QUARN.CRI", "QUARN.SAT", "QUARN.PSB",
                                           "QUARN.PCR", "QUARN.PSH", "QUARN.TSB",
                                           "QUARN.TCR", "QUARN.TSH", "QUARN.PLT"};

using PlotSubstances = PlotFixture;

// Every chart of every substance the method fits (all of them for the program's own).
static void every_chart_is_finite(int method)
{
    std::vector<Substance> subs = bundled_substances();
    ASSERT_GE(subs.size(), 43u);
    // No plotter is run: the device table has nothing at this number.
    const int no_device = 12;
    struct MethodGuard {
        int saved = selected_method;
        ~MethodGuard() { selected_method = saved; }
    } guard;
    selected_method = method;
    size_t fitted = 0;
    for (const Substance &sub : subs) {
        selected = sub;
        const char *failure = model_build(selected);
        if (method != method_find("QUARN") && failure)
            continue;   // a substance the method refuses; its message is tested elsewhere
        ASSERT_EQ(failure, nullptr) << sub.name << ": " << failure;
        fitted++;
        for (int si = 0; si <= 1; si++) {
            units.si = si != 0;
            unitset();
            for (int type = 1; type <= 10; type++) {
                SCOPED_TRACE(std::string(sub.name) + (si ? " SI" : " English") + " type " +
                             std::to_string(type));
                for (const char *f : chart_files)
                    remove(f);
                batch.plot_type = type;
                batch.plot_device = no_device;
                makeplot();
                ASSERT_EQ(plot.file, nullptr);
                std::vector<std::string> plt = plot_file_lines("QUARN.PLT");
                ASSERT_FALSE(plt.empty());
                ASSERT_EQ(plt.back(), "!END");
                for (int i = 0; i < 8; i++) {
                    if (!file_exists(chart_files[i]))
                        continue;
                    for (const std::string &l : plot_file_lines(chart_files[i])) {
                        double x = 0, y = 0;
                        ASSERT_EQ(sscanf(l.c_str(), "%lf %lf", &x, &y), 2)
                            << chart_files[i] << ": '" << l << "'";
                        ASSERT_TRUE(std::isfinite(x) && std::isfinite(y))
                            << chart_files[i] << ": " << l;
                    }
                }
                // The substance name line of the trailer is text, not numbers.
                for (size_t i = 0; i + 3 < plt.size(); i++)
                    ASSERT_FALSE(has_non_finite(plt[i])) << "QUARN.PLT line " << i + 1 << ": "
                                                         << plt[i];
                // the chart says which method made it when it is not the program's own
                std::string label = std::string("\x05") + sub.name;
                if (method != method_find("QUARN"))
                    label += std::string(" (") + method_table[method]->name + ")";
                ASSERT_EQ(plt[plt.size() - 3], label);
            }
        }
    }
    EXPECT_GE(fitted, subs.size() - 3);   // the bundled ones at least
}

TEST_F(PlotSubstances, EveryChartOfEveryBundledSubstanceIsFinite)
{
    every_chart_is_finite(method_find("QUARN"));
    EXPECT_FALSE(file_exists(record));
}

TEST_F(PlotSubstances, EveryChartOfTheSecondMethodIsFinite)
{
    every_chart_is_finite(method_find("PR-RACKETT"));
    EXPECT_FALSE(file_exists(record));
}
