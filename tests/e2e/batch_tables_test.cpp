// Books of tables written by the built quarn as unattended jobs.
#include "tests/support/scratch.h"
#include <gtest/gtest.h>
#include <string>

// Each test runs the built program once or twice in a Scratch directory holding the bundled data,
// then checks the text of QUARN.OUT and of the captured output. The checks lean on count_of, which
// resumes one character past each hit, so overlapping matches count too and a text without a match
// gives 0.
static size_t count_of(const std::string &s, const std::string &what)
{
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1))
        n++;
    return n;
}

TEST(BatchTables, SpoolCopyIsTheReportLineForLine)
{
    Scratch s;
    copy_bundled_data();
    RunResult r = run_program("quarn", {"NAME=WATER", "TABLE=LONG", "SPOOL=water.txt"},
                              "QUARN=O");
    ASSERT_EQ(r.status, 0) << r.out;
    std::string out = read_file("QUARN.OUT");
    std::string spool = read_file("water.txt");
    // The floor on the size keeps the counts below meaningful: in an empty book the headings and
    // form feeds would both number 0 and compare equal.
    ASSERT_GT(out.size(), 100000u);
    // every line copied with its newline (the lone form feed ending the file included),
    // then the eject after the copy
    EXPECT_EQ(spool, out + "\n\f");
    // Equal counts tie one heading to each form feed, so a page without its heading, or a heading
    // without its eject, fails.
    EXPECT_EQ(count_of(out, "QUARN/V4.00: fast estimation of properties\n"),
              count_of(out, "\f"));
    EXPECT_NE(r.out.find("creating table of properties... please wait"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("done\n"), std::string::npos);
    EXPECT_NE(r.out.find("printing file: QUARN.OUT\n"), std::string::npos);
    // SPOOL was given here; the SI test below leaves it out and expects the warning.
    EXPECT_EQ(r.out.find("WARNING"), std::string::npos);
}

TEST(BatchTables, SIBookIsInBars)
{
    Scratch s;
    copy_bundled_data();
    RunResult r = run_program("quarn", {"NAME=WATER", "TABLE=SHORT", "UNITS=SI"}, "QUARN=O");
    ASSERT_EQ(r.status, 0) << r.out;
    std::string out = read_file("QUARN.OUT");
    EXPECT_NE(out.find("critical pressure ...............  2.21E+02 bars\n"), std::string::npos);
    EXPECT_NE(out.find("degC   bars     m3/kg    m3/Kg     KJ/Kg     KJ/kg   KJ/kgC    KJ/kgC\n"),
              std::string::npos);
    EXPECT_NE(out.find(" P=1.00E+00 bars (Tsat="), std::string::npos);
    EXPECT_EQ(out.find("psia"), std::string::npos);
    EXPECT_NE(r.out.find("WARNING: batch command but no spool (try spool=prn)\n"),
              std::string::npos);
}

TEST(BatchTables, SameBookTwiceIsTheSameFile)
{
    std::string first;
    for (int run = 0; run < 2; run++) {
        // A new Scratch on each pass keeps the second run from finding the first run's QUARN.OUT,
        // while the text to compare lives outside the loop.
        Scratch s;
        copy_bundled_data();
        RunResult r = run_program("quarn", {"N=WATER", "T=M"}, "QUARN=o");
        ASSERT_EQ(r.status, 0) << r.out;
        if (run == 0)
            first = read_file("QUARN.OUT");
        else
            EXPECT_EQ(read_file("QUARN.OUT"), first);
    }
    // Two empty files would also be equal, so the size is checked as well.
    EXPECT_GT(first.size(), 10000u);
}
