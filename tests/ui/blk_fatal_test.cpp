/*
 * Checks that wrong use of the data entry calls ends the program with a message naming the call.
 * EXPECT_DEATH runs its statement in a child process, so the block built in the test itself is
 * unchanged afterwards and the test can go on using it. Several tests therefore check the last
 * accepted value next to the first refused one.
 */
#include "tests/ui/blk_support.h"
#include "ui/mem.h"
#include <string>

namespace {

using BlkFatalDeathTest = BlkScreen;

// Leaves the block built but not shown, so the caller chooses whether to call blksho. The variable
// must outlive the block.
void one_field_block(short *n)
{
    blkini(1, 0x17, 0x17, 0x17, 0x17);
    blktxt(("n " + marks(FIELD_INT, 2)).c_str(), n);
}

// The fixture starts with no block open. blktxt is tried both with a plain label and with a field,
// as the check has to come before either is handled.
TEST_F(BlkFatalDeathTest, CallsWithoutABlock)
{
    short n = 0;
    EXPECT_DEATH(blktxt("x"), "blktxt: data entry block not initialized");
    EXPECT_DEATH(blksho(), "blksho: data entry block not initialized");
    EXPECT_DEATH(blkfld(1), "blkfld: data entry block not initialized");
    int key, field;
    EXPECT_DEATH(blkedt(0x1E, &key, &field), "blkedt: data entry block not initialized");
    EXPECT_DEATH(blkend(), "blkend: attempt to end nonexistent data entry block");
    EXPECT_DEATH(blktxt(("n " + marks(FIELD_INT, 2)).c_str(), &n),
                 "blktxt: data entry block not initialized");
}

// A block exists here, so the message must be the one about blksho and not the one about a missing
// block.
TEST_F(BlkFatalDeathTest, CallsBeforeBlksho)
{
    short n = 0;
    one_field_block(&n);
    int key, field;
    EXPECT_DEATH(blkfld(1), "blkfld: called before blksho");
    EXPECT_DEATH(blkedt(0x1E, &key, &field), "blkedt: called before blksho");
}

TEST_F(BlkFatalDeathTest, FieldOutOfRange)
{
    short n = 0;
    one_field_block(&n);
    // A second field makes the valid numbers 1 and 2, with 0 and 3 just outside.
    blktxt(("m " + marks(FIELD_INT, 2)).c_str(), &n);
    blksho();
    EXPECT_DEATH(blkfld(0), "blkfld: field out of range");
    EXPECT_DEATH(blkfld(3), "blkfld: field out of range");
    blkfld(2);   // the last one is fine
}

// A label alone is accepted by blktxt; the lack of fields is found when the block is shown.
TEST_F(BlkFatalDeathTest, NoFields)
{
    blkini(1, 0x17, 0x17, 0x17, 0x17);
    blktxt("only a label");
    EXPECT_DEATH(blksho(), "blksho: no fields in data entry block");
}

TEST_F(BlkFatalDeathTest, TextLongerThan78)
{
    blkini(1, 0x17, 0x17, 0x17, 0x17);
    blktxt(std::string(78, 'a').c_str());   // exactly 78 is fine
    // trailing blanks count
    EXPECT_DEATH(blktxt((std::string(70, 'a') + std::string(9, ' ')).c_str()),
                 "blktxt: data entry block text exceeds 78 characters");
}

TEST_F(BlkFatalDeathTest, ThirtyThirdBlock)
{
    // Blocks that were never shown count towards the limit too.
    for (int i = 0; i < 32; i++)
        blkini(1, 0x17, 0x17, 0x17, 0x17);
    EXPECT_EQ(blkdepth(), 32);
    EXPECT_DEATH(blkini(1, 0x17, 0x17, 0x17, 0x17),
                 "blkini: attempt to initiate more than 32 blocks");
}

// Two one-character fields a line (adjacent runs of different types do not merge).
void pair_line(short *n, char *t)
{
    // Two runs need two pointers, in the order of the runs.
    blktxt((marks(FIELD_INT, 1) + marks(FIELD_TEXT, 1)).c_str(), n, t);
}

TEST_F(BlkFatalDeathTest, MoreThan4096Fields)
{
    static short n;
    static char t[2];
    blkini(1, 0x17, 0x17, 0x17, 0x17);
    // 2048 lines of two fields reach 4096 exactly, and stay well below the 4096 lines a box can
    // hold.
    for (int i = 0; i < 2048; i++)
        pair_line(&n, t);
    EXPECT_DEATH(pair_line(&n, t), "blktxt: data entry block array not type huge");
    blktxt("a line without fields still goes in");
}

TEST_F(BlkFatalDeathTest, NoMemoryForAFieldGroup)
{
    static short n;
    static char t[2];
    // The whole setup is inside the death statement, so memory is used up in the child process
    // alone. 64 lines fill the first group of 128 fields, Mget then takes what is left, and the
    // next field needs a new group that cannot be had.
    EXPECT_DEATH(
        {
            blkini(1, 0x17, 0x17, 0x17, 0x17);
            for (int i = 0; i < 64; i++)   // 128 fields: the first group is full
                pair_line(&n, t);
            while (Mget(1))
                ;
            pair_line(&n, t);
        },
        "blktxt: insufficient memory");
}

TEST_F(BlkFatalDeathTest, EndReleasesTheFieldGroupsAndTheBox)
{
    short n = 0;
    one_field_block(&n);
    blksho();
    EXPECT_EQ(boxdepth(), 1);
    blkend();
    EXPECT_EQ(blkdepth(), 0);
    EXPECT_EQ(boxdepth(), 0);
    // Runs after blkend, so the memory is checked with the block and its box already released.
    Mcheck();
}

} // namespace
