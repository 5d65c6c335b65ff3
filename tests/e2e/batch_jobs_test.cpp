// Batch jobs as a script sees them: the exit status, the one line on stderr, the files left.
#include "tests/support/scratch.h"
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// Runs the built quarn as a separate process and compares what a calling script would observe.
// Most of the checks are rows of one table: each row gets a fresh scratch directory, the bundled
// data, its own extra files and then one run, whose status, two output streams and remaining files
// are compared with the row. A second test sends the usage and version text to a device that
// refuses writes.
const char *const BANNER = "QUARN/V4.00: fast estimation of properties\n"
                           "properties of pure substances from nine constants (Linux)\n";

// Rows fill these fields by position, so a field added or moved here means changing every row of
// the table.
struct JobCase {
    const char *what;
    std::vector<std::string> args;
    // NAME=value settings for the run, separated by newlines when there are several.
    std::string env;
    // Files made first (a text starting "#!" is made executable, "" a plain empty file).
    // A quarn put into bin/ runs from there, with only bin/'s programs beside it.
    std::vector<std::pair<std::string, std::string>> files;
    int status;
    // An empty string demands a silent stderr and also turns off the check that the message is
    // missing from stdout.
    const char *err;                     // standard error exactly
    const char *out_has;                 // a piece of standard output, or null
    std::vector<std::string> present;    // names exactly as listed, after the run
    std::vector<std::string> absent;
};

// Compared by name in the loop: an entry called this gets the built program's bytes, and its own
// text is ignored.
const std::string COPY = "bin/quarn";
// Written over the bundled QUARN.DAT, so RAISED is the only substance that job can find.
const std::string ANOMALOUS = "RAISED 50 40.33 -59.67 540.33 700 0.26 0.3 -0.02 -0.01\n";

TEST(BatchJobs, StatusMessageAndFilesOfEachJob)
{
    const JobCase cases[] = {
        {"a long message is one line, on stderr",
         {"NAME=RAISED", "TABLE=SHORT"}, "", {{"QUARN.DAT", ANOMALOUS}}, 1,
         "error: anomalous saturation properties - check critical data (see QUARN.HLP for "
         "details)\n",
         "initializing properties", {}, {}},
        {"plotting program not found",
         {"NAME=WATER", "PLOT=M=CRT"}, "PATH=/usr/bin:/bin", {{COPY, ""}}, 1,
         "plot failed: can't run KURVO.EXE (file not found)\n", "can't run program", {}, {}},
        {"plotting program not runnable",
         {"NAME=WATER", "PLOT=M=CRT"}, "PATH=/usr/bin:/bin", {{COPY, ""}, {"bin/kurvo", "x"}},
         1, "plot failed: can't run KURVO.EXE (access denied)\n", nullptr, {}, {}},
        {"plotting program fails",
         {"NAME=WATER", "PLOT=M=CRT"}, "PATH=/usr/bin:/bin",
         {{COPY, ""}, {"bin/kurvo", "#!/bin/sh\necho kurvo: no luck\nexit 3\n"}}, 1,
         "plot failed: KURVO.EXE ended with exit code 3\n", "kurvo: no luck", {}, {}},
        {"printer pass fails after a good first pass",
         {"NAME=WATER", "PLOT=M=EPSON"}, "PATH=/usr/bin:/bin",
         {{COPY, ""}, {"bin/kurvo", "#!/bin/sh\nexit 0\n"},
          {"bin/penrast", "#!/bin/sh\nexit 2\n"}},
         1, "plot failed: PENRAST.COM ended with exit code 2\n", nullptr, {}, {}},
        {"kurvo without gnuplot", {"NAME=WATER", "PLOT=M=CRT"}, "PATH=/nonexistent", {}, 1,
         "kurvo: can't find gnuplot along PATH (install the gnuplot-nox package)\n"
         "plot failed: KURVO.EXE ended with exit code 1\n",
         nullptr, {}, {"WATER-MOLLIER.svg"}},
        {"spool file of a failed run is removed",
         {"SPOOL=out.txt", "NAME=NOSUCH", "TABLE=SHORT"}, "", {}, 1,
         "can't find substance in database\n", nullptr, {}, {"out.txt", "OUT.TXT"}},
        {"spool file of a bad command line is removed", {"SPOOL=out.txt", "hello"}, "", {}, 1,
         "unknown command: hello\n", nullptr, {}, {"out.txt"}},
        {"spool file keeps the name as typed", {"SPOOL=water.txt", "NAME=WATER", "TABLE=SHORT"},
         "", {}, 0, "", nullptr, {"water.txt"}, {"WATER.TXT"}},
        {"an existing spool file is found whatever its case",
         {"SPOOL=water.txt", "NAME=WATER", "TABLE=SHORT"}, "", {{"Water.Txt", "mine\n"}}, 1,
         "spool file already exists\n", nullptr, {"Water.Txt"}, {"water.txt"}},
        {"a namesake along PATH does not count",
         {"SPOOL=sources.md", "NAME=WATER", "TABLE=SHORT"}, "PATH=elsewhere:/usr/bin:/bin",
         {{"elsewhere/SOURCES.MD", "x\n"}}, 0, "", nullptr, {"sources.md"}, {}},
        {"--help", {"--help"}, "PATH=/nonexistent", {{"QUARN.OUT", "kept\n"}}, 0, "",
         "usage: quarn [NAME=substance]", {"QUARN.OUT"}, {}},
        {"-h", {"NAME=WATER", "-h"}, "", {}, 0, "", "SPOOL=file", {}, {}},
        {"--version", {"--version"}, "", {}, 0, "", BANNER, {}, {}},
    };
    const std::string quarn_built = std::string(QUARN_BINARY_DIR) + "/quarn";
    for (const JobCase &c : cases) {
        SCOPED_TRACE(c.what);
        Scratch s;
        // Must come before the row's own files, which may replace a bundled one.
        copy_bundled_data();
        std::string prog = "quarn";
        for (const auto &[name, text] : c.files) {
            // Only the part before the first slash is created: "bin/kurvo" gives "bin". A second
            // file in bin/ makes mkdir fail because the directory exists, which is harmless and
            // ignored.
            size_t slash = name.find('/');
            if (slash != std::string::npos)
                mkdir(name.substr(0, slash).c_str(), 0755);
            if (name == COPY) {
                write_file(name, read_file(quarn_built));
                // The full path makes this run use the copy in bin/ instead of the built program.
                prog = s.path(name);
            } else {
                write_file(name, text);
            }
            // rfind with position 0 matches only at the very start of the text. The bin/kurvo
            // holding just "x" therefore gets no execute permission, which its "access denied" row
            // depends on.
            if (name == COPY || text.rfind("#!", 0) == 0)
                chmod(name.c_str(), 0755);
        }
        // The last argument keeps stderr apart in r.err; without it the messages would arrive
        // mixed into r.out.
        RunResult r = run_program(prog, c.args, c.env, true);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_EQ(r.err, c.err) << r.out;
        if (c.out_has) {
            EXPECT_NE(r.out.find(c.out_has), std::string::npos) << r.out;
        }
        // The guard is needed because find of an empty string returns 0, not npos, so every row
        // expecting no message would fail here.
        if (*c.err) {
            EXPECT_EQ(r.out.find(c.err), std::string::npos) << "not on stdout too";
        }
        for (const std::string &f : c.present)
            EXPECT_TRUE(file_exists(f)) << f;
        for (const std::string &f : c.absent)
            EXPECT_FALSE(file_exists(f)) << f;
    }
}

// The usage and the version are the whole product of their run: text that could not be
// written is a failure.
TEST(BatchJobs, UsageThatCannotBeWrittenFails)
{
    const std::string quarn = std::string(QUARN_BINARY_DIR) + "/quarn";
    for (const char *arg : {"--help", "--version"}) {
        SCOPED_TRACE(arg);
        Scratch s;
        // A shell is needed for the redirection to /dev/full, where every write fails with ENOSPC.
        // Through exec quarn replaces the shell, so the status is quarn's own, and the single
        // quotes keep a build path with spaces in one piece.
        RunResult r =
            run_program("/bin/sh", {"-c", "exec '" + quarn + "' " + arg + " >/dev/full"}, "", true);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "can't write standard output: No space left on device\n");
    }
}

}  // namespace
