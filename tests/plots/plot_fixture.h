// A water model in a scratch directory, with stand-ins for the plotting programs.
#pragma once
#include "model/model.h"
#include "plots/plots.h"
#include "shell/shell.h"
#include "services/units.h"
#include "substance/substance.h"
#include "tests/support/scratch.h"
#include "ui/crt.h"
#include "ui/run.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

inline Substance plot_water()
{
    Substance w = {};
    snprintf(w.name, sizeof w.name, "WATER");
    w.Wm = 18.016f;
    w.Tz = 32.0f;
    w.Tb = 212.0f;
    w.Tc = 705.4f;
    w.Pc = 3200.0f;
    w.Zc = 0.229f;
    w.Cp = 0.444f;
    w.Dc = 0.0945f;
    w.Kc = 0.27f;
    return w;
}

inline std::vector<std::string> plot_lines(const std::string &text)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos) {
            out.push_back(text.substr(at));
            break;
        }
        out.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    return out;
}

inline std::vector<std::string> plot_file_lines(const char *name)
{
    return plot_lines(read_file(name));
}

struct PlotPoint {
    double x, y;
    bool separator;
};

inline std::vector<PlotPoint> plot_points(const char *name)
{
    std::vector<PlotPoint> pts;
    for (const std::string &l : plot_file_lines(name)) {
        PlotPoint p = {0, 0, false};
        if (sscanf(l.c_str(), "%lf %lf", &p.x, &p.y) != 2)
            ADD_FAILURE() << name << ": bad line '" << l << "'";
        p.separator = l == "-999 -999";
        pts.push_back(p);
    }
    return pts;
}

// A value read back from a file against the float that was written: the same %G text.
inline bool same_g(double read, double written)
{
    char a[32], b[32];
    snprintf(a, sizeof a, "%G", read);
    snprintf(b, sizeof b, "%G", written);
    return std::string(a) == b;
}

// Writes an executable shell script that records its argument count and arguments, one
// call per line: name|argc|arg1|...
inline void plot_stand_in(const std::string &dir, const std::string &name,
                          const std::string &record, const std::string &extra = "")
{
    std::string script = "#!/bin/sh\n"
                         "printf '%s|%s' '" + name + "' \"$#\" >> '" + record + "'\n"
                         "for a in \"$@\"; do printf '|%s' \"$a\" >> '" + record + "'; done\n"
                         "printf '\\n' >> '" + record + "'\n" + extra + "exit 0\n";
    std::string path = dir + "/" + name;
    write_file(path, script);
    chmod(path.c_str(), 0755);
}

struct PlotFixture : ::testing::Test {
    Scratch *scratch = nullptr;
    std::string bin, record;
    PathGuard path;

    void SetUp() override
    {
        scratch = new Scratch;
        crt_headless();
        batch_mode = true;
        batch = BatchCommands{};
        units.si = false;
        unitset();
        selected = plot_water();
        ASSERT_EQ(model_build(selected), nullptr);
        bin = scratch->path("bin");
        mkdir(bin.c_str(), 0755);
        record = scratch->path("calls.txt");
        plot_stand_in(bin, "kurvo", record,
                      // The real program writes its binary output to the last file named.
                      "case \"$1\" in *BINARY*) [ -e KURVO.OUT ] && echo stale >> '" +
                          record + "'; echo data > KURVO.OUT;; esac\n");
        plot_stand_in(bin, "penrast", record,
                      "[ -e KURVO.OUT ] && echo have-output >> '" + record + "'\n");
        plot_stand_in(bin, "limor", record);
        path.set(path_with(bin));
        run_program_dir = bin.c_str();   // the stand-ins, not the real programs beside us
    }

    void TearDown() override
    {
        run_program_dir = nullptr;
        path.restore();
        units.si = false;
        unitset();
        batch_mode = true;
        batch = BatchCommands{};
        delete scratch;
    }

    void use_si()
    {
        units.si = true;
        unitset();
    }

    std::vector<std::string> calls() { return plot_lines(read_file(record)); }

    // The absolute path showplot hands over: the scratch directory's real name.
    std::string plt_path()
    {
        char buf[4096];
        char *r = realpath("QUARN.PLT", buf);
        return r ? std::string(r) : std::string();
    }

    // One chart as a batch job makes it: data files, QUARN.PLT, then the plotter (here
    // the stand-in) for the screen.
    void run_chart(int type)
    {
        batch.plot_type = type;
        batch.plot_device = 1;
        makeplot();
    }
};
