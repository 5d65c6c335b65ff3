// The terminal in its three modes: teletype text on stdout, the full screen (term_curses.cpp)
// and the headless screen of the tests. Input of every mode passes through one event pump.
#include "platform/platform.h"
#include "platform/term_curses.h"
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <ctime>
#include <unistd.h>

// ---- code page 437 ----------------------------------------------------------

static const unsigned short cp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Filled on first use by cp437_build. A glyph takes at most three bytes, so the fourth stays zero
// and ends the string.
static char cp437_utf8[256][4];

static void cp437_build()
{
    if (cp437_utf8[0x41][0])
        return;
    for (int i = 0; i < 256; i++) {
        unsigned u = cp437[i];
        char *o = cp437_utf8[i];
        if (u < 0x80) {
            o[0] = (char)u;
        } else if (u < 0x800) {
            o[0] = (char)(0xC0 | (u >> 6));
            o[1] = (char)(0x80 | (u & 0x3F));
        } else {
            // Byte DBh maps to U+2588 and becomes E2 96 88. No entry of the table lies above
            // FFFFh, so a four-byte form is never needed.
            o[0] = (char)(0xE0 | (u >> 12));
            o[1] = (char)(0x80 | ((u >> 6) & 0x3F));
            o[2] = (char)(0x80 | (u & 0x3F));
        }
    }
}

unsigned plat_cp437_unicode(unsigned char c) { return cp437[c]; }

const char *plat_cp437_utf8(unsigned char c)
{
    cp437_build();
    return cp437_utf8[c];
}

// The first error met writing standard output, for the one job whose product is that text.
static int stdout_error = 0;

static void tty_write(FILE *to, const char *text, size_t n)
{
    cp437_build();
    // Keeps only the first failure, and only for stdout: later errors are mostly consequences of
    // it, and a broken stderr must not spoil the result of plat_tty_error.
    auto put = [to](const char *b, size_t len) {
        if (fwrite(b, 1, len, to) != len && to == stdout && !stdout_error)
            stdout_error = errno ? errno : EIO;
    };
    char buf[1024];
    size_t k = 0;
    for (size_t i = 0; i < n; i++) {
        unsigned char c = (unsigned char)text[i];
        // Line structure passes through; other control bytes are glyphs on the PC.
        if (c == '\n' || c == '\r' || c == '\t' || c == '\f') {
            buf[k++] = (char)c;
        } else {
            for (const char *p = cp437_utf8[c]; *p; p++)
                buf[k++] = *p;
        }
        // One character adds at most three bytes, so flushing once k passes 1016 leaves room for
        // the next one without a check inside the copy loop.
        if (k > sizeof buf - 8) {
            put(buf, k);
            k = 0;
        }
    }
    if (k)
        put(buf, k);
    // fwrite may merely have filled the stdio buffer; a full disk or a closed pipe can show up
    // first at this flush, so its result counts as well.
    if (fflush(to) != 0 && to == stdout && !stdout_error)
        stdout_error = errno ? errno : EIO;
}

int plat_tty_error() { return stdout_error; }

void plat_tty_write(const char *text, size_t n) { tty_write(stdout, text, n); }

void plat_tty_write_err(const char *text, size_t n)
{
    // Whatever went to stdout before stays before it in a log that holds both.
    fflush(stdout);
    tty_write(stderr, text, n);
}

// ---- modes ------------------------------------------------------------------

static struct {
    // State shared by all modes. Raw events come from queue (headless) or from curses (full
    // screen), and apply turns them into keys, buttons and motion, which is all the reading
    // functions look at.
    int mode = PLAT_TELETYPE;
    int probed = 0;           // 0 not yet, 1 terminal usable, -1 not
    bool mono = false;
    bool headless_mouse = true;
    bool headless_mono = false;
    std::deque<TermEvent> queue;   // headless raw input
    std::deque<int> keys;          // keys taken in, not yet read
    // Waiting must not change the button state or the key queue, so the event it reads is parked
    // in peek until plat_key_waiting takes it, ahead of anything newer.
    bool have_peek = false;        // full screen: one event read ahead by plat_wait_input
    TermEvent peek = {};
    int buttons = 0;
    int motion_x = 0, motion_y = 0;
    double last_read = 0;
} term;

double term_now_ms()
{
    // The monotonic clock, because callers subtract two readings and a change of the wall clock
    // would upset the throttling.
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

int plat_screen_mode() { return term.mode; }

// Called on each change of mode, so that a key or a held button of the old mode is not taken for
// input of the new one.
static void input_reset()
{
    term.queue.clear();
    term.keys.clear();
    term.have_peek = false;
    term.buttons = 0;
    term.motion_x = term.motion_y = 0;
}

void plat_set_headless()
{
    // The screen has to be closed while mode still says full screen, since plat_leave_fullscreen
    // does nothing otherwise. It sets teletype itself, so the new mode is assigned after it.
    if (term.mode == PLAT_FULLSCREEN)
        plat_leave_fullscreen();
    term.mode = PLAT_HEADLESS;
    term.headless_mouse = true;
    term.headless_mono = false;
    input_reset();
}

void plat_set_teletype()
{
    if (term.mode == PLAT_FULLSCREEN)
        plat_leave_fullscreen();
    term.mode = PLAT_TELETYPE;
    input_reset();
}

static void probe()
{
    // The answer is kept for the whole run, NO_COLOR included: changing the environment later has
    // no effect. An empty NO_COLOR counts as unset.
    if (term.probed)
        return;
    bool mono = false;
    term.probed = curses_probe(&mono) ? 1 : -1;
    const char *nc = getenv("NO_COLOR");
    term.mono = mono || (nc && *nc);
}

bool plat_have_terminal()
{
    probe();
    return term.probed > 0;
}

bool plat_monochrome()
{
    if (term.mode == PLAT_HEADLESS)
        return term.headless_mono;
    probe();
    return term.probed > 0 && term.mono;
}

static void signals_install();
static volatile sig_atomic_t child_running;   // between plat_suspend_screen and resume

bool plat_enter_fullscreen()
{
    if (term.mode == PLAT_FULLSCREEN)
        return true;
    if (term.mode == PLAT_HEADLESS || !plat_have_terminal())
        return false;
    // The handlers are in place before curses changes the terminal, so a signal from then on goes
    // through the clean-up. Pending teletype text is flushed first, so that it does not come out
    // in the middle of the screen.
    signals_install();
    fflush(stdout);
    if (!curses_open(term.mono))
        return false;
    term.mode = PLAT_FULLSCREEN;
    input_reset();
    return true;
}

void plat_leave_fullscreen()
{
    if (term.mode != PLAT_FULLSCREEN)
        return;
    curses_close();
    term.mode = PLAT_TELETYPE;
    input_reset();
}

void plat_suspend_screen()
{
    // Set in every mode, not just full screen: on_term_signal reads it to leave Ctrl-C to the
    // child. Each suspend therefore needs its resume, or SIGINT and SIGQUIT stay ignored.
    child_running = 1;
    fflush(stdout);
    if (term.mode == PLAT_FULLSCREEN)
        curses_suspend();
}

void plat_resume_screen()
{
    child_running = 0;
    if (term.mode == PLAT_FULLSCREEN) {
        curses_resume();
        // A button let go while the child had the terminal is never reported here, so it would
        // seem held for good. Keys already taken in are kept.
        term.buttons = 0;
        term.motion_x = term.motion_y = 0;
    }
}

void plat_refresh(const unsigned char *cells, int cur_row, int cur_col, bool cur_visible,
                  bool polling)
{
    if (term.mode != PLAT_FULLSCREEN)
        return;
    // The far past lets the first refresh through. After a draw at 100 ms, a polling call at 110
    // is dropped and leaves last alone, so one at 116 draws. A dropped refresh is not made up
    // later: the final state needs a call without polling.
    static double last = -1e9;
    double t = term_now_ms();
    if (polling && t - last < 16.0)
        return;
    last = t;
    curses_draw(cells, cur_row, cur_col, cur_visible);
}

// ---- input ------------------------------------------------------------------

static void apply(const TermEvent &e)
{
    if (e.kind == TEV_KEY) {
        term.keys.push_back(e.key & 0xFF);
    } else {
        // Motion adds up until plat_mouse_motion collects it, while the buttons are simply
        // replaced by the newest state.
        term.motion_x += e.dx;
        term.motion_y += e.dy;
        term.buttons = e.buttons & 3;
    }
}

bool plat_key_waiting()
{
    // With a key ready nothing more is taken in, so mouse events that came after it stay unseen
    // until it has been read.
    if (!term.keys.empty())
        return true;
    TermEvent e;
    if (term.mode == PLAT_HEADLESS) {
        if (term.queue.empty())
            return false;
        e = term.queue.front();
        term.queue.pop_front();
    } else if (term.mode == PLAT_FULLSCREEN) {
        if (term.have_peek) {
            e = term.peek;
            term.have_peek = false;
        } else {
            // A computation may poll very often; the terminal is asked at most once a ms.
            double t = term_now_ms();
            // False here means only that it is too soon to ask again, not that no input is there.
            if (t - term.last_read < 1.0)
                return false;
            term.last_read = t;
            if (!curses_read(&e, 0))
                return false;
        }
    } else {
        return false;
    }
    apply(e);
    // A mouse event has been applied by now but gives false, so a loop that waits for a key should
    // look at the buttons between calls.
    return !term.keys.empty();
}

int plat_read_key()
{
    // At most one event is taken in, so a mouse event at the front gives 0 even when a key follows
    // it. A key whose low byte is zero also reads as 0; plat_key_waiting tells the two apart.
    if (term.keys.empty() && !plat_key_waiting())
        return 0;
    int k = term.keys.front();
    term.keys.pop_front();
    return k;
}

bool plat_wait_input(int ms)
{
    if (!term.keys.empty())
        return true;
    // Headless never sleeps: events come only from the plat_queue calls, so an empty queue would
    // stay empty however long it waited.
    if (term.mode == PLAT_HEADLESS)
        return !term.queue.empty();
    if (term.mode != PLAT_FULLSCREEN)
        return false;
    // The parked event must be used up before another is read, or it would be overwritten and
    // lost.
    if (term.have_peek)
        return true;
    if (curses_read(&term.peek, ms))
        term.have_peek = true;
    // True after a timeout as well, meaning that input may still come; false is kept for a
    // terminal that is gone, so that callers can stop waiting.
    return term.have_peek || !curses_gone();
}

int plat_mouse_buttons()
{
    return term.buttons;
}

void plat_mouse_motion(int *dx, int *dy)
{
    *dx = term.motion_x;
    *dy = term.motion_y;
    term.motion_x = term.motion_y = 0;
}

bool plat_mouse_ok()
{
    if (term.mode == PLAT_HEADLESS)
        return term.headless_mouse;
    if (term.mode == PLAT_FULLSCREEN)
        return curses_mouse();
    return false;
}

void plat_queue_key(int code)
{
    term.queue.push_back(TermEvent{TEV_KEY, code & 0xFF, 0, 0, 0});
}

void plat_queue_buttons(int buttons)
{
    term.queue.push_back(TermEvent{TEV_MOUSE, 0, buttons & 3, 0, 0});
}

void plat_queue_motion(int dx, int dy)
{
    // Motion alone keeps the buttons as the queue will have them by then.
    int b = term.buttons;
    // After plat_queue_buttons(1), a motion of (8, 0) is queued with buttons 1. Taking the current
    // state, still 0, would release the button when the motion is applied.
    for (const TermEvent &e : term.queue)
        if (e.kind == TEV_MOUSE)
            b = e.buttons;
    term.queue.push_back(TermEvent{TEV_MOUSE, 0, b, dx, dy});
}

int plat_queue_size()
{
    return (int)(term.queue.size() + term.keys.size());
}

void plat_headless_mouse(bool present) { term.headless_mouse = present; }
void plat_headless_monochrome(bool on) { term.headless_mono = on; }

// ---- signals ------------------------------------------------------------------

static void (*signal_handler)(const char *msg);
// Written by the handler and read by ordinary code, hence the type. It is never cleared: once a
// signal has come, plat_signal_pending stays true through the whole shutdown.
static volatile sig_atomic_t signal_pending;
static bool signals_done;

// Does no more than note the signal, since little may be called from a handler; plat_poll_signals
// does the real work later.
static void on_term_signal(int sig)
{
    // Ctrl-C or Ctrl-\ typed at a child program is for the child alone.
    if ((sig == SIGINT || sig == SIGQUIT) && child_running)
        return;
    if (signal_pending) {
        // Asked twice: the program is not reaching a safe point. Restore and go.
        curses_emergency_restore();
        // With the default action back, raise ends the process by the signal itself, so the parent
        // sees the true cause. The signal is blocked while its handler runs and strikes on return.
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    signal_pending = sig;
}

static void on_crash_signal(int sig)
{
    // The terminal is put back first, then the same signal is raised with its default action, so
    // the exit status and a core dump are those of the crash.
    curses_emergency_restore();
    signal(sig, SIG_DFL);
    raise(sig);
}

static void signals_install()
{
    if (signals_done)
        return;
    signals_done = true;
    struct sigaction sa;
    // The zeroed flags leave out SA_RESTART on purpose: a blocked read, open, flock or waitpid
    // must return EINTR, so that the loops around them get to plat_poll_signals.
    memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_term_signal;
    // A signal ignored when we started stays ignored: nohup, or a background job that a
    // shell shielded from the terminal's Ctrl-C, must keep running.
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        struct sigaction old;
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        sigaction(sig, &sa, nullptr);
    }
    sa.sa_handler = on_crash_signal;
    sa.sa_flags = SA_RESETHAND;
    sigaction(SIGSEGV, &sa, nullptr);
    sigaction(SIGBUS, &sa, nullptr);
    sigaction(SIGFPE, &sa, nullptr);
    sigaction(SIGABRT, &sa, nullptr);
    sigaction(SIGILL, &sa, nullptr);
}

void plat_on_signal(void (*handler)(const char *msg))
{
    // A later call replaces the handler, while the signal actions are installed only once.
    signal_handler = handler;
    signals_install();
}

static void signal_end(const char *msg)
{
    // The pending signal is not cleared, so polls made by the handler come back here; without this
    // flag they would start the ending over again, without end.
    static bool ending;
    if (ending)
        return;   // the handler itself writes to the screen; let it run
    ending = true;
    // Before the handler runs, so that what it prints lands on the restored terminal. The mode is
    // teletype from here on, which also stops the check for a closed terminal.
    plat_leave_fullscreen();
    if (signal_handler)
        signal_handler(msg);
    // Reached without a handler, or when the handler returns instead of ending the program.
    fprintf(stdout, "\n%s\n", msg);
    fflush(stdout);
    exit(1);
}

bool plat_signal_pending()
{
    return signal_pending != 0;
}

void plat_poll_signals()
{
    if (signal_pending) {
        int sig = signal_pending;
        signal_end(sig == SIGHUP    ? "terminated by SIGHUP (the terminal was closed)"
                   : sig == SIGINT  ? "terminated by SIGINT (interrupted)"
                   : sig == SIGQUIT ? "terminated by SIGQUIT"
                                    : "terminated by SIGTERM");
    }
    // Covers a terminal that vanished without a signal reaching us, for instance when SIGHUP was
    // ignored at start-up.
    if (term.mode == PLAT_FULLSCREEN && curses_gone())
        signal_end("terminated: the terminal was closed");
}
