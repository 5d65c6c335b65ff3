// The single way out: every ending goes through terminate, with its clean-up and status 1.
#include "tests/reports/report_support.h"
#include "tests/support/scratch.h"
#include <gtest/gtest.h>

namespace {

TEST(WayOut, AScreenLibraryFaultEndsThroughTerminateNotAbort)
{
    Scratch s;
    crt_headless();
    FILE *f = job_create("QUARN.OUT", true);
    ASSERT_NE(f, nullptr);
    fclose(f);
    write_file("QUARN.PLT", "not this job's\n");
    EXPECT_EXIT(
        {
            report_death_output();
            install_exit_hooks();
            crtfatal("boxtxt: too many lines (maximum=4096)");
        },
        ::testing::ExitedWithCode(1), "boxtxt: too many lines \\(maximum=4096\\)");
    EXPECT_FALSE(file_exists("QUARN.OUT"));   // the temporary files went with it
    EXPECT_TRUE(file_exists("QUARN.PLT"));
}

} // namespace
