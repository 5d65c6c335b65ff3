// The rewriters' lock. Apart from the other file calls because waiting for it polls the
// signals, which brings the terminal code along: the library reads files without it.
#include "platform/platform.h"
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

int plat_lock_beside(const char *path)
{
    char dir[PATH_MAX];
    if (!plat_real_dir_of(path, dir, sizeof dir))
        return -1;
    int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // A signal while we wait for another session's save still ends the program.
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            close(fd);
            return -1;
        }
        plat_poll_signals();
    }
    return fd;
}

void plat_unlock(int lock)
{
    if (lock >= 0)
        close(lock);   // closing the last descriptor releases the lock
}
