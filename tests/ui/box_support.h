// Shared by the box and menu tests: a clean headless screen and readers for its cells.
#pragma once
#include "ui/box.h"
#include "ui/crt.h"
#include "ui/menu.h"
#include "tests/ui/screen_support.h"
#include <gtest/gtest.h>
#include <string>

inline unsigned char cell_ch(int row, int col)
{
    return vidmem()[row * CRT_COLS * 2 + col * 2];
}

inline unsigned char cell_attr(int row, int col)
{
    return vidmem()[row * CRT_COLS * 2 + col * 2 + 1];
}

// Characters of one row from col to col + n - 1.
inline std::string row_span(int row, int col, int n)
{
    std::string s;
    for (int c = col; c < col + n; c++)
        s += (char)cell_ch(row, c);
    return s;
}

// Every cell of the row in [col, col + n) holds ch.
inline bool row_filled(int row, int col, int n, unsigned char ch)
{
    for (int c = col; c < col + n; c++)
        if (cell_ch(row, c) != ch)
            return false;
    return true;
}

class BoxScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        crt_headless();
        crtclear();
    }
    void TearDown() override
    {
        while (mendepth())
            menend();
        while (boxdepth())
            boxend();
    }
};

// A death-test pattern that matches the text literally.
inline std::string literal_re(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            out += '\\';
        out += c;
    }
    return out;
}
