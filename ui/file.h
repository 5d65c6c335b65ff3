// File search along the current directory, PATH and the data directory; line reading.
#pragma once
#include <cstdio>

const char *findfile(const char *name);          // real absolute path, or null
FILE *openfile(const char *name, const char *mode);
int readline(FILE *f, char *buf, int size);      // 0 at end, else characters read
// A file (not a directory) named name without regard to case: in dir (null or "" = current),
// or in the current directory, along PATH, then in last (if any). Its real path goes to out.
bool file_in_dir(const char *dir, const char *name, char *out, size_t size);
bool file_along_path(const char *name, const char *last, char *out, size_t size);
// Along PATH alone; relative entries ("", ".") only when relative is set, since they name
// the current directory.
bool file_on_path(const char *name, bool relative, char *out, size_t size);
