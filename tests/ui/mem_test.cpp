#include "ui/mem.h"
#include <gtest/gtest.h>
#include <vector>

TEST(Mem, SizeRuleAndWholeBlockFree)
{
    unsigned char *a = (unsigned char *)Mget(0);
    ASSERT_NE(a, nullptr);
    a[65535] = 1;   // 0 stands for 65536 bytes
    unsigned char *b = (unsigned char *)Mget(10);
    ASSERT_NE(b, nullptr);
    b[1023] = 1;    // small requests get 1024 bytes
    unsigned char *c = (unsigned char *)Mget(65521);
    ASSERT_NE(c, nullptr);
    c[65535] = 1;
    Mfree(a + 100); // a pointer inside the block frees all of it
    Mfree(b);
    Mfree(c);
    Mcheck();
}

TEST(Mem, TableHolds1024Blocks)
{
    // Other tests of this program may still hold a few blocks.
    std::vector<void *> got;
    for (void *p; got.size() < 2000 && (p = Mget(64)) != nullptr;)
        got.push_back(p);
    EXPECT_LE(got.size(), 1024u);
    EXPECT_GT(got.size(), 1000u);
    EXPECT_EQ(Mget(64), nullptr);
    for (void *p : got)
        Mfree(p);
    void *again = Mget(64);
    EXPECT_NE(again, nullptr);
    Mfree(again);
}

TEST(MemDeath, FreeingTwiceOrNullIsFatal)
{
    void *p = Mget(100);
    Mfree(p);
    EXPECT_DEATH(Mfree(p), "Mfree: no such block");
    EXPECT_DEATH(Mfree(nullptr), "Mfree: attempt to free NULL block");
}

TEST(Mem, FreeAllEmptiesTheTable)
{
    for (int i = 0; i < 5; i++)
        ASSERT_NE(Mget(200), nullptr);
    Mfreeall();
    std::vector<void *> got;
    for (int i = 0; i < 1024; i++)
        got.push_back(Mget(1));
    EXPECT_NE(got.back(), nullptr);   // every entry was free again
    for (void *p : got)
        Mfree(p);
}
