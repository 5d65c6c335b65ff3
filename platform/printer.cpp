// PRN: the system print queue through lp, started with the first byte printed; without
// lp, text is appended to PRN.TXT. QUARN_PRINTER=<file> appends to that file instead.
#include "platform/platform.h"
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

struct Printer {
    int fd;        // -1 until the first byte
    pid_t child;   // lp, or 0
};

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
        return open(file, O_WRONLY | O_CREAT | O_APPEND, 0644);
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
    return open("PRN.TXT", O_WRONLY | O_CREAT | O_APPEND, 0644);
}

static ssize_t printer_write(void *cookie, const char *buf, size_t size)
{
    Printer *p = (Printer *)cookie;
    if (p->fd < 0) {
        signal(SIGPIPE, SIG_IGN);
        p->fd = printer_start(p);
        if (p->fd < 0)
            return -1;
    }
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(p->fd, buf + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return done ? (ssize_t)done : -1;
        }
        done += (size_t)n;
    }
    return (ssize_t)size;
}

static int printer_close(void *cookie)
{
    Printer *p = (Printer *)cookie;
    if (p->fd >= 0)
        close(p->fd);
    if (p->child > 0) {
        int st;
        waitpid(p->child, &st, 0);
    }
    free(p);
    return 0;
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
