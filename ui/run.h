// Running another program, free memory, environment letters.
#pragma once

short runprog(const char *program, const char *tail);
unsigned short freeparas();
int envhas(const char *name, char letter);
