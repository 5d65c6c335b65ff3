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
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

const char *const BANNER1 = "QUARN/V4.00: fast estimation of properties";
const char *const BANNER2 = "properties of pure substances from nine constants (Linux)";

BatchCommands batch;
bool batch_mode = true;

ColourSet menu_colours = {0x01, 0x17, 0x17, 0x13, 0x17, 0x1E};
ColourSet message_colours = {0x01, 0x71, 0x71, 0x71, 0x71, 0x75};
ColourSet help_colours = {0x01, 0x31, 0x31, 0x31, 0x3E, 0x3E};
ColourSet warning_colours = {0x01, 0x74, 0x74, 0x74, 0x74, 0x74};

// What this job made in the current directory, so that the way out removes its own files
// and no one else's.
struct JobFile {
    std::string name, path;
    bool temporary;   // removed at the end unless QUARN has the letter O
    bool writing;     // opened and not yet closed whole
};
static std::vector<JobFile> job_files;

static JobFile *job_file(const char *name)
{
    for (JobFile &f : job_files)
        if (f.name == name)
            return &f;
    return nullptr;
}

FILE *job_create(const char *name, bool temporary)
{
    char path[4096];
    FILE *f = plat_create_local(name, temporary, path, sizeof path);
    if (!f)
        return nullptr;
    JobFile *j = job_file(name);
    if (!j) {
        job_files.push_back(JobFile{name, path, temporary, true});
        return f;
    }
    j->path = path;
    j->temporary = temporary;
    j->writing = true;
    return f;
}

FILE *job_reopen(const char *name)
{
    JobFile *j = job_file(name);
    if (!j) {
        errno = ENOENT;
        return nullptr;
    }
    FILE *f = plat_append_nofollow(j->path.c_str());
    if (f)
        j->writing = true;
    return f;
}

void job_written(const char *name)
{
    if (JobFile *j = job_file(name))
        j->writing = false;
}

std::string job_create_failure(const char *what, const char *name)
{
    int e = errno;
    std::string msg = std::string(what) + name;
    if (e == ELOOP)
        msg += " (a symbolic link is in its place)";
    return msg;
}

static bool ending_on_signal;

void terminate(const char *msg)
{
    // Text the printer or spool file could not take makes a good end a failed one.
    const char *lost = channel_finish();
    if (lost && !(msg && *msg))
        msg = lost;
    bool failed = msg && *msg;
    std::string note;
    if (failed)
        note = channel_spool_after_failure();
    // Ending on a signal is not a programming fault: the open menus are not reported.
    if (!ending_on_signal)
        leftopen();
    Mfreeall();
    // A file the failure cut short goes even when QUARN keeps the temporary files.
    bool keep = envhas("QUARN", 'O');
    for (const JobFile &f : job_files)
        if ((f.temporary && !keep) || (failed && f.writing))
            plat_remove(f.path.c_str());
    job_files.clear();
    crt_teletype();
    if (failed) {
        // The one line a script wants from a failed run goes where errors go, before any
        // note on what was left behind.
        crtputs("\r");
        crterror(msg);
        crterror("\n");
    }
    if (!note.empty()) {
        crtputs(note.c_str());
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
