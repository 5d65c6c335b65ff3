// Progress bar, one-line message boxes, and the left-open checks run at the end.
#include "ui/msg.h"
#include "ui/blk.h"
#include "ui/box.h"
#include "ui/crt.h"
#include "ui/menu.h"
#include <cstdio>
#include <cstring>

enum { BAR_MARKS = 69, BAR_MESSAGE = 52 };

static struct {
    unsigned long total, count, marks;
} bar = {1, 0, 0};

static const char *const BAR_WAIT = "... please wait";
static const char *const BAR_MARK = "\x10";

void barini(const char *message, unsigned long total)
{
    char line[86];
    memcpy(line, "start", 5);
    memset(line + 5, 0xC4, BAR_MARKS);
    memcpy(line + 5 + BAR_MARKS, "finish     ", 11);
    line[85] = 0;
    char text[BAR_MESSAGE + 16];
    snprintf(text, sizeof text, "%.*s%s", BAR_MESSAGE, message ? message : "", BAR_WAIT);
    int len = (int)strlen(text);
    int at = (80 - len) / 2;
    memcpy(line + at, text, len);
    bar.total = total ? total : 1;
    bar.count = 0;
    bar.marks = 0;
    // The screen wraps the five blanks onto the next row, so that the marks fall under the
    // line; a teletype never breaks a line, so a full row ends with a newline instead,
    // which leaves the cells exactly as the wrap would.
    line[80] = 0;
    crtputs(line);
    int row, col;
    curget(&row, &col);
    crtputs(col >= 80 ? "\n     " : "     ");
}

void barinc()
{
    if (bar.count < bar.total)
        bar.count++;
    // Rounded to the nearest mark; wide arithmetic so that a huge total cannot wrap.
    unsigned long long due =
        ((unsigned long long)bar.count * BAR_MARKS + bar.total / 2) / bar.total;
    while (bar.marks < due) {
        bar.marks++;
        crtputs(BAR_MARK);
    }
}

void barend()
{
    while (bar.marks < BAR_MARKS) {
        bar.marks++;
        crtputs(BAR_MARK);
    }
    crtputs("done\n");
}

static void msg_box(const ColourSet &c, const char *text, const char *footer)
{
    boxini(c.style, c.frame, c.header, c.text, c.footer);
    boxtxt(text);
    if (footer)
        boxfot(footer);
    boxsho();
    boxend();
    crt_ttyline(text);
}

void msgsho(const ColourSet &c, const char *text)
{
    msg_box(c, text, nullptr);
    crt_refresh();   // nothing waits after it: the work that follows may not poll
}

void msgkey(const ColourSet &c, const char *text)
{
    crtsave();
    msg_box(c, text, "tap spacebar or click mouse to procede");
    getkey();
    crtrest();
}

int msgask(const ColourSet &c, const char *question)
{
    crtsave();
    msg_box(c, question, nullptr);
    for (;;) {
        int k = getkey();
        if (k >= 'a' && k <= 'z')
            k -= 'a' - 'A';
        if (k == KEY_ENTER)
            k = 'Y';
        else if (k == KEY_ESC)
            k = 'N';
        if (k == 'Y' || k == 'N') {
            crtrest();
            return k;
        }
    }
}

static void leftopen_report(const char *what, int count)
{
    char m[64];
    crtclear();
    snprintf(m, sizeof m, "%s %u left open!\ntap spacebar to view", what, (unsigned)count);
    crtputs(m);
    getkey();
}

void leftopen()
{
    while (blkdepth()) {
        leftopen_report("block", blkdepth());
        crtclear();
        blksho();
        getkey();
        blkend();
    }
    while (mendepth()) {
        leftopen_report("menu", mendepth());
        crtclear();
        mensho();
        getkey();
        menend();
    }
    while (boxdepth()) {
        leftopen_report("box", boxdepth());
        crtclear();
        boxsho();
        getkey();
        boxend();
    }
    while (crtdepth()) {
        leftopen_report("screen", crtdepth());
        crtrest();
        getkey();
    }
}
