// Shared by kurvo, penrast and limor: the command tail, text files, child processes, the
// terminal, output devices and the device-independent plot file.
// These programs stand outside quarn proper, so POSIX is used here directly.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// ---- messages ---------------------------------------------------------------
// Every program ends with exactly one line saying what it did or why it could not.
extern const char *com_prog;                 // "kurvo", "penrast", "limor"
void com_done(const std::string &what);      // "<prog>: what" on stdout, exit 0
[[noreturn]] void com_fail(const std::string &why);   // "<prog>: why" on stderr, exit 1

// ---- the command tail ---------------------------------------------------------
// quarn passes the whole tail as one argument; from a shell it may come as several.
std::string com_tail(int argc, char **argv);
std::vector<std::string> com_words(const std::string &s);
std::string com_trim(const std::string &s);
std::string com_upper(const std::string &s);
bool com_number(const std::string &s, double *v);    // the whole word is one finite number
// The numbers of a line, all of them, or false if any word is not a number.
bool com_numbers(const std::string &line, std::vector<double> &out);

// ---- files ----------------------------------------------------------------------
// Whole text file as lines: \r\n and \n both end a line, a 1Ah byte ends the file.
bool com_read_lines(const char *path, std::vector<std::string> &lines);
bool com_read_bytes(const char *path, std::string &data);
bool com_write_all(int fd, const std::string &data);   // retries short writes and EINTR
// A name without '/' is looked up in the current directory without regard to case.
std::string com_local_file(const std::string &name);

// ---- child processes ----------------------------------------------------------------
// The executable of that name along PATH (or the name itself when it has a '/'); "" if none.
std::string com_find_program(const std::string &name);
struct ComRun {
    int status;          // exit code, 128+signal, or -1 when it could not start
    std::string out;     // standard output
    std::string err;     // standard error
};
// Runs argv[0] (a path) with the arguments, standard input from /dev/null, and captures
// both output streams.
ComRun com_run_capture(const std::vector<std::string> &argv);
// Runs argv[0] with the terminal as its standard streams and waits; exit status as above.
int com_run_wait(const std::vector<std::string> &argv);

// ---- the terminal ---------------------------------------------------------------------
// True when a person is at a terminal: standard output is one and /dev/tty opens.
bool com_have_terminal();
bool com_terminal_size(int *cols, int *rows);
bool com_tty_write(const std::string &s);
int com_tty_key();                  // waits for one key (its first byte), -1 without terminal
bool com_utf8_locale();

// ---- output devices ------------------------------------------------------------------
// The printer (plat_printer_open: lp, PRN.TXT, or QUARN_PRINTER).
bool com_send_printer(const std::string &data, std::string &err);
// Serial port 1 or 2 (/dev/ttyS0, /dev/ttyS1, 9600 baud 8N1), or the file that
// QUARN_SERIAL1 / QUARN_SERIAL2 name.
bool com_send_serial(int port, const std::string &data, std::string &err, std::string &where);

// ---- the device-independent plot file ----------------------------------------------------
// kurvo BINARY writes it, penrast reads it. Plotter units of 0.025 mm, x to the right and y
// upwards from the lower left corner of the page. All numbers little-endian.
//
//   "KURVOPLT"                 8 bytes, the magic
//   u16 version                1
//   u16 width, u16 height      the page in plotter units
//   then records, each starting with one byte:
//   'L' u8 pen, u16 n, n x (u16 x, u16 y)      a polyline of n >= 1 points (1: a dot)
//   'T' u8 pen, u16 x, u16 y, i16 angle, u16 height, u8 align, u16 len, len bytes
//                                              a text: anchor on the baseline, angle in
//                                              degrees anticlockwise, character height in
//                                              plotter units, align 0 left / 1 centre /
//                                              2 right of the anchor, ASCII characters
//   'E'                                        the end; nothing may follow
enum { PLOTFILE_VERSION = 1 };
struct PlotLine {
    int pen;
    std::vector<int> xy;     // x0 y0 x1 y1 ...
};
struct PlotText {
    int pen, x, y, angle, height, align;
    std::string text;
};
struct PlotPage {
    int width, height;
    std::vector<PlotLine> lines;
    std::vector<PlotText> texts;
};
std::string plotfile_encode(const PlotPage &pg);
bool plotfile_decode(const std::string &data, PlotPage &pg, std::string &err);
