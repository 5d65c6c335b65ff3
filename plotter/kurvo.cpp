// kurvo [NOBEEP] [BINARY] LU=<device> [PORT=n] <command file> [<output file>]
//
//   LU=?                 the terminal, at its size, until a key; and an SVG copy
//                        <SUBSTANCE>-<CHART>.svg (-SI.svg for SI units) in the current
//                        directory. Without a terminal only the SVG.
//   LU=80, LU=7240       HP-GL to the printer
//   LU=7470/7475/7550    HP-GL to serial port 1 or 2 with PORT=, else to the printer
//   BINARY               the plot file for penrast, to the output file, for any LU
//
// QUARN_SCREEN=<file> draws the terminal picture into that file (COLUMNS x LINES, no key),
// QUARN_SERIAL1 / QUARN_SERIAL2 stand for the serial ports and QUARN_PRINTER for the printer.
#include "plotter/kurvo.h"
#include "platform/platform.h"
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

struct KvDevice {
    const char *lu, *name;
    int pens;
    bool serial, page_feed;
};

static const KvDevice kv_devices[] = {
    {"80", "Epson HI-80", 4, false, false},
    {"7240", "HP-7240", 8, false, false},
    {"7470", "HP-7470", 2, true, false},
    {"7475", "HP-7475", 6, true, false},
    {"7550", "HP-7550", 8, true, true},
};

struct KvJob {
    bool nobeep, binary;
    std::string lu;
    int port;
    std::string command, output;
};
static KvJob job;

static bool kv_interactive()
{
    const char *scr = getenv("QUARN_SCREEN");
    return !(scr && *scr) && com_have_terminal();
}

// On a terminal the reason stays readable until a key, since quarn redraws its screen next.
[[noreturn]] static void kv_fail(const std::string &why)
{
    if (kv_interactive()) {
        fflush(stdout);
        fprintf(stderr, "%s: %s\n", com_prog, why.c_str());
        fflush(stderr);
        com_tty_write("press any key to return");
        com_tty_key();
        com_tty_write("\r\n");
        exit(1);
    }
    com_fail(why);
}

static void kv_args(const std::string &tail)
{
    job = KvJob{false, false, "", 0, "", ""};
    size_t i = 0;
    std::string rest;
    for (;;) {
        while (i < tail.size() && (tail[i] == ' ' || tail[i] == '\t'))
            i++;
        size_t b = i;
        while (i < tail.size() && tail[i] != ' ' && tail[i] != '\t')
            i++;
        std::string w = com_upper(tail.substr(b, i - b));
        if (w.empty()) {
            break;
        } else if (w == "NOBEEP") {
            job.nobeep = true;
        } else if (w == "BINARY") {
            job.binary = true;
        } else if (w.rfind("LU=", 0) == 0) {
            job.lu = w.substr(3);
            if (job.lu.empty())
                kv_fail("LU= names no device");
        } else if (w.rfind("PORT=", 0) == 0) {
            std::string p = w.substr(5);
            if (p != "1" && p != "2")
                kv_fail("PORT=" + p + " is no serial port (PORT=1 or PORT=2)");
            job.port = p[0] - '0';
        } else {
            rest = com_trim(tail.substr(b));
            break;
        }
    }
    // The command file may have blanks in its path; the output file is the last word.
    if (job.binary) {
        size_t sp = rest.find_last_of(" \t");
        if (sp == std::string::npos)
            kv_fail(rest.empty() ? "BINARY without a command file and an output file"
                                 : "BINARY without an output file after " + rest);
        job.output = rest.substr(sp + 1);
        rest = com_trim(rest.substr(0, sp));
    }
    job.command = rest;
    if (job.command.empty())
        kv_fail("usage: kurvo [NOBEEP] [BINARY] LU=<device> [PORT=n] <command file> [<output file>]");
    if (job.lu.empty())
        kv_fail("no LU= device (LU=?, 80, 7240, 7470, 7475 or 7550)");
}

static const KvDevice *kv_device(const std::string &lu)
{
    for (const KvDevice &d : kv_devices)
        if (lu == d.lu)
            return &d;
    return nullptr;
}

static void kv_beep()
{
    if (!job.nobeep)
        com_tty_write("\a");
}

static std::string kv_draw(const KvTarget &t)
{
    std::string out, err;
    if (!kv_gnuplot(kv_script(t), out, err))
        kv_fail(err);
    return out;
}

// A file that could not be written whole is removed again, so that a chart cut short by a
// full disk is never taken for a good one; a device (QUARN_SCREEN may name one) is left be.
// A fresh file (the SVG copy, named by the chart, in a directory others may write) is made
// anew and never written through a link planted under its name.
static bool kv_write_file(const std::string &path, const std::string &data, bool fresh = false)
{
    FILE *f = nullptr;
    if (fresh) {
        int fd = plat_create_fresh(path.c_str());
        if (fd >= 0 && !(f = fdopen(fd, "wb")))
            close(fd);
    } else
        f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(data.data(), 1, data.size(), f) == data.size() && fflush(f) == 0;
    int err = errno;
    struct stat st;
    bool regular = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
    if (fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        if (regular)
            unlink(path.c_str());
        errno = err;
    }
    return ok;
}

static int kv_env_int(const char *name, int fallback)
{
    const char *v = getenv(name);
    double d;
    if (v && com_number(v, &d) && d >= 1 && d <= 10000)
        return (int)d;
    return fallback;
}

static int kv_colours()
{
    const char *nc = getenv("NO_COLOR");
    if (nc && *nc)
        return COLOUR_MONO;
    const char *term = getenv("TERM");
    std::string t = term ? term : "";
    if (t.empty() || t == "dumb")
        return COLOUR_MONO;
    const char *ct = getenv("COLORTERM");
    if (t.find("256") != std::string::npos || (ct && *ct))
        return COLOUR_ANSI256;
    return COLOUR_ANSI;
}

// The terminal picture: at most rows lines of at most cols characters.
static std::string kv_screen_text(const std::string &out, int rows)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < out.size()) {
        size_t nl = out.find('\n', at);
        std::string l = out.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        if (!l.empty() && l[0] == '\f')
            l.erase(0, 1);
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        lines.push_back(l);
        if (nl == std::string::npos)
            break;
        at = nl + 1;
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    if ((int)lines.size() > rows)
        lines.resize((size_t)rows);
    std::string s;
    for (const std::string &l : lines)
        s += l + "\n";
    return s;
}

static void kv_screen()
{
    std::string svg_name = kv_svg_name();
    int w = 1000, h = (int)lround(1000 / chart.aspect);
    std::string svg = kv_draw(KvTarget{TARGET_SVG, w, h, COLOUR_MONO, DEG_UTF8});
    if (!kv_write_file(svg_name, svg, true))
        kv_fail("can't write " + svg_name + ": " +
                (errno == ELOOP ? "a symbolic link is in its place" : strerror(errno)));
    const char *scr = getenv("QUARN_SCREEN");
    bool to_file = scr && *scr;
    if (!to_file && !com_have_terminal())
        com_done("no terminal: chart written to " + svg_name);
    int cols = 80, rows = 24;
    if (to_file || !com_terminal_size(&cols, &rows)) {
        cols = kv_env_int("COLUMNS", 80);
        rows = kv_env_int("LINES", 24);
    }
    cols = cols < 40 ? 40 : cols > 400 ? 400 : cols;
    rows = rows < 12 ? 12 : rows > 200 ? 200 : rows;
    // The last row is for the prompt.
    KvTarget t = {TARGET_DUMB, cols, rows - 1, kv_colours(),
                  com_utf8_locale() ? DEG_UTF8 : DEG_ASCII};
    std::string pic = kv_screen_text(kv_draw(t), rows - 1);
    if (to_file) {
        if (!kv_write_file(scr, pic))
            kv_fail(std::string("can't write ") + scr + ": " + strerror(errno));
        com_done(std::string("chart drawn into ") + scr + "; SVG copy in " + svg_name);
    }
    std::string prompt = svg_name + " written; press any key to return";
    if ((int)prompt.size() >= cols)
        prompt = "press any key to return";
    com_tty_write("\x1b[H\x1b[2J" + pic + prompt);
    kv_beep();
    com_tty_key();
    com_tty_write("\r\n");
    com_done("chart shown on the screen; SVG copy in " + svg_name);
}

static PlotPage kv_page(int pens)
{
    int w = 950, h = (int)lround(950 / chart.aspect);
    if (h > 760) {
        h = 760;
        w = (int)lround(760 * chart.aspect);
    }
    std::string svg = kv_draw(KvTarget{TARGET_VECTOR, w, h, COLOUR_MONO, DEG_ASCII});
    PlotPage pg;
    std::string err;
    if (!kv_svg_to_page(svg, pens, pg, err))
        kv_fail(err);
    return pg;
}

static void kv_binary()
{
    const KvDevice *d = kv_device(job.lu);
    PlotPage pg = kv_page(d ? d->pens : 8);
    if (!kv_write_file(job.output, plotfile_encode(pg)))
        kv_fail("can't write plot file " + job.output + ": " + strerror(errno));
    kv_beep();
    com_done("plot file " + job.output + " written (" + std::to_string(pg.lines.size()) +
             " lines, " + std::to_string(pg.texts.size()) + " texts)");
}

static void kv_plotter(const KvDevice &d)
{
    bool serial = d.serial && job.port != 0;
    std::string hpgl = kv_hpgl(kv_page(d.pens), serial, d.page_feed);
    std::string err, where;
    if (serial) {
        if (!com_send_serial(job.port, hpgl, err, where))
            kv_fail(err);
        kv_beep();
        com_done(std::string("HP-GL for the ") + d.name + " sent to serial port " +
                 std::to_string(job.port) + " (" + where + ")");
    }
    if (!com_send_printer(hpgl, err))
        kv_fail(err);
    kv_beep();
    com_done(std::string("HP-GL for the ") + d.name + " sent to the printer");
}

int main(int argc, char **argv)
{
    com_prog = "kurvo";
    kv_args(com_tail(argc, argv));
    const KvDevice *dev = kv_device(job.lu);
    if (!job.binary && job.lu != "?" && !dev)
        kv_fail("unknown device LU=" + job.lu + " (LU=?, 80, 7240, 7470, 7475 or 7550)");
    std::string path = com_local_file(job.command);
    std::vector<std::string> lines;
    if (!com_read_lines(path.c_str(), lines))
        kv_fail("can't read command file " + job.command + ": " + strerror(errno));
    std::string err;
    const char *slash = strrchr(job.command.c_str(), '/');
    std::string base = slash ? slash + 1 : job.command;
    if (!kv_parse(lines, err))
        kv_fail(base + ": " + err);
    chart.path = path;
    if (!kv_load_data(err))
        kv_fail(err);
    if (job.binary)
        kv_binary();
    else if (job.lu == "?")
        kv_screen();
    else
        kv_plotter(*dev);
    return 0;
}
