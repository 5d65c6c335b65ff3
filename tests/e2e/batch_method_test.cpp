// The estimation method of a batch job: the program's own by default and by name, byte for
// byte the same book; the second one named on every page it makes.
#include "tests/support/scratch.h"
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

static size_t count_of(const std::string &s, const std::string &what)
{
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1))
        n++;
    return n;
}

// The book and its CSV files of one job, run in a scratch directory of its own.
struct Book {
    int status;
    std::string out, csv, log;
};

static Book book_of(std::vector<std::string> args)
{
    Scratch s;
    copy_bundled_data();
    args.push_back("CSV=b");
    RunResult r = run_program("quarn", args, "QUARN=O");
    Book b = {r.status, "", "", r.out};
    if (r.status == 0) {
        b.out = read_file("QUARN.OUT");
        b.csv = read_file("b-1-sat-by-t.csv") + read_file("b-5-single-phase.csv");
    }
    return b;
}

TEST(BatchMethod, TheProgramsOwnMethodByNameIsTheDefaultBook)
{
    for (const char *units : {"UNITS=E", "UNITS=SI"}) {
        Book plain = book_of({"NAME=R134A", "TABLE=M", units});
        ASSERT_EQ(plain.status, 0) << plain.log;
        EXPECT_EQ(plain.out.find("method"), std::string::npos);
        for (const char *method : {"METHOD=QUARN", "method=quarn", "M:Quarn"}) {
            Book named = book_of({method, "NAME=R134A", "TABLE=M", units});
            ASSERT_EQ(named.status, 0) << method << "\n" << named.log;
            EXPECT_TRUE(named.out == plain.out) << method << " " << units;
            EXPECT_TRUE(named.csv == plain.csv) << method << " " << units;
        }
    }
}

TEST(BatchMethod, EveryPageOfTheSecondMethodNamesIt)
{
    for (const char *length : {"TABLE=S", "TABLE=L"}) {
        Book b = book_of({"NAME=WATER", length, "METHOD=pr-rackett"});
        ASSERT_EQ(b.status, 0) << b.log;
        size_t pages = count_of(b.out, "\f");
        EXPECT_GT(pages, 10u);
        EXPECT_EQ(count_of(b.out, "QUARN/V4.00: fast estimation of properties   method: "
                                  "PR-RACKETT\n"),
                  pages);
        // the other method's numbers: the book of the program's own differs
        Book own = book_of({"NAME=WATER", length});
        ASSERT_EQ(own.status, 0) << own.log;
        EXPECT_NE(own.csv, b.csv);
        EXPECT_EQ(b.out.find("nan"), std::string::npos);
    }
}

// The numbers of a CSV file, in order.
static std::vector<double> numbers_of(const std::string &csv)
{
    std::vector<double> v;
    const char *p = csv.c_str();
    while (*p) {
        char *end;
        double d = std::strtod(p, &end);
        if (end != p && (p == csv.c_str() || p[-1] == ',' || p[-1] == '\n')) {
            v.push_back(d);
            p = end;
        } else {
            p++;
        }
    }
    return v;
}

// A tabular method's book names it on every page, and its numbers are its base's within
// 1e-5 (h and s of their scale: a few thousandths where they pass through zero).
TEST(BatchMethod, ATabularMethodsBookIsItsBasesBook)
{
    Book b = book_of({"NAME=WATER", "TABLE=S", "METHOD=quarn+tables"});
    ASSERT_EQ(b.status, 0) << b.log;
    size_t pages = count_of(b.out, "\f");
    EXPECT_GT(pages, 5u);
    EXPECT_EQ(count_of(b.out, "method: QUARN+TABLES\n"), pages);
    Book own = book_of({"NAME=WATER", "TABLE=S"});
    ASSERT_EQ(own.status, 0) << own.log;
    std::vector<double> a = numbers_of(b.csv), e = numbers_of(own.csv);
    ASSERT_EQ(a.size(), e.size());
    ASSERT_GT(a.size(), 200u);
    for (size_t i = 0; i < a.size(); i++)
        EXPECT_TRUE(std::fabs(a[i] - e[i]) <= 3e-5 * std::fabs(e[i]) + 2e-3)
            << i << ": " << a[i] << " against " << e[i];
    EXPECT_EQ(b.out.find("nan"), std::string::npos);
}

// Constants the program's own method fits and the second one cannot: the boiling point, Tc
// and Pc give an acentric factor below what its equation of state takes.
TEST(BatchMethod, ASubstanceTheSecondMethodCannotFitEndsWithItsMessage)
{
    Scratch s;
    copy_bundled_data();
    std::string dat = read_file("QUARN.DAT");
    write_file("QUARN.DAT", dat + "ODD           18.0  -60  -60  705 1000 0.300 0.445 -0.02395 "
                                  "-0.01069\n");
    RunResult r = run_program("quarn", {"NAME=ODD", "TABLE=S", "METHOD=PR-RACKETT"});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(last_line(r.out), "error: normal boiling point gives an acentric factor < -0.3 "
                                "(see QUARN.HLP for details)");
    EXPECT_FALSE(file_exists("QUARN.OUT"));
    RunResult own = run_program("quarn", {"NAME=ODD", "TABLE=S", "METHOD=QUARN"});
    EXPECT_EQ(own.status, 0) << own.out;
}
