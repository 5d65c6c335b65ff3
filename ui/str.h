// Byte-string helpers: case folds a-z only; positions count from 1, 0 = not found.
#pragma once

char chup(char c);
void strup(char *s);
unsigned slen(const char *s);
// Length without trailing blanks; the string itself is left unchanged.
unsigned tlen(const char *s);
unsigned chpos(char c, const char *s);
unsigned chipos(char c, const char *s);
unsigned setpos(const char *set, const char *s);
unsigned ciprefix(const char *prefix, const char *s);
unsigned cisame(const char *a, const char *b);
// The source comes first, the reverse of strcpy, here and in scat.
void scopy(const char *src, char *dst);
void scat(const char *src, char *dst);
unsigned ljust(char *s);
int scmp(const char *a, const char *b);
unsigned cifind(const char *needle, const char *haystack);
// Points at the terminator, where scat starts writing.
char *send(char *s);
void dotpad(char *buf, unsigned width);
