// Start-up and the batch command parser.
#pragma once
#include "services/services.h"

extern const char *const plot_device_table[10];

int quarn_main(int argc, char **argv);
const char *cmdmatch(const char *word, const char *keyword);
void batch_argument(const char *arg, int pos);   // one command-line argument
