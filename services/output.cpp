// The echo channel: report text goes to the screen and, while printing is on, to the
// printer or spool file; finished report files are copied or offered from here.
#include "services/output.h"
#include "platform/platform.h"
#include "services/selection.h"
#include "services/services.h"
#include "ui/crt.h"
#include "ui/file.h"
#include "ui/str.h"
#include "ui/view.h"
#include <cstdio>
#include <cstring>

OutputChannel channel = {"PRN", nullptr, false, false};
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
    channel.printing = true;
}

void channel_close()
{
    if (channel.stream)
        fclose(channel.stream);
    channel.stream = nullptr;
}

void prneject()
{
    if (!channel.printing)
        return;
    if (channel.eject_pending && channel.stream)
        fputc('\f', channel.stream);
    channel.eject_pending = false;
}

void prnwrite(const char *text)
{
    if (!channel.printing)
        return;
    channel.eject_pending = true;
    if (channel.stream)
        fputs(text, channel.stream);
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
    fprintf(f, "%s\n", BANNER1);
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
    if (channel.stream)
        fflush(channel.stream);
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
