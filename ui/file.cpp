// DOS names map to Linux files without regard to case. A bare name is looked for in the
// current directory, along PATH, in the user's data directory, then in the program's data
// directory, which is how a fresh build runs on its bundled files.
#include "ui/file.h"
#include "platform/platform.h"
#include "ui/str.h"
#include <cstring>

enum { PATH_SIZE = 4096 };
static char path_buffer[PATH_SIZE];

bool file_in_dir(const char *dir, const char *name, char *out, size_t size)
{
    return plat_find_nocase(dir, name, out, size) && !plat_is_dir(out);
}

bool file_on_path(const char *name, bool relative, char *out, size_t size)
{
    const char *path = plat_getenv("PATH");
    while (path && *path) {
        const char *end = strchr(path, ':');
        size_t n = end ? (size_t)(end - path) : strlen(path);
        char dir[PATH_SIZE];
        if (n < sizeof dir && (relative || (n && path[0] == '/'))) {
            memcpy(dir, path, n);
            dir[n] = 0;
            if (file_in_dir(n ? dir : nullptr, name, out, size))
                return true;
        }
        path = end ? end + 1 : nullptr;
    }
    return false;
}

bool file_along_path(const char *name, const char *last, char *out, size_t size)
{
    return file_in_dir(nullptr, name, out, size) || file_on_path(name, true, out, size) ||
           (last && *last && file_in_dir(last, name, out, size));
}

const char *findfile(const char *name)
{
    if (!name || !*name || setpos("\"[]|<>+=;,*?", name))
        return nullptr;
    const char *slash = strrchr(name, '/');
    if (slash) {
        // Only where it says: the directory part is taken as given, the last part by case.
        char dir[PATH_SIZE];
        size_t n = (size_t)(slash - name);
        if (n >= sizeof dir)
            return nullptr;
        memcpy(dir, name, n);
        dir[n] = 0;
        if (n == 0)
            scopy("/", dir);
        return file_in_dir(dir, slash + 1, path_buffer, sizeof path_buffer) ? path_buffer
                                                                             : nullptr;
    }
    // A user's own copy (where saves of the bundled database go) comes before the bundled one.
    const char *data = plat_data_dir();
    if (file_along_path(name, plat_user_data_dir(), path_buffer, sizeof path_buffer) ||
        (data && *data && file_in_dir(data, name, path_buffer, sizeof path_buffer)))
        return path_buffer;
    return nullptr;
}

FILE *openfile(const char *name, const char *mode)
{
    const char *p = findfile(name);
    // A FIFO would be waited on and a device such as /dev/zero read for ever.
    if (!p || !plat_is_regular(p))
        return nullptr;
    // Text and binary are one on Linux; the readers handle CR LF themselves.
    char m[8];
    size_t k = 0;
    for (; *mode && k < sizeof m - 1; mode++)
        if (*mode != 't')
            m[k++] = *mode;
    m[k] = 0;
    return fopen(p, m);
}

int readline(FILE *f, char *buf, int size)
{
    if (size < 2)
        return 0;
    int n = 0;
    int c = 0;
    bool full = false;
    while (true) {
        c = fgetc(f);
        if (c == EOF || c == 0x1A) {
            if (c == 0x1A)
                fseek(f, 0, SEEK_END);
            break;
        }
        if (n >= size - 1) {
            full = true;
            ungetc(c, f);
            break;
        }
        buf[n++] = (char)c;
        if (c == '\n')
            break;
    }
    if (n == 0) {
        buf[0] = 0;
        return 0;
    }
    int count = n;
    if (buf[n - 1] == '\n') {
        n--;
        if (n > 0 && buf[n - 1] == '\r') {
            n--;
            count--;   // CR LF counts as the one newline it stands for
        }
    } else if (full) {
        // Longer than the buffer: the last character read is dropped, the rest skipped.
        n--;
        while ((c = fgetc(f)) != EOF && c != '\n' && c != 0x1A)
            ;
        if (c == 0x1A)
            fseek(f, 0, SEEK_END);
    } else if (buf[n - 1] == '\r') {
        n--;
    }
    buf[n] = 0;
    return count;
}
