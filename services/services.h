// What every part of the program shares: the banner, the batch state, the colour sets,
// the single way out, the help-or-fail routine and the program's menu frame.
#pragma once
#include "ui/colours.h"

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
