// What the terminal (term.cpp) and its full-screen backend (term_curses.cpp) share.
#pragma once

struct TermEvent {
    int kind;      // TEV_KEY or TEV_MOUSE
    int key;       // key code
    int buttons;   // mouse: new button state (bit 0 left, bit 1 right)
    int dx, dy;    // mouse: motion in mickeys
};
enum { TEV_KEY = 1, TEV_MOUSE = 2 };

double term_now_ms();   // monotonic clock

bool curses_probe(bool *mono);
bool curses_open(bool mono);
void curses_close();
void curses_suspend();
void curses_resume();
void curses_draw(const unsigned char *cells, int row, int col, bool visible);
bool curses_read(TermEvent *e, int timeout_ms);
bool curses_gone();
bool curses_mouse();
void curses_emergency_restore();
