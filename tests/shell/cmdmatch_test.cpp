/*
 * Checks how a command word is matched to a keyword and how a batch argument turns into program
 * state. The CmdMatch tests call cmdmatch directly. The BatchArgument tests pass whole arguments
 * to batch_argument and read the outcome from the globals batch, selected and units. Those globals
 * outlive a call, so the cases reset batch or the selected name before reading them; otherwise a
 * value left by the previous case could pass for the new one.
 */
#include "shell/shell.h"
#include <gtest/gtest.h>
#include <string>

struct MatchCase {
    const char *word, *keyword;
    const char *rest;   // null = no match
};

TEST(CmdMatch, FirstLetterDecidesAndValueFollowsFirstDelimiter)
{
    const MatchCase cases[] = {
        {"N", "NAME", ""},
        {"NA", "NAME", ""},
        {"NAME", "NAME", ""},
        {"NOTE", "NAME", ""},
        {"NXYZ", "NAME", ""},
        {"n=water", "NAME", "water"},
        {"NONSENSE:WATER", "NAME", "WATER"},
        {"NAME=A=B", "NAME", "A=B"},
        {"NAME*X", "NAME", "X"},
        {"NAME;X", "NAME", "X"},
        {"NAME=", "NAME", ""},
        {"XNAME=A", "NAME", nullptr},
        {"", "NAME", nullptr},
        {"NAME", "", nullptr},
        {"SX", "SHORT", ""},
        {"S=X", "SHORT", "X"},
        {"CV=CRT", "C", "CRT"},
    };
    for (const MatchCase &c : cases) {
        const char *r = cmdmatch(c.word, c.keyword);
        if (!c.rest) {
            EXPECT_EQ(r, nullptr) << c.word << " / " << c.keyword;
        } else {
            // Ends the test on null, because building a std::string from a null pointer is
            // undefined.
            ASSERT_NE(r, nullptr) << c.word << " / " << c.keyword;
            EXPECT_EQ(std::string(r), c.rest) << c.word << " / " << c.keyword;
        }
    }
}

TEST(CmdMatch, RemainderPointsIntoTheWord)
{
    const char *w = "PLOT=M=CRT";
    // Compares addresses, not text: PLOT= is five characters, so the remainder M=CRT starts at w +
    // 5 inside the caller's own string and lives no longer than that string.
    EXPECT_EQ(cmdmatch(w, "PLOT"), w + 5);
}

#include "services/units.h"
#include "substance/substance.h"

struct PlotCase {
    const char *arg;
    int type, device;
};

// The argument is taken apart in three steps: PX:M;LASERJET is P for the plot, M for type 5 and L
// for device 10. The first letter is not enough for C: C and CP give type 6, CV gives type 7.
TEST(BatchArgument, PlotTypeAndDeviceMatching)
{
    const PlotCase cases[] = {
        {"PLOT=P=CRT", 1, 1},        {"plot=t=crt", 2, 1},    {"P=H=HI", 3, 2},
        {"P=S=7240", 4, 3},          {"P=M=7470", 5, 4},      {"PLOT=M=7475", 5, 5},
        {"P=M=7550", 5, 6},          {"P=C=IBM", 6, 7},       {"PLOT=CP=CRT", 6, 1},
        {"PLOT=CV=CRT", 7, 1},       {"P=D=STAR", 8, 8},      {"P=K=EPSON", 9, 9},
        {"P=N=LASER", 10, 10},       {"PX:M;LASERJET", 5, 10}, {"P=M=laser", 5, 10},
        {"P=MOLLIER=SG10", 5, 8},
    };
    for (const PlotCase &c : cases) {
        batch = BatchCommands{};
        batch_argument(c.arg, 1);
        EXPECT_EQ(batch.plot_type, c.type) << c.arg;
        EXPECT_EQ(batch.plot_device, c.device) << c.arg;
    }
    batch = BatchCommands{};
}

TEST(BatchArgument, NameTableAndUnits)
{
    selected.name[0] = 0;
    batch_argument("NONSENSE:water", 1);
    EXPECT_STREQ(selected.name, "WATER");
    selected.name[0] = 0;
    batch_argument("N=ABCDEFGHIJKL", 1);   // twelve characters are accepted
    EXPECT_STREQ(selected.name, "ABCDEFGHIJKL");
    selected.name[0] = 0;
    batch_argument("NAME=A=B", 1);
    EXPECT_STREQ(selected.name, "A=B");
    selected.name[0] = 0;

    // Sx gives the same length as S, and =, : and ; serve equally as the delimiter.
    const struct { const char *arg; int length; } tables[] = {
        {"TABLE=S", 1}, {"T=Sx", 1}, {"t:medium", 2}, {"TABLE=L", 3}, {"T;LONG", 3}};
    for (const auto &c : tables) {
        batch = BatchCommands{};
        batch_argument(c.arg, 1);
        EXPECT_EQ(batch.table_length, c.length) << c.arg;
    }
    batch = BatchCommands{};
    batch_argument("UNITS=s", 1);
    EXPECT_TRUE(units.si);
    EXPECT_NEAR(units.t_scale, 0.5555556f, 1e-7);
    batch = BatchCommands{};
    batch_argument("U=E", 2);
    EXPECT_FALSE(units.si);
    EXPECT_EQ(units.t_scale, 1.0f);
    batch = BatchCommands{};
}

TEST(BatchArgument, LongArgumentIsMatchedWhole)
{
    // The text between the keyword and the delimiter is ignored however long it is.
    selected.name[0] = 0;
    // 1 + 400 + 6 = 407 characters, of which just the N and the text after the = count.
    std::string arg = "N" + std::string(400, 'X') + "=water";
    batch_argument(arg.c_str(), 1);
    EXPECT_STREQ(selected.name, "WATER");
    selected.name[0] = 0;
    batch = BatchCommands{};
    std::string table = "T" + std::string(300, 'Y') + ":medium";
    batch_argument(table.c_str(), 1);
    EXPECT_EQ(batch.table_length, 2);
    batch = BatchCommands{};
}
