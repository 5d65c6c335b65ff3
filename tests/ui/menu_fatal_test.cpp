/*
 * Checks that menu calls made too early, on a plain box or out of range end the program with the
 * expected message. Each row builds its own state inside run, which EXPECT_DEATH executes in a
 * child process, so no box carries over to the next row.
 */
#include "tests/ui/box_support.h"
#include <functional>

namespace {

// Leaves the menu unshown. Its two items make 0 and 3 the nearest selections out of range.
void built_menu()
{
    menini(1, 0x17, 0x17, 0x13, 0x17);
    mentxt("Alpha");
    mentxt("Beta");
}

struct FatalCase {
    const char *message;
    std::function<void()> run;
};

const FatalCase menu_fatal_cases[] = {
    {"mensho: menu not initialized", [] { mensho(); }},
    {"mensho: menu not initialized",   // a plain box is not a menu
     [] { boxini(1, 1, 1, 1, 1); boxtxt("t"); mensho(); }},
    {"mensel: menu not initialized", [] { int k, i; mensel(0x1E, &k, &i); }},
    {"mensel: called before mensho", [] { built_menu(); int k, i; mensel(0x1E, &k, &i); }},
    {"menset: menu not initialized", [] { menset(1); }},
    {"menset: called before mensho", [] { built_menu(); menset(1); }},
    {"menset: select out of range", [] { built_menu(); mensho(); menset(0); }},
    {"menset: select out of range", [] { built_menu(); mensho(); menset(3); }},
    {"boxini: attempt to initiate more than 32 boxes",
     [] { for (int i = 0; i < 33; i++) built_menu(); }},
};

using MenuFatal = BoxScreen;

TEST_F(MenuFatal, MisuseEndsWithItsMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const FatalCase &k : menu_fatal_cases) {
        SCOPED_TRACE(k.message);
        EXPECT_DEATH(k.run(), literal_re(k.message));
    }
}

} // namespace
