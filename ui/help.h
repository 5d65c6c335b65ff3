// Help topics from a help file, shown in a box.
#pragma once
#include "ui/colours.h"

int helpview(const char *file, const ColourSet &c, const char *topic);

// For tests: called once the topic's box is drawn, before the viewer waits for a key.
extern void (*help_wait_hook)();
