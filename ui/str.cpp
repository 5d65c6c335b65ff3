/*
 * Works in place on zero-terminated strings that the caller owns, so pointers must not be null and
 * written buffers must have room. Matching without regard to case goes through chup on both sides,
 * and lengths come from slen.
 */
#include "ui/str.h"

char chup(char c)
{
    return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
}

void strup(char *s)
{
    for (; *s; s++)
        *s = chup(*s);
}

unsigned slen(const char *s)
{
    unsigned n = 0;
    while (s[n])
        n++;
    return n;
}

unsigned tlen(const char *s)
{
    unsigned n = slen(s);
    while (n > 0 && s[n - 1] == ' ')
        n--;
    return n;
}

unsigned chpos(char c, const char *s)
{
    for (unsigned i = 0; s[i]; i++)
        if (s[i] == c)
            return i + 1;
    return 0;
}

unsigned chipos(char c, const char *s)
{
    c = chup(c);
    for (unsigned i = 0; s[i]; i++)
        if (chup(s[i]) == c)
            return i + 1;
    return 0;
}

// The position is in s, not in set: set "/." and s "AB.C" give 3.
unsigned setpos(const char *set, const char *s)
{
    for (unsigned i = 0; s[i]; i++)
        if (chpos(s[i], set))
            return i + 1;
    return 0;
}

// Returns the prefix length on a match, so an empty prefix gives 0, like a mismatch.
unsigned ciprefix(const char *prefix, const char *s)
{
    unsigned i = 0;
    for (; prefix[i]; i++)
        if (!s[i] || chup(prefix[i]) != chup(s[i]))
            return 0;
    return i;
}

unsigned cisame(const char *a, const char *b)
{
    unsigned i = 0;
    // Runs until both strings end, so a shorter one fails when its terminator meets a character.
    for (; a[i] || b[i]; i++)
        if (chup(a[i]) != chup(b[i]))
            return 0;
    return i;
}

void scopy(const char *src, char *dst)
{
    while ((*dst++ = *src++))
        ;
}

void scat(const char *src, char *dst)
{
    scopy(src, send(dst));
}

// Copying forward is what lets the text slide down over itself; "  AB " becomes "AB" and returns
// 2.
unsigned ljust(char *s)
{
    unsigned lead = 0;
    while (s[lead] == ' ')
        lead++;
    unsigned i = 0;
    for (; s[lead + i]; i++)
        s[i] = s[lead + i];
    s[i] = 0;
    unsigned n = tlen(s);
    s[n] = 0;
    return n;
}

int scmp(const char *a, const char *b)
{
    // Unsigned bytes make characters above 127 sort after ASCII.
    const unsigned char *x = (const unsigned char *)a, *y = (const unsigned char *)b;
    for (; *x && *x == *y; x++, y++)
        ;
    return (int)*x - (int)*y;
}

unsigned cifind(const char *needle, const char *haystack)
{
    unsigned n = slen(needle), h = slen(haystack);
    if (n == 0 || n > h)
        return 0;
    for (unsigned i = 0; i + n <= h; i++) {
        unsigned k = 0;
        while (k < n && chup(needle[k]) == chup(haystack[i + k]))
            k++;
        if (k == n)
            return i + 1;
    }
    return 0;
}

char *send(char *s)
{
    return s + slen(s);
}

// Needs width + 1 bytes; "AB" at width 6 becomes "AB ...", and longer text is cut to width.
void dotpad(char *buf, unsigned width)
{
    unsigned n = slen(buf);
    if (n >= width) {
        buf[width] = 0;
        return;
    }
    if (n > 0)
        buf[n++] = ' ';
    while (n < width)
        buf[n++] = '.';
    buf[width] = 0;
}
