// Machine facts the start-up checks, and the environment.
#include "platform/platform.h"
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

// These functions answer with a constant or with what the system says at the moment of the call,
// and cache nothing. A failed query comes back as 0 or null, not as an error.
int plat_os_version()
{
    return 500;   // the checks want a DOS version; any Linux is "5.0"
}

unsigned plat_free_paras()
{
    unsigned long long bytes = 0;
    long pages = sysconf(_SC_AVPHYS_PAGES), psize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && psize > 0)
        bytes = (unsigned long long)pages * (unsigned long long)psize;
    struct rlimit rl;
    if (getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY &&
        rl.rlim_cur < bytes)
        bytes = rl.rlim_cur;
    // 1 MiB gives 1048576 / 16 = 65536 units, one past the cap, so that and anything larger
    // reports 65535.
    unsigned long long paras = bytes / 16;
    return paras > 0xFFFF ? 0xFFFF : (unsigned)paras;
}

unsigned long long plat_disk_total()
{
    struct statvfs fs;
    if (statvfs(".", &fs) != 0)
        return 0;
    return (unsigned long long)fs.f_blocks * (unsigned long long)fs.f_frsize;
}

const char *plat_getenv(const char *name)
{
    return getenv(name);
}

void plat_guard_std_streams()
{
    for (int fd = 0; fd <= 2; fd++) {
        // Going upwards, open normally returns the lowest free number, which is fd itself, and it
        // stays open; dup2 covers other cases.
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        int n = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (n >= 0 && n != fd) {
            dup2(n, fd);
            close(n);
        }
    }
    signal(SIGPIPE, SIG_IGN);
}
