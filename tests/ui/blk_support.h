// Shared by the data-entry block tests: a clean headless screen, key queues, cell readers.
#pragma once
#include "ui/blk.h"
#include "ui/box.h"
#include "ui/crt.h"
#include "tests/ui/screen_support.h"
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

inline std::string blk_span(int row, int col, int n)
{
    return screen_row(row).substr(col, n);
}

// Queues keys: plain characters as text, special keys as codes.
struct Keys {
    Keys &text(const std::string &s)
    {
        for (unsigned char c : s)
            crt_queue_key(c);
        return *this;
    }
    Keys &key(int code, int times = 1)
    {
        for (int i = 0; i < times; i++)
            crt_queue_key(code);
        return *this;
    }
};

// A marker run of n bytes of one field type.
inline std::string marks(int type, int n)
{
    return std::string(n, (char)type);
}

class BlkScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        crt_headless();
        crtclear();
    }
    void TearDown() override
    {
        while (blkdepth())
            blkend();
        while (boxdepth())
            boxend();
    }
};
