// Running another program: fork and exec, no shell, the tail as its one argument.
#include "platform/platform.h"
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

int plat_run(const char *path, const char *argv0, const char *tail)
{
    char cwd[PATH_MAX];
    bool have_cwd = getcwd(cwd, sizeof cwd) != nullptr;
    if (access(path, F_OK) != 0)
        return -2;
    if (access(path, X_OK) != 0)
        return -5;
    int errpipe[2];
    if (pipe(errpipe) != 0)
        return -8;
    fflush(stdout);
    pid_t pid = fork();
    if (pid < 0) {
        close(errpipe[0]);
        close(errpipe[1]);
        return -8;
    }
    if (pid == 0) {
        close(errpipe[0]);
        fcntl(errpipe[1], F_SETFD, FD_CLOEXEC);
        // The printer ignores SIGPIPE for itself; an ignored signal would outlive exec.
        signal(SIGPIPE, SIG_DFL);
        char *argv[3] = {(char *)argv0, (char *)tail, nullptr};
        execv(path, argv);
        int e = errno;
        if (write(errpipe[1], &e, sizeof e) < 0) {
        }
        _exit(127);
    }
    close(errpipe[1]);
    int e = 0;
    ssize_t got;
    // A termination signal while the program runs ends us through the clean-up.
    do
        got = read(errpipe[0], &e, sizeof e);
    while (got < 0 && errno == EINTR && (plat_poll_signals(), true));
    close(errpipe[0]);
    int st = 0;
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR)
        plat_poll_signals();
    if (have_cwd && chdir(cwd) != 0) {
    }
    if (got == (ssize_t)sizeof e) {
        if (e == ENOENT || e == ENOTDIR)
            return -2;
        if (e == EACCES || e == EPERM)
            return -5;
        if (e == ENOMEM || e == E2BIG)
            return -8;
        if (e == ENOEXEC)
            return -11;
        return -1;
    }
    if (WIFEXITED(st))
        return WEXITSTATUS(st);
    return 128 + (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
}
