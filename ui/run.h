// Running another program, free memory, environment letters.
#pragma once

short runprog(const char *program, const char *tail);
// " (file not found)" and the like, for a start failure code (2, 5, 8, ...).
const char *run_error_text(int code);
// Where runprog looks first; null means beside this program (tests set their own).
extern const char *run_program_dir;
unsigned short freeparas();
int envhas(const char *name, char letter);
