// Framed, centred text windows kept on a stack.
#pragma once

enum { BOX_MAX = 32, BOX_LINE_CHARS = 78, BOX_BLOCK_LINES = 128, BOX_BLOCKS = 32,
       BOX_MAX_LINES = BOX_BLOCK_LINES * BOX_BLOCKS, BOX_MAX_HEADERS = 20,
       BOX_MAX_FOOTERS = 20 };

// One open box. Menus and data-entry blocks read and adjust these fields directly.
struct BoxRec {
    unsigned char style;                  // 0, 1, 2 (box type minus 1)
    unsigned char frame, header, text, footer;
    int width;                            // longest line; + 2 once laid out
    int headers, footers, lines, stored;  // lines = text lines; stored = all kinds
    int top;                              // first text line shown, from 1
    int rows;                             // visible text rows; 0 = never shown
    int top_row, left_col, bottom_row, right_col;  // bottom and right exclusive
    int text_row, text_col;               // screen cell of the first text character
    int items, select;                    // used by menus
    char *store[BOX_BLOCKS];              // 128 lines of 79 bytes each, from Mget
    const char *(*source)(int line);      // text lines not stored (boxsrc), or null
};

void boxini(unsigned char type, unsigned char frame, unsigned char header,
            unsigned char text, unsigned char footer);
void boxhed(const char *text);
void boxtxt(const char *text);
void boxfot(const char *text);
// All the text lines at once, fetched from source (line counted from 1) when drawn instead of
// stored: a window over a list of any length. width is the longest line's length.
void boxsrc(int lines, const char *(*source)(int line), int width);
void boxsho();
void boxsup();
void boxsdn();
void boxpup();
void boxpdn();
void boxtop();
void boxbot();
// A scrolling key (arrows, PgUp, PgDn, Home, End) moves the top box: true when key was one.
bool boxscroll(int key);
// The next key that is not a scrolling key, the scrolling done.
int boxkey();
void boxend();
int boxdepth();

// Typing the first letters of a text line to reach it, in lists too long to scroll through:
// the prefix typed so far, held by the caller (empty = no search).
struct BoxFind {
    char text[BOX_LINE_CHARS + 1];
    int len;
};
// The first text line (from 1) after line `after` of the top box that begins with prefix,
// letter case ignored; 0 when none does.
int boxfind(const char *prefix, int after = 0);
// Takes one key into the prefix: a printable character is added, Backspace takes the last
// one back. Returns the first line that begins with the new prefix; 0 (the prefix left as
// it was) when no line does, when there is nothing to take back, or when the prefix is
// empty again.
int boxfind_key(BoxFind *f, int key);
// Shows "/" and the prefix in the bottom frame row of the top box (boxsho draws the plain
// frame again).
void boxfind_mark(const BoxFind *f);
// Makes text line n the top line, as far as the end of the list allows, and redraws.
void boxshow_line(int line);

// The box on top of the stack, or null when none is open.
BoxRec *boxrec();
// Stored line k of the top box, counted from 0 over headers, text and footers
// (79 bytes, terminated). Text line n (from 1) is boxline(headers + n - 1).
char *boxline(int k);
