// The echo channel to the printer or spool file, and the report file heading.
#pragma once
#include <cstdio>

struct OutputChannel {
    char device_name[13];   // "PRN" or the spool file name
    FILE *stream;           // unbuffered; printer or spool file
    bool printing;
    bool eject_pending;
};
extern OutputChannel channel;

// The shared text buffer: report lines are built here, keyboard lines are read here.
enum { TEXTBUF_SIZE = 256 };
extern char textbuf[TEXTBUF_SIZE];

void channel_open_printer();            // start-up: "prn", terminate on failure
void channel_open_spool(const char *name);
void channel_close();
void prneject();
void prnwrite(const char *text);
void echotext(const char *text);
void printer_switch();
const char *printer_item();             // the menu text of the printer switch
void filehead(FILE *f);
void printfile(const char *name);
void offercopy(const char *name);
