// File search along the current directory, PATH and the data directory; line reading.
#pragma once
#include <cstdio>

const char *findfile(const char *name);          // real absolute path, or null
FILE *openfile(const char *name, const char *mode);
int readline(FILE *f, char *buf, int size);      // 0 at end, else characters read
