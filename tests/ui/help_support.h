// Shared by the help tests: the screen as it stood when the help box was waiting.
#pragma once
#include "ui/box.h"
#include "ui/crt.h"
#include "ui/help.h"
#include "tests/ui/screen_support.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

inline std::vector<std::string> &help_seen()
{
    static std::vector<std::string> rows;
    return rows;
}

inline int &help_shows()
{
    static int n = 0;
    return n;
}

inline void help_snapshot()
{
    help_shows()++;
    help_seen().clear();
    for (int r = 0; r < CRT_ROWS; r++)
        help_seen().push_back(screen_row(r));
}

// Row of the snapshot holding text, or -1.
inline int seen_row(const std::string &text)
{
    for (int r = 0; r < (int)help_seen().size(); r++)
        if (help_seen()[r].find(text) != std::string::npos)
            return r;
    return -1;
}

inline int seen_nonblank_rows()
{
    int n = 0;
    for (const std::string &r : help_seen())
        if (r != std::string(80, ' '))
            n++;
    return n;
}

// The interior of a box row (between its two vertical frame pieces), trailing blanks cut.
inline std::string seen_interior(int row)
{
    if (row < 0)
        return "<none>";
    const std::string &s = help_seen()[row];
    size_t a = s.find_first_not_of(' ');
    size_t b = s.find_last_not_of(' ');
    if (a == std::string::npos || b <= a)
        return "";
    std::string in = s.substr(a + 1, b - a - 1);
    size_t e = in.find_last_not_of(' ');
    return e == std::string::npos ? "" : in.substr(0, e + 1);
}

inline void drain_keys()
{
    while (crt_queue_size() > 0)
        getkey();
}

class HelpScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        crt_headless();
        crtclear();
        help_wait_hook = help_snapshot;
        help_shows() = 0;
        help_seen().clear();
    }
    void TearDown() override
    {
        help_wait_hook = nullptr;
        drain_keys();
    }
};
