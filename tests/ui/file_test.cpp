#include "tests/support/scratch.h"
#include "ui/file.h"
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

TEST(FindFile, CurrentDirectoryWithoutRegardToCase)
{
    Scratch s;
    write_file("quarn.dat", "x\n");
    const char *p = findfile("QUARN.DAT");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p), s.path("quarn.dat"));   // the real name, absolute
    EXPECT_NE(findfile("Quarn.Dat"), nullptr);
}

TEST(FindFile, SearchesPathInOrderThenStops)
{
    Scratch s;
    mkdir("a", 0755);
    mkdir("b", 0755);
    mkdir("c", 0755);
    write_file("b/TOOL.TXT", "b");
    write_file("c/TOOL.TXT", "c");
    PathGuard g(s.path("a") + ":" + s.path("b") + "/:" + s.path("c"));
    const char *p = findfile("tool.txt");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p), s.path("b") + "/TOOL.TXT");
    EXPECT_EQ(findfile("NOPE.TXT"), nullptr);
}

TEST(FindFile, NameWithDirectoryIsOnlyLookedForThere)
{
    Scratch s;
    mkdir("sub", 0755);
    mkdir("bin", 0755);
    write_file("sub/FILE.TXT", "x");
    write_file("bin/OTHER.TXT", "x");
    PathGuard g(s.path("bin"));
    ASSERT_NE(findfile("sub/file.txt"), nullptr);
    EXPECT_EQ(std::string(findfile("sub/file.txt")), s.path("sub/FILE.TXT"));
    EXPECT_EQ(findfile("sub/OTHER.TXT"), nullptr);
    EXPECT_NE(findfile("OTHER.TXT"), nullptr);
}

TEST(FindFile, RefusedCharactersAndDirectories)
{
    Scratch s;
    write_file("A*.DAT", "x");
    write_file("X;Y", "x");
    mkdir("DIR", 0755);
    PathGuard g("");
    for (const char *n : {"A*.DAT", "X;Y", "a?b", "", "DIR"})
        EXPECT_EQ(findfile(n), nullptr) << n;
    EXPECT_EQ(findfile(nullptr), nullptr);
}

TEST(FindFile, FallsBackToTheDataDirectory)
{
    Scratch s;
    PathGuard g("");
    // The build copies data/ where the program finds it.
    EXPECT_NE(findfile("QUARN.DAT"), nullptr);
}

static std::string read_all_lines(const std::string &text, int size)
{
    write_file("LINES.TXT", text);
    FILE *f = openfile("LINES.TXT", "rt");
    EXPECT_NE(f, nullptr);
    std::string out;
    char buf[512];
    int n;
    while ((n = readline(f, buf, size)) != 0)
        out += std::to_string(n) + ":" + buf + "|";
    fclose(f);
    return out;
}

TEST(ReadLine, NewlinesCrLfLongLinesAndEndOfText)
{
    Scratch s;
    EXPECT_EQ(read_all_lines("ab\n\ncd", 81), "3:ab|1:|2:cd|");
    EXPECT_EQ(read_all_lines("ab\r\ncd\r\n", 81), "3:ab|3:cd|");
    EXPECT_EQ(read_all_lines("ab\x1A" "cd\n", 81), "2:ab|");
    // 81-byte buffer: 79 characters come whole, longer lines are cut to 79
    std::string l79(79, 'x'), l100(100, 'y');
    EXPECT_EQ(read_all_lines(l79 + "\n" + l100 + "\nz\n", 81),
              "80:" + l79 + "|80:" + std::string(79, 'y') + "|2:z|");
}

TEST(FindFile, OverlongNamesAndPathEntriesAreNotFoundAndDoNotOverrun)
{
    Scratch s;
    mkdir("bin", 0755);
    write_file("bin/TOOL.TXT", "x");
    std::string huge(6000, 'd');
    // An entry too long for any path comes first and is passed over; the next one is tried.
    PathGuard g(huge + ":" + "/" + huge + ":" + s.path("bin"));
    const char *p = findfile("tool.txt");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p), s.path("bin/TOOL.TXT"));
    EXPECT_EQ(findfile(std::string(6000, 'n').c_str()), nullptr);
    EXPECT_EQ(findfile((huge + "/x").c_str()), nullptr);
    EXPECT_EQ(findfile(("bin/" + huge).c_str()), nullptr);
}

TEST(ReadLine, LinesAtTheBufferEdge)
{
    Scratch s;
    const std::string x78(78, 'x'), x80(80, 'x');
    const struct { std::string text, lines; } cases[] = {
        // 80 characters fill the 81-byte buffer before the newline: the last one is dropped
        {x80 + "\nz\n", "80:" + x80.substr(0, 79) + "|2:z|"},
        {x80 + "\r\nz\n", "80:" + x80.substr(0, 79) + "|2:z|"},
        // 79 characters and CR LF: the CR takes the last place and is dropped, the line whole
        {x80.substr(0, 79) + "\r\nz\n", "80:" + x80.substr(0, 79) + "|2:z|"},
        {x78 + "\r\n", "79:" + x78 + "|"},
        // a long last line without a newline is cut the same way and the file then ends
        {x80 + "yyy", "80:" + x80.substr(0, 79) + "|"},
        {std::string("a\0b\n", 4), "4:a|"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(read_all_lines(c.text, 81), c.lines) << c.text;
}

TEST(FindFile, OnlyAsciiLettersFoldWhateverTheLocale)
{
    Scratch s;
    write_file("limor", "x");
    write_file("caf\xc3\xa9.txt", "x");
    const char *old = setlocale(LC_CTYPE, nullptr);
    std::string saved = old ? old : "C";
    for (const char *loc : {"C", "C.UTF-8", "tr_TR.UTF-8", "tr_TR.ISO-8859-9"}) {
        if (!setlocale(LC_CTYPE, loc))
            continue;
        EXPECT_NE(findfile("LIMOR"), nullptr) << loc;
        EXPECT_NE(findfile("CAF\xc3\xa9.TXT"), nullptr) << loc;
        EXPECT_EQ(findfile("CAF\xc3\x89.TXT"), nullptr) << loc;   // É is not folded
    }
    setlocale(LC_CTYPE, saved.c_str());
}
