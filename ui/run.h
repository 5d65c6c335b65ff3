// Running another program, free memory, environment letters.
#pragma once

short runprog(const char *program, const char *tail);
// Where runprog looks first; null means beside this program (tests set their own).
extern const char *run_program_dir;
unsigned short freeparas();
int envhas(const char *name, char letter);
