// What the plotting programs cannot do they say in one line, and they end with a non-zero
// status, leaving no half-made chart behind.
#include "tests/plotter/plotter_support.h"
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

// Runs kurvo, penrast and limor on input or settings that must fail, and checks the status, the
// single line of output and that no chart is left. The cases are rows of a table: each starts from
// a fresh good chart and plot file, lets its setup function spoil something, then runs the program
// with its own tail and environment. Because a good kurvo run comes first, the failure can be put
// down to what the row changed. A separate test limits the file size to make a write fail halfway
// through a chart.
static void edit_file(const char *name, const std::string &from, const std::string &to)
{
    std::string s = read_file(name);
    // Replaces the first match only. The newlines around "\nSUPPRESS\n" in the table tie the match
    // to a whole line.
    size_t at = s.find(from);
    // Text that isn't there is reported as a failure and nothing is written, so a change in the
    // command file's format can't quietly turn a case into a run on good input.
    ASSERT_NE(at, std::string::npos) << from;
    s.replace(at, from.size(), to);
    write_file(name, s);
}

// setup receives the scratch directory and runs just before the program. env holds NAME=value
// settings separated by newlines, and empty means no changes to the environment.
struct ErrorCase {
    const char *what;
    const char *prog;
    std::function<void(const std::string &dir)> setup;
    std::string tail, env;
    const char *says;        // part of the line
};

static std::vector<ErrorCase> error_cases()
{
    auto none = [](const std::string &) {};
    return {
        {"missing command file", "kurvo", none, "NOBEEP LU=? NOPE.PLT", "", "can't read command file NOPE.PLT"},
        {"not a command file", "kurvo", [](const std::string &) { write_file("QUARN.PLT", "HELLO\n1 2\n"); },
         "NOBEEP LU=? QUARN.PLT", "", "not a plot command file"},
        {"unknown directive", "kurvo", [](const std::string &) { edit_file("QUARN.PLT", "\nSUPPRESS\n", "\nFROBNICATE\n"); },
         "NOBEEP LU=? QUARN.PLT", "", "unknown directive FROBNICATE"},
        {"unknown section", "kurvo", [](const std::string &) { edit_file("QUARN.PLT", "\n!PLOT\n", "\n!PLOT\n!SPIN\n"); },
         "NOBEEP LU=? QUARN.PLT", "", "unknown directive !SPIN"},
        {"bad style line", "kurvo", [](const std::string &) { edit_file("QUARN.PLT", "1 2 1 1 12", "1 2 1 9 12"); },
         "NOBEEP LU=? QUARN.PLT", "", "bad style line"},
        {"command file cut short", "kurvo",
         [](const std::string &) {
             // Everything before NOTITLE stays intact, so kurvo reads valid directives up to the
             // cut and then complains about the range it never got.
             std::string s = read_file("QUARN.PLT");
             write_file("QUARN.PLT", s.substr(0, s.find("NOTITLE")));
         },
         "NOBEEP LU=? QUARN.PLT", "", "no range"},
        {"missing data file", "kurvo", [](const std::string &) { remove("QUARN.PSH"); },
         "NOBEEP LU=? QUARN.PLT", "", "can't read data file QUARN.PSH"},
        {"bad data line", "kurvo",
         [](const std::string &) { write_file("QUARN.SAT", read_file("QUARN.SAT") + "1 x\n"); },
         "NOBEEP LU=? QUARN.PLT", "", "QUARN.SAT line 102"},
        {"no gnuplot", "kurvo", [](const std::string &d) { mkdir((d + "/nobin").c_str(), 0755); },
         "NOBEEP LU=? QUARN.PLT", "PATH=nobin", "gnuplot"},
        {"unknown device", "kurvo", none, "NOBEEP LU=99 QUARN.PLT", "", "unknown device LU=99"},
        {"no device", "kurvo", none, "NOBEEP QUARN.PLT", "", "no LU= device"},
        {"bad port", "kurvo", none, "NOBEEP LU=7470 PORT=3 QUARN.PLT", "", "PORT=3"},
        {"binary without output", "kurvo", none, "NOBEEP BINARY LU=7550 QUARN.PLT", "", "without an output file"},
        {"empty tail", "kurvo", none, "", "", "usage"},
        {"serial port missing", "kurvo", none, "NOBEEP LU=7475 PORT=1 QUARN.PLT",
         "QUARN_SERIAL1=no/such/dir/com1", "can't open serial port 1"},
        {"printer fails", "kurvo", none, "NOBEEP LU=80 QUARN.PLT", "QUARN_PRINTER=no/such/dir/prn", "printer"},
        {"plot file unwritable", "kurvo", none, "NOBEEP BINARY LU=7550 QUARN.PLT no/such/dir/KURVO.OUT", "",
         "can't write plot file"},

        {"unknown printer", "penrast", none, "DAISY KURVO.OUT BINARY", "", "unknown printer DAISY"},
        {"missing plot file", "penrast", none, "IBM NOPE.OUT BINARY DOUBLE", "", "can't read plot file NOPE.OUT"},
        {"not a plot file", "penrast", none, "IBM QUARN.PLT BINARY", "", "not a plot file"},
        {"truncated plot file", "penrast",
         [](const std::string &) { write_file("KURVO.OUT", read_file("KURVO.OUT").substr(0, 200)); },
         "EPSON KURVO.OUT BINARY", "", "truncated"},
        {"plot file version", "penrast",
         [](const std::string &) {
             std::string s = read_file("KURVO.OUT");
             // The byte at offset 8 carries the format version. The rest of the file stays valid,
             // so the version is the only thing penrast can object to.
             s[8] = 2;
             write_file("KURVO.OUT", s);
         },
         "LASERJET KURVO.OUT BINARY", "", "version 2"},
        {"data after the end", "penrast",
         [](const std::string &) { write_file("KURVO.OUT", read_file("KURVO.OUT") + "xyz"); },
         "STAR KURVO.OUT BINARY", "", "after its end"},
        {"no plot file", "penrast", none, "IBM BINARY DOUBLE", "", "no plot file"},
        {"penrast printer fails", "penrast", none, "IBM KURVO.OUT BINARY", "QUARN_PRINTER=no/such/dir/prn",
         "printer"},

        {"limor missing file", "limor", none, "NOPE.PLT", "EDITOR=true\nVISUAL=", "can't open command file NOPE.PLT"},
        {"limor missing editor", "limor", none, "QUARN.PLT", "EDITOR=no-such-editor-here\nVISUAL=",
         "can't find the editor no-such-editor-here"},
        {"limor editor fails", "limor", none, "QUARN.PLT", "EDITOR=false\nVISUAL=", "status 1"},
        {"limor empty tail", "limor", none, "", "", "usage"},
    };
}

TEST_F(PlotterFixture, ErrorsGiveOneLineAndFailure)
{
    for (const ErrorCase &c : error_cases()) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, since the setups edit or delete these files and the damage
        // would carry over.
        make_chart(6, false);
        remove("KURVO.OUT");
        // Gives the penrast rows a valid KURVO.OUT to read or spoil. It has to come before setup,
        // which may cut that file short or break the command file it is made from.
        RunResult k = run("kurvo", "NOBEEP BINARY LU=7550 QUARN.PLT KURVO.OUT");
        ASSERT_EQ(k.status, 0) << k.out;
        // Cleared after the good run, so a chart found at the end can only come from the failing
        // one.
        remove("WATER-CP.svg");
        c.setup(scratch->dir);
        RunResult r = run(c.prog, c.tail, c.env);
        EXPECT_NE(r.status, 0) << r.out;
        expect_one_line(r, c.prog);
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_FALSE(file_exists("WATER-CP.svg")) << "no chart from a failed run";
    }
}

// A disk that fills while the SVG copy is written (a file size limit a little below its
// size stands in for it): the run fails, and what was written of it is not left behind.
TEST_F(PlotterFixture, AChartCutShortByAFullDiskIsNotLeftBehind)
{
    make_chart(5, false);
    // A run without the limit, to learn the full size of the SVG. The file is then removed so that
    // the limited run starts without it.
    ASSERT_EQ(run("kurvo", "NOBEEP LU=? QUARN.PLT").status, 0);
    struct stat whole;
    ASSERT_EQ(stat("WATER-MOLLIER.svg", &whole), 0);
    remove("WATER-MOLLIER.svg");
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    // A 50000-byte chart would get a limit of 48976, so the write fails near its end with most of
    // the file already out. Only the soft limit is lowered, which lets the old value be set again
    // afterwards.
    small.rlim_cur = (rlim_t)whole.st_size - 1024;
    // Ignored signals and resource limits are both inherited by a started program, so kurvo sees
    // the failed write as an error and isn't killed by SIGXFSZ.
    void (*was)(int) = signal(SIGXFSZ, SIG_IGN);   // the write fails with EFBIG instead
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    RunResult r = run("kurvo", "NOBEEP LU=? QUARN.PLT");
    // Restored before the checks, so that neither their output nor later tests run under the
    // limit.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, was);
    EXPECT_NE(r.status, 0) << r.out;
    expect_one_line(r, "kurvo");
    EXPECT_NE(r.out.find("can't write WATER-MOLLIER.svg: File too large"), std::string::npos)
        << r.out;
    EXPECT_FALSE(file_exists("WATER-MOLLIER.svg")) << "the cut-short SVG copy was left";
}
