// The 80x25 cell array, the cursor, teletype text, keys and the mouse, saved screens.
// The cells are always kept; platform/ shows them (full screen) or echoes the text
// (teletype), or nothing at all (headless).
#include "ui/crt.h"
#include "platform/platform.h"
#include "ui/mem.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

// False (or unset) in a batch job: no person to draw for.
static bool (*crt_interactive)();

enum { CELL_BYTES = CRT_ROWS * CRT_COLS * 2, SAVE_DEPTH = 32, SAVE_BYTES = CELL_BYTES + 6,
       CURSOR_SHAPE = 0x0607, CURSOR_HIDDEN = 0x2000, MICKEY_STEP = 32 };

static struct {
    bool ready;
    unsigned char cells[CELL_BYTES];
    int row, col;               // col may be 80: the next character wraps first
    unsigned short shape;       // start line (high byte), end line (low byte)
    short acc_x, acc_y;         // mouse motion accumulators, mickeys
    void *saved[SAVE_DEPTH];
    int depth;
    int tty_col;                // column of the teletype text on stdout
    bool handed_back;           // crt_teletype was called: stay a teletype
} crt;

static unsigned char *cell_at(int row, int col)
{
    return crt.cells + row * CRT_COLS * 2 + col * 2;
}

static void blank_row(int row, unsigned char attr = TEXT_ATTRIBUTE)
{
    unsigned char *p = cell_at(row, 0);
    for (int c = 0; c < CRT_COLS; c++) {
        p[c * 2] = ' ';
        p[c * 2 + 1] = attr;
    }
}

// The teletype text on stdout goes on at the start of a line.
static void tty_break()
{
    if (crt.tty_col) {
        plat_tty_write("\n", 1);
        crt.tty_col = 0;
    }
}

static void ready()
{
    if (crt.ready)
        return;
    crt.ready = true;
    for (int r = 0; r < CRT_ROWS; r++)
        blank_row(r);
    crt.shape = CURSOR_SHAPE;
}

static bool teletype() { return plat_screen_mode() == PLAT_TELETYPE; }

static void draw(bool polling)
{
    plat_refresh(crt.cells, crt.row, crt.col < CRT_COLS ? crt.col : CRT_COLS - 1,
                 !(crt.shape & CURSOR_HIDDEN), polling);
}

int vidmode()
{
    return plat_monochrome() ? 7 : 3;
}

unsigned char *vidmem()
{
    ready();
    return crt.cells;
}

bool curshow(bool on)
{
    ready();
    bool was = !(crt.shape & CURSOR_HIDDEN);
    unsigned start = (crt.shape >> 8) & 0xFF;
    start = on ? (start & 0x1F) : (start | 0x20);
    crt.shape = (unsigned short)((start << 8) | (crt.shape & 0xFF));
    return was;
}

void curset(int row, int col)
{
    ready();
    crt.row = row < 0 ? 0 : row >= CRT_ROWS ? CRT_ROWS - 1 : row;
    crt.col = col < 0 ? 0 : col > CRT_COLS ? CRT_COLS : col;
}

void curget(int *row, int *col)
{
    ready();
    *row = crt.row;
    *col = crt.col;
}

// A line feed on the bottom row scrolls the screen up; the new line takes the attribute
// of the cell under the cursor, as the BIOS teletype does.
static void scroll_up()
{
    unsigned char attr = cell_at(CRT_ROWS - 1, 0)[1];
    memmove(crt.cells, cell_at(1, 0), (CRT_ROWS - 1) * CRT_COLS * 2);
    blank_row(CRT_ROWS - 1, attr);
}

static void new_line()
{
    crt.col = 0;
    if (crt.row >= CRT_ROWS - 1) {
        crt.row = CRT_ROWS - 1;
        scroll_up();
    } else {
        crt.row++;
    }
}

void crt_set_interactive(bool (*interactive)())
{
    crt_interactive = interactive;
}

void crtclear()
{
    ready();
    plat_poll_signals();
    for (int r = 0; r < CRT_ROWS; r++)
        blank_row(r);
    crt.row = crt.col = 0;
    // A teletype cannot clear; it starts a fresh line.
    if (teletype())
        tty_break();
    // The first clear for a person present is the moment the whole screen is needed.
    if (teletype() && crt_interactive && crt_interactive() && !crt.handed_back)
        plat_enter_fullscreen();
}

// Teletype copy of crtputs text: wrapped at 80 columns like the screen, so that a pipe
// or a log gets the lines a person would have seen. A carriage return in the middle of a
// line starts a new line instead of overwriting it.
static void tty_echo(const char *text)
{
    char buf[512];
    size_t k = 0;
    for (const char *p = text; *p; p++) {
        char ch = *p;
        if (k > sizeof buf - 4) {
            plat_tty_write(buf, k);
            k = 0;
        }
        if (ch == '\n') {
            buf[k++] = '\n';
            crt.tty_col = 0;
        } else if (ch == '\r') {
            if (crt.tty_col) {
                buf[k++] = '\n';
                crt.tty_col = 0;
            }
        } else {
            if (crt.tty_col >= CRT_COLS) {
                buf[k++] = '\n';
                crt.tty_col = 0;
            }
            buf[k++] = ch;
            crt.tty_col++;
        }
    }
    if (k)
        plat_tty_write(buf, k);
}

static void cells_put(const char *text)
{
    for (const char *p = text; *p; p++) {
        unsigned char ch = (unsigned char)*p;
        if (ch == '\n') {
            new_line();
        } else if (ch == '\r') {
            crt.col = 0;
        } else {
            if (crt.col >= CRT_COLS)
                new_line();
            unsigned char *cell = cell_at(crt.row, crt.col);
            cell[0] = ch;
            cell[1] = TEXT_ATTRIBUTE;
            crt.col++;
        }
    }
}

void crtputs(const char *text)
{
    ready();
    plat_poll_signals();
    if (!text)
        return;
    cells_put(text);
    if (teletype())
        tty_echo(text);
    else
        draw(true);
}

void crtclrline()
{
    ready();
    blank_row(crt.row);
    crt.col = 0;
    if (teletype())
        tty_break();
}

bool ifkey()
{
    plat_poll_signals();
    return plat_key_waiting();
}

bool mouseok()
{
    return plat_mouse_ok();
}

int getkey()
{
    ready();
    plat_poll_signals();
    // A teletype has nobody at a keyboard: the answer is the one that asks for nothing.
    if (teletype())
        return KEY_ESC;
    draw(false);
    bool mouse = mouseok();
    int remembered = mouse ? plat_mouse_buttons() : 0;
    for (;;) {
        if (ifkey())
            return plat_read_key();
        if (mouse) {
            int b = plat_mouse_buttons();
            if (b != remembered) {
                remembered = b;
                if (b == 1)
                    return KEY_ENTER;
                if (b == 2)
                    return KEY_ESC;
                if (b == 3)
                    return KEY_BOTH_BUTTONS;
            }
            int dx, dy;
            plat_mouse_motion(&dx, &dy);
            crt.acc_x = (short)(crt.acc_x + dx);
            crt.acc_y = (short)(crt.acc_y + dy);
            if (crt.acc_x > MICKEY_STEP) {
                crt.acc_x = 0;
                return KEY_RIGHT;
            }
            if (crt.acc_x < -MICKEY_STEP) {
                crt.acc_x = 0;
                return KEY_LEFT;
            }
            if (crt.acc_y > MICKEY_STEP) {
                crt.acc_y = 0;
                return KEY_DOWN;
            }
            if (crt.acc_y < -MICKEY_STEP) {
                crt.acc_y = 0;
                return KEY_UP;
            }
        }
        if (!plat_wait_input(100)) {
            if (plat_screen_mode() == PLAT_HEADLESS)
                crtfatal("headless: key queue empty");
            plat_poll_signals();
            return KEY_ESC;
        }
        plat_poll_signals();
        if (teletype())
            return KEY_ESC;
    }
}

int pollkey()
{
    ready();
    plat_poll_signals();
    if (teletype())
        return 0;
    draw(true);
    if (ifkey())
        return getkey();
    if (mouseok() && plat_mouse_buttons() == 3)
        return KEY_ESC;
    return 0;
}

void tapkey()
{
    crtclrline();
    bool was = curshow(true);
    crtputs("tap spacebar or click mouse to continue");
    getkey();
    crtclrline();
    curshow(was);
}

void crtsave()
{
    ready();
    if (++crt.depth > SAVE_DEPTH)
        crtfatal("crtsave: more than 32 screens saved");
    unsigned char *b = (unsigned char *)Mget(SAVE_BYTES);
    if (!b)
        crtfatal("crtsave: insufficient memory to save CRT");
    memcpy(b, crt.cells, CELL_BYTES);
    unsigned mode_page = (unsigned)vidmode() & 0xFF;   // display page 0
    unsigned pos = ((unsigned)crt.row << 8) | (unsigned)crt.col;
    unsigned short words[3] = {(unsigned short)mode_page, crt.shape, (unsigned short)pos};
    memcpy(b + CELL_BYTES, words, sizeof words);
    crt.saved[crt.depth - 1] = b;
}

void crtrest()
{
    ready();
    if (crt.depth == 0)
        crtfatal("crtrest: attempt to restore CRT more times than it was saved");
    unsigned char *b = (unsigned char *)crt.saved[--crt.depth];
    crt.saved[crt.depth] = nullptr;
    unsigned short words[3];
    memcpy(words, b + CELL_BYTES, sizeof words);
    if (words[0] != ((unsigned)vidmode() & 0xFF))
        crtfatal("crtrest: video mode/page has been changed after it was saved");
    memcpy(crt.cells, b, CELL_BYTES);
    crt.shape = words[1];
    crt.row = words[2] >> 8;
    crt.col = words[2] & 0xFF;
    Mfree(b);
}

int crtdepth()
{
    return crt.depth;
}

void (*crt_fatal_hook)(const char *msg) = nullptr;

void crtfatal(const char *msg)
{
    // The program ends a fault through its own way out (terminal restored, temporary files
    // gone, status 1). A fault on that way out, or the library used on its own, ends here.
    static bool failing;
    if (crt_fatal_hook && !failing) {
        failing = true;
        crt_fatal_hook(msg ? msg : "");
    }
    ready();
    curshow(true);
    curset(CRT_ROWS - 1, CRT_COLS - 1);
    cells_put("\r\n");
    cells_put(msg ? msg : "");
    cells_put("\r");
    plat_leave_fullscreen();
    if (teletype())
        tty_break();
    fflush(stdout);
    fprintf(stderr, "%s\n", msg ? msg : "");
    fflush(stderr);
    if (failing)
        exit(1);
    std::abort();
}

// Echoes into the cells; in a teletype there is nobody to type.
bool crtgets(char *buf, int size)
{
    ready();
    if (size <= 0)
        return false;
    buf[0] = 0;
    if (teletype())
        return false;
    int n = 0;
    for (;;) {
        int k = getkey();
        if (teletype())
            return false;
        if (k == KEY_ENTER) {
            buf[n] = 0;
            crtputs("\n");
            return true;
        }
        if ((k == 4 || k == 26) && n == 0) {
            crtputs("\n");
            return false;
        }
        if (k == KEY_BS || k == KEY_ESC) {
            // Backspace takes one character back, Esc the whole line.
            int times = k == KEY_ESC ? n : (n ? 1 : 0);
            for (int i = 0; i < times; i++) {
                if (crt.col > 0) {
                    crt.col--;
                } else if (crt.row > 0) {
                    crt.row--;
                    crt.col = CRT_COLS - 1;
                }
                unsigned char *cell = cell_at(crt.row, crt.col);
                cell[0] = ' ';
                cell[1] = TEXT_ATTRIBUTE;
                n--;
            }
            continue;
        }
        if (k >= 32 && k < 127 && n < size - 1) {
            char one[2] = {(char)k, 0};
            crtputs(one);
            buf[n++] = (char)k;
        }
    }
}

// ---- modes ----------------------------------------------------------------

void crt_teletype()
{
    crt.handed_back = true;
    if (plat_screen_mode() == PLAT_FULLSCREEN) {
        plat_leave_fullscreen();
        crt.tty_col = 0;
    }
}

bool crt_can_interact()
{
    int m = plat_screen_mode();
    if (m != PLAT_TELETYPE)
        return true;
    return !crt.handed_back && plat_have_terminal();
}

void crt_ttyline(const char *text)
{
    if (!teletype() || !text)
        return;
    tty_break();
    tty_echo(text);
    tty_echo("\n");
}

void crt_refresh()
{
    ready();
    draw(false);
}

void crt_suspend()
{
    fflush(stdout);
    plat_suspend_screen();
}

void crt_resume()
{
    plat_resume_screen();
    draw(false);
}

// ---- test hooks -------------------------------------------------------------

static void crt_reset()
{
    crt.ready = false;
    ready();
    crt.row = crt.col = 0;
    crt.acc_x = crt.acc_y = 0;
    for (int i = 0; i < SAVE_DEPTH; i++)
        crt.saved[i] = nullptr;
    crt.depth = 0;
    crt.tty_col = 0;
    crt.handed_back = false;
}

void crt_headless()
{
    plat_set_headless();
    crt_reset();
}

void crt_test_teletype()
{
    plat_set_teletype();
    crt_reset();
}

void crt_queue_key(int code) { plat_queue_key(code); }

void crt_queue_keys(const char *text)
{
    for (const char *p = text; *p; p++)
        plat_queue_key((unsigned char)*p);
}

void crt_queue_buttons(int buttons) { plat_queue_buttons(buttons); }
void crt_queue_motion(int dx, int dy) { plat_queue_motion(dx, dy); }
int crt_queue_size() { return plat_queue_size(); }
void crt_headless_mouse(bool present) { plat_headless_mouse(present); }
void crt_headless_monochrome(bool on) { plat_headless_monochrome(on); }

bool crt_cursor_visible()
{
    ready();
    return !(crt.shape & CURSOR_HIDDEN);
}

void crt_row_text(int row, char *out81)
{
    ready();
    if (row < 0 || row >= CRT_ROWS) {
        memset(out81, ' ', CRT_COLS);
    } else {
        for (int c = 0; c < CRT_COLS; c++)
            out81[c] = (char)cell_at(row, c)[0];
    }
    out81[CRT_COLS] = 0;
}

unsigned char crt_attr(int row, int col)
{
    ready();
    if (row < 0 || row >= CRT_ROWS || col < 0 || col >= CRT_COLS)
        return 0;
    return cell_at(row, col)[1];
}
