// Machine facts the start-up checks, and the environment.
#include "platform/platform.h"
#include <cstdlib>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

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
