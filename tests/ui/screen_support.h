// The headless screen as text, for the ui tests.
#pragma once
#include "ui/crt.h"
#include <string>

// One row: 80 characters, code page 437 bytes.
inline std::string screen_row(int row)
{
    char buf[81];
    crt_row_text(row, buf);
    return std::string(buf, 80);
}

// The same without its trailing blanks.
inline std::string screen_text(int row)
{
    std::string s = screen_row(row);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}
