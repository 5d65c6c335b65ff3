// quarn-accuracy run as a user runs it: its files found, its errors and exit statuses.
#include "support.h"
#include "tests/support/scratch.h"
#include <fcntl.h>
#include <unistd.h>

// Runs quarn-accuracy as a child process and holds its exit status and text against what a user
// should see: reports on the bundled data, on a user's own files, error messages, and output that
// cannot be written. Each test starts with a Scratch, and the tests that need files of their own
// write them there and name them by relative path. Most runs go through run_program; run_to forks
// by hand because it has to choose what standard output is connected to.
static std::string first_line(const std::string &s)
{
    return s.substr(0, s.find('\n'));
}

// Builds two data rows of ten comma-separated fields, differing between calls only in the name.
// Each row ends in a newline, so the result can follow REF_HEADER or another call directly, and
// the same figures can be given to any substance.
static std::string water_rows(const char *name)
{
    return std::string(name) +
           ",452.9672,998601.38608,0.00112714894885,0.194621613516,762246.545127,"
           "2777055.53803,4404.24317827,0.000150543100724,0.671362045958\n" +
           name +
           ",582.3864,9762664.59686,0.00144429611404,0.0185711289377,1397758.42446,"
           "2729786.77796,6055.74588343,8.23807686465e-05,0.538163613945\n";
}

TEST(Cli, FindsTheBundledFilesAndReportsEverySubstance)
{
    Scratch s;   // an empty directory: both files come from the data directory
    RunResult r = run_program("quarn-accuracy", {});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("PR-RACKETT"), std::string::npos) << "the program's own method only";
    EXPECT_EQ(first_line(r.out), "AMMONIA: the model against reference data, English units");
    EXPECT_NE(r.out.find("\nWATER: the model against reference data"), std::string::npos);
    EXPECT_NE(r.out.find("\n| WATER | 7 |"), std::string::npos);

    // The name is given in lower case here, yet the heading must show it as WATER.
    r = run_program("quarn-accuracy", {"--units=si", "water"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(first_line(r.out), "WATER: the model against reference data, SI units");
    EXPECT_NE(r.out.find("    323.55  Psat         Pa"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("| substance |"), std::string::npos) << "one substance, no table";

    r = run_program("quarn-accuracy", {"-t", "WATER", "R134A"});
    EXPECT_EQ(r.status, 0) << r.out;
    // Calling rfind with position 0 can match only at the start of the text, so this checks that
    // the report opens with the QUARN table.
    EXPECT_EQ(r.out.rfind("Method: QUARN\n| substance | points | Psat |", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\n\nMethod: PR-RACKETT\n| substance | points | Psat |"),
              std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n| WATER | 7 |"), std::string::npos);
    EXPECT_NE(r.out.find("\n| R134A | 7 |"), std::string::npos);
    // The points of both substances are added up: 7 + 7 = 14.
    EXPECT_NE(r.out.find("\n| mean of 2 | 14 |"), std::string::npos);
}

TEST(Cli, AUsersOwnSubstanceAgainstTheirOwnData)
{
    Scratch s;
    copy_bundled_data();
    // Water's constants under another name, added to the user's own QUARN.DAT.
    std::string db = read_file("QUARN.DAT");
    // BADONE differs from MYWATER only in its critical pressure, 50 instead of 3200 psia. Five
    // atmospheres are 5 * 14.696 = 73.48 psia, so that one constant is what gets it refused.
    db += "MYWATER       18.0   32  212  705 3200 0.229 0.445 -0.02395 -0.01069\n"
          "BADONE        18.0   32  212  705   50 0.229 0.445 -0.02395 -0.01069\n";
    write_file("QUARN.DAT", db);
    // The data file spells the name MyWater while the database has MYWATER, so the run also needs
    // the two to be matched without regard to case.
    write_file("mine.csv", std::string(REF_HEADER) + water_rows("MyWater"));
    RunResult mine = run_program("quarn-accuracy", {"-r", "mine.csv", "-u", "SI"});
    RunResult water = run_program("quarn-accuracy", {"-u", "SI", "WATER"});
    EXPECT_EQ(mine.status, 0) << mine.out;
    EXPECT_EQ(first_line(mine.out), "MYWATER: the model against reference data, SI units");
    // Same constants, same model: the two points are water's rows at 452.97 and 582.39 K.
    size_t at = water.out.find("    452.97  Psat");
    size_t mine_at = mine.out.find("    452.97  Psat");
    ASSERT_NE(at, std::string::npos);
    ASSERT_NE(mine_at, std::string::npos);
    // The length runs from water's 452.97 K row to the next blank line. It is measured in water's
    // report and applied to both, so the user's report must agree over that whole stretch.
    size_t n = water.out.find("\n\n", at) - at;
    EXPECT_EQ(mine.out.substr(mine_at, n), water.out.substr(at, n));

    write_file("bad.csv", std::string(REF_HEADER) + water_rows("BADONE"));
    RunResult bad = run_program("quarn-accuracy", {"--reference", "bad.csv"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "quarn-accuracy: BADONE: critical pressure < 5 atmospheres\n");
}

TEST(Cli, ErrorsGiveAMessageAndTheirExitStatus)
{
    Scratch s;
    copy_bundled_data();
    write_file("text.csv", std::string(REF_HEADER) + "WATER,300,12,1,1,1,2,1,1,x\n");
    write_file("water.csv", std::string(REF_HEADER) + water_rows("WATER"));
    write_file("stranger.csv", std::string(REF_HEADER) + water_rows("WATER") +
                                   water_rows("UNOBTAINIUM"));
    const std::string try_help = "Try 'quarn-accuracy --help' for more information.\n";
    // A wrong command line gives status 2 and ends with the try_help line; a file or substance
    // that can't be used gives status 1 and the message alone.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {{"--bogus"}, 2, "quarn-accuracy: unknown option '--bogus'\n" + try_help},
        {{"-u"}, 2, "quarn-accuracy: option '-u' needs a value\n" + try_help},
        {{"--units="}, 2, "quarn-accuracy: option '--units=' needs a value\n" + try_help},
        {{"-u", "metric"}, 2, "quarn-accuracy: units are English or SI, not 'metric'\n" + try_help},
        {{"-r", "nothere.csv"}, 1,
         "quarn-accuracy: can't open nothere.csv: No such file or directory\n"},
        {{"-rtext.csv"}, 1,
         "quarn-accuracy: text.csv, line 2: k_liq_W_per_mK is not a number: \"x\"\n"},
        {{"-r", "stranger.csv"}, 1,
         "quarn-accuracy: stranger.csv, line 4: UNOBTAINIUM is not in QUARN.DAT\n"},
        {{"NOSUCH"}, 1, "quarn-accuracy: NOSUCH is not in QUARN.DAT\n"},
        {{"-r", "water.csv", "ACETONE"}, 1,
         "quarn-accuracy: water.csv: no reference points for ACETONE\n"},
        {{"-d", "none.dat", "WATER"}, 1, "quarn-accuracy: can't find datafile none.dat\n"},
    };
    for (const Case &c : cases) {
        RunResult r = run_program("quarn-accuracy", c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << "\n" << r.out;
        // The whole output is compared, so an extra line fails as surely as a wrong word.
        EXPECT_EQ(r.out, c.out) << c.args[0];
    }

    RunResult help = run_program("quarn-accuracy", {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(first_line(help.out), "Usage: quarn-accuracy [OPTION]... [NAME]...");
}

// quarn-accuracy with standard output on /dev/full, or on a pipe whose reader has gone:
// the exit status and what went to standard error.
static RunResult run_to(bool full, const std::vector<std::string> &args)
{
    // A failed pipe call returns status -1, which matches neither status the caller expects, so
    // the test fails.
    RunResult r = {-1, "", ""};
    int err[2], gone[2];
    if (pipe(err) != 0 || pipe(gone) != 0)
        return r;
    // Closed before the fork, so neither process holds a read end of this pipe.
    close(gone[0]);   // the first write meets a closed pipe
    pid_t pid = fork();
    if (pid == 0) {
        int out = full ? open("/dev/full", O_WRONLY) : gone[1];
        dup2(out, 1);
        dup2(err[1], 2);
        close(err[0]);
        exec_program(std::string(QUARN_BINARY_DIR) + "/quarn-accuracy", args, "");
    }
    // The parent must drop its own copy of the write end, or a read of err[0] would never reach
    // end of file after the child exits.
    close(err[1]);
    close(gone[1]);
    collect_child(pid, err[0], &r);
    return r;
}

TEST(Cli, AReportThatCannotBeWrittenFailsAndAClosedPipeDoesNot)
{
    Scratch s;
    // The empty list at the end asks for every substance, which is why args[0] is looked at only
    // after a check for empty.
    const std::vector<std::string> runs[] = {{"WATER"}, {"--help"}, {"-t", "WATER", "R134A"}, {}};
    for (const std::vector<std::string> &args : runs) {
        std::string what = args.empty() ? "(every substance)" : args[0];
        RunResult full = run_to(true, args);
        EXPECT_EQ(full.status, 1) << what;
        // Every write to /dev/full fails with ENOSPC, whose system text ends the expected message.
        EXPECT_EQ(full.out, "quarn-accuracy: can't write the report: No space left on device\n")
            << what;
        RunResult closed = run_to(false, args);
        // A reader that leaves early, as head does in a pipeline, counts as success and must leave
        // standard error empty.
        EXPECT_EQ(closed.status, 0) << what;
        EXPECT_EQ(closed.out, "") << what;
    }
}
