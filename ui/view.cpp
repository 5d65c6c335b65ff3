// Full-screen viewer for text files far larger than memory.
//
// The file is read once: a line index by 4096-byte block (offset and number of the first
// line that begins in each block) and as many blocks as memory allows, kept as a window of
// consecutive blocks. While viewing, the window slides one block at a time, so a page is
// found from the index and fetched from at most a few reads.
#include "ui/view.h"
#include "ui/crt.h"
#include "ui/mem.h"
#include "ui/msg.h"
#include "ui/str.h"
#include "platform/platform.h"
#include <cstdio>
#include <cstring>

enum {
    VIEW_BLOCK = 4096,
    VIEW_SLOTS = 160,
    VIEW_LINE = 256,
    VIEW_ROWS = 23,
    VIEW_MAX_LINES = 65534,
    VIEW_NO_LINE = 0xFFFF,
    VIEW_EOF = 0x1A
};

struct ViewEntry {
    unsigned short offset;   // where the first line beginning in the block begins
    unsigned short line;     // its number; 0 while unset, FFFFh when none begins here
};

static struct {
    FILE *f;
    char path[VIEW_LINE + 1];       // upper-cased, for the status row
    unsigned long size;
    unsigned blocks;                // blocks in the file
    unsigned blocks_read;           // blocks that hold text
    ViewEntry *index;               // blocks + 1 entries
    unsigned char **slot;           // slot i holds block first + i, i < count
    unsigned count, first;
    unsigned short lines, width, top, left;
    unsigned next_line, next_block, next_offset;   // remembered position; next_line 0 = none
    char text[VIEW_LINE + 1];       // the fetched line
    unsigned text_len;
    unsigned char work[VIEW_BLOCK + 1];
} view;

void (*view_wait_hook)() = nullptr;

ViewState view_state()
{
    ViewState s;
    s.top = view.top;
    s.left = view.left;
    s.lines = view.lines;
    s.width = view.width;
    s.count = view.count;
    s.first = view.first;
    return s;
}

// Keys typed while the viewer is busy are dropped.
static void view_poll()
{
    pollkey();
}

static unsigned view_min(unsigned a, unsigned b)
{
    return a < b ? a : b;
}

// ---- the window --------------------------------------------------------------------------

static void view_seek(unsigned block)
{
    if (fseek(view.f, (long)block * VIEW_BLOCK, SEEK_SET) != 0)
        return;   // the read that follows fails and says so
}

// The slots are moved rather than their contents: slot i still holds block first + i.
static void view_back()
{
    view_poll();
    unsigned char *last = view.slot[view.count - 1];
    for (unsigned i = view.count - 1; i >= 1; i--)
        view.slot[i] = view.slot[i - 1];
    view.slot[0] = last;
    view.first--;
    view_seek(view.first);
    if (fread(view.slot[0], 1, VIEW_BLOCK, view.f) != VIEW_BLOCK)
        crtfatal("can't read back in file");
}

static void view_forward()
{
    view_poll();
    unsigned char *head = view.slot[0];
    for (unsigned i = 1; i < view.count; i++)
        view.slot[i - 1] = view.slot[i];
    view.slot[view.count - 1] = head;
    view_seek(view.first + view.count);
    size_t n = fread(head, 1, VIEW_BLOCK, view.f);
    if (n == 0)
        crtfatal("can't read forward in file");
    if (n < VIEW_BLOCK)
        head[n] = VIEW_EOF;
    view.first++;
}

static unsigned char *view_block(unsigned b)
{
    while (b < view.first)
        view_back();
    while (b - view.first >= view.count)
        view_forward();
    return view.slot[b - view.first];
}

// ---- reading the file --------------------------------------------------------------------

static void view_read()
{
    char msg[VIEW_LINE + 64];
    snprintf(msg, sizeof msg, "\nfile %s contains %lu bytes\n", view.path, view.size);
    crtputs(msg);
    barini("reading file", view.blocks);

    unsigned lines = 0, width = 0, len = 0;
    bool line_start = true;
    bool more_memory = true;
    view.count = 0;
    view.blocks_read = 0;
    bool stop = false;
    for (unsigned b = 0; b < view.blocks && !stop; b++) {
        view_poll();
        // Once memory has run out, later blocks would leave a hole in the window.
        if (more_memory && view.count < VIEW_SLOTS) {
            unsigned char *buf = (unsigned char *)Mget(VIEW_BLOCK);
            if (buf)
                view.slot[view.count++] = buf;
            else
                more_memory = false;
        }
        bool kept = b < view.count;
        size_t n = fread(view.work, 1, VIEW_BLOCK, view.f);
        if (n == 0) {
            if (kept)
                view.count--;
            break;
        }
        if (n < VIEW_BLOCK)
            view.work[n] = VIEW_EOF;
        if (kept)
            memcpy(view.slot[b], view.work, n < VIEW_BLOCK ? n + 1 : n);
        bool counted = true;
        for (unsigned i = 0; i < VIEW_BLOCK; i++) {
            unsigned char c = view.work[i];
            if (c == VIEW_EOF) {
                stop = true;
                if (i == 0) {
                    if (kept)
                        view.count--;
                    counted = false;
                }
                break;
            }
            if (line_start) {
                if (lines == VIEW_MAX_LINES) {
                    stop = true;
                    break;
                }
                lines++;
                if (view.index[b].line == 0) {
                    view.index[b].offset = (unsigned short)i;
                    view.index[b].line = (unsigned short)lines;
                }
                if (len > width)
                    width = len;
                len = 0;
            }
            line_start = c == '\n';
            // A line's length is what is shown of it: no line feed, no carriage return.
            if (c != '\n' && c != '\r' && ++len > VIEW_LINE)
                crtfatal("record length is too long");
        }
        if (counted) {
            view.blocks_read++;
            barinc();
        }
    }
    if (len > width)
        width = len;
    for (unsigned b = 0; b <= view.blocks; b++)
        if (view.index[b].line == 0)
            view.index[b].line = VIEW_NO_LINE;
    barend();
    view.lines = (unsigned short)lines;
    view.width = (unsigned short)width;
    if (lines == 0 || width == 0)
        crtfatal("file is empty (2)");
    if (view.count < view.blocks_read && view.count < 2)
        crtfatal("insufficient memory");
    view.first = 0;
}

// ---- fetching a line ---------------------------------------------------------------------

static void view_fetch(unsigned n)
{
    view_poll();
    view.text_len = 0;
    if (n == 0 || n > view.lines)
        return;
    unsigned b, off;
    unsigned char *p;
    if (n == view.next_line && view.next_offset < VIEW_BLOCK) {
        b = view.next_block;
        off = view.next_offset;
        p = view_block(b);
    } else {
        b = 0;
        for (unsigned k = view.blocks_read; k-- > 0;)
            if (view.index[k].line != VIEW_NO_LINE && view.index[k].line <= n) {
                b = k;
                break;
            }
        p = view_block(b);
        off = view.index[b].offset;
        // Line n begins in block b, so the line feeds to skip lie in it too.
        for (unsigned l = view.index[b].line; l < n && off < VIEW_BLOCK; off++)
            if (p[off] == '\n')
                l++;
            else if (p[off] == VIEW_EOF)
                return;
    }
    for (;;) {
        if (off >= VIEW_BLOCK) {
            if (b + 1 >= view.blocks_read)
                break;
            b++;
            off = 0;
            p = view_block(b);
        }
        unsigned char c = p[off];
        if (c == VIEW_EOF)
            break;
        off++;
        if (c == '\n')
            break;
        if (c != '\r' && view.text_len < VIEW_LINE)
            view.text[view.text_len++] = (char)c;
    }
    view.next_line = n + 1;
    view.next_block = b;
    view.next_offset = off;
}

// ---- drawing -----------------------------------------------------------------------------

static void view_put(int row, int col, const char *s, unsigned n, unsigned char attr)
{
    unsigned char *cell = vidmem() + row * CRT_COLS * 2 + col * 2;
    for (unsigned i = 0; i < n && col + (int)i < CRT_COLS; i++) {
        cell[i * 2] = (unsigned char)s[i];
        cell[i * 2 + 1] = attr;
    }
}

static void view_status_row(int row, const char *left, const char *right, unsigned right_len)
{
    view_poll();
    char blanks[CRT_COLS];
    memset(blanks, ' ', sizeof blanks);
    view_put(row, 0, blanks, CRT_COLS, 0x70);
    unsigned n = slen(left);
    view_put(row, 0, left, view_min(n, CRT_COLS), 0x70);
    right_len = view_min(right_len, CRT_COLS);
    view_put(row, CRT_COLS - right_len, right, right_len, 0x70);
}

static void view_draw()
{
    char left[VIEW_LINE + 16], right[96];
    snprintf(left, sizeof left, "file: %s", view.path);
    snprintf(right, sizeof right, "line=%u to %u of %u", (unsigned)view.top,
             view_min(view.top + VIEW_ROWS - 1, view.lines), (unsigned)view.lines);
    view_status_row(0, left, right, slen(right));
    const char *wait = "...please wait... ";
    view_put(CRT_ROWS - 1, 0, wait, slen(wait), 0xF0);

    for (int row = 1; row <= VIEW_ROWS; row++) {
        view_fetch(view.top + row - 1);
        char cells[CRT_COLS];
        memset(cells, ' ', sizeof cells);
        unsigned skip = view.left - 1;
        for (unsigned i = skip, j = 0; i < view.text_len && j < CRT_COLS; i++, j++)
            cells[j] = view.text[i];
        view_put(row, 0, cells, CRT_COLS, TEXT_ATTRIBUTE);
    }

    snprintf(left, sizeof left, "col=%u to %u of %u", (unsigned)view.left,
             view_min(view.left + CRT_COLS - 1, view.width), (unsigned)view.width);
    static const char keys[] = "use [Home \x18\x19 PgUp PgDn \x1b\x1a tab End] to view or Esc to quit";
    view_status_row(CRT_ROWS - 1, left, keys, sizeof keys - 1);
}

// ---- keys --------------------------------------------------------------------------------

static void view_page_down()
{
    unsigned top = view.top, lines = view.lines;
    unsigned r = (top + VIEW_ROWS - 1) % VIEW_ROWS;
    if (r != 0 && top + VIEW_ROWS <= lines)
        top = top + VIEW_ROWS - r;
    else
        top = top + VIEW_ROWS;
    view.top = (unsigned short)view_min(top, lines - (VIEW_ROWS - 1));
}

// Back to the stop before pos, stops being 1, 1 + step, 1 + 2 * step, ...
static unsigned short view_back_stop(unsigned pos, unsigned step)
{
    unsigned r = (pos + step - 1) % step;
    if (r != 0)
        return (unsigned short)(pos - r);
    return (unsigned short)(pos <= step ? 1 : pos - step);
}

static void view_tab()
{
    unsigned left = view.left;
    unsigned r = (left + 9) % 10;
    left = r != 0 ? left + 10 - r : left + 10;
    view.left = (unsigned short)view_min(left, view.width);
}

// Applies one key; false on Esc.
static bool view_key(int key)
{
    bool pages = view.lines > VIEW_ROWS;
    switch (key) {
    case KEY_ESC:
        return false;
    case KEY_HOME:
        view.top = 1;
        view.left = 1;
        break;
    case KEY_END:
        if (pages) {
            view.top = (unsigned short)(view.lines - (VIEW_ROWS - 1));
            view.left = 1;
        }
        break;
    case KEY_UP:
        if (view.top > 1)
            view.top--;
        break;
    case KEY_DOWN:
        if (pages)
            view.top = (unsigned short)view_min(view.top + 1u, view.lines - (VIEW_ROWS - 1));
        break;
    case KEY_PGDN:
    case KEY_ENTER:
        if (pages)
            view_page_down();
        break;
    case KEY_PGUP:
        if (pages)
            view.top = view_back_stop(view.top, VIEW_ROWS);
        break;
    case KEY_RIGHT:
        if (view.left < view.width && view.width >= 2)
            view.left++;
        break;
    case KEY_LEFT:
        if (view.left > 1)
            view.left--;
        break;
    case KEY_TAB:
        if (view.width >= 2)
            view_tab();
        break;
    case KEY_SHIFT_TAB:
        if (view.left != 1)
            view.left = view_back_stop(view.left, 10);
        break;
    default:
        break;
    }
    return true;
}

// ---- start and end -----------------------------------------------------------------------

static FILE *view_open(const char *path)
{
    FILE *f = fopen(path, "rb");
    if (f || strchr(path, '/'))
        return f;
    // A bare DOS name matches its file in the current directory whatever the case.
    char real[1024];
    if (plat_local_name(path, real, sizeof real))
        f = fopen(real, "rb");
    return f;
}

void viewfile(const char *path)
{
    int mode = vidmode();
    if (CRT_COLS != 80)
        crtfatal("video display not 80 columns");
    if (mode != 2 && mode != 3 && mode != 7)
        crtfatal("incompatible video mode");

    view = {};
    view.f = view_open(path);
    if (!view.f)
        crtfatal("can't access file");
    long here = ftell(view.f);
    if (fseek(view.f, 0, SEEK_END) != 0)
        crtfatal("can't access file");
    long end = ftell(view.f);
    fseek(view.f, here < 0 ? 0 : here, SEEK_SET);
    if (end <= 0)
        crtfatal("file is empty (1)");
    if ((unsigned long)end >= 0x0FFFF001UL)
        crtfatal("file is too big (1)");
    view.size = (unsigned long)end;
    view.blocks = (unsigned)((view.size + VIEW_BLOCK - 1) / VIEW_BLOCK);
    if (view.blocks * 4UL > 65535UL)
        crtfatal("file is too big (2)");

    // 16384 blocks would need 65540 bytes; the check above keeps the count at most 65536,
    // which Mget takes as 0.
    view.index = (ViewEntry *)Mget((unsigned short)((view.blocks + 1) * sizeof(ViewEntry)));
    if (!view.index)
        crtfatal("can't allocate memory (1)");
    memset(view.index, 0, (view.blocks + 1) * sizeof(ViewEntry));
    view.slot = (unsigned char **)Mget(VIEW_SLOTS * sizeof(unsigned char *));
    if (!view.slot)
        crtfatal("can't allocate memory (2)");
    memset(view.slot, 0, VIEW_SLOTS * sizeof(unsigned char *));

    unsigned i;
    for (i = 0; path[i] && i < VIEW_LINE; i++)
        view.path[i] = chup(path[i]);
    view.path[i] = '\0';

    crtsave();
    view_read();

    view.left = 1;
    view.top = 1;
    view.next_line = 0;
    bool cursor = curshow(false);
    bool again = true;
    while (again) {
        view_draw();
        unsigned short top = view.top, left = view.left;
        // Keys that change nothing leave the page as it is.
        while (again && top == view.top && left == view.left) {
            if (view_wait_hook)
                view_wait_hook();
            again = view_key(getkey());
        }
    }

    fclose(view.f);
    view.f = nullptr;
    crtrest();
    curshow(cursor);
    for (i = 0; i < VIEW_SLOTS; i++)
        if (view.slot[i])
            Mfree(view.slot[i]);
    Mfree(view.index);
    Mfree(view.slot);
}
