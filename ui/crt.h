// The 80x25 cell array, the cursor, teletype text, keys and the mouse, saved screens.
#pragma once

enum {
    KEY_BS = 8, KEY_TAB = 9, KEY_ENTER = 13, KEY_ESC = 27,
    KEY_SHIFT_TAB = 143, KEY_ALT_E = 146, KEY_ALT_R = 147, KEY_ALT_M = 178,
    KEY_F10 = 196, KEY_HOME = 199, KEY_UP = 200, KEY_PGUP = 201, KEY_LEFT = 203,
    KEY_RIGHT = 205, KEY_END = 207, KEY_DOWN = 208, KEY_PGDN = 209, KEY_INS = 210,
    KEY_DEL = 211, KEY_BOTH_BUTTONS = 255
};

enum { CRT_ROWS = 25, CRT_COLS = 80, TEXT_ATTRIBUTE = 0x07 };

int vidmode();                       // 3, or 7 on a monochrome terminal
unsigned char *vidmem();             // 4000 bytes: character, attribute, row by row
bool curshow(bool on);               // returns the previous visibility
void curset(int row, int col);
void curget(int *row, int *col);
void crtclear();
void crtputs(const char *text);
void crtclrline();
bool ifkey();
bool mouseok();
int getkey();
int pollkey();
void tapkey();
void crtsave();
void crtrest();
int crtdepth();
[[noreturn]] void crtfatal(const char *msg);

// Keyboard line input at the cursor, echoed into the cells; Backspace edits; Enter ends.
// Returns false at end of input (Ctrl-D or Ctrl-Z on an empty line, or no terminal).
// The line is cut at size-1 characters.
bool crtgets(char *buf, int size);

// Headless screen for tests: keys come from a queue, cells are all there is.
void crt_headless();
void crt_queue_key(int code);
void crt_queue_keys(const char *text);
// Text of one row (80 characters, code page 437 bytes) and one attribute.
void crt_row_text(int row, char *out81);
unsigned char crt_attr(int row, int col);

// Mode changes (the shell calls these).
bool crt_can_interact();   // a terminal exists for the menus
void crt_teletype();       // leave full screen for good: terminal restored, text to stdout
void crt_suspend();        // hand the terminal to a child program
void crt_resume();         // take it back and redraw the cells
