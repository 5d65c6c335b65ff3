// runprog: finding the program, the tail as one argument, the start-failure report.
#include "tests/support/scratch.h"
#include "ui/crt.h"
#include "ui/run.h"
#include "tests/ui/screen_support.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

struct RunProg : ::testing::Test {
    Scratch *scratch = nullptr;
    std::string bin, beside, record;
    PathGuard path;

    // The programs beside this one stand in an empty directory, so that only the scripts
    // the tests write are found.
    void SetUp() override
    {
        scratch = new Scratch;
        crt_headless();
        bin = scratch->path("bin");
        mkdir(bin.c_str(), 0755);
        beside = scratch->path("beside");
        mkdir(beside.c_str(), 0755);
        run_program_dir = beside.c_str();
        record = scratch->path("calls.txt");
        path.set(path_with(bin));
    }
    void TearDown() override
    {
        run_program_dir = nullptr;
        path.restore();
        delete scratch;
    }
    // A script that records who it is, its argument count and its arguments.
    void script(const std::string &path, const std::string &tag, const std::string &extra = "")
    {
        write_file(path, "#!/bin/sh\n"
                         "printf '%s|%s' '" + tag + "' \"$#\" >> '" + record + "'\n"
                         "for a in \"$@\"; do printf '|%s' \"$a\" >> '" + record + "'; done\n"
                         "printf '\\n' >> '" + record + "'\n" + extra);
        chmod(path.c_str(), 0755);
    }
};

TEST_F(RunProg, MissingProgramIsReportedAndWaitsForAKey)
{
    crt_queue_key(' ');
    EXPECT_EQ(runprog("NOSUCHPROG.EXE", "A B"), -2);
    EXPECT_EQ(crt_queue_size(), 0);
    EXPECT_EQ(screen_text(0), "NOSUCHPROG.EXE A B");
    EXPECT_EQ(screen_text(1), "can't run program... error code=2 (file not found)");
    EXPECT_EQ(screen_text(2), "consult DOS technical reference manual for details");
    EXPECT_EQ(screen_text(3), "");   // the pause line is cleared again
    EXPECT_FALSE(file_exists(record));
}

TEST_F(RunProg, TailArrivesAsOneArgumentWithoutAShell)
{
    script(bin + "/kurvo", "bin");
    const char *tail = "NOBEEP LU=? /a dir/QUARN.PLT; touch HACKED $(touch HACKED2) *";
    EXPECT_EQ(runprog("KURVO.EXE", tail), 0);
    EXPECT_EQ(read_file(record), std::string("bin|1|") + tail + "\n");
    EXPECT_FALSE(file_exists("HACKED"));
    EXPECT_FALSE(file_exists("HACKED2"));
    EXPECT_EQ(screen_text(0), std::string("KURVO.EXE ") + tail);
    EXPECT_EQ(screen_text(1), "");   // no report for a program that ran
}

// Beside this program first, then PATH; a program in the current directory runs only
// when the name says so, even with "." or an empty entry in PATH.
TEST_F(RunProg, ProgramsAreLookedForBesideThisOneThenAlongPathNeverHere)
{
    struct Case {
        const char *name;
        std::vector<std::string> where;   // directories holding a script tagged with the dir
        std::string path_extra;           // put in front of PATH
        const char *program;
        const char *ran;                  // the tag that ran, or null: not found
    };
    const Case cases[] = {
        {"beside wins", {"beside", "bin", "."}, "", "PENRAST.COM", "beside"},
        {"then PATH, case ignored", {"bin", "."}, "", "PenRast.com", "bin"},
        {"never the current directory", {"."}, "", "PENRAST.COM", nullptr},
        {"not even through PATH", {"."}, ".::", "PENRAST.COM", nullptr},
        {"unless the name has a directory", {"."}, "", "./PENRAST.COM", "."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *d : {"beside", "bin", "."})
            remove((scratch->path(d) + "/penrast").c_str());
        remove(record.c_str());
        for (const std::string &d : c.where)
            script(scratch->path(d) + "/penrast", d);
        path.set(c.path_extra + bin + ":/usr/bin:/bin");
        crt_headless();
        crt_queue_key(' ');
        int code = runprog(c.program, "IBM KURVO.OUT BINARY");
        if (c.ran) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(read_file(record), std::string(c.ran) + "|1|IBM KURVO.OUT BINARY\n");
        } else {
            EXPECT_EQ(code, -2);
            EXPECT_FALSE(file_exists(record));
        }
    }
}

TEST_F(RunProg, ExitCodeOfAProgramThatRanIsReturnedWithoutReport)
{
    script(bin + "/limor", "bin", "cd /\nexit 3\n");
    EXPECT_EQ(runprog("LIMOR.EXE", "x"), 3);
    EXPECT_EQ(screen_text(1), "");
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    EXPECT_EQ(std::string(cwd), scratch->dir);
}

TEST_F(RunProg, StartFailuresHaveTheirDescriptions)
{
    struct Case {
        const char *content;
        mode_t mode;
        int code;
        const char *line;
    };
    static const Case cases[] = {
        {"#!/bin/sh\nexit 0\n", 0644, -5, "can't run program... error code=5 (access denied)"},
        {"this is no program\n", 0755, -11, "can't run program... error code=11 (invalid format)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        crt_headless();
        write_file(bin + "/limor", c.content);
        chmod((bin + "/limor").c_str(), c.mode);
        crt_queue_key(' ');
        EXPECT_EQ(runprog("LIMOR.EXE", "QUARN.PLT"), c.code);
        EXPECT_EQ(screen_text(0), "LIMOR.EXE QUARN.PLT");
        EXPECT_EQ(screen_text(1), c.line);
        EXPECT_EQ(crt_queue_size(), 0);
    }
}
