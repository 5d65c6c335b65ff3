// PRN: the system print queue through lp, started with the first byte printed; without
// lp, or when lp fails, text is appended to PRN.TXT. QUARN_PRINTER=<file> appends to that
// file instead.
#include "platform/platform.h"
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <sys/wait.h>
#include <unistd.h>

struct Printer {
    int fd;        // -1 until the first byte
    pid_t child;   // lp, or 0
    // What went to lp, kept until lp has taken it: if lp fails, it goes to PRN.TXT.
    char *sent;
    size_t sent_len, sent_cap;
};

// A printer that blocks (a FIFO nobody reads) is interrupted by a signal: the program
// ends through its clean-up at once, and on the way out nothing waits for the printer again.
static bool printer_interrupted()
{
    plat_poll_signals();
    return plat_signal_pending();
}

static int open_append(const char *path, int flags)
{
    int fd;
    while ((fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | flags, 0644)) < 0 &&
           errno == EINTR)
        if (printer_interrupted())
            return -1;
    return fd;
}

// PRN.TXT is only ever a plain file of the current directory: a link of that name planted
// there must not send the text to wherever it points.
static int printer_fallback_open()
{
    return open_append("PRN.TXT", O_NOFOLLOW);
}

static bool write_all(int fd, const char *buf, size_t size)
{
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, buf + done, size - done);
        if (n < 0) {
            if (errno == EINTR && !printer_interrupted())
                continue;
            return false;
        }
        done += (size_t)n;
    }
    return true;
}

static bool printer_keep(Printer *p, const char *buf, size_t size)
{
    if (p->sent_len + size > p->sent_cap) {
        size_t cap = p->sent_cap;
        while (cap < p->sent_len + size)
            cap *= 2;
        char *q = (char *)realloc(p->sent, cap);
        if (!q)
            return false;
        p->sent = q;
        p->sent_cap = cap;
    }
    memcpy(p->sent + p->sent_len, buf, size);
    p->sent_len += size;
    return true;
}

// lp refused the text or failed: everything it was given is appended to PRN.TXT instead,
// and so is what is printed from here on.
static bool printer_give_up_lp(Printer *p)
{
    if (p->fd >= 0)
        close(p->fd);
    p->fd = printer_fallback_open();
    bool ok = p->fd >= 0 && write_all(p->fd, p->sent, p->sent_len);
    free(p->sent);
    p->sent = nullptr;
    p->sent_len = p->sent_cap = 0;
    return ok;
}

static bool printer_find_lp(char *out, size_t size)
{
    const char *path = getenv("PATH");
    while (path && *path) {
        const char *end = strchr(path, ':');
        size_t n = end ? (size_t)(end - path) : strlen(path);
        if (n && n + 4 < size) {
            memcpy(out, path, n);
            memcpy(out + n, "/lp", 4);
            if (access(out, X_OK) == 0)
                return true;
        }
        path = end ? end + 1 : nullptr;
    }
    return false;
}

static int printer_start(Printer *p)
{
    const char *file = getenv("QUARN_PRINTER");
    if (file && *file)
        return open_append(file, 0);
    char lp[4096];
    if (printer_find_lp(lp, sizeof lp)) {
        int fds[2];
        if (pipe(fds) == 0) {
            pid_t pid = fork();
            if (pid == 0) {
                dup2(fds[0], 0);
                close(fds[0]);
                close(fds[1]);
                int devnull = open("/dev/null", O_WRONLY);
                if (devnull >= 0) {
                    dup2(devnull, 1);
                    dup2(devnull, 2);
                }
                execl(lp, "lp", (char *)nullptr);
                _exit(127);
            }
            close(fds[0]);
            if (pid > 0) {
                p->child = pid;
                fcntl(fds[1], F_SETFD, FD_CLOEXEC);
                return fds[1];
            }
            close(fds[1]);
        }
    }
    return printer_fallback_open();
}

static bool printer_to_lp(const Printer *p)
{
    return p->child > 0 && p->sent_cap > 0;
}

static ssize_t printer_write(void *cookie, const char *buf, size_t size)
{
    Printer *p = (Printer *)cookie;
    if (printer_interrupted()) {
        errno = EINTR;
        return -1;
    }
    if (p->fd < 0) {
        signal(SIGPIPE, SIG_IGN);
        p->fd = printer_start(p);
        if (p->fd < 0)
            return -1;
        if (p->child > 0 && (p->sent = (char *)malloc(65536)) != nullptr)
            p->sent_cap = 65536;
        else if (p->child > 0) {
            // No room to keep a copy: print to the file rather than risk losing the text.
            close(p->fd);
            p->fd = printer_fallback_open();
            if (p->fd < 0)
                return -1;
        }
    }
    if (printer_to_lp(p)) {
        if (!printer_keep(p, buf, size))
            return printer_give_up_lp(p) && write_all(p->fd, buf, size) ? (ssize_t)size : -1;
        if (!write_all(p->fd, buf, size))
            return printer_give_up_lp(p) ? (ssize_t)size : -1;
        return (ssize_t)size;
    }
    return write_all(p->fd, buf, size) ? (ssize_t)size : -1;
}

// lp has its input closed and is finishing; waited for until a termination signal comes.
// Then it is asked to stop, and one that does not within a second or two is left to finish
// on its own: the way out must not hang on it. True when lp ended by itself.
static bool printer_wait_lp(pid_t child, int *status)
{
    for (;;) {
        if (plat_signal_pending())
            break;
        pid_t r = waitpid(child, status, WNOHANG);
        if (r == child)
            return true;
        if (r < 0 && errno != EINTR)
            return true;   // not ours to wait for any more
        usleep(10000);
    }
    for (int sig : {SIGTERM, SIGKILL}) {
        kill(child, sig);
        for (int i = 0; i < 100; i++) {
            pid_t r = waitpid(child, status, WNOHANG);
            if (r == child || (r < 0 && errno != EINTR))
                return false;
            usleep(10000);
        }
    }
    return false;
}

static int printer_close(void *cookie)
{
    Printer *p = (Printer *)cookie;
    bool to_lp = printer_to_lp(p);
    // Text that reached neither lp nor the file is reported by the failed close.
    int rc = 0, e = 0;
    if (p->fd >= 0 && close(p->fd) != 0 && p->child <= 0) {
        rc = -1;
        e = errno;
    }
    p->fd = -1;
    if (p->child > 0) {
        int st = 0;
        bool ended = printer_wait_lp(p->child, &st);
        p->child = 0;
        if (!ended) {
            // A signal came while lp was finishing: the program leaves now.
            free(p->sent);
            free(p);
            plat_poll_signals();
            errno = EINTR;
            return -1;
        }
        bool lp_ok = WIFEXITED(st) && WEXITSTATUS(st) == 0;
        if (to_lp && !lp_ok && p->sent_len) {
            if (!printer_give_up_lp(p)) {
                rc = -1;
                e = errno;
            }
            if (p->fd >= 0)
                close(p->fd);
        }
    }
    free(p->sent);
    free(p);
    errno = e;
    return rc;
}

FILE *plat_printer_open()
{
    Printer *p = (Printer *)calloc(1, sizeof(Printer));
    if (!p)
        return nullptr;
    p->fd = -1;
    cookie_io_functions_t io = {nullptr, printer_write, nullptr, printer_close};
    FILE *f = fopencookie(p, "w", io);
    if (!f) {
        free(p);
        return nullptr;
    }
    setvbuf(f, nullptr, _IONBF, 0);
    return f;
}
