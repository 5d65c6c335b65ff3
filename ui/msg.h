// Progress bar, one-line message boxes, and the left-open checks run at the end.
#pragma once
#include "ui/colours.h"

void barini(const char *message, unsigned long total);
void barinc();
void barend();
void msgsho(const ColourSet &c, const char *text);
void msgkey(const ColourSet &c, const char *text);
int msgask(const ColourSet &c, const char *question);  // 89 'Y' or 78 'N'
void leftopen();
