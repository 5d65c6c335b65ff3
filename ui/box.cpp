// Boxes: a stack of framed windows whose lines live in tracked memory blocks.
#include "ui/box.h"
#include "ui/boxinfo.h"
#include "ui/crt.h"
#include "ui/mem.h"
#include "ui/str.h"
#include <cstdio>
#include <cstring>

// Keeps a stack of framed text windows and draws the top one straight into video memory. After
// boxini, headers, text and footers are added in that order, and the first boxsho fixes the size
// and place, after which no line can be added. Stored lines form one sequence over all three
// kinds, so drawing, searching and the accessors work out a line's index from the counts.
// Scrolling changes only the first visible text line and draws the box again, and boxend frees the
// top box's lines.
static const int LINE_BYTES = BOX_LINE_CHARS + 1;
static const int BLOCK_BYTES = BOX_BLOCK_LINES * (BOX_LINE_CHARS + 1);

static BoxRec box_stack[BOX_MAX];
static int box_count;

// Frame pieces by style: horizontal, vertical, four corners, left and right tee.
enum { P_HORZ, P_VERT, P_TL, P_TR, P_BL, P_BR, P_LTEE, P_RTEE };
static const unsigned char box_pieces[3][8] = {
    {0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9, 0xC3, 0xB4},
    {0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC, 0xCC, 0xB9},
    {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB},
};
static const unsigned char MARK_UP = 0x18, MARK_DOWN = 0x19;

BoxRec *boxrec()
{
    return box_count ? &box_stack[box_count - 1] : nullptr;
}

int boxdepth()
{
    return box_count;
}

static char *box_line_of(BoxRec *b, int k)
{
    return b->store[k / BOX_BLOCK_LINES] + (k % BOX_BLOCK_LINES) * LINE_BYTES;
}

char *boxline(int k)
{
    BoxRec *b = boxrec();
    if (!b || k < 0 || k >= b->stored)
        return nullptr;
    return box_line_of(b, k);
}

void boxini(unsigned char type, unsigned char frame, unsigned char header,
            unsigned char text, unsigned char footer)
{
    int mode = vidmode();
    // These are the 80-column text modes, whose memory holds the character and attribute pairs
    // that box_cell writes.
    if (mode != 2 && mode != 3 && mode != 7)
        crtfatal("boxini: illegal video mode");
    if (box_count >= BOX_MAX) {
        char msg[64];
        snprintf(msg, sizeof msg, "boxini: attempt to initiate more than %u boxes",
                 (unsigned)BOX_MAX);
        crtfatal(msg);
    }
    if (type < 1 || type > 3)
        crtfatal("boxini: illegal box type (must be 1, 2, or 3)");
    BoxRec *b = &box_stack[box_count++];
    // Zero has a meaning here: rows = 0 marks a box never shown, and null store pointers tell
    // box_add to allocate.
    memset(b, 0, sizeof *b);
    b->style = (unsigned char)(type - 1);
    b->frame = frame;
    b->header = header;
    b->text = text;
    b->footer = footer;
}

// Stores one line of any kind; the caller has checked the kind's own rules.
static void box_add(BoxRec *b, const char *text)
{
    // The limit covers headers, text and footers together.
    if (b->stored >= BOX_MAX_LINES) {
        char msg[64];
        snprintf(msg, sizeof msg, "boxtxt: too many lines (maximum=%u)",
                 (unsigned)BOX_MAX_LINES);
        crtfatal(msg);
    }
    int blk = b->stored / BOX_BLOCK_LINES;
    // Lines are added strictly in sequence, so a block is needed only when its first line arrives,
    // and earlier blocks already exist.
    if (!b->store[blk]) {
        b->store[blk] = (char *)Mget((unsigned short)BLOCK_BYTES);
        if (!b->store[blk])
            crtfatal("boxtxt: insufficient memory");
    }
    int len = (int)tlen(text);
    // A longer line is cut without a message, which leaves the 79th byte for the terminator. The
    // box's width follows the longest line of any kind.
    if (len > BOX_LINE_CHARS)
        len = BOX_LINE_CHARS;
    if (len > b->width)
        b->width = len;
    char *line = box_line_of(b, b->stored);
    memcpy(line, text, len);
    line[len] = 0;
    b->stored++;
}

void boxhed(const char *text)
{
    BoxRec *b = boxrec();
    if (!b)
        crtfatal("boxhed: box not initialized");
    // Text line n is found at index headers + n - 1, so a header added after text would shift
    // every text line.
    if (b->lines)
        crtfatal("boxhed: called after boxtxt");
    if (b->footers)
        crtfatal("boxhed: called after boxfot");
    // Rows is nonzero from the first boxsho on; the layout is then fixed and has no room for
    // another line.
    if (b->rows)
        crtfatal("boxhed: called after boxsho");
    if (b->headers >= BOX_MAX_HEADERS)
        crtfatal("boxhed: too many headers (maximum=20)");
    box_add(b, text);
    b->headers++;
}

// The box that text lines go to, with their order checked.
static BoxRec *box_text_box()
{
    BoxRec *b = boxrec();
    if (!b)
        crtfatal("boxtxt: box not initialized");
    if (b->footers)
        crtfatal("boxtxt: called after boxfot");
    if (b->rows)
        crtfatal("boxtxt: called after boxsho");
    if (b->source)
        crtfatal("boxtxt: text lines given twice");
    return b;
}

void boxtxt(const char *text)
{
    BoxRec *b = box_text_box();
    box_add(b, text);
    b->lines++;
}

void boxsrc(int lines, const char *(*source)(int line), int width)
{
    BoxRec *b = box_text_box();
    if (b->lines)
        crtfatal("boxtxt: text lines given twice");
    // Only the function pointer is kept. It is called again for each draw and search, so the
    // function and its data must stay valid until boxend. Nothing is stored, so BOX_MAX_LINES does
    // not limit the list.
    b->source = source;
    b->lines = lines;
    if (width > BOX_LINE_CHARS)
        width = BOX_LINE_CHARS;
    if (width > b->width)
        b->width = width;
}

void boxfot(const char *text)
{
    BoxRec *b = boxrec();
    if (!b)
        crtfatal("boxfot: box not initialized");
    if (b->rows)
        crtfatal("boxfot: called after boxsho");
    if (b->footers >= BOX_MAX_FOOTERS)
        crtfatal("boxfot: too many footers (maximum=20)");
    // From here on box_text_box refuses text, which keeps the footers last in the store.
    box_add(b, text);
    b->footers++;
}

// A new box collides with a lower one that has the same corner or that it covers whole.
static bool box_collides(const BoxRec *b)
{
    for (const BoxRec *o = box_stack; o < b; o++) {
        if (!o->rows)
            continue;   // never shown: it has no place on the screen
        if (o->top_row == b->top_row && o->left_col == b->left_col)
            return true;
        if (o->top_row >= b->top_row && o->left_col >= b->left_col &&
            o->bottom_row <= b->bottom_row && o->right_col <= b->right_col)
            return true;
    }
    return false;
}

// Moves the box one cell by (dr, dc) when the screen's edges allow it.
static bool box_step(BoxRec *b, int dr, int dc)
{
    // The bottom and right edges are exclusive, so equality already means touching the screen's
    // edge. A diagonal step is refused whole when either direction is blocked.
    if (dr > 0 && b->bottom_row >= CRT_ROWS)
        return false;
    if (dr < 0 && b->top_row <= 0)
        return false;
    if (dc < 0 && b->left_col <= 0)
        return false;
    if (dc > 0 && b->right_col >= CRT_COLS)
        return false;
    b->top_row += dr;
    b->bottom_row += dr;
    b->left_col += dc;
    b->right_col += dc;
    return true;
}

static void box_place(BoxRec *b, int top, int left)
{
    // The far edges must move first, while the old near edges are still there to give the
    // distance.
    b->bottom_row += top - b->top_row;
    b->right_col += left - b->left_col;
    b->top_row = top;
    b->left_col = left;
}

// Looks for a place free of collisions along four lines through the starting point. On each it
// walks one way until free or stopped by an edge, then the other way, back past the start. A box
// with the same size and corner as a lower one at (8, 20) is free after one step, at (9, 19).
static void box_nudge(BoxRec *b)
{
    static const int pairs[4][2][2] = {
        {{1, -1}, {-1, 1}},    // down-left, up-right
        {{-1, -1}, {1, 1}},    // up-left, down-right
        {{-1, 0}, {1, 0}},     // up, down
        {{0, -1}, {0, 1}},     // left, right
    };
    int top = b->top_row, left = b->left_col;
    for (int p = 0; p < 4; p++) {
        for (int d = 0; d < 2; d++) {
            while (box_collides(b) && box_step(b, pairs[p][d][0], pairs[p][d][1]))
                ;
            if (!box_collides(b))
                return;
        }
        // Each pair begins at the original place, and the box also ends there when no pair finds a
        // free one.
        box_place(b, top, left);
    }
}

static void box_layout(BoxRec *b)
{
    if (!b->lines)
        crtfatal("boxsho: no text");
    // Counts the rows not used for text: top and bottom frame, each header and footer, and a rule
    // for each of the two groups. Two headers and one footer make 5 + 2 = 7.
    int frame_rows = 2;
    if (b->headers)
        frame_rows = b->headers + 3;
    if (b->footers)
        frame_rows += b->footers + 1;
    // Keeps at least one row for text, so rows can't come out as 0, which would mean never shown.
    if (frame_rows > CRT_ROWS - 1)
        crtfatal("boxsho: too many headers+footers (maximum=20)");
    b->rows = CRT_ROWS - frame_rows < b->lines ? CRT_ROWS - frame_rows : b->lines;
    b->top = 1;
    // Uses all text lines, not just the visible ones: a text too long for the screen gives a box
    // of full height, and the rest is reached by scrolling.
    int height = frame_rows + b->lines;
    // Adds the two side columns. This may happen only once per box, which boxsho ensures by
    // calling here only while rows is 0. A result below 3 means that all lines are empty.
    b->width += 2;
    if (b->width < 3)
        crtfatal("boxsho: there are no text columns in box");
    if (height > CRT_ROWS) {
        b->top_row = 0;
        b->bottom_row = CRT_ROWS;
    } else {
        b->top_row = (CRT_ROWS - height) / 2;
        b->bottom_row = b->top_row + height;
    }
    b->left_col = (CRT_COLS - b->width) / 2;
    b->right_col = b->left_col + b->width;
    if (box_count > 1 && !(b->top_row == 0 && b->left_col == 0))
        box_nudge(b);
    // The text starts below the top frame, the headers and their rule, or below the frame alone.
    b->text_row = b->headers ? b->top_row + b->headers + 2 : b->top_row + 1;
    b->text_col = b->left_col + 1;
}

static void box_cell(int row, int col, unsigned char ch, unsigned char attr)
{
    if (row < 0 || row >= CRT_ROWS || col < 0 || col >= CRT_COLS)
        return;
    unsigned char *cell = vidmem() + row * CRT_COLS * 2 + col * 2;
    cell[0] = ch;
    cell[1] = attr;
}

// A frame row: left piece, the interior filled with one character, right piece.
static void box_rule(const BoxRec *b, int row, int left, unsigned char fill, int right)
{
    const unsigned char *pc = box_pieces[b->style];
    box_cell(row, b->left_col, pc[left], b->frame);
    for (int c = b->left_col + 1; c < b->right_col - 1; c++)
        box_cell(row, c, fill, b->frame);
    box_cell(row, b->right_col - 1, pc[right], b->frame);
}

// A content row: vertical pieces around the interior, blanked in attr, the text from
// the given offset, cut to the interior.
static void box_content(const BoxRec *b, int row, const char *text, unsigned char attr,
                        bool centred)
{
    const unsigned char *pc = box_pieces[b->style];
    int inner = b->width - 2;
    box_cell(row, b->left_col, pc[P_VERT], b->frame);
    // Blanks the whole interior first, since a longer line may have stood here before scrolling.
    for (int c = 0; c < inner; c++)
        box_cell(row, b->text_col + c, ' ', attr);
    int len = (int)slen(text);
    // A line of 10 characters in a box of width 22 starts (22 - 10 - 2) / 2 = 5 cells in.
    int off = centred ? (b->width - len - 2) / 2 : 0;
    if (off < 0)
        off = 0;
    for (int i = 0; i < len && off + i < inner; i++)
        box_cell(row, b->text_col + off + i, (unsigned char)text[i], attr);
    box_cell(row, b->right_col - 1, pc[P_VERT], b->frame);
}

static void box_draw(BoxRec *b)
{
    if (b->top < 1 || b->top > b->lines)
        crtfatal("boxsho: display line out of bounds");
    const unsigned char *pc = box_pieces[b->style];
    bool scrolled = b->top != 1;
    // Compares the last visible line with the last of all: top 16 with 10 rows ends at 25, so a
    // list of 25 has nothing below.
    bool hidden_below = b->top + b->rows - 1 != b->lines;
    int row = b->top_row;

    // The arrow goes in the rule next to the text: the one under the headers if there are any,
    // otherwise the top frame. The down arrow is placed the same way with the footers.
    box_rule(b, row++, P_TL, !b->headers && scrolled ? MARK_UP : pc[P_HORZ], P_TR);
    // A single header is centred; several are left-aligned.
    for (int i = 0; i < b->headers; i++)
        box_content(b, row++, box_line_of(b, i), b->header, b->headers == 1);
    if (b->headers)
        box_rule(b, row++, P_LTEE, scrolled ? MARK_UP : pc[P_HORZ], P_RTEE);
    for (int i = 0; i < b->rows; i++) {
        // A null from source is drawn as a blank row. Each result is used up before the next call,
        // so source may return the same buffer each time.
        const char *text = b->source ? b->source(b->top + i)
                                     : box_line_of(b, b->headers + b->top - 1 + i);
        box_content(b, row++, text ? text : "", b->text, false);
    }
    if (b->footers) {
        box_rule(b, row++, P_LTEE, hidden_below ? MARK_DOWN : pc[P_HORZ], P_RTEE);
        // With a source no text is stored, so the footers follow the headers directly.
        int first = b->headers + (b->source ? 0 : b->lines);
        for (int i = 0; i < b->footers; i++)
            box_content(b, row++, box_line_of(b, first + i), b->footer, b->footers == 1);
    }
    box_rule(b, row, P_BL, !b->footers && hidden_below ? MARK_DOWN : pc[P_HORZ], P_BR);
    curset(0, 0);
    // The cursor is left hidden after each draw; blkget turns it on for editing.
    curshow(false);
}

void boxsho()
{
    BoxRec *b = boxrec();
    if (!b)
        crtfatal("boxsho: box not initialized");
    // Layout runs once, so the box keeps its place when scrolling draws it again.
    if (!b->rows)
        box_layout(b);
    box_draw(b);
}

static BoxRec *box_scroll_target(const char *msg)
{
    BoxRec *b = boxrec();
    if (!b)
        crtfatal(msg);
    return b;
}

// The highest top line that still fills the window: 25 lines in 10 rows give 16. It needs the
// layout, as rows is 0 before.
static int box_last_top(const BoxRec *b)
{
    return b->lines - b->rows + 1;
}

static void box_go(BoxRec *b, int top)
{
    // A key that cannot move the window causes no redraw.
    if (b->top == top)
        return;
    b->top = top;
    boxsho();
}

void boxsup()
{
    BoxRec *b = box_scroll_target("boxsup: box not initialized");
    if (b->top != 1)
        box_go(b, b->top - 1);
}

void boxsdn()
{
    BoxRec *b = box_scroll_target("boxsdn: box not initialized");
    if (b->top != box_last_top(b))
        box_go(b, b->top + 1);
}

void boxpup()
{
    BoxRec *b = box_scroll_target("boxpup: box not initialized");
    box_go(b, b->top > b->rows ? b->top - b->rows : 1);
}

void boxpdn()
{
    BoxRec *b = box_scroll_target("boxpdn: box not initialized");
    // With 25 lines and 10 rows, top 11 goes to 21 and is held at 16, so the last page is always
    // full.
    int top = b->top + b->rows;
    if (top > box_last_top(b))
        top = box_last_top(b);
    box_go(b, top);
}

void boxtop()
{
    BoxRec *b = box_scroll_target("boxtop: box not initialized");
    box_go(b, 1);
}

void boxbot()
{
    BoxRec *b = box_scroll_target("boxbot: box not initialized");
    box_go(b, box_last_top(b));
}

static const char *box_text_of(BoxRec *b, int line)
{
    if (line < 1 || line > b->lines)
        return nullptr;
    return b->source ? b->source(line) : box_line_of(b, b->headers + line - 1);
}

int boxfind(const char *prefix, int after)
{
    BoxRec *b = boxrec();
    if (!b)
        return 0;
    int n = (int)slen(prefix);
    // Passing the line found last as after continues the search below it.
    for (int line = after < 0 ? 1 : after + 1; line <= b->lines; line++) {
        const char *text = box_text_of(b, line);
        if (!text)
            continue;
        int i = 0;
        while (i < n && text[i] && chup(text[i]) == chup(prefix[i]))
            i++;
        // A text shorter than the prefix ends the loop with i below n and doesn't match. An empty
        // prefix matches the first line that has text.
        if (i == n)
            return line;
    }
    return 0;
}

int boxfind_key(BoxFind *f, int key)
{
    if (key == KEY_BS) {
        if (f->len == 0)
            return 0;
        f->text[--f->len] = 0;
        return f->len ? boxfind(f->text) : 0;
    }
    // Space is refused along with the control keys. The length limit leaves the last byte for the
    // terminator.
    if (key <= ' ' || key >= 127 || f->len >= BOX_LINE_CHARS)
        return 0;
    // The key is tried in place, and len grows only if some line matches; otherwise the terminator
    // is put back over it.
    f->text[f->len] = (char)key;
    f->text[f->len + 1] = 0;
    int line = boxfind(f->text);
    if (line)
        f->len++;
    else
        f->text[f->len] = 0;
    return line;
}

void boxfind_mark(const BoxFind *f)
{
    BoxRec *b = boxrec();
    if (!b || !b->rows)
        return;
    int room = b->width - 4;   // a frame piece kept at either end
    int row = b->bottom_row - 1;
    // The slash takes the first cell, so at most room - 1 letters show: width 24 gives room 20 and
    // 19 letters. Later letters still count in the search.
    for (int i = 0; i <= f->len && i < room; i++)
        box_cell(row, b->left_col + 2 + i, i ? (unsigned char)f->text[i - 1] : '/', b->frame);
}

void boxshow_line(int line)
{
    BoxRec *b = box_scroll_target("boxshow_line: box not initialized");
    // Stops at the last full window, so the requested line may end up below the top row.
    if (line > box_last_top(b))
        line = box_last_top(b);
    if (line < 1)
        line = 1;
    b->top = line;
    boxsho();
}

bool boxscroll(int key)
{
    switch (key) {
    case KEY_UP: boxsup(); return true;
    case KEY_DOWN: boxsdn(); return true;
    case KEY_PGUP: boxpup(); return true;
    case KEY_PGDN: boxpdn(); return true;
    case KEY_HOME: boxtop(); return true;
    case KEY_END: boxbot(); return true;
    default: return false;
    }
}

int boxkey()
{
    for (;;) {
        int key = getkey();
        if (!boxscroll(key))
            return key;
    }
}

void boxend()
{
    BoxRec *b = boxrec();
    if (!b)
        crtfatal("boxend: attempt to end nonexistent box");
    // Frees the line blocks only; the screen is not repainted, and the box's picture stays until
    // something draws over it.
    for (int i = 0; i < BOX_BLOCKS; i++)
        if (b->store[i])
            Mfree(b->store[i]);
    memset(b, 0, sizeof *b);
    box_count--;
}

// Accessors for data-entry blocks, on the top box. They are only called with a box open.
char *box_line(int text_line)
{
    BoxRec *b = boxrec();
    // A box with a source has no stored text that a caller could write to, so it gives null.
    if (!b || b->source || text_line < 1 || text_line > b->lines)
        return nullptr;
    return box_line_of(b, b->headers + text_line - 1);
}

int box_text_lines()
{
    BoxRec *b = boxrec();
    return b ? b->lines : 0;
}

int box_top_line()
{
    BoxRec *b = boxrec();
    return b ? b->top : 0;
}

void box_set_top_line(int line)
{
    BoxRec *b = boxrec();
    // Neither checks nor redraws: the caller must follow with boxsho, and box_draw stops the
    // program on a line outside 1 to lines.
    if (b)
        b->top = line;
}

int box_visible_rows()
{
    BoxRec *b = boxrec();
    return b ? b->rows : 0;
}

int box_first_row()
{
    BoxRec *b = boxrec();
    // Set by the layout, so it is 0 until the first boxsho.
    return b ? b->text_row : 0;
}

int box_first_col()
{
    BoxRec *b = boxrec();
    return b ? b->text_col : 0;
}
