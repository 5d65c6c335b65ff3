// Full-screen backend on ncursesw: the cell array drawn at the top left of the controlling
// terminal, keys and xterm mouse reports turned into the program's events.
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <cerrno>
#include <csignal>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include "platform/platform.h"
#include "platform/term_curses.h"

// From term.h, which would also bring a flood of macros with common names.
struct term;
// Draws an 80 by 25 array of character and attribute bytes through curses and turns curses input
// into TermEvent records. curses_open sets up the screen and the shared state in tc; curses_draw
// remembers the caller's cells and sends on only those that differ from tc.shadow. curses_read
// delivers keys and mouse changes, and on a resize it repaints from the remembered cells.
// curses_suspend and curses_resume bracket a child's use of the terminal, and curses_close undoes
// the opening. While the terminal is smaller than the array a notice is shown and events are
// dropped.
extern "C" int setupterm(const char *term, int fd, int *errret);
extern "C" struct term *set_curterm(struct term *t);
extern "C" int del_curterm(struct term *t);

enum { ROWS = 25, COLS_ = 80, MICKEYS_PER_CELL = 8 };

// All state of the one screen, starting as zeros. cells is borrowed, not copied: the caller's
// array must stay valid until the next draw or the close, because a resize reads it again. fd
// belongs to the stream in, so closing in closes it.
static struct {
    bool active;
    bool suspended;
    bool gone;
    bool utf8;
    bool colour;
    bool colours16;
    bool mouse;
    bool too_small;
    SCREEN *screen;
    FILE *in, *out;
    int fd;
    termios saved;
    char restore_seq[256];      // written by the async-signal-safe restore
    int restore_len;
    unsigned short shadow[ROWS * COLS_];   // what the terminal shows; 0xFFFF = unknown
    const unsigned char *cells;            // the program's cells, for redraws on resize
    int cur_row, cur_col;
    bool cur_visible;
    int buttons;
    int mouse_x, mouse_y;       // last reported cell, -1 when none yet
    bool atexit_done;
} tc = {};

// ---- probing ------------------------------------------------------------------

bool curses_probe(bool *mono)
{
    *mono = false;
    const char *term = getenv("TERM");
    if (!term || !*term || !strcmp(term, "dumb"))
        return false;
    // The controlling terminal is opened by name, so this works even when standard input or output
    // is redirected.
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = isatty(fd);
    int err = 0;
    // With an error pointer setupterm reports a failure instead of ending the process; err is 1
    // only when the terminal's entry was found.
    if (ok)
        ok = setupterm(nullptr, fd, &err) == OK && err == 1;
    if (ok) {
        char cup[] = "cup";
        char *s = tigetstr(cup);
        // Null means the capability is absent and -1 that it is not a string. Without cursor
        // addressing no full screen can be drawn.
        ok = s && s != (char *)-1;
        char colors[] = "colors";
        // A missing number comes back negative, so it counts as monochrome too.
        int n = tigetnum(colors);
        *mono = n < 8;
    }
    // Detach the entry before freeing it, so that curses keeps no pointer to it; this also runs
    // when a check above failed.
    if (struct term *t = set_curterm(nullptr))
        del_curterm(t);
    close(fd);
    return ok;
}

// ---- drawing ------------------------------------------------------------------

static const short pc_to_curses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                      COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Fills the colour pairs with the same numbering that attr_for uses, so the two must change
// together. With too few pairs it clears tc.colour, which sends attr_for down its monochrome path.
static void colours_init()
{
    if (!tc.colour)
        return;
    start_color();
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    // Pair 0 is left alone, and the last pair is 1 + 15 + 7 * 16 = 128, hence 129 pairs.
    tc.colours16 = COLORS >= 16 && COLOR_PAIRS >= 129;
    if (tc.colours16) {
        for (int bg = 0; bg < 8; bg++)
            for (int fg = 0; fg < 16; fg++)
                init_pair((short)(1 + fg + bg * 16), (short)(pc_to_curses[fg & 7] + (fg & 8)),
                          pc_to_curses[bg]);
    } else if (COLOR_PAIRS >= 64) {
        for (int bg = 0; bg < 8; bg++)
            for (int fg = 0; fg < 8; fg++) {
                // Exclusive-or with 7 puts foreground 7 on background 0 at pair 0, which already
                // has those colours, so 64 pairs are enough. Red on blue, 4 on 1, becomes (4 ^ 7)
                // + 8 = 11.
                int p = (fg ^ 7) + bg * 8;   // light grey on black is pair 0
                if (p)
                    init_pair((short)p, pc_to_curses[fg], pc_to_curses[bg]);
            }
    } else {
        tc.colour = false;
    }
}

// Splits a PC attribute byte; its top bit is ignored. 0x1F has foreground 15 and background 1:
// pair 1 + 15 + 16 = 32 with 16 colours, pair 8 plus bold with 8 colours, and plain bold in
// monochrome. A true hidden tells the caller to draw a blank.
static void attr_for(unsigned char a, attr_t *attrs, short *pair, bool *hidden)
{
    int fg = a & 0x0F, bg = (a >> 4) & 7;
    *attrs = A_NORMAL;
    *pair = 0;
    *hidden = false;
    if (tc.colour) {
        if (tc.colours16) {
            *pair = (short)(1 + fg + bg * 16);
        } else {
            *pair = (short)(((fg & 7) ^ 7) + bg * 8);
            if (fg & 8)
                *attrs |= A_BOLD;
        }
        return;
    }
    // A monochrome screen knows normal, bright, underline, reverse and invisible.
    if (bg && !(fg & 7))
        *attrs |= A_REVERSE;
    else if (!bg && !(fg & 7))
        *hidden = true;
    else if (!bg && (fg & 7) == 1)
        *attrs |= A_UNDERLINE;
    if (fg & 8)
        *attrs |= A_BOLD;
}

// Without a UTF-8 locale the line pieces come from the terminal's own graphics set.
static chtype ascii_for(unsigned char c)
{
    if (c >= 32 && c < 127)
        return c;
    // The ACS names look up a table that curses fills when the screen is opened, so this cannot
    // become a static table. Double and mixed lines fall together with single ones, and half
    // blocks with the full block.
    switch (c) {
    case 0xC4: case 0xCD: return ACS_HLINE;
    case 0xB3: case 0xBA: return ACS_VLINE;
    case 0xDA: case 0xC9: case 0xD5: case 0xD6: return ACS_ULCORNER;
    case 0xBF: case 0xBB: case 0xB8: case 0xB7: return ACS_URCORNER;
    case 0xC0: case 0xC8: case 0xD4: case 0xD3: return ACS_LLCORNER;
    case 0xD9: case 0xBC: case 0xBE: case 0xBD: return ACS_LRCORNER;
    case 0xC3: case 0xCC: case 0xC6: case 0xC7: return ACS_LTEE;
    case 0xB4: case 0xB9: case 0xB5: case 0xB6: return ACS_RTEE;
    case 0xC2: case 0xCB: case 0xD1: case 0xD2: return ACS_TTEE;
    case 0xC1: case 0xCA: case 0xCF: case 0xD0: return ACS_BTEE;
    case 0xC5: case 0xCE: case 0xD7: case 0xD8: return ACS_PLUS;
    case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF: return ACS_BLOCK;
    case 0xB0: case 0xB1: case 0xB2: return ACS_CKBOARD;
    case 0x18: case 0x1E: return ACS_UARROW;
    case 0x19: case 0x1F: return ACS_DARROW;
    case 0x10: case 0x1A: return ACS_RARROW;
    case 0x11: case 0x1B: return ACS_LARROW;
    case 0xF8: return ACS_DEGREE;
    case 0xF1: return ACS_PLMINUS;
    case 0xF3: return ACS_LEQUAL;
    case 0xF2: return ACS_GEQUAL;
    case 0xE3: return ACS_PI;
    case 0xFA: case 0xF9: case 0x07: return ACS_BULLET;
    case 0x00: case 0xFF: return ' ';
    default: return '?';
    }
}

static void draw_cell(int r, int c, unsigned char ch, unsigned char a)
{
    attr_t attrs;
    short pair;
    bool hidden;
    attr_for(a, &attrs, &pair, &hidden);
    if (hidden)
        ch = ' ';
    if (tc.utf8) {
        // setcchar needs a string ended by a null, hence the second element.
        wchar_t w[2] = {(wchar_t)plat_cp437_unicode(ch), 0};
        cchar_t cc;
        setcchar(&cc, w, attrs, pair, nullptr);
        // The result is ignored: in the last cell of a terminal of exactly 80 x 25 curses stores
        // the character but reports an error, as the cursor cannot advance.
        mvadd_wch(r, c, &cc);
    } else {
        mvaddch(r, c, ascii_for(ch) | attrs | COLOR_PAIR(pair));
    }
}

// Must go with every erase of the window; otherwise the shadow claims cells that are no longer
// there and draw_all_changed skips them.
static void invalidate()
{
    for (unsigned short &s : tc.shadow)
        s = 0xFFFF;
}

// Wipes the window, so both callers invalidate the shadow first.
static void draw_notice()
{
    erase();
    char line[120];
    mvaddstr(0, 0, "QUARN needs a terminal of at least 80 x 25 characters.");
    snprintf(line, sizeof line, "This one has %d x %d: please enlarge it.", COLS, LINES);
    mvaddstr(1, 0, line);
    mvaddstr(2, 0, "Ctrl-C ends QUARN.");
    curs_set(0);
    refresh();
}

// Compares each cell with the shadow and draws only the differences. The refresh at the end runs
// even when no cell changed, so that a mere cursor move shows.
static void draw_all_changed()
{
    if (!tc.cells)
        return;
    for (int i = 0; i < ROWS * COLS_; i++) {
        // The character is the low byte and the attribute the high one: 'A' in 0x1F gives 0x1F41.
        unsigned short v = (unsigned short)(tc.cells[i * 2] | (tc.cells[i * 2 + 1] << 8));
        if (tc.shadow[i] == v)
            continue;
        tc.shadow[i] = v;
        draw_cell(i / COLS_, i % COLS_, tc.cells[i * 2], tc.cells[i * 2 + 1]);
    }
    // The cursor is placed after the cells, since drawing them moves it.
    if (tc.cur_visible) {
        curs_set(1);
        move(tc.cur_row, tc.cur_col);
    } else {
        curs_set(0);
    }
    refresh();
}

// Measures the terminal afresh and picks the notice or the cells. The notice leaves the shadow
// unknown, so growing again repaints the whole array.
static void redraw()
{
    tc.too_small = LINES < ROWS || COLS < COLS_;
    if (tc.too_small) {
        invalidate();
        draw_notice();
        return;
    }
    draw_all_changed();
}

void curses_draw(const unsigned char *cells, int row, int col, bool visible)
{
    if (!tc.active || tc.suspended)
        return;
    tc.cells = cells;
    tc.cur_row = row;
    tc.cur_col = col;
    tc.cur_visible = visible;
    // The cells and cursor are recorded before this test, so the latest screen appears once there
    // is room.
    if (tc.too_small)
        return;   // the notice stays until the terminal grows
    draw_all_changed();
}

static void on_resize()
{
    erase();
    // The terminal's contents are unknown now, so curses is told to clear and repaint everything
    // at the next refresh.
    clearok(curscr, TRUE);
    invalidate();
    bool was_small = tc.too_small;
    redraw();
    // Before the first curses_draw there are no cells and redraw returns without a refresh, which
    // would leave the notice standing.
    if (was_small && !tc.too_small)
        refresh();
}

// ---- opening and closing ----------------------------------------------------------

static bool locale_utf8()
{
    const char *cs = nl_langinfo(CODESET);
    return cs && (!strcmp(cs, "UTF-8") || !strcmp(cs, "utf8"));
}

// Appends a whole sequence or nothing, since a sequence cut short could swallow the output after
// it. Absent capabilities, null or -1, are skipped.
static void add_restore(const char *s)
{
    if (!s || s == (char *)-1)
        return;
    size_t n = strlen(s);
    if (tc.restore_len + n < sizeof tc.restore_seq) {
        memcpy(tc.restore_seq + tc.restore_len, s, n);
        tc.restore_len += (int)n;
    }
}

static void mouse_on()
{
    if (tc.mouse) {
        // Every motion, not only drags: the program turns it into arrow keys.
        fputs("\033[?1003h", tc.out);
        fflush(tc.out);
    }
}

static void mouse_off()
{
    if (tc.mouse) {
        fputs("\033[?1003l", tc.out);
        fflush(tc.out);
    }
}

// Covers exits that bypass curses_close; after a normal close tc.active is false and nothing
// happens.
static void at_exit()
{
    if (tc.active) {
        mouse_off();
        endwin();
        tc.active = false;
    }
}

bool curses_open(bool mono)
{
    if (tc.active)
        return true;
    // If the user's locale is not UTF-8 a plain UTF-8 one is tried; if that fails too, ascii_for
    // supplies the characters. Only character handling is set, so number formatting keeps its
    // decimal point.
    if (!setlocale(LC_CTYPE, "") || !locale_utf8())
        setlocale(LC_CTYPE, "C.UTF-8");
    tc.utf8 = locale_utf8();
    tc.fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tc.fd < 0)
        return false;
    // Each stream gets a descriptor of its own, so closing both never closes one descriptor twice.
    int fd2 = dup(tc.fd);
    tc.in = fdopen(tc.fd, "r");
    tc.out = fd2 >= 0 ? fdopen(fd2, "w") : nullptr;
    // A stream that was made owns its descriptor and is closed as a stream; otherwise the bare
    // descriptor is closed.
    if (!tc.in || !tc.out) {
        if (tc.in)
            fclose(tc.in);
        else
            close(tc.fd);
        if (tc.out)
            fclose(tc.out);
        else if (fd2 >= 0)
            close(fd2);
        return false;
    }
    // Taken before newterm changes the modes, so the emergency restore can put back what the user
    // had.
    tcgetattr(tc.fd, &tc.saved);
    // Milliseconds curses waits after Esc to see whether a key sequence follows; a long wait would
    // make the Esc key sluggish.
    set_escdelay(25);
    tc.screen = newterm(nullptr, tc.out, tc.in);
    if (!tc.screen) {
        fclose(tc.in);
        fclose(tc.out);
        return false;
    }
    set_term(tc.screen);
    raw();   // Ctrl-C, Ctrl-Z and Ctrl-D are keys to the program
    noecho();
    // Keeps Return as 13, the code the program gets for Enter, instead of 10.
    nonl();
    keypad(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    tc.colour = has_colors() && !mono;
    colours_init();
    mmask_t want = BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON3_PRESSED | BUTTON3_RELEASED |
                   REPORT_MOUSE_POSITION;
    tc.mouse = mousemask(want, nullptr) != 0 && has_mouse();
    // No waiting to combine press and release into a click; each is reported at once.
    mouseinterval(0);
    mouse_on();
    tc.buttons = 0;
    tc.mouse_x = tc.mouse_y = -1;
    tc.gone = false;
    tc.suspended = false;
    tc.restore_len = 0;
    // What endwin would undo: any-motion, button and SGR mouse reports, the keypad's
    // transmit mode, attributes, the cursor and the alternate screen.
    add_restore("\033[?1003l\033[?1000l\033[?1006l\033[0m");
    char rmcup[] = "rmcup", cnorm[] = "cnorm", rmkx[] = "rmkx";
    add_restore(tigetstr(cnorm));
    add_restore(tigetstr(rmkx));
    add_restore(tigetstr(rmcup));
    // Set only after the restore sequence is complete, because curses_emergency_restore tests it
    // before writing that sequence.
    tc.active = true;
    if (!tc.atexit_done) {
        tc.atexit_done = true;
        atexit(at_exit);
    }
    erase();
    invalidate();
    tc.too_small = LINES < ROWS || COLS < COLS_;
    if (tc.too_small)
        draw_notice();
    return true;
}

void curses_close()
{
    if (!tc.active)
        return;
    // A terminal that has gone gets no more output; only the memory and streams are released.
    if (!tc.gone) {
        mouse_off();
        curs_set(1);
        endwin();
    }
    tc.active = false;
    delscreen(tc.screen);
    tc.screen = nullptr;
    fclose(tc.in);
    fclose(tc.out);
    tc.in = tc.out = nullptr;
    // The next opening must not repaint from a pointer the caller may have dropped.
    tc.cells = nullptr;
}

void curses_suspend()
{
    if (!tc.active || tc.suspended)
        return;
    mouse_off();
    endwin();
    // The child draws on the alternate screen too, so that its chart and its last line go
    // with ours when the program ends, instead of staying on the normal screen; the next
    // refresh enters it again anyway.
    char smcup[] = "smcup";
    const char *alt = tigetstr(smcup);
    if (alt && alt != (char *)-1) {
        fputs(alt, tc.out);
        fflush(tc.out);
    }
    // From here drawing and reading return at once, so the child has the terminal to itself.
    tc.suspended = true;
}

void curses_resume()
{
    if (!tc.active || !tc.suspended)
        return;
    tc.suspended = false;
    // Brings back raw mode and the other curses settings before mouse reports are turned on, so
    // that they are not echoed as text.
    reset_prog_mode();
    // The buttons were let go and the pointer moved while the child had the terminal.
    tc.buttons = 0;
    tc.mouse_x = tc.mouse_y = -1;
    mouse_on();
    on_resize();
}

// May run in a signal handler: it uses only write and tcsetattr on data prepared by curses_open,
// no curses or stdio calls and no allocation.
void curses_emergency_restore()
{
    if (!tc.active || tc.gone)
        return;
    if (tc.restore_len)
        (void)!write(tc.fd, tc.restore_seq, tc.restore_len);
    tcsetattr(tc.fd, TCSANOW, &tc.saved);
}

bool curses_gone() { return tc.gone; }
bool curses_mouse() { return tc.active && tc.mouse; }

// ---- keys ---------------------------------------------------------------------

// PC scan codes of Alt+A .. Alt+Z.
static const unsigned char alt_scan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// A curses key to the PC's code (scan code + 128), or 0 for keys the PC could not send.
static int map_function_key(int k)
{
    // Most codes are the scan code plus 128: Up is 72 + 128 = 200. Backspace and Enter give their
    // plain character codes.
    switch (k) {
    case KEY_HOME: case KEY_A1: case KEY_FIND: return 199;
    case KEY_UP: return 200;
    case KEY_PPAGE: case KEY_A3: return 201;
    case KEY_LEFT: return 203;
    case KEY_RIGHT: return 205;
    case KEY_END: case KEY_C1: case KEY_SELECT: return 207;
    case KEY_DOWN: return 208;
    case KEY_NPAGE: case KEY_C3: return 209;
    case KEY_IC: return 210;
    case KEY_DC: return 211;
    case KEY_BTAB: return 143;
    case KEY_BACKSPACE: return 8;
    case KEY_ENTER: return 13;
    default: break;
    }
    // Curses numbers modified function keys onward in groups of twelve. KEY_F(13) matches the
    // second test with i = 1 and gives 0x54 + 128 = 212. F11 and F12 match nothing and give 0.
    for (int i = 1; i <= 10; i++) {
        if (k == KEY_F(i))
            return 0x3B + i - 1 + 128;        // F1..F10
        if (k == KEY_F(12 + i))
            return 0x54 + i - 1 + 128;        // Shift+F1..F10
        if (k == KEY_F(24 + i))
            return 0x5E + i - 1 + 128;        // Ctrl+F1..F10
        if (k == KEY_F(48 + i))
            return 0x68 + i - 1 + 128;        // Alt+F1..F10
    }
    return 0;
}

static void check_gone()
{
    pollfd p = {tc.fd, POLLIN, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
        tc.gone = true;
}

// Fills e and returns true only if the buttons or the cell changed. Moving from column 10 to 13
// gives dx = 3 * 8 = 24.
static bool mouse_event(TermEvent *e)
{
    MEVENT me;
    if (getmouse(&me) != OK)
        return false;
    int b = tc.buttons;
    if (me.bstate & BUTTON1_PRESSED)
        b |= 1;
    if (me.bstate & BUTTON1_RELEASED)
        b &= ~1;
    if (me.bstate & BUTTON3_PRESSED)
        b |= 2;
    if (me.bstate & BUTTON3_RELEASED)
        b &= ~2;
    int dx = 0, dy = 0;
    // The first report after opening or resuming has nothing to be measured from, so it only sets
    // the position.
    if (tc.mouse_x >= 0) {
        dx = (me.x - tc.mouse_x) * MICKEYS_PER_CELL;
        dy = (me.y - tc.mouse_y) * MICKEYS_PER_CELL;
    }
    tc.mouse_x = me.x;
    tc.mouse_y = me.y;
    if (b == tc.buttons && !dx && !dy)
        return false;
    tc.buttons = b;
    *e = TermEvent{TEV_MOUSE, 0, b, dx, dy};
    return true;
}

// False means no event for the caller, which covers a timeout, a resize, an unmapped key and a
// lost terminal; curses_gone tells the last apart. A negative timeout waits without limit.
bool curses_read(TermEvent *e, int timeout_ms)
{
    if (!tc.active || tc.suspended || tc.gone)
        return false;
    wtimeout(stdscr, timeout_ms);
    double start = term_now_ms();
    wint_t wc;
    int r = wget_wch(stdscr, &wc);
    if (r == ERR) {
        // A live terminal uses up the wait. A failure in under half of it, below 50 ms of 100, may
        // mean a hangup, so poll is asked.
        if (timeout_ms > 0 && term_now_ms() - start < timeout_ms / 2.0)
            check_gone();
        return false;
    }
    int code = 0;
    if (r == KEY_CODE_YES) {
        if (wc == KEY_RESIZE) {
            on_resize();
            return false;
        }
        if (wc == KEY_MOUSE) {
            // mouse_event runs first even on a small screen, to take the report off the queue and
            // keep the buttons and position current.
            if (!mouse_event(e) || tc.too_small)
                return false;
            return true;
        }
        code = map_function_key((int)wc);
    } else if (wc == 27) {
        // Alt+letter arrives as Esc and the letter at once.
        wtimeout(stdscr, 0);
        wint_t next;
        int r2 = wget_wch(stdscr, &next);
        // Setting bit 0x20 folds upper case to lower: Esc then 'A' gives index 0 and 0x1E + 128 =
        // 158.
        if (r2 == OK && next < 128 && ((next | 0x20) >= 'a' && (next | 0x20) <= 'z'))
            code = alt_scan[(next | 0x20) - 'a'] + 128;
        else {
            // Another key right behind Esc goes back to the queue for the next call, as a
            // character or a key code according to how it came.
            if (r2 == OK)
                unget_wch((wchar_t)next);
            else if (r2 == KEY_CODE_YES)
                ungetch((int)next);
            code = 27;
        }
    } else if (wc == 127) {
        code = 8;   // the terminal's Backspace
    } else if (wc < 128) {
        code = (int)wc;
    }
    // Keys wait for a screen that can be shown; Ctrl-C is the way out of one that cannot.
    if (code == 3 && tc.too_small)
        raise(SIGINT);
    // Characters from 128 up and unmapped keys left code at 0 and are dropped.
    if (!code || tc.too_small)
        return false;
    *e = TermEvent{TEV_KEY, code, 0, 0, 0};
    return true;
}
