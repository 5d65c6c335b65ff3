// limor: the command file in the user's editor, run without a shell.
#include "tests/plotter/plotter_support.h"
#include <sys/stat.h>

// An editor that records its arguments and adds a line to the file it is given last.
static void fake_editor(const std::string &path, const std::string &tag)
{
    write_file(path, "#!/bin/sh\n"
                     "for a in \"$@\"; do printf '%s\\n' \"$a\" >> args-" + tag + ".txt; done\n"
                     "for last in \"$@\"; do :; done\n"
                     "printf 'EDITED BY " + tag + "\\n' >> \"$last\"\n");
    chmod(path.c_str(), 0755);
}

TEST_F(PlotterFixture, LimorEditsWithVisualThenEditor)
{
    make_chart(4, false);
    std::string a = scratch->path("ed-a"), b = scratch->path("ed-b");
    fake_editor(a, "A");
    fake_editor(b, "B");
    std::string plt = scratch->path("QUARN.PLT");

    RunResult r = run("limor", plt, "VISUAL=\nEDITOR=" + b);
    ASSERT_EQ(r.status, 0) << r.out;
    expect_one_line(r, "limor");
    EXPECT_NE(read_file("QUARN.PLT").find("EDITED BY B"), std::string::npos);

    r = run("limor", plt, "VISUAL=" + a + " --wait -n\nEDITOR=" + b);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(read_file("QUARN.PLT").find("EDITED BY A"), std::string::npos);
    EXPECT_EQ(read_file("args-A.txt"), "--wait\n-n\n" + plt + "\n") << "the words of VISUAL, then the file";

    // The editor found along PATH, by name.
    mkdir("bin", 0755);
    fake_editor(scratch->path("bin/myed"), "C");
    r = run("limor", "QUARN.PLT", "VISUAL=\nEDITOR=myed\nPATH=" + scratch->path("bin") + ":/usr/bin:/bin");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(read_file("QUARN.PLT").find("EDITED BY C"), std::string::npos);
}

// Neither the file name nor the editor variable is a shell command.
TEST_F(PlotterFixture, LimorRunsNoShell)
{
    write_file("a;touch pwned.PLT", "KURVO\n");
    std::string a = scratch->path("ed-a");
    fake_editor(a, "A");
    RunResult r = run("limor", "a;touch pwned.PLT", "VISUAL=" + a + " ;touch also-pwned");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(file_exists("pwned.PLT"));
    EXPECT_FALSE(file_exists("also-pwned"));
    EXPECT_NE(read_file("a;touch pwned.PLT").find("EDITED BY A"), std::string::npos);
}
