// QUARN.DAT: the substance records on file, their field labels, load and save.
#pragma once
#include "model/substance.h"
#include <cstdio>

// Field labels and unit texts in field order Wm..Kc (nine entries).
extern const char *const substance_labels[9];
extern const char *const substance_units_english[9];
extern const char *const substance_units_si[9];

struct SubstanceTable {
    Substance *rec;
    int count;
    int capacity;
};

enum { DB_CAPACITY = 1310 };
bool substance_parse(const char *line, Substance *out);
void dbload(SubstanceTable *t, int capacity, const char *dup_text);
void dbsave(SubstanceTable *t, const Substance &edited, bool replaced);
void dbfree(SubstanceTable *t);

// The steps of dbload, for callers that show notices between them.
void db_table_init(SubstanceTable *t);
FILE *db_open();                                  // terminates when it cannot
void db_read(SubstanceTable *t, FILE *f, const char *dup_text);   // reads and closes

// What the file code needs from the program: the way out (it must not return; without
// it the process aborts) and a notice the user acknowledges (none without it).
struct DatabaseHooks {
    void (*fatal)(const char *message);
    void (*notice)(const char *message);
};
void db_set_hooks(const DatabaseHooks &h);
