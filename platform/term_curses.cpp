// Full-screen backend on ncursesw (being written; for now there is no usable terminal).
struct TermEvent {
    int kind, key, buttons, dx, dy;
};

bool curses_probe(bool *mono) { *mono = false; return false; }
bool curses_open() { return false; }
void curses_close() {}
void curses_suspend() {}
void curses_resume() {}
void curses_draw(const unsigned char *, int, int, bool) {}
bool curses_read(TermEvent *, int) { return false; }
bool curses_gone() { return true; }
bool curses_mouse() { return false; }
void curses_emergency_restore() {}
