// Batch jobs against odd files, full disks, failing printers and closed outputs: each ends
// with a message and status 1 instead of hanging, crashing or claiming success.
#include "tests/support/scratch.h"
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string last_line(const std::string &out)
{
    std::string s = out;
    while (!s.empty() && s.back() == '\n')
        s.pop_back();
    size_t nl = s.find_last_of('\n');
    std::string line = nl == std::string::npos ? s : s.substr(nl + 1);
    if (!line.empty() && line[0] == '\r')
        line.erase(0, 1);
    return line;
}

TEST(BatchReliability, ADatabaseThatIsNotARegularFileIsRefused)
{
    for (const char *kind : {"fifo", "/dev/zero"}) {
        Scratch s;
        copy_bundled_data();
        unlink("QUARN.DAT");
        if (std::string(kind) == "fifo")
            ASSERT_EQ(mkfifo("QUARN.DAT", 0644), 0);
        else
            ASSERT_EQ(symlink(kind, "QUARN.DAT"), 0);
        RunResult r = run_program("quarn", {"NAME=WATER", "TABLE=SHORT"});
        EXPECT_EQ(r.status, 1) << kind << "\n" << r.out;
        EXPECT_EQ(last_line(r.out), "can't open datafile QUARN.DAT (not a regular file)")
            << kind;
    }
}

} // namespace
