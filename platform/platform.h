// The only door to Linux. Subsystem code calls these and never a system header.
// Nothing here knows of substances, menus or the program's texts.
#pragma once
#include <cstddef>
#include <cstdio>

// ---- machine facts -------------------------------------------------------
int plat_os_version();                 // major*100+minor, reported as 5.0 -> 500
unsigned plat_free_paras();            // memory the process may still use, 16-byte units, capped FFFFh
unsigned long long plat_disk_total();  // total size of the file system of the current directory

// ---- environment ----------------------------------------------------------
const char *plat_getenv(const char *name);   // null when unset

// ---- files and directories ------------------------------------------------
bool plat_getcwd(char *buf, size_t size);
bool plat_chdir(const char *path);
bool plat_exists(const char *path);          // any file system object that can be stat'ed
bool plat_is_dir(const char *path);
// Finds in directory dir (null or "" = current) an entry whose name equals name without
// regard to case; writes the real absolute path to out. Exact match preferred.
bool plat_find_nocase(const char *dir, const char *name, char *out, size_t size);
// Absolute path of a file name in the current directory, using an existing entry that
// matches it without regard to case, else the name as given (for files we create).
bool plat_local_name(const char *name, char *out, size_t size);
bool plat_remove(const char *path);
long long plat_file_size(const char *path);  // -1 when it cannot be stat'ed
// Writes a whole new file beside path, flushes and syncs it, then renames it over path,
// keeping path's permissions. Returns false (and leaves path untouched) on any failure.
// The writer callback returns false to abandon the write.
bool plat_write_atomic(const char *path, bool (*writer)(FILE *f, void *ctx), void *ctx);
const char *plat_data_dir();   // where the bundled data/ lives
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
// Three modes: teletype (stdout text), full screen (ncursesw), headless (tests).
enum PlatScreenMode { PLAT_TELETYPE = 1, PLAT_FULLSCREEN = 2, PLAT_HEADLESS = 3 };
int plat_screen_mode();
void plat_set_headless();                 // tests: cells only, keys from the queue
bool plat_have_terminal();                // a controlling terminal can be opened
bool plat_enter_fullscreen();             // false when there is no terminal
void plat_leave_fullscreen();             // restore the terminal; safe to call twice
void plat_tty_write(const char *text);    // teletype output, code page 437 -> UTF-8
void plat_refresh(const unsigned char *cells, int cur_row, int cur_col, bool cur_visible);
bool plat_key_waiting();
int plat_read_key();                      // waits; returns the program's 8-bit key code
int plat_mouse_buttons();                 // bit 0 left, bit 1 right
void plat_mouse_motion(int *dx, int *dy); // mickeys since last call
bool plat_mouse_ok();
bool plat_monochrome();
void plat_queue_key(int code);            // headless key queue
void plat_queue_keys(const char *text);
int plat_queue_size();
void plat_suspend_screen();               // hand the terminal to a child program
void plat_resume_screen();
// Called by SIGTERM/SIGHUP handling to end the program cleanly.
void plat_on_signal(void (*handler)(int sig));
