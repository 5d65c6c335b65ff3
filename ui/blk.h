// Data-entry blocks: box lines with fields bound to variables.
#pragma once

enum { FIELD_TEXT = 0x80, FIELD_INT = 0x81, FIELD_REAL = 0x82 };

void blkini(unsigned char type, unsigned char frame, unsigned char header,
            unsigned char text, unsigned char footer);
void blkhed(const char *text);
void blkfot(const char *text);
void blktxt(const char *text, ...);   // one pointer per field: short*, char*, float*
void blksho();
void blkfld(int field);
void blkedt(unsigned char highlight, int *key, int *field);
void blkend();
int blkdepth();
// Used inside the block functions: format the current field into its place; edit it in
// place and return the key that ended the edit.
void blkput();
int blkget();
void fmttext(char *out, const char *text, int width, bool terminate);
void fmtint(char *out, short value, int width, bool terminate);
void fmtreal(char *out, float value, int width, bool terminate);
// x = +-m * 10^e with at most six significant digits (x != 0, finite); then m cut to n digits.
void realsplit(float x, unsigned long *m, int *e);
void realround(unsigned long *m, int *e, int n);
