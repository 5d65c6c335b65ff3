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
            ASSERT_NE(r, nullptr) << c.word << " / " << c.keyword;
            EXPECT_EQ(std::string(r), c.rest) << c.word << " / " << c.keyword;
        }
    }
}

TEST(CmdMatch, RemainderPointsIntoTheWord)
{
    const char *w = "PLOT=M=CRT";
    EXPECT_EQ(cmdmatch(w, "PLOT"), w + 5);
}
