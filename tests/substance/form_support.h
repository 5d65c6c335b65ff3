// Shared by the form tests: a scratch directory with its own QUARN.DAT and QUARN.HLP, a
// headless screen, key sequences, and a look at the screen while the form waits.
#pragma once
#include "model/model.h"
#include "shell/shell.h"
#include "services/units.h"
#include "substance/substance.h"
#include "tests/support/scratch.h"
#include "ui/blk.h"
#include "ui/box.h"
#include "ui/crt.h"
#include "ui/menu.h"
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using Seq = std::vector<int>;

inline Seq operator+(Seq a, const Seq &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Seq T(const std::string &s)
{
    Seq k;
    for (unsigned char c : s)
        k.push_back(c);
    return k;
}

inline Seq K(int code, int times = 1)
{
    return Seq(times, code);
}

// From field 1 to field n.
inline Seq to_field(int n)
{
    return K(KEY_TAB, n - 1);
}

// Clears a real field (8 wide) and types a value into it.
inline Seq val(const std::string &s)
{
    return K(KEY_DEL, 8) + T(s);
}

// Clears the name field (12 wide) and types a name.
inline Seq name(const std::string &s)
{
    return K(KEY_DEL, 12) + T(s);
}

inline void queue(const Seq &keys)
{
    for (int k : keys)
        crt_queue_key(k);
}

inline std::string screen_row(int row)
{
    char buf[81];
    crt_row_text(row, buf);
    return std::string(buf, 80);
}

// The form line that starts with the label, from the label on ("" when not on screen).
inline std::string form_line(const std::string &label)
{
    for (int r = 0; r < CRT_ROWS; r++) {
        std::string s = screen_row(r);
        size_t at = s.find(label);
        if (at != std::string::npos) {
            std::string line = s.substr(at);
            size_t end = line.find_last_not_of(" \xBA\xB3\xDB");
            return line.substr(0, end + 1);
        }
    }
    return "";
}

// The 8 characters of a real field, or the 12 of the name.
inline std::string form_field(const std::string &label, int width = 8)
{
    for (int r = 0; r < CRT_ROWS; r++) {
        std::string s = screen_row(r);
        size_t at = s.find(label);
        if (at != std::string::npos && at + 34 + width <= s.size())
            return s.substr(at + 34, width);
    }
    return "";
}

inline float form_value(const std::string &label)
{
    return (float)atof(form_field(label).c_str());
}

// On abort (the key queue has run out while the form waits), the screen goes to stderr.
inline void form_dump_screen(int)
{
    for (int r = 0; r < CRT_ROWS; r++) {
        char buf[81];
        crt_row_text(r, buf);
        buf[80] = '\n';
        if (write(2, buf, 81) < 0)
            break;
    }
    _exit(3);
}

inline std::string regex_quote(const std::string &s)
{
    std::string r;
    for (char c : s) {
        if (strchr(".[]{}()\\*+?^$|", c))
            r += '\\';
        r += c;
    }
    return r;
}

// Runs the form on the keys; when they run out the form is waiting, and what the screen
// shows then must contain the text.
#define EXPECT_FORM_SHOWS(keys, text)                                                        \
    EXPECT_DEATH(                                                                            \
        {                                                                                    \
            signal(SIGABRT, form_dump_screen);                                               \
            queue(keys);                                                                     \
            dbedit();                                                                        \
        },                                                                                   \
        regex_quote(text))

inline Substance make_substance(const char *nm, float wm, float tz, float tb, float tc, float pc,
                                float zc, float cp, float dc, float kc)
{
    Substance s;
    memset(&s, 0, sizeof s);
    snprintf(s.name, sizeof s.name, "%s", nm);
    s.Wm = wm, s.Tz = tz, s.Tb = tb, s.Tc = tc, s.Pc = pc, s.Zc = zc, s.Cp = cp, s.Dc = dc,
    s.Kc = kc;
    return s;
}

inline Substance water()
{
    return make_substance("WATER", 18.02f, 32, 212, 705.4f, 3206, 0.229f, 0.445f, 0.1f, 0.2f);
}

inline const char *form_dat()
{
    return "               Wm    Tz   Tb   Tc   Pc   Zc    Cp      Dc       Kc\n"
           "AMMONIA       17.0  -40  -28  270 1636 0.242 0.500  0.10000  0.10000\n"
           "WATER         18.0   32  212  705 3206 0.229 0.445  0.10000  0.20000\n";
}

class FormTest : public ::testing::Test {
protected:
    Scratch scratch;
    void SetUp() override
    {
        write_file("QUARN.DAT", form_dat());
        write_file("QUARN.HLP", "");
        crt_headless();
        crtclear();
        batch_mode = false;
        units.si = false;
        unitset();
        selected = water();
        model_ready = 0;
    }
    void TearDown() override
    {
        while (blkdepth())
            blkend();
        while (mendepth())
            menend();
        while (boxdepth())
            boxend();
        while (crtdepth())
            crtrest();
        units.si = false;
        unitset();
        memset(&selected, 0, sizeof selected);
        model_ready = 0;
    }
    // Runs the form over the keys, which must all be used.
    void run(const Seq &keys)
    {
        queue(keys);
        dbedit();
        EXPECT_EQ(crt_queue_size(), 0) << "keys left over";
        EXPECT_EQ(blkdepth(), 0);
        EXPECT_EQ(boxdepth(), 0);
        EXPECT_EQ(crtdepth(), 0);
    }
};

inline void expect_same(const Substance &a, const Substance &b)
{
    EXPECT_STREQ(a.name, b.name);
    EXPECT_EQ(memcmp(&a.Wm, &b.Wm, 9 * sizeof(float)), 0);
}
