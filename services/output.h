// The echo channel to the printer or spool file, and the report file heading.
#pragma once
#include <cstdio>
#include <string>

struct OutputChannel {
    char device_name[13];   // "PRN" or the spool file name
    FILE *stream;           // unbuffered; printer or spool file
    bool printing;
    bool eject_pending;
    bool written;           // anything sent to the stream since it was opened
    char created[4096];     // the spool file this run made, "" for the printer and NUL
};
extern OutputChannel channel;

// The shared text buffer: report lines are built here, keyboard lines are read here.
enum { TEXTBUF_SIZE = 256 };
extern char textbuf[TEXTBUF_SIZE];

void channel_open_printer();            // start-up: "prn", terminate on failure
void channel_open_spool(const char *name);
void channel_close();
// After a failure: removes the spool file this run created if nothing was written to it,
// else renames it out of the way (name.partial) and returns the line that says so.
std::string channel_spool_after_failure();
// The way out's end of the channel: ejects, closes, and returns what could not be written
// ("can't write PRN: ...") or null. Failures on the way are only recorded.
const char *channel_finish();
// A report or plot file whose writes failed (a full disk) is not what was asked for: the job
// stops with "can't write <name>: <reason>". file_check looks at the stream's error flag
// (call it as the file is written); file_close closes and checks the close as well.
void file_check(FILE *f, const char *name);
void file_close(FILE *f, const char *name);
void prneject();
void prnwrite(const char *text);
void echotext(const char *text);
void printer_switch();
const char *printer_item();             // the menu text of the printer switch
void filehead(FILE *f);
void printfile(const char *name);
void offercopy(const char *name);
