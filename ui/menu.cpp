// Menus on boxes: hot keys per nesting level, a highlighted selection that wraps.
#include "ui/menu.h"
#include "ui/box.h"
#include "ui/crt.h"
#include "ui/str.h"

enum { MENU_MAX = BOX_MAX, HOT_KEYS = 36 };   // digits 0-9, then A-Z

static struct {
    int depth;                        // open menus
    int hot[MENU_MAX][HOT_KEYS];      // item number per key, 0 = free
    bool find[MENU_MAX];              // typed first letters move the selection
} menus;

int mendepth()
{
    return menus.depth;
}

static int menu_hot_index(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return 10 + c - 'A';
    return -1;
}

static BoxRec *menu_box(const char *msg)
{
    BoxRec *b = boxrec();
    if (!menus.depth || !b)
        crtfatal(msg);
    return b;
}

void menini(unsigned char type, unsigned char frame, unsigned char header,
            unsigned char text, unsigned char footer)
{
    boxini(type, frame, header, text, footer);
    BoxRec *b = boxrec();
    b->items = 0;
    b->select = 0;
    int *hot = menus.hot[menus.depth];
    for (int i = 0; i < HOT_KEYS; i++)
        hot[i] = 0;
    menus.find[menus.depth] = false;
    menus.depth++;
}

void menfind()
{
    menu_box("menfind: menu not initialized");
    menus.find[menus.depth - 1] = true;
}

void menhed(const char *text)
{
    boxhed(text);
}

void menfot(const char *text)
{
    boxfot(text);
}

// Gives the item its hot key: its first digit, or its first capital still free. Returns
// false once every key is taken.
static bool menu_hot(const char *text, int item)
{
    if (!menus.depth)
        return false;   // a plain box: no hot keys to give
    int *hot = menus.hot[menus.depth - 1];
    int k = menu_hot_index((unsigned char)text[0]);
    if (k >= 0 && k < 10 && !hot[k]) {
        hot[k] = item;
    } else {
        for (const char *p = text; *p; p++) {
            k = menu_hot_index((unsigned char)*p);
            if (k >= 10 && !hot[k]) {
                hot[k] = item;
                break;
            }
        }
    }
    for (int i = 0; i < HOT_KEYS; i++)
        if (!hot[i])
            return true;
    return false;
}

void mentxt(const char *text)
{
    boxtxt(text);
    BoxRec *b = boxrec();
    b->items++;
    menu_hot(text, b->items);
}

void mensrc(int items, const char *(*source)(int item), int width)
{
    boxsrc(items, source, width);
    BoxRec *b = boxrec();
    b->items = items;
    for (int i = 1; i <= items; i++) {
        const char *text = source(i);
        if (!menu_hot(text ? text : "", i))
            break;
    }
}

void mensho()
{
    BoxRec *b = menu_box("mensho: menu not initialized");
    if (!b->select)
        b->select = 1;
    boxsho();
}

void menset(int item)
{
    BoxRec *b = menu_box("menset: menu not initialized");
    if (b->select < 1 || b->select > b->items)
        crtfatal("menset: called before mensho");
    if (item < 1 || item > b->items)
        crtfatal("menset: select out of range");
    b->select = item;
}

static void menu_paint(const BoxRec *b, unsigned char attr)
{
    int row = b->text_row + b->select - b->top;
    if (row < 0 || row >= CRT_ROWS)
        return;
    unsigned char *cell = vidmem() + row * CRT_COLS * 2 + b->text_col * 2;
    for (int c = 0; c < b->width - 2 && b->text_col + c < CRT_COLS; c++)
        cell[c * 2 + 1] = attr;
}

// The typed-letters search of mensel; true when it took the key. In a long list of names
// most hot keys fall to early items that do not begin with them (A to 1-DODECANOL): a
// hot key acts at once only when its item is the one item that begins with the key (W
// for WATER); any other printable key starts or extends the search.
static bool menu_find(BoxRec *b, const int *hot, int k, BoxFind *typed, bool *searching)
{
    if (k == '/') {
        *typed = BoxFind{};
        *searching = true;
        return true;
    }
    bool printable = k > ' ' && k < 127 && k != '?';
    int h = printable ? menu_hot_index(chup((char)k)) : -1;
    if (printable && !*searching && h >= 0 && hot[h]) {
        const char one[2] = {(char)k, 0};
        if (boxfind(one) == hot[h] && boxfind(one, hot[h]) == 0)
            return false;   // mensel takes it as the hot key
    }
    if (printable) {
        int line = boxfind_key(typed, k);
        if (line) {
            *searching = true;
            b->select = line;
            boxshow_line(line);
        }
        return true;   // a character no item begins with is ignored, as before
    }
    if (!*searching)
        return false;
    if (k == KEY_BS) {
        int line = boxfind_key(typed, k);
        if (line) {
            b->select = line;
            boxshow_line(line);
        } else {
            boxsho();   // the prefix is shorter: draw the frame under it again
        }
        return true;
    }
    *typed = BoxFind{};
    *searching = false;
    boxsho();
    return false;   // the search is over; the key acts as it always does
}

void mensel(unsigned char highlight, int *key, int *item)
{
    BoxRec *b = menu_box("mensel: menu not initialized");
    if (b->select < 1 || b->select > b->items)
        crtfatal("mensel: called before mensho");
    int *hot = menus.hot[menus.depth - 1];
    bool find = menus.find[menus.depth - 1], searching = false;
    BoxFind typed = {};
    for (;;) {
        int last_visible = b->top + b->rows - 1;
        if (b->select < b->top) {
            b->top = b->select;
            boxsho();
        } else if (b->select > last_visible) {
            b->top = b->select - b->rows + 1;
            boxsho();
        }
        menu_paint(b, highlight);
        if (searching)
            boxfind_mark(&typed);
        int k = getkey();
        menu_paint(b, b->text);
        if (find && menu_find(b, hot, k, &typed, &searching))
            continue;
        last_visible = b->top + b->rows - 1;

        switch (k) {
        case KEY_UP:
            if (b->select != b->top) {
                b->select--;
            } else if (b->select == 1) {
                b->select = b->items;
                boxbot();
            } else {
                boxsup();
                b->select = b->top;
            }
            continue;
        case KEY_DOWN:
            if (b->select != last_visible) {
                b->select++;
            } else if (b->select == b->items) {
                b->select = 1;
                boxtop();
            } else {
                boxsdn();
                b->select = b->top + b->rows - 1;
            }
            continue;
        case KEY_PGUP:
            boxpup();
            b->select = b->top;
            continue;
        case KEY_PGDN:
            boxpdn();
            b->select = b->top + b->rows - 1;
            continue;
        case KEY_HOME:
            boxtop();
            b->select = 1;
            continue;
        case KEY_END:
            boxbot();
            b->select = b->items;
            continue;
        default:
            break;
        }

        if (k == '?' || k < 32 || k >= 128) {
            *key = k;
            *item = b->select;
            return;
        }
        int h = menu_hot_index(chup((char)k));
        if (h >= 0 && hot[h]) {
            b->select = hot[h];
            *key = KEY_ENTER;
            *item = b->select;
            return;
        }
    }
}

void menend()
{
    if (!menus.depth)
        crtfatal("menend: menu not initialized");
    boxend();
    menus.depth--;
}
