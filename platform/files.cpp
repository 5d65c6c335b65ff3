// Files and directories: case-blind names, attributes, the atomic rewrite.
#include "platform/platform.h"
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

bool plat_exists(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0;
}

bool plat_is_dir(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool plat_is_regular(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool plat_file_stamp(const char *path, PlatFileStamp *out)
{
    struct stat st;
    struct timespec now;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode) || clock_gettime(CLOCK_REALTIME, &now) != 0)
        return false;
    auto ns = [](const struct timespec &t) { return (long long)t.tv_sec * 1000000000LL + t.tv_nsec; };
    *out = {(unsigned long long)st.st_dev, (unsigned long long)st.st_ino,
            (unsigned long long)st.st_size, ns(st.st_mtim), ns(st.st_ctim), ns(now)};
    return true;
}

bool plat_remove(const char *path)
{
    return unlink(path) == 0;
}

static bool join(const char *dir, const char *name, char *out, size_t size)
{
    int n;
    if (!dir || !*dir) {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd))
            return false;
        n = snprintf(out, size, "%s/%s", strcmp(cwd, "/") ? cwd : "", name);
    } else if (dir[0] != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd))
            return false;
        n = snprintf(out, size, "%s/%s/%s", cwd, dir, name);
    } else {
        size_t dl = strlen(dir);
        n = snprintf(out, size, "%s%s%s", dir, (dl && dir[dl - 1] == '/') ? "" : "/", name);
    }
    return n > 0 && (size_t)n < size;
}

// a-z and A-Z only: the locale (set for the terminal) must not change which files match.
static bool same_name_nocase(const char *a, const char *b)
{
    for (;; a++, b++) {
        char x = (*a >= 'a' && *a <= 'z') ? (char)(*a - 32) : *a;
        char y = (*b >= 'a' && *b <= 'z') ? (char)(*b - 32) : *b;
        if (x != y)
            return false;
        if (!x)
            return true;
    }
}

bool plat_find_nocase(const char *dir, const char *name, char *out, size_t size)
{
    if (!name || !*name || strchr(name, '/'))
        return false;
    if (join(dir, name, out, size) && plat_exists(out))
        return true;
    const char *d = (dir && *dir) ? dir : ".";
    DIR *dp = opendir(d);
    if (!dp)
        return false;
    bool found = false;
    struct dirent *e;
    while ((e = readdir(dp)) != nullptr) {
        if (same_name_nocase(e->d_name, name) && join(dir, e->d_name, out, size) &&
            plat_exists(out)) {
            found = true;
            break;
        }
    }
    closedir(dp);
    return found;
}

bool plat_local_name(const char *name, char *out, size_t size)
{
    if (plat_find_nocase(nullptr, name, out, size))
        return true;
    return join(nullptr, name, out, size);
}

int plat_create_fresh(const char *path)
{
    struct stat st;
    if (lstat(path, &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            errno = ELOOP;
            return -1;
        }
        // Replaced, not truncated: a hard link to someone else's file keeps its content.
        if (S_ISREG(st.st_mode) && unlink(path) != 0)
            return -1;
    }
    int fd;
    while ((fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666)) < 0 &&
           errno == EINTR) {
    }
    return fd;
}

// Like plat_find_nocase, but a symbolic link counts as found even when it dangles.
static bool find_entry_nocase(const char *name, char *out, size_t size)
{
    struct stat st;
    if (join(nullptr, name, out, size) && lstat(out, &st) == 0)
        return true;
    DIR *dp = opendir(".");
    if (!dp)
        return false;
    bool found = false;
    struct dirent *e;
    while ((e = readdir(dp)) != nullptr)
        if (same_name_nocase(e->d_name, name) && join(nullptr, e->d_name, out, size) &&
            lstat(out, &st) == 0) {
            found = true;
            break;
        }
    closedir(dp);
    return found;
}

// A stream on fd; null when there is none, fd closed and the failure's errno kept.
static FILE *stream_of(int fd, const char *mode)
{
    FILE *f = fdopen(fd, mode);
    if (!f) {
        int e = errno;
        close(fd);
        errno = e;
    }
    return f;
}

FILE *plat_create_local(const char *name, bool replace, char *out, size_t size)
{
    if (!name || !*name || strchr(name, '/')) {
        errno = EINVAL;
        return nullptr;
    }
    bool found = find_entry_nocase(name, out, size);
    if (!found && !join(nullptr, name, out, size)) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    struct stat st;
    if (found && !replace) {
        errno = lstat(out, &st) == 0 && S_ISLNK(st.st_mode) ? ELOOP : EEXIST;
        return nullptr;
    }
    int fd = plat_create_fresh(out);
    if (fd < 0)
        return nullptr;
    return stream_of(fd, "w");
}

FILE *plat_append_nofollow(const char *path)
{
    int fd;
    while ((fd = open(path, O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC)) < 0 && errno == EINTR) {
    }
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return nullptr;
    }
    return stream_of(fd, "a");
}

bool plat_move_aside(const char *path, char *out, size_t size)
{
    for (int i = 1; i < 100; i++) {
        int n = i == 1 ? snprintf(out, size, "%s.partial", path)
                       : snprintf(out, size, "%s.partial-%d", path, i);
        if (n <= 0 || (size_t)n >= size)
            return false;
        // link then unlink: unlike rename, never replaces a file already there.
        if (link(path, out) == 0) {
            unlink(path);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// The file a path names at the end of its symbolic links, also when the last of them points
// to a file not made yet (a user's copy linked to a place of their own): the links must stay
// and the file they point to be written. The path itself when it is no link or cannot be
// followed.
static const char *link_target(const char *given, char *out, size_t size)
{
    if (realpath(given, out))
        return out;
    char cur[PATH_MAX];
    if ((size_t)snprintf(cur, sizeof cur, "%s", given) >= sizeof cur)
        return given;
    bool moved = false;
    for (int hop = 0; hop < 40; hop++) {
        struct stat st;
        if (lstat(cur, &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        char to[PATH_MAX];
        ssize_t n = readlink(cur, to, sizeof to - 1);
        if (n <= 0)
            return given;
        to[n] = 0;
        char next[PATH_MAX];
        const char *slash = strrchr(cur, '/');
        int len = to[0] == '/' || !slash
                      ? snprintf(next, sizeof next, "%s", to)
                      : snprintf(next, sizeof next, "%.*s/%s", (int)(slash - cur), cur, to);
        if (len < 0 || (size_t)len >= sizeof next)
            return given;
        memcpy(cur, next, (size_t)len + 1);
        moved = true;
    }
    if (!moved || (size_t)snprintf(out, size, "%s", cur) >= size)
        return given;
    return out;
}

bool plat_write_atomic(const char *given, bool (*writer)(FILE *f, void *ctx), void *ctx)
{
    // Through a symbolic link the file it points to is rewritten and the link stays.
    char real[PATH_MAX];
    const char *path = link_target(given, real, sizeof real);
    // A file its owner made read-only is not replaced behind their back.
    if (plat_exists(path) && access(path, W_OK) != 0)
        return false;
    char tmp[PATH_MAX];
    if (snprintf(tmp, sizeof tmp, "%s.new-XXXXXX", path) >= (int)sizeof tmp)
        return false;
    int fd = mkstemp(tmp);
    if (fd < 0)
        return false;
    struct stat st;
    if (stat(path, &st) == 0) {
        // Owner first: changing it may clear set-id bits that the mode then restores.
        if (fchown(fd, st.st_uid, st.st_gid) != 0) {
        }
        fchmod(fd, st.st_mode & 07777);
    } else
        fchmod(fd, 0644);
    FILE *f = fdopen(fd, "w");
    if (!f) {
        close(fd);
        unlink(tmp);
        return false;
    }
    bool ok = writer(f, ctx);
    ok = (fflush(f) == 0) && ok;
    ok = ok && !ferror(f) && fsync(fileno(f)) == 0;
    ok = (fclose(f) == 0) && ok;
    if (ok)
        ok = rename(tmp, path) == 0;
    if (!ok) {
        unlink(tmp);
        return false;
    }
    // The rename itself is only durable once the directory is synced.
    char dir[PATH_MAX];
    snprintf(dir, sizeof dir, "%s", path);
    char *slash = strrchr(dir, '/');
    if (slash) {
        if (slash == dir)
            slash[1] = 0;
        else
            *slash = 0;
        int dfd = open(dir, O_RDONLY | O_DIRECTORY);
        if (dfd >= 0) {
            fsync(dfd);
            close(dfd);
        }
    }
    return true;
}

// The real directory of path (through a link to the file it names), or path's own
// directory part when the file does not exist yet.
bool plat_real_dir_of(const char *path, char *out, size_t size)
{
    char real[PATH_MAX];
    path = link_target(path, real, sizeof real);
    if ((size_t)snprintf(out, size, "%s", path) >= size)
        return false;
    char *slash = strrchr(out, '/');
    if (!slash)
        return snprintf(out, size, ".") > 0;
    if (slash == out)
        slash[1] = 0;
    else
        *slash = 0;
    return true;
}

void plat_remove_leftovers(const char *path)
{
    char dir[PATH_MAX], real[PATH_MAX];
    if (!plat_real_dir_of(path, dir, sizeof dir))
        return;
    const char *file = link_target(path, real, sizeof real);
    const char *slash = strrchr(file, '/');
    const char *base = slash ? slash + 1 : file;
    size_t bl = strlen(base);
    DIR *dp = opendir(dir);
    if (!dp)
        return;
    struct dirent *e;
    while ((e = readdir(dp)) != nullptr) {
        // Exactly what plat_write_atomic makes: the name, ".new-" and six mkstemp letters.
        const char *n = e->d_name;
        if (strncmp(n, base, bl) != 0 || strncmp(n + bl, ".new-", 5) != 0 ||
            strlen(n + bl + 5) != 6)
            continue;
        char victim[PATH_MAX];
        if (snprintf(victim, sizeof victim, "%s/%s", dir, n) < (int)sizeof victim)
            unlink(victim);
    }
    closedir(dp);
}

const char *plat_user_data_dir()
{
    // The library asks from many threads at once, and the environment may change between
    // calls: one buffer per thread, filled afresh each time.
    static thread_local char dir[PATH_MAX];
    const char *xdg = getenv("XDG_DATA_HOME");
    const char *home = getenv("HOME");
    int n;
    if (xdg && xdg[0] == '/')
        n = snprintf(dir, sizeof dir, "%s/quarn", xdg);
    else if (home && home[0] == '/')
        n = snprintf(dir, sizeof dir, "%s/.local/share/quarn", strcmp(home, "/") ? home : "");
    else
        return nullptr;
    return n > 0 && (size_t)n < sizeof dir ? dir : nullptr;
}

bool plat_make_dirs(const char *dir)
{
    char p[PATH_MAX];
    if ((size_t)snprintf(p, sizeof p, "%s", dir) >= sizeof p)
        return false;
    for (char *s = p + 1;; s++) {
        if (*s == '/' || !*s) {
            char c = *s;
            *s = 0;
            if (mkdir(p, 0700) != 0 && errno != EEXIST)
                return false;
            *s = c;
            if (!c)
                break;
        }
    }
    return plat_is_dir(dir);
}

bool plat_in_dir(const char *path, const char *dir)
{
    char a[PATH_MAX], b[PATH_MAX];
    return dir && plat_real_dir_of(path, a, sizeof a) && realpath(dir, b) && strcmp(a, b) == 0;
}

// Both directories are looked up once; a function-local static is set up safely even when
// several threads of a program that uses the library ask at once.
static std::string exe_dir()
{
    char dir[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", dir, sizeof dir - 1);
    if (n <= 0)
        return "";
    dir[n] = 0;
    char *slash = strrchr(dir, '/');
    if (slash)
        *slash = 0;
    return dir;
}

const char *plat_exe_dir()
{
    static const std::string dir = exe_dir();
    return dir.empty() ? nullptr : dir.c_str();
}

// The directory of the binary this code is linked into: the executable, or a shared object
// that carries the library (the Python module).
static std::string module_dir()
{
    Dl_info info;
    if (!dladdr((void *)&module_dir, &info) || !info.dli_fname || !strchr(info.dli_fname, '/'))
        return "";
    char real[PATH_MAX];
    if (!realpath(info.dli_fname, real))
        return "";
    *strrchr(real, '/') = 0;
    return real;
}

// A string constant, told before main by a program built against an installed library.
static std::atomic<const char *> installed_hint{nullptr};

void plat_installed_data_dir(const char *dir)
{
    installed_hint = dir;
}

// Whether dir holds one of the bundled files: "data" beside a program is a common name.
static bool holds_data(const char *dir)
{
    char found[PATH_MAX];
    return plat_find_nocase(dir, "QUARN.DAT", found, sizeof found) ||
           plat_find_nocase(dir, "QUARN.HLP", found, sizeof found);
}

// data/ beside the program in a build, or inside the Python package a wheel installed;
// share/quarn beside bin/ or lib/ (and the Python packages under lib/) in an installation, or where the installation that a program was
// built against said it was, or under the prefix the build was configured for; else where
// the build put it.
static std::string data_dir()
{
    std::vector<std::string> cands;
    const std::string exe = exe_dir(), mod = module_dir();
    // A shared object (the Python module) looks beside itself first: the interpreter's own
    // prefix may hold another installation. A wheel carries the data inside the package,
    // since pip has no place of its own for it that a user install would not share with
    // the user's saved database (~/.local/share/quarn).
    if (!mod.empty() && mod != exe) {
        cands.push_back(mod + "/data");
        cands.push_back(mod + "/../share/quarn");
        cands.push_back(mod + "/../../../share/quarn");
        cands.push_back(mod + "/../../../../share/quarn");   // lib/python3.N/*-packages/quarn
    }
    if (!exe.empty()) {
        cands.push_back(exe + "/data");
        cands.push_back(exe + "/../share/quarn");
    }
    if (const char *told = installed_hint.load())
        cands.push_back(told);
#ifdef QUARN_INSTALL_DATA_DIR
    cands.push_back(QUARN_INSTALL_DATA_DIR);
#endif
    for (const std::string &c : cands) {
        char real[PATH_MAX];
        bool generic = (!exe.empty() && c == exe + "/data") ||
                       (!mod.empty() && c == mod + "/data");
        if (realpath(c.c_str(), real) && plat_is_dir(real) && (!generic || holds_data(real)))
            return real;
    }
#ifdef QUARN_DATA_DIR
    return QUARN_DATA_DIR;
#else
    return "";
#endif
}

const char *plat_bundled_data_dir()
{
    static const std::string dir = data_dir();
    return dir.empty() ? nullptr : dir.c_str();
}

const char *plat_data_dir()
{
    // QUARN_DATA lets an installation put data/ elsewhere.
    const char *env = getenv("QUARN_DATA");
    if (env && *env)
        return env;
    return plat_bundled_data_dir();
}
