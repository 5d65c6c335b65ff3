/*
 * Gives small command-line programs their common ground: one-line endings, word and number
 * parsing, whole-file reading, child processes, single-key terminal input, output to a printer or
 * serial port, and a binary plot file. Apart from the two message functions, which end the
 * process, failures come back as a return value, sometimes with an error text, so the caller
 * decides what to report. Terminal access goes through one lazily opened descriptor, and reading a
 * key shares the saved terminal settings with a signal handler. The plot file's encoder and
 * decoder mirror each other field by field, so a change to one needs the same change in the other.
 */
#include "plotter/common.h"
#include "platform/platform.h"
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

const char *com_prog = "plotter";

// ---- messages ---------------------------------------------------------------

void com_done(const std::string &what)
{
    printf("%s: %s\n", com_prog, what.c_str());
    fflush(stdout);
    // Callers rely on this not returning: without a terminal, kv_screen in kurvo stops here
    // instead of going on to draw.
    exit(0);
}

void com_fail(const std::string &why)
{
    // Pending standard output goes first, so the reason comes last when both streams end up in the
    // same place.
    fflush(stdout);
    fprintf(stderr, "%s: %s\n", com_prog, why.c_str());
    fflush(stderr);
    exit(1);
}

// ---- the command tail ---------------------------------------------------------

std::string com_tail(int argc, char **argv)
{
    std::string t;
    for (int i = 1; i < argc; i++) {
        // Argument boundaries are lost here: "LU=?" and "my file" become "LU=? my file", just as
        // if the tail had come as one argument.
        if (i > 1)
            t += ' ';
        t += argv[i];
    }
    return t;
}

static bool com_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::vector<std::string> com_words(const std::string &s)
{
    std::vector<std::string> w;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && com_blank(s[i]))
            i++;
        size_t b = i;
        while (i < s.size() && !com_blank(s[i]))
            i++;
        // The word is empty only when the blanks skipped above ran to the end of the string.
        if (i > b)
            w.push_back(s.substr(b, i - b));
    }
    return w;
}

std::string com_trim(const std::string &s)
{
    size_t b = 0, e = s.size();
    while (b < e && com_blank(s[b]))
        b++;
    while (e > b && com_blank(s[e - 1]))
        e--;
    return s.substr(b, e - b);
}

std::string com_upper(const std::string &s)
{
    std::string u = s;
    // Only ASCII letters change, whatever the locale, so the bytes of UTF-8 names pass through
    // intact.
    for (char &c : u)
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
    return u;
}

bool com_number(const std::string &s, double *v)
{
    if (s.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    double d = strtod(s.c_str(), &end);
    // Rejects a word with no number, trailing characters as in "12mm", and "inf", "nan" or an
    // overflow such as "1e999". The caller's value is not touched on failure.
    if (end == s.c_str() || *end || !std::isfinite(d))
        return false;
    *v = d;
    return true;
}

// A blank line also gives false. After a bad word, out still holds the numbers that came before
// it, so use it only on true.
bool com_numbers(const std::string &line, std::vector<double> &out)
{
    out.clear();
    for (const std::string &w : com_words(line)) {
        double v;
        if (!com_number(w, &v))
            return false;
        out.push_back(v);
    }
    return !out.empty();
}

// ---- files ----------------------------------------------------------------------

bool com_write_all(int fd, const std::string &data)
{
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            // A signal arrived before anything was written, so the same piece is tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        done += (size_t)n;
    }
    return true;
}

bool com_read_bytes(const char *path, std::string &data)
{
    data.clear();
    FILE *f = fopen(path, "rb");
    if (!f)
        return false;
    struct stat st;
    // Opening a directory for reading can succeed and only fail at the first read, so it is caught
    // here. errno is set after fclose, which may change it.
    if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        fclose(f);
        errno = EISDIR;
        return false;
    }
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        data.append(buf, n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

bool com_read_lines(const char *path, std::vector<std::string> &lines)
{
    lines.clear();
    std::string data;
    if (!com_read_bytes(path, data))
        return false;
    size_t eof = data.find('\x1a');
    if (eof != std::string::npos)
        data.resize(eof);
    size_t at = 0;
    // "a\r\n\nb" gives "a", "" and "b". A newline at the very end adds no empty line, and a last
    // line without one still counts, since at then moves past the size and ends the loop.
    while (at < data.size()) {
        size_t nl = data.find('\n', at);
        size_t end = nl == std::string::npos ? data.size() : nl;
        size_t e = end;
        if (e > at && data[e - 1] == '\r')
            e--;
        lines.push_back(data.substr(at, e - at));
        at = end + 1;
    }
    return true;
}

std::string com_local_file(const std::string &name)
{
    if (name.find('/') != std::string::npos)
        return name;
    char out[4096];
    if (plat_find_nocase(nullptr, name.c_str(), out, sizeof out))
        return out;
    // With no match the name goes back unchanged, so the caller's own open fails and reports it.
    return name;
}

// ---- child processes ----------------------------------------------------------------

std::string com_find_program(const std::string &name)
{
    if (name.empty())
        return "";
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0 ? name : "";
    const char *path = getenv("PATH");
    while (path && *path) {
        const char *end = strchr(path, ':');
        size_t n = end ? (size_t)(end - path) : strlen(path);
        // An empty entry, as at the front of ":/bin", stands for the current directory.
        std::string dir = n ? std::string(path, n) : std::string(".");
        std::string cand = dir + "/" + name;
        struct stat st;
        // Directories can pass the X_OK test too, hence the check for a regular file.
        if (stat(cand.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(cand.c_str(), X_OK) == 0)
            return cand;
        path = end ? end + 1 : nullptr;
    }
    return "";
}

// The pointers borrow the strings' own storage, so argv must stay alive and unchanged until the
// exec. The closing null is what execv needs to find the end.
static std::vector<char *> com_argv(const std::vector<std::string> &argv)
{
    std::vector<char *> a;
    for (const std::string &s : argv)
        a.push_back((char *)s.c_str());
    a.push_back(nullptr);
    return a;
}

// An exit code of 3 gives 3; a child killed by signal 9 gives 128 + 9 = 137.
static int com_wait(pid_t pid)
{
    int st = 0;
    while (waitpid(pid, &st, 0) < 0)
        if (errno != EINTR)
            return -1;
    if (WIFEXITED(st))
        return WEXITSTATUS(st);
    return 128 + (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
}

ComRun com_run_capture(const std::vector<std::string> &argv)
{
    ComRun r = {-1, "", ""};
    int out[2], err[2];
    if (argv.empty() || pipe(out) != 0)
        return r;
    if (pipe(err) != 0) {
        close(out[0]);
        close(out[1]);
        return r;
    }
    std::vector<char *> a = com_argv(argv);
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        close(err[0]);
        close(err[1]);
        return r;
    }
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        if (in >= 0)
            dup2(in, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(out[1]);
        close(err[0]);
        close(err[1]);
        execv(a[0], a.data());
        // _exit skips the exit handlers and stdio buffers copied from the parent. A failed exec
        // thus reaches the caller as status 127, not as -1.
        _exit(127);
    }
    // The parent must drop its write ends, or the pipes would still have a writer after the child
    // ends and the reads below would never see end of file.
    close(out[1]);
    close(err[1]);
    struct pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open_fds = 2;
    char buf[65536];
    // Both pipes are drained together. Reading one to its end first could hang both sides, with
    // the child blocked on the other, full pipe.
    while (open_fds > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; i++) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                (i == 0 ? r.out : r.err).append(buf, (size_t)n);
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                // poll skips negative descriptors, so a finished stream drops out while the other
                // goes on.
                fds[i].fd = -1;
                open_fds--;
            }
        }
    }
    for (int i = 0; i < 2; i++)
        if (fds[i].fd >= 0)
            close(fds[i].fd);
    // Waiting comes after the reading, since a child with much output can't exit until its pipes
    // are emptied.
    r.status = com_wait(pid);
    return r;
}

int com_run_wait(const std::vector<std::string> &argv)
{
    if (argv.empty())
        return -1;
    std::vector<char *> a = com_argv(argv);
    int tty = open("/dev/tty", O_RDWR | O_NOCTTY);
    // Text still buffered here must reach the terminal before the child starts writing to it.
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid < 0) {
        if (tty >= 0)
            close(tty);
        return -1;
    }
    if (pid == 0) {
        // An editor wants the terminal even when our own streams were redirected.
        if (tty >= 0) {
            if (!isatty(0))
                dup2(tty, 0);
            if (!isatty(1))
                dup2(tty, 1);
            close(tty);
        }
        execv(a[0], a.data());
        _exit(127);
    }
    if (tty >= 0)
        close(tty);
    // The child owns the keyboard meanwhile: a Ctrl-C is for it, not for us.
    struct sigaction ign = {}, oint = {}, oquit = {};
    // The signals are ignored only after the fork, because an ignored signal stays ignored across
    // exec and the child would then not react to Ctrl-C either.
    ign.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ign, &oint);
    sigaction(SIGQUIT, &ign, &oquit);
    int st = com_wait(pid);
    sigaction(SIGINT, &oint, nullptr);
    sigaction(SIGQUIT, &oquit, nullptr);
    return st;
}

// ---- the terminal ---------------------------------------------------------------------

static int com_tty_fd()
{
    // -2 means not tried yet; -1 means the open failed, which is remembered and not tried again.
    static int fd = -2;
    if (fd == -2) {
        fd = open("/dev/tty", O_RDWR | O_NOCTTY);
        // Programs started later must not inherit this descriptor.
        if (fd >= 0)
            fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    return fd;
}

bool com_have_terminal()
{
    return isatty(1) && com_tty_fd() >= 0;
}

bool com_terminal_size(int *cols, int *rows)
{
    struct winsize ws = {};
    int fd = com_tty_fd();
    // A terminal may report a size of zero, which counts as unknown. The caller's values then stay
    // as they were.
    if (fd >= 0 && ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        *cols = ws.ws_col;
        *rows = ws.ws_row;
        return true;
    }
    return false;
}

bool com_tty_write(const std::string &s)
{
    int fd = com_tty_fd();
    return fd >= 0 && com_write_all(fd, s);
}

// Kept outside com_tty_key because the signal handler must reach it too. The flag is true only
// while the settings are changed, so a second restore does nothing.
static struct termios com_saved_tio;
static bool com_tio_saved = false;

static void com_tty_restore()
{
    if (com_tio_saved) {
        tcsetattr(com_tty_fd(), TCSAFLUSH, &com_saved_tio);
        com_tio_saved = false;
    }
}

// Puts the terminal back, then raises the signal again with its default action, so the process
// still ends by that signal and its parent can tell.
static void com_tty_signal(int sig)
{
    com_tty_restore();
    signal(sig, SIG_DFL);
    raise(sig);
}

int com_tty_key()
{
    int fd = com_tty_fd();
    if (fd < 0 || tcgetattr(fd, &com_saved_tio) != 0)
        return -1;
    com_tio_saved = true;
    signal(SIGTERM, com_tty_signal);
    signal(SIGHUP, com_tty_signal);
    struct termios raw = com_saved_tio;
    // With ISIG off, Ctrl-C arrives as the plain byte 3 and counts as a key; with ICRNL off below,
    // Enter gives 13.
    raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~(tcflag_t)(IXON | ICRNL);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // TCSAFLUSH throws away what was typed earlier, so an old keystroke can't answer the prompt.
    tcsetattr(fd, TCSAFLUSH, &raw);
    unsigned char c = 0;
    int key = -1;
    for (;;) {
        ssize_t n = read(fd, &c, 1);
        if (n == 1) {
            key = c;
            break;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    // The rest of a multi-byte key (an arrow, a function key) is not for the next program.
    raw.c_cc[VMIN] = 0;
    // Reads now give up after a tenth of a second of silence. An up arrow sending ESC [ A returns
    // 27, and the loop below swallows the other two bytes.
    raw.c_cc[VTIME] = 1;
    tcsetattr(fd, TCSANOW, &raw);
    unsigned char junk[64];
    while (read(fd, junk, sizeof junk) > 0) {
    }
    com_tty_restore();
    return key;
}

bool com_utf8_locale()
{
    const char *names[3] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (const char *n : names) {
        const char *v = getenv(n);
        // The first variable that is set and not empty decides alone: LC_ALL=C gives false even
        // with LANG=en_US.UTF-8.
        if (v && *v) {
            std::string u = com_upper(v);
            return u.find("UTF-8") != std::string::npos || u.find("UTF8") != std::string::npos;
        }
    }
    return false;
}

// ---- output devices ------------------------------------------------------------------

bool com_send_printer(const std::string &data, std::string &err)
{
    FILE *f = plat_printer_open();
    if (!f) {
        err = "can't open the printer";
        return false;
    }
    // Flushing here brings out write errors that would otherwise stay hidden in the buffer; fclose
    // is checked for the same reason.
    bool ok = fwrite(data.data(), 1, data.size(), f) == data.size() && fflush(f) == 0 && !ferror(f);
    if (fclose(f) != 0)
        ok = false;
    if (!ok)
        err = "can't write to the printer";
    return ok;
}

bool com_send_serial(int port, const std::string &data, std::string &err, std::string &where)
{
    const char *var = port == 2 ? "QUARN_SERIAL2" : "QUARN_SERIAL1";
    const char *file = getenv(var);
    int fd;
    if (file && *file) {
        where = file;
        // Append mode puts each job after the earlier ones in the file.
        fd = open(file, O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY, 0644);
    } else {
        where = port == 2 ? "/dev/ttyS1" : "/dev/ttyS0";
        // No waiting for carrier on open; the plotter paces us with XON/XOFF.
        fd = open(where.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0 && isatty(fd)) {
            struct termios t;
            if (tcgetattr(fd, &t) == 0) {
                cfmakeraw(&t);
                cfsetispeed(&t, B9600);
                cfsetospeed(&t, B9600);
                // CLOCAL ignores the modem lines, and CREAD lets the plotter's XOFF and XON bytes
                // in. IXON must be set after cfmakeraw, which clears it.
                t.c_cflag |= CLOCAL | CREAD;
                t.c_iflag |= IXON;
                tcsetattr(fd, TCSANOW, &t);
            }
        }
        // Back to blocking writes: otherwise com_write_all would fail with EAGAIN as soon as the
        // port's buffer is full.
        if (fd >= 0)
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    if (fd < 0) {
        err = "can't open serial port " + std::to_string(port) + " (" + where + "): " +
              strerror(errno);
        return false;
    }
    bool ok = com_write_all(fd, data);
    // Waits until the port has sent everything before it is closed.
    if (isatty(fd))
        tcdrain(fd);
    if (close(fd) != 0)
        ok = false;
    if (!ok)
        err = "can't write to serial port " + std::to_string(port) + " (" + where + ")";
    return ok;
}

// ---- the device-independent plot file ----------------------------------------------------

static const char plotfile_magic[8] = {'K', 'U', 'R', 'V', 'O', 'P', 'L', 'T'};

static void pf_u8(std::string &o, int v) { o += (char)(unsigned char)v; }
static void pf_u16(std::string &o, int v)
{
    // Negative values keep their two's complement bits: an angle of -90 becomes FFA6h, written as
    // A6h FFh, and plotfile_decode turns it back into -90.
    unsigned u = (unsigned)v & 0xFFFFu;
    o += (char)(u & 0xFF);
    o += (char)(u >> 8);
}
static int pf_clamp(int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; }

std::string plotfile_encode(const PlotPage &pg)
{
    std::string o(plotfile_magic, 8);
    pf_u16(o, PLOTFILE_VERSION);
    pf_u16(o, pg.width);
    pf_u16(o, pg.height);
    for (const PlotLine &l : pg.lines) {
        // A polyline without points writes no record at all.
        size_t n = l.xy.size() / 2;
        for (size_t at = 0; at < n;) {
            // Very long polylines go out in pieces that share their end points.
            size_t take = n - at > 65535 ? 65535 : n - at;
            pf_u8(o, 'L');
            pf_u8(o, l.pen);
            pf_u16(o, (int)take);
            for (size_t i = at; i < at + take; i++) {
                pf_u16(o, pf_clamp(l.xy[2 * i], pg.width));
                pf_u16(o, pf_clamp(l.xy[2 * i + 1], pg.height));
            }
            at += take;
            // With 100000 points the first piece takes 0 to 65534, then at steps back to 65534 and
            // the second takes the remaining 34466. Stepping back after the last piece would
            // repeat its end point forever.
            if (at < n)
                at--;
            if (take < 2)
                break;
        }
    }
    for (const PlotText &t : pg.texts) {
        // The length field has 16 bits, so longer text is cut to fit.
        std::string s = t.text.substr(0, 65535);
        pf_u8(o, 'T');
        pf_u8(o, t.pen);
        pf_u16(o, pf_clamp(t.x, pg.width));
        pf_u16(o, pf_clamp(t.y, pg.height));
        pf_u16(o, t.angle);
        pf_u16(o, pf_clamp(t.height, 65535));
        pf_u8(o, t.align);
        pf_u16(o, (int)s.size());
        o += s;
    }
    pf_u8(o, 'E');
    return o;
}

// Once a read runs past the end, ok stays false and the getters return 0 without moving, so a
// caller can read several fields and test ok once.
struct PfReader {
    const std::string *d;
    size_t at;
    bool ok;
};

static int pf_get8(PfReader &r)
{
    if (r.at + 1 > r.d->size()) {
        r.ok = false;
        return 0;
    }
    return (unsigned char)(*r.d)[r.at++];
}

static int pf_get16(PfReader &r)
{
    if (r.at + 2 > r.d->size()) {
        r.ok = false;
        return 0;
    }
    int v = (unsigned char)(*r.d)[r.at] | ((unsigned char)(*r.d)[r.at + 1] << 8);
    r.at += 2;
    return v;
}

// Returns true only on reaching a valid end record. After a failure pg may hold the records read
// so far, so it should not be used.
bool plotfile_decode(const std::string &data, PlotPage &pg, std::string &err)
{
    pg = PlotPage{0, 0, {}, {}};
    // 14 bytes are the 8 of the magic plus three 16-bit fields, so the header reads below can't
    // run short.
    if (data.size() < 14 || data.compare(0, 8, plotfile_magic, 8) != 0) {
        err = "not a plot file (no KURVOPLT header)";
        return false;
    }
    PfReader r = {&data, 8, true};
    int version = pf_get16(r);
    if (version != PLOTFILE_VERSION) {
        err = "plot file version " + std::to_string(version) + " is not understood";
        return false;
    }
    pg.width = pf_get16(r);
    pg.height = pf_get16(r);
    if (pg.width < 1 || pg.height < 1) {
        err = "plot file has an empty page";
        return false;
    }
    for (;;) {
        int kind = pf_get8(r);
        if (!r.ok)
            break;
        if (kind == 'E') {
            if (r.at != data.size()) {
                err = "plot file has data after its end record";
                return false;
            }
            return true;
        }
        if (kind == 'L') {
            PlotLine l;
            l.pen = pf_get8(r);
            int n = pf_get16(r);
            // The claimed count is checked against the bytes left before any point is stored:
            // 65535 points would need 262140 bytes.
            if (!r.ok || r.at + (size_t)n * 4 > data.size()) {
                r.ok = false;
                break;
            }
            for (int i = 0; i < n; i++) {
                l.xy.push_back(pf_get16(r));
                l.xy.push_back(pf_get16(r));
            }
            if (n > 0)
                pg.lines.push_back(l);
        } else if (kind == 'T') {
            PlotText t;
            t.pen = pf_get8(r);
            t.x = pf_get16(r);
            t.y = pf_get16(r);
            t.angle = (short)(unsigned short)pf_get16(r);
            t.height = pf_get16(r);
            t.align = pf_get8(r);
            int n = pf_get16(r);
            if (!r.ok || r.at + (size_t)n > data.size()) {
                r.ok = false;
                break;
            }
            t.text = data.substr(r.at, (size_t)n);
            r.at += (size_t)n;
            // An unknown alignment is read as left instead of failing the file.
            if (t.align > 2)
                t.align = 0;
            pg.texts.push_back(t);
        } else {
            char buf[64];
            snprintf(buf, sizeof buf, "plot file has an unknown record (byte %02Xh at offset %zu)",
                     (unsigned)kind, r.at - 1);
            err = buf;
            return false;
        }
    }
    // Reached when the data stops before an end record or a record claims more bytes than are
    // left.
    err = "plot file is truncated";
    return false;
}
