/*
 * Hands the command line to quarn_main and returns its status.
 */
#include "shell/shell.h"

int main(int argc, char **argv)
{
    return quarn_main(argc, argv);
}
