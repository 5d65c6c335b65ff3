// The only door to Linux. Subsystem code calls these and never a system header.
// Nothing here knows of substances, menus or the program's texts.
#pragma once
#include <cstddef>
#include <cstdio>

// ---- machine facts -------------------------------------------------------
int plat_os_version();                 // major*100+minor, reported as 5.0 -> 500
unsigned plat_free_paras();            // memory the process may still use, 16-byte units, capped FFFFh
unsigned long long plat_disk_total();  // total size of the file system of the current directory

// ---- start-up ---------------------------------------------------------------
// Standard descriptors that were closed are opened on /dev/null, so that no file the
// program opens later takes their place; SIGPIPE is ignored, so that a closed pipe on
// standard output drops the console text instead of killing the job half way.
void plat_guard_std_streams();

// ---- environment ----------------------------------------------------------
const char *plat_getenv(const char *name);   // null when unset

// ---- files and directories ------------------------------------------------
bool plat_exists(const char *path);          // any file system object that can be stat'ed
bool plat_is_dir(const char *path);
bool plat_is_regular(const char *path);      // a plain file (through links), not a FIFO or device
// What tells one version of a plain file (through links) from the next: its device and
// inode (a rewrite renamed over it is a new inode), size, and the times of its last change
// of contents and of its entry, with the clock's time when they were read (all times in
// ns since the epoch). False when path is no plain file.
struct PlatFileStamp {
    unsigned long long dev, ino, size;
    long long mtime_ns, ctime_ns, read_ns;
};
bool plat_file_stamp(const char *path, PlatFileStamp *out);
// Finds in directory dir (null or "" = current) an entry whose name equals name without
// regard to case; writes the real absolute path to out. Exact match preferred.
bool plat_find_nocase(const char *dir, const char *name, char *out, size_t size);
// Absolute path of a file name in the current directory, using an existing entry that
// matches it without regard to case, else the name as given (for files we create).
bool plat_local_name(const char *name, char *out, size_t size);
bool plat_remove(const char *path);
// Makes name anew in the current directory, never writing through a link: an entry of that
// name in any letter case is the one made again when replace is set (a plain file is removed
// first, which also cuts a hard link planted there), else it is left alone (errno EEXIST);
// a symbolic link is refused (errno ELOOP). The absolute path goes to out. Null, with errno,
// when the file cannot be made.
FILE *plat_create_local(const char *name, bool replace, char *out, size_t size);
// Opens an existing plain file for appending; a symbolic link is refused (errno ELOOP).
FILE *plat_append_nofollow(const char *path);
// Creates path anew (a plain file of that name is removed first; a symbolic link refused,
// errno ELOOP); returns a descriptor for writing, or -1 with errno.
int plat_create_fresh(const char *path);
// Renames path to path.partial (or .partial-2 ... when that is taken), never over another
// file; writes the new name to out. False when it cannot.
bool plat_move_aside(const char *path, char *out, size_t size);
// Writes a whole new file beside path, flushes and syncs it, then renames it over path,
// keeping path's permissions. Returns false (and leaves path untouched) on any failure.
// The writer callback returns false to abandon the write.
bool plat_write_atomic(const char *path, bool (*writer)(FILE *f, void *ctx), void *ctx);
const char *plat_data_dir();   // where the bundled data/ lives, or QUARN_DATA when set
// Where the build or the installation put data/, whatever QUARN_DATA says: data/ beside the
// program of a build (or inside the Python package of a wheel), else share/quarn beside the binary's bin/ or lib/ (so a moved prefix
// works), else under the configured prefix, else the build tree's. Null when unknown.
const char *plat_bundled_data_dir();
// Where the installation a program was built against keeps its data: a string constant,
// told before the first search (before main), one more place for plat_bundled_data_dir.
void plat_installed_data_dir(const char *dir);
// Where a user's own data files live: $XDG_DATA_HOME/quarn, else ~/.local/share/quarn;
// null when neither variable gives an absolute directory. The text is the calling thread's
// until its next call.
const char *plat_user_data_dir();
bool plat_make_dirs(const char *dir);         // like mkdir -p; new directories are private
bool plat_in_dir(const char *path, const char *dir);   // path's real directory is dir's
// The real directory of path (through a link to the file it names), or path's own
// directory part when the file does not exist yet.
bool plat_real_dir_of(const char *path, char *out, size_t size);
// One rewriter at a time: an exclusive lock on the real directory that holds path, waited
// for. Returns a handle for plat_unlock, or -1 when the directory cannot be locked.
int plat_lock_beside(const char *path);
void plat_unlock(int lock);
// Removes the path.new-XXXXXX files that rewrites killed half way left beside path. Only
// safe under plat_lock_beside, when no other rewrite can be under way.
void plat_remove_leftovers(const char *path);
const char *plat_exe_dir();    // directory of the running executable

// ---- the printer -----------------------------------------------------------
// A stream on the system print queue (lp, started at the first byte written), or, without
// lp, appended to PRN.TXT in the current directory. QUARN_PRINTER=<file> sends it to that
// file instead (tests). Unbuffered.
FILE *plat_printer_open();

// ---- processes ------------------------------------------------------------
// Runs the executable at path (no shell) with argv {argv0, tail}; waits. Returns the exit
// code, or minus a DOS-style start failure code (2 not found, 5 access denied,
// 8 no memory, 11 bad format). The current directory is restored afterwards.
int plat_run(const char *path, const char *argv0, const char *tail);

// ---- terminal --------------------------------------------------------------
// Three modes: teletype (text on stdout, no keyboard), full screen (ncursesw on the
// controlling terminal), headless (tests: cells and a queue of input events only).
enum PlatScreenMode { PLAT_TELETYPE = 1, PLAT_FULLSCREEN = 2, PLAT_HEADLESS = 3 };
int plat_screen_mode();
void plat_set_headless();                 // tests: clears the event queue and the mouse
void plat_set_teletype();                 // tests: back to the teletype of start-up
bool plat_have_terminal();                // /dev/tty opens and its TERM is known
bool plat_monochrome();                   // the terminal shows no colours (or NO_COLOR is set)
bool plat_enter_fullscreen();             // false when there is no usable terminal
void plat_leave_fullscreen();             // terminal restored, back to teletype; idempotent
void plat_suspend_screen();               // hand the terminal to a child program
void plat_resume_screen();                // take it back; the next refresh redraws all
// Teletype output: code page 437 bytes as UTF-8 on stdout, flushed.
void plat_tty_write(const char *text, size_t n);
void plat_tty_write_err(const char *text, size_t n);   // the same on stderr, stdout flushed first
int plat_tty_error();   // errno of the first failed write to stdout, or 0
const char *plat_cp437_utf8(unsigned char c);   // UTF-8 of one code page 437 byte
unsigned plat_cp437_unicode(unsigned char c);   // its code point
// Draws the 4000-byte cell array on the terminal, only the cells that changed. With polling
// set, a refresh less than about 1/60 s after the previous one is skipped.
void plat_refresh(const unsigned char *cells, int cur_row, int cur_col, bool cur_visible,
                  bool polling);

// Input: keys and mouse events in the order they arrived. Each plat_key_waiting takes in at
// most one new event (a key joins the key queue, a mouse event changes the button state or
// the motion counters), so a press and its release are seen one after the other.
bool plat_key_waiting();                  // true when a key is ready
int plat_read_key();                      // the next ready key, 0 when none
// Waits up to ms for input to arrive. False when none can ever come (empty headless queue,
// terminal gone).
bool plat_wait_input(int ms);
int plat_mouse_buttons();                 // bit 0 left, bit 1 right
void plat_mouse_motion(int *dx, int *dy); // mickeys since the last call (8 per cell)
bool plat_mouse_ok();

// Headless input queue (tests).
void plat_queue_key(int code);
void plat_queue_buttons(int buttons);     // the mouse buttons change to this state
void plat_queue_motion(int dx, int dy);   // the mouse moves by these mickeys
int plat_queue_size();                    // events not yet taken in, plus keys not read
void plat_headless_mouse(bool present);
void plat_headless_monochrome(bool on);

// SIGTERM, SIGHUP, SIGINT and SIGQUIT (and a terminal that went away) end the program
// through handler, called with a one-line message at the next safe point (a screen write, a
// key poll or wait), after the terminal has been restored; a second signal before that ends
// it at once. SIGINT and SIGQUIT while a child program runs are left to the child. Without
// a handler the program prints the message and exits with code 1.
void plat_on_signal(void (*handler)(const char *msg));
void plat_poll_signals();
// A termination signal has arrived: what would block (a printer nobody reads) gives up,
// since the program is on its way out.
bool plat_signal_pending();
