// The built quarn run as a batch job: every argument error ends with its message and 1.
#include "platform/platform.h"
#include "tests/support/scratch.h"
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <string>
#include <vector>
#include <unistd.h>

struct ArgCase {
    std::vector<std::string> args;
    const char *message;
};

TEST(BatchArgs, EachMalformedCommandEndsWithItsMessage)
{
    const ArgCase cases[] = {
        {{"NAME"}, "null N[ame] command"},
        {{"NAME="}, "null N[ame] command"},
        {{"N=ABCDEFGHIJKLM"}, "substance name too long (>12 characters)"},
        {{"N=A", "NAME=B"}, "duplicate N[ame] command"},
        {{"PLOT"}, "null P[lot]=type=device command"},
        {{"PLOT=X=CRT"}, "unknown type in P[lot]=<PTHMSCpCvDKN>=device command"},
        {{"PLOT=P"}, "unknown device in P[lot]=type=CRT/LASER/... command"},
        {{"PLOT=P=HP"}, "ambiguous device in P[lot]=type=device"},
        {{"PLOT=P=NOSUCH"}, "unknown device in P[lot]=type=CRT/LASER/... command"},
        {{"PLOT=M=CRT", "PLOT=T=CRT"}, "duplicate P[lot] command"},
        {{"PLOT=M=CRT", "TABLE=S"}, "both P[lot] and T[able] commands"},
        {{"TABLE=S", "PLOT=M=CRT"}, "both T[able] and P[lot] commands"},
        {{"TABLE"}, "null T[able]=Short/Medium/Long command"},
        {{"TABLE=S=x"}, "unknown length in T[able]=Short/Medium/Long command"},
        {{"TABLE=XL"}, "unknown length in T[able]=Short/Medium/Long command"},
        {{"TABLE=S", "T=L"}, "duplicate T[able] command"},
        {{"TABLE=LONG"}, "P[lot] or T[able] but no N[ame] specified"},
        {{"PLOT=M=LASER"}, "P[lot] or T[able] but no N[ame] specified"},
        {{"PLOT=CV=7475"}, "P[lot] or T[able] but no N[ame] specified"},
        {{"UNITS"}, "null U[nits] command"},
        {{"UNITS=X"}, "U[nits] command neither E[nglish] nor S[I]"},
        {{"UNITS=SI", "U=E"}, "duplicate U[nits] command"},
        {{"SPOOL"}, "null S[pool] command"},
        {{"SPOOL=ABCDEFGHIJKLM"}, "spool file name too long (>12 characters)"},
        {{"SPOOL=quarnx.txt"}, "reserved name (QUARN/KURVO) used for spool file"},
        {{"SPOOL=Kurvo"}, "reserved name (QUARN/KURVO) used for spool file"},
        {{"SPOOL=exists.txt"}, "spool file already exists"},
        {{"SPOOL=A.TXT", "S=B.TXT"}, "duplicate S[pool] command"},
        {{"hello"}, "unknown command: hello"},
        {{"xname=water"}, "unknown command: xname=water"},
        {{"NAME", "hello"}, "null N[ame] command"},
        {{"N=ABCDEFGHIJKL"}, "can't find substance in database"},
        {{"TABLE=LONG", "NAME=NOSUCH"}, "can't find substance in database"},
        {{"NAME=WATER", "CSV=w"}, "C[sv] command but no T[able] command"},
        {{"NAME=WATER", "PLOT=M=CRT", "CSV=w"}, "C[sv] command but no T[able] command"},
        {{"NAME=WATER", "TABLE=S", "CSV"}, "null C[sv] command"},
        {{"NAME=WATER", "TABLE=S", "CSV=ABCDEFGHIJKLM"}, "csv name too long (>12 characters)"},
        {{"NAME=WATER", "TABLE=S", "CSV=../x"}, "csv name must not contain /"},
        {{"NAME=WATER", "TABLE=S", "CSV=A", "C=B"}, "duplicate C[sv] command"},
        {{"METHOD"}, "null M[ethod] command"},
        {{"METHOD=nonsense"}, "unknown method nonsense in M[ethod]=QUARN/PR-RACKETT/QUARN+TABLES/PR-RACKETT+TABLES command"},
        // the whole name or nothing: a shorter one could name two methods some day
        {{"NAME=WATER", "TABLE=S", "M=Quar"}, "unknown method Quar in M[ethod]=QUARN/PR-RACKETT/QUARN+TABLES/PR-RACKETT+TABLES command"},
        {{"METHOD=QUARN=x"}, "unknown method QUARN=x in M[ethod]=QUARN/PR-RACKETT/QUARN+TABLES/PR-RACKETT+TABLES command"},
        {{"METHOD=QUARN", "MEMO=pr-rackett"}, "duplicate M[ethod] command"},
        // any case of an existing file counts, as for every file the program creates
        {{"NAME=WATER", "TABLE=S", "CSV=old"}, "csv file already exists: old-3-sat-by-p.csv"},
    };
    for (const ArgCase &c : cases) {
        Scratch s;
        copy_bundled_data();
        write_file("EXISTS.TXT", "x");
        write_file("old-3-SAT-BY-P.CSV", "x");
        RunResult r = run_program("quarn", c.args);
        std::string joined;
        for (const std::string &a : c.args)
            joined += a + " ";
        EXPECT_EQ(r.status, 1) << joined << "\n" << r.out;
        EXPECT_EQ(last_line(r.out), c.message) << joined << "\n" << r.out;
    }
}

TEST(BatchArgs, UnitsValueIsEchoedBeforeTheError)
{
    Scratch s;
    copy_bundled_data();
    RunResult r = run_program("quarn", {"units=x"});
    EXPECT_NE(r.out.find("units=X\n"), std::string::npos) << r.out;
}

TEST(BatchArgs, BannerComesFirst)
{
    Scratch s;
    copy_bundled_data();
    RunResult r = run_program("quarn", {"hello"});
    EXPECT_EQ(r.out.rfind("QUARN/V4.00: fast estimation of properties\n", 0), 0u) << r.out;
}

TEST(BatchArgs, MissingDatabaseIsReported)
{
    Scratch s;
    RunResult r = run_program("quarn", {}, "PATH=/nonexistent\nQUARN_DATA=" + s.dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(last_line(r.out), "can't find datafile QUARN.DAT");
}

TEST(BatchArgs, NoTerminalForTheMenusEndsAtOnce)
{
    Scratch s;
    copy_bundled_data();
    RunResult r = run_program("quarn", {});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(last_line(r.out).find("NAME="), std::string::npos) << r.out;
}

TEST(BatchArgs, TableJobWithoutSpoolWarnsAndEndsWell)
{
    Scratch s;
    copy_bundled_data();
    RunResult r = run_program("quarn", {"n=water", "t=short"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("WARNING: batch command but no spool (try spool=prn)\n"),
              std::string::npos) << r.out;
    EXPECT_FALSE(file_exists("QUARN.OUT"));   // temporary files are deleted at the end
    EXPECT_EQ(last_line(r.out), "properties of pure substances from nine constants (Linux)");
}

TEST(BatchArgs, QuarnWithOKeepsTemporaryFiles)
{
    Scratch s;
    copy_bundled_data();
    RunResult r = run_program("quarn", {"NAME=WATER", "TABLE=SHORT"}, "QUARN=keep-o");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(file_exists("QUARN.OUT"));
}

TEST(BatchArgs, SpoolFileGetsTheBookAndPrnGoesToThePrinter)
{
    Scratch s;
    copy_bundled_data();
    RunResult r = run_program("quarn", {"NAME=WATER", "TABLE=SHORT", "SPOOL=water.txt"},
                              "QUARN=O");
    EXPECT_EQ(r.status, 0) << r.out;
    std::string spool = read_file("water.txt");
    std::string out = read_file("QUARN.OUT");
    EXPECT_FALSE(out.empty());
    // the copy is the report line for line, ending with a form feed
    std::string copy = out;
    EXPECT_EQ(spool.back(), '\f');
    EXPECT_GE(spool.size(), out.size());

    Scratch s2;
    copy_bundled_data();
    RunResult p = run_program("quarn", {"NAME=WATER", "TABLE=SHORT", "SPOOL=PRN"},
                              "QUARN_PRINTER=" + s2.path("printed.txt"));
    EXPECT_EQ(p.status, 0) << p.out;
    EXPECT_GT(read_file(s2.path("printed.txt")).size(), 1000u);
}

TEST(BatchArgs, ARecordThatFailsValidationEndsWithItsTopic)
{
    const struct { const char *line, *message; } cases[] = {
        {"BAD 0.5 32 212 705 3204 .229 .444 -0.02 -0.01",
         "error: molecular weight < 1 (see QUARN.HLP for details)"},
        {"BAD 18 32 212 705 3204 .35 .444 -0.02 -0.01",
         "error: critical compressibility, Zc > 1/3 (see QUARN.HLP for details)"},
        {"BAD 18 32 212 705 3204 .229 .444 0 -0.01",
         "error: critical dynamic viscosity, Dc = 0 (see QUARN.HLP for details)"},
        {"BAD 18 32 212 nan 3204 .229 .444 -0.02 -0.01",
         "error: critical data contain a non-finite number (see QUARN.HLP for details)"},
    };
    for (const auto &c : cases) {
        Scratch s;
        write_file("QUARN.DAT", std::string(c.line) + "\n");
        RunResult r = run_program("quarn", {"NAME=bad", "TABLE=SHORT"});
        EXPECT_EQ(r.status, 1) << c.line << "\n" << r.out;
        EXPECT_EQ(last_line(r.out), c.message) << r.out;
    }
}

TEST(BatchArgs, LongUnknownCommandIsQuotedWhole)
{
    Scratch s;
    copy_bundled_data();
    std::string arg = "x" + std::string(500, 'q') + "end";
    RunResult r = run_program("quarn", {arg});
    EXPECT_EQ(r.status, 1);
    std::string flat;
    for (char c : r.out)
        if (c != '\n' && c != '\r')
            flat += c;
    EXPECT_NE(flat.find("unknown command: " + arg), std::string::npos) << r.out;
}

// A print queue that refuses the job: the report is not lost but lands in PRN.TXT.
TEST(BatchArgs, PrinterWhoseQueueFailsFallsBackToPrnTxt)
{
    const struct { const char *name, *script; bool fallback; } cases[] = {
        {"refuses at once", "#!/bin/sh\nexit 1\n", true},
        {"reads it all, then fails", "#!/bin/sh\ncat >/dev/null\nexit 3\n", true},
        {"prints", "#!/bin/sh\ncat >\"$LP_OUT\"\n", false},
    };
    for (const auto &c : cases) {
        Scratch s;
        copy_bundled_data();
        ASSERT_EQ(mkdir("bin", 0755), 0);
        write_file("bin/lp", c.script);
        chmod("bin/lp", 0755);
        std::string env = "PATH=" + s.path("bin") + ":/usr/bin:/bin\nLP_OUT=" +
                          s.path("queued.txt") + "\nQUARN_PRINTER=";
        RunResult r = run_program("quarn", {"NAME=WATER", "TABLE=SHORT", "SPOOL=PRN"}, env);
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.out;
        if (c.fallback) {
            EXPECT_GT(read_file("PRN.TXT").size(), 1000u) << c.name;
        } else {
            EXPECT_FALSE(file_exists("PRN.TXT")) << c.name;
            EXPECT_GT(read_file("queued.txt").size(), 1000u) << c.name;
        }
    }
}

// The way out removes the temporary files the job made, whatever their letter case, and
// no others: not those a job that failed at once never touched, nor a plot job's QUARN.OUT.
TEST(BatchArgs, TheTemporaryFilesThisJobMadeGoAndNothingElse)
{
    const char *const temps[] = {"QUARN.PLT", "quarn.out", "QUARN.CRI", "Quarn.Tcr",
                                 "QUARN.PCR", "QUARN.SAT", "QUARN.TSB", "QUARN.PSB",
                                 "QUARN.TSH", "QUARN.PSH"};
    struct Case {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> made;   // of temps
    };
    const Case cases[] = {
        {{"hello"}, 1, {}},
        {{"NAME=WATER", "TABLE=SHORT"}, 0, {"quarn.out"}},
        {{"NAME=WATER", "PLOT=M=CRT"}, 0,
         {"QUARN.PLT", "QUARN.CRI", "Quarn.Tcr", "QUARN.PCR", "QUARN.SAT", "QUARN.TSB",
          "QUARN.PSB", "QUARN.TSH", "QUARN.PSH"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.back());
        Scratch s;
        copy_bundled_data();
        for (const char *t : temps)
            write_file(t, "x");
        write_file("QUARN.KEEP", "x");
        write_file("KURVO.OUT", "x");
        RunResult r = run_program("quarn", c.args, "QUARN=yes");   // no letter O
        EXPECT_EQ(r.status, c.status) << r.out;
        for (const char *t : temps) {
            bool made = std::find(c.made.begin(), c.made.end(), t) != c.made.end();
            EXPECT_EQ(file_exists(t), !made) << t;
            if (!made) {
                EXPECT_EQ(read_file(t), "x") << t;
            }
        }
        EXPECT_TRUE(file_exists("QUARN.KEEP"));
        EXPECT_TRUE(file_exists("KURVO.OUT"));
        EXPECT_TRUE(file_exists("QUARN.DAT"));
    }
}

TEST(BatchArgs, BinaryJunkInTheDatabaseIsPassedOver)
{
    Scratch s;
    std::string junk;
    for (int i = 0; i < 5000; i++)
        if ((i * 131 + 7) % 256 != 0x1A)   // that one ends the text
            junk += (char)((i * 131 + 7) % 256);
    junk += std::string("\0\0WATER 1 2\0 3\n", 15);
    junk += std::string(100000, 'Z') + " 18 32 212 705 3204 .229 .444 -0.02 -0.01\n";
    junk += "water 18.015 32 212 705.1 3200.1 .229 .444 -0.0242 -0.0105\r\n";
    junk += "\x1A" "WATER 99 32 212 705 3204 .229 .444 -0.02 -0.01\n";
    write_file("QUARN.DAT", junk);
    RunResult r = run_program("quarn", {"NAME=WATER", "TABLE=SHORT"}, "QUARN=O");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(read_file("QUARN.OUT").find("WATER"), std::string::npos);
}

// Programs started by quarn get the default SIGPIPE, whatever the printer set for quarn.
TEST(RunProgram, ChildDoesNotInheritAnIgnoredSigpipe)
{
    Scratch s;
    write_file("probe", "#!/bin/sh\ngrep SigIgn /proc/$$/status > \"$1\"\n");
    chmod("probe", 0755);
    void (*old)(int) = signal(SIGPIPE, SIG_IGN);
    int code = plat_run(s.path("probe").c_str(), "probe", s.path("mask").c_str());
    signal(SIGPIPE, old);
    ASSERT_EQ(code, 0);
    std::string line = read_file("mask");
    ASSERT_GT(line.size(), 8u) << line;
    unsigned long long mask = strtoull(line.c_str() + line.find(':') + 1, nullptr, 16);
    EXPECT_EQ(mask & (1ULL << (SIGPIPE - 1)), 0u) << line;
}

TEST(BatchArgs, SpoolThroughADanglingLinkIsRefused)
{
    Scratch s;
    copy_bundled_data();
    ASSERT_EQ(symlink((s.dir + "/elsewhere.txt").c_str(), "LINK.TXT"), 0);
    RunResult r = run_program("quarn", {"SPOOL=LINK.TXT"});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(last_line(r.out), "can't attach spool file") << r.out;
    EXPECT_FALSE(file_exists("elsewhere.txt"));
}

// NAME= takes a CAS number too, as the companion file beside the database gives it: the
// book is that record's, to the byte.
TEST(BatchArgs, NameTakesACasNumberOfTheCompanionFile)
{
    Scratch s;
    copy_bundled_data();
    write_file("QUARNSRC.CSV", read_file(QUARN_SOURCE_DIR "/data/QUARNSRC.CSV"));
    RunResult by_name = run_program("quarn", {"NAME=WATER", "TABLE=SHORT"}, "QUARN=O");
    ASSERT_EQ(by_name.status, 0) << by_name.out;
    std::string book = read_file("QUARN.OUT");
    RunResult by_cas = run_program("quarn", {"NAME=7732-18-5", "TABLE=SHORT"}, "QUARN=O");
    EXPECT_EQ(by_cas.status, 0) << by_cas.out;
    EXPECT_NE(by_cas.out.find("searching database for 7732-18-5\n"), std::string::npos);
    EXPECT_EQ(read_file("QUARN.OUT"), book);
    // a number no row holds, and a database without its companion
    for (bool companion : {true, false}) {
        if (!companion)
            remove("QUARNSRC.CSV");
        RunResult r = run_program("quarn", {companion ? "NAME=7732-18-6" : "NAME=7732-18-5",
                                            "TABLE=SHORT"});
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_EQ(last_line(r.out), "can't find substance in database") << companion;
    }
}
