// Menus: a box whose text lines are items, with hot keys and a highlighted selection.
#pragma once

void menini(unsigned char type, unsigned char frame, unsigned char header,
            unsigned char text, unsigned char footer);
void menhed(const char *text);
void mentxt(const char *text);
// All the items at once from source (item counted from 1), for lists of any length; width
// is the longest item's length. Hot keys as mentxt gives them.
void mensrc(int items, const char *(*source)(int item), int width);
void menfot(const char *text);
// Lets the user of the current menu reach an item by typing its first letters: a printable
// key adds to a prefix and the selection moves to the first item that begins with it
// (letter case ignored), "/" starts a new prefix; Backspace takes a character back, and
// any other key ends the search and acts as it always does. A hot key still chooses at
// once when its item is the only one that begins with that key.
void menfind();
void mensho();
void mensel(unsigned char highlight, int *key, int *item);
void menset(int item);
void menend();
int mendepth();
