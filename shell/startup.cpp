// Start-up checks and the batch commands.
#include "shell/shell.h"
#include "equipment/equipment.h"
#include "model/model.h"
#include "platform/platform.h"
#include "plots/plots.h"
#include "reports/reports.h"
#include "services/output.h"
#include "services/units.h"
#include "shell/mainmenu.h"
#include "substance/substance.h"
#include "ui/crt.h"
#include "ui/file.h"
#include "ui/help.h"
#include "ui/mem.h"
#include "ui/menu.h"
#include "ui/msg.h"
#include "ui/run.h"
#include "ui/str.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

const char *const plot_device_table[10] = {"CRT",     "HI-80", "HP-7240",      "HP-7470",
                                           "HP-7475", "HP-7550", "IBM", "Star SG10/15",
                                           "Epson",   "HP LaserJet"};

static const ColourSet monochrome_colours = {0x01, 0x07, 0x07, 0x07, 0x07, 0x70};

const char *cmdmatch(const char *word, const char *keyword)
{
    if (!word || !keyword || !*word || !*keyword)
        return nullptr;
    unsigned i = 0;
    while (keyword[i] && word[i] && chup(word[i]) == chup(keyword[i]))
        i++;
    if (i == 0)
        return nullptr;
    for (const char *p = word + i; *p; p++)
        if (*p == '*' || *p == ':' || *p == ';' || *p == '=')
            return p + 1;
    return word + slen(word);
}

// The model reaches the screen, the keyboard and the help only through these.
static void hook_fail(const char *m) { showhelp(warning_colours, m); }
static void hook_fatal(const char *m) { terminate(m); }
static bool hook_interactive() { return !batch_mode; }
static void hook_clear() { crtclear(); }

static void install_model_hooks()
{
    ModelHooks h = {};
    h.clear_screen = hook_clear;
    h.bar_start = barini;
    h.bar_step = barinc;
    h.bar_end = barend;
    h.poll_key = pollkey;
    h.fail = hook_fail;
    h.fatal = hook_fatal;
    h.interactive = hook_interactive;
    model_set_hooks(h);
}

static const char *exact(const char *value, const char *keyword)
{
    const char *rest = cmdmatch(value, keyword);
    return (rest && !*rest) ? rest : nullptr;
}

static void cmd_name(const char *value)
{
    if (selected.name[0])
        terminate("duplicate N[ame] command");
    if (!*value)
        terminate("null N[ame] command");
    if (slen(value) > 12)
        terminate("substance name too long (>12 characters)");
    scopy(value, selected.name);
}

static void cmd_plot(const char *value)
{
    static const char letters[] = "PTHSMCDKN";
    static const int types[] = {1, 2, 3, 4, 5, 6, 8, 9, 10};
    if (batch.plot_type)
        terminate("duplicate P[lot] command");
    if (batch.table_length)
        terminate("both T[able] and P[lot] commands");
    if (!*value)
        terminate("null P[lot]=type=device command");
    const char *device = nullptr;
    for (int i = 0; letters[i] && !device; i++) {
        char key[2] = {letters[i], 0};
        device = cmdmatch(value, key);
        if (device) {
            batch.plot_type = types[i];
            if (types[i] == 6 && value[1] == 'V')
                batch.plot_type = 7;
        }
    }
    if (!device)
        terminate("unknown type in P[lot]=<PTHMSCpCvDKN>=device command");
    for (int i = 0; i < 10; i++) {
        if (!cifind(device, plot_device_table[i]))
            continue;
        if (batch.plot_device)
            terminate("ambiguous device in P[lot]=type=device");
        batch.plot_device = i + 1;
    }
    if (!batch.plot_device)
        terminate("unknown device in P[lot]=type=CRT/LASER/... command");
}

static void cmd_spool(const char *value, int pos)
{
    if (batch.spool_pos)
        terminate("duplicate S[pool] command");
    batch.spool_pos = pos;
    if (!*value)
        terminate("null S[pool] command");
    if (slen(value) > 12)
        terminate("spool file name too long (>12 characters)");
    char name[13];
    scopy(cisame(value, "CON") ? "NUL" : value, name);
    // Only where the file will be created: a namesake along PATH is no reason to refuse.
    if (!cisame(name, "PRN") && file_exists_where_created(name))
        terminate("spool file already exists");
    if (ciprefix("QUARN", name) || ciprefix("KURVO", name))
        terminate("reserved name (QUARN/KURVO) used for spool file");
    channel_open_spool(name);
}

static void cmd_table(const char *value)
{
    if (batch.table_length)
        terminate("duplicate T[able] command");
    if (batch.plot_type)
        terminate("both P[lot] and T[able] commands");
    if (!*value)
        terminate("null T[able]=Short/Medium/Long command");
    static const char *const lengths[3] = {"Short", "Medium", "Long"};
    for (int i = 0; i < 3; i++)
        if (exact(value, lengths[i])) {
            batch.table_length = i + 1;
            return;
        }
    terminate("unknown length in T[able]=Short/Medium/Long command");
}

static void cmd_units(const char *value, int pos)
{
    if (batch.units_pos)
        terminate("duplicate U[nits] command");
    batch.units_pos = pos;
    if (!*value)
        terminate("null U[nits] command");
    if (exact(value, "ENGLISH") || exact(value, "SI")) {
        units.si = exact(value, "SI") != nullptr;
        unitset();
        return;
    }
    crtputs("units=");
    crtputs(value);
    crtputs("\n");
    terminate("U[nits] command neither E[nglish] nor S[I]");
}

// CSV=name: the book of the TABLE command also as CSV files beside QUARN.OUT.
static void cmd_csv(const char *value)
{
    if (batch.csv_name[0])
        terminate("duplicate C[sv] command");
    if (!*value)
        terminate("null C[sv] command");
    if (slen(value) > 12)
        terminate("csv name too long (>12 characters)");
    // The files go beside QUARN.OUT and nowhere else.
    if (strchr(value, '/'))
        terminate("csv name must not contain /");
    std::string taken = csv_taken(value);
    if (!taken.empty())
        terminate(("csv file already exists: " + taken).c_str());
    scopy(value, batch.csv_name);
}

// METHOD=name: the estimation method of the job, by its name (case ignored, no
// abbreviation: the names are the methods' own and a new one must not change what an old
// command line means).
static void cmd_method(const char *value, int pos)
{
    if (batch.method_pos)
        terminate("duplicate M[ethod] command");
    batch.method_pos = pos;
    if (!*value)
        terminate("null M[ethod] command");
    int m = method_find(value);
    if (m < 0) {
        std::string msg = std::string("unknown method ") + value + " in M[ethod]=";
        for (int i = 0; i < method_count(); i++)
            msg += std::string(i ? "/" : "") + method_table[i]->name;
        terminate((msg + " command").c_str());
    }
    selected_method = m;
}

void batch_argument(const char *arg, int pos)
{
    // The whole argument, however long: a delimiter far out still decides the value.
    std::string copy = arg;
    char *word = copy.data();
    strup(word);
    const char *v;
    if ((v = cmdmatch(word, "NAME")))
        cmd_name(v);
    else if ((v = cmdmatch(word, "PLOT")))
        cmd_plot(v);
    else if ((v = cmdmatch(word, "SPOOL")))
        cmd_spool(arg + (v - word), pos);   // the file gets the name as typed
    else if ((v = cmdmatch(word, "TABLE")))
        cmd_table(v);
    else if ((v = cmdmatch(word, "UNITS")))
        cmd_units(v, pos);
    else if ((v = cmdmatch(word, "CSV")))
        cmd_csv(arg + (v - word));          // the files get the name as typed, as SPOOL's
    else if ((v = cmdmatch(word, "METHOD")))
        cmd_method(arg + (v - word), pos);   // a wrong name is shown as typed
    else
        terminate((std::string("unknown command: ") + arg).c_str());
}

static void banner()
{
    crtputs(BANNER1);
    crtputs("\n");
    crtputs(BANNER2);
    crtputs("\n");
}

static const char *const usage_text[] = {
    "",
    "usage: quarn [NAME=substance] [TABLE=Short|Medium|Long | PLOT=type=device]",
    "             [SPOOL=file] [UNITS=English|SI] [CSV=name] [METHOD=name]",
    "       quarn --help | --version",
    "",
    "With no commands, in a terminal of at least 80 x 25, quarn shows its main",
    "menu: press the first letter of an item, or move with the arrow keys and press",
    "Enter; ? shows help, Esc goes back (and quits from the main menu).",
    "",
    "Batch commands (the first letter decides; the value follows = : ; or *):",
    "  NAME=substance    select a substance of QUARN.DAT",
    "  TABLE=length      write the Short, Medium or Long book of tables to QUARN.OUT",
    "  PLOT=type=device  one chart: type P (P-V), T (T-V), H (P-H), S (T-S),",
    "                    M (Mollier), C (Cp), CV (Cv), D (viscosity),",
    "                    K (conductivity), N (Prandtl); device CRT, HI-80, 7240,",
    "                    7470, 7475, 7550, IBM, STAR, EPSON, LASER",
    "  SPOOL=file        copy the report to a new file (at most 12 characters, never",
    "                    one that exists), or to the printer with SPOOL=PRN",
    "  UNITS=system      English or SI",
    "  CSV=name          with TABLE: each table of the book also as a file",
    "                    name-<n>-<what>.csv beside QUARN.OUT (never one that exists)",
    nullptr,   // METHOD=, from the table of methods (method_help)
    "A batch job ends with status 0, or 1 with a one-line message on standard error.",
    "",
    "QUARN.DAT (the substances) and QUARN.HLP (the help) are looked for in the",
    "current directory, then along PATH, then in your own data directory",
    "($XDG_DATA_HOME/quarn, by default ~/.local/share/quarn, where a save of the",
    "bundled database goes), then in the bundled data directory",
};

// The METHOD= lines of the usage: the methods of the table, the program's own marked as
// the default, wrapped at 80 columns under the description.
static std::string method_help()
{
    std::string text, line = "  METHOD=name       the estimation method:";
    for (int i = 0; i < method_count(); i++) {
        std::string w = method_table[i]->name;
        if (i == method_reference())
            w += " (the default)";
        w += i + 2 < method_count() ? "," : i + 1 < method_count() ? " or" : "";
        if (line.size() + 1 + w.size() > 79) {
            text += line + "\n";
            line = std::string(19, ' ');
        }
        line += " " + w;
    }
    return text + line;
}

static const char *const usage_end =
    "QUARN.OUT, QUARN.PLT and the plot data files are made in the current directory\n"
    "and deleted at the end unless the environment variable QUARN contains an O.\n";

// --help and --version answer before any start-up check, so they work anywhere. Their text
// is their whole product: one that could not be written (a full disk) fails, with 1 in
// *status; a reader that stopped early (a closed pipe) does not.
static bool info_request(int argc, char **argv, int *status)
{
    for (int i = 1; i < argc; i++) {
        bool help = cisame(argv[i], "--help") || cisame(argv[i], "-h");
        if (!help && !cisame(argv[i], "--version"))
            continue;
        banner();
        if (help) {
            for (const char *line : usage_text) {
                crtputs(line ? line : method_help().c_str());
                crtputs("\n");
            }
            crtputs("  ");
            crtputs(plat_data_dir());
            crtputs("\n");
            crtputs(usage_end);
        }
        int err = plat_tty_error();
        *status = 0;
        if (err && err != EPIPE) {
            std::string m = std::string("can't write standard output: ") + strerror(err) + "\n";
            plat_tty_write_err(m.c_str(), m.size());
            *status = 1;
        }
        return true;
    }
    return false;
}

int quarn_main(int argc, char **argv)
{
    plat_guard_std_streams();
    int info_status;
    if (info_request(argc, argv, &info_status))
        return info_status;
    install_exit_hooks();
    banner();
    install_model_hooks();
    if (plat_os_version() / 100 < 2)
        terminate("must have DOS/V2.0 or later (for file access primarily)");
    if ((freeparas() >> 6) < 64)
        terminate("not enough memory (you need about 272K available)");
    if (plat_disk_total() < 0x200000ULL)
        terminate("not hard disk (the clock slows down when accessing a floppy)");
    if (!findfile("QUARN.DAT"))
        terminate("can't find datafile QUARN.DAT");
    if (vidmode() != 3)
        menu_colours = message_colours = help_colours = warning_colours = monochrome_colours;
    channel_open_printer();
    units.si = false;
    unitset();
    selected.name[0] = 0;
    for (int i = 1; i < argc; i++)
        batch_argument(argv[i], i);
    if (batch.csv_name[0] && !batch.table_length)
        terminate("C[sv] command but no T[able] command");
    if (selected.name[0])
        dbfind();
    else if (batch.plot_type || batch.table_length)
        terminate("P[lot] or T[able] but no N[ame] specified");
    if (batch.plot_type)
        plotmenu();
    else if (batch.table_length)
        table_of_properties();
    else {
        if (!crt_can_interact())
            terminate("no terminal for the menus: use batch commands NAME= TABLE= PLOT= SPOOL=");
        mainmenu();
    }
    if (batch_mode)
        crtputs("\n");
    else
        crtclear();
    crt_teletype();
    banner();
    terminate("");
}
