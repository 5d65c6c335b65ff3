// Help topics from a help file, shown in a box.
#pragma once
#include "ui/colours.h"

int helpview(const char *file, const ColourSet &c, const char *topic);
