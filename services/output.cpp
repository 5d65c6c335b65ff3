// The echo channel: report text goes to the screen and, while printing is on, to the
// printer or spool file; finished report files are copied or offered from here.
#include "services/output.h"
#include "platform/platform.h"
#include "services/selection.h"
#include "services/services.h"
#include "ui/crt.h"
#include "ui/file.h"
#include "ui/msg.h"
#include "ui/str.h"
#include "ui/view.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

OutputChannel channel = {"PRN", nullptr, false, false, false, ""};
char textbuf[TEXTBUF_SIZE];

void channel_open_printer()
{
    channel.stream = plat_printer_open();
    if (!channel.stream)
        terminate("can't attach printer");
    scopy("PRN", channel.device_name);
    channel.printing = false;
}

static FILE *channel_open_named(const char *name)
{
    if (cisame(name, "PRN"))
        return plat_printer_open();
    // A spool file is always new: "x" makes the existence test and the creation one step,
    // so a dangling link of that name cannot send the report somewhere else.
    FILE *f = cisame(name, "NUL") ? fopen("/dev/null", "w") : fopen(name, "wx");
    if (f)
        setvbuf(f, nullptr, _IONBF, 0);
    return f;
}

void channel_open_spool(const char *name)
{
    channel_close();
    snprintf(channel.device_name, sizeof channel.device_name, "%s", name);
    channel.stream = channel_open_named(channel.device_name);
    if (!channel.stream)
        terminate("can't attach spool file");
    channel.written = false;
    channel.created[0] = 0;
    if (!cisame(name, "PRN") && !cisame(name, "NUL")) {
        if (name[0] == '/')
            snprintf(channel.created, sizeof channel.created, "%s", name);
        else if (!plat_local_name(name, channel.created, sizeof channel.created))
            channel.created[0] = 0;
    }
    channel.printing = true;
}

static bool channel_ending;           // inside channel_finish: failures are only recorded
static std::string channel_lost;       // the first write that failed

static std::string cant_write(const char *name, int e)
{
    return std::string("can't write ") + name + ": " + strerror(e ? e : EIO);
}

// Printed text that went nowhere: a batch job stops on it; a user is told and printing is
// switched off, so that the next switch on tries the device again.
static void channel_failed()
{
    int e = errno;
    if (channel_lost.empty())
        channel_lost = cant_write(channel.device_name, e);
    if (channel_ending)
        return;
    std::string msg = channel_lost;
    if (batch_mode) {
        FILE *f = channel.stream;
        channel.stream = nullptr;
        if (f)
            fclose(f);
        channel.printing = false;
        terminate(msg.c_str());
    }
    clearerr(channel.stream);
    channel.printing = false;
    channel_lost.clear();
    msgkey(warning_colours, msg.c_str());
}

void channel_close()
{
    // Taken off the channel before the close: a signal during the close leaves through
    // terminate, which must not close the same stream again.
    FILE *f = channel.stream;
    channel.stream = nullptr;
    int e = 0;
    if (f && fclose(f) != 0)
        e = errno ? errno : EIO;
    // The printer's queue may refuse the text only when it is closed.
    if (e && channel_lost.empty())
        channel_lost = cant_write(channel.device_name, e);
}

const char *channel_finish()
{
    channel_ending = true;
    prneject();
    channel_close();
    return channel_lost.empty() ? nullptr : channel_lost.c_str();
}

std::string channel_spool_after_failure()
{
    std::string note;
    // An empty file left behind would refuse the next run with "spool file already exists";
    // one the failure cut short must not pass for a whole report, nor refuse the rerun.
    char aside[4096];
    if (channel.created[0] && !channel.written)
        plat_remove(channel.created);
    else if (channel.created[0] && plat_move_aside(channel.created, aside, sizeof aside))
        note = std::string("the spool file cut short is kept as ") + aside;
    channel.created[0] = 0;
    return note;
}

void prneject()
{
    if (!channel.printing)
        return;
    if (channel.eject_pending && channel.stream) {
        channel.written = true;
        if (fputc('\f', channel.stream) == EOF)
            channel_failed();
    }
    channel.eject_pending = false;
}

void prnwrite(const char *text)
{
    if (!channel.printing)
        return;
    channel.eject_pending = true;
    if (channel.stream) {
        channel.written = true;
        if (fputs(text, channel.stream) == EOF)
            channel_failed();
    }
}

void file_check(FILE *f, const char *name)
{
    if (f && ferror(f))
        terminate(cant_write(name, errno).c_str());
}

void file_close(FILE *f, const char *name)
{
    if (!f)
        return;
    int e = ferror(f) ? errno : 0;
    if (fclose(f) != 0 && !e)
        e = errno ? errno : EIO;
    if (e)
        terminate(cant_write(name, e).c_str());
    job_written(name);
}

void echotext(const char *text)
{
    crtputs(text);
    prnwrite(text);
}

void printer_switch()
{
    if (channel.printing && channel.eject_pending)
        prneject();
    channel.printing = !channel.printing;
}

const char *printer_item()
{
    return channel.printing ? "Printer->OFF (to quit printing)"
                            : "Printer->ON (to begin printing)";
}

void filehead(FILE *f)
{
    fprintf(f, "%s%s\n", BANNER1, method_heading());
    fprintf(f, "%s\n", BANNER2);
    fprintf(f, "\nsubstance: %-12s", selected.name);
}

void printfile(const char *name)
{
    if (!channel.printing)
        terminate("printfile called with PRN=false");
    char msg[300];
    snprintf(msg, sizeof msg, "\nprinting file: %s\n", name);
    crtputs(msg);
    crtputs("tap spacebar or click both mouse keys to abort\n");
    FILE *f = openfile(name, "rt");
    if (!f)
        terminate("can't open output file");
    char line[256];
    while (readline(f, line, sizeof line) > 0) {
        if (pollkey()) {
            crtputs("printing interrupted by user\n");
            break;
        }
        prnwrite(line);
        prnwrite("\n");
    }
    fclose(f);
    if (channel.stream && fflush(channel.stream) != 0)
        channel_failed();
    prneject();
}

void offercopy(const char *name)
{
    const char *found = findfile(name);
    if (!found)
        terminate("can't find output file");
    char path[4096];
    snprintf(path, sizeof path, "%s", found);
    if (batch_mode) {
        if (channel.printing)
            printfile(name);
        else
            crtputs("WARNING: batch command but no spool (try spool=prn)\n");
        return;
    }
    for (;;) {
        crtclrline();
        curshow(true);
        crtputs("send copy to CRT, Printer, or None?(C/P/N)");
        int key = getkey();
        if (key >= 'a' && key <= 'z')
            key -= 'a' - 'A';
        if (key == 'C' || key == KEY_ENTER) {
            crtputs("CRT\n");
            viewfile(path);
            crtclear();
        } else if (key == 'P') {
            crtputs("Printer\n");
            bool was = channel.printing;
            channel.printing = true;
            printfile(name);
            channel.printing = was;
        } else if (key == 'N' || key == KEY_ESC) {
            break;
        }
    }
    crtputs("None\n");
}
