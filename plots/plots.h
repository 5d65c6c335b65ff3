// Charts: plot data files, the plot command file, the plots menu and the plotter launch.
#pragma once
#include "ui/colours.h"

void plotmenu();
void makeplot();
void showplot(const ColourSet &c, int device, const char *command_file);
