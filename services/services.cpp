// The program-wide state and the routines every part leaves or asks through.
#include "services/services.h"
#include "database/database.h"
#include "platform/platform.h"
#include "services/output.h"
#include "ui/crt.h"
#include "ui/help.h"
#include "ui/mem.h"
#include "ui/menu.h"
#include "ui/msg.h"
#include "ui/run.h"
#include <cstdio>
#include <cstdlib>

const char *const BANNER1 = "QUARN/V4.00: fast estimation of properties";
const char *const BANNER2 = "properties of pure substances from nine constants (Linux)";

BatchCommands batch;
bool batch_mode = true;

ColourSet menu_colours = {0x01, 0x17, 0x17, 0x13, 0x17, 0x1E};
ColourSet message_colours = {0x01, 0x71, 0x71, 0x71, 0x71, 0x75};
ColourSet help_colours = {0x01, 0x31, 0x31, 0x31, 0x3E, 0x3E};
ColourSet warning_colours = {0x01, 0x74, 0x74, 0x74, 0x74, 0x74};

static const char *const temporary_files[10] = {"QUARN.PLT", "QUARN.OUT", "QUARN.CRI",
                                                "QUARN.TCR", "QUARN.PCR", "QUARN.SAT",
                                                "QUARN.TSB", "QUARN.PSB", "QUARN.TSH",
                                                "QUARN.PSH"};

static bool ending_on_signal;

void terminate(const char *msg)
{
    // Text the printer or spool file could not take makes a good end a failed one.
    const char *lost = channel_finish();
    if (lost && !(msg && *msg))
        msg = lost;
    // Ending on a signal is not a programming fault: the open menus are not reported.
    if (!ending_on_signal)
        leftopen();
    Mfreeall();
    if (!envhas("QUARN", 'O')) {
        char path[4096];
        for (const char *name : temporary_files)
            if (plat_find_nocase(nullptr, name, path, sizeof path))
                plat_remove(path);
    }
    crt_teletype();
    bool failed = msg && *msg;
    if (failed) {
        crtputs("\r");
        crtputs(msg);
        crtputs("\n");
    }
    curshow(true);
    fflush(stdout);
    // Every message is an error: a script must be able to tell a failed job from a good one.
    exit(failed ? 1 : 0);
}

int showhelp(const ColourSet &c, const char *topic)
{
    if (!batch_mode)
        return helpview("QUARN.HLP", c, topic);
    char msg[512];
    snprintf(msg, sizeof msg, "error: %s (see QUARN.HLP for details)", topic);
    terminate(msg);
}

void menu_open()
{
    crtclear();
    const ColourSet &c = menu_colours;
    menini(c.style, c.frame, c.header, c.text, c.footer);
    menhed(BANNER1);
    menhed(BANNER2);
}

void menu_show(const char *esc_text)
{
    char line[64];
    snprintf(line, sizeof line, " then Enter to select, ?=help, Esc=%s", esc_text);
    menfot("press key for first upper case letter or...");
    menfot(line);
    mensho();
}

int menu_choose(const char *help_topic)
{
    for (;;) {
        int key, item;
        mensel(menu_colours.highlight, &key, &item);
        if (key == '?') {
            showhelp(help_colours, help_topic);
            continue;
        }
        if (key == KEY_ESC || key == KEY_ENTER) {
            menend();
            return key == KEY_ENTER ? item : 0;
        }
    }
}

void terminate_on_signal(const char *msg)
{
    ending_on_signal = true;
    terminate(msg);
}

void install_exit_hooks()
{
    plat_on_signal(terminate_on_signal);
    // A fault of the screen library is not the user's doing either: nothing left open is
    // shown, and it ends like any other failure instead of aborting.
    crt_fatal_hook = terminate_on_signal;
}

// The library layers reach the way out, the warning box and the batch flag only through
// these. They are set before main, so that every program built on the services (and
// every test) has them from its first line.
static void db_notice(const char *m) { msgkey(warning_colours, m); }
static bool person_present() { return !batch_mode; }

static bool install_library_hooks()
{
    db_set_hooks({terminate, db_notice});
    crt_set_interactive(person_present);
    return true;
}
static const bool library_hooks_set = install_library_hooks();
