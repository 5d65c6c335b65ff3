// Menus: a box whose text lines are items, with hot keys and a highlighted selection.
#pragma once

void menini(unsigned char type, unsigned char frame, unsigned char header,
            unsigned char text, unsigned char footer);
void menhed(const char *text);
void mentxt(const char *text);
void menfot(const char *text);
void mensho();
void mensel(unsigned char highlight, int *key, int *item);
void menset(int item);
void menend();
int mendepth();
