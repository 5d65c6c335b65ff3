// Data-entry blocks: box lines whose marker runs are fields bound to program variables.
#include "ui/blk.h"
#include "ui/box.h"
#include "ui/boxinfo.h"
#include "ui/crt.h"
#include "ui/mem.h"
#include "ui/str.h"
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cfloat>

// Lets a program show a form and edit it in place. blkini opens a block together with a new box,
// blktxt adds lines whose runs of marker bytes become fields, blksho draws the form, and blkedt
// moves between fields until a key ends the edit. Values pass from the bound variable through a
// formatting function into the stored box line and the screen, and blkget reads the screen cells
// back into the variable. Calls act on the last block opened and ask the top box for its scroll
// position, so the block's own box must be on top.
enum { BLK_MAX = 32, BLK_GROUPS = 32, BLK_GROUP_SIZE = 128, BLK_MAX_TEXT = 78 };
enum { TYPE_INT = 0, TYPE_TEXT = 1, TYPE_REAL = 2 };

// The variable behind var is read and written long after the blktxt call, so it must live until
// blkend.
struct BlkField {
    short line;     // box text line, from 1
    short column;   // offset in that line
    short width;
    short type;
    void *var;      // short*, char[width + 1] or float*
};

// Fields are numbered in the order blktxt met them, so their line numbers never decrease; the page
// searches in blkedt depend on that. A group stays null until its first field arrives.
struct Block {
    int current;    // from 1; 0 until shown
    int count;
    int text_row, text_col;
    BlkField *group[BLK_GROUPS];
};

static Block blk_stack[BLK_MAX];
static int blk_top;   // number of open blocks

// No minus sign, in line with fmtint, which prints unsigned.
static const char int_chars[] = " 0123456789";
static const char text_chars[] =
    " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ\"`'~!@#$%^&*()-_=+[]{}:;,.<>/\\";
static const char real_chars[] = " 0123456789E-+.";

// With no block open the index would be -1, so crtfatal is relied on not to return.
static Block *blk_cur(const char *who)
{
    if (blk_top == 0) {
        char msg[80];
        snprintf(msg, sizeof msg, "%s: data entry block not initialized", who);
        crtfatal(msg);
    }
    return &blk_stack[blk_top - 1];
}

static BlkField *blk_field(Block *b, int n)   // n from 1
{
    // Field 129 gives 128 / 128 = 1 and 128 % 128 = 0, the first slot of the second group.
    return &b->group[(n - 1) / BLK_GROUP_SIZE][(n - 1) % BLK_GROUP_SIZE];
}

// ---- formatting into a field ---------------------------------------------------------

static void fmt_fill(char *out, char c, int width, bool terminate)
{
    for (int i = 0; i < width; i++)
        out[i] = c;
    // A terminated result needs width + 1 bytes. blk_put passes false, or the zero would cut the
    // box line after the field.
    if (terminate)
        out[width] = 0;
}

// Expects a field already filled and text no longer than width; a longer one would make width - n
// negative and write before out.
static void fmt_right(char *out, const char *text, int width)
{
    int n = (int)slen(text);
    for (int i = 0; i < n && i < width; i++)
        out[width - n + i] = text[i];
}

void fmttext(char *out, const char *text, int width, bool terminate)
{
    fmt_fill(out, ' ', width, terminate);
    for (int i = 0; i < width && text[i]; i++)
        out[i] = text[i];
}

// The value is shown as unsigned, so -1 prints as 65535. A number too wide gives asterisks instead
// of cut digits, as 12345 does in width 4.
void fmtint(char *out, short value, int width, bool terminate)
{
    fmt_fill(out, ' ', width, terminate);
    char digits[8];
    snprintf(digits, sizeof digits, "%u", (unsigned)(unsigned short)value);
    if ((int)slen(digits) > width)
        fmt_fill(out, '*', width, false);
    else
        fmt_right(out, digits, width);
}

static int ndigits(unsigned long m)
{
    int d = 1;
    while (m >= 10) {
        m /= 10;
        d++;
    }
    return d;
}

static void drop_zeros(unsigned long *m, int *e)
{
    // Zero divides by 10 forever, hence the first test. 1200 * 10^0 becomes 12 * 10^2.
    while (*m != 0 && *m % 10 == 0) {
        *m /= 10;
        (*e)++;
    }
}

// x = +-m * 10^e with at most six significant digits; the scaling is done in floats.
void realsplit(float x, unsigned long *m, int *e)
{
    float a = std::fabs(x);
    *e = 0;
    // Scales into the range where the whole part has six digits: 1234.56 goes up twice to 123456
    // with e = -2. Infinity would never leave this loop, nor zero the next one.
    while (a > 999999.0f) {
        a = a / 10.0f;
        (*e)++;
    }
    while (a < 100000.0f) {
        a = a * 10.0f;
        (*e)--;
    }
    *m = (unsigned long)(a + 0.5);
    // Scaling up can round to seven digits: 99999.99 becomes about 999999.94, then 1000000, and is
    // brought back to 100000 with e one higher.
    while (*m > 999999) {
        *m /= 10;
        (*e)++;
    }
    drop_zeros(m, e);
}

void realround(unsigned long *m, int *e, int n)
{
    // A carry can keep the digit count, so one pass may not do: 999999 cut to five digits gives
    // 100000, then 10000, and drop_zeros leaves 1 with e raised by 6 in all.
    while (ndigits(*m) > n) {
        *m = (*m + 5) / 10;
        (*e)++;
    }
    drop_zeros(m, e);
}

// Must agree with what fixed_text writes. No zero goes before the point: 3 * 10^-3 is .003, three
// places plus the point.
static int fixed_len(bool neg, int d, int e)
{
    int n = neg ? 1 : 0;
    if (e >= 0)
        return n + d + e;
    return n + (d > -e ? d : -e) + 1;
}

// Must agree with what exp_text writes: 125 * 10^3 is 1.25E5, or 1 + 3 + 1 + 1 = 6 characters. The
// exponent is e + d - 1 because the point moves to just after the first digit.
static int exp_len(bool neg, int d, int e)
{
    char ex[16];
    snprintf(ex, sizeof ex, "%d", e + d - 1);
    return (neg ? 1 : 0) + 1 + (d > 1 ? d : 0) + 1 + (int)slen(ex);
}

static void fixed_text(char *out, bool neg, const char *dg, int d, int e)
{
    char *p = out;
    if (neg)
        *p++ = '-';
    if (e >= 0) {
        for (int i = 0; i < d; i++)
            *p++ = dg[i];
        for (int i = 0; i < e; i++)
            *p++ = '0';
    } else if (d > -e) {
        // The point falls inside the digits: 12346 with e = -1 has 5 - 1 = 4 of them before it,
        // giving 1234.6.
        for (int i = 0; i < d + e; i++)
            *p++ = dg[i];
        *p++ = '.';
        for (int i = d + e; i < d; i++)
            *p++ = dg[i];
    } else {
        *p++ = '.';
        for (int i = 0; i < -e - d; i++)
            *p++ = '0';
        for (int i = 0; i < d; i++)
            *p++ = dg[i];
    }
    *p = 0;
}

static void exp_text(char *out, bool neg, const char *dg, int d, int e)
{
    char *p = out;
    if (neg)
        *p++ = '-';
    *p++ = dg[0];
    if (d > 1) {
        *p++ = '.';
        for (int i = 1; i < d; i++)
            *p++ = dg[i];
    }
    snprintf(p, 16, "E%d", e + d - 1);
}

// Right-aligns the most precise form that fits, trying plain notation before the exponent at each
// precision from six digits down to one. 1234.56 in width 6 needs 7 characters plain and 9 with an
// exponent, so it is rounded to 12346 * 10^-1 and fits as 1234.6. Width must be at least 1.
void fmtreal(char *out, float value, int width, bool terminate)
{
    fmt_fill(out, ' ', width, terminate);
    if (value == 0) {
        out[width - 1] = '0';
        return;
    }
    if (!std::isfinite(value)) {   // nothing sensible fits; never loop on it
        fmt_fill(out, '*', width, false);
        return;
    }
    bool neg = value < 0;
    unsigned long m;
    int e;
    realsplit(value, &m, &e);
    char text[128];
    for (int n = 6;; n--) {
        char dg[16];
        snprintf(dg, sizeof dg, "%lu", m);
        int d = (int)slen(dg);
        if (fixed_len(neg, d, e) <= width) {
            fixed_text(text, neg, dg, d, e);
            break;
        }
        if (exp_len(neg, d, e) <= width) {
            exp_text(text, neg, dg, d, e);
            break;
        }
        if (n > 1) {
            realround(&m, &e, n - 1);
            continue;
        }
        // One digit is left and neither form fits. A value below a tenth becomes 0, one with e >=
        // 0 gives asterisks because whole digits would be lost, and one with e = -1 is rounded to
        // a whole number: 0.7 in width 1 shows 1.
        if (e < -1) {
            scopy("0", text);
        } else if (e >= 0) {
            fmt_fill(out, '*', width, false);
            return;
        } else if (value >= 0.5f) {
            scopy("1", text);
        } else if (value <= -0.5f) {
            if (width == 1) {
                fmt_fill(out, '*', width, false);
                return;
            }
            scopy("-1", text);
        } else {
            scopy("0", text);
        }
        break;
    }
    fmt_right(out, text, width);
}

// ---- the block stack -----------------------------------------------------------------

void blkini(unsigned char type, unsigned char frame, unsigned char header,
            unsigned char text, unsigned char footer)
{
    if (blk_top >= BLK_MAX) {
        char msg[80];
        snprintf(msg, sizeof msg, "blkini: attempt to initiate more than %u blocks",
                 (unsigned)BLK_MAX);
        crtfatal(msg);
    }
    boxini(type, frame, header, text, footer);
    Block *b = &blk_stack[blk_top++];
    *b = Block{};
}

void blkhed(const char *text)
{
    blk_cur("blkhed");
    boxhed(text);
}

void blkfot(const char *text)
{
    blk_cur("blkfot");
    boxfot(text);
}

void blktxt(const char *text, ...)
{
    Block *b = blk_cur("blktxt");
    // box_add cuts lines at 78 characters, and a field in the cut part would have no place in the
    // stored line.
    if (slen(text) > BLK_MAX_TEXT)
        crtfatal("blktxt: data entry block text exceeds 78 characters");
    boxtxt(text);
    // The line was just added, so the count is its number; headers are not included.
    short line = (short)box_text_lines();
    va_list ap;
    va_start(ap, text);
    // The markers start at 0x80 and would be negative in a signed char, matching none of the
    // constants.
    const unsigned char *t = (const unsigned char *)text;
    for (int i = 0; t[i];) {
        unsigned char c = t[i];
        if (c != FIELD_TEXT && c != FIELD_INT && c != FIELD_REAL) {
            i++;
            continue;
        }
        int start = i;
        // The run's length is the field's width. Two neighbouring fields of the same type need
        // another character between them, or they become one.
        while (t[i] == c)
            i++;
        if (b->count >= BLK_GROUPS * BLK_GROUP_SIZE) {
            va_end(ap);
            crtfatal("blktxt: data entry block array not type huge");
        }
        int g = b->count / BLK_GROUP_SIZE;
        if (!b->group[g]) {
            b->group[g] = (BlkField *)Mget(sizeof(BlkField) * BLK_GROUP_SIZE);
            if (!b->group[g]) {
                va_end(ap);
                crtfatal("blktxt: insufficient memory");
            }
        }
        b->count++;
        BlkField *f = blk_field(b, b->count);
        f->line = line;
        f->column = (short)start;
        f->width = (short)(i - start);
        if (c == FIELD_TEXT) {
            f->type = TYPE_TEXT;
            // Pointers are taken in the order of the fields in the line, and the marker alone
            // decides how each is read.
            f->var = va_arg(ap, char *);
        } else if (c == FIELD_INT) {
            f->type = TYPE_INT;
            f->var = va_arg(ap, short *);
        } else {
            f->type = TYPE_REAL;
            f->var = va_arg(ap, float *);
        }
    }
    va_end(ap);
}

static bool field_visible(const BlkField *f)
{
    int top = box_top_line();
    return f->line >= top && f->line < top + box_visible_rows();
}

static unsigned char *field_cell(const Block *b, const BlkField *f, int pos)
{
    int row = b->text_row + f->line - box_top_line();
    int col = b->text_col + f->column + pos;
    return vidmem() + row * CRT_COLS * 2 + col * 2;
}

// Writes field n's variable, formatted, into its stored line and onto the screen.
static void blk_put(Block *b, int n)
{
    BlkField *f = blk_field(b, n);
    char *dst = box_line(f->line) + f->column;
    switch (f->type) {
    case TYPE_TEXT: fmttext(dst, (const char *)f->var, f->width, false); break;
    case TYPE_INT: fmtint(dst, *(short *)f->var, f->width, false); break;
    default: fmtreal(dst, *(float *)f->var, f->width, false); break;
    }
    // The stored line is already updated, so a hidden field shows its value once boxsho scrolls it
    // into view.
    if (!field_visible(f))
        return;
    unsigned char *cell = field_cell(b, f, 0);
    // Only character bytes are written, which keeps the attributes set by blk_highlight.
    for (int i = 0; i < f->width; i++)
        cell[i * 2] = (unsigned char)dst[i];
}

void blkput()
{
    Block *b = blk_cur("blkput");
    if (b->current == 0)
        crtfatal("blkput: called before blksho");
    blk_put(b, b->current);
}

void blksho()
{
    Block *b = blk_cur("blksho");
    if (b->count == 0)
        crtfatal("blksho: no fields in data entry block");
    // The first boxsho lays out the box, so its position can be read only afterwards. It also
    // paints the stored lines, over which blk_put then writes the current values.
    boxsho();
    b->text_row = box_first_row();
    b->text_col = box_first_col();
    if (b->current == 0)
        b->current = 1;
    for (int n = 1; n <= b->count; n++)
        blk_put(b, n);
}

void blkfld(int field)
{
    Block *b = blk_cur("blkfld");
    if (b->current == 0)
        crtfatal("blkfld: called before blksho");
    if (field < 1 || field > b->count)
        crtfatal("blkfld: field out of range");
    b->current = field;
}

static bool accepted(int key, int type)
{
    if (key < 32 || key >= 128)
        return false;
    const char *set = type == TYPE_TEXT ? text_chars : type == TYPE_INT ? int_chars : real_chars;
    // Small letters pass through their capitals, but blkget stores the key as typed.
    return chpos((char)key, set) || chpos(chup((char)key), set);
}

// A typed real that overflows a float is held at the largest float of its sign.
static float real_value(const char *text)
{
    double v = atof(text);
    if (std::isnan(v))
        return 0;
    if (v > FLT_MAX)
        return FLT_MAX;
    if (v < -FLT_MAX)
        return -FLT_MAX;
    return (float)v;
}

static short int_value(const char *text)
{
    long v = strtol(text, nullptr, 10);
    // Keeps the low 16 bits: 65535 becomes -1 and 70000 becomes 4464. A blank field gives 0.
    return (short)(unsigned short)((unsigned long)v & 0xFFFF);
}

// Edits the current field in place on the screen; returns the key that ended the edit.
int blkget()
{
    Block *b = blk_cur("blkget");
    if (b->current == 0)
        crtfatal("blkget: called before blksho");
    BlkField *f = blk_field(b, b->current);
    bool was_visible = curshow(true);
    int pos = 0, last = f->width - 1, key;
    bool insert = false;
    // The screen cells are the edit buffer, so the field must be visible; blkedt calls
    // blk_show_current first for this reason.
    unsigned char *cell = field_cell(b, f, 0);
    for (;;) {
        curset(b->text_row + f->line - box_top_line(), b->text_col + f->column + pos);
        key = getkey();
        if (key == KEY_LEFT) {
            if (pos > 0)
                pos--;
        } else if (key == KEY_RIGHT) {
            if (pos < last)
                pos++;
        } else if (key == KEY_DEL || key == KEY_BS) {
            for (int i = pos; i < last; i++)
                cell[i * 2] = cell[(i + 1) * 2];
            cell[last * 2] = ' ';
            if (key == KEY_BS && pos > 0)
                pos--;
        } else if (key == KEY_INS) {
            insert = !insert;
        } else if (key == '?' || key < 32 || key >= 128) {
            break;
        } else if (accepted(key, f->type)) {
            // Copies from the right end so that no cell is overwritten before it has moved; the
            // last character drops out.
            if (insert)
                for (int i = last; i > pos; i--)
                    cell[i * 2] = cell[(i - 1) * 2];
            cell[pos * 2] = (unsigned char)key;
            if (pos < last)
                pos++;
        }
    }
    char text[BLK_MAX_TEXT + 1];
    // blktxt limits a line to 78 characters, so the widest field and its terminator fit in text.
    for (int i = 0; i < f->width; i++)
        text[i] = (char)cell[i * 2];
    text[f->width] = 0;
    switch (f->type) {
    case TYPE_TEXT: scopy(text, (char *)f->var); break;
    case TYPE_INT: *(short *)f->var = int_value(text); break;
    default: *(float *)f->var = real_value(text); break;
    }
    // Formats the field again from the variable: a 7 typed at the left of a blank number field
    // ends up at the right.
    blk_put(b, b->current);
    curshow(was_visible);
    return key;
}

// Makes the current field's line visible, scrolling the box if it is not.
static void blk_show_current(Block *b)
{
    BlkField *f = blk_field(b, b->current);
    int top = box_top_line(), rows = box_visible_rows();
    if (f->line < top) {
        box_set_top_line(f->line);
        blksho();
    } else if (f->line > top + rows - 1) {
        box_set_top_line(f->line - rows + 1);
        blksho();
    }
}

static void blk_highlight(Block *b, unsigned char attr)
{
    for (int n = 1; n <= b->count; n++) {
        BlkField *f = blk_field(b, n);
        if (!field_visible(f))
            continue;
        unsigned char *cell = field_cell(b, f, 0);
        for (int i = 0; i < f->width; i++)
            cell[i * 2 + 1] = attr;
    }
}

void blkedt(unsigned char highlight, int *key, int *field)
{
    Block *b = blk_cur("blkedt");
    if (b->current == 0)
        crtfatal("blkedt: called before blksho");
    for (;;) {
        // Scrolling redraws the box and wipes the highlight, so the highlight comes second; blkget
        // comes last because it needs the field on screen.
        blk_show_current(b);
        blk_highlight(b, highlight);
        int k = blkget();
        int cur = b->current, line = blk_field(b, cur)->line, rows = box_visible_rows();
        *key = k;
        *field = cur;
        switch (k) {
        case KEY_UP:
        case KEY_SHIFT_TAB:
            b->current = cur == 1 ? b->count : cur - 1;
            break;
        case KEY_DOWN:
        case KEY_TAB:
            b->current = cur == b->count ? 1 : cur + 1;
            break;
        case KEY_ENTER:
            // Moves on for the next blkedt call, while *field still names the field just edited.
            b->current = cur == b->count ? 1 : cur + 1;
            return;
        case KEY_HOME:
            // If the first field is not in the window this shows, blk_show_current scrolls again
            // on the next pass.
            boxtop();
            b->current = 1;
            break;
        case KEY_END:
            boxbot();
            b->current = b->count;
            break;
        case KEY_PGUP:
            if (line <= rows) {
                b->current = 1;
            } else {
                int n = 1;
                for (int i = 1; i <= b->count; i++)
                    if (blk_field(b, i)->line <= line - rows)
                        n = i;
                b->current = n;
            }
            break;
        case KEY_PGDN: {
            int n = b->count;
            for (int i = 1; i <= b->count; i++)
                if (blk_field(b, i)->line >= line + rows) {
                    n = i;
                    break;
                }
            b->current = n;
            break;
        }
        default:
            return;
        }
    }
}

void blkend()
{
    if (blk_top == 0)
        crtfatal("blkend: attempt to end nonexistent data entry block");
    Block *b = &blk_stack[blk_top - 1];
    // Only the field records are freed; the bound variables belong to the caller.
    for (int g = 0; g < BLK_GROUPS; g++)
        if (b->group[g])
            Mfree(b->group[g]);
    *b = Block{};
    blk_top--;
    boxend();
}

int blkdepth()
{
    return blk_top;
}
