// What every part of the program shares: the banner, the batch state, the colour sets,
// the single way out, the help-or-fail routine and the program's menu frame.
#pragma once
#include "ui/colours.h"
#include <cstdio>
#include <string>

extern const char *const BANNER1;   // "QUARN/V4.00: fast estimation of properties"
extern const char *const BANNER2;   // the second banner line

struct BatchCommands {
    int plot_type;      // 0 none, 1..10
    int plot_device;    // 0 none, 1..10 in plot_device_table
    int table_length;   // 0 none, 1 Short, 2 Medium, 3 Long
    int spool_pos;      // argument index of SPOOL, 0 = not seen
    int units_pos;      // argument index of UNITS, 0 = not seen
    char csv_name[13];  // CSV=name: the book also as CSV files; empty = none
    int method_pos;     // argument index of METHOD, 0 = not seen
};
extern BatchCommands batch;
extern bool batch_mode;

extern ColourSet menu_colours, message_colours, help_colours, warning_colours;

// Files the job makes in the current directory: job_create makes name anew, never through
// a link (a temporary file of that name in any letter case is replaced, any other is never
// overwritten; a symbolic link is refused: null, errno ELOOP) and records it. The way out
// removes the temporary ones this job made (unless QUARN has the letter O) and, when the job
// fails, every one still being written, so that no file cut short passes for a whole one.
// job_reopen opens a recorded file again for appending; job_written says that a file was
// closed whole. job_create_failure is the message for a file that could not be made: what,
// the name, and a link in the way.
FILE *job_create(const char *name, bool temporary);
FILE *job_reopen(const char *name);
void job_written(const char *name);
std::string job_create_failure(const char *what, const char *name);

[[noreturn]] void terminate(const char *msg);
// The same, for a SIGTERM or SIGHUP: the menus left open are not a fault then.
[[noreturn]] void terminate_on_signal(const char *msg);
// Signals and the screen library's faults end the program through terminate_on_signal.
void install_exit_hooks();
int showhelp(const ColourSet &c, const char *topic);
// Clears the screen and starts a menu in menu_colours headed by the two banner lines.
void menu_open();
// Adds the footer of the program's menus, its Esc naming esc_text, and shows the menu.
void menu_show(const char *esc_text);
// Runs the shown menu until Enter or Esc, with "?" showing help_topic; ends the menu and
// returns the item chosen with Enter, or 0 for Esc.
int menu_choose(const char *help_topic);
