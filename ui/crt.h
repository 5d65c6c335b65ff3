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
// Set by the program to its exit routine, which crtfatal calls instead of aborting.
extern void (*crt_fatal_hook)(const char *msg);

// Keyboard line input at the cursor, echoed into the cells; Backspace edits; Enter ends.
// Returns false at end of input (Ctrl-D or Ctrl-Z on an empty line, or no terminal).
// The line is cut at size-1 characters.
bool crtgets(char *buf, int size);

// How the cells reach a person. The program starts as a teletype: crtputs text goes to
// stdout as UTF-8 and no key can be read (getkey answers Esc, pollkey 0, crtgets false).
// The first crtclear once the interactive hook says a person is there (batch mode is
// over) switches to the full screen on the terminal, if there is one. Without the hook
// the program is a batch job throughout. crt_teletype hands the terminal back for good:
// later text lands in the normal scrollback.
void crt_set_interactive(bool (*interactive)());
void crt_teletype();
bool crt_can_interact();        // a person can answer (full screen, or a terminal to enter it)
// In a teletype, text as a line of its own on stdout (the message of a box nobody sees);
// nothing otherwise.
void crt_ttyline(const char *text);
// Shows the cells on the terminal now. Waits and polls do it anyway; a box put up before
// work that does not poll needs it.
void crt_refresh();
void crt_suspend();             // hand the terminal to a child program
void crt_resume();              // and take it back, redrawing the screen

// Headless screen for tests: events come from a queue, cells are all there is. It also
// clears the screen, the cursor and the mouse, and forgets saved screens (their blocks stay
// with the memory manager: a test that left one open may have freed it already).
void crt_headless();
void crt_test_teletype();                   // a fresh teletype screen, as at start-up
void crt_queue_key(int code);
void crt_queue_keys(const char *text);
void crt_queue_buttons(int buttons);        // mouse buttons change to this (1 left, 2 right)
void crt_queue_motion(int dx, int dy);      // mouse moves by these mickeys (8 per cell)
int crt_queue_size();                       // events and keys not yet taken
void crt_headless_mouse(bool present);      // default: a mouse is there
void crt_headless_monochrome(bool on);      // vidmode 7 instead of 3
bool crt_cursor_visible();
// Text of one row (80 characters, code page 437 bytes) and one attribute.
void crt_row_text(int row, char *out81);
unsigned char crt_attr(int row, int col);
